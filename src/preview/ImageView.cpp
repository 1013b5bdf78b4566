#include "ImageView.h"

#include <QPainter>

void TImageView::SetPicture(QImage Picture) {
  FPicture = std::move(Picture);
  update();
}

void TImageView::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  // A preview box is small and most pictures are far larger, or, for small pictures,
  // enlarged several times: smooth scaling keeps both readable.
  Painter.setRenderHint(QPainter::SmoothPixmapTransform);
  Painter.drawImage(rect(), FPicture);
}
