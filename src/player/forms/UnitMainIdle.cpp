// The scheduler's rest: a show whose items cannot be presented (no control for their kind,
// pictures that fail, an order that fetches nothing) would otherwise tick every few
// milliseconds for ever. After a whole round of items without one presented it waits a
// while before the next round; input is not timed by the scheduler and still closes at once.
#include <algorithm>

#include "Globals.h"
#include "UnitMain.h"

namespace {
constexpr int IdleInterval = 250;  // ms of rest after a round with nothing presented
}

int TFormMain::NothingPresented(int Interval) {
  const int32_t Round = std::max(CurrentShow->PicturePlaylist.Count(), 1);
  if (++ItemsNotPresented < Round) return Interval;
  ItemsNotPresented = 0;
  return IdleInterval;
}

void TFormMain::ItemPresented() { ItemsNotPresented = 0; }
