// The full-screen player: covers the primary screen, steps through the picture playlist
// on a one-shot timer, shows each item's caption over a painted background, blends
// pictures in with transition effects and closes on user input as the show allows.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "FirstFrame.h"
#include "ForeignWindow.h"
#include "HTTPGet.h"
#include "PicShow.h"
#include "PixelFrame.h"
#include "UnitScreenSaverFile.h"

class TRealAudio;
class TWindowsMediaPlayer;

class TShockwaveFlash;

class TFormMain : public QWidget {
  Q_OBJECT

 public:
  // FormCreate. With a host window the show plays inside that window (hosted mode): the
  // host owns input, the pointer, locking and power saving.
  explicit TFormMain(uint32_t HostWindowId = 0);
  ~TFormMain() override;
  bool Hosted() const { return HostWindow != 0; }

  // Controls and state shared by the scheduler and the presentations.
  TPicShow* PicShow;
  QLabel* LabelCaption;
  QTimer TimerPlayer;
  int32_t PlayIndex = -1;
  uint8_t LastKind = mkUnknown;
  int32_t TransitionCounter = 0;
  std::shared_ptr<const TPixelFrame> BackgroundBitmap;
  QPoint SavedCursorPos;
  THTTPGet* WebGetter = nullptr;
  QTimer TimerCheck;
  TShockwaveFlash* FlashControl = nullptr;

  QTimer TimerMusic;
  // Media controls exist only when the show needs them and they are available.
  QWidget* PanelBack = nullptr;
  TRealAudio* RealControl = nullptr;
  TWindowsMediaPlayer* VideoControl = nullptr;  // child of PanelBack, filling it
  TWindowsMediaPlayer* MusicControl = nullptr;
  int32_t MusicIndex = 0;

  bool FlashOwnsMouse() const;

  // The first frame's work, started before the application exists; the form takes it over
  // when it fits (same screen size, same first picture).
  static std::shared_ptr<TFirstFrame> StartFirstFrame();
  void UseFirstFrame(std::shared_ptr<TFirstFrame> First);

  // Scheduler
  void TimerPlayerTimer();
  void ChooseTransition();
  void PicShowComplete();
  // The interval before the next tick after an item that could not be presented: Interval,
  // or a rest once a whole round of items went by without one presented.
  int NothingPresented(int Interval);
  void ItemPresented();

  // Flash
  void StartFlashItem(const TItemRecord& Item);
  void FlashReadyStateChange(int NewState);
  void CheckFlash();
  void EndFlashItem();

  // Video and RealMedia
  void StartVideoItem(const TItemRecord& Item);
  void StartRealItem(const TItemRecord& Item);
  void EndVideoItem();
  void EndRealItem();
  void VideoOpenStateChange(int OldState, int NewState);
  void VideoPlayStateChange(int OldState, int NewState);
  void RealPlayStateChange(int NewState);
  // The path a control is given for an item: its file, a file of the program folder, its
  // copy out of the media store in Temp, or (WebAllowed) an http or https address. Empty
  // when there is none.
  QString ResolveMediaPath(const TItemRecord& Item, bool WebAllowed);

  // Power saving: while the monitor sleeps nothing is drawn, no item starts, and the media
  // hold where they are; all goes on when it wakes.
  void SetMonitorAsleep(bool Asleep);

  // Music
  void TimerMusicTimer();
  void MusicPlayStateChange(int OldState, int NewState);

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FormShow();
  void FormClose();
  void SetupCaption();
  void SetupBackground();
  void PlaceCaption();
  void SetCaptionText(const std::string& Caption);

  // Pictures
  void ShowPicture(const TItemRecord& Item, const QString& DeleteAfter = QString());
  void PictureReady(uint64_t Ticket, std::shared_ptr<TPixelFrame> Frame, bool Prepared, int64_t Started);
  void DownloadDone(THTTPGet* Sender, const QString& FileName, qint64 FileSize);
  void DownloadError(THTTPGet* Sender);

  void CreateFlashControl();
  void FlashLoadFailed();
  void CloseFlashControl();
  QTimer FlashLoadLimit;  // ends a Flash item whose movie never becomes ready

  void CreateMediaControls();
  void CloseMediaControls();
  void HoldMedia(bool Hold);
  bool FlashHeld = false;       // the movie that played when the monitor went to sleep
  bool MusicWhenAwake = false;  // the next track fell due while the monitor slept
  void SetupMusic();
  QRect MediaRect(int32_t Width, int32_t Height);
  void ParkOffScreen(QWidget* Control);
  // Ends the running video or RealMedia item once; later reports of it change nothing.
  // Played: it was seen, as opposed to a clip that could not be played.
  void EndMediaItem(bool Played);

  bool ApplicationMessage(QEvent* Event);
  bool MouseMoved();

  // Screens: every monitor covered, input grabbed, power saving, or the host's window.
  void CoverScreens();
  void EmbedInHost();
  void ShowScreens();
  void ReleaseScreens();
  void SetPlayerSize(const QSize& DevicePixels);
  void TimerHostTimer();
  void TimerGrabTimer();
  void TimerPowerTimer();

  uint32_t HostWindow = 0;
  std::unique_ptr<TForeignWindow> Host;
  QWindow* HostHandle = nullptr;
  std::vector<QWidget*> Covers;  // black windows over the other monitors
  QRect PrimaryBounds;           // device pixels of the X screen
  QTimer TimerHost;              // follows the host window's size and its end
  QTimer TimerGrab;              // retries the input grab while another client holds one
  QTimer TimerPower;             // the monitor's power state
  int GrabTries = 0;
  bool MonitorAsleep = false;
  bool MonitorWasAsleep = false;  // the state the power timer read last
  bool TickWhenAwake = false;

  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  bool Shown = false;
  bool Closed = false;
  uint64_t PictureJob = 0;     // the preparation whose result is still wanted
  QThreadPool Preparation;     // decodes and composes pictures off the UI thread
  TBackgroundFuture BackgroundReady;  // BackgroundBitmap, built off the UI thread
  std::shared_ptr<TFirstFrame> FirstFrame;
  QPoint MouseReference{0, 0};  // a coordinate of 0 is not yet taken
  bool MediaItemRunning = false;
  bool RealPlayed = false;  // the running RealMedia clip has reported playing
  int32_t ItemsNotPresented = 0;  // items in a row that could not be presented
  int Rest = 0;                    // ms of the last rest after such a round; 0 after a presented item
};
