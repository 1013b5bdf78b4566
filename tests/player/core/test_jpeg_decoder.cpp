/*
 * Tests the JPEG entry points against pictures built by the fixture encoder: ReadJpegSize reports
 * the upright size, DecodeJpeg decodes at a libjpeg reduction chosen by JpegScaleDenominator from
 * the wanted size, and DecodeJpegToSize returns exactly the asked size. Colours are checked at
 * corners or centres with Near, so compression drift passes while a wrong quadrant, channel or
 * orientation fails. Further cases cover EXIF orientation, damaged and recoverable files, CMYK and
 * YCCK ink pictures, and a pixel cap that refuses huge frames whose size can still be read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "JpegDecoder.h"
#include "JpegFixture.h"

namespace {

// The start-of-scan marker; bytes before it hold only headers and tables, so cutting there leaves
// no picture data.
constexpr uint8_t StartOfScan[] = {0xFF, 0xDA};

// Each colour carries an opaque alpha byte above red, green and blue, matching the alpha every
// decoded pixel is expected to have.
constexpr uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu, White = 0xFFFFFFFFu;

struct TScaleCase {
  int32_t SourceWidth, SourceHeight, WantWidth, WantHeight, Denominator;
};

TEST(JpegScaleDenominator, PicksTheStrongestReductionThatStillCoversTheWantedSize) {
  // The cases pick the largest reduction of 1, 2, 4 or 8 whose scaled size, rounded up, still
  // reaches both wanted sides: 1001 / 8 is 125.125, rounded up to 126, so 126 wanted allows 8 but
  // 127 drops to 4. Wanted sizes of zero or below, and sizes larger than the source, give 1.
  const TScaleCase Cases[] = {
      {6000, 4000, 0, 0, 1},       {6000, 4000, 1620, 1080, 2}, {6000, 4000, 3000, 2000, 2},
      {6000, 4000, 3001, 2000, 1}, {6000, 4000, 1500, 1000, 4}, {6000, 4000, 1501, 1000, 2},
      {6000, 4000, 750, 500, 8},   {6000, 4000, 750, 501, 4},   {6000, 4000, 1, 1, 8},
      {1001, 1001, 126, 126, 8},   {1001, 1001, 127, 126, 4},   {100, 50, 1024, 512, 1},
      {6000, 4000, -5, 10, 1},
  };
  for (const TScaleCase& Case : Cases)
    EXPECT_EQ(JpegScaleDenominator(Case.SourceWidth, Case.SourceHeight, Case.WantWidth, Case.WantHeight),
              Case.Denominator)
        << Case.SourceWidth << "x" << Case.SourceHeight << " want " << Case.WantWidth << "x" << Case.WantHeight;
}

TEST(DecodeJpeg, DecodesAtTheChosenScaleWithTheRightColours) {
  const std::vector<uint8_t> Bytes = EncodeJpeg(QuadrantFrame(64, 48, 32, 24, Red, Green, Blue, White));
  struct TCase {
    int32_t WantWidth, WantHeight, Width, Height;
  };
  // From 64 x 48, 33 wide is more than half of 64 so the full size comes back, 17 x 12 is more
  // than a quarter so the half size 32 x 24 comes back, and 1 x 1 takes the smallest reduction, 8
  // x 6.
  for (const TCase Case : {TCase{0, 0, 64, 48}, TCase{33, 10, 64, 48}, TCase{32, 24, 32, 24}, TCase{17, 12, 32, 24},
                           TCase{16, 12, 16, 12}, TCase{8, 6, 8, 6}, TCase{1, 1, 8, 6}}) {
    TPixelFrame Frame;
    ASSERT_TRUE(DecodeJpeg(Bytes, Case.WantWidth, Case.WantHeight, Frame));
    ASSERT_EQ(Frame.Width, Case.Width);
    ASSERT_EQ(Frame.Height, Case.Height);
    ASSERT_EQ(Frame.Pixels.size(), static_cast<size_t>(Case.Width * Case.Height));
    EXPECT_TRUE(Near(Frame.At(0, 0), Red));
    EXPECT_TRUE(Near(Frame.At(Frame.Width - 1, 0), Green));
    EXPECT_TRUE(Near(Frame.At(0, Frame.Height - 1), Blue));
    EXPECT_TRUE(Near(Frame.At(Frame.Width - 1, Frame.Height - 1), White));
    // Every decoded pixel must be opaque even though the JPEG carries no alpha.
    EXPECT_TRUE(std::all_of(Frame.Pixels.begin(), Frame.Pixels.end(), [](uint32_t P) { return P >> 24 == 0xFF; }));
  }
}

// Width and Height are the upright size the decoder must report; orientations 5 to 8 turn the
// stored 48 x 32 into 32 x 48.
struct TOrientationCase {
  uint16_t Orientation;
  int32_t Width, Height;
  uint32_t TopLeft, TopRight, BottomLeft, BottomRight;
};

// Stored: red top-left, green top-right, blue bottom-left, white bottom-right, 48 x 32.
constexpr TOrientationCase OrientationCases[] = {
    {0, 48, 32, Red, Green, Blue, White},   {1, 48, 32, Red, Green, Blue, White},
    {2, 48, 32, Green, Red, White, Blue},   {3, 48, 32, White, Blue, Green, Red},
    {4, 48, 32, Blue, White, Red, Green},   {5, 32, 48, Red, Blue, Green, White},
    {6, 32, 48, Blue, Red, White, Green},   {7, 32, 48, White, Green, Blue, Red},
    {8, 32, 48, Green, White, Red, Blue},
};

void ExpectCorners(const TPixelFrame& Frame, const TOrientationCase& Case) {
  // Samples each corner one pixel in from the edges rather than on the outermost row and column.
  EXPECT_TRUE(Near(Frame.At(1, 1), Case.TopLeft)) << "orientation " << Case.Orientation;
  EXPECT_TRUE(Near(Frame.At(Frame.Width - 2, 1), Case.TopRight)) << "orientation " << Case.Orientation;
  EXPECT_TRUE(Near(Frame.At(1, Frame.Height - 2), Case.BottomLeft)) << "orientation " << Case.Orientation;
  EXPECT_TRUE(Near(Frame.At(Frame.Width - 2, Frame.Height - 2), Case.BottomRight))
      << "orientation " << Case.Orientation;
}

TEST(DecodeJpeg, AppliesTheExifOrientation) {
  const TPixelFrame Stored = QuadrantFrame(48, 32, 24, 16, Red, Green, Blue, White);
  for (const TOrientationCase& Case : OrientationCases) {
    const std::vector<uint8_t> Bytes = EncodeJpeg(Stored, Case.Orientation);
    int32_t Width = 0, Height = 0;
    // ReadJpegSize must already apply the orientation, reporting the upright size without
    // decoding.
    ASSERT_TRUE(ReadJpegSize(Bytes, Width, Height));
    EXPECT_EQ(Width, Case.Width);
    EXPECT_EQ(Height, Case.Height);
    TPixelFrame Frame;
    ASSERT_TRUE(DecodeJpeg(Bytes, 0, 0, Frame));
    ASSERT_EQ(Frame.Width, Case.Width);
    ASSERT_EQ(Frame.Height, Case.Height);
    ExpectCorners(Frame, Case);
  }
}

TEST(DecodeJpeg, ScalesRotatedPicturesByTheirUprightSize) {
  // 48 x 32 stored, 32 x 48 upright: 16 x 24 wanted is a half-size decode (24 x 16 stored).
  const std::vector<uint8_t> Bytes = EncodeJpeg(QuadrantFrame(48, 32, 24, 16, Red, Green, Blue, White), 6);
  TPixelFrame Frame;
  // Choosing by the stored 48 x 32 would find the half-size 16 rows too few for 24 and decode at
  // full size, so a 16 x 24 result shows the upright size was used.
  ASSERT_TRUE(DecodeJpeg(Bytes, 16, 24, Frame));
  EXPECT_EQ(Frame.Width, 16);
  EXPECT_EQ(Frame.Height, 24);
  ExpectCorners(Frame, OrientationCases[6]);
}

TEST(DecodeJpegToSize, ResamplesToExactlyTheAskedSize) {
  for (const TOrientationCase& Case : {OrientationCases[1], OrientationCases[6], OrientationCases[8]}) {
    const std::vector<uint8_t> Bytes = EncodeJpeg(QuadrantFrame(480, 320, 240, 160, Red, Green, Blue, White),
                                                  Case.Orientation);
    // The sizes cover shrinking, a change of aspect ratio and enlarging beyond the 480 x 320
    // source.
    for (const auto& [Width, Height] : {std::pair{100, 90}, std::pair{30, 200}, std::pair{700, 500}}) {
      TPixelFrame Frame;
      ASSERT_TRUE(DecodeJpegToSize(Bytes, Width, Height, Frame));
      ASSERT_EQ(Frame.Width, Width);
      ASSERT_EQ(Frame.Height, Height);
      ExpectCorners(Frame, Case);
    }
  }
}

TEST(DecodeJpeg, DamagedDataFailsCleanly) {
  const std::vector<uint8_t> Good = EncodeJpeg(QuadrantFrame(64, 64, 32, 32, Red, Green, Blue, White));
  std::vector<std::vector<uint8_t>> Damaged;
  // Cut before the first scan starts: there is nothing to show.
  const auto Scan = std::search(Good.begin(), Good.end(), std::begin(StartOfScan), std::end(StartOfScan));
  ASSERT_NE(Scan, Good.end());
  // Lengths 0 to 2 hold at most the start-of-image marker, 20 stops inside the headers, and the
  // last stops just before the first scan.
  for (const size_t Length : {size_t{0}, size_t{1}, size_t{2}, size_t{20}, static_cast<size_t>(Scan - Good.begin())})
    Damaged.emplace_back(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length));
  // A buffer of zeros has no JPEG signature at all.
  Damaged.emplace_back(256, 0);
  Damaged.emplace_back(Good);
  std::fill(Damaged.back().begin() + 2, Damaged.back().begin() + 200, 0xFF);  // tables gone
  for (const std::vector<uint8_t>& Bytes : Damaged) {
    TPixelFrame Frame;
    EXPECT_FALSE(DecodeJpeg(Bytes, 0, 0, Frame)) << Bytes.size() << " bytes";
    EXPECT_FALSE(DecodeJpegToSize(Bytes, 20, 20, Frame)) << Bytes.size() << " bytes";
  }
  int32_t Width = 0, Height = 0;
  // Damaged.front() is the empty buffer.
  EXPECT_FALSE(ReadJpegSize(Damaged.front(), Width, Height));
}

// What libjpeg recovers from itself decodes, as in every viewer: a missing end marker,
// stray bytes before a marker, a file cut off inside its scan (the rows decoded show).
TEST(DecodeJpeg, DecodesWhatLibjpegRecovers) {
  const std::vector<uint8_t> Good = EncodeJpeg(QuadrantFrame(64, 64, 32, 32, Red, Green, Blue, White));
  // Drops the two-byte end-of-image marker.
  std::vector<uint8_t> NoEnd(Good.begin(), Good.end() - 2);
  const auto Scan = std::search(Good.begin(), Good.end(), std::begin(StartOfScan), std::end(StartOfScan));
  ASSERT_NE(Scan, Good.end());
  std::vector<uint8_t> Stray = Good;
  // The three stray bytes land just before the start-of-scan marker.
  Stray.insert(Stray.begin() + (Scan - Good.begin()), {0x12, 0x34, 0x56});
  // Cuts halfway through the data from the scan marker on, so only the upper rows can be decoded.
  std::vector<uint8_t> Cut(Good.begin(), Scan + (Good.end() - Scan) / 2);
  struct TCase {
    const char* Name;
    const std::vector<uint8_t>& Bytes;
    bool Whole;  // every quadrant decoded, not only the top
  };
  for (const TCase& Case : {TCase{"no end marker", NoEnd, true}, TCase{"stray bytes", Stray, true},
                            TCase{"cut off", Cut, false}}) {
    for (const int32_t Want : {0, 32}) {
      TPixelFrame Frame;
      ASSERT_TRUE(DecodeJpeg(Case.Bytes, Want, Want, Frame)) << Case.Name;
      // Asking 32 x 32 from 64 x 64 allows a half-size decode, giving width 32.
      ASSERT_EQ(Frame.Width, Want == 0 ? 64 : 32) << Case.Name;
      EXPECT_TRUE(Near(Frame.At(1, 1), Red)) << Case.Name;
      EXPECT_TRUE(Near(Frame.At(Frame.Width - 2, 1), Green)) << Case.Name;
      if (Case.Whole) {
        EXPECT_TRUE(Near(Frame.At(1, Frame.Height - 2), Blue)) << Case.Name;
        EXPECT_TRUE(Near(Frame.At(Frame.Width - 2, Frame.Height - 2), White)) << Case.Name;
      }
      ASSERT_TRUE(DecodeJpegToSize(Case.Bytes, 20, 20, Frame)) << Case.Name;
      EXPECT_TRUE(Near(Frame.At(1, 1), Red)) << Case.Name;
    }
  }
}

// CMYK and YCCK pictures, with Adobe's inverted inks and without, come out in RGB.
TEST(DecodeJpeg, ConvertsInkPicturesToRgb) {
  constexpr uint32_t Orange = 0xFFFF8000u;
  struct TCase {
    J_COLOR_SPACE Space;
    bool Adobe;
    uint8_t Ink[4];
    uint32_t Colour;
  };
  // With the Adobe marker the cases read a stored 255 as no ink and 0 as full ink, without it the
  // reverse, so {0, 255, 255, 0} and {255, 0, 0, 255} both mean full magenta and yellow, which is
  // red. The YCCK cases give CMYK inks too, since EncodeInkJpeg always takes CMYK input and has
  // libjpeg convert it.
  const TCase Cases[] = {
      {JCS_CMYK, false, {0, 255, 255, 0}, Red},     {JCS_CMYK, true, {255, 0, 0, 255}, Red},
      {JCS_CMYK, false, {0, 127, 255, 0}, Orange},  {JCS_CMYK, true, {255, 128, 0, 255}, Orange},
      {JCS_YCCK, true, {0, 0, 255, 255}, Blue},   {JCS_YCCK, true, {255, 255, 255, 127}, 0xFF7F7F7Fu},
      {JCS_CMYK, false, {0, 0, 0, 255}, 0xFF000000u},
  };
  for (const TCase& Case : Cases) {
    const std::vector<uint8_t> Bytes = EncodeInkJpeg(40, 24, Case.Ink, Case.Space, Case.Adobe);
    TPixelFrame Frame;
    ASSERT_TRUE(DecodeJpeg(Bytes, 0, 0, Frame));
    ASSERT_EQ(Frame.Width, 40);
    // The tolerance of 8 is tighter than the default 24, so an ink read the wrong way round or a
    // half-strength channel such as the orange's 0x80 green cannot pass.
    EXPECT_TRUE(Near(Frame.At(20, 12), Case.Colour, 8))
        << std::hex << Frame.At(20, 12) << " for " << Case.Colour << " space " << Case.Space << " adobe " << Case.Adobe;
    ASSERT_TRUE(DecodeJpegToSize(Bytes, 10, 6, Frame));
    EXPECT_TRUE(Near(Frame.At(5, 3), Case.Colour, 8));
  }
}

TEST(DecodeJpeg, RefusesPicturesAboveThePixelCap) {
  std::vector<uint8_t> Bytes = EncodeJpeg(QuadrantFrame(64, 64, 32, 32, Red, Green, Blue, White));
  // Claim 15000 x 15000 (225 megapixels) in the frame header.
  constexpr uint8_t StartOfFrame[] = {0xFF, 0xC0};
  const auto Sof = std::search(Bytes.begin(), Bytes.end(), std::begin(StartOfFrame), std::end(StartOfFrame));
  ASSERT_NE(Sof, Bytes.end());
  // After the two marker bytes come a two-byte segment length and a precision byte, so bytes 5 and
  // 6 hold the height and 7 and 8 the width, each big-endian.
  Sof[5] = 15000 >> 8;
  Sof[6] = 15000 & 0xFF;
  Sof[7] = 15000 >> 8;
  Sof[8] = 15000 & 0xFF;
  int32_t Width = 0, Height = 0;
  // The size stays readable from the header; only decoding is refused, by both decode paths, even
  // when the asked output is smaller.
  ASSERT_TRUE(ReadJpegSize(Bytes, Width, Height));
  EXPECT_EQ(Width, 15000);
  EXPECT_EQ(Height, 15000);
  TPixelFrame Frame;
  EXPECT_FALSE(DecodeJpeg(Bytes, 0, 0, Frame));
  EXPECT_FALSE(DecodeJpegToSize(Bytes, 12000, 12000, Frame));
}

}  // namespace
