#include "Placement.h"

#include <algorithm>
#include <climits>

TRandom::TRandom(uint32_t Seed) : Engine(Seed) {}

int32_t TRandom::Next(int32_t Range) {
  if (Range <= 0) return 0;
  std::uniform_int_distribution<int32_t> Distribution(0, Range - 1);
  return Distribution(Engine);
}

TRandom& ProcessRandom() {
  static TRandom Instance(0);
  return Instance;
}

void SeedProcessRandom(uint32_t Seed) { ProcessRandom() = TRandom(Seed); }

namespace {

struct TSize {
  uint64_t W = 0, H = 0;
  bool operator==(const TSize&) const = default;
};

// The target box of each display-size mode: (Base div Denominator) * Numerator, where
// Base is the native size or the screen size. Dividing first is what makes 3/4 Screen
// of a 1366-wide screen 1023 and not 1024.
struct TDisplayBox {
  bool OfScreen;
  uint64_t Numerator;
  uint64_t Denominator;
};

constexpr TDisplayBox DisplayBoxes[] = {
    {false, 1, 1},  // dsOriginal
    {false, 2, 1},  // dsDoubleOriginal
    {false, 1, 2},  // dsHalfOriginal
    {true, 1, 4},   // dsQuarterScreen
    {true, 1, 2},   // dsHalfScreen
    {true, 3, 4},   // dsThreeQuarterScreen
    {true, 1, 1},   // dsFullScreen
};

uint64_t RoundedMulDiv(uint64_t a, uint64_t b, uint64_t c) { return (a * b + c / 2) / c; }

// The size FitRect gives, in 64 bits: a Flash item's size comes straight from the show
// file, and doubling it or scaling it to the screen must not wrap around. For sizes that
// fit in 32 bits the result is FitRect's exactly; a zero-sized source fits as nothing.
TSize FitSize(TSize Source, TSize Box) {
  if (Source.W == 0 || Source.H == 0) return {};
  TSize Result = Source;
  if (Source.W != Box.W) Result = {Box.W, RoundedMulDiv(Source.H, Box.W, Source.W)};
  if (Result.H > Box.H) Result = {RoundedMulDiv(Result.W, Box.H, Result.H), Box.H};
  return Result;
}

int32_t RandomOffset(int32_t Size, int32_t Screen, TRandom& Random) {
  if (Size >= Screen) return 0;
  const int64_t Range = static_cast<int64_t>(Screen) - Size;
  return Random.Next(static_cast<int32_t>(std::min<int64_t>(Range, INT32_MAX)));
}

}  // namespace

TRect GetDisplayRect(int32_t w, int32_t h, uint8_t Mode, int32_t SW, int32_t SH) {
  if (w <= 0 || h <= 0) return {0, 0, 1, 1};
  const TSize Screen{static_cast<uint64_t>(std::max(SW, 0)), static_cast<uint64_t>(std::max(SH, 0))};
  const TSize Native{static_cast<uint64_t>(w), static_cast<uint64_t>(h)};

  const TDisplayBox& Rule = DisplayBoxes[std::min<size_t>(Mode, dsFullScreen)];
  const TSize Base = Rule.OfScreen ? Screen : Native;
  TSize Box{Base.W / Rule.Denominator * Rule.Numerator, Base.H / Rule.Denominator * Rule.Numerator};
  if (Box.W > Screen.W || Box.H > Screen.H) Box = FitSize(Box, Screen);

  const TSize Content = Box == Native ? Native : FitSize(Native, Box);
  // The fits keep Content inside Box and Box inside Screen, so every value is a screen
  // coordinate and fits in 32 bits.
  TRect Result;
  Result.Left = static_cast<int32_t>((Screen.W - Content.W) / 2);
  Result.Top = static_cast<int32_t>((Screen.H - Content.H) / 2);
  Result.Right = Result.Left + static_cast<int32_t>(Content.W);
  Result.Bottom = Result.Top + static_cast<int32_t>(Content.H);
  return Result;
}

TPoint RandomPosition(int32_t w, int32_t h, int32_t SW, int32_t SH, TRandom& Random) {
  TPoint Result;
  Result.X = RandomOffset(w, SW, Random);
  Result.Y = RandomOffset(h, SH, Random);
  return Result;
}

void RandomizeRect(TRect& Rect, int32_t SW, int32_t SH, TRandom& Random) {
  const int32_t Width = Rect.Width();
  const int32_t Height = Rect.Height();
  const TPoint Corner = RandomPosition(Width, Height, SW, SH, Random);
  Rect = {Corner.X, Corner.Y, Corner.X + Width, Corner.Y + Height};
}
