// The program's entry: chooses the mode from the command line, loads the show beside the
// executable and runs the one form of that mode.
#include <QApplication>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CommandLine.h"
#include "DisplayReachable.h"
#include "HostedRunner.h"
#include "Globals.h"
#include "PreviewMode.h"
#include "RunOptions.h"
#include "ShockwaveFlash.h"
#include "UninstallMode.h"
#include "UnitGlobe.h"
#include "UnitMain.h"
#include "UnitScreenSaverFile.h"

namespace {

// Closes and frees the show object however the mode ends.
struct TShowOwner {
  TShowOwner() { CurrentShow = new TMulitFile; }
  ~TShowOwner() {
    CurrentShow->Close();
    delete CurrentShow;
    CurrentShow = nullptr;
  }
  TShowOwner(const TShowOwner&) = delete;
  TShowOwner& operator=(const TShowOwner&) = delete;
};

// The modes that open a window. A missing or unreachable display would make Qt abort with
// a core dump; they say so in one line and end with status 1 instead. A platform other
// than X named in QT_QPA_PLATFORM (offscreen, in tests and packaging) needs no display.
bool DisplayMissing(uint8_t Mode) {
  static constexpr uint8_t WindowModes[] = {rmShow, rmConfigure, rmPreview, rmViewSettings, rmAltShow};
  if (std::find(std::begin(WindowModes), std::end(WindowModes), Mode) == std::end(WindowModes)) return false;
  const char* Platform = std::getenv("QT_QPA_PLATFORM");
  if (Platform && *Platform && std::string_view(Platform) != "xcb") return false;
  std::string Reason;
  if (DisplayReachable(Reason)) return false;
  std::fprintf(stderr, "screensaver: no X display to show on (%s)\n", Reason.c_str());
  return true;
}

// The application object exists only once a form is about to be made, so that a missing
// show and rmNone run without a display.
int RunPlayer(int& ArgCount, char** Arguments) {
  if (CurrentShow->PicturePlaylist.HasFlash()) PrepareFlashControls();
  QApplication App(ArgCount, Arguments);
  // mpv parses numbers with the C library and refuses to run under a locale with a
  // decimal comma; QApplication has just set the locale from the environment.
  std::setlocale(LC_NUMERIC, "C");
  auto* Form = new TFormMain;
  Form->setAttribute(Qt::WA_DeleteOnClose);
  Form->show();
  return App.exec();
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  SetExecutablePath(Arguments[0]);
  const THostChoice Host = ChooseHostWindow(ArgCount, Arguments, std::getenv("XSCREENSAVER_WINDOW"));
  if (Host.Hosted && !Host.Valid) {
    std::fputs("screensaver: the host's window id is not a window id (decimal or 0x hexadecimal)\n", stderr);
    return 1;
  }

  const TModeChoice Choice = Host.Hosted ? TModeChoice{rmShow, false}
                                         : ChooseRunMode(ArgCount > 1 ? std::optional<std::string_view>(Arguments[1])
                                                                      : std::nullopt);
  // Uninstalling is the one way in that never creates a show object: its procedure hooks
  // in here, before anything of the show is touched.
  if (Choice.Uninstall) return RunUninstall(ArgCount, Arguments);
  RunMode = Choice.Mode;

  TShowOwner Show;
  // The options ask for write access: a show the user cannot write ends the program here,
  // before any form, with one line on stderr. /v opens it read-only.
  if (!LoadShow(*CurrentShow, RunMode == rmConfigure)) {
    std::fprintf(stderr, "screensaver: cannot open show file %s\n", CurrentShow->FileName.c_str());
    return 1;
  }
  TempFolder = GetTempFolder();
  StorePath = StorePathFor(CurrentShow->FileName);
  ProgramFolder = ExecutableFolder();
  if (DisplayMissing(RunMode)) return 1;

  if (Host.Hosted) return RunHosted(ArgCount, Arguments, Host.Window);
  switch (RunMode) {
    case rmShow:
    case rmAltShow:
      return RunPlayer(ArgCount, Arguments);
    case rmConfigure:
    case rmViewSettings:
      return RunOptions(ArgCount, Arguments);
    case rmPreview:
      return RunPreview(ArgCount, Arguments);
    default:
      return 0;
  }
}
