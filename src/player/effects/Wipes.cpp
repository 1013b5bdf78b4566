// Wipes: the new picture's part of each row is one or two intervals, copied with memcpy.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "EffectFamilies.h"

namespace Effects {

namespace {

// Pixels X >= 0 with 100 * X * Scale < Limit.
int CountBelow(int64_t Limit, int64_t Scale) {
  if (Limit <= 0) return 0;
  return static_cast<int>((Limit + 100 * Scale - 1) / (100 * Scale));
}

// Wave along an edge at position T (pixels) with Count waves over Length, in [0, 1].
double WaveAt(int Variant, double T, double Length, int Count) {
  const double Phase = T * Count / Length;
  if (Variant == wfSine) return 0.5 + 0.5 * std::sin(Phase * 2.0 * std::numbers::pi);
  return std::fabs(2.0 * (Phase - std::floor(Phase)) - 1.0);
}

}  // namespace

void LinearWipe(const TEffectFrame& F, const TEffectParams& P) {
  const int W = F.Width;
  const int H = F.Height;
  TSpanList Spans(W);
  if (P.Dy == 0) {
    const int N = F.Part(W);
    Spans.Add(P.Dx > 0 ? 0 : W - N, P.Dx > 0 ? N : W);
    ComposeRows(F, 0, H, Spans, F.To, F.From);
    return;
  }
  if (P.Dx == 0) {
    const int N = F.Part(H);
    const int Split = P.Dy > 0 ? N : H - N;
    CopyRows(F, 0, Split, P.Dy > 0 ? F.To : F.From);
    CopyRows(F, Split, H, P.Dy > 0 ? F.From : F.To);
    return;
  }
  // Diagonal: a pixel turns once X/W + Y/H, measured from the starting corner, passes 2p,
  // so the edge runs from corner to corner of the frame whatever its aspect.
  const int64_t Front = 2 * int64_t{F.Progress} * W * H;
  for (int Y = 0; Y < H; ++Y) {
    const int64_t Along = P.Dy > 0 ? Y : H - 1 - Y;
    const int N = CountBelow(Front - 100 * Along * W, H);
    Spans.Clear();
    Spans.Add(P.Dx > 0 ? 0 : W - N, P.Dx > 0 ? N : W);
    ComposeRows(F, Y, Y + 1, Spans, F.To, F.From);
  }
}

void CentreWipe(const TEffectFrame& F, const TEffectParams& P) {
  const bool Columns = P.Dx != 0;
  const int Length = Columns ? F.Width : F.Height;
  const int N = F.Part(Length);
  // Opening: the new picture fills a centred band of N; closing: the old one keeps a
  // centred band of Length - N.
  const int Band = P.Closing ? Length - N : N;
  const int Start = (Length - Band) / 2;
  const TPixelFrame& Inside = P.Closing ? F.From : F.To;
  const TPixelFrame& Outside = P.Closing ? F.To : F.From;
  if (Columns) {
    TSpanList Spans(F.Width);
    Spans.Add(Start, Start + Band);
    ComposeRows(F, 0, F.Height, Spans, Inside, Outside);
    return;
  }
  CopyRows(F, 0, Start, Outside);
  CopyRows(F, Start, Start + Band, Inside);
  CopyRows(F, Start + Band, F.Height, Outside);
}

void CornerWipe(const TEffectFrame& F, const TEffectParams& P) {
  const int W = F.Part(F.Width);
  const int H = F.Part(F.Height);
  TSpanList Spans(F.Width);
  Spans.Add(P.Dx > 0 ? 0 : F.Width - W, P.Dx > 0 ? W : F.Width);
  const int Y0 = P.Dy > 0 ? 0 : F.Height - H;
  CopyRows(F, 0, Y0, F.From);
  ComposeRows(F, Y0, Y0 + H, Spans, F.To, F.From);
  CopyRows(F, Y0 + H, F.Height, F.From);
}

void WaveWipe(const TEffectFrame& F, const TEffectParams& P) {
  const bool Sideways = P.Dx != 0;
  const int Travel = Sideways ? F.Width : F.Height;
  const int Across = Sideways ? F.Height : F.Width;
  const int Amplitude = std::max(1, Travel / 6);
  // The wave's deepest point leaves the far edge exactly at the end.
  const int Front = F.Part(Travel + Amplitude);
  std::vector<int32_t> Lag(static_cast<size_t>(Across));
  for (int T = 0; T < Across; ++T)
    Lag[static_cast<size_t>(T)] =
        static_cast<int32_t>(std::lround(Amplitude * WaveAt(P.Variant, T + 0.5, Across, P.Count)));
  if (Sideways) {
    TSpanList Spans(F.Width);
    for (int Y = 0; Y < F.Height; ++Y) {
      const int N = Front - Lag[static_cast<size_t>(Y)];
      Spans.Clear();
      Spans.Add(P.Dx > 0 ? 0 : F.Width - N, P.Dx > 0 ? N : F.Width);
      ComposeRows(F, Y, Y + 1, Spans, F.To, F.From);
    }
    return;
  }
  for (int Y = 0; Y < F.Height; ++Y) {
    const int Depth = P.Dy > 0 ? Y : F.Height - 1 - Y;
    SelectRowBelow(F.Out.Row(Y), F.From.Row(Y), F.To.Row(Y), Lag.data(), Front - Depth, F.Width);
  }
}

}  // namespace Effects
