// Checkerboards, block sequences and strips: a grid of cells, each showing the old or the
// new picture; the order in which cells turn is what tells these effects apart.
#include <algorithm>
#include <numeric>

#include "EffectFamilies.h"

namespace Effects {

namespace {

// Cells in the order they turn, as row-major indices.
std::vector<int> CellOrder(int Order, int Cols, int Rows) {
  const int Count = Cols * Rows;
  std::vector<int> Cells;
  Cells.reserve(static_cast<size_t>(Count));
  switch (Order) {
    case coColumns:
    case coSnakeColumns:
      for (int C = 0; C < Cols; ++C)
        for (int I = 0; I < Rows; ++I)
          Cells.push_back((Order == coSnakeColumns && C % 2 == 0 ? Rows - 1 - I : I) * Cols + C);
      break;
    case coSpiralIn:
    case coSpiralOut: {
      int Left = 0, Top = 0, Right = Cols - 1, Bottom = Rows - 1;
      while (Left <= Right && Top <= Bottom) {
        for (int C = Left; C <= Right; ++C) Cells.push_back(Top * Cols + C);
        for (int R = Top + 1; R <= Bottom; ++R) Cells.push_back(R * Cols + Right);
        if (Top < Bottom)
          for (int C = Right - 1; C >= Left; --C) Cells.push_back(Bottom * Cols + C);
        if (Left < Right)
          for (int R = Bottom - 1; R > Top; --R) Cells.push_back(R * Cols + Left);
        ++Left, ++Top, --Right, --Bottom;
      }
      if (Order == coSpiralOut) std::reverse(Cells.begin(), Cells.end());
      break;
    }
    case coDiagonal:
      for (int D = 0; D < Cols + Rows - 1; ++D)
        for (int R = 0; R < Rows; ++R)
          if (D - R >= 0 && D - R < Cols) Cells.push_back(R * Cols + D - R);
      break;
    case coRingsOut: {
      Cells.resize(static_cast<size_t>(Count));
      std::iota(Cells.begin(), Cells.end(), 0);
      // Distance from the centre in half-cells, scaled so rings follow the grid's aspect.
      auto Ring = [Cols, Rows](int Cell) {
        const int DC = std::abs(2 * (Cell % Cols) + 1 - Cols) * Rows;
        const int DR = std::abs(2 * (Cell / Cols) + 1 - Rows) * Cols;
        return std::max(DC, DR);
      };
      std::stable_sort(Cells.begin(), Cells.end(), [&Ring](int A, int B) { return Ring(A) < Ring(B); });
      break;
    }
    case coCheckerPops:
      for (int Parity = 0; Parity < 2; ++Parity)
        for (int Cell = 0; Cell < Count; ++Cell)
          if ((Cell / Cols + Cell % Cols) % 2 == Parity) Cells.push_back(Cell);
      break;
    default:
      for (int R = 0; R < Rows; ++R)
        for (int I = 0; I < Cols; ++I) Cells.push_back(R * Cols + (Order == coSnakeRows && R % 2 == 1 ? Cols - 1 - I : I));
      break;
  }
  return Cells;
}

void DrawOrdered(const TEffectFrame& F, int Cols, int Rows, int Order) {
  const std::vector<int> Cells = CellOrder(Order, Cols, Rows);
  std::vector<uint8_t> IsNew(Cells.size(), 0);
  const int Shown = F.Part(static_cast<int>(Cells.size()));
  for (int I = 0; I < Shown; ++I) IsNew[static_cast<size_t>(Cells[static_cast<size_t>(I)])] = 1;
  DrawCells(F, Cols, Rows, IsNew);
}

}  // namespace

void Checkerboard(const TEffectFrame& F, const TEffectParams& P) {
  const int Cell = std::max(1, F.Width / P.Count);
  const int Open = F.Part(2 * Cell);
  TSpanList Spans(F.Width);
  if (P.Dx != 0) {
    // Each square wipes across; odd rows of squares lag half a period, so the new picture
    // first fills every other square, then the rest.
    for (int Y0 = 0; Y0 < F.Height; Y0 += Cell) {
      const int Lag = (Y0 / Cell) % 2 == 1 ? Cell : 0;
      Spans.Clear();
      for (int X = -Lag; X < F.Width; X += 2 * Cell) Spans.Add(X, X + Open);
      ComposeRows(F, Y0, Y0 + Cell, Spans, F.To, F.From);
    }
    return;
  }
  for (int Y = 0; Y < F.Height; ++Y) {
    Spans.Clear();
    for (int C = 0; C * Cell < F.Width; ++C) {
      const int Lag = C % 2 == 1 ? Cell : 0;
      if ((Y + Lag) % (2 * Cell) < Open) Spans.Add(C * Cell, (C + 1) * Cell);
    }
    ComposeRows(F, Y, Y + 1, Spans, F.To, F.From);
  }
}

void BlockSequence(const TEffectFrame& F, const TEffectParams& P) {
  const int Cols = P.Count;
  // An odd number of rows keeps partly filled rows at the quarter points, where orders that
  // differ only within a row would otherwise look the same.
  const int Rows = std::max(1, P.Count * F.Height / std::max(1, F.Width)) | 1;
  DrawOrdered(F, Cols, Rows, P.Variant);
}

void Strips(const TEffectFrame& F, const TEffectParams& P) {
  std::vector<int> Order;
  Order.reserve(static_cast<size_t>(P.Count));
  switch (P.Variant) {
    case soInterleaved:
      for (int I = 0; I < P.Count; I += 2) Order.push_back(I);
      for (int I = 1; I < P.Count; I += 2) Order.push_back(I);
      break;
    default:
      for (int I = 0; I < P.Count; ++I) Order.push_back(I % 2 == 0 ? I / 2 : P.Count - 1 - I / 2);
      if (P.Variant == soCentreOut) std::reverse(Order.begin(), Order.end());
      break;
  }
  std::vector<uint8_t> IsNew(static_cast<size_t>(P.Count), 0);
  const int Shown = F.Part(P.Count);
  for (int I = 0; I < Shown; ++I) IsNew[static_cast<size_t>(Order[static_cast<size_t>(I)])] = 1;
  if (P.Dy != 0)
    DrawCells(F, 1, P.Count, IsNew);
  else
    DrawCells(F, P.Count, 1, IsNew);
}

}  // namespace Effects
