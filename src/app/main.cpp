// The program's entry: chooses the mode from the command line, loads the show beside the
// executable and runs the one form of that mode.
#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "CommandLine.h"
#include "Globals.h"
#include "PreviewMode.h"
#include "RunOptions.h"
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

// The application object exists only once a form is about to be made, so that a missing
// show, rmNone and the modes without a form run without a display.
int RunPlayer(int& ArgCount, char** Arguments) {
  // Without a display Qt would abort with a core dump; say what is missing instead.
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    std::fputs("screensaver: no X display to play the show on (DISPLAY is not set)\n", stderr);
    return 1;
  }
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

  const TModeChoice Choice =
      ChooseRunMode(ArgCount > 1 ? std::optional<std::string_view>(Arguments[1]) : std::nullopt);
  // Uninstalling is the one way in that never creates a show object: its procedure hooks
  // in here, before anything of the show is touched.
  if (Choice.Uninstall) return RunUninstall(ArgCount, Arguments);
  RunMode = Choice.Mode;

  TShowOwner Show;
  // A show the user may read but not write still opens its options; OK then says why
  // it cannot save instead of the dialog never appearing.
  if (!LoadShow(*CurrentShow, RunMode == rmConfigure) && !(RunMode == rmConfigure && LoadShow(*CurrentShow, false))) {
    std::fprintf(stderr, "screensaver: cannot open show file %s\n", CurrentShow->FileName.c_str());
    return 1;
  }
  TempFolder = GetTempFolder();
  StorePath = StorePathFor(CurrentShow->FileName);
  ProgramFolder = ExecutableFolder();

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
