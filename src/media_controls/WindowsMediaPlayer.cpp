/*
 * Drives the media control's open state and play state from the playback callbacks of TMpvControl,
 * and mirrors them on an optional status line. Open, Play and SetFileName start a file through
 * Load and LoadPath. FileStarting, FileLoaded, RunningChanged and FileEnded then move the states
 * through SetOpenState and SetPlayState, which refresh the status line before emitting the change
 * signal. A clock refreshes the times only while the state is playing.
 */
#include "WindowsMediaPlayer.h"

#include <QPointer>
#include <algorithm>

#include "MediaStatusBar.h"

TWindowsMediaPlayer::TWindowsMediaPlayer(QWidget* Parent) : TMpvControl(Parent) {
  // Four refreshes a second keep the shown position current; UpdateStatus starts and stops the
  // clock.
  StatusClock.setInterval(250);
  connect(&StatusClock, &QTimer::timeout, this, &TWindowsMediaPlayer::ShowTimes);
}

void TWindowsMediaPlayer::SetShowStatusBar(bool Value) {
  FShowStatusBar = Value;
  // The bar is created the first time it is shown and afterwards only hidden.
  if (Value && StatusBar == nullptr) StatusBar = new TMediaStatusBar(this);
  if (StatusBar != nullptr) StatusBar->setVisible(Value);
  LayOut();
  UpdateStatus();
}

void TWindowsMediaPlayer::resizeEvent(QResizeEvent* Event) {
  TMpvControl::resizeEvent(Event);
  LayOut();
}

void TWindowsMediaPlayer::LayOut() {
  // Until a status bar exists, this method leaves the surface's geometry alone.
  if (StatusBar == nullptr) return;
  // The bar never takes more than the control's height: with BarHeight 20 in a control 12 high,
  // the bar gets 12 and the picture 0. Hidden, it gets 0.
  const int Bar = FShowStatusBar ? std::min(StatusBar->BarHeight(), height()) : 0;
  Surface->setGeometry(0, 0, width(), height() - Bar);
  StatusBar->setGeometry(0, height() - Bar, width(), Bar);
}

void TWindowsMediaPlayer::UpdateStatus() {
  // A hidden status line needs no refresh, so the clock stops too.
  if (StatusBar == nullptr || !FShowStatusBar) {
    StatusClock.stop();
    return;
  }
  QString Text = QStringLiteral("Ready");
  // The first matching case wins: an error outranks everything, and opening outranks buffering. A
  // paused load that has opened reads "Paused", and a closed file that played reads "Stopped".
  if (FHasError)
    Text = QStringLiteral("Cannot play the file");
  else if (FPlayState == PlayStatePlaying)
    Text = QStringLiteral("Playing");
  else if (FOpenState == OpenStateOpening)
    Text = QStringLiteral("Opening media...");
  else if (FPlayState == PlayStateWaiting)
    Text = QStringLiteral("Buffering");
  else if (FOpenState == OpenStateOpen)
    Text = QStringLiteral("Paused");
  else if (HasPlayed)
    Text = QStringLiteral("Stopped");
  StatusBar->SetStatus(Text);
  if (FPlayState == PlayStatePlaying)
    StatusClock.start();
  else
    StatusClock.stop();
  // Times are redrawn at once, so a state change does not wait for the next tick.
  ShowTimes();
}

void TWindowsMediaPlayer::ShowTimes() {
  if (StatusBar == nullptr) return;
  if (FOpenState != OpenStateOpen)
    StatusBar->ClearTimes();
  else
    StatusBar->SetTimes(CurrentPosition(), Player->GetDouble("duration", -1));
}

void TWindowsMediaPlayer::SetMute(bool Value) {
  FMute = Value;
  SetSilent(Value);
}

void TWindowsMediaPlayer::SetFileName(const QString& Value) {
  FFileName = Value;
  // An empty name stops playback. A path loads only with AutoStart; otherwise it waits for Play.
  if (FFileName.isEmpty())
    Stop();
  else if (FAutoStart)
    Load(false);
}

void TWindowsMediaPlayer::Open(const QString& Path) {
  FFileName = Path;
  // Unlike SetFileName, the file always loads, paused when AutoStart is off.
  Load(!FAutoStart);
}

void TWindowsMediaPlayer::Play() {
  // A file loaded paused resumes in place; otherwise the named file is loaded again from the
  // start.
  if (FileIsLoaded() && LoadPaused)
    SetPaused(false);
  else if (!FFileName.isEmpty())
    Load(false);
}

void TWindowsMediaPlayer::Stop() { StopPlayback(); }

void TWindowsMediaPlayer::Load(bool PausedLoad) {
  // Reset before the new file is requested, so no error or size of the old file shows for the new
  // one.
  FHasError = false;
  FErrorDescription.clear();
  FImageSourceWidth = 0;
  FImageSourceHeight = 0;
  LoadPaused = PausedLoad;
  HasPlayed = false;
  LoadPath(FFileName, PausedLoad);
}

void TWindowsMediaPlayer::FileStarting() {
  // SetOpenState emits a signal whose handler may destroy the control, so the guard is checked
  // before members are touched.
  QPointer<TWindowsMediaPlayer> Self(this);
  SetOpenState(OpenStateOpening);
  if (Self && !LoadPaused) SetPlayState(PlayStateWaiting);
}

void TWindowsMediaPlayer::FileLoaded(int Width, int Height) {
  // The size is known before "open" is reported, so a handler can place the video.
  FImageSourceWidth = Width;
  FImageSourceHeight = Height;
  SetOpenState(OpenStateOpen);
}

void TWindowsMediaPlayer::RunningChanged(bool Running, bool Buffering) {
  // Neither running nor buffering (paused) leaves the play state unchanged.
  if (Running)
    SetPlayState(PlayStatePlaying);
  else if (Buffering)
    SetPlayState(PlayStateWaiting);
}

void TWindowsMediaPlayer::FileEnded(const QString& Error) {
  if (!Error.isEmpty()) {
    FHasError = true;
    FErrorDescription = Error;
  }
  QPointer<TWindowsMediaPlayer> Self(this);  // a handler may free the control
  // The open state closes first, so handlers see the file closed by the time playback reports
  // stopped.
  SetOpenState(OpenStateClosed);
  if (Self) SetPlayState(PlayStateStopped);
}

void TWindowsMediaPlayer::SetPlayState(int Value) {
  if (Value == FPlayState) return;
  const int Old = FPlayState;
  FPlayState = Value;
  // HasPlayed stays set until the next Load, letting UpdateStatus tell "Stopped" from "Ready".
  if (Value == PlayStatePlaying) HasPlayed = true;
  UpdateStatus();
  emit PlayStateChange(Old, Value);
}

void TWindowsMediaPlayer::SetOpenState(int Value) {
  if (Value == FOpenState) return;
  const int Old = FOpenState;
  FOpenState = Value;
  // Updated before the emit, so nothing of the control is touched after a handler that may free
  // it.
  UpdateStatus();
  emit OpenStateChange(Old, Value);
}
