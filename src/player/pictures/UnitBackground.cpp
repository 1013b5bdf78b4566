#include "UnitBackground.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "Gradient.h"
#include "PictureLoader.h"
#include "Resample.h"
#include "UnitGlobe.h"
#include "UnitScreenSaverFile.h"

namespace {

constexpr uint32_t BlackPixel = 0xFF000000u;

}  // namespace

TBackground::TBackground(TPixelFrame& Target) : Canvas(Target) {}

template <typename T>
void TBackground::Change(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Paint();
}

void TBackground::SetMode(uint8_t Value) { Change(Mode, Value); }
void TBackground::SetStartColor(uint32_t Value) { Change(StartColor, Value); }
void TBackground::SetEndColor(uint32_t Value) { Change(EndColor, Value); }
void TBackground::SetSolidColor(uint32_t Value) { Change(SolidColor, Value); }
void TBackground::SetDirection(uint8_t Value) { Change(Direction, Value); }
void TBackground::SetPictureFile(const std::string& Value) { Change(PictureFile, Value); }
void TBackground::SetPictureMode(uint8_t Value) { Change(PictureMode, Value); }

void TBackground::Paint() {
  struct TGradientRule {
    bool AlongWidth;
    TBandFiller BandFiller;
  };
  static constexpr TGradientRule GradientRules[] = {
      {true, &TBackground::FillBandRight},   // gdLeftToRight
      {true, &TBackground::FillBandLeft},    // gdRightToLeft
      {false, &TBackground::FillBandDown},   // gdTopToBottom
      {false, &TBackground::FillBandUp},     // gdBottomToTop
  };

  switch (Mode) {
    case bmSolid:
      FillCanvas(PixelFromColor(SolidColor));
      break;
    case bmGradient:
      if (Direction < std::size(GradientRules)) {
        const TGradientRule& Rule = GradientRules[Direction];
        PaintGradient(Rule.AlongWidth ? Width() : Height(), Rule.BandFiller);
      }
      break;
    case bmPicture:
      PaintPicture();
      break;
    default:
      break;
  }
}

void TBackground::PaintGradient(int32_t Extent, TBandFiller BandFiller) {
  const int32_t Steps = GradientSteps(Extent);
  if (Steps == 0) return;
  int32_t Previous = 0;
  for (int32_t Step = 0; Step <= Steps; ++Step) {
    const int32_t Boundary = GradientBoundary(Extent, Step, Steps);
    BrushPixel = PixelFromColor(GradientColor(StartColor, EndColor, Step, Steps));
    (this->*BandFiller)(Previous, Boundary);
    Previous = Boundary;
  }
}

void TBackground::FillBandDown(int32_t a, int32_t b) {
  if (a == b) --a;
  FillRows(a, b);
}

void TBackground::FillBandRight(int32_t a, int32_t b) {
  if (a == b) --a;
  FillColumns(a, b);
}

void TBackground::FillBandUp(int32_t a, int32_t b) {
  if (a == b) --a;
  FillRows(Height() - b, Height() - a);
}

void TBackground::FillBandLeft(int32_t a, int32_t b) {
  if (a == b) --a;
  FillColumns(Width() - b, Width() - a);
}

// Rows are filled once and copied, which runs at memory speed on a full-screen canvas.
void TBackground::FillRows(int32_t Top, int32_t Bottom) {
  Top = std::max(Top, 0);
  Bottom = std::min(Bottom, Height());
  if (Top >= Bottom || Width() <= 0) return;
  uint32_t* First = Canvas.Row(Top);
  std::fill(First, First + Width(), BrushPixel);
  const size_t RowBytes = static_cast<size_t>(Width()) * sizeof(uint32_t);
  for (int32_t Y = Top + 1; Y < Bottom; ++Y) std::memcpy(Canvas.Row(Y), First, RowBytes);
}

void TBackground::FillColumns(int32_t Left, int32_t Right) {
  Left = std::max(Left, 0);
  Right = std::min(Right, Width());
  if (Left >= Right) return;
  for (int32_t Y = 0; Y < Height(); ++Y) {
    uint32_t* Row = Canvas.Row(Y);
    std::fill(Row + Left, Row + Right, BrushPixel);
  }
}

void TBackground::FillCanvas(uint32_t Pixel) {
  BrushPixel = Pixel;
  FillRows(0, Height());
}

// The set-up paints up to three times with the same file (the file, the picture mode and
// a final paint each repaint), so the decoded picture is kept for the painter's life, which
// is the set-up only: one decode instead of three. A stretched or fitted picture is drawn
// no larger than the canvas, so a big photo decodes at the DCT scale that still covers the
// canvas (a 24-megapixel JPEG at a quarter of the work and memory); a tiled one needs its
// own size. A file rewritten under the same name while the painter lives is not seen again.
const TPixelFrame* TBackground::Picture() {
  if (!PathExists(PictureFile)) return nullptr;
  const bool OwnSize = PictureMode == pmTile;
  const std::pair<int32_t, int32_t> Want = OwnSize ? std::pair{0, 0} : std::pair{Width(), Height()};
  if (LoadedFile != PictureFile || LoadedWant != Want) {
    LoadedFile = PictureFile;
    LoadedWant = Want;
    if (!LoadPictureFile(NativePath(PictureFile), LoadedPicture, Want.first, Want.second))
      LoadedPicture = TPixelFrame();
  }
  return LoadedPicture.Empty() ? nullptr : &LoadedPicture;
}

void TBackground::PaintPicture() {
  const TPixelFrame* Loaded = Picture();
  if (!Loaded) {
    FillCanvas(BlackPixel);
    return;
  }
  switch (PictureMode) {
    case pmStretch:
      if (!Canvas.Empty()) ResampleBilinear(*Loaded, Canvas);
      break;
    case pmFit:
      FillCanvas(BlackPixel);
      DrawFitted(*Loaded);
      break;
    case pmTile:
      DrawTiled(*Loaded);
      break;
    default:
      break;
  }
}

void TBackground::DrawFitted(const TPixelFrame& Picture) {
  const TRect Place = FitRect(Picture.Width, Picture.Height, Width(), Height());
  if (Place.Width() <= 0 || Place.Height() <= 0) return;
  TPixelFrame Fitted(Place.Width(), Place.Height());
  ResampleBilinear(Picture, Fitted);
  const size_t RowBytes = static_cast<size_t>(Fitted.Width) * sizeof(uint32_t);
  for (int32_t Y = 0; Y < Fitted.Height; ++Y)
    std::memcpy(Canvas.Row(Place.Top + Y) + Place.Left, Fitted.Row(Y), RowBytes);
}

// The first band of rows is built by doubling what is already copied, so a narrow picture
// costs a handful of copies per row; every later row repeats the row one picture above it.
void TBackground::DrawTiled(const TPixelFrame& Picture) {
  if (Canvas.Empty()) return;
  const int32_t W = Width();
  const int32_t BandRows = std::min(Picture.Height, Height());
  for (int32_t Y = 0; Y < BandRows; ++Y) {
    uint32_t* Row = Canvas.Row(Y);
    int32_t Filled = std::min(Picture.Width, W);
    std::memcpy(Row, Picture.Row(Y), static_cast<size_t>(Filled) * sizeof(uint32_t));
    while (Filled < W) {
      const int32_t Chunk = std::min(Filled, W - Filled);
      std::memcpy(Row + Filled, Row, static_cast<size_t>(Chunk) * sizeof(uint32_t));
      Filled += Chunk;
    }
  }
  const size_t RowBytes = static_cast<size_t>(W) * sizeof(uint32_t);
  for (int32_t Y = BandRows; Y < Height(); ++Y) std::memcpy(Canvas.Row(Y), Canvas.Row(Y - BandRows), RowBytes);
}

namespace {

// Removes a background copy from the Temp folder. Only a plain file goes: the copy's path
// is the Temp folder itself when the show names no usable file name.
void RemoveCopy(const std::string& Path) {
  std::error_code Error;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(Path, Error)))
    std::filesystem::remove(Path, Error);
}

}  // namespace

TPixelFrame BuildBackgroundBitmap(const TScreenSaverFile& Show, const std::string& StorePath,
                                  const std::string& TempFolder, int32_t ScreenWidth, int32_t ScreenHeight) {
  TPixelFrame Bitmap(ScreenWidth, ScreenHeight, 0xFFFFFFFFu);
  TBackground Background(Bitmap);
  Background.SetMode(Show.BackgroundMode);
  Background.SetStartColor(Show.GradientStartColor);
  Background.SetEndColor(Show.GradientEndColor);
  Background.SetSolidColor(Show.BackgroundColor);
  Background.SetDirection(Show.GradientDirection);
  if (Show.BackgroundPicture.empty()) return Bitmap;

  const bool FromStore = Show.BackgroundPictureOffset != StoreOffsetFile;
  std::string PictureFile;
  std::string CopyPath;
  if (!FromStore) {
    PictureFile = Show.BackgroundPicture;
  } else {
    CopyPath = TempCopyPath(TempFolder, Show.BackgroundPicture);
    // A store that cannot be opened or a copy that cannot be created leaves no picture,
    // which paints black like a missing file, instead of stopping the player's start.
    try {
      Show.ExtractToFile(StorePath, CopyPath, Show.BackgroundPictureOffset, Show.BackgroundPictureLength,
                         PictureFile);
    } catch (const std::exception&) {
      PictureFile.clear();
    }
  }
  Background.SetPictureFile(PictureFile);
  Background.SetPictureMode(Show.BackgroundPictureMode);
  Background.Paint();
  // A failed copy may have left a partial file; it goes as well as a complete one.
  if (FromStore) RemoveCopy(CopyPath);
  return Bitmap;
}
