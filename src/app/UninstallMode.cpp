/*
 * Runs the uninstall procedure. It checks that an X display is reachable before any QApplication
 * exists, then asks a Yes/No question with Yes as the default and Escape as No. Only after Yes
 * does it call UninstallShow with the executable, its ".log" path and the show name, reporting a
 * failure both on stderr and in a dialog.
 */
#include "UninstallMode.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>

#include "DisplayReachable.h"
#include "Uninstall.h"
#include "UnitGlobe.h"

int RunUninstall(int& ArgCount, char** Arguments) {
  std::string Reason;
  if (!DisplayReachable(Reason)) {
    std::fprintf(stderr, "screensaver: no X display to ask whether to uninstall on (%s); nothing was removed\n",
                 Reason.c_str());
    return 1;
  }
  QApplication App(ArgCount, Arguments);
  QMessageBox Question(QMessageBox::Question, QStringLiteral("Uninstall"),
                       QStringLiteral("Uninstall this Screensaver program?"), QMessageBox::Yes | QMessageBox::No);
  Question.setDefaultButton(QMessageBox::Yes);
  Question.setEscapeButton(QMessageBox::No);
  // Any answer other than Yes, including Escape, ends with status 0 and removes nothing.
  if (Question.exec() != QMessageBox::Yes) return 0;

  const TUninstallOutcome Outcome = UninstallShow(ExecutablePath(), ExecutablePathWithExtension(".log"), ShowName());
  if (Outcome.Done) return 0;
  std::fprintf(stderr, "screensaver: %s; nothing was removed\n", Outcome.Error.c_str());
  QMessageBox::critical(nullptr, QStringLiteral("Uninstall"),
                        QString::fromStdString(Outcome.Error + "; nothing was removed."));
  return 1;
}
