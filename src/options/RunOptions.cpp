#include "RunOptions.h"

#include <QApplication>
#include <QPushButton>

#include "Globals.h"
#include "UnitOption.h"

int RunOptions(int& ArgCount, char** Arguments) {
  QApplication App(ArgCount, Arguments);
  auto* Form = new TFormOption;
  Form->setAttribute(Qt::WA_DeleteOnClose);
  // Looking at the settings must not be able to change them.
  if (RunMode == rmViewSettings) Form->Button1->setEnabled(false);
  Form->show();
  return App.exec();
}
