/*
 * Draws and drives the LED radio buttons: TQorButton holds the caption, colours, font, hover and
 * checked state, and repaints on each change, while TQorRadioButton adds the group and the
 * painting. A left press checks the button at once, after UncheckGroup has cleared every checked
 * sibling with the same group index under the same parent. OnClick fires only when a left press on
 * the button is followed by a left release inside it. Hover changes only the caption's colour, and
 * only while the button is unchecked.
 */
#include "UnitQorButton.h"

#include <QMouseEvent>
#include <QPainter>

TQorButton::TQorButton(QWidget* Parent) : QWidget(Parent) {
  FFont = QWidget::font();
}

void TQorButton::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  update();
}

void TQorButton::SetFocuse(bool Value) {
  if (Value == FFocuse) return;
  // The group is cleared before the flag is set, because the group sweep also clears this button.
  UncheckGroup();
  FFocuse = Value;
  update();
}

void TQorButton::SetFont(const QFont& Value) {
  FFont = Value;
  update();
}

void TQorButton::SetNormalColor(const QColor& Value) {
  if (Value == FNormalColor) return;
  FNormalColor = Value;
  update();
}

void TQorButton::SetActiveColor(const QColor& Value) {
  if (Value == FActiveColor) return;
  FActiveColor = Value;
  update();
}

void TQorButton::DropFocuse() {
  FFocuse = false;
  update();
}

void TQorButton::enterEvent(QEnterEvent* Event) {
  if (!FMouseInside) {
    FMouseInside = true;
    update();
  }
  QWidget::enterEvent(Event);
}

void TQorButton::leaveEvent(QEvent* Event) {
  if (FMouseInside) {
    FMouseInside = false;
    update();
  }
  QWidget::leaveEvent(Event);
}

// The button checks as the button goes down; the click itself comes on release over it.
void TQorButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    Pressed = true;
    if (!FFocuse) {
      UncheckGroup();
      FFocuse = true;
      update();
    }
  }
  QWidget::mousePressEvent(Event);
}

void TQorButton::mouseReleaseEvent(QMouseEvent* Event) {
  // Evaluated before Pressed is reset, so a press elsewhere followed by a release here, or a
  // release dragged outside, gives no click.
  const bool Click = Event->button() == Qt::LeftButton && Pressed && rect().contains(Event->position().toPoint());
  if (Event->button() == Qt::LeftButton) Pressed = false;
  QWidget::mouseReleaseEvent(Event);
  // The callback runs last, once this button's own state is settled.
  if (Click && OnClick) OnClick(*this);
}

TQorRadioButton::TQorRadioButton(QWidget* Parent) : TQorButton(Parent) {}

void TQorRadioButton::SetLedSize(int Value) {
  if (Value == FLedSize) return;
  FLedSize = Value;
  update();
}

void TQorRadioButton::UncheckGroup() {
  if (!parentWidget()) return;
  for (QObject* Child : parentWidget()->children()) {
    auto* Button = dynamic_cast<TQorRadioButton*>(Child);
    if (Button && Button->GroupIndex() == FGroupIndex && Button->Focuse()) Button->DropFocuse();
  }
}

namespace {

// The system's ellipse call takes its box with exclusive right and bottom edges; a one-pixel
// pen without antialiasing draws inside the inclusive box one pixel smaller.
void Ellipse(QPainter& Canvas, int Left, int Top, int Right, int Bottom) {
  // With Left 0 and Right 11, the rectangle is 10 by 10.
  Canvas.drawEllipse(QRect(Left, Top, Right - Left - 1, Bottom - Top - 1));
}

}  // namespace

void TQorRadioButton::paintEvent(QPaintEvent*) {
  if (!isVisible()) return;
  const int W = width(), H = height(), L = LedSize();
  QPainter Canvas(this);
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setBrush(Qt::NoBrush);

  if (Focuse()) {
    Canvas.setPen(ActiveColor());
    // With W 100 and L 11, a is 93: the bracket around the caption is open on the right and stops
    // short of the LED's middle.
    const int a = W - (L / 2) - 2;
    const QPoint Frame[] = {{a, 0}, {0, 0}, {0, H - 1}, {a, H - 1}};
    Canvas.drawPolyline(Frame, 4);
  }

  // The LED sits flush with the right edge and is centred vertically; H 21 and L 11 give y 5.
  const int x = W - L, y = (H - L) / 2;
  Canvas.setBrush(QColor::fromRgb(LedFill));
  Canvas.setPen(NormalColor());
  Ellipse(Canvas, x, y, x + L, y + L);
  Canvas.setBrush(Qt::NoBrush);

  if (Focuse()) {
    Canvas.setBrush(ActiveColor());
    Canvas.setPen(ActiveColor());
    // The lit dot is inset two pixels inside the ring.
    Ellipse(Canvas, x + 2, y + 2, x + L - 2, y + L - 2);
    Canvas.setBrush(Qt::NoBrush);
  }

  Canvas.setFont(Font());
  const int th = Canvas.fontMetrics().height();
  const int ty = (H - th) / 2;
  const bool Hot = !Focuse() && MouseInside();
  Canvas.setPen(Hot ? ActiveColor() : palette().color(QPalette::WindowText));
  // The caption box ends 10 pixels left of the LED and is centred vertically by the font's height.
  Canvas.drawText(QRect(0, ty, W - L - 10, th), Qt::AlignRight | Qt::AlignTop, Caption());
}
