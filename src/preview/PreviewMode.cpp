#include "PreviewMode.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string_view>

#include "CommandLine.h"
#include "Globals.h"
#include "InstanceMarker.h"
#include "ShockwaveFlash.h"
#include "UnitGlobe.h"
#include "UnitScreenSaverFile.h"
#include "UnitFormPreview.h"

namespace {
// Marks a running preview; a second preview started while one lives ends at once.
constexpr std::string_view PreviewMarkerName = "This is our screensaver";
}  // namespace

int RunPreview(int& ArgCount, char** Arguments) {
  if (!ClaimInstanceMarker(PreviewMarkerName)) return 0;
  const std::optional<uint64_t> Parent = ArgCount > 2 ? ParseWindowId(Arguments[2]) : std::nullopt;
  if (!Parent) {
    std::fprintf(stderr, "screensaver: preview needs the parent window id (decimal or 0x hexadecimal), got %s\n",
                 ArgCount > 2 ? Arguments[2] : "nothing");
    return 1;
  }
  PreviewParentWindow = *Parent;
  // Only a preview file of its own can be a Flash movie; the one in the store is a JPEG.
  if (CurrentShow->ShowPreviewPicture && CurrentShow->PreviewPictureOffset == StoreOffsetFile &&
      MediaKindOf(CurrentShow->PreviewPicture) == mkFlash)
    PrepareFlashControls();
  QApplication App(ArgCount, Arguments);
  // The panel lives in the host's window; only the host's window ends the preview.
  QApplication::setQuitOnLastWindowClosed(false);
  // mpv parses numbers with the C library and refuses a locale with a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  TForm1 Form;
  return App.exec();
}
