// Feeds arbitrary bytes to the picture loader's path for every format other than JPEG: the
// Qt image readers and the ImageMagick coders the player hands pictures to. The first byte
// picks the file name's extension, which picks the reader as it does for a show's files.
// Nothing may crash or read outside its buffers; a failure is an ordinary answer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "PictureLoader.h"

namespace {

constexpr const char* Extensions[] = {".png", ".bmp", ".gif", ".tiff", ".webp", ".ico", ".tga",
                                      ".psd", ".pcx", ".wmf", ".sgi", ".rle", ".dib", ""};

std::string ScratchPath() {
  const char* Folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(Folder) + "/fuzz_picture_" + std::to_string(getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  static const std::string Base = ScratchPath();
  const std::string Path = Base + Extensions[Data[0] % std::size(Extensions)];
  {
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File.write(reinterpret_cast<const char*>(Data + 1), static_cast<std::streamsize>(Size - 1));
  }
  TPixelFrame Frame;
  if (LoadPictureFile(Path, Frame) &&
      (Frame.Empty() || Frame.Pixels.size() != static_cast<size_t>(Frame.Width) * static_cast<size_t>(Frame.Height)))
    __builtin_trap();
  std::remove(Path.c_str());
  return 0;
}
