// Writes small seeds for the picture loader fuzzer, one per format it reads besides JPEG,
// each prefixed with the byte that selects its extension in the fuzzer.
#include <Magick++.h>
#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Write(const std::filesystem::path& Path, char Selector, const std::string& Bytes) {
  std::ofstream File(Path, std::ios::binary);
  File.put(Selector);
  File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

QImage Pattern() {
  QImage Image(13, 9, QImage::Format_ARGB32);
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) Image.setPixel(x, y, qRgba(x * 19, y * 27, (x + y) * 11, 255 - x * 9));
  return Image;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) return 2;
  const std::filesystem::path Folder = Argv[1];
  std::filesystem::create_directories(Folder);
  // The selector byte is the index of the extension in the fuzzer's table.
  struct TQtSeed {
    const char* Format;
    char Selector;
  };
  for (const TQtSeed Seed : {TQtSeed{"PNG", 0}, TQtSeed{"BMP", 1}, TQtSeed{"GIF", 2}, TQtSeed{"TIFF", 3},
                             TQtSeed{"WEBP", 4}, TQtSeed{"ICO", 5}}) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (Pattern().save(&Buffer, Seed.Format)) Write(Folder / (std::string("qt.") + Seed.Format), Seed.Selector, Bytes.toStdString());
  }
  Magick::InitializeMagick(nullptr);
  struct TMagickSeed {
    const char* Coder;
    char Selector;
  };
  for (const TMagickSeed Seed : {TMagickSeed{"TGA", 6}, TMagickSeed{"PSD", 7}, TMagickSeed{"PCX", 8},
                                 TMagickSeed{"SGI", 10}}) {
    Magick::Image Image(Magick::Geometry(11, 7), Magick::Color("orange"));
    Image.pixelColor(3, 2, Magick::Color("blue"));
    Image.magick(Seed.Coder);
    Magick::Blob Blob;
    Image.write(&Blob);
    Write(Folder / (std::string("magick.") + Seed.Coder), Seed.Selector,
          std::string(static_cast<const char*>(Blob.data()), Blob.length()));
  }
  // A placeable metafile with one red rectangle; ImageMagick cannot write metafiles.
  const unsigned char Metafile[] = {
      0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0xA0, 0x05, 0, 0, 0, 0, 0xB1, 0x52,
      1, 0, 9, 0, 0, 3, 35, 0, 0, 0, 1, 0, 7, 0, 0, 0, 0, 0,
      5, 0, 0, 0, 0x0C, 0x02, 100, 0, 100, 0,
      7, 0, 0, 0, 0xFC, 0x02, 0, 0, 0xFF, 0, 0, 0, 0, 0,
      4, 0, 0, 0, 0x2D, 0x01, 0, 0,
      7, 0, 0, 0, 0x1B, 0x04, 100, 0, 100, 0, 0, 0, 0, 0,
      3, 0, 0, 0, 0, 0,
  };
  Write(Folder / "magick.WMF", 9, std::string(reinterpret_cast<const char*>(Metafile), sizeof Metafile));
  return 0;
}
