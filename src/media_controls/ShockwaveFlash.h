// The Flash control's interface. No Flash backend exists on this system: creating the
// control throws, as creating a control that is not installed does, the probe reports
// it missing and Flash items are treated as "control not available".
#pragma once

#include <QString>
#include <QWidget>

class TShockwaveFlash : public QWidget {
  Q_OBJECT

 public:
  // OnReadyStateChange's state for a loaded movie.
  static constexpr int ReadyStateComplete = 4;

  // Throws TMediaControlError.
  explicit TShockwaveFlash(QWidget* Parent = nullptr);

  bool Menu() const { return FMenu; }
  void SetMenu(bool Value) { FMenu = Value; }
  int BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(int Value) { FBackgroundColor = Value; }
  const QString& Movie() const { return FMovie; }
  void SetMovie(const QString& Value) { FMovie = Value; }

  void Play() {}
  void Stop() {}
  void GotoFrame(int Frame) { FCurrentFrame = Frame; }
  int CurrentFrame() const { return FCurrentFrame; }
  int ReadyState() const { return FReadyState; }

 signals:
  void ReadyStateChange(int NewState);

 private:
  bool FMenu = true;
  int FBackgroundColor = 0;
  QString FMovie;
  int FCurrentFrame = 0;
  int FReadyState = 0;
};

// True when a Flash control can be created here; never, until a backend exists.
bool FlashBackendPresent();
