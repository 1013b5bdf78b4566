// Zooms, stretches and squeezes: a picture drawn scaled (nearest neighbour) into a
// rectangle. The source column of every output column is worked out once per frame, so a
// row is one gather loop; no filtering, because every pixel must come from a picture.
#include <algorithm>

#include "EffectFamilies.h"

namespace Effects {

namespace {

// Source columns for a picture of SourceWidth squeezed into Width columns.
std::vector<int> ColumnMap(int SourceWidth, int Width) {
  std::vector<int> Columns(static_cast<size_t>(std::max(Width, 0)));
  for (int X = 0; X < Width; ++X) Columns[static_cast<size_t>(X)] = static_cast<int>(int64_t{X} * SourceWidth / Width);
  return Columns;
}

void GatherRow(uint32_t* Out, const uint32_t* Source, const std::vector<int>& Columns) {
  const size_t Count = Columns.size();
  for (size_t X = 0; X < Count; ++X) Out[X] = Source[Columns[X]];
}

int SourceRow(int Y, int SourceHeight, int Height) { return static_cast<int>(int64_t{Y} * SourceHeight / Height); }

// Source scaled into the rectangle (X0, Y0, W, H) of the frame, Base around it.
void DrawScaledOver(const TEffectFrame& F, const TPixelFrame& Base, const TPixelFrame& Source, int X0, int Y0, int W,
                    int H) {
  const std::vector<int> Columns = ColumnMap(F.Width, W);
  CopyRows(F, 0, Y0, Base);
  for (int Y = Y0; Y < Y0 + H; ++Y) {
    uint32_t* Out = F.Out.Row(Y);
    CopyPixels(Out, Base.Row(Y), X0);
    GatherRow(Out + X0, Source.Row(SourceRow(Y - Y0, F.Height, H)), Columns);
    CopyPixels(Out + X0 + W, Base.Row(Y) + X0 + W, F.Width - X0 - W);
  }
  CopyRows(F, Y0 + H, F.Height, Base);
}

// Position of a span of Size within Length: at the start, centred or at the end.
int Anchor(int D, int Length, int Size) { return D < 0 ? 0 : D > 0 ? Length - Size : (Length - Size) / 2; }

}  // namespace

void Zoom(const TEffectFrame& F, const TEffectParams& P) {
  const int W = P.Closing ? F.Width - F.Part(F.Width) : F.Part(F.Width);
  const int H = P.Closing ? F.Height - F.Part(F.Height) : F.Part(F.Height);
  DrawScaledOver(F, P.Closing ? F.To : F.From, P.Closing ? F.From : F.To, Anchor(P.Dx, F.Width, W),
                 Anchor(P.Dy, F.Height, H), W, H);
}

void Stretch(const TEffectFrame& F, const TEffectParams& P) {
  if (P.Dx != 0) {
    const int W = F.Part(F.Width);
    DrawScaledOver(F, F.From, F.To, (F.Width - W) / 2, 0, W, F.Height);
  } else {
    const int H = F.Part(F.Height);
    DrawScaledOver(F, F.From, F.To, 0, (F.Height - H) / 2, F.Width, H);
  }
}

void Squeeze(const TEffectFrame& F, const TEffectParams& P) {
  if (P.Dx != 0) {
    const int W = F.Part(F.Width);
    const std::vector<int> NewColumns = ColumnMap(F.Width, W);
    const std::vector<int> OldColumns = ColumnMap(F.Width, F.Width - W);
    for (int Y = 0; Y < F.Height; ++Y) {
      GatherRow(F.Out.Row(Y), F.To.Row(Y), NewColumns);
      GatherRow(F.Out.Row(Y) + W, F.From.Row(Y), OldColumns);
    }
    return;
  }
  const int H = F.Part(F.Height);
  for (int Y = 0; Y < F.Height; ++Y) {
    const bool New = Y < H;
    const uint32_t* Source = New ? F.To.Row(SourceRow(Y, F.Height, H)) : F.From.Row(SourceRow(Y - H, F.Height, F.Height - H));
    CopyPixels(F.Out.Row(Y), Source, F.Width);
  }
}

}  // namespace Effects
