/*
 * Tests the placement helpers: GetDisplayRect centres a w x h item on an SW x SH screen at a size
 * chosen by a mode byte, TRandom and the process-wide ProcessRandom give repeatable draws from a
 * seed, and RandomPosition and RandomizeRect move an item to a random spot that keeps it on
 * screen. The display rule is checked against worked rectangles and against ReferenceDisplayRect,
 * a literal restatement built on FitRect, over thousands of random sizes. The random tests pin
 * down how many draws each call takes and in which order, since replaying a seed must land items
 * in the same places.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "Placement.h"
#include "UnitGlobe.h"

namespace {

struct TDisplayCase {
  int32_t SW, SH, w, h;
  uint8_t Mode;
  TRect Expected;
};

// Mode 0 keeps 320 x 240 at its size, centred at ((1024 - 320) / 2, (768 - 240) / 2) = (352, 264);
// modes 3 to 5 fit it into a quarter, half and three quarters of the screen, 6 and above fill the
// screen, and a side of zero or less gives the 1 x 1 rectangle at the origin.
const TDisplayCase DisplayCases[] = {
    {1024, 768, 320, 240, 0, {352, 264, 672, 504}},
    {1024, 768, 320, 240, 1, {192, 144, 832, 624}},
    {1024, 768, 320, 240, 2, {432, 324, 592, 444}},
    {1024, 768, 320, 240, 3, {384, 288, 640, 480}},
    {1024, 768, 320, 240, 4, {256, 192, 768, 576}},
    {1024, 768, 320, 240, 5, {128, 96, 896, 672}},
    {1024, 768, 320, 240, 6, {0, 0, 1024, 768}},
    {1024, 768, 320, 240, 7, {0, 0, 1024, 768}},
    {1024, 768, 320, 240, 255, {0, 0, 1024, 768}},
    {1024, 768, 550, 400, 0, {237, 184, 787, 584}},
    {1024, 768, 550, 400, 5, {128, 104, 896, 663}},
    {1024, 768, 640, 360, 6, {0, 96, 1024, 672}},
    {1024, 768, 1280, 720, 0, {0, 96, 1024, 672}},
    {1024, 768, 0, 240, 0, {0, 0, 1, 1}},
    {1024, 768, 0, 240, 6, {0, 0, 1, 1}},
    {1024, 768, 320, 0, 3, {0, 0, 1, 1}},
    {1024, 768, -5, 240, 1, {0, 0, 1, 1}},
    {1366, 768, 550, 400, 5, {287, 96, 1079, 672}},
    // Fitted twice in mode 0 (box into screen, item into box): one line short of mode 6.
    {1024, 768, 1025, 1088, 0, {150, 0, 873, 767}},
    {1024, 768, 1025, 1088, 6, {150, 0, 873, 768}},
    // Double Original of an item over half the screen is capped at the screen.
    {1024, 768, 600, 450, 1, {0, 0, 1024, 768}},
    {1024, 768, 1024, 768, 6, {0, 0, 1024, 768}},
};

TEST(GetDisplayRect, WorkedResults) {
  for (const TDisplayCase& C : DisplayCases) {
    SCOPED_TRACE(testing::Message() << C.w << "x" << C.h << " mode " << int(C.Mode) << " on " << C.SW << "x"
                                    << C.SH);
    EXPECT_EQ(GetDisplayRect(C.w, C.h, C.Mode, C.SW, C.SH), C.Expected);
  }
}

// The rule written out literally with the shared FitRect, for comparison over many sizes.
TRect ReferenceDisplayRect(int32_t w, int32_t h, uint8_t Mode, int32_t SW, int32_t SH) {
  if (w <= 0 || h <= 0) return {0, 0, 1, 1};
  int32_t bw = SW, bh = SH;
  switch (Mode) {
    case 0: bw = w, bh = h; break;
    case 1: bw = 2 * w, bh = 2 * h; break;
    case 2: bw = w / 2, bh = h / 2; break;
    case 3: bw = SW / 4, bh = SH / 4; break;
    case 4: bw = SW / 2, bh = SH / 2; break;
    case 5: bw = SW / 4 * 3, bh = SH / 4 * 3; break;
    default: break;
  }
  // A box larger than the screen on either side is first shrunk to fit the screen with its shape
  // kept, so modes 0 and 1 never spill off screen.
  if (bw > SW || bh > SH) {
    const TRect Box = FitRect(bw, bh, SW, SH);
    bw = Box.Width(), bh = Box.Height();
  }
  int32_t cw = w, ch = h;
  // The item is fitted into the box only when their sizes differ, so in mode 0 an item that fits
  // the screen keeps its exact size.
  if (bw != w || bh != h) {
    const TRect Content = FitRect(w, h, bw, bh);
    cw = Content.Width(), ch = Content.Height();
  }
  // Centring uses integer division, so an odd leftover puts the extra pixel on the right or
  // bottom.
  const int32_t Left = (SW - cw) / 2, Top = (SH - ch) / 2;
  return {Left, Top, Left + cw, Top + ch};
}

TEST(GetDisplayRect, MatchesTheFitRectRuleOverManySizes) {
  TRandom Random(7);
  const TPoint Screens[] = {{1024, 768}, {1366, 768}, {1920, 1080}, {800, 600}, {1280, 1024}};
  for (const TPoint& Screen : Screens)
    for (int I = 0; I < 2000; ++I) {
      // Sides start at 2, and the mode draw also yields 7, which must behave like the full-screen
      // mode.
      const int32_t w = 2 + Random.Next(3000), h = 2 + Random.Next(3000);
      const uint8_t Mode = static_cast<uint8_t>(Random.Next(8));
      const TRect Got = GetDisplayRect(w, h, Mode, Screen.X, Screen.Y);
      ASSERT_EQ(Got, ReferenceDisplayRect(w, h, Mode, Screen.X, Screen.Y))
          << w << "x" << h << " mode " << int(Mode) << " on " << Screen.X << "x" << Screen.Y;
    }
}

TEST(GetDisplayRect, HostileSizesStayOnScreen) {
  // INT32_MAX / 2 + 1 and INT32_MAX pass INT32_MAX when doubled; every result must still lie
  // inside the 1024 x 768 screen with no negative size.
  const int32_t Sides[] = {1, 3, 1 << 20, INT32_MAX / 2 + 1, INT32_MAX};
  for (int32_t w : Sides)
    for (int32_t h : Sides)
      for (uint8_t Mode = 0; Mode <= 6; ++Mode) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " mode " << int(Mode));
        const TRect R = GetDisplayRect(w, h, Mode, 1024, 768);
        EXPECT_GE(R.Left, 0);
        EXPECT_GE(R.Top, 0);
        EXPECT_LE(R.Right, 1024);
        EXPECT_LE(R.Bottom, 768);
        EXPECT_GE(R.Width(), 0);
        EXPECT_GE(R.Height(), 0);
      }
  // Doubling does not change the shape: a huge item in mode 1 lands where mode 6 puts it.
  EXPECT_EQ(GetDisplayRect(INT32_MAX, INT32_MAX / 2, 1, 1024, 768),
            GetDisplayRect(INT32_MAX, INT32_MAX / 2, 6, 1024, 768));
}

TEST(TRandom, SameSeedSameDraws) {
  TRandom A(42), B(42), C(43);
  std::vector<int32_t> DrawsA, DrawsB, DrawsC;
  for (int I = 0; I < 64; ++I) {
    DrawsA.push_back(A.Next(1000));
    DrawsB.push_back(B.Next(1000));
    DrawsC.push_back(C.Next(1000));
  }
  EXPECT_EQ(DrawsA, DrawsB);
  // Different seeds must give different sequences over 64 draws.
  EXPECT_NE(DrawsA, DrawsC);
}

TEST(TRandom, EmptyRangeGivesZero) {
  TRandom Random(1);
  // A range of 1 or less yields 0, down to the most negative int.
  for (int32_t Range : {0, -1, INT32_MIN, 1}) EXPECT_EQ(Random.Next(Range), 0) << Range;
}

TEST(ProcessRandom, SeedingReplaysTheDraws) {
  SeedProcessRandom(99);
  const int32_t First = ProcessRandom().Next(1 << 30);
  const int32_t Second = ProcessRandom().Next(1 << 30);
  SeedProcessRandom(99);
  EXPECT_EQ(ProcessRandom().Next(1 << 30), First);
  EXPECT_EQ(ProcessRandom().Next(1 << 30), Second);
  TRandom Same(99);
  // After seeding, ProcessRandom draws exactly what a fresh TRandom with the same seed draws.
  EXPECT_EQ(Same.Next(1 << 30), First);
}

struct TPositionCase {
  int32_t w, h, SW, SH;
  int32_t MaxX, MaxY;  // inclusive; 0 when the side fills the screen
};

// A side w on a screen side SW gives positions 0 to SW - w - 1, so 320 on 1024 reaches 703 at
// most.
const TPositionCase PositionCases[] = {
    {320, 240, 1024, 768, 703, 527},
    {1022, 766, 1024, 768, 1, 1},  // two places on each axis
    {1023, 767, 1024, 768, 0, 0},  // one place: never touches the right edge
    {1024, 768, 1024, 768, 0, 0},
    {2000, 100, 1024, 768, 0, 667},
    {1, 1, 1024, 768, 1022, 766},
    {0, 0, 4, 3, 3, 2},
};

TEST(RandomPosition, StaysInRangeAndReachesBothEnds) {
  for (const TPositionCase& C : PositionCases) {
    SCOPED_TRACE(testing::Message() << C.w << "x" << C.h << " on " << C.SW << "x" << C.SH);
    TRandom Random(2024);
    int32_t MinX = INT32_MAX, MaxX = INT32_MIN, MinY = INT32_MAX, MaxY = INT32_MIN;
    // Few draws reach both ends of the tiny ranges; the wide ones get 200000 so even 1023 possible
    // positions are all likely to appear at both extremes.
    const int Draws = C.MaxX + C.MaxY < 8 ? 200 : 200000;
    for (int I = 0; I < Draws; ++I) {
      const TPoint P = RandomPosition(C.w, C.h, C.SW, C.SH, Random);
      MinX = std::min(MinX, P.X), MaxX = std::max(MaxX, P.X);
      MinY = std::min(MinY, P.Y), MaxY = std::max(MaxY, P.Y);
    }
    EXPECT_EQ(MinX, 0);
    EXPECT_EQ(MinY, 0);
    EXPECT_EQ(MaxX, C.MaxX);
    EXPECT_EQ(MaxY, C.MaxY);
  }
}

TEST(RandomPosition, DrawsXBeforeY) {
  TRandom Random(5), Replay(5);
  const TPoint P = RandomPosition(100, 200, 1024, 768, Random);
  // Each draw covers the free space on its axis: 1024 - 100 = 924 for x first, then 768 - 200 =
  // 568 for y.
  EXPECT_EQ(P.X, Replay.Next(924));
  EXPECT_EQ(P.Y, Replay.Next(568));
}

TEST(RandomPosition, FullSideDrawsNothing) {
  // A side that fills the screen takes no draw, so the other axis gets the next number.
  TRandom Random(11), Replay(11);
  const TPoint P = RandomPosition(1024, 200, 1024, 768, Random);
  EXPECT_EQ(P.X, 0);
  EXPECT_EQ(P.Y, Replay.Next(568));
}

TEST(RandomizeRect, MovesAndKeepsTheSize) {
  TRandom Random(3), Replay(3);
  TRect R = GetDisplayRect(320, 240, 0, 1024, 768);
  RandomizeRect(R, 1024, 768, Random);
  const TPoint Expected = RandomPosition(320, 240, 1024, 768, Replay);
  // The rectangle moves to exactly the position RandomPosition draws for its own width and height
  // and keeps that size.
  EXPECT_EQ(R, (TRect{Expected.X, Expected.Y, Expected.X + 320, Expected.Y + 240}));

  // The 1 x 1 rectangle of an unknown size moves like any other.
  TRect Unknown = GetDisplayRect(0, 0, 6, 1024, 768);
  TRandom Random2(8), Replay2(8);
  RandomizeRect(Unknown, 1024, 768, Random2);
  const TPoint Corner = RandomPosition(1, 1, 1024, 768, Replay2);
  EXPECT_EQ(Unknown, (TRect{Corner.X, Corner.Y, Corner.X + 1, Corner.Y + 1}));

  TRect Full{0, 0, 1024, 768};
  // A full-screen rectangle takes no draws, so reusing the already-drawn Random leaves it at the
  // origin.
  RandomizeRect(Full, 1024, 768, Random);
  EXPECT_EQ(Full, (TRect{0, 0, 1024, 768}));
}

}  // namespace
