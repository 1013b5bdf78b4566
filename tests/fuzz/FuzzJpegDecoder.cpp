// Feeds arbitrary bytes to the JPEG path the player decodes every store picture with:
// the header probe, a full-size decode and a DCT-scaled decode to a screen size. Nothing
// may crash, leak or read outside its buffers; a failure is an ordinary answer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const uint8_t> Bytes(Data, Size);
  int32_t Width = 0, Height = 0;
  if (!ReadJpegSize(Bytes, Width, Height)) return 0;
  // Large headers are legal, but decoding them would only measure memory, not find faults.
  if (int64_t{Width} * Height > 4'000'000) return 0;
  TPixelFrame Frame;
  if (DecodeJpeg(Bytes, 0, 0, Frame) && (Frame.Width != Width || Frame.Height != Height)) __builtin_trap();
  DecodeJpeg(Bytes, Width / 3, Height / 3, Frame);
  return 0;
}
