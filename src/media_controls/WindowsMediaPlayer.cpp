#include "WindowsMediaPlayer.h"

#include <QPointer>

TWindowsMediaPlayer::TWindowsMediaPlayer(QWidget* Parent) : TMpvControl(Parent) {}

void TWindowsMediaPlayer::SetMute(bool Value) {
  FMute = Value;
  SetSilent(Value);
}

void TWindowsMediaPlayer::SetFileName(const QString& Value) {
  FFileName = Value;
  if (FFileName.isEmpty())
    Stop();
  else if (FAutoStart)
    Load(false);
}

void TWindowsMediaPlayer::Open(const QString& Path) {
  FFileName = Path;
  Load(!FAutoStart);
}

void TWindowsMediaPlayer::Play() {
  if (FileIsLoaded() && LoadPaused)
    SetPaused(false);
  else if (!FFileName.isEmpty())
    Load(false);
}

void TWindowsMediaPlayer::Stop() { StopPlayback(); }

void TWindowsMediaPlayer::Load(bool PausedLoad) {
  FHasError = false;
  FErrorDescription.clear();
  FImageSourceWidth = 0;
  FImageSourceHeight = 0;
  LoadPaused = PausedLoad;
  LoadPath(FFileName, PausedLoad);
}

void TWindowsMediaPlayer::FileStarting() {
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
  SetOpenState(OpenStateClosed);
  if (Self) SetPlayState(PlayStateStopped);
}

void TWindowsMediaPlayer::SetPlayState(int Value) {
  if (Value == FPlayState) return;
  const int Old = FPlayState;
  FPlayState = Value;
  emit PlayStateChange(Old, Value);
}

void TWindowsMediaPlayer::SetOpenState(int Value) {
  if (Value == FOpenState) return;
  const int Old = FOpenState;
  FOpenState = Value;
  emit OpenStateChange(Old, Value);
}
