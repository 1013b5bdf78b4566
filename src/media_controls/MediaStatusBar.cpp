/*
 * A thin painted bar holding two strings: a status on the left and a time text on the right. Each
 * setter repaints only when its text changes, so callers may set it on every tick. The bar starts
 * hidden and paints its whole area itself, which is why it is marked opaque.
 */
#include "MediaStatusBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QString Clock(double Seconds) {
  // Negative times show as 00:00; fractions are dropped, not rounded.
  const int Whole = static_cast<int>(std::max(0.0, std::floor(Seconds)));
  // The width of 2 is a minimum: 125.7 s gives "02:05" and 6000 s gives "100:00".
  return QStringLiteral("%1:%2").arg(Whole / 60, 2, 10, QChar('0')).arg(Whole % 60, 2, 10, QChar('0'));
}

}  // namespace

TMediaStatusBar::TMediaStatusBar(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void TMediaStatusBar::SetStatus(const QString& Text) {
  if (Text == FStatus) return;
  FStatus = Text;
  update();
}

void TMediaStatusBar::SetTimes(double Position, double Duration) {
  const QString Text = Duration < 0 ? Clock(Position) : Clock(Position) + QStringLiteral(" / ") + Clock(Duration);
  if (Text == FTimeText) return;
  FTimeText = Text;
  update();
}

void TMediaStatusBar::ClearTimes() {
  if (FTimeText.isEmpty()) return;
  FTimeText.clear();
  update();
}

// Six pixels beyond the font height leave room for the top rule and the text inset.
int TMediaStatusBar::BarHeight() const { return fontMetrics().height() + 6; }

void TMediaStatusBar::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.fillRect(rect(), QColor(0x20, 0x20, 0x20));
  Painter.setPen(QColor(0x50, 0x50, 0x50));
  Painter.drawLine(0, 0, width() - 1, 0);
  Painter.setPen(QColor(0xE0, 0xE0, 0xE0));
  // The one-pixel top inset keeps the text clear of the rule drawn at y 0.
  const QRect Text = rect().adjusted(6, 1, -6, 0);
  Painter.drawText(Text, Qt::AlignLeft | Qt::AlignVCenter, FStatus);
  Painter.drawText(Text, Qt::AlignRight | Qt::AlignVCenter, FTimeText);
}
