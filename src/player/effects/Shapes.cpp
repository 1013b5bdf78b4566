// Irises: a circle, an ellipse or a polygon grows from the centre over the old picture, or
// the old picture shrinks onto the centre inside it (Closing). Each row's inside is found
// analytically (one square root, or the crossings of a dozen polygon edges), so the pixels
// themselves are only copied.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "EffectFamilies.h"

namespace Effects {

namespace {

struct TPoint {
  double U;
  double V;
};

struct TShape {
  std::vector<TPoint> Corners;  // unit outline around the origin, Y down
  bool FitsFrame;               // stretched with the frame's aspect rather than kept square
  bool Convex;
};

std::vector<TPoint> RegularPolygon(int Corners, double Radius, double Inner, double FirstAngle) {
  std::vector<TPoint> Points;
  const int Steps = Inner > 0.0 ? 2 * Corners : Corners;
  for (int I = 0; I < Steps; ++I) {
    const double R = (Inner > 0.0 && I % 2 == 1) ? Inner : Radius;
    const double A = FirstAngle + 2.0 * std::numbers::pi * I / Steps;
    Points.push_back({R * std::cos(A), R * std::sin(A)});
  }
  return Points;
}

std::vector<TPoint> PlusOutline(double Arm, double Turn) {
  const TPoint Base[] = {{-Arm, -1}, {Arm, -1}, {Arm, -Arm}, {1, -Arm}, {1, Arm},   {Arm, Arm},
                         {Arm, 1},   {-Arm, 1}, {-Arm, Arm}, {-1, Arm}, {-1, -Arm}, {-Arm, -Arm}};
  std::vector<TPoint> Points;
  for (const TPoint& P : Base)
    Points.push_back({P.U * std::cos(Turn) - P.V * std::sin(Turn), P.U * std::sin(Turn) + P.V * std::cos(Turn)});
  return Points;
}

const TShape& ShapeOf(int Variant) {
  static const TShape Shapes[] = {
      {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, true, true},                     // diamond
      {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true, true},                   // rectangle
      {RegularPolygon(5, 1.0, 0.45, -std::numbers::pi / 2), false, false},  // star
      {PlusOutline(0.3, std::numbers::pi / 4), false, false},               // diagonal cross
      {PlusOutline(0.3, 0.0), false, false},                                // plus
      {RegularPolygon(3, 1.0, 0.0, -std::numbers::pi / 2), false, true},    // triangle
      {RegularPolygon(6, 1.0, 0.0, 0.0), false, true},                      // hexagon
  };
  return Shapes[Variant];
}

// Scale of the unit outline at which it covers the rectangle |U| <= HalfU, |V| <= HalfV.
double CoverScale(const TShape& Shape, double HalfU, double HalfV) {
  const std::vector<TPoint>& C = Shape.Corners;
  const size_t N = C.size();
  if (Shape.Convex) {
    // A corner q lies inside scale s once s >= (n . q) / (n . a) for every edge (a, b).
    double Scale = 0.0;
    for (size_t I = 0; I < N; ++I) {
      const TPoint A = C[I], B = C[(I + 1) % N];
      const double NU = B.V - A.V, NV = A.U - B.U;
      const double Reach = NU * A.U + NV * A.V;
      for (double SU : {-HalfU, HalfU})
        for (double SV : {-HalfV, HalfV}) Scale = std::max(Scale, (NU * SU + NV * SV) / Reach);
    }
    return Scale;
  }
  // Concave outlines: grow until the nearest point of the outline passes the farthest corner.
  double Nearest = 1e9;
  for (size_t I = 0; I < N; ++I) {
    const TPoint A = C[I], B = C[(I + 1) % N];
    const double DU = B.U - A.U, DV = B.V - A.V;
    const double T = std::clamp(-(A.U * DU + A.V * DV) / (DU * DU + DV * DV), 0.0, 1.0);
    Nearest = std::min(Nearest, std::hypot(A.U + T * DU, A.V + T * DV));
  }
  return std::hypot(HalfU, HalfV) / Nearest;
}

// Adds the inside of the outline, scaled by Scale, on the row at unit height V; X = Centre +
// U * Unit. Crossings pair up inside-outside along the row (even-odd rule).
void AddOutlineRow(TSpanList& Spans, const std::vector<TPoint>& C, double V, double Centre, double Unit) {
  double Cross[32];
  int Count = 0;
  const size_t N = C.size();
  for (size_t I = 0; I < N && Count < 32; ++I) {
    const TPoint A = C[I], B = C[(I + 1) % N];
    if ((A.V <= V && V < B.V) || (B.V <= V && V < A.V)) Cross[Count++] = A.U + (V - A.V) * (B.U - A.U) / (B.V - A.V);
  }
  std::sort(Cross, Cross + Count);
  for (int I = 0; I + 1 < Count; I += 2)
    Spans.Add(static_cast<int>(std::ceil(Centre + Cross[I] * Unit - 0.5)),
              static_cast<int>(std::ceil(Centre + Cross[I + 1] * Unit - 0.5)));
}

void AddInterval(TSpanList& Spans, double Centre, double HalfWidth) {
  Spans.Add(static_cast<int>(std::ceil(Centre - HalfWidth - 0.5)), static_cast<int>(std::ceil(Centre + HalfWidth - 0.5)));
}

// Growing share: the progress for an opening iris, what is left of it for a closing one.
double Extent(const TEffectFrame& F, const TEffectParams& P) { return P.Closing ? 1.0 - F.Fraction() : F.Fraction(); }

}  // namespace

void CircleIris(const TEffectFrame& F, const TEffectParams& P) {
  const double CX = F.Width / 2.0, CY = F.Height / 2.0;
  // Circle: units are pixels. Ellipse: units are half the frame, so it passes the corners at
  // full size whatever the frame's aspect.
  const double UnitX = P.Variant == isCircle ? 1.0 : CX, UnitY = P.Variant == isCircle ? 1.0 : CY;
  const double Radius = Extent(F, P) * std::hypot(CX / UnitX, CY / UnitY);
  const TPixelFrame& Inner = P.Closing ? F.From : F.To;
  const TPixelFrame& Outer = P.Closing ? F.To : F.From;
  TSpanList Spans(F.Width);
  for (int Y = 0; Y < F.Height; ++Y) {
    const double V = (Y + 0.5 - CY) / UnitY;
    Spans.Clear();
    if (std::fabs(V) < Radius) AddInterval(Spans, CX, std::sqrt(Radius * Radius - V * V) * UnitX);
    ComposeRows(F, Y, Y + 1, Spans, Inner, Outer);
  }
}

void PolygonIris(const TEffectFrame& F, const TEffectParams& P) {
  const TShape& Shape = ShapeOf(P.Variant);
  const double CX = F.Width / 2.0, CY = F.Height / 2.0;
  const double UnitX = Shape.FitsFrame ? CX : 1.0, UnitY = Shape.FitsFrame ? CY : 1.0;
  const double Scale = Extent(F, P) * CoverScale(Shape, CX / UnitX, CY / UnitY);
  const TPixelFrame& Inner = P.Closing ? F.From : F.To;
  const TPixelFrame& Outer = P.Closing ? F.To : F.From;
  TSpanList Spans(F.Width);
  for (int Y = 0; Y < F.Height; ++Y) {
    Spans.Clear();
    if (Scale > 0.0) AddOutlineRow(Spans, Shape.Corners, (Y + 0.5 - CY) / (UnitY * Scale), CX, UnitX * Scale);
    ComposeRows(F, Y, Y + 1, Spans, Inner, Outer);
  }
}

void ShapeGrid(const TEffectFrame& F, const TEffectParams& P) {
  const int Cols = P.Count;
  const int Rows = std::max(1, static_cast<int>(std::lround(static_cast<double>(P.Count) * F.Height / std::max(1, F.Width))));
  const double CellW = static_cast<double>(F.Width) / Cols, CellH = static_cast<double>(F.Height) / Rows;
  const double Grow = Extent(F, P);
  const TPixelFrame& Inner = P.Closing ? F.From : F.To;
  const TPixelFrame& Outer = P.Closing ? F.To : F.From;
  TSpanList Spans(F.Width);
  for (int Y = 0; Y < F.Height; ++Y) {
    const int R = std::min(Rows - 1, static_cast<int>((Y + 0.5) / CellH));
    const double DY = std::fabs(Y + 0.5 - (R + 0.5) * CellH);
    double HalfWidth = -1.0;
    if (P.Variant == gsCircles) {
      const double Radius = Grow * std::hypot(CellW / 2, CellH / 2);
      if (DY < Radius) HalfWidth = std::sqrt(Radius * Radius - DY * DY);
    } else {
      // Diamonds shaped like the cell, meeting at the cell corners at full size.
      HalfWidth = (2.0 * Grow - DY / (CellH / 2)) * (CellW / 2);
    }
    Spans.Clear();
    if (HalfWidth > 0.0) {
      for (int C = 0; C < Cols; ++C) {
        const int Left = static_cast<int>(int64_t{F.Width} * C / Cols);
        const int Right = static_cast<int>(int64_t{F.Width} * (C + 1) / Cols);
        const double Centre = (C + 0.5) * CellW;
        Spans.Add(std::max(Left, static_cast<int>(std::ceil(Centre - HalfWidth - 0.5))),
                  std::min(Right, static_cast<int>(std::ceil(Centre + HalfWidth - 0.5))));
      }
    }
    ComposeRows(F, Y, Y + 1, Spans, Inner, Outer);
  }
}

}  // namespace Effects
