/*
 * Checks the background painter and the function that builds a show's background bitmap. The first
 * tests paint straight onto a TPixelFrame pre-filled with Marker, so any pixel left unpainted
 * stays recognisable. They cover gradient bands, the protected band fillers, setters that repaint
 * only on change, and colour conversion. The TBackgroundFiles fixture writes pictures and store
 * files into a fresh temporary folder and calls BuildBackgroundBitmap with a show's settings, a
 * store path and a Temp folder. It checks stretched, fitted and tiled layouts, black output when a
 * picture cannot be had, and that Temp is left empty.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "UnitBackground.h"
#include "UnitGlobe.h"
#include "UnitScreenSaverFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Marker = 0xFF123456u;  // a canvas colour no painter produces here
constexpr uint32_t WhitePixel = 0xFFFFFFFFu;
constexpr uint32_t BlackPixel = 0xFF000000u;
constexpr uint32_t RedPixel = 0xFFFF0000u;
constexpr uint32_t GreenPixel = 0xFF00FF00u;
constexpr uint32_t BluePixel = 0xFF0000FFu;

// Opaque grey with all three channels equal to Value, so Gray(254) is 0xFFFEFEFE.
uint32_t Gray(uint32_t Value) { return 0xFF000000u | Value << 16 | Value << 8 | Value; }

// An empty frame passes for any pixel.
bool AllPixels(const TPixelFrame& Frame, uint32_t Pixel) {
  for (uint32_t P : Frame.Pixels)
    if (P != Pixel) return false;
  return true;
}

// Line K counted from the gradient's start edge, checked to be one colour across.
uint32_t GradientLine(const TPixelFrame& Frame, uint8_t Direction, int32_t K) {
  // Relies on the horizontal directions being the values up to gdRightToLeft; these bands are
  // columns, and the others are rows.
  const bool Columns = Direction <= gdRightToLeft;
  const int32_t Extent = Columns ? Frame.Width : Frame.Height;
  const int32_t Across = Columns ? Frame.Height : Frame.Width;
  // Reversed directions count K from the far edge: on a 100-wide right-to-left gradient, K = 0
  // reads column 99.
  const int32_t Line = (Direction == gdRightToLeft || Direction == gdBottomToTop) ? Extent - 1 - K : K;
  const uint32_t First = Columns ? Frame.At(Line, 0) : Frame.At(0, Line);
  for (int32_t J = 1; J < Across; ++J) {
    const uint32_t P = Columns ? Frame.At(Line, J) : Frame.At(J, Line);
    EXPECT_EQ(P, First) << "line " << K << " is not one colour";
  }
  return First;
}

TPixelFrame PaintedGradient(uint8_t Direction, int32_t Extent, uint32_t Start, uint32_t End) {
  const bool Columns = Direction <= gdRightToLeft;
  // The canvas is only 3 lines across, which is enough for GradientLine to check that each band is
  // uniform.
  TPixelFrame Canvas(Columns ? Extent : 3, Columns ? 3 : Extent, Marker);
  TBackground Background(Canvas);
  Background.SetStartColor(Start);
  Background.SetEndColor(End);
  Background.SetDirection(Direction);
  // The explicit Paint makes sure the canvas is painted even when no setter changed a value from
  // its default.
  Background.Paint();
  return Canvas;
}

const uint8_t Directions[] = {gdLeftToRight, gdRightToLeft, gdTopToBottom, gdBottomToTop};

TEST(TBackgroundGradient, WhiteToBlackOver1024Lines) {
  for (uint8_t Direction : Directions) {
    SCOPED_TRACE(testing::Message() << "direction " << int(Direction));
    // With 1024 lines for 255 levels, each grey spans about four lines. The first band is already
    // 254, one step below the start colour, and the last five lines are 0.
    const TPixelFrame Canvas = PaintedGradient(Direction, 1024, 0xFFFFFF, 0);
    for (int32_t K = 0; K <= 3; ++K) EXPECT_EQ(GradientLine(Canvas, Direction, K), Gray(254)) << K;
    EXPECT_EQ(GradientLine(Canvas, Direction, 4), Gray(253));
    EXPECT_EQ(GradientLine(Canvas, Direction, 1018), Gray(1));
    for (int32_t K = 1019; K <= 1023; ++K) EXPECT_EQ(GradientLine(Canvas, Direction, K), Gray(0)) << K;
    // Bands never get lighter towards the end, and nothing of the canvas stays unpainted.
    for (int32_t K = 1; K < 1024; ++K)
      ASSERT_LE(GradientLine(Canvas, Direction, K) & 0xFF, GradientLine(Canvas, Direction, K - 1) & 0xFF);
  }
}

TEST(TBackgroundGradient, OneColourPerLineOver100Lines) {
  for (uint8_t Direction : Directions) {
    SCOPED_TRACE(testing::Message() << "direction " << int(Direction));
    // With 100 lines there are about 2.55 levels per line, so the steps are uneven: 253, 250, 248.
    const TPixelFrame Canvas = PaintedGradient(Direction, 100, 0xFFFFFF, 0);
    EXPECT_EQ(GradientLine(Canvas, Direction, 0), Gray(253));
    EXPECT_EQ(GradientLine(Canvas, Direction, 1), Gray(250));
    EXPECT_EQ(GradientLine(Canvas, Direction, 2), Gray(248));
    EXPECT_EQ(GradientLine(Canvas, Direction, 99), Gray(0));

    const TPixelFrame Coloured = PaintedGradient(Direction, 100, 0x10E0F0, 0x804020);
    // The last line reaches the end colour exactly.
    EXPECT_EQ(GradientLine(Coloured, Direction, 99), PixelFromColor(0x804020));
    // Red in the low byte of a show colour: 0xF0 red, 0xE0 green, 0x10 blue, one step on.
    EXPECT_EQ(GradientLine(Coloured, Direction, 0), PixelFromColor(0x11DFEE));
  }
}

TEST(TBackgroundGradient, OppositeDirectionsAreExactMirrors) {
  // Covers a single line and lengths on both sides of 256, where a line count above the number of
  // colour steps makes bands several lines wide.
  for (int32_t Extent : {1, 2, 100, 255, 256, 1366}) {
    SCOPED_TRACE(Extent);
    const TPixelFrame Right = PaintedGradient(gdLeftToRight, Extent, 0x2040F0, 0xF04020);
    const TPixelFrame Left = PaintedGradient(gdRightToLeft, Extent, 0x2040F0, 0xF04020);
    const TPixelFrame Down = PaintedGradient(gdTopToBottom, Extent, 0x2040F0, 0xF04020);
    const TPixelFrame Up = PaintedGradient(gdBottomToTop, Extent, 0x2040F0, 0xF04020);
    for (int32_t K = 0; K < Extent; ++K) {
      const uint32_t Expected = GradientLine(Right, gdLeftToRight, K);
      ASSERT_EQ(GradientLine(Left, gdRightToLeft, K), Expected) << K;
      ASSERT_EQ(GradientLine(Down, gdTopToBottom, K), Expected) << K;
      ASSERT_EQ(GradientLine(Up, gdBottomToTop, K), Expected) << K;
    }
    // Mirroring puts the end colour at (0, 0) for right-to-left and bottom-to-top.
    EXPECT_EQ(Left.At(0, 0), PixelFromColor(0xF04020));
    EXPECT_EQ(Up.At(0, 0), PixelFromColor(0xF04020));
  }
}

// Direction 4 lies beyond the four directions and mode 3 beyond the known modes. Neither may touch
// the canvas, not even through the repaint that a changed setter triggers. After that, mode 0
// paints the solid colour, whose default is black.
TEST(TBackground, UnknownModeOrDirectionPaintsNothing) {
  TPixelFrame Canvas(16, 9, Marker);
  TBackground Background(Canvas);
  Background.SetDirection(4);
  Background.SetStartColor(0x00FF00);
  EXPECT_TRUE(AllPixels(Canvas, Marker));
  Background.SetMode(3);
  Background.SetDirection(0);
  Background.Paint();
  EXPECT_TRUE(AllPixels(Canvas, Marker));
  Background.SetMode(0);  // now a known mode paints the solid colour
  EXPECT_TRUE(AllPixels(Canvas, BlackPixel));
}

// Reaches the band fillers and the brush.
class TBandProbe : public TBackground {
 public:
  using TBackground::TBackground;
  using TBackground::FillBandDown;
  using TBackground::FillBandLeft;
  using TBackground::FillBandRight;
  using TBackground::FillBandUp;
  // BrushPixel is the colour the band fillers paint with.
  void SetBrush(uint32_t Pixel) { BrushPixel = Pixel; }
};

TEST(TBackground, BandFillersAndTheirMirrors) {
  // Each case runs one filler on a 7 x 6 canvas and lists the rows or columns it must paint. Down
  // and Right paint lines a to b - 1 from the top or left edge. Up and Left count from the bottom
  // or right edge, so Up 1..3 paints rows 4 and 3, and Left 0..2 paints columns 6 and 5.
  const struct {
    void (TBandProbe::*Filler)(int32_t, int32_t);
    int32_t a, b;
    bool Rows;
    std::vector<int32_t> Painted;
  } Cases[] = {
      {&TBandProbe::FillBandDown, 1, 3, true, {1, 2}},
      {&TBandProbe::FillBandUp, 1, 3, true, {3, 4}},
      {&TBandProbe::FillBandRight, 2, 5, false, {2, 3, 4}},
      {&TBandProbe::FillBandLeft, 0, 2, false, {5, 6}},
      // a == b widens to the line before: outside the canvas for the first step...
      {&TBandProbe::FillBandDown, 0, 0, true, {}},
      {&TBandProbe::FillBandUp, 0, 0, true, {}},
      {&TBandProbe::FillBandRight, 0, 0, false, {}},
      {&TBandProbe::FillBandLeft, 0, 0, false, {}},
      // ... and one line before the band elsewhere.
      {&TBandProbe::FillBandDown, 3, 3, true, {2}},
      {&TBandProbe::FillBandUp, 3, 3, true, {3}},
      {&TBandProbe::FillBandRight, 4, 4, false, {3}},
      {&TBandProbe::FillBandLeft, 4, 4, false, {3}},
      // Bands reaching past the canvas are clipped.
      {&TBandProbe::FillBandDown, 4, 100, true, {4, 5}},
      {&TBandProbe::FillBandLeft, -3, 1, false, {6}},
      {&TBandProbe::FillBandRight, 5, 2, false, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << (C.Rows ? "rows " : "columns ") << C.a << ".." << C.b);
    TPixelFrame Canvas(7, 6, Marker);
    TBandProbe Probe(Canvas);
    Probe.SetBrush(RedPixel);
    (Probe.*C.Filler)(C.a, C.b);
    for (int32_t Y = 0; Y < Canvas.Height; ++Y)
      for (int32_t X = 0; X < Canvas.Width; ++X) {
        const int32_t Line = C.Rows ? Y : X;
        const bool Painted = std::find(C.Painted.begin(), C.Painted.end(), Line) != C.Painted.end();
        // Every pixel is checked, so painting outside the listed lines also fails.
        ASSERT_EQ(Canvas.At(X, Y), Painted ? RedPixel : Marker) << X << "," << Y;
      }
  }
}

// Counts Paint calls; the counts only rise if the setters reach this override through a virtual
// Paint.
class TPaintCounter : public TBackground {
 public:
  using TBackground::TBackground;
  void Paint() override {
    ++Paints;
    TBackground::Paint();
  }
  int Paints = 0;
};

TEST(TBackground, SettersRepaintOnlyOnChange) {
  using TSetter = std::function<void(TBackground&, bool)>;  // false: the default, true: another value
  const struct {
    const char* Name;
    TSetter Set;
  } Setters[] = {
      {"Mode", [](TBackground& B, bool New) { B.SetMode(New ? 0 : 1); }},
      {"StartColor", [](TBackground& B, bool New) { B.SetStartColor(New ? 0xFFFFFE : 0xFFFFFF); }},
      {"EndColor", [](TBackground& B, bool New) { B.SetEndColor(New ? 0x010000 : 0); }},
      {"SolidColor", [](TBackground& B, bool New) { B.SetSolidColor(New ? 0x0000FF : 0); }},
      {"Direction", [](TBackground& B, bool New) { B.SetDirection(New ? 3 : 0); }},
      {"PictureFile", [](TBackground& B, bool New) { B.SetPictureFile(New ? "pic.png" : ""); }},
      {"PictureMode", [](TBackground& B, bool New) { B.SetPictureMode(New ? 2 : 0); }},
  };
  // For each setter, the expected counts run 0, 1, 1, 2: setting the default paints nothing, a new
  // value paints once, the same value again paints nothing, and going back paints again.
  for (const auto& S : Setters) {
    SCOPED_TRACE(S.Name);
    TPixelFrame Canvas(4, 4, Marker);
    TPaintCounter Background(Canvas);
    S.Set(Background, false);
    EXPECT_EQ(Background.Paints, 0);
    S.Set(Background, true);
    EXPECT_EQ(Background.Paints, 1);
    S.Set(Background, true);
    EXPECT_EQ(Background.Paints, 1);
    S.Set(Background, false);
    EXPECT_EQ(Background.Paints, 2);
  }

  TPixelFrame Canvas(4, 4, Marker);
  TPaintCounter Background(Canvas);
  Background.SetPictureFile("Pic.png");
  Background.SetPictureFile("pic.png");  // names compare exactly, case included
  EXPECT_EQ(Background.Paints, 2);
}

TEST(TBackground, SolidColourIsConvertedToPixels) {
  TPixelFrame Canvas(5, 3, Marker);
  TBackground Background(Canvas);
  Background.SetMode(bmSolid);
  EXPECT_TRUE(AllPixels(Canvas, BlackPixel));
  // Show colours keep red in the low byte, so 0x123456 means red 0x56, green 0x34 and blue 0x12,
  // giving the pixel 0xFF563412.
  Background.SetSolidColor(0x123456);
  EXPECT_TRUE(AllPixels(Canvas, 0xFF563412u));
}

// A temporary folder per test, removed with everything in it.
class TBackgroundFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces XXXXXX with a unique suffix and creates the folder; Temp inside it receives
    // the copies taken out of a store.
    std::string Template = (fs::temp_directory_path() / "background-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Template.data()), nullptr);
    Root = Template;
    Temp = Root / "Temp";
    fs::create_directory(Temp);
  }
  // Runs even after a failed assertion in the test body, so written files do not pile up.
  void TearDown() override { fs::remove_all(Root); }

  // 8 x 8 picture in four one-colour quadrants: red, green / blue, white.
  static QImage Quadrants() {
    QImage Image(8, 8, QImage::Format_RGB32);
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X)
        Image.setPixel(X, Y, Y < 4 ? (X < 4 ? RedPixel : GreenPixel) : (X < 4 ? BluePixel : WhitePixel));
    return Image;
  }

  std::string Save(const QImage& Image, const std::string& Name) const {
    const fs::path Path = Root / Name;
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(Image.save(QString::fromStdString(Path.string()), "PNG"));
    return Path.string();
  }

  static std::vector<char> Bytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty vector.
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  // False if Temp itself is gone, so deleting the folder does not pass for emptying it.
  bool TempIsEmpty() const { return fs::is_directory(Temp) && fs::is_empty(Temp); }

  // A show with a background picture file in the given picture mode.
  static void PictureShow(TScreenSaverFile& Show, const std::string& File, uint8_t PictureMode) {
    Show.BackgroundMode = bmPicture;
    Show.BackgroundPicture = File;
    // StoreOffsetFile makes BackgroundPicture a path on disk; the store tests use a numeric offset
    // into the store file instead.
    Show.BackgroundPictureOffset = StoreOffsetFile;
    Show.BackgroundPictureMode = PictureMode;
  }

  TPixelFrame Build(const TScreenSaverFile& Show, int32_t W, int32_t H, const std::string& Store = "") const {
    // The default store path need not exist; only the tests that read from a store pass one.
    return BuildBackgroundBitmap(Show, Store.empty() ? (Root / "Show.mda").string() : Store, Temp.string(), W, H);
  }

  // Stretching 8 x 8 to 80 x 40 scales by 10 and 5, so each quadrant is 40 x 20 and the sampled
  // points sit well inside them.
  static void ExpectStretchedQuadrants(const TPixelFrame& Frame) {
    EXPECT_EQ(Frame.At(2, 2), RedPixel);
    EXPECT_EQ(Frame.At(77, 2), GreenPixel);
    EXPECT_EQ(Frame.At(2, 37), BluePixel);
    EXPECT_EQ(Frame.At(77, 37), WhitePixel);
  }

  // 8 x 8 fitted into 80 x 40: a 40 x 40 square at x = 20, black bars left and right.
  static void ExpectFittedQuadrants(const TPixelFrame& Frame) {
    // The picture is scaled by 5 to fill the 40 rows, and the remaining 40 columns are split as 20
    // black columns on each side.
    for (int32_t Y = 0; Y < 40; ++Y)
      for (int32_t X : {0, 19, 60, 79}) ASSERT_EQ(Frame.At(X, Y), BlackPixel) << X << "," << Y;
    EXPECT_EQ(Frame.At(20, 0), RedPixel);
    EXPECT_EQ(Frame.At(59, 0), GreenPixel);
    EXPECT_EQ(Frame.At(20, 39), BluePixel);
    EXPECT_EQ(Frame.At(59, 39), WhitePixel);
  }

  fs::path Root, Temp;
};

// Each case configures a default show with settings only, builds 16 x 300 and checks colours.
// Several cases show that painting follows the painter's repaint on change: settings equal to its
// defaults leave the new bitmap white.
TEST_F(TBackgroundFiles, SettingsOnly) {
  const struct {
    const char* Name;
    std::function<void(TScreenSaverFile&)> Configure;
    std::function<void(const TPixelFrame&)> Check;
  } Cases[] = {
      {"default show: solid black", [](TScreenSaverFile&) {},
       [](const TPixelFrame& F) { EXPECT_TRUE(AllPixels(F, BlackPixel)); }},
      {"unknown mode leaves the new bitmap white", [](TScreenSaverFile& S) { S.BackgroundMode = 3; },
       [](const TPixelFrame& F) { EXPECT_TRUE(AllPixels(F, WhitePixel)); }},
      {"gradient settings equal to the painter's defaults: nothing paints",
       [](TScreenSaverFile& S) { S.BackgroundMode = bmGradient; },
       [](const TPixelFrame& F) { EXPECT_TRUE(AllPixels(F, WhitePixel)); }},
      {"solid colour", [](TScreenSaverFile& S) { S.BackgroundColor = 0x0080FF; },
       [](const TPixelFrame& F) { EXPECT_TRUE(AllPixels(F, 0xFFFF8000u)); }},
      {"red to green, top to bottom",
       [](TScreenSaverFile& S) {
         S.BackgroundMode = bmGradient;
         // Show colours keep red in the low byte, so 0x0000FF is red and 0x00FF00 is green.
         S.GradientStartColor = 0x0000FF;
         S.GradientEndColor = 0x00FF00;
         S.GradientDirection = gdTopToBottom;
       },
       [](const TPixelFrame& F) {
         // The first row is already one step towards green: red 0xFE, green 0x01.
         EXPECT_EQ(F.At(0, 0), 0xFFFE0100u);
         EXPECT_EQ(F.At(15, 0), 0xFFFE0100u);
         EXPECT_EQ(F.At(7, 299), GreenPixel);
       }},
      {"only the direction differs from the defaults",
       [](TScreenSaverFile& S) {
         S.BackgroundMode = bmGradient;
         // Only the direction changes, so the default white-to-black gradient runs right to left,
         // with column 0 black.
         S.GradientDirection = gdRightToLeft;
       },
       [](const TPixelFrame& F) {
         EXPECT_EQ(F.At(0, 0), BlackPixel);
         // With 16 columns, each step is coarse, so the last column is 240 rather than 254.
         EXPECT_EQ(F.At(15, 299), Gray(240));
       }},
      {"unknown direction keeps the gradient painted before it was set",
       [](TScreenSaverFile& S) {
         S.BackgroundMode = bmGradient;
         S.GradientStartColor = 0x00FF00;
         // Direction 9 is unknown. The start colour's setter has already painted a gradient in the
         // default direction, and the unknown direction paints nothing over it.
         S.GradientDirection = 9;
       },
       [](const TPixelFrame& F) {
         // Green falls from 0xFF towards black over 16 columns, about 16 levels per column, so
         // column 0 already shows 0xF0.
         EXPECT_EQ(F.At(0, 0), PixelFromColor(0x00F000));
         EXPECT_EQ(F.At(15, 299), BlackPixel);
       }},
      {"a solid background ignores its picture",
       [](TScreenSaverFile& S) {
         S.BackgroundColor = 0x0000FF;
         S.BackgroundPicture = "missing.png";
         // The mode stays the default solid, so the missing picture is never looked at.
         S.BackgroundPictureOffset = StoreOffsetFile;
       },
       [](const TPixelFrame& F) { EXPECT_TRUE(AllPixels(F, RedPixel)); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMulitFile Show;
    C.Configure(Show);
    const TPixelFrame Frame = Build(Show, 16, 300);
    ASSERT_EQ(Frame.Width, 16);
    ASSERT_EQ(Frame.Height, 300);
    C.Check(Frame);
  }
}

TEST_F(TBackgroundFiles, PictureFileStretchedFittedTiled) {
  const std::string File = Save(Quadrants(), "quad.png");
  {
    TMulitFile Show;
    PictureShow(Show, File, pmStretch);
    ExpectStretchedQuadrants(Build(Show, 80, 40));
  }
  {
    TMulitFile Show;
    PictureShow(Show, File, pmFit);
    ExpectFittedQuadrants(Build(Show, 80, 40));
  }
  {
    TMulitFile Show;
    PictureShow(Show, File, pmTile);
    // 21 x 13 is not a multiple of 8, so the partial tiles at the right and bottom edges are
    // checked too.
    const TPixelFrame Frame = Build(Show, 21, 13);
    const QImage Source = Quadrants();
    for (int32_t Y = 0; Y < Frame.Height; ++Y)
      for (int32_t X = 0; X < Frame.Width; ++X)
        ASSERT_EQ(Frame.At(X, Y), Source.pixel(X % 8, Y % 8)) << X << "," << Y;
  }
  {
    // An unknown picture mode draws nothing after loading, so the stretched picture that
    // the picture file's own setter painted stays.
    TMulitFile Show;
    PictureShow(Show, File, 7);
    ExpectStretchedQuadrants(Build(Show, 80, 40));
  }
}

// A big JPEG is decoded at the DCT scale the canvas needs when stretched or fitted, and at
// its own size when tiled: the tile shows its top-left corner, not a shrunk picture.
TEST_F(TBackgroundFiles, BigJpegBackgroundsKeepTheirLayoutAtEveryScale) {
  QImage Big(960, 640, QImage::Format_RGB32);
  for (int Y = 0; Y < 640; ++Y)
    for (int X = 0; X < 960; ++X)
      Big.setPixel(X, Y, Y < 320 ? (X < 480 ? RedPixel : GreenPixel) : (X < 480 ? BluePixel : WhitePixel));
  const fs::path Path = Root / "big.jpg";
  ASSERT_TRUE(Big.save(QString::fromStdString(Path.string()), "JPG", 95));
  // JPEG compression shifts colours, so each channel may differ by up to 24 from the pure colour;
  // the alpha byte is ignored.
  const auto Near = [](uint32_t A, uint32_t B) {
    for (int Shift = 0; Shift < 24; Shift += 8)
      if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 24) return false;
    return true;
  };
  TMulitFile Show;
  PictureShow(Show, Path.string(), pmStretch);
  TPixelFrame Frame = Build(Show, 80, 40);
  EXPECT_TRUE(Near(Frame.At(2, 2), RedPixel) && Near(Frame.At(77, 2), GreenPixel) &&
              Near(Frame.At(2, 37), BluePixel) && Near(Frame.At(77, 37), WhitePixel));
  PictureShow(Show, Path.string(), pmFit);  // 960 x 640 into 90 x 40: 60 x 40 at x = 15
  Frame = Build(Show, 90, 40);
  // Columns 14 and 75 are just outside the picture, which spans columns 15 to 74.
  EXPECT_EQ(Frame.At(14, 20), BlackPixel);
  EXPECT_EQ(Frame.At(75, 20), BlackPixel);
  EXPECT_TRUE(Near(Frame.At(16, 1), RedPixel) && Near(Frame.At(73, 1), GreenPixel) &&
              Near(Frame.At(16, 38), BluePixel) && Near(Frame.At(73, 38), WhitePixel));
  PictureShow(Show, Path.string(), pmTile);
  Frame = Build(Show, 80, 40);
  // A tile shows the picture's top-left 80 x 40 pixels, all inside the red quadrant; a picture
  // shrunk to the screen would show all four colours.
  for (int32_t Y = 0; Y < 40; Y += 3)
    for (int32_t X = 0; X < 80; X += 3) ASSERT_TRUE(Near(Frame.At(X, Y), RedPixel)) << X << "," << Y;
}

TEST_F(TBackgroundFiles, TiledPictureLargerThanTheScreenShowsItsTopLeft) {
  QImage Large(30, 30, QImage::Format_RGB32);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X) Large.setPixel(X, Y, qRgb(X * 8, Y * 8, 77));
  TMulitFile Show;
  PictureShow(Show, Save(Large, "large.png"), pmTile);
  const TPixelFrame Frame = Build(Show, 20, 12);
  for (int32_t Y = 0; Y < 12; ++Y)
    for (int32_t X = 0; X < 20; ++X) ASSERT_EQ(Frame.At(X, Y), Large.pixel(X, Y)) << X << "," << Y;
}

TEST_F(TBackgroundFiles, ShowPathsWithBackslashes) {
  fs::create_directory(Root / "pics");
  Save(Quadrants(), "pics/quad.png");
  TMulitFile Show;
  // The part after the root uses backslashes, which the builder is expected to map to folder
  // separators to find pics/quad.png.
  PictureShow(Show, Root.string() + "\\pics\\quad.png", pmFit);
  ExpectFittedQuadrants(Build(Show, 80, 40));
}

TEST_F(TBackgroundFiles, PictureThatCannotBeHadPaintsBlack) {
  // Three ways to fail: no file, a file that is not a picture, and a folder with a picture's name.
  std::ofstream(Root / "broken.png") << "this is not a picture";
  fs::create_directory(Root / "folder.png");
  for (const std::string& File :
       {(Root / "missing.png").string(), (Root / "broken.png").string(), (Root / "folder.png").string()}) {
    SCOPED_TRACE(File);
    TMulitFile Show;
    PictureShow(Show, File, pmStretch);
    EXPECT_TRUE(AllPixels(Build(Show, 16, 9), BlackPixel));
  }
}

TEST_F(TBackgroundFiles, PictureFromTheStoreIsCopiedOutAndRemoved) {
  // The PNG bytes sit at offset 100 between filler bytes, so the builder must honour both the
  // offset and the length.
  const std::vector<char> Png = Bytes(Save(Quadrants(), "quad.png"));
  const std::string Store = (Root / "Show.mda").string();
  {
    std::ofstream Out(Store, std::ios::binary);
    Out << std::string(100, 'x');
    Out.write(Png.data(), static_cast<std::streamsize>(Png.size()));
    Out << std::string(50, 'y');
  }
  TMulitFile Show;
  Show.BackgroundMode = bmPicture;
  // With a numeric offset the bytes come from the store, and this name is never opened as a path.
  Show.BackgroundPicture = "C:\\Authoring\\Pictures\\Back.png";
  Show.BackgroundPictureOffset = 100;
  Show.BackgroundPictureLength = static_cast<int32_t>(Png.size());
  Show.BackgroundPictureMode = pmFit;
  ExpectFittedQuadrants(Build(Show, 80, 40, Store));
  // The copy written into Temp for decoding must be gone afterwards.
  EXPECT_TRUE(TempIsEmpty());
}

TEST_F(TBackgroundFiles, StoreCopyFailuresPaintBlackAndLeaveNothing) {
  const std::string Store = (Root / "Show.mda").string();
  std::ofstream(Store, std::ios::binary) << std::string(64, 'z');
  // The store holds 64 bytes of 'z'. Offset 60 with length 5 ends at 65, past the end, while
  // offset 0 with length 64 reads every byte but finds no picture.
  const struct {
    const char* Name;
    std::string StorePath;
    std::string Picture;
    int32_t Offset, Length;
  } Cases[] = {
      {"store missing", (Root / "none.mda").string(), "Back.png", 0, 10},
      {"range beyond the store", Store, "Back.png", 60, 5},
      {"location code without a rule", Store, "Back.png", StoreOffsetWeb, 5},
      {"store bytes that are no picture", Store, "Back.png", 0, 64},
      {"name without a file name", Store, "C:\\Pictures\\", 0, 10},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMulitFile Show;
    Show.BackgroundMode = bmPicture;
    Show.BackgroundPicture = C.Picture;
    Show.BackgroundPictureOffset = C.Offset;
    Show.BackgroundPictureLength = C.Length;
    // Each failure must paint plain black and leave no copy behind in Temp.
    EXPECT_TRUE(AllPixels(Build(Show, 16, 9, C.StorePath), BlackPixel));
    EXPECT_TRUE(TempIsEmpty());
  }
}

}  // namespace
