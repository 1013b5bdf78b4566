/*
 * Checks the gradient helpers that split an extent into colour bands: GradientSteps gives the band
 * count, GradientColor the colour of band Step of Steps, and GradientBoundary the pixel where band
 * Step ends. The tests feed GradientSteps(Extent) as the Steps of the other two, as a caller
 * would, so colours run from the start colour at step 0 to the end colour at step Steps and
 * boundaries run from 0 to Extent.
 */
#include <gtest/gtest.h>

#include "Gradient.h"

namespace {

constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Black = 0x000000;

TEST(GradientSteps, AtMost255AndNoneForEmptyExtents) {
  const struct {
    int32_t Extent, Steps;
  } Cases[] = {{-7, 0}, {0, 0}, {1, 1}, {100, 100}, {254, 254}, {255, 255}, {256, 255}, {1920, 255}};
  for (const auto& C : Cases) EXPECT_EQ(GradientSteps(C.Extent), C.Steps) << C.Extent;
}

TEST(GradientColor, WorkedNumbers) {
  // Each expected value matches Start + (End - Start) * Step / Steps per channel with the division
  // truncated toward zero; Black to White at step 99 of 100 gives 252.45, stored as 0xFC.
  const struct {
    uint32_t Start, End;
    int32_t Step, Steps;
    uint32_t Expected;
  } Cases[] = {
      {White, Black, 0, 255, White},
      {White, Black, 1, 255, 0xFEFEFE},
      {White, Black, 255, 255, Black},
      {White, Black, 1, 100, 0xFDFDFD},  // 255 - 2.55 truncated toward zero: 253
      {White, Black, 2, 100, 0xFAFAFA},
      {White, Black, 3, 100, 0xF8F8F8},
      {White, Black, 100, 100, Black},
      {Black, White, 1, 100, 0x020202},
      {Black, White, 99, 100, 0xFCFCFC},
      // Channels move independently, red in the low byte.
      {0x0000FF, 0xFF0000, 1, 2, 0x7F0080},
      {0x123456, 0x123456, 7, 9, 0x123456},
      // Bits above the blue byte are not a colour.
      {0xAAFFFFFF, 0x55000000, 0, 10, White},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(GradientColor(C.Start, C.End, C.Step, C.Steps), C.Expected)
        << std::hex << C.Start << " -> " << C.End << std::dec << " step " << C.Step << "/" << C.Steps;
}

TEST(GradientColor, LastStepIsExactlyTheEndColour) {
  const uint32_t Pairs[][2] = {{White, Black}, {Black, White}, {0x0A80F0, 0xF0800A}, {0x010203, 0xFEFDFC}};
  for (const auto& Pair : Pairs)
    for (int32_t Extent = 1; Extent <= 600; ++Extent) {
      const int32_t n = GradientSteps(Extent);
      ASSERT_EQ(GradientColor(Pair[0], Pair[1], n, n), Pair[1]) << Extent;
      ASSERT_EQ(GradientColor(Pair[0], Pair[1], 0, n), Pair[0]) << Extent;
    }
}

TEST(GradientColor, MovesMonotonicallyPerChannel) {
  const int32_t n = 255;
  uint32_t Previous = GradientColor(0x00FF10, 0xFF0080, 0, n);
  for (int32_t i = 1; i <= n; ++i) {
    const uint32_t Colour = GradientColor(0x00FF10, 0xFF0080, i, n);
    // Red rises from 0x10 to 0x80, green falls from 0xFF to 0 and blue rises from 0 to 0xFF;
    // masking in place compares each channel without shifting it.
    EXPECT_GE(Colour & 0xFF, Previous & 0xFF);
    EXPECT_LE(Colour & 0xFF00, Previous & 0xFF00);
    EXPECT_GE(Colour & 0xFF0000, Previous & 0xFF0000);
    Previous = Colour;
  }
}

TEST(GradientBoundary, WorkedNumbers) {
  // The expected boundaries are Extent * Step / Steps rounded down: 1024 * 254 / 255 is 1019.98,
  // giving 1019.
  EXPECT_EQ(GradientBoundary(1024, 0, 255), 0);
  EXPECT_EQ(GradientBoundary(1024, 1, 255), 4);
  EXPECT_EQ(GradientBoundary(1024, 254, 255), 1019);
  EXPECT_EQ(GradientBoundary(1024, 255, 255), 1024);
  EXPECT_EQ(GradientBoundary(100, 37, 100), 37);
  EXPECT_EQ(GradientBoundary(1080, 128, 255), 542);  // 542.1
}

TEST(GradientBoundary, BandsCoverTheExtentWithoutGapsOrEmptyBands) {
  for (int32_t Extent = 1; Extent <= 4096; ++Extent) {
    const int32_t n = GradientSteps(Extent);
    int32_t Previous = GradientBoundary(Extent, 0, n);
    ASSERT_EQ(Previous, 0);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t Boundary = GradientBoundary(Extent, i, n);
      // A strictly rising boundary gives every band at least one pixel, which can hold only
      // because GradientSteps never returns more steps than the extent.
      ASSERT_GT(Boundary, Previous) << Extent << " step " << i;
      Previous = Boundary;
    }
    ASSERT_EQ(Previous, Extent);
  }
  // No overflow for extents where Extent * 255 passes 32 bits.
  EXPECT_EQ(GradientBoundary(INT32_MAX, 255, 255), INT32_MAX);
}

}  // namespace
