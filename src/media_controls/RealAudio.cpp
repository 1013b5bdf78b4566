/*
 * Maps the mpv control's callbacks onto RealMedia play states. A starting file gives contacting,
 * running gives playing, waiting for data gives buffering, and an end gives stopped, after an
 * error message when there is one. SetPlayState emits only changes.
 */
#include "RealAudio.h"

#include <QPointer>
#include <algorithm>

namespace {
// What OnErrorMessage reports for a clip that cannot be played: a fatal error, the
// player's general error code.
constexpr int SeverityFatal = 1;
constexpr int ErrorGeneral = -1;
}  // namespace

TRealAudio::TRealAudio(QWidget* Parent) : TMpvControl(Parent) {}

void TRealAudio::SetVolume(int16_t Value) {
  FVolume = Value;
  // The control counts 0..1000 and mpv counts 0..100. Example: 750 gives 75, -5 gives 0, and 32767
  // is clamped to 1000, which gives 100.
  Player->SetInt("volume", std::clamp<int64_t>(Value, 0, 1000) / 10);
}

void TRealAudio::SetMute(bool Value) {
  FMute = Value;
  SetSilent(Value);
}

void TRealAudio::DoPlay() {
  // The old clip's size is cleared until FileLoaded reports the new one.
  FClipWidth = 0;
  FClipHeight = 0;
  LoadPath(FSource, false);
}

void TRealAudio::DoStop() { StopPlayback(); }

void TRealAudio::FileStarting() { SetPlayState(PlayStateContacting); }

void TRealAudio::FileLoaded(int Width, int Height) {
  FClipWidth = Width;
  FClipHeight = Height;
}

void TRealAudio::RunningChanged(bool Running, bool Buffering) {
  // A pause is neither running nor buffering, so it leaves the state as it was.
  if (Running)
    SetPlayState(PlayStatePlaying);
  else if (Buffering)
    SetPlayState(PlayStateBuffering);
}

void TRealAudio::FileEnded(const QString& Error) {
  QPointer<TRealAudio> Self(this);  // a handler may free the control
  if (!Error.isEmpty()) emit ErrorMessage(SeverityFatal, ErrorGeneral, Error);
  // Without this check, a handler of ErrorMessage that freed the control would lead to a write
  // into freed memory.
  if (Self) SetPlayState(PlayStateStopped);
}

void TRealAudio::SetPlayState(int Value) {
  if (Value == FPlayState) return;
  FPlayState = Value;
  emit PlayStateChange(Value);
}
