/*
 * Carries out the row composers. TSpanList::Add clips and merges spans. ComposeRows then writes
 * each row as memcpy runs between spans or, with more than one span per 16 pixels of width,
 * through a byte mask and a branch-free select. DrawCells turns a row-major cell grid into spans
 * for each band of rows, or, for fine grids, straight into a mask.
 */
#include "EffectKit.h"

#include <algorithm>

namespace Effects {

void TSpanList::Add(int X0, int X1) {
  X0 = std::max(X0, 0);
  X1 = std::min(X1, Width);
  if (X1 <= X0) return;
  // A span that touches or overlaps the last one extends it, so input in increasing order stays
  // sorted and disjoint: [5, 9) after [0, 5) gives [0, 9).
  if (!Spans.empty() && X0 <= Spans.back().X1) {
    Spans.back().X1 = std::max(Spans.back().X1, X1);
    return;
  }
  Spans.push_back({X0, X1});
}

namespace {

void SelectRowMasked(uint32_t* Out, const uint32_t* Outer, const uint32_t* Inner, const uint8_t* Mask, int Width) {
  for (int X = 0; X < Width; ++X) {
    // 0 - 1 is all ones and 0 - 0 is zero, so M picks Inner where the mask byte is 1, with no
    // branch.
    const uint32_t M = 0u - static_cast<uint32_t>(Mask[X]);
    Out[X] = (Inner[X] & M) | (Outer[X] & ~M);
  }
}

void CopySpansRow(uint32_t* Out, const uint32_t* Outer, const uint32_t* Inner, const std::vector<TSpan>& Spans,
                  int Width) {
  int X = 0;
  for (const TSpan& S : Spans) {
    // Outer fills the gap before each span; CopyPixels skips the zero count when a span starts
    // where the last one ended.
    CopyPixels(Out + X, Outer + X, S.X0 - X);
    CopyPixels(Out + S.X0, Inner + S.X0, S.X1 - S.X0);
    X = S.X1;
  }
  CopyPixels(Out + X, Outer + X, Width - X);
}

}  // namespace

void ComposeRows(const TEffectFrame& F, int Y0, int Y1, const TSpanList& Spans, const TPixelFrame& Inner,
                 const TPixelFrame& Outer) {
  Y0 = std::max(Y0, 0);
  Y1 = std::min(Y1, F.Height);
  if (Y1 <= Y0) return;
  const std::vector<TSpan>& Items = Spans.Items();
  // Below about 16 pixels per span the call overhead of memcpy outweighs reading both rows.
  if (static_cast<int>(Items.size()) * 16 <= F.Width) {
    for (int Y = Y0; Y < Y1; ++Y) CopySpansRow(F.Out.Row(Y), Outer.Row(Y), Inner.Row(Y), Items, F.Width);
    return;
  }
  std::vector<uint8_t> Mask(static_cast<size_t>(F.Width), 0);
  for (const TSpan& S : Items) std::fill(Mask.begin() + S.X0, Mask.begin() + S.X1, uint8_t{1});
  for (int Y = Y0; Y < Y1; ++Y) SelectRowMasked(F.Out.Row(Y), Outer.Row(Y), Inner.Row(Y), Mask.data(), F.Width);
}

void SelectRowBelow(uint32_t* Out, const uint32_t* Outer, const uint32_t* Inner, const int32_t* Key, int32_t Limit,
                    int Width) {
  for (int X = 0; X < Width; ++X) {
    const uint32_t M = 0u - static_cast<uint32_t>(Key[X] < Limit);
    Out[X] = (Inner[X] & M) | (Outer[X] & ~M);
  }
}

void CopyRows(const TEffectFrame& F, int Y0, int Y1, const TPixelFrame& Source) {
  Y0 = std::max(Y0, 0);
  Y1 = std::min(Y1, F.Height);
  if (Y1 <= Y0) return;
  CopyPixels(F.Out.Row(Y0), Source.Row(Y0), (Y1 - Y0) * F.Width);
}

void DrawCells(const TEffectFrame& F, int Cols, int Rows, const std::vector<uint8_t>& IsNew) {
  // Cells under 16 pixels wide on average, the same density at which ComposeRows turns to a mask.
  const bool Narrow = Cols * 16 > F.Width;
  TSpanList Spans(F.Width);
  std::vector<uint8_t> Mask(Narrow ? static_cast<size_t>(F.Width) : 0);
  for (int R = 0; R < Rows; ++R) {
    const uint8_t* Cells = IsNew.data() + static_cast<size_t>(R) * static_cast<size_t>(Cols);
    // Rows, like columns, use I * Length / Count in 64-bit, so cells tile the frame: Height 10,
    // Rows 3 gives rows 0..3, 3..6 and 6..10.
    const int Y0 = static_cast<int>(int64_t{F.Height} * R / Rows);
    const int Y1 = static_cast<int>(int64_t{F.Height} * (R + 1) / Rows);
    if (Narrow) {
      // Fine grids: a mask straight from the cells, without going through spans.
      for (int C = 0; C < Cols; ++C)
        std::fill(Mask.begin() + int64_t{F.Width} * C / Cols, Mask.begin() + int64_t{F.Width} * (C + 1) / Cols, Cells[C]);
      for (int Y = Y0; Y < Y1; ++Y) SelectRowMasked(F.Out.Row(Y), F.From.Row(Y), F.To.Row(Y), Mask.data(), F.Width);
      continue;
    }
    Spans.Clear();
    for (int C = 0; C < Cols; ++C)
      if (Cells[C]) Spans.Add(static_cast<int>(int64_t{F.Width} * C / Cols), static_cast<int>(int64_t{F.Width} * (C + 1) / Cols));
    ComposeRows(F, Y0, Y1, Spans, F.To, F.From);
  }
}

}  // namespace Effects
