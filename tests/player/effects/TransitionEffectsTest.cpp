// The transition catalogue: ends of every effect, where output pixels may come from,
// determinism, distinctness of all styles, and exact pixels of a few effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "TransitionEffects.h"

namespace {

// Two frames whose every pixel is unique and tells its picture apart: the old one has
// blue 0, the new one blue 255, and red/green encode the position differently in each.
TPixelFrame OldFrame(int W, int H) {
  // Red follows X and green follows Y, each scaled to 0..255. std::max(1, W - 1) keeps a frame one
  // pixel wide or high from dividing by zero. On 64 x 48, (0,0) is 0xFF000000 and (63,47) is
  // 0xFFFFFF00. For widths up to 256 each column gets its own red value, which the tests here rely
  // on.
  TPixelFrame F(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      F.Row(Y)[X] = 0xFF000000u | (static_cast<uint32_t>(X * 255 / std::max(1, W - 1)) << 16) |
                    (static_cast<uint32_t>(Y * 255 / std::max(1, H - 1)) << 8);
  return F;
}

// Mirrors OldFrame but with blue 255, red falling with Y and green rising with X, so an old and a
// new pixel never match. On 64 x 48, (0,0) is 0xFFFF00FF and (63,47) is 0xFF00FFFF.
TPixelFrame NewFrame(int W, int H) {
  TPixelFrame F(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      F.Row(Y)[X] = 0xFF0000FFu | (static_cast<uint32_t>(255 - Y * 255 / std::max(1, H - 1)) << 16) |
                    (static_cast<uint32_t>(X * 255 / std::max(1, W - 1)) << 8);
  return F;
}

// Out starts default-constructed, so RenderTransition has to size it itself, as the ends test
// checks. Seed 7 is used unless a test passes another.
TPixelFrame Render(int Style, const TPixelFrame& From, const TPixelFrame& To, int Progress, uint32_t Seed = 7) {
  TPixelFrame Out;
  RenderTransition(Style, From, To, Progress, Seed, Out);
  return Out;
}

// Extracts one 8-bit channel: shift 0 is blue, 8 green and 16 red, matching the layout the two
// frame builders write.
int Channel(uint32_t P, int Shift) { return static_cast<int>((P >> Shift) & 0xFFu); }

// Looks a style up by its catalogue name. An unknown name records a non-fatal failure and falls
// back to style 0, so the rest of the test still runs.
int StyleNamed(const std::string& Name) {
  for (int S = 0; S < TransitionStyleCount; ++S)
    if (Name == TransitionName(S)) return S;
  ADD_FAILURE() << "no style named " << Name;
  return 0;
}

// These two styles mix colours rather than move whole pixels, so tests hold them to per-channel
// bounds instead of exact pixel origins.
bool IsBlend(int Style) {
  return Style == StyleNamed("Cross-fade") || Style == StyleNamed("Fade through black");
}

constexpr int W = 64;
constexpr int H = 48;

// Each test in this suite runs once per style, with both 64 x 48 pictures built afresh per test.
class EveryStyle : public ::testing::TestWithParam<int> {
 protected:
  const TPixelFrame From = OldFrame(W, H);
  const TPixelFrame To = NewFrame(W, H);
};

TEST_P(EveryStyle, EndsAreTheTwoPictures) {
  const int Style = GetParam();
  const TPixelFrame Start = Render(Style, From, To, 0);
  EXPECT_EQ(Start.Width, W);
  EXPECT_EQ(Start.Height, H);
  EXPECT_EQ(Start.Pixels, From.Pixels);
  EXPECT_EQ(Render(Style, From, To, 100).Pixels, To.Pixels);
  // Progress is clamped: -5 must behave like 0 and 140 like 100, so both ends are the untouched
  // pictures.
  EXPECT_EQ(Render(Style, From, To, -5).Pixels, From.Pixels);
  EXPECT_EQ(Render(Style, From, To, 140).Pixels, To.Pixels);
}

// Where an output pixel may come from: anywhere in either picture for the effects that move
// or scale pictures; for blends, within (or, through black, below) both pictures at its place.
bool PixelAllowed(bool Blend, const TPixelFrame& From, const TPixelFrame& To, const std::unordered_set<uint32_t>& Known,
                  uint32_t P, size_t I) {
  // Every output pixel must stay fully opaque, whatever the effect.
  if (P >> 24 != 0xFFu) return false;
  // Moving or scaling effects may place any source pixel anywhere, so the only check is that it
  // exists in either picture.
  if (!Blend) return Known.count(P) != 0;
  // A blend channel may not exceed the brighter of the two source pixels at the same index, and
  // darker is allowed, which lets fade through black pass. For example, blue is 0 in the old
  // picture and 255 in the new, so any blue from 0 to 255 passes.
  for (int Shift : {0, 8, 16})
    if (Channel(P, Shift) > std::max(Channel(From.Pixels[I], Shift), Channel(To.Pixels[I], Shift))) return false;
  return true;
}

TEST_P(EveryStyle, PixelsComeFromThePictures) {
  const int Style = GetParam();
  const bool Blend = IsBlend(Style);
  // Known holds every pixel of both pictures. Since all of them are unique, a hit pins down one
  // real source pixel.
  std::unordered_set<uint32_t> Known(From.Pixels.begin(), From.Pixels.end());
  Known.insert(To.Pixels.begin(), To.Pixels.end());
  for (int Progress : {4, 25, 50, 75, 96}) {
    const TPixelFrame Out = Render(Style, From, To, Progress);
    ASSERT_EQ(Out.Pixels.size(), From.Pixels.size());
    // Bad stops at the first disallowed pixel, so a broken frame gives one message instead of
    // thousands.
    size_t Bad = 0;
    while (Bad < Out.Pixels.size() && PixelAllowed(Blend, From, To, Known, Out.Pixels[Bad], Bad)) ++Bad;
    EXPECT_EQ(Bad, Out.Pixels.size()) << TransitionName(Style) << " at " << Progress << ": stray pixel";
  }
}

TEST_P(EveryStyle, MiddleFrameIsNeitherPicture) {
  const int Style = GetParam();
  const TPixelFrame Mid = Render(Style, From, To, 50);
  // Style 0 switches to the new picture as soon as progress is above 0, checked at 1 and at 50, so
  // it has no middle frame.
  if (Style == 0) {
    EXPECT_EQ(Mid.Pixels, To.Pixels);
    EXPECT_EQ(Render(Style, From, To, 1).Pixels, To.Pixels);
    return;
  }
  EXPECT_NE(Mid.Pixels, From.Pixels) << TransitionName(Style);
  EXPECT_NE(Mid.Pixels, To.Pixels) << TransitionName(Style);
}

TEST_P(EveryStyle, SameSeedSameFrame) {
  const int Style = GetParam();
  const TPixelFrame First = Render(Style, From, To, 40, 1234);
  // Drawing other styles and sizes in between must not disturb cached tables.
  for (int Other = 1; Other < TransitionStyleCount; Other += 9) Render(Other, From, To, 40, 99);
  // Uses a 67 x 43 frame with the same seed, so any table sized for it must not leak into the
  // later 64 x 48 render.
  Render(Style, OldFrame(W + 3, H - 5), NewFrame(W + 3, H - 5), 40, 1234);
  EXPECT_EQ(Render(Style, From, To, 40, 1234).Pixels, First.Pixels) << TransitionName(Style);
}

// Effects that only choose, per position, the old or the new pixel must never turn a
// pixel back as progress grows.
TEST_P(EveryStyle, InPlaceEffectsNeverTurnBack) {
  const int Style = GetParam();
  std::vector<uint8_t> Shown(From.Pixels.size(), 0);
  bool InPlace = true;
  // Progress runs from 0 to 100 in steps of 4. As soon as a frame shows a pixel from neither
  // picture at its own place, the style moves or blends, so InPlace ends the loop and the rule
  // does not apply.
  for (int Progress = 0; Progress <= 100 && InPlace; Progress += 4) {
    const TPixelFrame Out = Render(Style, From, To, Progress);
    for (size_t I = 0; I < Out.Pixels.size(); ++I) {
      // Old and new pixels always differ in blue, so IsNew cannot mistake one for the other.
      const bool IsNew = Out.Pixels[I] == To.Pixels[I];
      if (!IsNew && Out.Pixels[I] != From.Pixels[I]) {
        InPlace = false;
        break;
      }
      ASSERT_FALSE(Shown[I] && !IsNew) << TransitionName(Style) << " pixel " << I << " at " << Progress;
      Shown[I] = IsNew;
    }
  }
}

// Range is half-open, so every style from 0 to TransitionStyleCount - 1 runs each EveryStyle test
// once.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryStyle, ::testing::Range(0, TransitionStyleCount));

TEST(TransitionCatalogue, NamesAreUniqueAndPresent) {
  std::set<std::string> Names;
  for (int S = 0; S < TransitionStyleCount; ++S) {
    const std::string Name = TransitionName(S);
    EXPECT_FALSE(Name.empty()) << S;
    EXPECT_TRUE(Names.insert(Name).second) << "duplicate name " << Name;
  }
  // Indexes out of range, below or past the end, give an empty name.
  EXPECT_STREQ(TransitionName(-1), "");
  EXPECT_STREQ(TransitionName(TransitionStyleCount), "");
}

TEST(TransitionCatalogue, EveryPairOfStylesLooksDifferent) {
  const TPixelFrame From = OldFrame(W, H);
  const TPixelFrame To = NewFrame(W, H);
  const int Stages[] = {25, 50, 75};
  std::vector<std::vector<TPixelFrame>> Frames(TransitionStyleCount);
  // Style 0 is left out: it shows the new picture at every stage, so it would match nothing else
  // anyway.
  for (int S = 1; S < TransitionStyleCount; ++S)
    for (int Progress : Stages) Frames[static_cast<size_t>(S)].push_back(Render(S, From, To, Progress));
  for (int A = 1; A < TransitionStyleCount; ++A) {
    for (int B = A + 1; B < TransitionStyleCount; ++B) {
      bool Differ = false;
      // Two styles count as different if any one of their 25, 50 or 75 percent frames differs.
      for (size_t I = 0; I < std::size(Stages) && !Differ; ++I)
        Differ = Frames[static_cast<size_t>(A)][I].Pixels != Frames[static_cast<size_t>(B)][I].Pixels;
      EXPECT_TRUE(Differ) << TransitionName(A) << " looks like " << TransitionName(B);
    }
  }
}

TEST(TransitionCatalogue, SeedChangesRandomEffects) {
  const TPixelFrame From = OldFrame(W, H);
  const TPixelFrame To = NewFrame(W, H);
  for (const char* Name : {"Pixel dissolve", "Dissolve in small blocks", "Random vertical lines", "Random horizontal bars",
                           "Dissolve from the centre out", "Drips"}) {
    const int Style = StyleNamed(Name);
    // Each listed effect must give a different half-way frame for seeds 1 and 2.
    EXPECT_NE(Render(Style, From, To, 50, 1).Pixels, Render(Style, From, To, 50, 2).Pixels) << Name;
  }
}

TEST(TransitionCatalogue, DissolvesTurnAboutTheProgressShare) {
  // A 200 x 150 frame has 30000 pixels, so the 4-point tolerance allows 1200 pixels either side.
  // At 20 percent, about 6000 pixels must be new.
  const TPixelFrame From = OldFrame(200, 150);
  const TPixelFrame To = NewFrame(200, 150);
  for (const char* Name : {"Pixel dissolve", "Dissolve from left to right", "Spiral outwards"}) {
    for (int Progress : {20, 50, 80}) {
      const TPixelFrame Out = Render(StyleNamed(Name), From, To, Progress);
      size_t New = 0;
      // Counts positions that show the new picture's own pixel at that place.
      for (size_t I = 0; I < Out.Pixels.size(); ++I) New += Out.Pixels[I] == To.Pixels[I];
      EXPECT_NEAR(100.0 * static_cast<double>(New) / static_cast<double>(Out.Pixels.size()), Progress, 4.0)
          << Name << " at " << Progress;
    }
  }
}

// Each case: style, frame size, progress, and for sample points where the pixel must come from.
struct TPixelCase {
  const char* Style;
  int Width;
  int Height;
  int Progress;
  // X and Y are the output position sampled.
  int X;
  int Y;
  // Source picture ('F' old, 'T' new) and the position in it.
  char Source;
  int SourceX;
  int SourceY;
};

// Worked cases at 50 percent unless noted. Wiping 100 columns gives columns 0..49 new. Wiping
// bottom to top at 30 turns rows 70..99. Sliding in from the left shows new column X + 50 at X.
// Pushing right moves the old picture 50 columns right. Revealing downwards at 25 moves the old
// picture 25 rows down. Six blinds on 60 rows are 10-row bands, the top half of each new. Zooming
// in puts the new picture over 25..74, so 74 maps to (74 - 25) x 2 = 98.
const TPixelCase PixelCases[] = {
    {"Wipe left to right", 100, 10, 50, 0, 5, 'T', 0, 5},
    {"Wipe left to right", 100, 10, 50, 49, 9, 'T', 49, 9},
    {"Wipe left to right", 100, 10, 50, 50, 0, 'F', 50, 0},
    {"Wipe left to right", 100, 10, 50, 99, 3, 'F', 99, 3},
    {"Wipe bottom to top", 10, 100, 30, 4, 69, 'F', 4, 69},
    {"Wipe bottom to top", 10, 100, 30, 4, 70, 'T', 4, 70},
    {"Wipe from centre to left and right", 100, 10, 50, 24, 0, 'F', 24, 0},
    {"Wipe from centre to left and right", 100, 10, 50, 25, 0, 'T', 25, 0},
    {"Wipe from centre to left and right", 100, 10, 50, 74, 0, 'T', 74, 0},
    {"Wipe from centre to left and right", 100, 10, 50, 75, 0, 'F', 75, 0},
    {"Corner wipe from bottom right", 100, 100, 50, 50, 50, 'T', 50, 50},
    {"Corner wipe from bottom right", 100, 100, 50, 49, 99, 'F', 49, 99},
    {"Slide in from left", 100, 10, 50, 0, 2, 'T', 50, 2},
    {"Slide in from left", 100, 10, 50, 49, 2, 'T', 99, 2},
    {"Slide in from left", 100, 10, 50, 50, 2, 'F', 50, 2},
    {"Push to the right", 100, 10, 50, 10, 2, 'T', 60, 2},
    {"Push to the right", 100, 10, 50, 50, 2, 'F', 0, 2},
    {"Push to the right", 100, 10, 50, 99, 2, 'F', 49, 2},
    {"Reveal downwards", 10, 100, 25, 3, 24, 'T', 3, 24},
    {"Reveal downwards", 10, 100, 25, 3, 25, 'F', 3, 0},
    {"Horizontal blinds, 6 bands", 10, 60, 50, 0, 4, 'T', 0, 4},
    {"Horizontal blinds, 6 bands", 10, 60, 50, 0, 5, 'F', 0, 5},
    {"Horizontal blinds, 6 bands", 10, 60, 50, 0, 14, 'T', 0, 14},
    {"Horizontal blinds, 6 bands", 10, 60, 50, 0, 15, 'F', 0, 15},
    {"Circle opening", 100, 100, 50, 50, 50, 'T', 50, 50},
    {"Circle opening", 100, 100, 50, 0, 0, 'F', 0, 0},
    {"Circle closing", 100, 100, 50, 50, 50, 'F', 50, 50},
    {"Circle closing", 100, 100, 50, 0, 0, 'T', 0, 0},
    {"Clock wipe clockwise", 100, 100, 25, 90, 30, 'T', 90, 30},
    {"Clock wipe clockwise", 100, 100, 25, 90, 70, 'F', 90, 70},
    {"Clock wipe clockwise", 100, 100, 25, 10, 30, 'F', 10, 30},
    {"Zoom in", 100, 100, 50, 25, 25, 'T', 0, 0},
    {"Zoom in", 100, 100, 50, 74, 74, 'T', 98, 98},
    {"Zoom in", 100, 100, 50, 24, 50, 'F', 24, 50},
    {"Squeeze to the right", 100, 10, 50, 49, 0, 'T', 98, 0},
    {"Squeeze to the right", 100, 10, 50, 50, 0, 'F', 0, 0},
};

// Each case builds its frames at its own size, so source positions refer to those sizes. Rendering
// uses the default seed.
TEST(TransitionPixels, SamplePointsComeFromTheExpectedPlace) {
  for (const TPixelCase& C : PixelCases) {
    const TPixelFrame From = OldFrame(C.Width, C.Height);
    const TPixelFrame To = NewFrame(C.Width, C.Height);
    const TPixelFrame Out = Render(StyleNamed(C.Style), From, To, C.Progress);
    // Source 'T' picks the new picture; anything else picks the old one.
    const TPixelFrame& Source = C.Source == 'T' ? To : From;
    EXPECT_EQ(Out.At(C.X, C.Y), Source.At(C.SourceX, C.SourceY))
        << C.Style << " at " << C.Progress << "% pixel (" << C.X << "," << C.Y << ")";
  }
}

TEST(TransitionPixels, WipeLeftToRightSplitsColumnsExactly) {
  const TPixelFrame From = OldFrame(100, 10);
  const TPixelFrame To = NewFrame(100, 10);
  // At 50 percent of 100 columns the boundary is exactly column 50: columns 0..49 are new and
  // 50..99 old, on every row.
  const TPixelFrame Out = Render(StyleNamed("Wipe left to right"), From, To, 50);
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 100; ++X) ASSERT_EQ(Out.At(X, Y), (X < 50 ? To : From).At(X, Y)) << X << "," << Y;
}

TEST(TransitionPixels, CrossFadeHalfwayIsTheAverage) {
  const TPixelFrame From = OldFrame(W, H);
  const TPixelFrame To = NewFrame(W, H);
  const TPixelFrame Out = Render(StyleNamed("Cross-fade"), From, To, 50);
  // Each channel at half way may round either way, so a difference of 1 from the mean is allowed.
  for (size_t I = 0; I < Out.Pixels.size(); ++I)
    for (int Shift : {0, 8, 16})
      ASSERT_NEAR(Channel(Out.Pixels[I], Shift), (Channel(From.Pixels[I], Shift) + Channel(To.Pixels[I], Shift)) / 2.0,
                  1.0);
}

TEST(TransitionPixels, FadeThroughBlackDarkensThenBrightens) {
  const TPixelFrame From = OldFrame(W, H);
  const TPixelFrame To = NewFrame(W, H);
  const int Style = StyleNamed("Fade through black");
  const TPixelFrame Black = Render(Style, From, To, 50);
  // The exact middle is opaque black, with no trace of either picture.
  for (uint32_t P : Black.Pixels) ASSERT_EQ(P, 0xFF000000u);
  const TPixelFrame Dim = Render(Style, From, To, 25);
  const TPixelFrame Rising = Render(Style, From, To, 75);
  // At 25 percent the old picture is at half brightness, and at 75 the new one is. An old red of
  // 255, for example, gives about 127.
  for (size_t I = 0; I < Dim.Pixels.size(); ++I) {
    for (int Shift : {0, 8, 16}) {
      ASSERT_NEAR(Channel(Dim.Pixels[I], Shift), Channel(From.Pixels[I], Shift) / 2.0, 1.0);
      ASSERT_NEAR(Channel(Rising.Pixels[I], Shift), Channel(To.Pixels[I], Shift) / 2.0, 1.0);
    }
  }
}

TEST(TransitionPixels, MismatchedSizesShowTheNewPictureAtOnce) {
  const TPixelFrame From = OldFrame(W, H);
  const TPixelFrame To = NewFrame(W / 2, H);
  // The old frame is 64 wide and the new one 32. The effect is dropped, and the output takes the
  // new picture's size and pixels even at 50 percent.
  const TPixelFrame Out = Render(StyleNamed("Circle opening"), From, To, 50);
  EXPECT_EQ(Out.Width, W / 2);
  EXPECT_EQ(Out.Pixels, To.Pixels);
}

TEST(TransitionPixels, TinyFramesDoNotBreakAnyStyle) {
  // Sizes 1 x 2, 2 x 3 and 3 x 4 put single-column frames and tiny dimensions through every style.
  for (int Size : {1, 2, 3}) {
    const TPixelFrame From = OldFrame(Size, Size + 1);
    const TPixelFrame To = NewFrame(Size, Size + 1);
    for (int S = 0; S < TransitionStyleCount; ++S) {
      const TPixelFrame Out = Render(S, From, To, 50);
      const bool Blend = IsBlend(S);
      // Outside blends, each output pixel must occur somewhere in either picture. Blends pass
      // without a pixel check.
      for (size_t I = 0; I < Out.Pixels.size(); ++I)
        ASSERT_TRUE(Blend || std::count(From.Pixels.begin(), From.Pixels.end(), Out.Pixels[I]) ||
                    std::count(To.Pixels.begin(), To.Pixels.end(), Out.Pixels[I]))
            << TransitionName(S);
    }
  }
}

}  // namespace
