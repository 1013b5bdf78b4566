#include "PictureLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Magick++.h>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cerrno>
#include <mutex>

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

bool LoadWithQt(const std::string& Path, TPixelFrame& Out) {
  QImageReader Reader(QString::fromStdString(Path));
  Reader.setAutoTransform(true);
  Reader.setAllocationLimit(static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024)));
  const QSize Size = Reader.size();
  if (Size.isValid() && static_cast<int64_t>(Size.width()) * Size.height() > MaxPicturePixels) return false;
  QImage Image;
  if (!Reader.read(&Image) || Image.isNull()) return false;
  // Premultiplying composes transparent areas onto black.
  if (Image.format() != QImage::Format_RGB32) Image.convertTo(QImage::Format_ARGB32_Premultiplied);
  CopyImage(Image, Out);
  return true;
}

// ImageMagick keeps process-wide state: initialised once, with its limits set so a
// damaged or hostile file cannot make it allocate without bound.
void InitializeImageMagick() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::area(static_cast<MagickCore::MagickSizeType>(MaxPicturePixels));
    Magick::ResourceLimits::width(65535);
    Magick::ResourceLimits::height(65535);
    Magick::ResourceLimits::memory(2ULL << 30);
    Magick::ResourceLimits::map(2ULL << 30);
    Magick::ResourceLimits::disk(0);
  });
}

bool LoadWithImageMagick(const std::string& Path, TPixelFrame& Out) {
  InitializeImageMagick();
  try {
    Magick::Image Image;
    Image.quiet(true);
    Image.read(Path);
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
  return LoadWithQt(Native, Out) || LoadWithImageMagick(Native, Out);
}
