/*
 * Tests bilinear resampling between pixel frames: ResampleBilinear fills Dest at its set width and
 * height from the whole source, and DrawResampled writes that same scaled picture into a rectangle
 * of a target, clipped to the target. Worked grey and colour values pin the sampling grid to
 * aligned pixel centres, clamped at the edges, with results rounded to nearest.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Resample.h"

namespace {

uint32_t Grey(uint32_t Value) { return 0xFF000000u | Value << 16 | Value << 8 | Value; }

TEST(ResampleBilinear, SolidStaysSolid) {
  struct TCase {
    int32_t SourceWidth, SourceHeight, Width, Height;
  };
  for (const TCase Case : {TCase{5, 3, 17, 9}, TCase{100, 100, 7, 3}, TCase{1, 1, 4, 4}, TCase{8, 8, 8, 8},
                           TCase{3000, 2, 1, 1}, TCase{2, 3000, 5, 1000}}) {
    for (const uint32_t Colour : {0xFF123456u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF00FFu}) {
      const TPixelFrame Source(Case.SourceWidth, Case.SourceHeight, Colour);
      // Dest gets only a width and height and no pixels, so ResampleBilinear must size Dest.Pixels
      // itself.
      TPixelFrame Dest;
      Dest.Width = Case.Width;
      Dest.Height = Case.Height;
      ResampleBilinear(Source, Dest);
      ASSERT_EQ(Dest.Pixels.size(), static_cast<size_t>(Case.Width * Case.Height));
      EXPECT_TRUE(std::all_of(Dest.Pixels.begin(), Dest.Pixels.end(), [&](uint32_t P) { return P == Colour; }))
          << Case.SourceWidth << "x" << Case.SourceHeight << " -> " << Case.Width << "x" << Case.Height;
    }
  }
}

TEST(ResampleBilinear, TwoByTwoToFourByFour) {
  TPixelFrame Source(2, 2);
  Source.Row(0)[0] = Grey(0);
  Source.Row(0)[1] = Grey(200);
  Source.Row(1)[0] = Grey(100);
  Source.Row(1)[1] = Grey(40);
  TPixelFrame Dest(4, 4, 0);
  // Row 1 samples y 0.25: at x 0.25 the top row gives 50 and the bottom row 100 + (40 - 100) *
  // 0.25 = 85, so 50 * 0.75 + 85 * 0.25 = 58.75, stored as 59.
  ResampleBilinear(Source, Dest);
  // Pixel centres aligned: columns sample at -0.25 (clamped), 0.25, 0.75 and 1.25 (clamped).
  const uint32_t Expected[4][4] = {{0, 50, 150, 200}, {25, 59, 126, 160}, {75, 76, 79, 80}, {100, 85, 55, 40}};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Dest.At(x, y), Grey(Expected[y][x])) << x << "," << y;
}

TEST(ResampleBilinear, KeepsChannelsApart) {
  TPixelFrame Source(2, 1);
  Source.Row(0)[0] = 0xFFFF0000u;
  Source.Row(0)[1] = 0xFF0000FFu;
  TPixelFrame Dest(4, 1, 0);
  ResampleBilinear(Source, Dest);
  EXPECT_EQ(Dest.At(0, 0), 0xFFFF0000u);
  // Column 1 samples x 0.25, so red is 255 * 0.75 = 191.25 and blue 63.75, giving 0xBF and 0x40
  // while green stays 0.
  EXPECT_EQ(Dest.At(1, 0), 0xFFBF0040u);
  EXPECT_EQ(Dest.At(2, 0), 0xFF4000BFu);
  EXPECT_EQ(Dest.At(3, 0), 0xFF0000FFu);
}

TEST(ResampleBilinear, SameSizeIsACopy) {
  TPixelFrame Source(3, 2);
  for (size_t i = 0; i < Source.Pixels.size(); ++i) Source.Pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x10305);
  TPixelFrame Dest(3, 2, 0);
  // At equal sizes every output centre lands on a source centre, so no blending takes place.
  ResampleBilinear(Source, Dest);
  EXPECT_EQ(Dest.Pixels, Source.Pixels);
}

TEST(DrawResampled, EqualsAFullResampleCopiedWithClipping) {
  TPixelFrame Source(37, 23);
  for (size_t i = 0; i < Source.Pixels.size(); ++i)
    Source.Pixels[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFFu);
  struct TCase {
    int32_t Left, Top, Width, Height;
  };
  for (const TCase Case : {TCase{0, 0, 50, 30}, TCase{-10, -7, 50, 30}, TCase{15, 12, 50, 30}, TCase{-60, 0, 50, 30},
                           TCase{5, 40, 50, 30}, TCase{-3, -2, 37, 23}, TCase{4, 4, 37, 23}, TCase{-20, -20, 80, 70}}) {
    TPixelFrame Full(Case.Width, Case.Height);
    ResampleBilinear(Source, Full);
    TPixelFrame Target(40, 32, 0xFF0A0B0Cu);
    DrawResampled(Source, Target, Case.Left, Case.Top, Case.Width, Case.Height);
    for (int32_t y = 0; y < Target.Height; ++y)
      for (int32_t x = 0; x < Target.Width; ++x) {
        const int32_t px = x - Case.Left, py = y - Case.Top;
        const bool Inside = px >= 0 && py >= 0 && px < Case.Width && py < Case.Height;
        ASSERT_EQ(Target.At(x, y), Inside ? Full.At(px, py) : 0xFF0A0B0Cu)
            << "case " << Case.Left << "," << Case.Top << " at " << x << "," << y;
      }
  }
}

}  // namespace
