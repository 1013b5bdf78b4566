#include "PicturePipeline.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "JpegDecoder.h"
#include "PictureLoader.h"
#include "Placement.h"
#include "Resample.h"
#include "UnitGlobe.h"

namespace {

struct TSize {
  int32_t Width = 0, Height = 0;
};

TSize DisplaySize(const TPictureJob& Job, int32_t Width, int32_t Height) {
  if (!Job.EnlargeFit) return {Width, Height};
  const TRect Fitted = FitRect(Width, Height, Job.ScreenWidth, Job.ScreenHeight);
  return {Fitted.Width(), Fitted.Height()};
}

// JPEG data straight to its display size: the display size comes from the true (upright)
// size in the header, and the decoder only uses a reduced DCT scale to get there faster.
bool PrepareJpeg(const TPictureJob& Job, std::span<const uint8_t> Bytes, TPixelFrame& Picture) {
  int32_t Width = 0, Height = 0;
  if (!ReadJpegSize(Bytes, Width, Height)) return false;
  const TSize Size = DisplaySize(Job, Width, Height);
  if (Size.Width <= 0 || Size.Height <= 0) {
    Picture = TPixelFrame();
    return true;
  }
  return DecodeJpegToSize(Bytes, Size.Width, Size.Height, Picture);
}

bool PrepareSource(const TPictureJob& Job, TPixelFrame&& Source, TPixelFrame& Picture) {
  const TSize Size = DisplaySize(Job, Source.Width, Source.Height);
  if (Size.Width <= 0 || Size.Height <= 0) {
    Picture = TPixelFrame();
  } else if (Size.Width == Source.Width && Size.Height == Source.Height) {
    Picture = std::move(Source);
  } else {
    Picture = TPixelFrame(Size.Width, Size.Height);
    ResampleBilinear(Source, Picture);
  }
  return true;
}

// The picture at its display size.
bool PreparePicture(const TPictureJob& Job, TPixelFrame& Picture) {
  const TItemRecord& Item = Job.Item;
  std::vector<uint8_t> Bytes;
  if (Item.StoreOffset != StoreOffsetFile) {
    try {
      const TMulitFile Store;
      Store.ExtractToStream(Job.StorePath, Bytes, Item.StoreOffset, Item.StoreLength);
    } catch (const std::exception&) {
      return false;
    }
    return PrepareJpeg(Job, Bytes, Picture);
  }
  if (!PathExists(Item.Path))
    return PrepareSource(Job, TPixelFrame(Job.ScreenWidth, Job.ScreenHeight), Picture);
  if (!ReadPictureBytes(Item.Path, Bytes)) return false;
  if (IsJpegPicture(Item.Path, Bytes)) return PrepareJpeg(Job, Bytes, Picture);
  TPixelFrame Source;
  return LoadPictureFile(Item.Path, Source) && PrepareSource(Job, std::move(Source), Picture);
}

// Copies Picture onto Frame with its top-left corner at (Left, Top), clipped to the frame.
void Draw(const TPixelFrame& Picture, int32_t Left, int32_t Top, TPixelFrame& Frame) {
  const int32_t FromX = std::max(Left, 0), ToX = std::min<int64_t>(int64_t{Left} + Picture.Width, Frame.Width);
  const int32_t FromY = std::max(Top, 0), ToY = std::min<int64_t>(int64_t{Top} + Picture.Height, Frame.Height);
  if (FromX >= ToX) return;
  for (int32_t y = FromY; y < ToY; ++y)
    std::memcpy(Frame.Row(y) + FromX, Picture.Row(y - Top) + (FromX - Left),
                static_cast<size_t>(ToX - FromX) * sizeof(uint32_t));
}

// The picture repeated from the frame's top-left corner over the whole frame.
void DrawTiled(const TPixelFrame& Picture, TPixelFrame& Frame) {
  for (int32_t y = 0; y < Frame.Height; ++y) {
    const uint32_t* Source = Picture.Row(y % Picture.Height);
    uint32_t* Row = Frame.Row(y);
    for (int32_t x = 0; x < Frame.Width; x += Picture.Width)
      std::memcpy(Row + x, Source, static_cast<size_t>(std::min(Picture.Width, Frame.Width - x)) * sizeof(uint32_t));
  }
}

}  // namespace

bool ComposePictureFrame(const TPictureJob& Job, TPixelFrame& Frame) {
  TPixelFrame Picture;
  if (!PreparePicture(Job, Picture)) return false;
  const int32_t ScreenWidth = Job.ScreenWidth, ScreenHeight = Job.ScreenHeight;
  if (Job.Tile && !Picture.Empty()) {
    // The pattern covers every pixel, so the background need not be copied first.
    Frame = TPixelFrame(ScreenWidth, ScreenHeight);
    DrawTiled(Picture, Frame);
    return true;
  }
  const bool BackgroundFits =
      Job.Background && Job.Background->Width == ScreenWidth && Job.Background->Height == ScreenHeight;
  Frame = BackgroundFits ? *Job.Background : TPixelFrame(ScreenWidth, ScreenHeight);
  if (Picture.Empty()) return true;
  TPoint Position;
  if (Job.RandomPosition) {
    TRandom Random(Job.Seed);
    Position = RandomPosition(Picture.Width, Picture.Height, ScreenWidth, ScreenHeight, Random);
  } else {
    // Signed: a picture larger than the screen overhangs both edges equally.
    Position = {(ScreenWidth - Picture.Width) / 2, (ScreenHeight - Picture.Height) / 2};
  }
  Draw(Picture, Position.X, Position.Y, Frame);
  return true;
}

int32_t PictureDelay(int32_t ImageIntervalSeconds, uint32_t ElapsedMs) {
  const int64_t Interval = int64_t{ImageIntervalSeconds} * 1000;
  return int64_t{ElapsedMs} < Interval ? static_cast<int32_t>(Interval - ElapsedMs) : 100;
}
