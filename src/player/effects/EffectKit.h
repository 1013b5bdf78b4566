// Building blocks shared by the effect families: the frames one effect call works on, the
// parameters a registry entry gives its effect, and the row composers every effect ends in.
// Effects describe each output row as spans of one picture over the other, or as a key per
// pixel compared with a threshold, so the inner loops are memcpy and branch-free selects
// that the compiler vectorises, never a decision or an indirect call per pixel.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "PixelFrame.h"

namespace Effects {

struct TEffectParams {
  int Dx = 0;  // direction of travel on each axis: -1, 0 or 1
  int Dy = 0;
  int Count = 0;    // bands, cells, blades, turns or block size: meaning per family
  int Variant = 0;  // family-specific choice: shape, order, wave form, pivot
  bool Closing = false;  // the old picture shrinks away instead of the new one growing
};

struct TEffectFrame {
  const TPixelFrame& From;
  const TPixelFrame& To;
  TPixelFrame& Out;
  int Width;
  int Height;
  int Progress;  // 1..99: the dispatcher draws the ends itself
  uint32_t Seed;
  int Style;  // names the per-style lookup tables in the cache

  // Share of Total reached at this progress, rounded down.
  int Part(int Total) const { return static_cast<int>(int64_t{Total} * Progress / 100); }
  double Fraction() const { return Progress / 100.0; }
};

using TEffectFunction = void (*)(const TEffectFrame&, const TEffectParams&);

struct TSpan {
  int X0;
  int X1;
};

// Sorted, non-overlapping spans [X0, X1) of one row. Add expects spans in increasing order,
// clips them to the row and merges a span that touches or overlaps the previous one.
class TSpanList {
 public:
  explicit TSpanList(int RowWidth) : Width(RowWidth) {}
  void Clear() { Spans.clear(); }
  void Add(int X0, int X1);
  const std::vector<TSpan>& Items() const { return Spans; }

 private:
  int Width;
  std::vector<TSpan> Spans;
};

inline void CopyPixels(uint32_t* Dst, const uint32_t* Src, int Count) {
  if (Count > 0) std::memcpy(Dst, Src, static_cast<size_t>(Count) * sizeof(uint32_t));
}

// Rows Y0..Y1-1 of Out: Inner inside the spans, Outer elsewhere. Few wide spans are copied
// with memcpy; many narrow ones (fine blocks, thin lines) go through a byte mask and a select,
// which costs the same whatever the number of spans.
void ComposeRows(const TEffectFrame& F, int Y0, int Y1, const TSpanList& Spans, const TPixelFrame& Inner,
                 const TPixelFrame& Outer);

// One row: Inner where Key[X] < Limit, Outer elsewhere.
void SelectRowBelow(uint32_t* Out, const uint32_t* Outer, const uint32_t* Inner, const int32_t* Key, int32_t Limit,
                    int Width);

// Copies rows Y0..Y1-1 of Source into Out unchanged.
void CopyRows(const TEffectFrame& F, int Y0, int Y1, const TPixelFrame& Source);

// A grid of Cols x Rows cells covering the frame (edges at I * Length / Count): the cells
// whose IsNew entry (row-major) is set show To, the others From.
void DrawCells(const TEffectFrame& F, int Cols, int Rows, const std::vector<uint8_t>& IsNew);

// Seeded, platform-independent hash of (Seed, Index): the only source of randomness, so a
// style and seed always draw the same frames.
inline uint32_t Mix(uint32_t Seed, uint32_t Index) {
  uint64_t Z = ((uint64_t{Seed} << 32) | Index) + 0x9E3779B97F4A7C15ull;
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(Z ^ (Z >> 31));
}

}  // namespace Effects
