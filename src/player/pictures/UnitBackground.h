// The background the player paints once behind everything it shows: a solid colour, a
// two-colour gradient in one of four directions, or a picture stretched, fitted or tiled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "PixelFrame.h"

class TScreenSaverFile;

enum TBackgroundMode : uint8_t {
  bmSolid = 0,
  bmGradient = 1,
  bmPicture = 2,
};

enum TGradientDirection : uint8_t {
  gdLeftToRight = 0,
  gdRightToLeft = 1,
  gdTopToBottom = 2,
  gdBottomToTop = 3,
};

enum TBackgroundPictureMode : uint8_t {
  pmStretch = 0,
  pmFit = 1,  // centred on black
  pmTile = 2,
};

// Paints a canvas it does not own from a few properties. Every setter repaints the whole
// canvas when the value changes and does nothing when it does not. Values outside the
// enumerations above paint nothing and leave what is there.
class TBackground {
 public:
  explicit TBackground(TPixelFrame& Canvas);
  virtual ~TBackground() = default;
  TBackground(const TBackground&) = delete;
  TBackground& operator=(const TBackground&) = delete;

  void SetMode(uint8_t Value);
  void SetStartColor(uint32_t Value);  // 0x00BBGGRR, as all colours here
  void SetEndColor(uint32_t Value);
  void SetSolidColor(uint32_t Value);
  void SetDirection(uint8_t Value);
  void SetPictureFile(const std::string& Value);
  void SetPictureMode(uint8_t Value);

  virtual void Paint();

 protected:
  using TBandFiller = void (TBackground::*)(int32_t, int32_t);

  // Fill lines a .. b - 1 with the brush, counted from the top, the left, the bottom and
  // the right edge respectively. A band with a == b is widened to the single line a - 1,
  // which for the first gradient step lies outside the canvas.
  virtual void FillBandDown(int32_t a, int32_t b);
  virtual void FillBandRight(int32_t a, int32_t b);
  virtual void FillBandUp(int32_t a, int32_t b);
  virtual void FillBandLeft(int32_t a, int32_t b);
  // Steps from StartColor to EndColor over Extent lines, one band filler call per step.
  virtual void PaintGradient(int32_t Extent, TBandFiller BandFiller);

  int32_t Width() const { return Canvas.Width; }
  int32_t Height() const { return Canvas.Height; }

  TPixelFrame& Canvas;
  uint32_t BrushPixel = 0xFF000000u;  // what the band fillers paint, in the canvas's layout

 private:
  template <typename T>
  void Change(T& Field, const T& Value);
  void FillRows(int32_t Top, int32_t Bottom);
  void FillColumns(int32_t Left, int32_t Right);
  void FillCanvas(uint32_t Pixel);
  const TPixelFrame* Picture();
  void PaintPicture();
  void DrawFitted(const TPixelFrame& Picture);
  void DrawTiled(const TPixelFrame& Picture);

  uint8_t Mode = bmGradient;
  uint32_t StartColor = 0xFFFFFF;
  uint32_t EndColor = 0;
  uint32_t SolidColor = 0;
  uint8_t Direction = gdLeftToRight;
  std::string PictureFile;
  uint8_t PictureMode = pmStretch;

  std::optional<std::string> LoadedFile;  // the file LoadedPicture was decoded from
  std::pair<int32_t, int32_t> LoadedWant;  // and the size it was decoded to cover
  TPixelFrame LoadedPicture;              // empty when that file could not be decoded
};

// The player's background bitmap of ScreenWidth x ScreenHeight for Show. A background
// picture packed in the media store at StorePath is copied into TempFolder for loading and
// removed again. A picture that cannot be had (missing, undecodable, or a store that
// cannot be opened) paints black, and the player goes on.
TPixelFrame BuildBackgroundBitmap(const TScreenSaverFile& Show, const std::string& StorePath,
                                  const std::string& TempFolder, int32_t ScreenWidth, int32_t ScreenHeight);
