#include "PicturePipeline.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "JpegDecoder.h"
#include "PictureLoader.h"
#include "Placement.h"
#include "Resample.h"
#include "UnitGlobe.h"

namespace {

struct TSize {
  int32_t Width = 0, Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

TSize DisplaySize(const TPictureJob& Job, int32_t Width, int32_t Height) {
  if (!Job.EnlargeFit) return {Width, Height};
  const TRect Fitted = FitRect(Width, Height, Job.ScreenWidth, Job.ScreenHeight);
  return {Fitted.Width(), Fitted.Height()};
}

TPoint Placement(const TPictureJob& Job, TSize Size) {
  if (Job.RandomPosition) {
    TRandom Random(Job.Seed);
    return RandomPosition(Size.Width, Size.Height, Job.ScreenWidth, Job.ScreenHeight, Random);
  }
  // Signed: a picture larger than the screen overhangs both edges equally.
  return {(Job.ScreenWidth - Size.Width) / 2, (Job.ScreenHeight - Size.Height) / 2};
}

// Fills the frame with the background (or, when tiling will cover every pixel anyway, just
// allocates it) on a second thread while the picture is read and decoding starts: touching
// a fresh screen-sized buffer costs about as much as decoding a large part of the picture.
class TFramePreparer {
 public:
  // The size is set at once: the decoder lays out its drawing by it before the pixels exist.
  TFramePreparer(const TPictureJob& Job_, TPixelFrame& Frame_) : Job(Job_), Frame(Frame_) {
    Frame.Width = Job.ScreenWidth;
    Frame.Height = Job.ScreenHeight;
    try {
      Thread = std::thread([this] { Prepare(); });
    } catch (const std::system_error&) {
      Prepare();
    }
  }
  ~TFramePreparer() { Wait(); }
  TFramePreparer(const TFramePreparer&) = delete;
  TFramePreparer& operator=(const TFramePreparer&) = delete;

  void Wait() {
    if (Thread.joinable()) Thread.join();
  }

 private:
  void Prepare() {
    const size_t Count = static_cast<size_t>(Job.ScreenWidth) * static_cast<size_t>(Job.ScreenHeight);
    if (!Job.Tile && Job.Background && Job.Background->Pixels.size() == Count &&
        Job.Background->Width == Job.ScreenWidth)
      Frame.Pixels = Job.Background->Pixels;
    else
      Frame.Pixels.assign(Count, 0xFF000000u);
  }

  const TPictureJob& Job;
  TPixelFrame& Frame;
  std::thread Thread;
};

// The picture repeated from the frame's top-left corner over the whole frame.
void DrawTiled(const TPixelFrame& Picture, TPixelFrame& Frame) {
  for (int32_t y = 0; y < Frame.Height; ++y) {
    const uint32_t* Source = Picture.Row(y % Picture.Height);
    uint32_t* Row = Frame.Row(y);
    for (int32_t x = 0; x < Frame.Width; x += Picture.Width)
      std::memcpy(Row + x, Source, static_cast<size_t>(std::min(Picture.Width, Frame.Width - x)) * sizeof(uint32_t));
  }
}

// A tiled picture whose display size is empty leaves nothing but the background; tiling
// was assumed when the frame was prepared, so the background goes in now.
void ShowBackground(const TPictureJob& Job, TPixelFrame& Frame) {
  if (Job.Background && Job.Background->Width == Frame.Width && Job.Background->Height == Frame.Height)
    Frame.Pixels = Job.Background->Pixels;
}

// JPEG data drawn straight into the frame. The display size comes from the true (upright)
// size in the header; the decoder only uses a reduced DCT scale to get there faster.
bool ComposeJpeg(const TPictureJob& Job, std::span<const uint8_t> Bytes, TFramePreparer& Preparer,
                 TPixelFrame& Frame) {
  int32_t Width = 0, Height = 0;
  if (!ReadJpegSize(Bytes, Width, Height)) return false;
  const TSize Size = DisplaySize(Job, Width, Height);
  if (Size.Empty()) {
    Preparer.Wait();
    if (Job.Tile) ShowBackground(Job, Frame);
    return true;
  }
  if (Job.Tile) {
    TPixelFrame Picture;
    if (!DecodeJpegToSize(Bytes, Size.Width, Size.Height, Picture)) return false;
    Preparer.Wait();
    DrawTiled(Picture, Frame);
    return true;
  }
  const TPoint Position = Placement(Job, Size);
  return DrawJpeg(Bytes, Size.Width, Size.Height, Frame, Position.X, Position.Y, [&Preparer] { Preparer.Wait(); });
}

// A decoded picture, or a black one of Size when Source is empty.
void ComposeSource(const TPictureJob& Job, const TPixelFrame& Source, TSize SourceSize, TFramePreparer& Preparer,
                   TPixelFrame& Frame) {
  const TSize Size = DisplaySize(Job, SourceSize.Width, SourceSize.Height);
  Preparer.Wait();
  if (Size.Empty()) {
    if (Job.Tile) ShowBackground(Job, Frame);
    return;
  }
  if (Source.Empty()) {
    const TPoint Position = Job.Tile ? TPoint{} : Placement(Job, Size);
    const int32_t ToX = Job.Tile ? Frame.Width : static_cast<int32_t>(std::clamp<int64_t>(int64_t{Position.X} + Size.Width, 0, Frame.Width));
    const int32_t ToY = Job.Tile ? Frame.Height : static_cast<int32_t>(std::clamp<int64_t>(int64_t{Position.Y} + Size.Height, 0, Frame.Height));
    for (int32_t y = std::max(Position.Y, 0); y < ToY; ++y)
      for (int32_t x = std::max(Position.X, 0); x < ToX; ++x) Frame.Row(y)[x] = 0xFF000000u;
    return;
  }
  if (Job.Tile) {
    TPixelFrame Picture(Size.Width, Size.Height);
    ResampleBilinear(Source, Picture);
    DrawTiled(Picture, Frame);
    return;
  }
  const TPoint Position = Placement(Job, Size);
  DrawResampled(Source, Frame, Position.X, Position.Y, Size.Width, Size.Height);
}

}  // namespace

bool ComposePictureFrame(const TPictureJob& Job, TPixelFrame& Frame) {
  const TItemRecord& Item = Job.Item;
  TFramePreparer Preparer(Job, Frame);
  TMemoryStream Bytes;
  if (Item.StoreOffset != StoreOffsetFile) {
    try {
      const TMulitFile Store;
      Store.ExtractToStream(Job.StorePath, Bytes, Item.StoreOffset, Item.StoreLength);
    } catch (const std::exception&) {
      return false;
    }
    return ComposeJpeg(Job, Bytes, Preparer, Frame);
  }
  if (!PathExists(Item.Path)) {
    ComposeSource(Job, TPixelFrame(), {Job.ScreenWidth, Job.ScreenHeight}, Preparer, Frame);
    return true;
  }
  if (!ReadPictureBytes(Item.Path, Bytes)) return false;
  if (IsJpegPicture(Item.Path, Bytes)) return ComposeJpeg(Job, Bytes, Preparer, Frame);
  TPixelFrame Source;
  if (!LoadPictureFile(Item.Path, Source)) return false;
  ComposeSource(Job, Source, {Source.Width, Source.Height}, Preparer, Frame);
  return true;
}

int32_t PictureDelay(int32_t ImageIntervalSeconds, uint32_t ElapsedMs) {
  const int64_t Interval = int64_t{ImageIntervalSeconds} * 1000;
  // A show's interval can ask for more milliseconds than a timer holds: it waits the longest it can.
  return int64_t{ElapsedMs} < Interval ? static_cast<int32_t>(std::min<int64_t>(Interval - ElapsedMs, INT32_MAX))
                                       : 100;
}
