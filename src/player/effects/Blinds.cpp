// Blinds, slats and combs: the frame is cut into bands that each run a small wipe at once.
#include <algorithm>

#include "EffectFamilies.h"

namespace Effects {

namespace {

// The 64-bit product keeps large frames from overflowing, and the bands tile the axis exactly:
// Length 100, Count 3 gives edges 0, 33, 66, 100.
int BandEdge(int Length, int Index, int Count) { return static_cast<int>(int64_t{Length} * Index / Count); }

// The new picture's part of one band [B0, B1) on the band's own axis.
void AddBandPart(TSpanList& Spans, const TEffectFrame& F, int B0, int B1, int Variant, int Direction) {
  const int Length = B1 - B0;
  const int N = F.Part(Length);
  switch (Variant) {
    case bfSweep:
      if (Direction > 0)
        Spans.Add(B0, B0 + N);
      else
        Spans.Add(B1 - N, B1);
      break;
    case bfFromCentres:
      // The opening is centred in the band: Length 10, N 4 gives B0 + 3 .. B0 + 7.
      Spans.Add(B0 + (Length - N) / 2, B0 + (Length - N) / 2 + N);
      break;
    // The new picture closes in from both ends, N / 2 pixels at the start and N - N / 2 at the
    // end: Length 10, N 5 gives B0 .. B0 + 2 and B0 + 7 .. B1.
    default:
      Spans.Add(B0, B0 + N / 2);
      Spans.Add(B0 + N / 2 + Length - N, B1);
      break;
  }
}

}  // namespace

void Blinds(const TEffectFrame& F, const TEffectParams& P) {
  // With Dy set the bands split the height and Parts holds row ranges; otherwise it holds column
  // ranges shared by every row.
  const bool RowBands = P.Dy != 0;
  const int Length = RowBands ? F.Height : F.Width;
  TSpanList Parts(Length);
  for (int I = 0; I < P.Count; ++I)
    AddBandPart(Parts, F, BandEdge(Length, I, P.Count), BandEdge(Length, I + 1, P.Count), P.Variant,
                RowBands ? P.Dy : P.Dx);
  if (!RowBands) {
    ComposeRows(F, 0, F.Height, Parts, F.To, F.From);
    return;
  }
  int Y = 0;
  // Parts is sorted and merged, so a single pass down the frame alternates From rows and To rows.
  for (const TSpan& S : Parts.Items()) {
    CopyRows(F, Y, S.X0, F.From);
    CopyRows(F, S.X0, S.X1, F.To);
    Y = S.X1;
  }
  CopyRows(F, Y, F.Height, F.From);
}

void Comb(const TEffectFrame& F, const TEffectParams& P) {
  TSpanList Spans(F.Width);
  if (P.Dx != 0) {
    const int N = F.Part(F.Width);
    for (int I = 0; I < P.Count; ++I) {
      Spans.Clear();
      if (I % 2 == 0)
        Spans.Add(0, N);
      else
        Spans.Add(F.Width - N, F.Width);
      ComposeRows(F, BandEdge(F.Height, I, P.Count), BandEdge(F.Height, I + 1, P.Count), Spans, F.To, F.From);
    }
    return;
  }
  const int N = F.Part(F.Height);
  for (int Y = 0; Y < F.Height; ++Y) {
    // Even bands fill from the top and odd bands from the bottom, each N rows deep.
    const bool Down = Y < N;
    const bool Up = Y >= F.Height - N;
    Spans.Clear();
    for (int I = 0; I < P.Count; ++I)
      if (I % 2 == 0 ? Down : Up) Spans.Add(BandEdge(F.Width, I, P.Count), BandEdge(F.Width, I + 1, P.Count));
    ComposeRows(F, Y, Y + 1, Spans, F.To, F.From);
  }
}

void DiagonalBlinds(const TEffectFrame& F, const TEffectParams& P) {
  const int Period = std::max(2, (F.Width + F.Height) / P.Count);
  const int Open = F.Part(Period);
  TSpanList Spans(F.Width);
  for (int Y = 0; Y < F.Height; ++Y) {
    // Stripes run along X + Y (falling to the left) or X - Y (falling to the right).
    const int Phase = P.Dx > 0 ? Y % Period : (Period - Y % Period) % Period;
    Spans.Clear();
    for (int X = -Phase; X < F.Width; X += Period) Spans.Add(X, X + Open);
    ComposeRows(F, Y, Y + 1, Spans, F.To, F.From);
  }
}

}  // namespace Effects
