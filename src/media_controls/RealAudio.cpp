#include "RealAudio.h"

TRealAudio::TRealAudio(QWidget* Parent) : TMpvControl(Parent) {}

void TRealAudio::SetMute(bool Value) {
  FMute = Value;
  Player->SetFlag("mute", Value);
}

void TRealAudio::DoPlay() {
  const QByteArray Path = FSource.toUtf8();
  Player->Command({"loadfile", Path.constData(), "replace", "pause=no"});
}

void TRealAudio::DoStop() { Player->Command({"stop"}); }
