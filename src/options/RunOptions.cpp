#include "RunOptions.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

#include "Globals.h"
#include "UnitOption.h"

int RunOptions(int& ArgCount, char** Arguments) {
  // Without a display Qt would abort with a core dump; say what is missing instead.
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    std::fputs("screensaver: no X display to show the options on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  QApplication App(ArgCount, Arguments);
  auto* Form = new TFormOption;
  Form->setAttribute(Qt::WA_DeleteOnClose);
  // Looking at the settings must not be able to change them.
  if (RunMode == rmViewSettings) Form->Button1->setEnabled(false);
  Form->show();
  return App.exec();
}
