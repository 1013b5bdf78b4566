// The options dialog on the offscreen platform: every control against its setting, the
// clamping of stored values, the set-up by the show's contents, and what OK saves.
#include <QApplication>
#include <QBuffer>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <variant>

#include "Globals.h"
#include "ShowQFont.h"
#include "TestFolder.h"
#include "UnitOption.h"
#include "UnitOptionSettings.h"
#include "UnitOptionThemes.h"
#include "QtTestApp.h"
#include "UnitQorButton.h"

namespace {


using TField = std::variant<uint8_t TScreenSaverFile::*, int32_t TScreenSaverFile::*>;

// std::visit calls the lambda with whichever member pointer Field holds, so one helper reads a
// uint8_t or an int32_t member and widens it to int.
int Read(const TScreenSaverFile& Show, const TField& Field) {
  return std::visit([&](auto Member) { return static_cast<int>(Show.*Member); }, Field);
}
// The value is narrowed to the member's own type; for a uint8_t member an out-of-range int wraps
// modulo 256, so 300 would be stored as 44.
void Write(TScreenSaverFile& Show, const TField& Field, int Value) {
  std::visit([&](auto Member) { Show.*Member = static_cast<std::remove_reference_t<decltype(Show.*Member)>>(Value); },
             Field);
}

// The designed controls: name, kind, page, place and the setting each edits.
struct TExpectedControl {
  // Object name, as looked up through TFormOption::SettingControl.
  const char* Name;
  TControlKind Kind;
  // Expected objectName of the control's parent widget, which is its notebook page.
  const char* Page;
  // Expected geometry, relative to that page.
  QRect Bounds;
  // The show member the control loads from when the form is built and writes to on StoreSettings.
  TField Setting;
};

using S = TScreenSaverFile;
using enum TControlKind;
// One row per setting control; the first test checks that SettingControls() holds exactly this
// many, so a new control needs a row here.
const TExpectedControl ExpectedControls[] = {
    {"chDisableMouse", CheckBox, "General", {24, 24, 241, 20}, &S::DisableMouse},
    {"chDisableKeyPress", CheckBox, "General", {24, 48, 241, 20}, &S::DisableKeyPress},
    {"cbMediaPlayOrder", RadioGroup, "General", {24, 80, 249, 49}, &S::MediaPlayOrder},
    {"cbCaptionLocation", ComboBox, "General", {136, 144, 137, 23}, &S::CaptionLocation},
    {"spinImageInterval", TrackBar, "Image", {24, 40, 257, 33}, &S::ImageInterval},
    {"chImageEnlargeFit", CheckBox, "Image", {24, 88, 241, 20}, &S::ImageEnlargeFit},
    {"chImageTile", CheckBox, "Image", {24, 120, 241, 20}, &S::ImageTile},
    {"chImageRandomPosition", CheckBox, "Image", {24, 152, 241, 20}, &S::ImageRandomPosition},
    {"cbMovieDisplaySize", ComboBox, "Video", {96, 24, 121, 23}, &S::MovieDisplaySize},
    {"chMovieRandomPosition", CheckBox, "Video", {24, 80, 209, 20}, &S::MovieRandomPosition},
    {"chMovieMute", CheckBox, "Video", {24, 112, 209, 20}, &S::MovieMute},
    {"cbFlashDisplaySize", ComboBox, "Flash", {96, 24, 121, 23}, &S::FlashDisplaySize},
    {"chFlashRandomPosition", CheckBox, "Flash", {24, 64, 209, 20}, &S::FlashRandomPosition},
    {"chFlashAllowMouse", CheckBox, "Flash", {24, 104, 209, 20}, &S::FlashAllowMouse},
    {"chAutoFlip", CheckBox, "Flash", {24, 144, 209, 20}, &S::FlashAutoFlip},
    {"chMusicRandomOne", CheckBox, "Music", {24, 24, 153, 20}, &S::MusicRandomOne},
    {"cbMusicPlayOrder", RadioGroup, "Music", {24, 48, 249, 49}, &S::MusicPlayOrder},
    {"spinMusicInterval", TrackBar, "Music", {16, 128, 257, 33}, &S::MusicInterval},
    {"chMusicMute", CheckBox, "Music", {24, 176, 89, 20}, &S::MusicMute},
};

// A stored value per kind and a different one a user could pick.
int StoredValue(TControlKind Kind) { return Kind == TrackBar ? 42 : Kind == ComboBox ? 3 : 1; }
// Each picked value differs from the stored value of its kind (17 against 42, 5 against 3, 0
// against 1), so the OK test can tell a control that was stored from one left as loaded.
int PickedValue(TControlKind Kind) { return Kind == TrackBar ? 17 : Kind == ComboBox ? 5 : 0; }

// Every test works on one TMulitFile that SetUp installs as CurrentShow in configure mode, and
// each TFormOption built in a test loads its controls from that show. TearDown closes the show and
// clears the pointer, so nothing from one test reaches the next.
class OptionDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentShow = &Show;
    RunMode = rmConfigure;
    // The logo tests write the media store at this path, and the logo is read from it while
    // LogoOffset is not negative.
    StorePath = Folder.File("Show.mda");
    Show.Title = "Ocean";
    // Both flags set give the full layout, with logo and option page, that the shape test checks
    // first.
    Show.ShowOptionPage = 1;
    Show.ShowLogo = 1;
  }
  void TearDown() override {
    Show.Close();
    CurrentShow = nullptr;
  }
  // Writes the show as it stands and opens it again, as start-up does.
  std::string SaveAndOpen(bool WriteAccess = true) {
    std::vector<uint8_t> Bytes;
    Show.WriteToStream(Bytes);
    const std::string Path = Folder.Write("Show.ssp", Bytes);
    Show.PicturePlaylist.Clear();  // reading appends to the playlists
    Show.MusicPlaylist.Clear();
    // With WriteAccess false the show is opened for reading only, which the failed-save and
    // view-only tests rely on.
    EXPECT_TRUE(Show.Open(Path, WriteAccess));
    return Path;
  }
  // Each kind becomes one picture-playlist entry and MusicCount entries of kind mkMusic join the
  // music playlist; neither playlist is cleared first.
  void AddItems(std::initializer_list<uint8_t> Kinds, int MusicCount) {
    for (uint8_t Kind : Kinds) Show.PicturePlaylist.Add().Kind = Kind;
    for (int I = 0; I < MusicCount; ++I) Show.MusicPlaylist.Add().Kind = mkMusic;
  }
  TTestFolder Folder;
  TMulitFile Show;
};

TEST_F(OptionDialog, EveryControlSitsOnItsPageAndShowsItsSetting) {
  // Every setting is set to its kind's stored value first, so the check below can tell a loaded
  // control from one left at a default.
  for (const TExpectedControl& Expected : ExpectedControls) Write(Show, Expected.Setting, StoredValue(Expected.Kind));
  TFormOption Form;
  EXPECT_EQ(SettingControls().size(), std::size(ExpectedControls));
  for (const TExpectedControl& Expected : ExpectedControls) {
    SCOPED_TRACE(Expected.Name);
    QWidget* Control = Form.SettingControl(Expected.Name);
    // ASSERT leaves the whole test, since the checks below would use a null control.
    ASSERT_NE(Control, nullptr);
    EXPECT_EQ(Control->geometry(), Expected.Bounds);
    // Matching the parent's object name requires each control to be a direct child of its page
    // widget.
    EXPECT_EQ(Control->parentWidget()->objectName().toStdString(), Expected.Page);
    EXPECT_EQ(ControlValue(Control, Expected.Kind), StoredValue(Expected.Kind));
  }
}

TEST_F(OptionDialog, OkStoresEveryControlIntoItsSetting) {
  for (const TExpectedControl& Expected : ExpectedControls) Write(Show, Expected.Setting, StoredValue(Expected.Kind));
  TFormOption Form;
  for (const TExpectedControl& Expected : ExpectedControls)
    SetControlValue(Form.SettingControl(Expected.Name), Expected.Kind, PickedValue(Expected.Kind));
  // StoreSettings moves every control's value into the show; reading each member afterwards shows
  // which control was stored wrongly.
  Form.StoreSettings();
  for (const TExpectedControl& Expected : ExpectedControls)
    EXPECT_EQ(Read(Show, Expected.Setting), PickedValue(Expected.Kind)) << Expected.Name;
}

// Stored is written raw into the setting, Shown is the text the combo box or the checked radio
// item must display, and Saved is what StoreSettings writes back.
struct TClampCase {
  const char* Name;
  int Stored;
  QString Shown;  // the text the control shows, where it has one
  int Saved;
};

TEST_F(OptionDialog, OutOfRangeValuesAreClampedByTheirControls) {
  // Combo boxes clamp to their last item, index 6, radio groups to item 1, track bars to the range
  // 1 to 60, and a check box given 2 saves 1. For example, a caption location of 255 shows "Bottom
  // Right" and is saved as 6.
  const TClampCase Cases[] = {
      {"cbCaptionLocation", 9, "Bottom Right", 6},  {"cbCaptionLocation", 255, "Bottom Right", 6},
      {"cbMovieDisplaySize", 7, "Full Screen", 6},   {"cbFlashDisplaySize", 200, "Full Screen", 6},
      {"cbMediaPlayOrder", 5, "Random", 1},          {"cbMusicPlayOrder", 2, "Random", 1},
      {"spinImageInterval", 0, "", 1},               {"spinImageInterval", 99, "", 60},
      {"spinMusicInterval", -4, "", 1},              {"spinMusicInterval", 61, "", 60},
      {"chImageTile", 2, "", 1},
  };
  for (const TClampCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + " " + std::to_string(Case.Stored));
    const TExpectedControl* Expected = nullptr;
    // Finds this case's row by name; the ASSERT catches a case naming a control that has no row.
    for (const TExpectedControl& Entry : ExpectedControls)
      if (std::string_view(Entry.Name) == Case.Name) Expected = &Entry;
    ASSERT_NE(Expected, nullptr);
    Write(Show, Expected->Setting, Case.Stored);
    // Each case builds its own form after writing the stored value, so the control loads that
    // value at construction.
    TFormOption Form;
    QWidget* Control = Form.SettingControl(Case.Name);
    if (auto* List = qobject_cast<QComboBox*>(Control)) {
      EXPECT_EQ(List->currentText(), Case.Shown);
    }
    if (Expected->Kind == RadioGroup) {
      // Indexing by the saved value assumes findChildren lists the group's buttons in item order.
      const auto Items = Control->findChildren<QAbstractButton*>();
      EXPECT_EQ(Items[Case.Saved]->text(), Case.Shown);
      EXPECT_TRUE(Items[Case.Saved]->isChecked());
    }
    Form.StoreSettings();
    EXPECT_EQ(Read(Show, Expected->Setting), Case.Saved);
  }
}

TEST_F(OptionDialog, TrackBarLabelsFollowTheirPositions) {
  Show.ImageInterval = 7;
  Show.MusicInterval = 5;
  TFormOption Form;
  EXPECT_EQ(Form.Label13->text(), "Display interval time (7 sec):");
  EXPECT_EQ(Form.Label27->text(), "Play interval time (5 sec):");
  // The labels must change at once on setValue, with no event processing or store step in between.
  static_cast<QSlider*>(Form.SettingControl("spinImageInterval"))->setValue(9);
  static_cast<QSlider*>(Form.SettingControl("spinMusicInterval"))->setValue(60);
  EXPECT_EQ(Form.Label13->text(), "Display interval time (9 sec):");
  EXPECT_EQ(Form.Label27->text(), "Play interval time (60 sec):");
}

TEST_F(OptionDialog, SelectingOneMusicRandomlyGreysTheMusicOrder) {
  // With MusicRandomOne set the form starts with the music order disabled, and each click on the
  // check box flips the order's enabled state.
  Show.MusicRandomOne = 1;
  TFormOption Form;
  QWidget* Order = Form.SettingControl("cbMusicPlayOrder");
  auto* RandomOne = static_cast<QCheckBox*>(Form.SettingControl("chMusicRandomOne"));
  EXPECT_FALSE(Order->isEnabled());
  RandomOne->click();
  EXPECT_TRUE(Order->isEnabled());
  RandomOne->click();
  EXPECT_FALSE(Order->isEnabled());
}

struct TLayoutCase {
  std::vector<uint8_t> Kinds;
  int MusicCount;
  // A negative top means the selector is moved to the form's height, out of sight below the
  // visible area.
  int Tops[4];  // Image, Video, Flash, Music; -1: out of sight
};

TEST_F(OptionDialog, SelectorsAreOfferedForWhatTheShowHolds) {
  // Selectors appear only for kinds the show holds, stacked from y 64 in steps of 40 in the order
  // Image, Video, Flash, Music; three picture kinds plus music give 64, 104, 144, 184. mkRealMedia
  // counts as video, and an mkMusic entry in the picture playlist offers nothing.
  const TLayoutCase Cases[] = {
      {{mkPicture}, 1, {64, -1, -1, 104}},
      {{mkRealMedia}, 0, {-1, 64, -1, -1}},
      {{mkFlash, mkVideo, mkPicture}, 2, {64, 104, 144, 184}},
      {{}, 0, {-1, -1, -1, -1}},
      {{mkMusic}, 0, {-1, -1, -1, -1}},
  };
  for (const TLayoutCase& Case : Cases) {
    Show.PicturePlaylist.Clear();
    Show.MusicPlaylist.Clear();
    for (uint8_t Kind : Case.Kinds) Show.PicturePlaylist.Add().Kind = Kind;
    for (int I = 0; I < Case.MusicCount; ++I) Show.MusicPlaylist.Add().Kind = mkMusic;
    TFormOption Form;
    // Selector 0 always sits at y 24 and starts checked; none of the others starts checked.
    EXPECT_EQ(Form.Selectors[0]->y(), 24);
    EXPECT_TRUE(Form.Selectors[0]->Focuse());
    for (int I = 0; I < 4; ++I) {
      EXPECT_EQ(Form.Selectors[I + 1]->y(), Case.Tops[I] < 0 ? Form.height() : Case.Tops[I]) << "selector " << I + 1;
      EXPECT_FALSE(Form.Selectors[I + 1]->Focuse());
    }
  }
}

TEST_F(OptionDialog, SelectorClickShowsItsPage) {
  AddItems({mkPicture, mkVideo, mkFlash}, 1);
  TFormOption Form;
  Form.show();
  // Tags are visited out of order, so each click moves the check away from a selector that is not
  // its neighbour; NotebookPages gives the page name each tag must show.
  for (int Tag : {4, 2, 1, 3, 0}) {
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(60, 16), QPointF(60, 16), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(60, 16), QPointF(60, 16), Qt::LeftButton, {}, {});
    // The events are sent directly, without running the event loop, so the page must change inside
    // sendEvent.
    QApplication::sendEvent(Form.Selectors[Tag], &Press);
    QApplication::sendEvent(Form.Selectors[Tag], &Release);
    EXPECT_EQ(Form.Notebook1->currentWidget()->objectName().toStdString(), NotebookPages[Tag]);
    for (int Other = 0; Other < 5; ++Other) EXPECT_EQ(Form.Selectors[Other]->Focuse(), Other == Tag);
  }
}

TEST_F(OptionDialog, TitleLogoAndOptionPageShapeTheDialog) {
  Show.Title = "Blue \xE9t\xE9";  // Windows-1252 bytes
  {
    TFormOption Form;
    EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("Blue \u00e9t\u00e9 Properties"));
    // With logo and option page the dialog is 321 high and the page control starts at y 64;
    // without the logo it is 257 high and starts at 0, so the logo takes the top 64 pixels.
    EXPECT_EQ(Form.size(), QSize(529, 321));
    EXPECT_EQ(Form.PageControl1->geometry(), QRect(0, 64, 440, 257));
    EXPECT_FALSE(Form.Image1->isHidden());
    EXPECT_TRUE(Form.PageControl1->isTabVisible(0));
    EXPECT_EQ(Form.PageControl1->currentIndex(), 0);
  }
  Show.ShowLogo = 0;
  Show.ShowOptionPage = 0;
  TFormOption Form;
  EXPECT_EQ(Form.size(), QSize(529, 257));
  EXPECT_EQ(Form.PageControl1->pos(), QPoint(0, 0));
  EXPECT_TRUE(Form.Image1->isHidden());
  EXPECT_FALSE(Form.PageControl1->isTabVisible(0));
  EXPECT_TRUE(Form.PageControl1->isTabVisible(1));
  // With the option page's tab hidden, the About sheet becomes the current page.
  EXPECT_EQ(Form.PageControl1->currentWidget(), Form.AboutSheet);
}

TEST_F(OptionDialog, AboutPageShowsTheAuthorsTexts) {
  Show.AuthorName = "Jane";
  Show.AuthorCopyright = "(c) 2026";
  Show.AuthorWebSite = "www.example.com";
  Show.AuthorEMail = "jane@example.com";
  Show.Note = "line one\r\nline two";
  TFormOption Form;
  EXPECT_EQ(Form.LabelAuthorName->text(), "Jane");
  EXPECT_EQ(Form.LabelCopyright->text(), "(c) 2026");
  EXPECT_EQ(Form.LabelWebSite->text(), "www.example.com");
  EXPECT_EQ(Form.LabelEMail->text(), "jane@example.com");
  EXPECT_TRUE(Form.MemoNote->toPlainText().contains("line two"));
  // The logo's tooltip is the web site text with "Visit " in front.
  EXPECT_EQ(Form.Image1->toolTip(), "Visit www.example.com");
}

// A 44 by 8 solid blue picture encoded as JPEG in memory; the encoding is lossy, hence the loose
// colour bounds in the logo test.
QByteArray JpegBytes() {
  QImage Image(44, 8, QImage::Format_RGB32);
  Image.fill(Qt::blue);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, "JPG");
  return Bytes;
}

TEST_F(OptionDialog, LogoComesFromTheStoreOrAFile) {
  const QByteArray Jpeg = JpegBytes();
  // 100 zero bytes come before the JPEG, so LogoOffset 100 and LogoLength point exactly at it.
  std::vector<uint8_t> Store(100, 0);
  Store.insert(Store.end(), Jpeg.begin(), Jpeg.end());
  Folder.Write("Show.mda", Store);
  // The LogoFile path is not a file here, so the picture can only come from the store while
  // LogoOffset is not negative.
  Show.LogoFile = "C:\\Shows\\logo.jpg";
  Show.LogoOffset = 100;
  Show.LogoLength = static_cast<int32_t>(Jpeg.size());
  {
    TFormOption Form;
    ASSERT_FALSE(Form.Image1->pixmap().isNull());
    // Samples a pixel near the middle of the 44 by 8 picture.
    const QColor Seen = Form.Image1->pixmap().toImage().pixelColor(20, 4);
    EXPECT_GT(Seen.blue(), 200);
    EXPECT_LT(Seen.red(), 60);
  }
  Show.LogoFile = Folder.Write("logo.jpg", std::vector<uint8_t>(Jpeg.begin(), Jpeg.end()));
  // A negative LogoOffset switches the source to LogoFile, here a real file with the same JPEG.
  Show.LogoOffset = -1;
  TFormOption Form;
  EXPECT_FALSE(Form.Image1->pixmap().isNull());
}

struct TBadLogoCase {
  const char* What;
  int32_t Offset;
  bool StoreExists;
  std::vector<uint8_t> Content;  // of the store or the file
};

TEST_F(OptionDialog, AnUnreadableLogoLeavesTheLogoEmptyAndTheSetUpWhole) {
  // The cases are a missing store, a 64-byte range starting at 50 in a 10-byte store, store bytes
  // that are no picture, and a file whose bytes are no picture. Each must leave the pixmap null
  // without cutting the rest of the set-up short.
  const TBadLogoCase Cases[] = {
      {"store missing", 0, false, {}},
      {"range past the store", 50, true, std::vector<uint8_t>(10, 1)},
      {"store holds no picture", 0, true, std::vector<uint8_t>(64, 7)},
      {"file holds no picture", -1, false, std::vector<uint8_t>(64, 7)},
  };
  AddItems({mkPicture}, 1);
  Show.AuthorWebSite = "www.example.com";
  for (const TBadLogoCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Removes the store left by the previous case, so each case starts without one.
    std::filesystem::remove(Folder.File("Show.mda"));
    Show.LogoOffset = Case.Offset;
    Show.LogoLength = 64;
    Show.LogoFile = "logo.jpg";
    if (Case.Offset >= 0 && Case.StoreExists) Folder.Write("Show.mda", Case.Content);
    if (Case.Offset < 0) Show.LogoFile = Folder.Write("bad.jpg", Case.Content);
    TFormOption Form;
    EXPECT_TRUE(Form.Image1->pixmap().isNull());
    // With one picture kind and one music item, selector 4 lands at 104 only if the layout still
    // ran after the logo failed.
    EXPECT_EQ(Form.Selectors[4]->y(), 104) << "the selector layout did not run";
    EXPECT_EQ(Form.Image1->toolTip(), "Visit www.example.com");
  }
}

TEST_F(OptionDialog, ThemeIsChosenByExactName) {
  // A name with no registered theme would give a null pointer here, so every expected theme must
  // be registered.
  const auto SheetOf = [](std::string_view Name) {
    const TSkinTheme* Theme = FindTheme(Name, RegisteredThemes(), RegisteredThemeCount());
    return QString::fromUtf8(Theme->StyleSheet.data(), static_cast<qsizetype>(Theme->StyleSheet.size()));
  };
  // A stored name that is not exactly a registered name, whether in the wrong case, empty or with
  // a doubled space, falls back to the MetalLuna sheet.
  const std::pair<const char*, const char*> Cases[] = {
      {"Luna", "Luna"}, {"KDE", "KDE"}, {"Cool Flat", "Cool Flat"}, {"luna", "MetalLuna"},
      {"", "MetalLuna"}, {"Cool  Flat", "MetalLuna"}, {"No Theme", "No Theme"}};
  for (const auto& [Stored, Worn] : Cases) {
    Show.OptionsTheme = Stored;
    TFormOption Form;
    EXPECT_EQ(Form.styleSheet(), SheetOf(Worn)) << Stored;
  }
}

TEST_F(OptionDialog, OkWithoutChangesRewritesTheSameBytes) {
  // The whole file must come back unchanged, including a caption font with an unusual face name,
  // colour and flags.
  Show.CaptionFont = {"No Such Face At All", 0x0000FF, 0, 13, true, false, true, false};
  Show.CaptionLocation = 4;
  Show.ImageInterval = 33;
  Show.MusicRandomOne = 1;
  Show.MediaPlayOrder = 1;
  Show.OptionsTheme = "Lines";
  AddItems({mkPicture, mkFlash}, 1);
  const std::string Path = SaveAndOpen();
  const std::vector<uint8_t> Before = ReadBytes(Path);
  TFormOption Form;
  // Button1Click stores, saves and closes the show; equal bytes afterwards show that loading and
  // then storing every setting loses nothing.
  Form.Button1Click();
  EXPECT_FALSE(Show.IsOpen) << "OK did not close the show";
  const std::vector<uint8_t> After = ReadBytes(Path);
  ASSERT_EQ(After.size(), Before.size());
  const auto Differ = std::mismatch(After.begin(), After.end(), Before.begin());
  // The sizes were asserted equal first, so std::mismatch can walk Before in step with After and
  // report the first differing offset.
  EXPECT_EQ(Differ.first, After.end()) << "first difference at byte " << (Differ.first - After.begin());
}

TEST_F(OptionDialog, TheFontDialogChangesOnlyWhatItChanged) {
  Show.CaptionFont = {"No Such Face At All", 0x00FF00, 2, 13, false, false, false, false};
  TFormOption Form;
  const QFont Shown = ShowQFont(Show.CaptionFont);
  QFont Chosen = Shown;
  Chosen.setBold(true);
  // Only the properties in which Chosen differs from Shown reach the pending caption font; here
  // that is Bold alone, so name, colour and character set keep their stored values.
  Form.AcceptChosenFont(Shown, Chosen);
  TShowFont Expected = Show.CaptionFont;
  Expected.Bold = true;
  EXPECT_EQ(Form.PendingCaptionFont(), Expected);
  Chosen.setFamily("Liberation Sans");
  Chosen.setPointSize(20);
  Form.AcceptChosenFont(Shown, Chosen);
  Expected.Name = "Liberation Sans";
  Expected.Size = 20;
  EXPECT_EQ(Form.PendingCaptionFont(), Expected);
  // The pending font reaches the show only through StoreSettings.
  Form.StoreSettings();
  EXPECT_EQ(Show.CaptionFont, Expected);
}

// Face names are bytes of the record's character set, both ways; a face that set cannot
// spell keeps the name the record had, since the captions share the set.
TEST_F(OptionDialog, TheFontNameFollowsTheCharacterSet) {
  Show.CaptionFont = {"\xD8\xF0\xE8\xF4\xF2", 0x00FF00, 204, 13, false, false, false, false};  // "Шрифт"
  TFormOption Form;
  const QFont Shown = ShowQFont(Show.CaptionFont);
  EXPECT_EQ(Shown.family(), QStringLiteral("Шрифт"));
  QFont Chosen = Shown;
  Chosen.setFamily(QStringLiteral("Новый"));
  Form.AcceptChosenFont(Shown, Chosen);
  EXPECT_EQ(Form.PendingCaptionFont().Name, "\xCD\xEE\xE2\xFB\xE9");
  Chosen.setFamily(QStringLiteral("日本"));
  Form.AcceptChosenFont(ShowQFont(Form.PendingCaptionFont()), Chosen);
  EXPECT_EQ(Form.PendingCaptionFont().Name, "\xCD\xEE\xE2\xFB\xE9");
}

TEST_F(OptionDialog, AFailedSaveSaysSoKeepsTheDialogAndTheFile) {
  const std::string Path = SaveAndOpen(false);
  const std::vector<uint8_t> Before = ReadBytes(Path);
  TFormOption Form;
  Form.show();
  static_cast<QCheckBox*>(Form.SettingControl("chImageTile"))->setChecked(true);
  QString Message;
  // The failure message box is modal and blocks Button1Click; the timer fires inside its event
  // loop, keeps its text and closes it so the test can go on.
  QTimer::singleShot(200, [&Message] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Message = Box->text();
      Box->close();
    }
  });
  Form.Button1Click();
  EXPECT_TRUE(Message.contains("could not be saved")) << Message.toStdString();
  // After a failed save the dialog stays open, the show stays open and the file keeps its bytes.
  EXPECT_TRUE(Form.isVisible());
  EXPECT_TRUE(Show.IsOpen);
  EXPECT_EQ(ReadBytes(Path), Before);
}

TEST_F(OptionDialog, ViewOnlyOkDoesNothing) {
  const std::string Path = SaveAndOpen(false);
  const std::vector<uint8_t> Before = ReadBytes(Path);
  TFormOption Form;
  // With OK disabled, as in view-only use, Button1Click must neither store the changed tile
  // setting nor write the file.
  Form.Button1->setEnabled(false);
  static_cast<QCheckBox*>(Form.SettingControl("chImageTile"))->setChecked(true);
  Form.Button1Click();
  EXPECT_TRUE(Show.IsOpen);
  EXPECT_EQ(Show.ImageTile, 0);
  EXPECT_EQ(ReadBytes(Path), Before);
}

}  // namespace
