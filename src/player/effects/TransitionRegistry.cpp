// The catalogue: style number -> effect, parameters, name. Every style is one row here; the
// families hold the drawing, so adding or reordering effects never touches a function.
#include <algorithm>
#include <iterator>

#include "EffectFamilies.h"
#include "TransitionEffects.h"

namespace Effects {

namespace {

// One row of the catalogue. Name is what TransitionName returns, and RenderTransition calls Render
// with Params when it draws that style.
struct TTransitionEntry {
  const char* Name;
  TEffectFunction Render;  // null for style 0, which the dispatcher draws itself
  // Fixed parameters for this style. Rows use designated initialisers, so any field a row does not
  // name keeps its default from TEffectParams. For example, "Wipe left to right" sets only Dx = 1.
  TEffectParams Params;
};

// A row's position is its style number. The player refers to effects by number, so inserting,
// removing or moving a row renumbers every later style and changes what a saved style number
// shows. Row 0 has no Render function; RenderTransition never dispatches to it.
constexpr TTransitionEntry Catalogue[] = {
    {"No effect", nullptr, {}},
    // Wipes
    {"Wipe left to right", LinearWipe, {.Dx = 1}},
    {"Wipe right to left", LinearWipe, {.Dx = -1}},
    {"Wipe top to bottom", LinearWipe, {.Dy = 1}},
    {"Wipe bottom to top", LinearWipe, {.Dy = -1}},
    {"Diagonal wipe from top left", LinearWipe, {.Dx = 1, .Dy = 1}},
    {"Diagonal wipe from top right", LinearWipe, {.Dx = -1, .Dy = 1}},
    {"Diagonal wipe from bottom left", LinearWipe, {.Dx = 1, .Dy = -1}},
    {"Diagonal wipe from bottom right", LinearWipe, {.Dx = -1, .Dy = -1}},
    {"Wipe from centre to left and right", CentreWipe, {.Dx = 1}},
    {"Wipe from left and right to centre", CentreWipe, {.Dx = 1, .Closing = true}},
    {"Wipe from centre to top and bottom", CentreWipe, {.Dy = 1}},
    {"Wipe from top and bottom to centre", CentreWipe, {.Dy = 1, .Closing = true}},
    {"Corner wipe from top left", CornerWipe, {.Dx = 1, .Dy = 1}},
    {"Corner wipe from top right", CornerWipe, {.Dx = -1, .Dy = 1}},
    {"Corner wipe from bottom left", CornerWipe, {.Dx = 1, .Dy = -1}},
    {"Corner wipe from bottom right", CornerWipe, {.Dx = -1, .Dy = -1}},
    {"Wave wipe left to right", WaveWipe, {.Dx = 1, .Count = 3, .Variant = wfSine}},
    {"Wave wipe top to bottom", WaveWipe, {.Dy = 1, .Count = 4, .Variant = wfSine}},
    {"Zigzag wipe right to left", WaveWipe, {.Dx = -1, .Count = 6, .Variant = wfZigzag}},
    {"Zigzag wipe bottom to top", WaveWipe, {.Dy = -1, .Count = 8, .Variant = wfZigzag}},
    // Slides
    {"Slide in from left", SlideIn, {.Dx = 1}},
    {"Slide in from right", SlideIn, {.Dx = -1}},
    {"Slide in from top", SlideIn, {.Dy = 1}},
    {"Slide in from bottom", SlideIn, {.Dy = -1}},
    {"Slide in from top left", SlideIn, {.Dx = 1, .Dy = 1}},
    {"Slide in from top right", SlideIn, {.Dx = -1, .Dy = 1}},
    {"Slide in from bottom left", SlideIn, {.Dx = 1, .Dy = -1}},
    {"Slide in from bottom right", SlideIn, {.Dx = -1, .Dy = -1}},
    {"Push to the right", Push, {.Dx = 1}},
    {"Push to the left", Push, {.Dx = -1}},
    {"Push down", Push, {.Dy = 1}},
    {"Push up", Push, {.Dy = -1}},
    {"Reveal to the right", Reveal, {.Dx = 1}},
    {"Reveal to the left", Reveal, {.Dx = -1}},
    {"Reveal downwards", Reveal, {.Dy = 1}},
    {"Reveal upwards", Reveal, {.Dy = -1}},
    {"Doors close from left and right", Doors, {.Dx = 1, .Closing = true}},
    {"Doors open to left and right", Doors, {.Dx = 1}},
    {"Doors close from top and bottom", Doors, {.Dy = 1, .Closing = true}},
    {"Doors open to top and bottom", Doors, {.Dy = 1}},
    {"Horizontal strips slide in from both sides", StripSlide, {.Dx = 1, .Count = 8}},
    {"Vertical strips slide in from top and bottom", StripSlide, {.Dy = 1, .Count = 10}},
    // Blinds and slats
    {"Horizontal blinds, 6 bands", Blinds, {.Dy = 1, .Count = 6, .Variant = bfSweep}},
    {"Horizontal blinds, 12 bands", Blinds, {.Dy = 1, .Count = 12, .Variant = bfSweep}},
    {"Horizontal blinds upwards, 24 bands", Blinds, {.Dy = -1, .Count = 24, .Variant = bfSweep}},
    {"Vertical blinds, 8 bands", Blinds, {.Dx = 1, .Count = 8, .Variant = bfSweep}},
    {"Vertical blinds, 16 bands", Blinds, {.Dx = 1, .Count = 16, .Variant = bfSweep}},
    {"Vertical blinds leftwards, 32 bands", Blinds, {.Dx = -1, .Count = 32, .Variant = bfSweep}},
    {"Horizontal slats opening", Blinds, {.Dy = 1, .Count = 8, .Variant = bfFromCentres}},
    {"Vertical slats opening", Blinds, {.Dx = 1, .Count = 10, .Variant = bfFromCentres}},
    {"Horizontal slats closing", Blinds, {.Dy = 1, .Count = 5, .Variant = bfToCentres}},
    {"Vertical slats closing", Blinds, {.Dx = 1, .Count = 6, .Variant = bfToCentres}},
    {"Horizontal comb", Comb, {.Dx = 1, .Count = 16}},
    {"Vertical comb", Comb, {.Dy = 1, .Count = 20}},
    {"Diagonal blinds falling left", DiagonalBlinds, {.Dx = 1, .Count = 12}},
    {"Diagonal blinds falling right", DiagonalBlinds, {.Dx = -1, .Count = 12}},
    // Checkerboards, blocks and strips
    {"Checkerboard across", Checkerboard, {.Dx = 1, .Count = 8}},
    {"Checkerboard down", Checkerboard, {.Dy = 1, .Count = 8}},
    {"Checkerboard squares in turn", BlockSequence, {.Count = 9, .Variant = coCheckerPops}},
    {"Blocks row by row", BlockSequence, {.Count = 9, .Variant = coRows}},
    {"Blocks column by column", BlockSequence, {.Count = 9, .Variant = coColumns}},
    {"Snake of blocks along rows", BlockSequence, {.Count = 9, .Variant = coSnakeRows}},
    {"Snake of blocks along columns", BlockSequence, {.Count = 9, .Variant = coSnakeColumns}},
    {"Spiral of blocks inwards", BlockSequence, {.Count = 9, .Variant = coSpiralIn}},
    {"Spiral of blocks outwards", BlockSequence, {.Count = 9, .Variant = coSpiralOut}},
    {"Blocks diagonally from top left", BlockSequence, {.Count = 11, .Variant = coDiagonal}},
    {"Blocks in rings from the centre", BlockSequence, {.Count = 11, .Variant = coRingsOut}},
    {"Horizontal strips interleaved", Strips, {.Dy = 1, .Count = 15, .Variant = soInterleaved}},
    {"Vertical strips interleaved", Strips, {.Dx = 1, .Count = 17, .Variant = soInterleaved}},
    {"Horizontal strips from the edges in", Strips, {.Dy = 1, .Count = 13, .Variant = soEdgesIn}},
    {"Vertical strips from the centre out", Strips, {.Dx = 1, .Count = 15, .Variant = soCentreOut}},
    // Dissolves
    {"Pixel dissolve", PixelDissolve, {}},
    {"Dissolve in small blocks", BlockDissolve, {.Count = 4}},
    {"Dissolve in blocks", BlockDissolve, {.Count = 8}},
    {"Dissolve in large blocks", BlockDissolve, {.Count = 16}},
    {"Dissolve in huge blocks", BlockDissolve, {.Count = 32}},
    {"Random horizontal lines", LineDissolve, {.Dy = 1, .Count = 1}},
    {"Random vertical lines", LineDissolve, {.Dx = 1, .Count = 1}},
    {"Random horizontal bars", LineDissolve, {.Dy = 1, .Count = 6}},
    {"Random vertical bars", LineDissolve, {.Dx = 1, .Count = 6}},
    {"Dissolve from left to right", NoisyWipe, {.Variant = drLeftToRight}},
    {"Dissolve from top to bottom", NoisyWipe, {.Variant = drTopToBottom}},
    {"Dissolve from the centre out", NoisyWipe, {.Variant = drCentreOut}},
    {"Drips", Drips, {.Dy = 1, .Count = 3}},
    {"Rising bars", Drips, {.Dy = -1, .Count = 12}},
    // Fades
    {"Cross-fade", CrossFade, {}},
    {"Fade through black", FadeThroughBlack, {}},
    // Shapes
    {"Circle opening", CircleIris, {.Variant = isCircle}},
    {"Circle closing", CircleIris, {.Variant = isCircle, .Closing = true}},
    {"Ellipse opening", CircleIris, {.Variant = isEllipse}},
    {"Ellipse closing", CircleIris, {.Variant = isEllipse, .Closing = true}},
    {"Diamond opening", PolygonIris, {.Variant = pgDiamond}},
    {"Diamond closing", PolygonIris, {.Variant = pgDiamond, .Closing = true}},
    {"Rectangle opening", PolygonIris, {.Variant = pgRectangle}},
    {"Rectangle closing", PolygonIris, {.Variant = pgRectangle, .Closing = true}},
    {"Star opening", PolygonIris, {.Variant = pgStar}},
    {"Star closing", PolygonIris, {.Variant = pgStar, .Closing = true}},
    {"Diagonal cross opening", PolygonIris, {.Variant = pgCross}},
    {"Diagonal cross closing", PolygonIris, {.Variant = pgCross, .Closing = true}},
    {"Plus opening", PolygonIris, {.Variant = pgPlus}},
    {"Plus closing", PolygonIris, {.Variant = pgPlus, .Closing = true}},
    {"Triangle opening", PolygonIris, {.Variant = pgTriangle}},
    {"Triangle closing", PolygonIris, {.Variant = pgTriangle, .Closing = true}},
    {"Hexagon opening", PolygonIris, {.Variant = pgHexagon}},
    {"Hexagon closing", PolygonIris, {.Variant = pgHexagon, .Closing = true}},
    {"Circles opening", ShapeGrid, {.Count = 6, .Variant = gsCircles}},
    {"Circles closing", ShapeGrid, {.Count = 6, .Variant = gsCircles, .Closing = true}},
    {"Diamonds opening", ShapeGrid, {.Count = 5, .Variant = gsDiamonds}},
    {"Diamonds closing", ShapeGrid, {.Count = 5, .Variant = gsDiamonds, .Closing = true}},
    // Clocks, fans and spirals
    {"Clock wipe clockwise", ClockWipe, {.Dx = 1, .Count = 1, .Variant = 0}},
    {"Clock wipe anticlockwise", ClockWipe, {.Dx = -1, .Count = 1, .Variant = 0}},
    {"Clock wipe from six o'clock", ClockWipe, {.Dx = 1, .Count = 1, .Variant = 6}},
    {"Two-hand clock wipe", ClockWipe, {.Dx = 1, .Count = 2, .Variant = 0}},
    {"Windmill", ClockWipe, {.Dx = -1, .Count = 4, .Variant = 1}},
    {"Fan from the top", FanWipe, {.Variant = pvTopCentre}},
    {"Fan from the left", FanWipe, {.Variant = pvLeftCentre}},
    {"Fan from the bottom left corner", FanWipe, {.Variant = pvBottomLeft}},
    {"Split fan from twelve o'clock", SplitFan, {}},
    {"Spiral outwards", Spiral, {.Dx = 1, .Count = 3}},
    {"Spiral inwards", Spiral, {.Dx = -1, .Count = 3, .Closing = true}},
    // Zooms and stretches
    {"Zoom in", Zoom, {}},
    {"Zoom out", Zoom, {.Closing = true}},
    {"Zoom in from top left", Zoom, {.Dx = -1, .Dy = -1}},
    {"Stretch from the centre across", Stretch, {.Dx = 1}},
    {"Stretch from the centre down", Stretch, {.Dy = 1}},
    {"Squeeze to the right", Squeeze, {.Dx = 1}},
    {"Squeeze down", Squeeze, {.Dy = 1}},
};

// Ties the table to the public style count. Adding or dropping a row without changing
// TransitionStyleCount stops the build. This keeps the indices that RenderTransition (1..127) and
// TransitionName (0..127) let through inside the array.
static_assert(std::size(Catalogue) == TransitionStyleCount, "one catalogue row per style");

}  // namespace

}  // namespace Effects

// Draws one frame of a transition. It clamps the progress, answers the trivial cases with a copy
// of a whole frame, and otherwise sizes Out and hands one frame description to the style's family
// function. Effects only ever see frames of equal size that are not empty, with progress strictly
// between 0 and 100.
void RenderTransition(int Style, const TPixelFrame& From, const TPixelFrame& To, int Progress, uint32_t Seed,
                      TPixelFrame& Out) {
  using namespace Effects;
  // Out-of-range progress is pinned rather than rejected. For example, -5 draws as 0 (From) and
  // 130 draws as 100 (To).
  Progress = std::clamp(Progress, 0, 100);
  // Valid is false for style 0, which has a null Render, for any number outside 1..127, and when
  // To's size differs from From's. All of these fall through to the whole-frame copy below.
  const bool Valid = Style > 0 && Style < TransitionStyleCount && To.Width == From.Width && To.Height == From.Height;
  // The frame shown when no effect is drawn. At progress 0 it is From; at any other progress it is
  // To. So an invalid style at 40 shows To at once, which is how style 0 behaves.
  const TPixelFrame& Whole = Progress == 0 ? From : To;
  // The endpoints are copied exactly instead of being drawn, so no effect has to reproduce From at
  // 0 or To at 100 pixel for pixel. An empty From also stops here. When Valid holds, To has the
  // same size as From, so the copy also gives Out the right size.
  if (!Valid || Progress == 0 || Progress == 100 || From.Empty()) {
    Out = Whole;
    return;
  }
  // Out takes the frames' size before drawing, because the families write rows of Out using
  // F.Width and F.Height.
  Out.Width = From.Width;
  Out.Height = From.Height;
  // Only resized, not cleared. The effect function draws over this buffer, so Out's earlier pixels
  // are not reset here.
  Out.Pixels.resize(From.Pixels.size());
  // Style is in 1..127 here because Valid held, and the static_assert guarantees that many rows
  // exist.
  const TTransitionEntry& Entry = Catalogue[Style];
  // Progress is already clamped to 1..99 at this point. Seed and Style are passed along so that
  // randomised effects and cached key maps can depend on them.
  const TEffectFrame Frame{From, To, Out, From.Width, From.Height, Progress, Seed, Style};
  // Render is non-null here, since only row 0 lacks one and style 0 never reaches this line.
  Entry.Render(Frame, Entry.Params);
}

// Unlike RenderTransition, this accepts style 0 and returns its row's name, "No effect".
const char* TransitionName(int Style) {
  // Negative or too-large numbers return an empty name instead of indexing past the table.
  if (Style < 0 || Style >= TransitionStyleCount) return "";
  return Effects::Catalogue[Style].Name;
}
