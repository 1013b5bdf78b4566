// Slides, pushes, reveals and doors: whole pictures (or parts of them) drawn at an offset.
// Each frame is a base picture plus moving pieces copied row by row with memcpy.
#include <algorithm>
#include <vector>

#include "EffectFamilies.h"

namespace Effects {

namespace {

// The rectangle [X0, X1) x [Y0, Y1) of Source, drawn moved by (OffsetX, OffsetY).
struct TPiece {
  const TPixelFrame* Source;
  int X0;
  int Y0;
  int X1;
  int Y1;
  int OffsetX;
  int OffsetY;
};

void DrawPiece(const TEffectFrame& F, const TPiece& P) {
  const int X0 = std::max(P.X0, -P.OffsetX);
  const int X1 = std::min(P.X1, F.Width - P.OffsetX);
  const int Y0 = std::max(P.Y0, -P.OffsetY);
  const int Y1 = std::min(P.Y1, F.Height - P.OffsetY);
  for (int Y = Y0; Y < Y1; ++Y) CopyPixels(F.Out.Row(Y + P.OffsetY) + X0 + P.OffsetX, P.Source->Row(Y) + X0, X1 - X0);
}

TPiece Whole(const TEffectFrame& F, const TPixelFrame& Source, int OffsetX, int OffsetY) {
  return {&Source, 0, 0, F.Width, F.Height, OffsetX, OffsetY};
}

// Offset of a picture that enters moving in direction D (-1, 0, 1) along an axis of Length.
int EnteringOffset(const TEffectFrame& F, int D, int Length) { return D * (F.Part(Length) - Length); }

}  // namespace

void SlideIn(const TEffectFrame& F, const TEffectParams& P) {
  CopyRows(F, 0, F.Height, F.From);
  DrawPiece(F, Whole(F, F.To, EnteringOffset(F, P.Dx, F.Width), EnteringOffset(F, P.Dy, F.Height)));
}

void Push(const TEffectFrame& F, const TEffectParams& P) {
  const int OffsetX = EnteringOffset(F, P.Dx, F.Width);
  const int OffsetY = EnteringOffset(F, P.Dy, F.Height);
  DrawPiece(F, Whole(F, F.From, OffsetX + P.Dx * F.Width, OffsetY + P.Dy * F.Height));
  DrawPiece(F, Whole(F, F.To, OffsetX, OffsetY));
}

void Reveal(const TEffectFrame& F, const TEffectParams& P) {
  CopyRows(F, 0, F.Height, F.To);
  DrawPiece(F, Whole(F, F.From, P.Dx * F.Part(F.Width), P.Dy * F.Part(F.Height)));
}

void Doors(const TEffectFrame& F, const TEffectParams& P) {
  const bool Sideways = P.Dx != 0;
  const int Length = Sideways ? F.Width : F.Height;
  const int Half = Length / 2;
  // Closing: the new picture's halves come in from both edges; opening: the old one's leave.
  const TPixelFrame& Moving = P.Closing ? F.To : F.From;
  const int LowShift = P.Closing ? F.Part(Half) - Half : -F.Part(Half);
  const int HighShift = P.Closing ? (Length - Half) - F.Part(Length - Half) : F.Part(Length - Half);
  CopyRows(F, 0, F.Height, P.Closing ? F.From : F.To);
  if (Sideways) {
    DrawPiece(F, {&Moving, 0, 0, Half, F.Height, LowShift, 0});
    DrawPiece(F, {&Moving, Half, 0, F.Width, F.Height, HighShift, 0});
  } else {
    DrawPiece(F, {&Moving, 0, 0, F.Width, Half, 0, LowShift});
    DrawPiece(F, {&Moving, 0, Half, F.Width, F.Height, 0, HighShift});
  }
}

void StripSlide(const TEffectFrame& F, const TEffectParams& P) {
  const bool Rows = P.Dx != 0;
  const int Across = Rows ? F.Height : F.Width;
  const int Travel = Rows ? F.Width : F.Height;
  CopyRows(F, 0, F.Height, F.From);
  for (int I = 0; I < P.Count; ++I) {
    const int A0 = static_cast<int>(int64_t{Across} * I / P.Count);
    const int A1 = static_cast<int>(int64_t{Across} * (I + 1) / P.Count);
    const int Shift = EnteringOffset(F, I % 2 == 0 ? 1 : -1, Travel);
    if (Rows)
      DrawPiece(F, {&F.To, 0, A0, F.Width, A1, Shift, 0});
    else
      DrawPiece(F, {&F.To, A0, 0, A1, F.Height, 0, Shift});
  }
}

}  // namespace Effects
