// The preview panel on Qt's offscreen platform, as a window of its own. The video, music
// and RealMedia controls are switched off for this program: their missing-control texts
// are what is tested here (the panel playing video runs end to end).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageView.h"
#include "UnitGlobe.h"
#include "UnitMediaPlayer.h"

namespace {

namespace fs = std::filesystem;

// Before the first probe, which reads it once for the whole process.
const bool ControlsSwitchedOff = (::setenv("SCREENSAVER_NO_CONTROLS", "wmp,real,flash", 1), true);

class MediaPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int ArgCount = 1;
    static char Name[] = "preview_media_player_test";
    static char* Arguments[] = {Name, nullptr};
    static QApplication App(ArgCount, Arguments);
  }
  void SetUp() override {
    char Template[] = "/tmp/previewpanel.XXXXXX";
    Folder = ::mkdtemp(Template);
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string Picture(const std::string& Name, int W, int H, QColor Colour = Qt::red) const {
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Colour);
    const std::string Path = Folder + "/" + Name;
    EXPECT_TRUE(Image.save(QString::fromStdString(Path)));
    return Path;
  }
  std::string Touch(const std::string& Name) const {
    const std::string Path = Folder + "/" + Name;
    std::ofstream(Path) << "not really media";
    return Path;
  }

  std::string Folder;
};

TEST_F(MediaPlayerTest, PicturesAreFittedToThePanel) {
  ASSERT_TRUE(ControlsSwitchedOff);
  const struct {
    int W, H;
    QRect Expected;
  } Cases[] = {
      {40, 20, {0, 25, 200, 100}},     // small: enlarged
      {400, 100, {0, 50, 200, 50}},    // wide
      {100, 300, {75, 0, 50, 150}},    // tall
      {200, 150, {0, 0, 200, 150}},    // exact
      {1, 1, {25, 0, 150, 150}},       // a single pixel fills the panel's height
  };
  TQorMediaPlayer Player(0, 0, 0, 200, 150, 0);
  for (const auto& Case : Cases) {
    const std::string Path = Picture("p" + std::to_string(Case.W) + "x" + std::to_string(Case.H) + ".bmp", Case.W, Case.H);
    EXPECT_TRUE(Player.ShowFile(Path)) << Path;
    EXPECT_EQ(Player.CurrentKind, mkPicture);
    EXPECT_EQ(Player.ImageView->geometry(), Case.Expected) << Case.W << "x" << Case.H;
    EXPECT_FALSE(Player.ImageView->isHidden());
    EXPECT_TRUE(Player.MessageLabel->isHidden());
    EXPECT_EQ(Player.LastError, "");
  }
}

TEST_F(MediaPlayerTest, AJpegFromMemoryIsShownLikeAFile) {
  const std::string Path = Picture("g.jpg", 300, 150, Qt::green);
  std::ifstream In(Path, std::ios::binary);
  const std::vector<uint8_t> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  TQorMediaPlayer Player(0, 0, 0, 200, 150, 0);
  ASSERT_TRUE(Player.ShowJpeg(Bytes));
  EXPECT_EQ(Player.ImageView->geometry(), QRect(0, 25, 200, 100));
  EXPECT_EQ(QColor(Player.ImageView->Picture().pixel(150, 75)).green() > 200, true);
  // Damaged data shows nothing new and says so.
  EXPECT_FALSE(Player.ShowJpeg(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + 20)));
  EXPECT_FALSE(Player.ShowJpeg({}));
}

TEST_F(MediaPlayerTest, MissingFilesAndUnknownKinds) {
  TQorMediaPlayer Player(0, 0, 0, 200, 150, 0);
  ASSERT_TRUE(Player.ShowFile(Picture("a.bmp", 10, 10)));
  const std::string Missing = Folder + "/gone.jpg";
  EXPECT_FALSE(Player.ShowFile(Missing));
  EXPECT_EQ(Player.LastError, Missing + " was no found.");
  // Same kind: the picture stays where it was.
  EXPECT_FALSE(Player.ImageView->isHidden());

  EXPECT_FALSE(Player.ShowFile(""));
  EXPECT_EQ(Player.LastError, Missing + " was no found.") << "an empty path sets no error";

  ASSERT_TRUE(Player.ShowFile(Picture("b.bmp", 10, 10)));
  EXPECT_EQ(Player.LastError, "");
  // A file of no media kind hides the picture and is not loaded.
  EXPECT_FALSE(Player.ShowFile(Touch("notes.txt")));
  EXPECT_EQ(Player.CurrentKind, mkUnknown);
  EXPECT_TRUE(Player.ImageView->isHidden());
  EXPECT_EQ(Player.LastError, "");
  // A damaged picture loads nothing.
  EXPECT_FALSE(Player.ShowFile(Touch("broken.jpg")));
}

TEST_F(MediaPlayerTest, MissingControlsShowTheirTexts) {
  const struct {
    const char* Name;
    uint8_t Kind;
    QString Text;
  } Cases[] = {
      {"clip.mpg", mkVideo, TQorMediaPlayer::WmpMissingText},
      {"tune.mp3", mkMusic, TQorMediaPlayer::WmpMissingText},
      {"clip.rm", mkRealMedia, TQorMediaPlayer::RealMissingText},
  };
  TQorMediaPlayer Player(0, 0, 0, 200, 150, 0);
  Player.AutoPlay = true;
  Player.SetControlsHidden(true);
  for (const auto& Case : Cases) {
    ASSERT_TRUE(Player.ShowFile(Picture("a.bmp", 10, 10)));
    EXPECT_FALSE(Player.ShowFile(Touch(Case.Name))) << Case.Name;
    EXPECT_EQ(Player.CurrentKind, Case.Kind);
    EXPECT_TRUE(Player.ImageView->isHidden()) << Case.Name;
    EXPECT_FALSE(Player.MessageLabel->isHidden()) << Case.Name;
    EXPECT_EQ(Player.MessageLabel->text(), Case.Text);
    EXPECT_EQ(Player.PanelPlayer, nullptr);
    EXPECT_EQ(Player.PanelReal, nullptr);
  }
  EXPECT_EQ(TQorMediaPlayer::WmpMissingText,
            "Microsoft windows media player is not found on this platform\r\n"
            "Please install windows media player v7.1 or higher.");
  EXPECT_EQ(TQorMediaPlayer::RealMissingText,
            "Real movie player is not found on this platform. Please install realplay V8.0 or realone player.");
  // Flash without its control: nothing is shown.
  ASSERT_TRUE(Player.ShowFile(Picture("a.bmp", 10, 10)));
  EXPECT_FALSE(Player.ShowFile(Touch("movie.swf")));
  EXPECT_EQ(Player.CurrentKind, mkFlash);
  EXPECT_TRUE(Player.MessageLabel->isHidden());
  EXPECT_TRUE(Player.ImageView->isHidden());
}

}  // namespace
