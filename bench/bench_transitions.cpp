// Cost of one 1920x1080 frame of every transition style, against copying one such frame
// with memcpy in the same run: the catalogue aims at no more than 5x the copy per style.
// Each figure is the median of several frames at progress 50, after one untimed frame that
// fills the per-size tables the way the first frame of a transition does in the player.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "TransitionEffects.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Runs = 15;

using TClock = std::chrono::steady_clock;

double Median(std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

template <typename TWork>
double ElapsedMs(TWork Work) {
  const auto Start = TClock::now();
  Work();
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

TPixelFrame Pattern(uint32_t Salt) {
  TPixelFrame F(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      F.Row(Y)[X] = 0xFF000000u | ((static_cast<uint32_t>(X) * Salt) & 0xFFu) << 16 |
                    ((static_cast<uint32_t>(Y) ^ Salt) & 0xFFu) << 8 | ((static_cast<uint32_t>(X + Y) * 3u) & 0xFFu);
  return F;
}

}  // namespace

int main() {
  const TPixelFrame From = Pattern(3);
  const TPixelFrame To = Pattern(7);
  TPixelFrame Out(Width, Height);
  TPixelFrame Copy(Width, Height);
  const size_t Bytes = From.Pixels.size() * sizeof(uint32_t);
  const auto CopyFrame = [&] { std::memcpy(Copy.Pixels.data(), From.Pixels.data(), Bytes); };
  std::printf("%5s  %-46s %9s %9s %7s\n", "style", "name", "ms/frame", "memcpy ms", "ratio");
  std::vector<double> Ratios, CopyTimes;
  // Written through volatile so no frame or copy is optimised away.
  volatile uint32_t Sink = 0;
  for (int Style = 0; Style < TransitionStyleCount; ++Style) {
    RenderTransition(Style, From, To, 50, 1, Out);
    // Copies and frames alternate, so a change in machine load while the table is measured
    // weighs on both sides of each ratio alike.
    std::vector<double> Frames, Copies;
    for (int I = 0; I < Runs; ++I) {
      Copies.push_back(ElapsedMs(CopyFrame));
      Frames.push_back(ElapsedMs([&] { RenderTransition(Style, From, To, 50, 1, Out); }));
    }
    Sink = Sink ^ Out.Pixels[static_cast<size_t>(Style) * 4099u] ^ Copy.Pixels[static_cast<size_t>(Style)];
    const double Ms = Median(Frames), CopyMs = Median(Copies);
    CopyTimes.push_back(CopyMs);
    Ratios.push_back(Ms / CopyMs);
    std::printf("%5d  %-46s %9.3f %9.3f %7.2f\n", Style, TransitionName(Style), Ms, CopyMs, Ratios.back());
  }
  std::printf("\nmemcpy of one %dx%d frame: %.3f ms (median)\n", Width, Height, Median(CopyTimes));
  std::printf("ratio to memcpy: median %.2f, worst %.2f (goal: at most 5)\n", Median(Ratios),
              *std::max_element(Ratios.begin(), Ratios.end()));
  return 0;
}
