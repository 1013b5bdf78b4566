// The first frame's head start: the show is loaded before the application and the window
// exist, so the background and the first picture are prepared while they come up. Only
// the screen's size is needed, and the X server tells it without Qt.
#include <system_error>

#include "DisplayReachable.h"
#include "Globals.h"
#include "ScreenSize.h"
#include "UnitMain.h"

std::shared_ptr<TFirstFrame> TFormMain::StartFirstFrame() {
  const QSize Forced = PrimaryScreenSize();  // before the application: only the forced size
  int32_t Width = Forced.width(), Height = Forced.height();
  if (Forced.isEmpty() && !PrimaryMonitorSize(Width, Height)) return nullptr;
  try {
    return std::make_shared<TFirstFrame>(*CurrentShow, StorePath, TempFolder, Width, Height);
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had: the form prepares everything itself
  }
}

void TFormMain::UseFirstFrame(std::shared_ptr<TFirstFrame> First) { FirstFrame = std::move(First); }
