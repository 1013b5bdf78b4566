/*
 * Drives TFormMain on a 320 x 240 offscreen screen. Each test fills the show that CurrentShow
 * points at, builds a form, and calls TimerPlayerTimer by hand to step through the playlist. Items
 * that are not presented make the form reschedule after 1 ms, and after a whole round of them it
 * rests for a growing interval. Pictures from the media store, a file or a local HTTP server
 * finish through the event loop. Those tests stop the timer, tick once, and wait until the timer
 * is armed again. Other tests cover transition choice, captions, fonts, and a background built off
 * the UI thread.
 */
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "LocalHTTPServer.h"

#include "FormsFixture.h"
#include "UnitMain.h"

namespace {

// Registered during static initialisation, so one QApplication with the 320 x 240 screen exists
// for every test. Google Test owns and deletes the environment.
[[maybe_unused]] const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class TFormMainTest : public TFormsTest {
 protected:
  // Builds an item with no file or store data. Its default kind, mkUnknown, is one the form skips
  // without presenting.
  TItemRecord OtherItem(const std::string& Caption, uint8_t Kind = mkUnknown) {
    TItemRecord Item;
    Item.Kind = Kind;
    Item.Caption = Caption;
    return Item;
  }
};

TEST_F(TFormMainTest, CoversTheScreenWithAHiddenTransitionControl) {
  TFormMain Form;
  // The size comes from SCREENSAVER_SCREEN, set by TQtEnvironment. The transition control stays
  // hidden and the timer idle until the first tick.
  EXPECT_EQ(Form.geometry(), QRect(0, 0, 320, 240));
  EXPECT_EQ(Form.PicShow->geometry(), QRect(0, 0, 320, 240));
  EXPECT_TRUE(Form.PicShow->isHidden());
  EXPECT_FALSE(Form.TimerPlayer.isActive());
}

TEST_F(TFormMainTest, RepeatOrderStepsThroughTheListAndShowsEachCaption) {
  for (const char* Caption : {"zero", "one", "two"}) Add(OtherItem(Caption));
  TFormMain Form;
  // With three unknown items, ticks play 0, 1 and 2, then wrap to 0. After items 0 and 1 the next
  // tick is 1 ms away. After item 2 a whole round had nothing presented, so the form rests 250 ms.
  const std::vector<std::pair<int, QString>> Expected = {{0, "zero"}, {1, "one"}, {2, "two"}, {0, "zero"}, {1, "one"}};
  for (const auto& [Index, Caption] : Expected) {
    Form.TimerPlayerTimer();
    EXPECT_EQ(Form.PlayIndex, Index);
    EXPECT_EQ(Form.LabelCaption->text(), Caption);
    // Items that cannot be presented are skipped a millisecond later, until a whole
    // round went by without one presented: then the scheduler rests.
    EXPECT_TRUE(Form.TimerPlayer.isActive());
    EXPECT_EQ(Form.TimerPlayer.interval(), Index == 2 ? 250 : 1);
  }
}

TEST_F(TFormMainTest, RandomOrderOverOneItemAlwaysPlaysIt) {
  // Order 1 is random, and with one item every pick must be index 0.
  Show.MediaPlayOrder = 1;
  Add(OtherItem("only"));
  TFormMain Form;
  for (int Tick = 0; Tick < 20; ++Tick) {
    Form.TimerPlayerTimer();
    EXPECT_EQ(Form.PlayIndex, 0);
  }
}

TEST_F(TFormMainTest, AnUnknownOrderNeverFetchesAnItem) {
  // Order 2 fetches nothing, so each tick is a whole round with nothing presented. The rest
  // doubles from 250 to 500 ms while PlayIndex stays -1 and the caption empty.
  Show.MediaPlayOrder = 2;
  Add(OtherItem("never shown"));
  TFormMain Form;
  Form.TimerPlayerTimer();
  EXPECT_EQ(Form.TimerPlayer.interval(), 250);
  Form.TimerPlayerTimer();
  EXPECT_EQ(Form.PlayIndex, -1);
  EXPECT_EQ(Form.LabelCaption->text(), QString());
  EXPECT_EQ(Form.TimerPlayer.interval(), 500);
}

TEST_F(TFormMainTest, ItemsWhoseControlDoesNotExistAreSkipped) {
  // The controls are probed once per process, at the first form whose show needs them.
  ::setenv("SCREENSAVER_NO_CONTROLS", "flash,real,wmp", 1);
  // None of the four kinds is presented here. Ticks 0..2 and 4..6 wait 1 ms, tick 3 ends the first
  // round at 250 ms, and tick 7 ends the second at 500.
  for (uint8_t Kind : {mkFlash, mkVideo, mkRealMedia, mkMusic}) Add(OtherItem("media", Kind));
  TFormMain Form;
  for (int Tick = 0; Tick < 8; ++Tick) {
    Form.TimerPlayerTimer();
    EXPECT_TRUE(Form.TimerPlayer.isActive()) << "item " << Tick;
    EXPECT_EQ(Form.TimerPlayer.interval(), Tick == 3 ? 250 : Tick == 7 ? 500 : 1) << "item " << Tick;
  }
}

// The rest comes only after a whole round without an item presented, and grows with each
// such round up to two seconds: one presented item starts the count again, so a show with
// anything to present never rests.
TEST_F(TFormMainTest, OnlyAWholeRoundWithNothingPresentedRests) {
  // Three items make a round three ticks long. The steps call NothingPresented and ItemPresented
  // directly, without going through the playlist.
  for (int Item = 0; Item < 3; ++Item) Add(OtherItem("item"));
  TFormMain Form;
  struct TStep {
    bool Presented;
    int Interval;  // after an item not presented
  };
  // Trace: 1, 1, 250 ends a first round. A presented item resets both the round count and the
  // rest, so the next empty round ends at 250 again. Later empty rounds give 500, 1000, then 2000,
  // and stay at 2000 until a presented item brings back 250. Interval is unused on presented
  // steps.
  const TStep Steps[] = {{false, 1},  {false, 1},    {false, 250}, {false, 1},    {true, 0},   {false, 1},
                         {false, 1},  {true, 0},     {false, 1},   {false, 1},    {false, 250}, {false, 1},
                         {false, 1},  {false, 500},  {false, 1},   {false, 1},    {false, 1000}, {false, 1},
                         {false, 1},  {false, 2000}, {false, 1},   {false, 1},    {false, 2000}, {true, 0},
                         {false, 1},  {false, 1},    {false, 250}};
  for (const TStep& Step : Steps) {
    if (Step.Presented)
      Form.ItemPresented();
    else
      EXPECT_EQ(Form.NothingPresented(1), Step.Interval);
  }
}

// Pictures that fail count as not presented, so a show of broken pictures rests as well
// instead of decoding them over and over.
TEST_F(TFormMainTest, FailedPicturesRestAfterAWholeRound) {
  Add(StoreItem(QByteArray("not a picture at all"), "broken"));
  Add(OtherItem("no control", mkVideo));
  Add(StoreItem(QByteArray("nor is this"), "broken too"));
  TFormMain Form;
  Form.show();
  // The first broken picture reschedules after 100 ms, the video item after 1 ms, and the second
  // broken picture ends the round at 250. The next round repeats with the rest doubled to 500.
  for (const int Interval : {100, 1, 250, 100, 1, 500}) {
    // Stopping the timer first means WaitFor sees it armed only once this tick's item has been
    // handled.
    Form.TimerPlayer.stop();
    Form.TimerPlayerTimer();
    ASSERT_TRUE(WaitFor([&] { return Form.TimerPlayer.isActive(); }));
    EXPECT_EQ(Form.TimerPlayer.interval(), Interval);
  }
}

TEST_F(TFormMainTest, TransitionsAreChosenByOrder) {
  struct TCase {
    uint8_t Order;
    std::vector<int32_t> Styles;
    std::vector<int32_t> Expected;  // for sequential order; for random, the allowed set
  };
  // Sequential order cycles 7, 11, 42 and back to 7, since 0x10B keeps only 0x0B = 11. An empty
  // list always gives style 0, random order must stay within {3, 9}, and order 2 gives 0.
  const TCase Cases[] = {
      {0, {7, 0x10B, 42}, {7, 11, 42, 7, 11}},  // the low byte of each entry
      {0, {}, {0, 0, 0}},
      {1, {3, 9}, {3, 9}},
      {2, {3, 9}, {0, 0}},
  };
  for (const TCase& Case : Cases) {
    Show.TransitionOrder = Case.Order;
    Show.TransitionCount = static_cast<int32_t>(Case.Styles.size());
    std::copy(Case.Styles.begin(), Case.Styles.end(), Show.TransitionStyles.begin());
    // A fresh form per case restarts the sequence at the first entry.
    TFormMain Form;
    for (size_t Pick = 0; Pick < Case.Expected.size(); ++Pick) {
      Form.ChooseTransition();
      if (Case.Order == 1)
        EXPECT_TRUE(Form.PicShow->Style == 3 || Form.PicShow->Style == 9) << Form.PicShow->Style;
      else
        EXPECT_EQ(Form.PicShow->Style, Case.Expected[Pick]) << "order " << int(Case.Order) << " pick " << Pick;
    }
  }
}

TEST_F(TFormMainTest, APictureIsPreparedShownAndTimedFromTheEndOfItsTransition) {
  // An ImageInterval of 15 yields a timer interval just under 15000 ms, counted from the end of
  // the transition.
  Show.ImageInterval = 15;
  Add(StoreItem(JpegOf(Qt::red, 64, 48), "red"));
  TFormMain Form;
  Form.show();
  Form.TimerPlayer.stop();
  Form.TimerPlayerTimer();
  EXPECT_FALSE(Form.PicShow->isHidden());
  ASSERT_TRUE(WaitFor([&] { return Form.PicShow->Busy(); }));
  EXPECT_FALSE(Form.TimerPlayer.isActive()) << "the timer waits for the transition";
  EXPECT_GT(Form.TimerPlayer.interval(), 14000);
  EXPECT_LE(Form.TimerPlayer.interval(), 15000);
  // The timer starts only when the transition ends, so waiting for it also waits for the final
  // frame.
  ASSERT_TRUE(WaitFor([&] { return Form.TimerPlayer.isActive(); }));
  // Centred 64 x 48 on 320 x 240 over the default black background.
  const TPixelFrame& Shown = Form.PicShow->Shown();
  // The 64 x 48 picture spans x 128..191 and y 96..143, so the centre is red. The mask keeps alpha
  // and the top four red bits to allow for JPEG error, and (10,10) lies in the black border.
  EXPECT_EQ(Shown.At(160, 120) & 0xFFF00000u, 0xFFF00000u);
  EXPECT_EQ(Shown.At(10, 10), 0xFF000000u);
}

TEST_F(TFormMainTest, AFirstPictureThatFailsStillWakesTheScheduler) {
  Add(StoreItem(QByteArray("not a picture at all"), "broken"));
  TFormMain Form;
  Form.show();
  Form.TimerPlayer.stop();
  // The only item failed, so this first tick already ends a round and the rest is 250 ms, with no
  // transition left running.
  Form.TimerPlayerTimer();
  ASSERT_TRUE(WaitFor([&] { return Form.TimerPlayer.isActive(); }));
  EXPECT_EQ(Form.TimerPlayer.interval(), 250) << "the only item failed: a whole round without a picture";
  EXPECT_FALSE(Form.PicShow->Busy());
}

TEST_F(TFormMainTest, AMissingPictureFileShowsBlackForTheInterval) {
  Show.ImageInterval = 2;
  Show.BackgroundMode = 0;
  Show.BackgroundColor = 0x0000FF;  // red
  TItemRecord Item;
  Item.Kind = mkPicture;
  // StoreOffsetFile makes Path a file path, and this file is never created.
  Item.StoreOffset = StoreOffsetFile;
  Item.Path = Folder.filePath("gone.jpg").toStdString();
  Add(Item);
  TFormMain Form;
  Form.show();
  Form.TimerPlayer.stop();
  Form.TimerPlayerTimer();
  // The frame is black rather than the red background, and the timer still waits out most of the
  // 2-second interval.
  ASSERT_TRUE(WaitFor([&] { return Form.TimerPlayer.isActive(); }));
  EXPECT_GT(Form.TimerPlayer.interval(), 1000);
  EXPECT_EQ(Form.PicShow->Shown().At(160, 120), 0xFF000000u);
  EXPECT_EQ(Form.PicShow->Shown().At(0, 0), 0xFF000000u);
}

TEST_F(TFormMainTest, FlashOwnsTheMouseOnlyForAFlashItemWhenAllowed) {
  Add(OtherItem("flash", mkFlash));
  Add(OtherItem("video", mkVideo));
  TFormMain Form;
  EXPECT_FALSE(Form.FlashOwnsMouse()) << "before the first item";
  Form.TimerPlayerTimer();
  EXPECT_FALSE(Form.FlashOwnsMouse()) << "FlashAllowMouse is off";
  // FlashAllowMouse is read when FlashOwnsMouse is called, so setting it after the tick takes
  // effect at once. The next tick moves to the video item and ownership ends.
  Show.FlashAllowMouse = 1;
  EXPECT_TRUE(Form.FlashOwnsMouse());
  Form.TimerPlayerTimer();
  EXPECT_FALSE(Form.FlashOwnsMouse()) << "a video item is not protected";
}

}  // namespace

namespace {

class TWebPictureTest : public TFormMainTest {
 protected:
  void SetUp() override {
    TFormMainTest::SetUp();
    // Proxy variables are cleared, so requests for the local server are not routed through a proxy
    // taken from the environment.
    for (const char* Variable : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) qunsetenv(Variable);
    // TempFolder, set by TFormsTest, is created before any form uses it.
    QDir().mkpath(QString::fromStdString(TempFolder));
    Show.BackgroundMode = 0;
    Show.BackgroundColor = 0x00FF00;  // green shows where the frame is not black
  }

  TItemRecord WebItem(const QString& Path) {
    TItemRecord Item;
    Item.Kind = mkPicture;
    // StoreOffsetWeb makes Path a URL, here on the local test server.
    Item.StoreOffset = StoreOffsetWeb;
    Item.Path = Server.Address(Path).toStdString();
    return Item;
  }

  // Runs the first item until its transition has started.
  void Play(TFormMain& Form) {
    Form.show();
    Form.TimerPlayer.stop();
    Form.TimerPlayerTimer();
    // Either the transition starts, which Busy reports, or a failure arms the timer. Downloads get
    // 10 seconds.
    ASSERT_TRUE(WaitFor([&] { return Form.PicShow->Busy() || Form.TimerPlayer.isActive(); }, 10000));
  }

  TLocalHTTPServer Server;
};

TEST_F(TWebPictureTest, ADownloadedPictureIsShownAndItsFileDeleted) {
  // ImageEnlargeFit lets the 32 x 24 picture be enlarged to fill 320 x 240, so its centre is blue
  // with almost no red.
  Show.ImageEnlargeFit = 1;
  Server.Serve("/pic", TLocalHTTPServer::Answer("200 OK", "image/jpeg", JpegOf(Qt::blue, 32, 24)));
  Add(WebItem("/pic"));
  TFormMain Form;
  Play(Form);
  const uint32_t Centre = Form.PicShow->Picture->At(160, 120);
  EXPECT_GT(Centre & 0xFFu, 0xF0u) << "the blue picture fills the screen";
  EXPECT_LT((Centre >> 16) & 0xFFu, 0x10u);
  // The downloaded file must be removed, so this waits until no Temp*.* file is left in the test
  // folder.
  ASSERT_TRUE(WaitFor([&] { return QDir(Folder.path()).entryList({"Temp*.*"}, QDir::Files).isEmpty(); }));
}

TEST_F(TWebPictureTest, AFailedDownloadShowsABlackFrameForTheInterval) {
  Show.ImageInterval = 3;
  // An HTML page is not a picture, so a black frame is shown, and with ImageInterval 3 the timer
  // waits more than 2000 ms.
  Server.Serve("/page", TLocalHTTPServer::Answer("200 OK", "text/html", "<html></html>"));
  Add(WebItem("/page"));
  TFormMain Form;
  Play(Form);
  EXPECT_EQ(Form.PicShow->Picture->At(0, 0), 0xFF000000u);
  EXPECT_EQ(Form.PicShow->Picture->At(160, 120), 0xFF000000u);
  EXPECT_GT(Form.TimerPlayer.interval(), 2000);
}

}  // namespace

namespace {

TEST_F(TFormMainTest, TheCaptionIsPlacedByItsLocation) {
  struct TCase {
    uint8_t Location;
    bool Visible;
    Qt::Alignment Align;
    bool Bottom;
    bool Docked;
  };
  // Location 0 hides the caption. Locations 1 to 3 dock it along the top at left, centre and
  // right, and 4 to 6 along the bottom. Location 9 leaves a free label whose three-line form sits
  // at (232, 8).
  const TCase Cases[] = {
      {0, false, Qt::AlignLeft, false, true},     {1, true, Qt::AlignLeft, false, true},
      {2, true, Qt::AlignHCenter, false, true},   {3, true, Qt::AlignRight, false, true},
      {4, true, Qt::AlignLeft, true, true},       {5, true, Qt::AlignHCenter, true, true},
      {6, true, Qt::AlignRight, true, true},      {9, true, Qt::AlignLeft, false, false},
  };
  Add(OtherItem("one line"));
  // The second caption's CR LF line ends are shown as plain line feeds.
  Add(OtherItem("first\r\nsecond\r\nthird"));
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(int(Case.Location));
    Show.CaptionLocation = Case.Location;
    TFormMain Form;
    Form.show();
    Form.TimerPlayer.stop();
    Form.TimerPlayerTimer();
    const QLabel* Label = Form.LabelCaption;
    EXPECT_EQ(Label->text(), "one line");
    EXPECT_EQ(Label->isVisible(), Case.Visible);
    EXPECT_TRUE(Label->alignment() & Case.Align);
    const QRect One = Label->geometry();
    Form.TimerPlayerTimer();
    const QRect Three = Label->geometry();
    EXPECT_EQ(Label->text(), "first\nsecond\nthird");
    if (!Case.Visible) continue;
    EXPECT_GE(Three.height(), 3 * One.height() - 2) << "a docked or free label grows with its lines";
    if (!Case.Docked) {
      EXPECT_EQ(Three.topLeft(), QPoint(232, 8));
      continue;
    }
    EXPECT_EQ(Three.left(), 0);
    EXPECT_EQ(Three.width(), 320);
    // Docked labels span the full 320-pixel width. At the bottom their last row is 239, the
    // screen's last.
    if (Case.Bottom)
      EXPECT_EQ(Three.bottom(), 239);
    else
      EXPECT_EQ(Three.top(), 0);
  }
}

// Texts and the face name are in the code page of the font's character set; the face and
// the size are the font's.
TEST_F(TFormMainTest, TheCaptionHonoursTheFontsFaceSizeAndCharacterSet) {
  struct TCase {
    uint8_t Charset;
    std::string Face, Caption;
    QString ShownFace, ShownCaption;
  };
  // Each byte string is read in the code page of the given character set and must yield the listed
  // face name and caption.
  const TCase Cases[] = {
      {204, "\xC0\xF0\xE8\xE0\xEB", "\xCF\xF0\xE8\xE2\xE5\xF2", "Ариал", "Привет"},
      {161, "Arial", "\xE1\xE2\xE3", "Arial", "αβγ"},
      {0, "Caf\xE9 Sans", "caf\xE9", "Café Sans", "café"},
      {77, "Arial", "\x8E", "Arial", "é"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(int(Case.Charset));
    Show.CaptionFont.Charset = Case.Charset;
    Show.CaptionFont.Name = Case.Face;
    Show.CaptionFont.Size = 17;
    Show.CaptionLocation = 1;
    // The playlist is cleared, so each case's single item is index 0.
    Show.PicturePlaylist.Clear();
    Add(OtherItem(Case.Caption));
    TFormMain Form;
    Form.show();
    Form.TimerPlayer.stop();
    Form.TimerPlayerTimer();
    EXPECT_EQ(Form.LabelCaption->text(), Case.ShownCaption);
    EXPECT_EQ(Form.LabelCaption->font().family(), Case.ShownFace);
    EXPECT_EQ(Form.LabelCaption->font().pointSize(), 17);
  }
}

// The background is built off the UI thread: showing the form does not wait for it, the
// form paints black until it is there. Prepared ahead for the same screen, it is taken
// over; prepared for another screen, it is built again at the form's size.
TEST_F(TFormMainTest, TheBackgroundIsBuiltOffTheUiThreadOrTakenOver) {
  Show.BackgroundMode = 0;
  Show.BackgroundColor = 0x0000FF;  // red
  // With 0 nothing is prepared and the form builds the background. With 320 it is prepared for
  // this screen and taken over as the same object. With 640 it is prepared for another width and
  // rebuilt at 320.
  for (const int32_t PreparedWidth : {0, 320, 640}) {
    SCOPED_TRACE(PreparedWidth);
    std::shared_ptr<TFirstFrame> First;
    // TFirstFrame is built from the show, the store and the temp folder before the form exists.
    if (PreparedWidth > 0) First = std::make_shared<TFirstFrame>(Show, StorePath, TempFolder, PreparedWidth, 240);
    TFormMain Form;
    Form.UseFirstFrame(First);
    Form.show();
    EXPECT_FALSE(Form.BackgroundBitmap) << "showing the form does not wait for the background";
    ASSERT_TRUE(WaitFor([&] { return Form.BackgroundBitmap != nullptr; }));
    EXPECT_EQ(Form.BackgroundBitmap->Width, 320);
    // The show's 0x0000FF must appear here as 0xFFFF0000, opaque red.
    EXPECT_EQ(Form.BackgroundBitmap->At(10, 10), 0xFFFF0000u);
    if (First) {
      EXPECT_EQ(Form.BackgroundBitmap == First->Background.get(), PreparedWidth == 320);
    }
  }
}

}  // namespace
