// The first frame's head start: the background and the first picture prepared before the
// form exists, handed over only for exactly the work the form would do.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "FirstFrame.h"
#include "JpegFixture.h"
#include "UnitBackground.h"
#include "UnitScreenSaverFile.h"

namespace {

constexpr uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu, Yellow = 0xFFFFFF00u;

class FirstFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() / ("first_frame_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder / "Temp");
    const std::vector<uint8_t> Bytes = EncodeJpeg(QuadrantFrame(400, 300, 200, 152, Red, Green, Blue, Yellow));
    std::ofstream((Folder / "first.jpg").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    Reset();
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // Plays first.jpg fitted over a blue background, in order.
  void Reset() {
    Show.MediaPlayOrder = 0;
    Show.ImageRandomPosition = 0;
    Show.PicturePlaylist.Clear();
    Show.BackgroundMode = bmSolid;
    Show.BackgroundColor = 0x00FF0000;  // blue
    Show.ImageEnlargeFit = 1;
    TItemRecord& Item = Show.PicturePlaylist.Add();
    Item.Kind = mkPicture;
    Item.Path = (Folder / "first.jpg").string();
    Item.StoreOffset = StoreOffsetFile;
  }

  TPictureJob FormJob(int32_t Width, int32_t Height) const {
    TPictureJob Job;
    Show.PicturePlaylist.Get(0, Job.Item);
    Job.StorePath = (Folder / "Show.mda").string();
    Job.ScreenWidth = Width;
    Job.ScreenHeight = Height;
    Job.EnlargeFit = true;
    return Job;
  }

  std::unique_ptr<TFirstFrame> Start(int32_t Width, int32_t Height) const {
    return std::make_unique<TFirstFrame>(Show, (Folder / "Show.mda").string(), (Folder / "Temp").string(), Width,
                                         Height);
  }

  std::filesystem::path Folder;
  TMulitFile Show;
};

TEST_F(FirstFrame, PreparesTheBackgroundAndTheFirstPictureOnce) {
  const auto First = Start(200, 100);
  const std::shared_ptr<const TPixelFrame> Background = First->Background.get();
  ASSERT_EQ(Background->Width, 200);
  EXPECT_EQ(Background->At(0, 0), 0xFF0000FFu);
  TPixelFrame Frame;
  bool Prepared = false;
  ASSERT_TRUE(First->TakePicture(FormJob(200, 100), Frame, Prepared));
  ASSERT_TRUE(Prepared);
  // 400 x 300 fitted into 200 x 100: 133 x 100 centred, blue bars beside it.
  ASSERT_EQ(Frame.Width, 200);
  EXPECT_EQ(Frame.At(5, 50), 0xFF0000FFu);
  EXPECT_TRUE(Near(Frame.At(40, 2), Red));
  EXPECT_TRUE(Near(Frame.At(160, 97), Yellow));
  EXPECT_FALSE(First->TakePicture(FormJob(200, 100), Frame, Prepared)) << "handed over once only";
}

// Whatever differs from the work the form asks for (another screen size, another item,
// another layout, a random position) is not handed over: the form prepares it itself.
TEST_F(FirstFrame, HandsOverOnlyTheSameWork) {
  const auto First = Start(200, 100);
  TPictureJob Other = FormJob(201, 100);
  TPixelFrame Frame;
  bool Prepared = false;
  EXPECT_FALSE(First->TakePicture(Other, Frame, Prepared));
  Other = FormJob(200, 100);
  Other.Item.Path += "x";
  EXPECT_FALSE(First->TakePicture(Other, Frame, Prepared));
  Other = FormJob(200, 100);
  Other.Tile = true;
  EXPECT_FALSE(First->TakePicture(Other, Frame, Prepared));
  Other = FormJob(200, 100);
  Other.RandomPosition = true;
  EXPECT_FALSE(First->TakePicture(Other, Frame, Prepared));
  EXPECT_TRUE(First->TakePicture(FormJob(200, 100), Frame, Prepared));
}

// Only a show that plays in order from a picture of its own starts with a prepared picture.
TEST_F(FirstFrame, PreparesNoPictureTheShowWouldNotStartWith) {
  const std::function<void(TMulitFile&)> Changes[] = {
      [](TMulitFile& S) { S.MediaPlayOrder = 1; },
      [](TMulitFile& S) { S.ImageRandomPosition = 1; },
      [](TMulitFile& S) {
        TItemRecord Item;
        S.PicturePlaylist.Get(0, Item);
        S.PicturePlaylist.Clear();
        Item.StoreOffset = StoreOffsetWeb;
        S.PicturePlaylist.Add() = Item;
      },
      [](TMulitFile& S) { S.PicturePlaylist.Clear(); },
  };
  for (const auto& Change : Changes) {
    Reset();
    Change(Show);
    const auto First = Start(200, 100);
    TPictureJob Job = FormJob(200, 100);
    TPixelFrame Frame;
    bool Prepared = false;
    EXPECT_FALSE(First->TakePicture(Job, Frame, Prepared));
    EXPECT_EQ(First->Background.get()->Width, 200);
  }
}

}  // namespace
