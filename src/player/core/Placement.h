// Where video, RealMedia, Flash and pictures land on the screen: the display-size modes
// and the random placement, and the random generator the player draws from.
#pragma once

#include <cstdint>
#include <random>

#include "UnitGlobe.h"

// A deterministic generator: the same seed gives the same draws, so a test or a
// rendering tool can replay exactly what the player did.
class TRandom {
 public:
  explicit TRandom(uint32_t Seed);
  // Uniform in 0 .. Range - 1; 0 when Range <= 0.
  int32_t Next(int32_t Range);

 private:
  std::mt19937 Engine;
};

// The player's generator, shared by the scheduler and the placement.
TRandom& ProcessRandom();
// Called once when the player is created.
void SeedProcessRandom(uint32_t Seed);

struct TPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Display-size modes of video, RealMedia and Flash.
enum TDisplaySize : uint8_t {
  dsOriginal = 0,
  dsDoubleOriginal = 1,
  dsHalfOriginal = 2,
  dsQuarterScreen = 3,
  dsHalfScreen = 4,
  dsThreeQuarterScreen = 5,
  dsFullScreen = 6,  // and every higher value
};

// The on-screen rectangle of an item of native size w x h in display-size Mode on an
// SW x SH screen: never larger than the screen, aspect kept, centred. A native size with
// a side <= 0 gives the 1 x 1 rectangle at (0, 0).
TRect GetDisplayRect(int32_t w, int32_t h, uint8_t Mode, int32_t SW, int32_t SH);

// A random top-left corner for a w x h rectangle: x in 0 .. SW - w - 1 when w < SW, else 0;
// then y likewise. x is drawn before y.
TPoint RandomPosition(int32_t w, int32_t h, int32_t SW, int32_t SH, TRandom& Random);

// Moves Rect to RandomPosition of its size; the size stays.
void RandomizeRect(TRect& Rect, int32_t SW, int32_t SH, TRandom& Random);
