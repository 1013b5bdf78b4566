#include "PictureLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Magick++.h>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

#include "JpegDecoder.h"
#include "UnitGlobe.h"

namespace {

void CopyImage(const QImage& Image, TPixelFrame& Out) {
  Out = TPixelFrame(Image.width(), Image.height());
  for (int32_t y = 0; y < Out.Height; ++y) {
    const uint32_t* Source = reinterpret_cast<const uint32_t*>(Image.constScanLine(y));
    uint32_t* Row = Out.Row(y);
    for (int32_t x = 0; x < Out.Width; ++x) Row[x] = Source[x] | 0xFF000000u;
  }
}

// Windows bitmaps under the names the picture loader registers for them, which Qt does
// not know.
constexpr std::string_view BitmapExtensions[] = {".dib", ".rle"};

// A damaged header can declare a huge picture over a few bytes, and the readers allocate and
// fill all of it before they find the data missing: seconds and hundreds of megabytes for a
// 55-byte file. A real raster picture is at most a few thousand times smaller than its pixels
// (a one-colour PNG at one bit a pixel: about 8000 pixels a byte), so above the size of a large
// photograph it must bring at least one byte for every 16384 pixels it declares. A metafile
// draws at whatever size it declares, so only the pixel cap bounds it.
constexpr int64_t PixelsBeyondDoubt = 16'777'216;
constexpr int64_t MaxPixelsPerByte = 16'384;

int64_t PlausiblePixels(size_t FileBytes, bool Raster) {
  if (!Raster) return MaxPicturePixels;
  return std::clamp(static_cast<int64_t>(FileBytes) * MaxPixelsPerByte, PixelsBeyondDoubt, MaxPicturePixels);
}

// Qt reports a GIF's first frame as its size, but decodes onto the logical screen around it.
QSize GifScreenSize(std::span<const uint8_t> Data) {
  if (Data.size() < 10 || std::memcmp(Data.data(), "GIF8", 4) != 0) return {};
  return {Data[6] | Data[7] << 8, Data[8] | Data[9] << 8};
}

bool LoadWithQt(const std::string& Path, std::span<const uint8_t> Data, TPixelFrame& Out) {
  QImageReader Reader(QString::fromStdString(Path));
  for (const std::string_view Extension : BitmapExtensions)
    if (EndsWithNoCase(Path, Extension)) Reader.setFormat("bmp");
  Reader.setAutoTransform(true);
  const int64_t Plausible = PlausiblePixels(Data.size(), true);
  // The reader's own limit stops whatever a header does not declare up front.
  Reader.setAllocationLimit(static_cast<int>((Plausible * 4 + (1 << 20) - 1) >> 20));
  for (const QSize Size : {Reader.size(), GifScreenSize(Data)})
    if (Size.isValid() && static_cast<int64_t>(Size.width()) * Size.height() > Plausible) return false;
  QImage Image;
  if (!Reader.read(&Image) || Image.isNull()) return false;
  // Premultiplying composes transparent areas onto black.
  if (Image.format() != QImage::Format_RGB32) Image.convertTo(QImage::Format_ARGB32_Premultiplied);
  CopyImage(Image, Out);
  return true;
}

constexpr size_t MaxMagickSide = 65535;

// ImageMagick keeps process-wide state: initialised once, with its limits set so a
// damaged or hostile file cannot make it allocate without bound.
void InitializeImageMagick() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::area(static_cast<MagickCore::MagickSizeType>(MaxPicturePixels));
    Magick::ResourceLimits::width(MaxMagickSide);
    Magick::ResourceLimits::height(MaxMagickSide);
    Magick::ResourceLimits::memory(2ULL << 30);
    Magick::ResourceLimits::map(2ULL << 30);
    Magick::ResourceLimits::disk(0);
  });
}

// The formats ImageMagick decodes for the player, the ones Qt has no reader for. The coder
// is named by the file's extension (as the picture loader registers decoders) or by the
// format's signature, and named explicitly: ImageMagick is never left to guess among its
// hundreds of coders, some of which read other files or run programs.
struct TMagickFormat {
  const char* Coder;
  std::string_view Extensions[4];
  std::string_view Signature;  // the first bytes of every such file; empty for none
  bool Raster = true;
};

constexpr TMagickFormat MagickFormats[] = {
    {"PSD", {".psd", ".pdd"}, "8BPS"},
    {"PCX", {".pcx"}, {}},
    {"TGA", {".tga", ".vda", ".icb", ".vst"}, {}},
    {"WMF", {".wmf"}, "\xD7\xCD\xC6\x9A", false},
    {"SGI", {".sgi", ".rgb", ".rgba", ".bw"}, "\x01\xDA"},
};

const TMagickFormat* MagickFormatFor(const std::string& Path, std::span<const uint8_t> Data) {
  for (const TMagickFormat& Format : MagickFormats)
    for (const std::string_view Extension : Format.Extensions)
      if (!Extension.empty() && EndsWithNoCase(Path, Extension)) return &Format;
  const std::string_view Head(reinterpret_cast<const char*>(Data.data()), Data.size());
  for (const TMagickFormat& Format : MagickFormats)
    if (!Format.Signature.empty() && Head.starts_with(Format.Signature)) return &Format;
  return nullptr;
}

// Reads from memory with the coder named: no file name reaches ImageMagick, so nothing in
// it ("[0]", "@list", "format:") is ever interpreted.
bool LoadWithImageMagick(const std::string& Path, std::span<const uint8_t> Data, TPixelFrame& Out) {
  const TMagickFormat* Format = MagickFormatFor(Path, Data);
  if (Format == nullptr || Data.empty()) return false;
  InitializeImageMagick();
  try {
    const Magick::Blob Blob(Data.data(), Data.size());
    Magick::Image Image;
    Image.quiet(true);
    Image.magick(Format->Coder);
    Image.ping(Blob);
    const size_t Columns = Image.columns(), Rows = Image.rows();
    if (Columns > MaxMagickSide || Rows > MaxMagickSide ||
        static_cast<int64_t>(Columns * Rows) > PlausiblePixels(Data.size(), Format->Raster))
      return false;
    Image.read(Blob);
    if (Image.magick() != Format->Coder) return false;
    const int64_t Width = Image.columns(), Height = Image.rows();
    if (Width <= 0 || Height <= 0 || Width * Height > MaxPicturePixels) return false;
    if (Image.matte()) {
      Magick::Image Black(Magick::Geometry(static_cast<unsigned>(Width), static_cast<unsigned>(Height)),
                          Magick::Color(0, 0, 0));
      Black.composite(Image, 0, 0, Magick::OverCompositeOp);
      Image = Black;
    }
    Out = TPixelFrame(static_cast<int32_t>(Width), static_cast<int32_t>(Height));
    Image.write(0, 0, static_cast<unsigned>(Width), static_cast<unsigned>(Height), "BGRA", Magick::CharPixel,
                Out.Pixels.data());
    for (uint32_t& Pixel : Out.Pixels) Pixel |= 0xFF000000u;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool IsJpegPicture(const std::string& Path, std::span<const uint8_t> Data) {
  return EndsWithNoCase(Path, ".jpg") || EndsWithNoCase(Path, ".jpeg") ||
         (Data.size() >= 2 && Data[0] == 0xFF && Data[1] == 0xD8);
}

bool ReadPictureBytes(const std::string& Path, TMemoryStream& Bytes) {
  Bytes.clear();
  const int Handle = ::open(NativePath(Path).c_str(), O_RDONLY | O_CLOEXEC);
  if (Handle < 0) return false;
  struct stat Info {};
  bool Done = ::fstat(Handle, &Info) == 0 && S_ISREG(Info.st_mode);
  if (Done) {
    Bytes.resize(static_cast<size_t>(Info.st_size));
    size_t Got = 0;
    while (Done && Got < Bytes.size()) {
      const ssize_t Read = ::read(Handle, Bytes.data() + Got, Bytes.size() - Got);
      if (Read < 0 && errno == EINTR) continue;
      if (Read <= 0) Done = false;
      else Got += static_cast<size_t>(Read);
    }
  }
  ::close(Handle);
  return Done;
}

bool LoadPictureFile(const std::string& Path, TPixelFrame& Out, int32_t WantWidth, int32_t WantHeight) {
  TMemoryStream Bytes;
  if (!ReadPictureBytes(Path, Bytes)) return false;
  if (IsJpegPicture(Path, Bytes)) return DecodeJpeg(Bytes, WantWidth, WantHeight, Out);
  const std::string Native = NativePath(Path);
  return LoadWithQt(Native, Bytes, Out) || LoadWithImageMagick(Native, Bytes, Out);
}
