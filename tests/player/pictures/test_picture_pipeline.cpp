/*
 * Tests ComposePictureFrame, which turns a TPictureJob into one screen-sized TPixelFrame, and
 * PictureDelay. A job names an item read either from its own file or from a byte range of a store,
 * plus the screen size, a shared background and the fit, tile and random-position flags. The
 * fixture writes pictures into a per-process temporary folder and builds jobs for them with
 * FileJob or StoreJob. Each test then checks probe pixels against the placement worked out by
 * hand, using Near for colours that went through JPEG.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "JpegDecoder.h"
#include "JpegFixture.h"
#include "PicturePipeline.h"

namespace {

constexpr uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu, Yellow = 0xFFFFFF00u;
// Differs from every quadrant colour and from opaque black, so a probe can tell background,
// picture and the black missing-file screen apart.
constexpr uint32_t BackgroundPixel = 0xFF336699u;
constexpr int32_t ScreenWidth = 1024, ScreenHeight = 768;

class PicturePipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes out of each other's folders; TearDown deletes
    // the folder and everything in it.
    Folder = std::filesystem::temp_directory_path() / ("picture_pipeline_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    // One background frame at screen size, shared by every job the fixture builds.
    Background = std::make_shared<const TPixelFrame>(ScreenWidth, ScreenHeight, BackgroundPixel);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) {
    const std::string Path = (Folder / Name).string();
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                static_cast<std::streamsize>(Bytes.size()));
    return Path;
  }

  // The item is read straight from Path. StorePath names show.mda, which is only written when
  // StoreJob calls Write.
  TPictureJob FileJob(const std::string& Path) {
    TPictureJob Job;
    Job.Item.Kind = mkPicture;
    Job.Item.Path = Path;
    Job.Item.StoreOffset = StoreOffsetFile;
    Job.StorePath = (Folder / "show.mda").string();
    Job.ScreenWidth = ScreenWidth;
    Job.ScreenHeight = ScreenHeight;
    Job.Background = Background;
    return Job;
  }

  // A store holding 100 bytes of padding and then Bytes; the item names that range.
  TPictureJob StoreJob(const std::vector<uint8_t>& Bytes, const std::string& Path) {
    // The 0x5A padding means a job that ignored StoreOffset would read padding, not a JPEG. Path
    // then serves only as the item's name.
    std::vector<uint8_t> Store(100, 0x5A);
    Store.insert(Store.end(), Bytes.begin(), Bytes.end());
    TPictureJob Job = FileJob(Path);
    Job.StorePath = Write("show.mda", Store);
    Job.Item.StoreOffset = 100;
    Job.Item.StoreLength = static_cast<int32_t>(Bytes.size());
    return Job;
  }

  // 2000 x 1500 with block-aligned quadrants split at (1000, 752).
  static std::vector<uint8_t> BigPicture() {
    // Probes sit two or three pixels from each split, so edge blurring from JPEG does not reach
    // them.
    return EncodeJpeg(QuadrantFrame(2000, 1500, 1000, 752, Red, Green, Blue, Yellow));
  }
  static std::vector<uint8_t> SmallPicture() {
    return EncodeJpeg(QuadrantFrame(100, 50, 48, 24, Red, Green, Blue, Yellow));
  }

  std::filesystem::path Folder;
  std::shared_ptr<const TPixelFrame> Background;
};

struct TProbe {
  int32_t X, Y;
  uint32_t Colour;
};

// The size checks come first so every probe's At stays inside the frame; an ASSERT failure leaves
// only this helper.
void ExpectProbes(const TPixelFrame& Frame, std::initializer_list<TProbe> Probes) {
  ASSERT_EQ(Frame.Width, ScreenWidth);
  ASSERT_EQ(Frame.Height, ScreenHeight);
  for (const TProbe& Probe : Probes)
    EXPECT_TRUE(Near(Frame.At(Probe.X, Probe.Y), Probe.Colour))
        << "at " << Probe.X << "," << Probe.Y << ": " << std::hex << Frame.At(Probe.X, Probe.Y) << " wanted "
        << Probe.Colour;
}

// Probes one or two pixels either side of (512, 386) pin the centring to the pixel.
TEST_F(PicturePipeline, LargePictureWithoutFitIsCentredOverhangingBothEdges) {
  TPictureJob Job = StoreJob(BigPicture(), "big.jpg");
  TPixelFrame Frame;
  ASSERT_TRUE(ComposePictureFrame(Job, Frame));
  // At (-488, -366) the quadrant split (1000, 752) lands at (512, 386).
  ExpectProbes(Frame, {{0, 0, Red}, {510, 384, Red}, {513, 384, Green}, {510, 387, Blue}, {513, 387, Yellow},
                       {1023, 0, Green}, {0, 767, Blue}, {1023, 767, Yellow}});
}

// A picture larger than the screen has no room to move, so every seed tried puts the split at
// (1000, 752), between probes 998/1001 and 750/753.
TEST_F(PicturePipeline, LargePictureAtRandomPositionLandsAtTheOrigin) {
  TPictureJob Job = StoreJob(BigPicture(), "big.jpg");
  Job.RandomPosition = true;
  for (const uint32_t Seed : {0u, 1u, 12345u}) {
    Job.Seed = Seed;
    TPixelFrame Frame;
    ASSERT_TRUE(ComposePictureFrame(Job, Frame));
    ExpectProbes(Frame, {{0, 0, Red}, {998, 0, Red}, {1001, 0, Green}, {0, 750, Red}, {0, 753, Blue},
                         {1023, 767, Yellow}});
  }
}

// The scale is 1024 / 2000 = 0.512, and 1500 × 0.512 = 768 exactly, so both sides fill. The split
// scales to (1000 × 0.512, 752 × 0.512) = (512, 385).
TEST_F(PicturePipeline, LargePictureWithFitFillsTheScreen) {
  TPictureJob Job = StoreJob(BigPicture(), "big.jpg");
  Job.EnlargeFit = true;
  TPixelFrame Frame;
  ASSERT_TRUE(ComposePictureFrame(Job, Frame));
  // 1024 x 768 at (0, 0): the split lands at (512, 385), and no background shows.
  ExpectProbes(Frame, {{0, 0, Red}, {1023, 0, Green}, {0, 767, Blue}, {1023, 767, Yellow}, {509, 382, Red},
                       {515, 382, Green}, {509, 388, Blue}, {515, 388, Yellow}});
  EXPECT_EQ(std::count(Frame.Pixels.begin(), Frame.Pixels.end(), BackgroundPixel), 0);
}

// The scale is min(1024/100, 768/50) = 10.24, giving 1024 × 512. The top is (768 − 512) / 2 = 128,
// so the picture covers rows 128 to 639. The loop checks that a file and a store item give the
// same result.
TEST_F(PicturePipeline, SmallPictureWithFitIsEnlargedAndLetterboxed) {
  for (const bool InStore : {false, true}) {
    TPictureJob Job = InStore ? StoreJob(SmallPicture(), "small.jpg") : FileJob(Write("small.jpg", SmallPicture()));
    Job.EnlargeFit = true;
    TPixelFrame Frame;
    ASSERT_TRUE(ComposePictureFrame(Job, Frame));
    // 1024 x 512 at (0, 128).
    for (const int32_t x : {0, 500, 1023}) {
      EXPECT_EQ(Frame.At(x, 0), BackgroundPixel);
      EXPECT_EQ(Frame.At(x, 127), BackgroundPixel);
      EXPECT_NE(Frame.At(x, 128), BackgroundPixel);
      EXPECT_NE(Frame.At(x, 639), BackgroundPixel);
      EXPECT_EQ(Frame.At(x, 640), BackgroundPixel);
      EXPECT_EQ(Frame.At(x, 767), BackgroundPixel);
    }
    ExpectProbes(Frame, {{0, 128, Red}, {1023, 128, Green}, {0, 639, Blue}, {1023, 639, Yellow}});
  }
}

// The reference comes from DecodeJpeg on the same bytes, so tiles are compared exactly rather than
// with Near.
TEST_F(PicturePipeline, TilesFromTheTopLeftCorner) {
  const std::vector<uint8_t> Bytes = SmallPicture();
  TPixelFrame Picture;
  ASSERT_TRUE(DecodeJpeg(Bytes, 0, 0, Picture));
  TPictureJob Job = FileJob(Write("tile.jpg", Bytes));
  Job.Tile = true;
  TPixelFrame Frame;
  ASSERT_TRUE(ComposePictureFrame(Job, Frame));
  ASSERT_EQ(Frame.Width, ScreenWidth);
  ASSERT_EQ(Frame.Height, ScreenHeight);
  // Steps of 7 and 13 cross many tile seams. The last pixel maps to (1023 % 100, 767 % 50) = (23,
  // 17).
  for (int32_t y = 0; y < ScreenHeight; y += 7)
    for (int32_t x = 0; x < ScreenWidth; x += 13) ASSERT_EQ(Frame.At(x, y), Picture.At(x % 100, y % 50)) << x << "," << y;
  EXPECT_EQ(Frame.At(1023, 767), Picture.At(23, 17));
}

// With tiling, a picture larger than the screen starts at (0, 0) and shows only its top-left 1024
// × 768, as in the random-position case.
TEST_F(PicturePipeline, TiledPictureLargerThanTheScreenShowsItsTopLeftPart) {
  TPictureJob Job = StoreJob(BigPicture(), "big.jpg");
  Job.Tile = true;
  TPixelFrame Frame;
  ASSERT_TRUE(ComposePictureFrame(Job, Frame));
  ExpectProbes(Frame, {{0, 0, Red}, {998, 0, Red}, {1001, 0, Green}, {0, 753, Blue}, {1023, 767, Yellow}});
}

// A missing file or an empty path still returns true, but the frame is opaque black and not the
// job's background.
TEST_F(PicturePipeline, MissingFileGivesABlackScreen) {
  for (const std::string& Path : {(Folder / "nothing.jpg").string(), std::string()}) {
    TPictureJob Job = FileJob(Path);
    TPixelFrame Frame;
    ASSERT_TRUE(ComposePictureFrame(Job, Frame));
    ASSERT_EQ(Frame.Width, ScreenWidth);
    ASSERT_EQ(Frame.Height, ScreenHeight);
    EXPECT_TRUE(std::all_of(Frame.Pixels.begin(), Frame.Pixels.end(), [](uint32_t P) { return P == 0xFF000000u; }));
  }
}

// Each case must return false: garbage named .bmp, garbage named .jpg, garbage in a store, a store
// range one byte past the end of the file, and a store that does not exist.
TEST_F(PicturePipeline, UndecodablePicturesFail) {
  const std::vector<uint8_t> Garbage(3000, 0x42);
  TPixelFrame Frame;
  EXPECT_FALSE(ComposePictureFrame(FileJob(Write("bad.bmp", Garbage)), Frame));
  EXPECT_FALSE(ComposePictureFrame(FileJob(Write("bad.jpg", Garbage)), Frame));
  EXPECT_FALSE(ComposePictureFrame(StoreJob(Garbage, "x.jpg"), Frame));
  TPictureJob BeyondStore = StoreJob(SmallPicture(), "x.jpg");
  BeyondStore.Item.StoreLength += 1;
  EXPECT_FALSE(ComposePictureFrame(BeyondStore, Frame));
  TPictureJob NoStore = StoreJob(SmallPicture(), "x.jpg");
  NoStore.StorePath = (Folder / "missing.mda").string();
  EXPECT_FALSE(ComposePictureFrame(NoStore, Frame));
}

// A cut-off JPEG (a camera or a download interrupted) shows the part that was decoded.
TEST_F(PicturePipeline, TruncatedJpegShowsWhatWasDecoded) {
  std::vector<uint8_t> Truncated = BigPicture();
  Truncated.resize(Truncated.size() / 2);
  TPixelFrame Frame;
  ASSERT_TRUE(ComposePictureFrame(FileJob(Write("cut.jpg", Truncated)), Frame));
  ExpectProbes(Frame, {{0, 0, Red}, {1023, 0, Green}});
}

// The offset is ((1024 − 100) / 2, (768 − 50) / 2) = (462, 359), so the far corner is (561, 408).
// The background probes one pixel outside each corner catch an off-by-one.
TEST_F(PicturePipeline, StorePicturesAreJpegWhateverTheirName) {
  for (const char* Name : {"photo.png", "photo.bmp", "photo", "C:\\pics\\photo.gif"}) {
    TPictureJob Job = StoreJob(SmallPicture(), Name);
    TPixelFrame Frame;
    ASSERT_TRUE(ComposePictureFrame(Job, Frame)) << Name;
    // 100 x 50 centred at (462, 359).
    ExpectProbes(Frame, {{462, 359, Red}, {561, 359, Green}, {462, 408, Blue}, {561, 408, Yellow},
                         {461, 359, BackgroundPixel}, {562, 408, BackgroundPixel}});
  }
}

// The pixel layout matches SmallPicture, so fit gives the same 1024 × 512 letterbox at row 128
// through Qt-readable formats.
TEST_F(PicturePipeline, OtherFormatsGoThroughThePictureLoader) {
  QImage Image(100, 50, QImage::Format_RGB32);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) Image.setPixel(x, y, y < 24 ? (x < 48 ? Red : Green) : (x < 48 ? Blue : Yellow));
  for (const char* Name : {"small.png", "small.bmp", "small.tiff", "small.webp"}) {
    const std::string Path = (Folder / Name).string();
    ASSERT_TRUE(Image.save(QString::fromStdString(Path), nullptr, 100));
    TPictureJob Job = FileJob(Path);
    Job.EnlargeFit = true;
    TPixelFrame Frame;
    ASSERT_TRUE(ComposePictureFrame(Job, Frame)) << Name;
    ExpectProbes(Frame, {{0, 128, Red}, {1023, 128, Green}, {0, 639, Blue}, {1023, 639, Yellow},
                         {0, 127, BackgroundPixel}, {0, 640, BackgroundPixel}});
  }
}

// Three threads share one Job by reference, and each frame must match the single-threaded result
// pixel for pixel.
TEST_F(PicturePipeline, ComposesOnSeveralThreadsAtOnce) {
  TPictureJob Job = StoreJob(BigPicture(), "big.jpg");
  Job.EnlargeFit = true;
  TPixelFrame Expected;
  ASSERT_TRUE(ComposePictureFrame(Job, Expected));
  std::vector<TPixelFrame> Frames(3);
  std::vector<std::thread> Threads;
  for (TPixelFrame& Frame : Frames) Threads.emplace_back([&Job, &Frame] { ComposePictureFrame(Job, Frame); });
  for (std::thread& Thread : Threads) Thread.join();
  for (const TPixelFrame& Frame : Frames) EXPECT_EQ(Frame.Pixels, Expected.Pixels);
}

// The cases trace Interval × 1000 − Elapsed. For example, 15 s after 400 ms gives 14600, and 14999
// ms gives 1. A result of zero or less, or a non-positive interval, gives 100. A product too large
// for int32, such as 3,000,000 × 1000, comes out as INT32_MAX.
TEST(PictureDelay, IntervalLessPreparationWithAFloor) {
  struct TCase {
    int32_t Interval;
    uint32_t Elapsed;
    int32_t Delay;
  };
  for (const TCase Case : {TCase{15, 400, 14600}, TCase{15, 16000, 100}, TCase{15, 15000, 100},
                           TCase{15, 14999, 1}, TCase{0, 0, 100}, TCase{1, 0, 1000}, TCase{5, 4950, 50},
                           TCase{-3, 0, 100}, TCase{INT32_MAX, 0, INT32_MAX}, TCase{3'000'000, 10, INT32_MAX}})
    EXPECT_EQ(PictureDelay(Case.Interval, Case.Elapsed), Case.Delay) << Case.Interval << " " << Case.Elapsed;
}

}  // namespace
