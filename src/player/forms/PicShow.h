// The transition control of the player: shows a frame and blends the next one in with
// an effect of the catalogue, one step of progress per frame.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "PixelFrame.h"

class TPicShow : public QWidget {
  Q_OBJECT

 public:
  explicit TPicShow(QWidget* Parent = nullptr);

  static constexpr int Step = 4;    // percent of progress per frame
  static constexpr int Delay = 40;  // minimum milliseconds per frame

  // The frame the next transition leads to; kept between transitions.
  std::shared_ptr<const TPixelFrame> Picture;
  // Effect number; only the low byte counts (see EffectOf).
  int32_t Style = 0;

  // Starts a transition from what is shown now to Picture. Does nothing while busy or
  // without a picture; returns whether a transition started.
  bool Execute();
  // Ends a running transition at once, without the completion event.
  void Stop();
  // Blanks what is shown, when no transition runs.
  void Clear();
  bool Busy() const { return Running; }

  // The effect a style selects: its low byte, with 128..255 folded onto 0..127 so that a
  // show written for a larger catalogue still gets a transition.
  static int EffectOf(int32_t Style);

  // What is on screen now (for tests and screenshots).
  const TPixelFrame& Shown() const { return Display; }

 signals:
  void OnComplete();

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  void NextFrame();
  void EnsureDisplaySize(int32_t W, int32_t H);

  TPixelFrame Display;     // what paintEvent draws
  TPixelFrame From;        // the frame the running transition starts from
  std::shared_ptr<const TPixelFrame> To;
  int Progress = 0;
  int Effect = 0;
  uint32_t Seed = 0;
  bool Running = false;
  QTimer FrameTimer;
};
