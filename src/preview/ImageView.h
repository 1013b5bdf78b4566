// The panel's picture: drawn stretched to the view's own bounds.
#pragma once

#include <QImage>
#include <QWidget>

class TImageView : public QWidget {
 public:
  explicit TImageView(QWidget* Parent) : QWidget(Parent) {}
  void SetPicture(QImage Picture);
  const QImage& Picture() const { return FPicture; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QImage FPicture;
};
