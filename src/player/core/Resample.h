// Bilinear resampling of 32-bit frames in fixed point. Rows are resampled horizontally
// once each (with x positions and weights worked out once per size) and then blended
// vertically, so a decoder can feed source rows as they arrive and the whole source
// picture never needs to exist at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PixelFrame.h"

// Resamples a SourceWidth x SourceHeight picture, pushed row by row from the top, to
// DestWidth x DestHeight drawn into Target with its top-left corner at (Left, Top); only the
// part inside Target is computed. Pixel centres are aligned: the source is stretched over the
// whole destination, and edge pixels repeat outward. Every source row must be pushed (rows
// no visible output row needs cost nothing).
class TBilinearResampler {
 public:
  TBilinearResampler(int32_t SourceWidth, int32_t SourceHeight, TPixelFrame& Target, int32_t Left, int32_t Top,
                     int32_t DestWidth, int32_t DestHeight);
  // All of Dest, at Dest's size.
  TBilinearResampler(int32_t Width, int32_t Height, TPixelFrame& Dest)
      : TBilinearResampler(Width, Height, Dest, 0, 0, Dest.Width, Dest.Height) {}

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

  TPixelFrame& Target;
  int32_t Left, Top;
  // The visible part, in destination coordinates: columns FromX .. ToX - 1, rows .. ToY - 1.
  int32_t FromX, ToX, ToY;
  bool SameSize;
  std::vector<TTap> Columns, Rows;
  std::vector<uint8_t> RowUse;
  // Horizontally resampled visible columns, 16-bit per channel (value x 256); slot = source row & 1.
  std::vector<uint16_t> Slots[2];
  int32_t NextDestRow;
};

// Bilinear resample of Source into Dest at Dest's size (set by the caller; the pixels are
// allocated here when Dest holds none).
void ResampleBilinear(const TPixelFrame& Source, TPixelFrame& Dest);

// Source resampled to Width x Height and drawn into Target at (Left, Top), clipped to Target.
void DrawResampled(const TPixelFrame& Source, TPixelFrame& Target, int32_t Left, int32_t Top, int32_t Width,
                   int32_t Height);
