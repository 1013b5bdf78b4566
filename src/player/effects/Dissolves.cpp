// Dissolves: the new picture appears in a seeded random order of pixels, blocks or lines.
// The order comes from a hash of (seed, cell), so it is the same on every frame of a
// transition and on every machine, and no state is kept between frames.
#include <algorithm>
#include <cmath>

#include "EffectFamilies.h"
#include "KeyMaps.h"

namespace Effects {

namespace {

// Each line turns when the progress passes a hashed 16-bit key, so about Progress percent
// of the lines show the new picture and a line never turns back.
std::vector<uint8_t> HashedCells(const TEffectFrame& F, int Count) {
  const uint32_t Threshold = static_cast<uint32_t>(F.Progress) * 65536u / 100u;
  std::vector<uint8_t> IsNew(static_cast<size_t>(Count));
  for (int I = 0; I < Count; ++I)
    IsNew[static_cast<size_t>(I)] = (Mix(F.Seed, static_cast<uint32_t>(I)) >> 16) < Threshold ? 1 : 0;
  return IsNew;
}

int CeilDiv(int A, int B) { return (A + B - 1) / B; }

// Blocks of Count pixels share one hashed key: at 4-pixel blocks a 1920x1080 frame has
// 130 000 of them, too many to hash on every frame.
void BuildBlockNoise(TKeyMap& Map, const TEffectParams& P, uint32_t Seed) {
  const int Cols = CeilDiv(Map.Width, P.Count);
  size_t I = 0;
  for (int Y = 0; Y < Map.Height; ++Y)
    for (int X = 0; X < Map.Width; ++X, ++I)
      Map.Fine[I] = static_cast<uint16_t>(Mix(Seed, static_cast<uint32_t>((Y / P.Count) * Cols + X / P.Count)) >> 16);
}

void BuildPixelNoise(TKeyMap& Map, const TEffectParams&, uint32_t Seed) {
  for (size_t I = 0; I < Map.Fine.size(); ++I) Map.Fine[I] = static_cast<uint16_t>(Mix(Seed, static_cast<uint32_t>(I)) >> 16);
}

// A wipe front blurred by noise: position weighs more than chance, so the new picture
// drifts across as a ragged edge rather than appearing everywhere at once.
void BuildNoisyFront(TKeyMap& Map, const TEffectParams& P, uint32_t Seed) {
  const double HalfW = Map.Width / 2.0;
  const double HalfH = Map.Height / 2.0;
  const double Reach = std::sqrt(HalfW * HalfW + HalfH * HalfH);
  size_t I = 0;
  for (int Y = 0; Y < Map.Height; ++Y) {
    for (int X = 0; X < Map.Width; ++X, ++I) {
      double Position;
      switch (P.Variant) {
        case drLeftToRight:
          Position = (X + 0.5) / Map.Width;
          break;
        case drTopToBottom:
          Position = (Y + 0.5) / Map.Height;
          break;
        default:
          Position = std::hypot(X + 0.5 - HalfW, Y + 0.5 - HalfH) / Reach;
          break;
      }
      const double Noise = (Mix(Seed, static_cast<uint32_t>(I)) >> 8) / 16777216.0;
      Map.Fine[I] = KeyOf(0.65 * Position + 0.35 * Noise);
    }
  }
  EqualiseKeys(Map);
}

}  // namespace

void PixelDissolve(const TEffectFrame& F, const TEffectParams& P) {
  RenderKeyMap(F, *CachedKeyMap(F, P, true, BuildPixelNoise));
}

void BlockDissolve(const TEffectFrame& F, const TEffectParams& P) {
  RenderKeyMap(F, *CachedKeyMap(F, P, true, BuildBlockNoise));
}

void LineDissolve(const TEffectFrame& F, const TEffectParams& P) {
  if (P.Dy != 0) {
    const int Rows = CeilDiv(F.Height, P.Count);
    DrawCells(F, 1, Rows, HashedCells(F, Rows));
    return;
  }
  const int Cols = CeilDiv(F.Width, P.Count);
  DrawCells(F, Cols, 1, HashedCells(F, Cols));
}

void NoisyWipe(const TEffectFrame& F, const TEffectParams& P) {
  RenderKeyMap(F, *CachedKeyMap(F, P, true, BuildNoisyFront));
}

void Drips(const TEffectFrame& F, const TEffectParams& P) {
  // Every column runs the same distance with its own random head start of up to Lead rows.
  const int Lead = std::max(1, F.Height / 2);
  const int Front = F.Part(F.Height + Lead);
  std::vector<int32_t> Lag(static_cast<size_t>(F.Width));
  for (int X = 0; X < F.Width; ++X)
    Lag[static_cast<size_t>(X)] = static_cast<int32_t>(Mix(F.Seed, static_cast<uint32_t>(X / P.Count)) % static_cast<uint32_t>(Lead));
  for (int Y = 0; Y < F.Height; ++Y) {
    const int Depth = P.Dy > 0 ? Y : F.Height - 1 - Y;
    SelectRowBelow(F.Out.Row(Y), F.From.Row(Y), F.To.Row(Y), Lag.data(), Front - Depth, F.Width);
  }
}

}  // namespace Effects
