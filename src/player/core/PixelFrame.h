// A 32-bit frame in the layout the player draws with (QImage::Format_RGB32:
// 0xFFRRGGBB per pixel, rows packed, no padding). Pure data, usable without a GUI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LargeBufferAllocator.h"

struct TPixelFrame {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t, TLargeBufferAllocator<uint32_t>> Pixels;

  TPixelFrame() = default;
  TPixelFrame(int32_t W, int32_t H, uint32_t Fill = 0xFF000000u)
      : Width(W), Height(H), Pixels(static_cast<size_t>(W) * static_cast<size_t>(H), Fill) {}

  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint32_t* Row(int32_t Y) { return Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(Width); }
  const uint32_t* Row(int32_t Y) const {
    return Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(Width);
  }
  uint32_t At(int32_t X, int32_t Y) const { return Row(Y)[X]; }
};

// Show colours are 0x00BBGGRR; frames hold 0xFFRRGGBB.
inline uint32_t PixelFromColor(uint32_t Color) {
  return 0xFF000000u | ((Color & 0xFFu) << 16) | (Color & 0xFF00u) | ((Color >> 16) & 0xFFu);
}
