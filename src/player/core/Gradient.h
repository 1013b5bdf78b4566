// The steps of a two-colour background gradient. Exact integer arithmetic, so the last
// step lands exactly on the end colour whatever the extent.
#pragma once

#include <cstdint>

// More steps than a colour channel has values would show no difference.
constexpr int32_t MaxGradientSteps = 255;

// The number n of colour steps over Extent lines: Extent, at most MaxGradientSteps;
// 0 when Extent <= 0. A gradient runs through the n + 1 steps 0 .. n.
int32_t GradientSteps(int32_t Extent);

// The colour of step i of n between StartColor and EndColor (both 0x00BBGGRR): each
// channel is C1 + (C2 - C1) * i / n, truncated toward zero. Bits above blue are dropped.
uint32_t GradientColor(uint32_t StartColor, uint32_t EndColor, int32_t Step, int32_t Steps);

// The line where step i of n ends: Extent * i / n, truncated. Step i fills the lines
// from the previous step's boundary up to this one, exclusive.
int32_t GradientBoundary(int32_t Extent, int32_t Step, int32_t Steps);
