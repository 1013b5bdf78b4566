#include "HostedRunner.h"

#include <QApplication>
#include <QPointer>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "ForeignWindow.h"
#include "Monitors.h"
#include "TerminationSignal.h"
#include "UnitMain.h"

int RunHosted(int& ArgCount, char** Arguments, uint64_t Window) {
  if (!std::getenv("DISPLAY")) {
    std::fputs("screensaver: no X display to play the show on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  // The host's window lives on an X display whatever the environment asks of Qt.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication App(ArgCount, Arguments);
  std::setlocale(LC_NUMERIC, "C");
  const uint32_t Target = Window ? static_cast<uint32_t>(Window) : RootWindowId();
  if (TForeignWindow(Target).Destroyed()) {
    std::fprintf(stderr, "screensaver: no window 0x%x to play the show in\n", Target);
    return 1;
  }
  // The embedded window is nobody's top-level window: closing it does not end the loop.
  App.setQuitOnLastWindowClosed(false);
  auto* Form = new TFormMain(Target);
  Form->setAttribute(Qt::WA_DeleteOnClose);
  OnTerminationSignal(&App, [Form = QPointer<TFormMain>(Form)] {
    if (Form) Form->close();
    QCoreApplication::exit(0);
  });
  Form->show();
  return App.exec();
}
