/*
 * Scales a source picture bilinearly into a clipped rectangle of Target while the picture arrives
 * one row at a time. Each pushed row is first interpolated horizontally into one of two 16-bit
 * slots, chosen by row parity. Then every destination row whose source rows have both arrived is
 * blended vertically. Rows must be pushed in increasing order.
 */
#include "Resample.h"

#include <algorithm>
#include <cstring>

TBilinearResampler::TBilinearResampler(int32_t SourceWidth_, int32_t SourceHeight_, TPixelFrame& Target_,
                                       int32_t Left_, int32_t Top_, int32_t DestWidth, int32_t DestHeight)
    : Target(Target_),
      Left(Left_),
      Top(Top_),
      FromX(static_cast<int32_t>(std::clamp<int64_t>(-int64_t{Left_}, 0, std::max(DestWidth, 0)))),
      ToX(static_cast<int32_t>(std::clamp<int64_t>(int64_t{Target_.Width} - Left_, FromX, std::max(DestWidth, 0)))),
      ToY(static_cast<int32_t>(std::clamp<int64_t>(int64_t{Target_.Height} - Top_, 0, std::max(DestHeight, 0)))),
      SameSize(SourceWidth_ == DestWidth && SourceHeight_ == DestHeight),
      Columns(MakeTaps(SourceWidth_, DestWidth)),
      Rows(MakeTaps(SourceHeight_, DestHeight)),
      RowUse(static_cast<size_t>(std::max(SourceHeight_, 0)), 0),
      NextDestRow(static_cast<int32_t>(std::clamp<int64_t>(-int64_t{Top_}, 0, ToY))) {
  // RowUse marks each source row that some visible destination row reads; nothing is marked when
  // no column is visible.
  if (FromX < ToX)
    for (int32_t d = NextDestRow; d < ToY; ++d) {
      const TTap& Tap = Rows[static_cast<size_t>(d)];
      RowUse[static_cast<size_t>(Tap.Index)] = 1;
      if (Tap.Weight != 0) RowUse[static_cast<size_t>(Tap.Next)] = 1;
    }
  // A same-size picture is copied straight through, so only resampling needs the slots.
  if (!SameSize)
    for (std::vector<uint16_t>& Slot : Slots) Slot.resize(static_cast<size_t>(ToX - FromX) * 4);
}

// Source position of each destination pixel centre, in 1/256 pixel.
std::vector<TBilinearResampler::TTap> TBilinearResampler::MakeTaps(int32_t SourceSize, int32_t DestSize) {
  std::vector<TTap> Taps(static_cast<size_t>(std::max(DestSize, 0)));
  if (SourceSize <= 0) return Taps;
  for (int32_t d = 0; d < DestSize; ++d) {
    // A destination centre maps to (2d + 1) * Source / (2 * Dest) source pixels, less half a
    // pixel. With Source 4 and Dest 2, d = 1 gives 768 - 128 = 640: Index 2, Weight 128.
    int64_t Position = (static_cast<int64_t>(2 * d + 1) * SourceSize * 256) / (2 * static_cast<int64_t>(DestSize)) - 128;
    Position = std::max<int64_t>(Position, 0);
    TTap& Tap = Taps[static_cast<size_t>(d)];
    Tap.Index = static_cast<int32_t>(Position >> 8);
    Tap.Weight = static_cast<uint32_t>(Position & 255);
    // At the last source pixel there is nothing to blend with, so the tap takes only that pixel.
    if (Tap.Index >= SourceSize - 1) {
      Tap.Index = SourceSize - 1;
      Tap.Weight = 0;
    }
    Tap.Next = std::min(Tap.Index + 1, SourceSize - 1);
  }
  return Taps;
}

void TBilinearResampler::PushRow(int32_t Y, const uint32_t* Row) {
  if (!Needs(Y)) return;
  if (SameSize) {
    std::memcpy(Target.Row(Top + Y) + Left + FromX, Row + FromX, static_cast<size_t>(ToX - FromX) * sizeof(uint32_t));
    return;
  }
  // Two channels per multiply: each 16-bit lane holds channel x 256, at most 65280.
  uint16_t* Out = Slots[Y & 1].data();
  const TTap* Tap = Columns.data() + FromX;
  for (int32_t x = 0; x < ToX - FromX; ++x, ++Tap) {
    const uint32_t A = Row[Tap->Index], B = Row[Tap->Next];
    const uint32_t WB = Tap->Weight, WA = 256 - WB;
    const uint32_t BlueRed = (A & 0x00FF00FFu) * WA + (B & 0x00FF00FFu) * WB;
    const uint32_t GreenAlpha = ((A >> 8) & 0x00FF00FFu) * WA + ((B >> 8) & 0x00FF00FFu) * WB;
    // The lanes are stored as blue, green, red, alpha, the byte order in which EmitRow writes
    // them.
    Out[4 * x + 0] = static_cast<uint16_t>(BlueRed);
    Out[4 * x + 1] = static_cast<uint16_t>(GreenAlpha);
    Out[4 * x + 2] = static_cast<uint16_t>(BlueRed >> 16);
    Out[4 * x + 3] = static_cast<uint16_t>(GreenAlpha >> 16);
  }
  while (NextDestRow < ToY) {
    const TTap& RowTap = Rows[static_cast<size_t>(NextDestRow)];
    // A destination row waits for the later of its two source rows, or only for Index when its
    // weight is 0. Two slots are enough because Index and Next have different parities.
    if ((RowTap.Weight != 0 ? RowTap.Next : RowTap.Index) > Y) break;
    EmitRow(NextDestRow++);
  }
}

void TBilinearResampler::EmitRow(int32_t DestY) {
  const TTap& Tap = Rows[static_cast<size_t>(DestY)];
  const uint16_t* Upper = Slots[Tap.Index & 1].data();
  uint8_t* Out = reinterpret_cast<uint8_t*>(Target.Row(Top + DestY) + Left + FromX);
  const size_t Count = static_cast<size_t>(ToX - FromX) * 4;
  if (Tap.Weight == 0) {
    // Rounding to the nearest value: 65280 + 128 shifted by 8 gives 255.
    for (size_t i = 0; i < Count; ++i) Out[i] = static_cast<uint8_t>((Upper[i] + 128u) >> 8);
    return;
  }
  const uint16_t* Lower = Slots[Tap.Next & 1].data();
  // Upper * WA + Lower * WB is at most 65280 * 256, which fits in 32 bits. The shift by 16 removes
  // both factors of 256, and 32768 rounds the result.
  const uint32_t WB = Tap.Weight, WA = 256 - WB;
  for (size_t i = 0; i < Count; ++i)
    Out[i] = static_cast<uint8_t>((Upper[i] * WA + Lower[i] * WB + 32768u) >> 16);
}

// Dest's pixel buffer is resized to its own Width x Height when the sizes differ, and an empty
// source leaves Dest black.
void ResampleBilinear(const TPixelFrame& Source, TPixelFrame& Dest) {
  const size_t Count = static_cast<size_t>(std::max(Dest.Width, 0)) * static_cast<size_t>(std::max(Dest.Height, 0));
  if (Dest.Pixels.size() != Count) Dest.Pixels.assign(Count, 0xFF000000u);
  if (Count == 0) return;
  if (Source.Empty()) {
    std::fill(Dest.Pixels.begin(), Dest.Pixels.end(), 0xFF000000u);
    return;
  }
  DrawResampled(Source, Dest, 0, 0, Dest.Width, Dest.Height);
}

void DrawResampled(const TPixelFrame& Source, TPixelFrame& Target, int32_t Left, int32_t Top, int32_t Width,
                   int32_t Height) {
  // Pushes every source row in order, so all visible destination rows are emitted by the end.
  if (Source.Empty() || Width <= 0 || Height <= 0) return;
  TBilinearResampler Resampler(Source.Width, Source.Height, Target, Left, Top, Width, Height);
  for (int32_t y = 0; y < Source.Height; ++y) Resampler.PushRow(y, Source.Row(y));
}
