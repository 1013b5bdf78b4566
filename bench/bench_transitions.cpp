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
constexpr int CopyRuns = 31;  // the baseline is short and noisy: more samples

using TClock = std::chrono::steady_clock;

template <typename TWork>
double MedianMs(int Count, TWork Work) {
  std::vector<double> Times;
  for (int I = 0; I < Count; ++I) {
    const auto Start = TClock::now();
    Work();
    Times.push_back(std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
  }
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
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
  const double CopyMs = MedianMs(CopyRuns, [&] { std::memcpy(Copy.Pixels.data(), From.Pixels.data(), Bytes); });
  std::printf("memcpy of one %dx%d frame: %.3f ms\n\n", Width, Height, CopyMs);
  std::printf("%5s  %-46s %9s %7s\n", "style", "name", "ms/frame", "ratio");
  std::vector<double> Ratios;
  uint32_t Sink = Copy.Pixels[12345];
  for (int Style = 0; Style < TransitionStyleCount; ++Style) {
    RenderTransition(Style, From, To, 50, 1, Out);
    const double Ms = MedianMs(Runs, [&] { RenderTransition(Style, From, To, 50, 1, Out); });
    Sink ^= Out.Pixels[static_cast<size_t>(Style) * 4099u];
    const double Ratio = Ms / CopyMs;
    Ratios.push_back(Ratio);
    std::printf("%5d  %-46s %9.3f %7.2f\n", Style, TransitionName(Style), Ms, Ratio);
  }
  std::sort(Ratios.begin(), Ratios.end());
  std::printf("\nratio to memcpy: median %.2f, worst %.2f (goal: at most 5)\n", Ratios[Ratios.size() / 2],
              Ratios.back());
  // Keeps the frames observable so no call is optimised away.
  return Sink == 0x12345678u ? 0 : 0;
}
