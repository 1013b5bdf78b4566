// The scheduler's rest: a show whose items cannot be presented (no control for their kind,
// pictures that fail, an order that fetches nothing) would otherwise tick every few
// milliseconds for ever, repainting as it goes. After a whole round of items without one
// presented it rests before the next round, longer after each such round up to a cap, so
// an item that becomes presentable is still found within a couple of seconds. Input is not
// timed by the scheduler and closes the player at once whatever it does.
#include <algorithm>

#include "Globals.h"
#include "UnitMain.h"

namespace {
constexpr int FirstRest = 250;   // ms of rest after the first round with nothing presented
constexpr int LongestRest = 2000;
}  // namespace

int TFormMain::NothingPresented(int Interval) {
  const int32_t Round = std::max(CurrentShow->PicturePlaylist.Count(), 1);
  if (++ItemsNotPresented < Round) return Interval;
  ItemsNotPresented = 0;
  Rest = Rest == 0 ? FirstRest : std::min(Rest * 2, LongestRest);
  return Rest;
}

void TFormMain::ItemPresented() {
  ItemsNotPresented = 0;
  Rest = 0;
}
