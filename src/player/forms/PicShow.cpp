/*
 * Runs a transition between two frames. Execute keeps the frame shown now as From, takes Picture
 * as To and picks the effect from Style. A single-shot timer then calls NextFrame, which raises
 * Progress by Step and renders into Display until it reaches 100. One tick later OnComplete is
 * emitted. paintEvent draws Display unscaled.
 */
#include "PicShow.h"

#include <QPainter>
#include <algorithm>
#include <random>

#include "TransitionEffects.h"

TPicShow::TPicShow(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  FrameTimer.setSingleShot(true);
  FrameTimer.setTimerType(Qt::PreciseTimer);
  connect(&FrameTimer, &QTimer::timeout, this, &TPicShow::NextFrame);
}

// Only the low byte is used: 0x0105 gives 5 before the modulo.
int TPicShow::EffectOf(int32_t Value) { return (Value & 0xFF) % TransitionStyleCount; }

void TPicShow::EnsureDisplaySize(int32_t W, int32_t H) {
  if (Display.Width != W || Display.Height != H) Display = TPixelFrame(W, H);
}

bool TPicShow::Execute() {
  if (Running || !Picture || Picture->Empty()) return false;
  To = Picture;
  EnsureDisplaySize(To->Width, To->Height);
  // Copied before style 0 overwrites Display, so From keeps the old picture.
  From = Display;
  Effect = EffectOf(Style);
  Seed = std::random_device{}();
  Running = true;
  // The first frame: the old picture, or for style 0 the new one at once.
  Progress = Effect == 0 ? 100 : 0;
  if (Effect == 0) Display = *To;
  update();
  FrameTimer.start(Delay);
  return true;
}

void TPicShow::NextFrame() {
  if (!Running) return;
  // After Progress reaches 100 one more Delay passes, so the final frame stays up before
  // OnComplete.
  if (Progress >= 100) {
    Running = false;
    From = TPixelFrame();
    emit OnComplete();
    return;
  }
  // Progress runs 4, 8, … 100, which is 25 rendered frames.
  Progress = std::min(100, Progress + Step);
  RenderTransition(Effect, From, *To, Progress, Seed, Display);
  update();
  FrameTimer.start(Delay);
}

void TPicShow::Stop() {
  if (!Running) return;
  FrameTimer.stop();
  Running = false;
  From = TPixelFrame();
}

void TPicShow::Clear() {
  if (Running) return;
  std::fill(Display.Pixels.begin(), Display.Pixels.end(), 0xFF000000u);
  update();
}

void TPicShow::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  if (Display.Empty()) {
    Painter.fillRect(rect(), Qt::black);
    return;
  }
  // Frames are made in device pixels and drawn 1:1, never scaled.
  QImage Image(reinterpret_cast<const uchar*>(Display.Pixels.data()), Display.Width, Display.Height,
               Display.Width * 4, QImage::Format_RGB32);
  Image.setDevicePixelRatio(devicePixelRatioF());
  Painter.drawImage(0, 0, Image);
}
