#include "WindowsMediaPlayer.h"

TWindowsMediaPlayer::TWindowsMediaPlayer(QWidget* Parent) : TMpvControl(Parent) {}

void TWindowsMediaPlayer::SetMute(bool Value) {
  FMute = Value;
  Player->SetFlag("mute", Value);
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
  if (!FFileName.isEmpty()) Load(false);
}

void TWindowsMediaPlayer::Stop() { Player->Command({"stop"}); }

void TWindowsMediaPlayer::Load(bool Paused) {
  const QByteArray Path = FFileName.toUtf8();
  Player->Command({"loadfile", Path.constData(), "replace", Paused ? "pause=yes" : "pause=no"});
}
