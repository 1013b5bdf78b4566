// Key maps: one key per pixel; a pixel shows the new picture once the progress threshold
// passes its key. Effects whose edge is a function of
// angle, radius or noise (clocks, fans, spirals, dissolves) build their map once per frame
// size (and seed), so the frames of a transition pay only a compare and a select per pixel
// instead of an atan2, a sqrt or a hash.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "EffectKit.h"

namespace Effects {

// Builders work on 16-bit keys (Fine); the cache keeps only their top 8 bits (Keys). Progress
// comes in whole percent, so 256 levels lose no frame-to-frame detail, and byte keys halve
// the memory a frame reads.
struct TKeyMap {
  int Width = 0;
  int Height = 0;
  std::vector<uint16_t> Fine;
  std::vector<uint8_t> Keys;
};

using TKeyMapBuilder = void (*)(TKeyMap& Map, const TEffectParams& Params, uint32_t Seed);

// The map of F.Style at F's size and seed, built by Build on first use. The cache keeps the
// few most recently used maps (4 MB each at 1920x1080): one transition reuses its map for
// every frame, and a player cycling through random styles rebuilds a map per picture, which
// costs less than a frame interval.
std::shared_ptr<const TKeyMap> CachedKeyMap(const TEffectFrame& F, const TEffectParams& Params, bool Seeded,
                                            TKeyMapBuilder Build);

// Spreads the fine keys so that equal steps of progress turn equal numbers of pixels: keeps the
// shape of the edge (a monotonic remapping) while its speed follows area, not radius.
void EqualiseKeys(TKeyMap& Map);

// Draws F with the map: To where the key is below the progress threshold, From elsewhere.
void RenderKeyMap(const TEffectFrame& F, const TKeyMap& Map);

// Key of a value in [0, 1): clamps and scales to 0..65535.
inline uint16_t KeyOf(double Value) {
  if (Value <= 0.0) return 0;
  if (Value >= 1.0) return 65535;
  return static_cast<uint16_t>(Value * 65536.0);
}

}  // namespace Effects
