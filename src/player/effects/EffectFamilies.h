// Every effect function of the catalogue, by family. The registry table pairs them with
// parameters and names; nothing else calls them.
#pragma once

#include "EffectKit.h"

namespace Effects {

// Variants, by the family that reads them.
enum TWaveForm { wfSine, wfZigzag };
enum TBlindsForm { bfSweep, bfFromCentres, bfToCentres };
enum TCellOrder {
  coRows,
  coColumns,
  coSnakeRows,
  coSnakeColumns,
  coSpiralIn,
  coSpiralOut,
  coDiagonal,
  coRingsOut,
  coCheckerPops,
};
enum TStripOrder { soInterleaved, soEdgesIn, soCentreOut };
enum TDrift { drLeftToRight, drTopToBottom, drCentreOut };
enum TIrisShape { isCircle, isEllipse };
enum TPolygon { pgDiamond, pgRectangle, pgStar, pgCross, pgPlus, pgTriangle, pgHexagon };
enum TGridShape { gsCircles, gsDiamonds };
enum TPivot { pvTopCentre, pvLeftCentre, pvBottomLeft };

// Wipes.cpp: a straight or wavy edge crosses the frame.
void LinearWipe(const TEffectFrame& F, const TEffectParams& P);  // Dx, Dy: travel; both set = diagonal
void CentreWipe(const TEffectFrame& F, const TEffectParams& P);  // Dx: columns, Dy: rows; Closing: edges in
void CornerWipe(const TEffectFrame& F, const TEffectParams& P);  // Dx, Dy: the growing box's corner
void WaveWipe(const TEffectFrame& F, const TEffectParams& P);    // Dx or Dy: travel; Variant 0 sine, 1 zigzag

// Slides.cpp: pictures move instead of being uncovered in place.
void SlideIn(const TEffectFrame& F, const TEffectParams& P);     // the new picture moves in over the old
void Push(const TEffectFrame& F, const TEffectParams& P);        // the new picture pushes the old one out
void Reveal(const TEffectFrame& F, const TEffectParams& P);      // the old picture moves away
void Doors(const TEffectFrame& F, const TEffectParams& P);       // halves part (or close, Closing)
void StripSlide(const TEffectFrame& F, const TEffectParams& P);  // Count strips from alternate sides

// Blinds.cpp: bands that each do a small wipe at the same time.
void Blinds(const TEffectFrame& F, const TEffectParams& P);  // Variant 0 sweep, 1 from band centres, 2 to them
void Comb(const TEffectFrame& F, const TEffectParams& P);    // bands wiped from alternate sides
void DiagonalBlinds(const TEffectFrame& F, const TEffectParams& P);

// Blocks.cpp: cells of a grid turning in a set order.
void Checkerboard(const TEffectFrame& F, const TEffectParams& P);
void BlockSequence(const TEffectFrame& F, const TEffectParams& P);  // Variant: order of the cells
void Strips(const TEffectFrame& F, const TEffectParams& P);         // Variant: order of the strips

// Dissolves.cpp: seeded random orders.
void PixelDissolve(const TEffectFrame& F, const TEffectParams& P);
void BlockDissolve(const TEffectFrame& F, const TEffectParams& P);  // Count: block size in pixels
void LineDissolve(const TEffectFrame& F, const TEffectParams& P);   // Dx: columns, Dy: rows; Count: thickness
void NoisyWipe(const TEffectFrame& F, const TEffectParams& P);      // Variant: direction of the drift
void Drips(const TEffectFrame& F, const TEffectParams& P);          // Dy: down or up; Count: column width

// Fades.cpp: blends rather than masks.
void CrossFade(const TEffectFrame& F, const TEffectParams& P);
void FadeThroughBlack(const TEffectFrame& F, const TEffectParams& P);

// Shapes.cpp: an outline grows from the centre (or shrinks onto it, Closing).
void CircleIris(const TEffectFrame& F, const TEffectParams& P);   // Variant 0 circle, 1 frame-shaped ellipse
void PolygonIris(const TEffectFrame& F, const TEffectParams& P);  // Variant: shape
void ShapeGrid(const TEffectFrame& F, const TEffectParams& P);    // Variant 0 circles, 1 diamonds; Count across

// Sweeps.cpp: edges that turn around a point.
void ClockWipe(const TEffectFrame& F, const TEffectParams& P);  // Count hands, Dx turn, Variant start hour
void FanWipe(const TEffectFrame& F, const TEffectParams& P);    // Variant: pivot
void SplitFan(const TEffectFrame& F, const TEffectParams& P);   // opens both ways from 12 o'clock
void Spiral(const TEffectFrame& F, const TEffectParams& P);     // Count turns, Dx turn, Closing: inwards

// Zooms.cpp: scaled copies of a picture.
void Zoom(const TEffectFrame& F, const TEffectParams& P);     // Dx, Dy: anchor (0 centre); Closing: old shrinks
void Stretch(const TEffectFrame& F, const TEffectParams& P);  // Dx: widens, Dy: heightens, from the centre
void Squeeze(const TEffectFrame& F, const TEffectParams& P);  // the new picture squeezes the old one aside

}  // namespace Effects
