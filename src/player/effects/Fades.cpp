// Fades: the only effects whose pixels are blends. Integer arithmetic on whole rows, written
// so the compiler turns each loop into vector multiplies.
#include "EffectFamilies.h"

namespace Effects {

void CrossFade(const TEffectFrame& F, const TEffectParams&) {
  // Byte by byte over the packed frame: alpha bytes are 0xFF in both pictures and stay so.
  const uint32_t Weight = static_cast<uint32_t>(F.Progress) * 256u / 100u;
  const size_t Count = F.Out.Pixels.size() * sizeof(uint32_t);
  const uint8_t* From = reinterpret_cast<const uint8_t*>(F.From.Pixels.data());
  const uint8_t* To = reinterpret_cast<const uint8_t*>(F.To.Pixels.data());
  uint8_t* Out = reinterpret_cast<uint8_t*>(F.Out.Pixels.data());
  for (size_t I = 0; I < Count; ++I)
    Out[I] = static_cast<uint8_t>((From[I] * (256u - Weight) + To[I] * Weight) >> 8);
}

void FadeThroughBlack(const TEffectFrame& F, const TEffectParams&) {
  // The old picture darkens to black over the first half, the new one brightens after it.
  const bool Second = F.Progress >= 50;
  const uint32_t Level = Second ? static_cast<uint32_t>(F.Progress - 50) * 512u / 100u
                                : 256u - static_cast<uint32_t>(F.Progress) * 512u / 100u;
  const uint32_t* Source = (Second ? F.To : F.From).Pixels.data();
  uint32_t* Out = F.Out.Pixels.data();
  const size_t Count = F.Out.Pixels.size();
  for (size_t I = 0; I < Count; ++I) {
    const uint32_t P = Source[I];
    const uint32_t RedBlue = (((P & 0x00FF00FFu) * Level) >> 8) & 0x00FF00FFu;
    const uint32_t Green = (((P & 0x0000FF00u) * Level) >> 8) & 0x0000FF00u;
    Out[I] = 0xFF000000u | RedBlue | Green;
  }
}

}  // namespace Effects
