// The video and music control: plays one file at a time into its own area, with the
// properties, operations and events the player and the preview panel use.
#pragma once

#include <QString>
#include <QTimer>

#include "MpvControl.h"

class TMediaStatusBar;

class TWindowsMediaPlayer : public TMpvControl {
  Q_OBJECT

 public:
  // Play states and the open state that callers test for.
  static constexpr int PlayStateStopped = 0;
  static constexpr int PlayStatePlaying = 2;
  static constexpr int PlayStateWaiting = 3;  // asked to play, the file not yet running
  static constexpr int OpenStateClosed = 0;
  static constexpr int OpenStateOpening = 5;
  static constexpr int OpenStateOpen = 6;
  // DisplaySize: the video fills the control.
  static constexpr int DisplaySizeFitToSize = 4;

  explicit TWindowsMediaPlayer(QWidget* Parent = nullptr);

  bool AutoStart() const { return FAutoStart; }
  void SetAutoStart(bool Value) { FAutoStart = Value; }
  bool ClickToPlay() const { return FClickToPlay; }
  void SetClickToPlay(bool Value) { FClickToPlay = Value; }
  bool EnableContextMenu() const { return FEnableContextMenu; }
  void SetEnableContextMenu(bool Value) { FEnableContextMenu = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  bool ShowPositionControls() const { return FShowPositionControls; }
  void SetShowPositionControls(bool Value) { FShowPositionControls = Value; }
  bool ShowControls() const { return FShowControls; }
  void SetShowControls(bool Value) { FShowControls = Value; }
  // The status line along the bottom edge; the picture area gives up its height.
  bool ShowStatusBar() const { return FShowStatusBar; }
  void SetShowStatusBar(bool Value);
  int DisplaySize() const { return FDisplaySize; }
  void SetDisplaySize(int Value) { FDisplaySize = Value; }
  bool Mute() const { return FMute; }
  void SetMute(bool Value);
  // A path starts playback when AutoStart is set; an empty name stops it. A path that
  // cannot be played reports the stopped state with the error flag set.
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value);

  // Opens Path (asynchronously; OpenStateChange reports it open), playing at once when
  // AutoStart is set and waiting for Play otherwise.
  void Open(const QString& Path);
  void Play();
  void Stop();

  int PlayState() const { return FPlayState; }
  int OpenState() const { return FOpenState; }
  // The video's natural size in pixels, once open; 0 for audio.
  int ImageSourceWidth() const { return FImageSourceWidth; }
  int ImageSourceHeight() const { return FImageSourceHeight; }
  // Set when the file cannot be played; the description says why. Cleared by the next
  // file.
  bool HasError() const { return FHasError; }
  const QString& ErrorDescription() const { return FErrorDescription; }

 signals:
  // Queued: never emitted from inside a call of this control, and only on a change.
  void OpenStateChange(int OldState, int NewState);
  void PlayStateChange(int OldState, int NewState);

 protected:
  void FileStarting() override;
  void FileLoaded(int Width, int Height) override;
  void RunningChanged(bool Running, bool Buffering) override;
  void FileEnded(const QString& Error) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void Load(bool PausedLoad);
  void SetPlayState(int Value);
  void SetOpenState(int Value);
  void LayOut();
  void UpdateStatus();
  void ShowTimes();

  bool FAutoStart = true;
  bool FClickToPlay = true;
  bool FEnableContextMenu = true;
  bool FAutoSize = true;
  bool FShowPositionControls = true;
  bool FShowControls = true;
  bool FShowStatusBar = false;
  int FDisplaySize = 0;
  bool FMute = false;
  QString FFileName;
  int FPlayState = PlayStateStopped;
  int FOpenState = 0;
  int FImageSourceWidth = 0;
  int FImageSourceHeight = 0;
  bool LoadPaused = false;
  bool HasPlayed = false;  // the file loaded last has played, so its end reads "Stopped"
  bool FHasError = false;
  QString FErrorDescription;
  TMediaStatusBar* StatusBar = nullptr;
  QTimer StatusClock;  // runs while the status line shows a playing file
};
