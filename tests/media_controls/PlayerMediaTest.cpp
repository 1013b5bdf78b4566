// The player's side of video and music with real controls (null outputs): where a clip
// is placed, that an item ends exactly once whatever goes wrong, and the music's order
// and pauses at their edges.
#include <QDir>
#include <climits>
#include <string>

#include "FormsFixture.h"
#include "MediaFixture.h"
#include "UnitMain.h"
#include "WindowsMediaPlayer.h"

namespace {

// Registers one global Qt environment for the whole test binary; the returned pointer is kept only
// so the call runs at start-up.
[[maybe_unused]] const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

using media_fixture::Clip;
using media_fixture::ClipKinds;
using media_fixture::Damaged;

// Index 0 of ClipKinds is the MPEG video with sound and index 6 the WAV track.
constexpr const media_fixture::TClipKind& Mpeg = ClipKinds[0];
constexpr const media_fixture::TClipKind& Wave = ClipKinds[6];

// A media item read from a file path, marked by StoreOffsetFile rather than by a place in a store.
TItemRecord FileItem(const std::string& Path, uint8_t Kind) {
  TItemRecord Item;
  Item.Kind = Kind;
  Item.Path = Path;
  Item.StoreOffset = StoreOffsetFile;
  return Item;
}

class PlayerMediaTest : public TFormsTest {};

// A 160 x 120 clip at its natural size is centred on the 320 x 240 screen at (320 - 160) / 2 = 80
// and (240 - 120) / 2 = 60.
TEST_F(PlayerMediaTest, AClipIsPlacedByItsSizeAndALateStopChangesNothing) {
  Show.MovieDisplaySize = 0;  // its natural size, centred on the 320 x 240 screen
  Add(FileItem(Clip(Mpeg), mkVideo));
  TFormMain Form;
  ASSERT_NE(Form.VideoControl, nullptr);
  Form.TimerPlayerTimer();
  // Starting the video must not also arm the player timer; it is armed only when the clip ends.
  EXPECT_FALSE(Form.TimerPlayer.isActive());
  // Waits until the panel is shown at a place inside the 320-pixel screen width before its
  // geometry is checked.
  ASSERT_TRUE(WaitFor([&] { return !Form.PanelBack->isHidden() && Form.PanelBack->geometry().x() < 320; }));
  EXPECT_EQ(Form.PanelBack->geometry(), QRect(80, 60, 160, 120));
  ASSERT_TRUE(WaitFor([&] { return Form.TimerPlayer.isActive(); }));
  // The clip's end arms the player timer with 10 ms, and the panel is hidden again.
  EXPECT_EQ(Form.TimerPlayer.interval(), 10);
  EXPECT_TRUE(Form.PanelBack->isHidden());

  Form.TimerPlayer.stop();
  // A late stop signal sent by hand, after the timer is stopped, must not arm the timer again.
  emit Form.VideoControl->PlayStateChange(TWindowsMediaPlayer::PlayStatePlaying, TWindowsMediaPlayer::PlayStateStopped);
  WaitFor([] { return false; }, 200);
  EXPECT_FALSE(Form.TimerPlayer.isActive()) << "a second stop advanced the show again";
}

// Each failing start must arm the player timer once with 10 ms; after it is stopped, 500 ms with
// no re-arming shows the item did not end a second time. The picture behind each failing item
// gives the show a next item.
TEST_F(PlayerMediaTest, AStartThatFailsEndsItsItemOnce) {
  const struct {
    const char* What;
    TItemRecord Item;
  } Cases[] = {
      {"empty path", FileItem("", mkVideo)},
      {"store missing", [] {
         TItemRecord Item = FileItem("clip.mpg", mkVideo);
         Item.StoreOffset = 0;
         Item.StoreLength = 100;
         return Item;
       }()},
      {"damaged clip", FileItem(Damaged(".mpg"), mkVideo)},
      {"damaged RealMedia clip", FileItem(Damaged(".rm"), mkRealMedia)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Show.PicturePlaylist.Clear();
    Add(Case.Item);
    Add(FileItem("picture.jpg", mkPicture));
    TFormMain Form;
    Form.TimerPlayerTimer();
    ASSERT_TRUE(WaitFor([&] { return Form.TimerPlayer.isActive(); }));
    EXPECT_EQ(Form.TimerPlayer.interval(), 10);
    Form.TimerPlayer.stop();
    WaitFor([] { return false; }, 500);
    EXPECT_FALSE(Form.TimerPlayer.isActive()) << "the item ended twice";
  }
}

// The automatic music timer is stopped, so only the manual TimerMusicTimer calls move on; the two
// tracks must come in the order a, b, a, b, with MusicIndex staying from 1 to 2.
TEST_F(PlayerMediaTest, OneRandomTrackRunsThroughTheListAndWraps) {
  Show.MusicRandomOne = 1;
  for (const char* Name : {"a.wav", "b.wav"}) {
    QFile::copy(QString::fromStdString(Clip(Wave)), Folder.filePath(Name));
    Show.MusicPlaylist.Add() = FileItem(Folder.filePath(Name).toStdString(), mkMusic);
  }
  TFormMain Form;
  Form.show();
  ASSERT_NE(Form.MusicControl, nullptr);
  Form.TimerMusic.stop();
  for (const char* Expected : {"a.wav", "b.wav", "a.wav", "b.wav"}) {
    Form.TimerMusicTimer();
    EXPECT_TRUE(Form.MusicControl->FileName().endsWith(Expected)) << Form.MusicControl->FileName().toStdString();
    EXPECT_GE(Form.MusicIndex, 1);
    EXPECT_LE(Form.MusicIndex, 2);
  }
}

// The pause in milliseconds is the interval in seconds times 1000, capped at INT32_MAX, where the
// product would overflow; after a failed track it lasts at least 1000 ms, so 0 gives 1000 and 3
// gives 3000.
TEST_F(PlayerMediaTest, PausesCountFromTheStopWithoutOverflowAndAfterAFailureLastASecond) {
  const struct {
    int32_t Seconds;
    bool Bad;
    int Expected;
  } Cases[] = {{INT32_MAX, false, INT32_MAX}, {0, true, 1000}, {2, false, 2000}, {3, true, 3000}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Seconds);
    Show.MusicPlaylist.Clear();
    Show.MusicInterval = Case.Seconds;
    Show.MusicPlaylist.Add() = FileItem(Case.Bad ? Damaged(".wma") : Clip(Wave, 0.3), mkMusic);
    TFormMain Form;
    Form.show();
    ASSERT_NE(Form.MusicControl, nullptr);
    // The first wait ends once the track is playing or the timer has moved off an interval of 1;
    // the second waits for the armed pause.
    ASSERT_TRUE(WaitFor([&] { return Form.MusicControl->PlayState() != 0 || Form.TimerMusic.interval() != 1; }));
    ASSERT_TRUE(WaitFor([&] { return Form.TimerMusic.isActive() && Form.TimerMusic.interval() != 1; }));
    EXPECT_EQ(Form.TimerMusic.interval(), Case.Expected);
  }
}

// With music muted no control is made and the music timer never starts.
TEST_F(PlayerMediaTest, MutedMusicCreatesNoControl) {
  Show.MusicMute = 1;
  Show.MusicPlaylist.Add() = FileItem(Clip(Wave), mkMusic);
  TFormMain Form;
  Form.show();
  EXPECT_EQ(Form.MusicControl, nullptr);
  EXPECT_FALSE(Form.TimerMusic.isActive());
}

// While the monitor sleeps the clip and the track hold where they are (a 1-second clip does
// not end in 2 seconds of sleep), and both go on when it wakes.
TEST_F(PlayerMediaTest, MediaHoldWhileTheMonitorSleeps) {
  Add(FileItem(Clip(Mpeg, 1.0), mkVideo));
  Add(FileItem("picture.jpg", mkPicture));
  Show.MusicPlaylist.Add() = FileItem(Clip(Wave, 4.0), mkMusic);
  TFormMain Form;
  Form.show();
  ASSERT_NE(Form.VideoControl, nullptr);
  ASSERT_NE(Form.MusicControl, nullptr);
  Form.TimerPlayerTimer();
  // A position above 0.2 s shows that playback is really moving, not just reported as playing.
  const auto Playing = [](const TWindowsMediaPlayer* Control) {
    return Control->PlayState() == TWindowsMediaPlayer::PlayStatePlaying && Control->CurrentPosition() > 0.2;
  };
  ASSERT_TRUE(WaitFor([&] { return Playing(Form.VideoControl) && Playing(Form.MusicControl); }));

  Form.SetMonitorAsleep(true);
  WaitFor([] { return false; }, 300);
  // This local Clip shadows the fixture function Clip for the rest of the test.
  const double Clip = Form.VideoControl->CurrentPosition(), Track = Form.MusicControl->CurrentPosition();
  WaitFor([] { return false; }, 2000);
  // Over 2 seconds of sleep, neither position may move by more than 0.05 s.
  EXPECT_NEAR(Form.VideoControl->CurrentPosition(), Clip, 0.05);
  EXPECT_NEAR(Form.MusicControl->CurrentPosition(), Track, 0.05);
  EXPECT_EQ(Form.VideoControl->PlayState(), TWindowsMediaPlayer::PlayStatePlaying);
  // The 1-second clip would have ended within those 2 seconds, so the player timer staying off and
  // the panel staying shown prove it held.
  EXPECT_FALSE(Form.TimerPlayer.isActive()) << "the clip ended while the monitor slept";
  EXPECT_FALSE(Form.PanelBack->isHidden());

  Form.SetMonitorAsleep(false);
  // After waking, the track must move on by more than 0.2 s and the clip must reach its end, which
  // arms the timer and hides the panel.
  ASSERT_TRUE(WaitFor([&] { return Form.MusicControl->CurrentPosition() > Track + 0.2; }));
  ASSERT_TRUE(WaitFor([&] { return Form.TimerPlayer.isActive(); })) << "the clip did not go on to its end";
  EXPECT_TRUE(Form.PanelBack->isHidden());
}

}  // namespace
