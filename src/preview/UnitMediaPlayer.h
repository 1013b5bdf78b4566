// The media preview panel: shows one media file of any kind inside a window that belongs
// to another program, such as a settings dialog's preview box.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string>

class QLabel;
class QWidget;
class QWindow;
class TImageView;
class TRealAudio;
class TShockwaveFlash;
class TWindowsMediaPlayer;
struct TPixelFrame;

// A plain object that owns everything it creates: a borderless panel inside the foreign
// window and, stacked in it and sized to it, one presenter per media kind. A media control
// exists once a file of its kind was shown and only when it is available here.
class TQorMediaPlayer {
 public:
  static const QString WmpMissingText;
  static const QString RealMissingText;

  // ParentWindow 0 makes the panel a window of its own (for tests without a host window).
  TQorMediaPlayer(uint64_t ParentWindow, int Left, int Top, int Width, int Height, uint32_t Colour);
  ~TQorMediaPlayer();
  TQorMediaPlayer(const TQorMediaPlayer&) = delete;
  TQorMediaPlayer& operator=(const TQorMediaPlayer&) = delete;

  // Shows the file with the presenter of its media kind; true when it was loaded.
  bool ShowFile(const std::string& Path);
  // Shows a JPEG picture held in memory, as ShowFile shows a ".jpg" file: a picture from
  // the media store needs no copy on disk.
  bool ShowJpeg(std::span<const uint8_t> Data);
  // True: the media controls show only their picture; false: their player controls too.
  void SetControlsHidden(bool Hide);

  // Owned widgets, read by the owner and by tests; the media controls may be null.
  QWindow* Host = nullptr;
  QWidget* Panel = nullptr;
  TImageView* ImageView = nullptr;
  TShockwaveFlash* PanelFlash = nullptr;
  TWindowsMediaPlayer* PanelPlayer = nullptr;
  TRealAudio* PanelReal = nullptr;
  QLabel* MessageLabel = nullptr;
  uint8_t CurrentKind;
  // Video, music and RealMedia start playing once loaded.
  bool AutoPlay = false;
  // Why the last ShowFile failed, or empty.
  std::string LastError;

 private:
  bool ControlsHidden = false;
  // Ends what the previous kind showed when Kind differs, then makes Kind current.
  void SwitchKind(uint8_t Kind);
  // Makes the media control for Kind when it is available and not made yet.
  void CreateControl(uint8_t Kind);
  // Shows the presenter of CurrentKind; false when its control is missing.
  bool ShowPresenter();
  bool LoadFile(const std::string& Path);
  bool ShowPicture(const TPixelFrame& Frame);
  void ShowMessage(const QString& Text);
  void PlayerOpenStateChange(int OldState, int NewState);
  void RealErrorMessage();
};
