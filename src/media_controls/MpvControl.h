// The part the video and RealMedia controls share: a native child window that mpv draws
// into, filling the control, the mpv player bound to it, and the pump that turns mpv's
// events into what happened to the file asked for last.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>

#include "MpvHandle.h"

class TMpvControl : public QWidget {
  Q_OBJECT

 public:
  // Throws TMediaControlError when no player can be started, as creating a control that is
  // not installed does.
  explicit TMpvControl(QWidget* Parent = nullptr);
  ~TMpvControl() override;

  // Holds playback where it is, and later lets it go on as it was (the player holds its
  // media while the monitor sleeps). Nothing is reported: for the caller the file plays on.
  void Hold(bool On);
  // Seconds into the file that plays; 0 when none does.
  double CurrentPosition() const;

 protected:
  // Called by the event pump on the UI thread, always after the command that caused them
  // has returned; only for the file asked for last (a replaced file reports nothing).
  virtual void FileStarting() {}
  virtual void FileLoaded(int Width, int Height) {}
  // Running: the loaded file plays (not paused, not waiting for data). Buffering tells a
  // wait for data from a pause.
  virtual void RunningChanged(bool Running, bool Buffering) {}
  // Error is empty when the file played to its end or was stopped.
  virtual void FileEnded(const QString& Error) {}

  // Loads Path in place of whatever plays. A web address (http, https) is used as such;
  // anything else is a local file, never a protocol or an option. Throws
  // TMediaControlError when mpv refuses it (an empty path).
  void LoadPath(const QString& Path, bool Paused);
  void StopPlayback();
  void SetSilent(bool Silent);
  void SetPaused(bool Paused);
  bool FileIsLoaded() const { return Loaded; }

  void resizeEvent(QResizeEvent* Event) override;

  QWidget* Surface;
  std::unique_ptr<TMpvHandle> Player;

 private:
  static void Wake(void* Data);
  void DrainEvents();
  // Gone turns true when a handler of the event destroyed the control.
  void Handle(const mpv_event& Event, const bool& Gone);
  void ReportLoaded(const bool& Gone);
  void UpdateRunning();

  std::atomic<bool> DrainQueued{false};
  int64_t CurrentEntry = -1;
  bool Starting = false;  // the file that started last is the one asked for
  bool SizePending = false;  // loaded, waiting for the first frame to tell the video's size
  bool Loaded = false;
  bool IsPaused = false;
  bool IsBuffering = false;
  bool IsRunning = false;
  bool ReportedBuffering = false;
  bool* Destroyed = nullptr;
  bool Held = false;
  bool GoOnAfterHold = false;  // it was not paused when held
};

// The name mpv is given for a show's Path: web addresses (http and https only) as they
// are, absolute paths as they are, every other name as a path relative to the working
// folder ("./" in front), so that no name can select one of mpv's protocols.
std::string MpvLocation(const QString& Path);
