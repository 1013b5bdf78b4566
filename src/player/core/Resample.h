// Bilinear resampling of 32-bit frames in fixed point. Rows are resampled horizontally
// once each (with x positions and weights worked out once per size) and then blended
// vertically, so a decoder can feed source rows as they arrive and the whole source
// picture never needs to exist at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PixelFrame.h"

// Resamples a SourceWidth x SourceHeight picture, pushed row by row from the top, into Dest.
// Pixel centres are aligned: the source is stretched over the whole of Dest, and edge pixels
// repeat outward. Every source row must be pushed (rows no output row needs cost nothing).
class TBilinearResampler {
 public:
  TBilinearResampler(int32_t SourceWidth, int32_t SourceHeight, TPixelFrame& Dest);

  // True when row Y of the source takes part in the output.
  bool Needs(int32_t Y) const { return RowUse[static_cast<size_t>(Y)] != 0; }
  // Row Y of the source (SourceWidth pixels); rows come in increasing order.
  void PushRow(int32_t Y, const uint32_t* Row);

 private:
  struct TTap {
    int32_t Index;   // first of the two source samples
    int32_t Next;    // second sample (the same at the far edge)
    uint32_t Weight; // of the second sample, 0..256
  };
  static std::vector<TTap> MakeTaps(int32_t SourceSize, int32_t DestSize);
  void EmitRow(int32_t DestY);

  int32_t SourceWidth, SourceHeight;
  TPixelFrame& Dest;
  std::vector<TTap> Columns, Rows;
  std::vector<uint8_t> RowUse;
  // Horizontally resampled rows, 16-bit per channel (value x 256); slot = source row & 1.
  std::vector<uint16_t> Slots[2];
  int32_t NextDestRow = 0;
};

// Bilinear resample of Source into Dest at Dest's size (set by the caller; the pixels are
// allocated here when Dest holds none).
void ResampleBilinear(const TPixelFrame& Source, TPixelFrame& Dest);
