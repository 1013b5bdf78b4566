#include "KeyMaps.h"

#include <list>
#include <mutex>

namespace Effects {

namespace {

struct TCacheEntry {
  int Style;
  int Width;
  int Height;
  uint32_t Seed;
  std::shared_ptr<const TKeyMap> Map;
};

constexpr size_t CacheCapacity = 6;

std::mutex CacheLock;
std::list<TCacheEntry> Cache;  // most recently used first

}  // namespace

std::shared_ptr<const TKeyMap> CachedKeyMap(const TEffectFrame& F, const TEffectParams& Params, bool Seeded,
                                            TKeyMapBuilder Build) {
  const uint32_t Seed = Seeded ? F.Seed : 0u;
  {
    std::lock_guard<std::mutex> Lock(CacheLock);
    for (auto It = Cache.begin(); It != Cache.end(); ++It) {
      if (It->Style == F.Style && It->Width == F.Width && It->Height == F.Height && It->Seed == Seed) {
        Cache.splice(Cache.begin(), Cache, It);
        return Cache.front().Map;
      }
    }
  }
  // Built outside the lock: two threads asking for the same new map both build it, which
  // wastes work once but never blocks a thread drawing another style.
  auto Map = std::make_shared<TKeyMap>();
  Map->Width = F.Width;
  Map->Height = F.Height;
  Map->Fine.resize(static_cast<size_t>(F.Width) * static_cast<size_t>(F.Height));
  Build(*Map, Params, Seed);
  Map->Keys.resize(Map->Fine.size());
  for (size_t I = 0; I < Map->Fine.size(); ++I) Map->Keys[I] = static_cast<uint8_t>(Map->Fine[I] >> 8);
  std::vector<uint16_t>().swap(Map->Fine);
  std::lock_guard<std::mutex> Lock(CacheLock);
  Cache.push_front({F.Style, F.Width, F.Height, Seed, Map});
  if (Cache.size() > CacheCapacity) Cache.pop_back();
  return Map;
}

void EqualiseKeys(TKeyMap& Map) {
  std::vector<uint32_t> Below(65536, 0);
  for (uint16_t Key : Map.Fine) ++Below[Key];
  uint64_t Total = 0;
  for (uint32_t& Count : Below) {
    const uint32_t Here = Count;
    Count = static_cast<uint32_t>(Total);
    Total += Here;
  }
  if (Total == 0) return;
  for (uint16_t& Key : Map.Fine) Key = static_cast<uint16_t>(uint64_t{Below[Key]} * 65536u / Total);
}

void RenderKeyMap(const TEffectFrame& F, const TKeyMap& Map) {
  const uint8_t Threshold = static_cast<uint8_t>(F.Progress * 256 / 100);
  // A local width: the output's uint32_t stores may alias the frame's int fields, which
  // would otherwise stop the compiler from vectorising the row loop.
  const int Width = F.Width;
  for (int Y = 0; Y < F.Height; ++Y) {
    const uint8_t* Key = Map.Keys.data() + static_cast<size_t>(Y) * static_cast<size_t>(Width);
    const uint32_t* From = F.From.Row(Y);
    const uint32_t* To = F.To.Row(Y);
    uint32_t* Out = F.Out.Row(Y);
    for (int X = 0; X < Width; ++X) {
      const uint32_t M = 0u - static_cast<uint32_t>(Key[X] < Threshold);
      Out[X] = (To[X] & M) | (From[X] & ~M);
    }
  }
}

}  // namespace Effects
