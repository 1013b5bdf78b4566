#include "ShockwaveFlash.h"

#include "MediaControlError.h"

TShockwaveFlash::TShockwaveFlash(QWidget* Parent) : QWidget(Parent) {
  throw TMediaControlError("no Flash player is available");
}

bool FlashBackendPresent() { return false; }
