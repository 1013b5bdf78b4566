// The LED radio button: a caption right-aligned beside a round LED that lights when the
// button is checked. The options dialog stacks five of them as its page selectors.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

class TQorButton : public QWidget {
 public:
  explicit TQorButton(QWidget* Parent = nullptr);

  std::function<void(TQorButton& Sender)> OnClick;

  const QString& Caption() const { return FCaption; }
  bool MouseInside() const { return FMouseInside; }
  bool Focuse() const { return FFocuse; }
  const QFont& Font() const { return FFont; }
  QColor NormalColor() const { return FNormalColor; }
  QColor ActiveColor() const { return FActiveColor; }

  void SetCaption(const QString& Value);
  void SetFocuse(bool Value);
  // Copies the font and repaints even when nothing differs.
  void SetFont(const QFont& Value);
  void SetNormalColor(const QColor& Value);
  void SetActiveColor(const QColor& Value);

  virtual void UncheckGroup() {}

 protected:
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

  // Clears the checked state without touching the group; UncheckGroup uses it.
  void DropFocuse();

 private:
  QString FCaption;
  bool FMouseInside = false;
  bool FFocuse = false;
  QFont FFont;
  QColor FNormalColor = Qt::black;
  QColor FActiveColor = Qt::red;
  bool Pressed = false;  // the left button went down on this control
};

class TQorRadioButton : public TQorButton {
 public:
  explicit TQorRadioButton(QWidget* Parent = nullptr);

  int GroupIndex() const { return FGroupIndex; }
  int LedSize() const { return FLedSize; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  void SetLedSize(int Value);

  // Unchecks every checked button of the same group under the same parent, itself included.
  void UncheckGroup() override;

  // An unchecked LED is filled with this colour, whatever was painted before.
  static constexpr QRgb LedFill = 0xFFFFFFFF;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  int FGroupIndex = 0;
  int FLedSize = 11;
};
