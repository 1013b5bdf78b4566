// The status line the video and music control shows along its bottom edge when asked to:
// what the control is doing on the left, the time played and the file's length on the right.
#pragma once

#include <QString>
#include <QWidget>

class TMediaStatusBar : public QWidget {
 public:
  explicit TMediaStatusBar(QWidget* Parent);

  const QString& Status() const { return FStatus; }
  void SetStatus(const QString& Text);
  // Seconds; a negative Duration is unknown (a stream) and shows the time played alone.
  void SetTimes(double Position, double Duration);
  void ClearTimes();
  const QString& TimeText() const { return FTimeText; }

  // The bar's height for the control's font.
  int BarHeight() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QString FStatus;
  QString FTimeText;
};
