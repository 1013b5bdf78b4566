/*
 * Computes the step count, the colour of each step and the line where each step ends for a
 * two-colour gradient, all in integer arithmetic.
 */
#include "Gradient.h"

#include <algorithm>

int32_t GradientSteps(int32_t Extent) { return Extent <= 0 ? 0 : std::min(Extent, MaxGradientSteps); }

uint32_t GradientColor(uint32_t StartColor, uint32_t EndColor, int32_t Step, int32_t Steps) {
  if (Steps <= 0) return StartColor & 0xFFFFFFu;
  uint32_t Result = 0;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    const int64_t C1 = (StartColor >> Shift) & 0xFFu;
    const int64_t C2 = (EndColor >> Shift) & 0xFFu;
    // Truncation toward zero: 255 to 0 at step 1 of 2 gives 255 - 127 = 128.
    const int64_t Channel = C1 + (C2 - C1) * Step / Steps;
    Result |= static_cast<uint32_t>(std::clamp<int64_t>(Channel, 0, 255)) << Shift;
  }
  return Result;
}

int32_t GradientBoundary(int32_t Extent, int32_t Step, int32_t Steps) {
  if (Steps <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(Extent) * Step / Steps);
}
