// The RealMedia control: plays one clip into its own area, with the properties,
// operations and events the player and the preview panel use.
#pragma once

#include <QString>
#include <cstdint>

#include "MpvControl.h"

class TRealAudio : public TMpvControl {
  Q_OBJECT

 public:
  static constexpr int PlayStateStopped = 0;
  static constexpr int PlayStateContacting = 1;
  static constexpr int PlayStateBuffering = 2;
  static constexpr int PlayStatePlaying = 3;

  explicit TRealAudio(QWidget* Parent = nullptr);

  const QString& Source() const { return FSource; }
  void SetSource(const QString& Value) { FSource = Value; }
  // "ImageWindow" for the picture alone, "ImageWindow,ControlPanel,StatusBar" with the
  // control panel and status bar.
  const QString& Controls() const { return FControls; }
  void SetControls(const QString& Value) { FControls = Value; }
  bool AutoStart() const { return FAutoStart; }
  void SetAutoStart(bool Value) { FAutoStart = Value; }
  bool AutoGotoURL() const { return FAutoGotoURL; }
  void SetAutoGotoURL(bool Value) { FAutoGotoURL = Value; }

  // 0..1000 as the control counts it.
  void SetVolume(int16_t Value);
  int16_t GetVolume() const { return FVolume; }
  void SetMute(bool Value);
  bool GetMute() const { return FMute; }
  // The further option switched off after creation: no context menu over the clip.
  void SetEnableContextMenu(bool Value) { FEnableContextMenu = Value; }
  bool GetEnableContextMenu() const { return FEnableContextMenu; }

  // Plays Source; throws TMediaControlError when there is nothing to play.
  void DoPlay();
  void DoStop();

  int GetPlayState() const { return FPlayState; }
  // The clip's natural size, valid once it plays.
  int GetClipWidth() const { return FClipWidth; }
  int GetClipHeight() const { return FClipHeight; }

 signals:
  // Queued: never emitted from inside a call of this control, and only on a change;
  // playing (3) comes again after every wait for data.
  void PlayStateChange(int NewState);
  // Before the stopped state of a clip that cannot be played.
  void ErrorMessage(int Severity, int Code, const QString& Text);

 protected:
  void FileStarting() override;
  void FileLoaded(int Width, int Height) override;
  void RunningChanged(bool Running, bool Buffering) override;
  void FileEnded(const QString& Error) override;

 private:
  void SetPlayState(int Value);

  QString FSource;
  QString FControls;
  bool FAutoStart = false;
  bool FAutoGotoURL = true;
  int16_t FVolume = 1000;
  bool FMute = false;
  bool FEnableContextMenu = true;
  int FPlayState = PlayStateStopped;
  int FClipWidth = 0;
  int FClipHeight = 0;
};
