// The transition effect catalogue: how the player blends the picture on screen into the
// next one. Pure functions of (old frame, new frame, progress[, seed]), so the player,
// ssptool and the benchmark draw exactly the same frames without a GUI.
#pragma once

#include <cstdint>

#include "PixelFrame.h"

constexpr int TransitionStyleCount = 128;  // styles 0..127; 0 is "no effect"

// One frame of effect Style (0..127) at Progress (0..100): From blended into To.
// All three frames have the same size. Deterministic: random effects use Seed.
// Progress 0 gives From exactly (except style 0, which gives To at any progress > 0 and
// From at 0), 100 gives To exactly. Out, a frame other than From and To, is resized to the
// frames' size. A style outside 0..127 behaves as style 0, and so does a To whose size
// differs from From's: the new picture replaces the old one at once.
void RenderTransition(int Style, const TPixelFrame& From, const TPixelFrame& To, int Progress, uint32_t Seed,
                      TPixelFrame& Out);

// Short human name of a style, e.g. "Wipe left to right"; "" outside 0..127.
const char* TransitionName(int Style);
