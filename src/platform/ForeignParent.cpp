/*
 * Embeds a widget in a foreign window and installs a filter. Each time Qt replaces the widget's
 * native window, the filter reparents the new one to the host and restores the geometry the widget
 * had.
 */
#include "ForeignParent.h"

#include <QEvent>
#include <QObject>

namespace {

class TForeignParentKeeper : public QObject {
 public:
  TForeignParentKeeper(QWidget* Widget, QWindow* Host) : QObject(Widget), Widget(Widget), Host(Host) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == Widget && Event->type() == QEvent::WinIdChange && Widget->windowHandle() != nullptr &&
        Widget->windowHandle()->parent() != Host) {
      const QRect Geometry = Widget->geometry();
      Widget->windowHandle()->setParent(Host);
      Widget->setGeometry(Geometry);
    }
    return false;
  }

 private:
  QWidget* Widget;
  QWindow* Host;
};

}  // namespace

void EmbedInForeignWindow(QWidget* Widget, QWindow* Host) {
  Widget->setAttribute(Qt::WA_NativeWindow);
  // Forces the native window into existence, so windowHandle below is not null.
  Widget->winId();
  Widget->windowHandle()->setParent(Host);
  Widget->installEventFilter(new TForeignParentKeeper(Widget, Host));
}
