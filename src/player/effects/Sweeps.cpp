// Clock, fan and spiral wipes: the edge turns around a point. Their keys are angles (and
// radii), computed with atan2 once per frame size into a cached key map; each frame is
// then a compare and a select per pixel.
#include <cmath>
#include <numbers>

#include "EffectFamilies.h"
#include "KeyMaps.h"

namespace Effects {

namespace {

constexpr double Turn = 2.0 * std::numbers::pi;

double Fraction(double Value) { return Value - std::floor(Value); }

// Clockwise angle from 12 o'clock around (CX, CY), in turns [0, 1).
double ClockAngle(double DX, double DY) { return Fraction(std::atan2(DX, -DY) / Turn); }

template <typename TKeyOf>
void FillKeys(TKeyMap& Map, TKeyOf KeyAt) {
  size_t I = 0;
  for (int Y = 0; Y < Map.Height; ++Y)
    for (int X = 0; X < Map.Width; ++X, ++I) Map.Fine[I] = KeyOf(KeyAt(X + 0.5, Y + 0.5));
}

void BuildClock(TKeyMap& Map, const TEffectParams& P, uint32_t) {
  const double CX = Map.Width / 2.0, CY = Map.Height / 2.0;
  const double Start = P.Variant / 12.0;
  FillKeys(Map, [&](double X, double Y) {
    const double A = ClockAngle(X - CX, Y - CY);
    return Fraction(Fraction(P.Dx > 0 ? A - Start : Start - A) * P.Count);
  });
}

void BuildFan(TKeyMap& Map, const TEffectParams& P, uint32_t) {
  const double W = Map.Width, H = Map.Height;
  FillKeys(Map, [&](double X, double Y) {
    switch (P.Variant) {
      case pvTopCentre:  // from 9 o'clock down to 3 o'clock around the top edge's middle
        return std::atan2(Y, -(X - W / 2)) / std::numbers::pi;
      case pvLeftCentre:  // from 12 o'clock round to 6 o'clock around the left edge's middle
        return std::atan2(X, -(Y - H / 2)) / std::numbers::pi;
      default:  // a quarter turn from 12 to 3 o'clock around the bottom-left corner
        return std::atan2(X, H - Y) / (std::numbers::pi / 2);
    }
  });
}

void BuildSplitFan(TKeyMap& Map, const TEffectParams&, uint32_t) {
  const double CX = Map.Width / 2.0, CY = Map.Height / 2.0;
  FillKeys(Map, [&](double X, double Y) { return std::fabs(std::atan2(X - CX, -(Y - CY))) / std::numbers::pi; });
}

void BuildSpiral(TKeyMap& Map, const TEffectParams& P, uint32_t) {
  const double CX = Map.Width / 2.0, CY = Map.Height / 2.0;
  const double Reach = std::hypot(CX, CY);
  FillKeys(Map, [&](double X, double Y) {
    const double Along = std::hypot(X - CX, Y - CY) / Reach;
    const double Radius = P.Closing ? 1.0 - Along : Along;
    const double A = ClockAngle(X - CX, Y - CY);
    // One arm: the edge sits at radius (t - angle) / turns, winding out (or in) as t grows.
    return (P.Count * Radius + (P.Dx > 0 ? A : 1.0 - A)) / (P.Count + 1);
  });
  EqualiseKeys(Map);
}

}  // namespace

void ClockWipe(const TEffectFrame& F, const TEffectParams& P) { RenderKeyMap(F, *CachedKeyMap(F, P, false, BuildClock)); }

void FanWipe(const TEffectFrame& F, const TEffectParams& P) { RenderKeyMap(F, *CachedKeyMap(F, P, false, BuildFan)); }

void SplitFan(const TEffectFrame& F, const TEffectParams& P) {
  RenderKeyMap(F, *CachedKeyMap(F, P, false, BuildSplitFan));
}

void Spiral(const TEffectFrame& F, const TEffectParams& P) { RenderKeyMap(F, *CachedKeyMap(F, P, false, BuildSpiral)); }

}  // namespace Effects
