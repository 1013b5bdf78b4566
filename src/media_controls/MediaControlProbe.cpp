#include "MediaControlProbe.h"

#include <exception>

#include "MediaEnvironment.h"
#include "MpvHandle.h"
#include "ShockwaveFlash.h"

namespace {

struct TProbeResult {
  bool Flash = false;
  bool Real = false;
  bool Wmp = false;
};

// The probe starts a player with no outputs rather than creating a widget, so it needs
// neither an application object nor a display.
bool MpvPlayerStarts() {
  try {
    TMpvHandle Probe({{"vo", "null"}, {"ao", "null"}});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TProbeResult RunProbe() {
  TProbeResult Result;
  Result.Flash = !MediaControlDisabled("flash") && FlashBackendPresent();
  // Both controls stand on the same player: one start answers for both.
  const bool RealWanted = !MediaControlDisabled("real");
  const bool WmpWanted = !MediaControlDisabled("wmp");
  const bool PlayerStarts = (RealWanted || WmpWanted) && MpvPlayerStarts();
  Result.Real = RealWanted && PlayerStarts;
  Result.Wmp = WmpWanted && PlayerStarts;
  return Result;
}

const TProbeResult& Probe() {
  static const TProbeResult Result = RunProbe();
  return Result;
}

}  // namespace

bool FlashAvailable() { return Probe().Flash; }
bool RealAvailable() { return Probe().Real; }
bool WmpAvailable() { return Probe().Wmp; }
