// Writes small JPEG seeds for the decoder fuzzer: baseline and progressive, grey and
// colour, CMYK, odd sizes, and one carrying an EXIF orientation.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <filesystem>
#include <string>
#include <vector>

#include "JpegFixture.h"

namespace {

// One seed file: its name, pixel size, components per pixel (1 grey, 3 RGB, 4 CMYK), whether to
// encode progressively, and the EXIF orientation to embed.
struct TSeed {
  const char* Name;
  int Width, Height, Components;
  bool Progressive;
  int Orientation;  // 0: no EXIF block
};

// Encodes one seed at quality 75; if the file cannot be opened it returns without writing
// anything.
void Write(const std::filesystem::path& Path, const TSeed& Seed) {
  FILE* File = std::fopen(Path.c_str(), "wb");
  if (!File) return;
  jpeg_compress_struct Info{};
  jpeg_error_mgr Errors{};
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  jpeg_stdio_dest(&Info, File);
  Info.image_width = static_cast<JDIMENSION>(Seed.Width);
  Info.image_height = static_cast<JDIMENSION>(Seed.Height);
  Info.input_components = Seed.Components;
  Info.in_color_space = Seed.Components == 1 ? JCS_GRAYSCALE : Seed.Components == 4 ? JCS_CMYK : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 75, TRUE);
  if (Seed.Progressive) jpeg_simple_progression(&Info);
  jpeg_start_compress(&Info, TRUE);
  // libjpeg accepts extra markers only after jpeg_start_compress and before the first scanline;
  // APP0 + 1 is the APP1 marker that EXIF uses.
  if (Seed.Orientation != 0) {
    const std::vector<uint8_t> Exif = ExifOrientationBlock(static_cast<uint16_t>(Seed.Orientation));
    jpeg_write_marker(&Info, JPEG_APP0 + 1, Exif.data(), static_cast<unsigned>(Exif.size()));
  }
  // One scanline of Width times Components bytes, e.g. 17 × 3 = 51 for colour.jpg.
  std::vector<unsigned char> Row(static_cast<size_t>(Seed.Width * Seed.Components));
  while (Info.next_scanline < Info.image_height) {
    // The cast wraps values: byte 40 on scanline 2 gives 280 + 26 = 306, stored as 50.
    for (size_t I = 0; I < Row.size(); ++I) Row[I] = static_cast<unsigned char>(I * 7 + Info.next_scanline * 13);
    JSAMPROW Rows[] = {Row.data()};
    jpeg_write_scanlines(&Info, Rows, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  std::fclose(File);
}

}  // namespace

int main(int Argc, char** Argv) {
  // Exactly one argument, the output folder, is required; otherwise the status is 2.
  if (Argc != 2) return 2;
  const std::filesystem::path Folder = Argv[1];
  std::filesystem::create_directories(Folder);
  const TSeed Seeds[] = {
      {"grey.jpg", 8, 8, 1, false, 0},          {"colour.jpg", 17, 13, 3, false, 0},
      {"progressive.jpg", 40, 24, 3, true, 0},  {"portrait.jpg", 24, 16, 3, false, 6},
      {"mirrored.jpg", 16, 24, 3, true, 8},     {"ink.jpg", 16, 16, 4, false, 0},
      {"ink-progressive.jpg", 24, 16, 4, true, 0},
  };
  for (const TSeed& Seed : Seeds) Write(Folder / Seed.Name, Seed);
  return 0;
}
