// Picture preparation: decoding a camera-sized JPEG at full and reduced scale, the fused
// decode-and-resample to a screen fit, the bilinear resampler alone, and the whole frame
// composition. "bench_pictures --make-jpeg OUT W H" writes the test photo for the
// peer-comparison script instead.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JpegDecoder.h"
#include "PicturePipeline.h"
#include "Resample.h"

namespace {

// Smooth gradients and waves with a little noise: compresses like a photo, not like noise.
std::vector<uint8_t> MakePhoto(int32_t Width, int32_t Height) {
  // The standard libjpeg error handler is installed, so a compression error ends the process
  // rather than returning here.
  jpeg_compress_struct Info{};
  jpeg_error_mgr Error{};
  Info.err = jpeg_std_error(&Error);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  // libjpeg allocates and grows Buffer itself and sets Size at jpeg_finish_compress; the bytes are
  // copied out below and the buffer released with free.
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = static_cast<JDIMENSION>(Width);
  Info.image_height = static_cast<JDIMENSION>(Height);
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 90, TRUE);
  jpeg_start_compress(&Info, TRUE);
  std::vector<uint8_t> Row(static_cast<size_t>(Width) * 3);
  // A fixed seed makes every run produce the same photo bytes, so timings compare across runs.
  uint32_t Noise = 12345;
  while (Info.next_scanline < Info.image_height) {
    const int32_t y = static_cast<int32_t>(Info.next_scanline);
    for (int32_t x = 0; x < Width; ++x) {
      Noise = Noise * 1103515245u + 12345u;
      // Bits 16 to 19 of the generator give 0..15, shifted to a jitter of -8..7.
      const int32_t Jitter = static_cast<int32_t>((Noise >> 16) & 15) - 8;
      const double Wave = std::sin(x * 0.013) * std::cos(y * 0.009) * 60.0;
      const int32_t Channels[3] = {x * 200 / Width + static_cast<int32_t>(Wave) + Jitter,
                                   y * 200 / Height - static_cast<int32_t>(Wave) + Jitter,
                                   128 + static_cast<int32_t>(std::sin((x + y) * 0.004) * 100.0) + Jitter};
      // Wave and jitter can push a channel outside 0..255; clamping keeps the byte exact rather
      // than wrapped.
      for (int c = 0; c < 3; ++c) Row[3 * static_cast<size_t>(x) + c] = static_cast<uint8_t>(std::clamp(Channels[c], 0, 255));
    }
    JSAMPROW Pointer = Row.data();
    jpeg_write_scanlines(&Info, &Pointer, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  std::vector<uint8_t> Bytes(Buffer, Buffer + Size);
  std::free(Buffer);
  return Bytes;
}

// Built on the first call only; every benchmark reads this one 6000 x 4000 JPEG.
const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> Bytes = MakePhoto(6000, 4000);
  return Bytes;
}

void DecodeFull(benchmark::State& State) {
  for (auto _ : State) {
    // A fresh frame in each iteration, so no decode reuses the pixels of the one before.
    TPixelFrame Frame;
    benchmark::DoNotOptimize(DecodeJpeg(Photo(), 0, 0, Frame));
  }
}
BENCHMARK(DecodeFull)->Unit(benchmark::kMillisecond);

void DecodeHalf(benchmark::State& State) {
  for (auto _ : State) {
    TPixelFrame Frame;
    // 3000 x 2000 is exactly half of each side of the 6000 x 4000 photo.
    benchmark::DoNotOptimize(DecodeJpeg(Photo(), 3000, 2000, Frame));
  }
}
BENCHMARK(DecodeHalf)->Unit(benchmark::kMillisecond);

// 6000 x 4000 fitted into 1920 x 1080: 1620 x 1080, from a half-scale decode.
void DecodeToFit(benchmark::State& State) {
  for (auto _ : State) {
    TPixelFrame Frame;
    benchmark::DoNotOptimize(DecodeJpegToSize(Photo(), 1620, 1080, Frame));
  }
}
BENCHMARK(DecodeToFit)->Unit(benchmark::kMillisecond);

void ResampleHalfToFit(benchmark::State& State) {
  TPixelFrame Source;
  // Decoded once, outside the loop, so only the resampling is timed.
  DecodeJpeg(Photo(), 3000, 2000, Source);
  TPixelFrame Dest(1620, 1080);
  for (auto _ : State) {
    ResampleBilinear(Source, Dest);
    // Passing the pixel data keeps the resampler's writes from being optimised away.
    benchmark::DoNotOptimize(Dest.Pixels.data());
  }
}
BENCHMARK(ResampleHalfToFit)->Unit(benchmark::kMillisecond);

void ComposeFitted(benchmark::State& State) {
  // The process id in the name keeps two concurrent runs from sharing one store file.
  const std::string Store = (std::filesystem::temp_directory_path() / ("bench_pictures_" + std::to_string(::getpid()) + ".mda")).string();
  std::ofstream(Store, std::ios::binary).write(reinterpret_cast<const char*>(Photo().data()),
                                               static_cast<std::streamsize>(Photo().size()));
  TPictureJob Job;
  Job.Item.Kind = mkPicture;
  // The picture item spans the whole store file, from offset 0 to the JPEG's full length.
  Job.Item.StoreOffset = 0;
  Job.Item.StoreLength = static_cast<int32_t>(Photo().size());
  Job.StorePath = Store;
  Job.ScreenWidth = 1920;
  Job.ScreenHeight = 1080;
  Job.EnlargeFit = true;
  Job.Background = std::make_shared<const TPixelFrame>(1920, 1080);
  for (auto _ : State) {
    TPixelFrame Frame;
    benchmark::DoNotOptimize(ComposePictureFrame(Job, Frame));
  }
  // Removed only after the timed loop, since every iteration reads the file.
  std::filesystem::remove(Store);
}
BENCHMARK(ComposeFitted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int Argc, char** Argv) {
  // Needs exactly "--make-jpeg OUT W H"; atoi gives 0 for a size that is not a number.
  if (Argc == 5 && std::strcmp(Argv[1], "--make-jpeg") == 0) {
    const std::vector<uint8_t> Bytes = MakePhoto(std::atoi(Argv[3]), std::atoi(Argv[4]));
    std::ofstream Out(Argv[2], std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    // A failed open or write leaves the stream false, giving exit status 1.
    return Out ? 0 : 1;
  }
  Photo();  // made once, outside the timings
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
