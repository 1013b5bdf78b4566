#include "MpvControl.h"

#include <QResizeEvent>

TMpvControl::TMpvControl(QWidget* Parent) : QWidget(Parent), Surface(new QWidget(this)) {
  // mpv needs a window of its own; native ancestors would turn the whole form into
  // separate X windows and break its painting.
  Surface->setAttribute(Qt::WA_NativeWindow);
  Surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
  Surface->setGeometry(rect());
  Player = std::make_unique<TMpvHandle>(EmbeddedPlayerOptions(), static_cast<int64_t>(Surface->winId()));
}

TMpvControl::~TMpvControl() = default;

void TMpvControl::resizeEvent(QResizeEvent* Event) {
  Surface->setGeometry(QRect(QPoint(0, 0), Event->size()));
  QWidget::resizeEvent(Event);
}
