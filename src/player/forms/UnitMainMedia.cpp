// Video and RealMedia items: each plays in its control, placed by the show's display size,
// and hands the show on when its control reports the stop. A start that fails, or a clip
// that cannot be played, ends its item once, 10 ms later, instead of stalling the show.
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

#include "Globals.h"
#include "MediaControlProbe.h"
#include "Placement.h"
#include "RealAudio.h"
#include "ShockwaveFlash.h"
#include "UnitMain.h"
#include "WindowsMediaPlayer.h"

namespace {

constexpr int MediaInterval = 10;  // ms from the end of a clip to the next item

bool IsWebAddress(const std::string& Path) {
  const auto Starts = [&](std::string_view Prefix) {
    return Path.size() >= Prefix.size() && EndsWithNoCase(Path.substr(0, Prefix.size()), Prefix);
  };
  return Starts("http://") || Starts("https://");
}

// A show's file name as a path that names the file and nothing else.
QString LocalPath(const std::string& Path) {
  const std::string Native = NativePath(Path);
  if (Native.empty() || Native.front() == '/') return QString::fromStdString(Native);
  return QString::fromStdString("./" + Native);
}

template <typename T>
T* CreateControl(QWidget* Parent) {
  try {
    return new T(Parent);
  } catch (const std::exception&) {
    return nullptr;  // as a control that is not installed
  }
}

}  // namespace

QString TFormMain::ResolveMediaPath(const TItemRecord& Item, bool WebAllowed) {
  switch (Item.StoreOffset) {
    case StoreOffsetFile:
      return LocalPath(Item.Path);
    case StoreOffsetProgramFolder:
      return LocalPath(ProgramFolder + "/" + Item.Path);
    case StoreOffsetWeb:
      return WebAllowed && IsWebAddress(Item.Path) ? QString::fromStdString(Item.Path) : QString();
    default:
      break;
  }
  if (Item.StoreOffset < 0) return QString();
  std::string Copy;
  try {
    CurrentShow->ExtractToFile(StorePath, TempCopyPath(TempFolder, Item.Path), Item.StoreOffset, Item.StoreLength,
                               Copy);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "screensaver: cannot copy %s out of the media store: %s\n", Item.Path.c_str(), Error.what());
    Copy.clear();
  }
  return LocalPath(Copy);
}

void TFormMain::CreateMediaControls() {
  const TItemList& Playlist = CurrentShow->PicturePlaylist;
  if (Playlist.HasRealMedia() && RealAvailable()) {
    RealControl = CreateControl<TRealAudio>(this);
    if (RealControl) {
      RealControl->hide();
      RealControl->SetControls("ImageWindow");
      RealControl->SetEnableContextMenu(false);
      RealControl->lower();
      RealControl->setCursor(Qt::BlankCursor);
    }
  }
  if (Playlist.HasMovie() && WmpAvailable()) {
    PanelBack = new QWidget(this);
    PanelBack->hide();
    VideoControl = CreateControl<TWindowsMediaPlayer>(PanelBack);
    if (!VideoControl) {
      delete PanelBack;
      PanelBack = nullptr;
      return;
    }
    VideoControl->SetShowControls(false);
    VideoControl->SetClickToPlay(false);
    VideoControl->SetAutoStart(false);
    VideoControl->SetEnableContextMenu(false);
    VideoControl->SetAutoSize(false);
    VideoControl->SetDisplaySize(TWindowsMediaPlayer::DisplaySizeFitToSize);
    connect(VideoControl, &TWindowsMediaPlayer::PlayStateChange, this, &TFormMain::VideoPlayStateChange);
    auto* Fill = new QVBoxLayout(PanelBack);
    Fill->setContentsMargins(0, 0, 0, 0);
    Fill->addWidget(VideoControl);
    VideoControl->setCursor(Qt::BlankCursor);
    QPalette Black = PanelBack->palette();
    Black.setColor(QPalette::Window, Qt::black);
    PanelBack->setPalette(Black);
    PanelBack->setAutoFillBackground(true);
    PanelBack->setCursor(Qt::BlankCursor);
  }
}

void TFormMain::HoldMedia(bool Hold) {
  for (TMpvControl* Control : {static_cast<TMpvControl*>(VideoControl), static_cast<TMpvControl*>(RealControl),
                               static_cast<TMpvControl*>(MusicControl)})
    if (Control) Control->Hold(Hold);
  if (Hold) {
    FlashHeld = FlashControl && FlashControl->IsPlaying();
    if (FlashHeld) FlashControl->Stop();
  } else if (FlashHeld) {
    FlashControl->Play();
    FlashHeld = false;
  }
}

void TFormMain::CloseMediaControls() {
  TimerCheck.stop();
  TimerMusic.stop();
  if (VideoControl) {
    disconnect(VideoControl, nullptr, this, nullptr);
    if (VideoControl->PlayState() == TWindowsMediaPlayer::PlayStatePlaying) VideoControl->Stop();
    delete VideoControl;
    VideoControl = nullptr;
  }
  if (MusicControl) {
    disconnect(MusicControl, nullptr, this, nullptr);
    if (MusicControl->PlayState() == TWindowsMediaPlayer::PlayStatePlaying) MusicControl->Stop();
  }
  if (RealControl) {
    disconnect(RealControl, nullptr, this, nullptr);
    RealControl->DoStop();
    delete RealControl;
    RealControl = nullptr;
  }
}

// The rectangle of a clip of natural size Width x Height, in the form's coordinates.
QRect TFormMain::MediaRect(int32_t Width, int32_t Height) {
  TRect Rect = GetDisplayRect(Width, Height, CurrentShow->MovieDisplaySize, ScreenWidth, ScreenHeight);
  if (CurrentShow->MovieRandomPosition != 0) RandomizeRect(Rect, ScreenWidth, ScreenHeight, ProcessRandom());
  const qreal Ratio = devicePixelRatioF();
  return QRect(qRound(Rect.Left / Ratio), qRound(Rect.Top / Ratio), qRound(Rect.Width() / Ratio),
               qRound(Rect.Height() / Ratio));
}

// mpv maps its video window only when its first frame comes and only if the control's
// window is mapped then; a hidden control would stay black for the whole clip. So a
// control that waits for its clip is shown just right of the visible screen instead.
void TFormMain::ParkOffScreen(QWidget* Control) {
  Control->setGeometry(QRect(QPoint(width(), 0), QSize(64, 64)));
  Control->show();
}

void TFormMain::EndMediaItem(bool Played) {
  if (!MediaItemRunning) return;  // a late report of an item that has already ended
  MediaItemRunning = false;
  if (Played) ItemPresented();
  TimerPlayer.setInterval(Played ? MediaInterval : NothingPresented(MediaInterval));
  TimerPlayer.start();
}

void TFormMain::StartVideoItem(const TItemRecord& Item) {
  MediaItemRunning = true;
  connect(VideoControl, &TWindowsMediaPlayer::OpenStateChange, this, &TFormMain::VideoOpenStateChange,
          Qt::UniqueConnection);
  try {
    const QString Path = ResolveMediaPath(Item, true);
    ParkOffScreen(PanelBack);
    VideoControl->Open(Path);
    VideoControl->SetMute(CurrentShow->MovieMute != 0);
    TimerPlayer.setInterval(MediaInterval);
  } catch (const std::exception&) {
    VideoControl->Stop();
    EndMediaItem(false);
  }
}

void TFormMain::VideoOpenStateChange(int, int NewState) {
  if (NewState == TWindowsMediaPlayer::OpenStateOpen) {
    PanelBack->setGeometry(MediaRect(VideoControl->ImageSourceWidth(), VideoControl->ImageSourceHeight()));
    PanelBack->show();
    PanelBack->raise();
    VideoControl->Play();
  } else if (NewState == TWindowsMediaPlayer::OpenStateClosed && VideoControl->HasError()) {
    // A clip that cannot be opened never plays, so no stop would end its item.
    PanelBack->hide();
    EndMediaItem(false);
  }
}

void TFormMain::VideoPlayStateChange(int OldState, int NewState) {
  if (NewState == OldState || NewState != TWindowsMediaPlayer::PlayStateStopped) return;
  if (VideoControl->PlayState() == TWindowsMediaPlayer::PlayStatePlaying) {
    VideoControl->Stop();
    VideoControl->SetFileName(QString());
  }
  PanelBack->hide();
  TimerCheck.stop();
  EndMediaItem(!VideoControl->HasError());
}

void TFormMain::EndVideoItem() {
  if (VideoControl->PlayState() == TWindowsMediaPlayer::PlayStatePlaying) VideoControl->Stop();
  PanelBack->hide();
}

void TFormMain::StartRealItem(const TItemRecord& Item) {
  MediaItemRunning = true;
  RealPlayed = false;
  try {
    RealControl->SetSource(ResolveMediaPath(Item, true));
    ParkOffScreen(RealControl);
    if (CurrentShow->MovieMute != 0)
      RealControl->SetMute(true);
    else
      RealControl->SetVolume(1000);
    RealControl->DoPlay();
    TimerPlayer.setInterval(MediaInterval);
  } catch (const std::exception&) {
    RealControl->DoStop();
    EndMediaItem(false);
  }
}

void TFormMain::RealPlayStateChange(int NewState) {
  switch (NewState) {
    case TRealAudio::PlayStatePlaying:
      RealPlayed = true;
      // Again after every wait for data, each time at a new random place.
      RealControl->setGeometry(MediaRect(RealControl->GetClipWidth(), RealControl->GetClipHeight()));
      RealControl->show();
      RealControl->raise();
      break;
    case TRealAudio::PlayStateStopped:
      RealControl->DoStop();
      disconnect(RealControl, &TRealAudio::PlayStateChange, this, &TFormMain::RealPlayStateChange);
      RealControl->hide();
      EndMediaItem(RealPlayed);
      break;
    default:
      break;
  }
}

void TFormMain::EndRealItem() {
  RealControl->DoStop();
  RealControl->hide();
}
