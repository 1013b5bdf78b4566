/*
 * Builds a borderless panel, embedded in a foreign window when its id is given, and shows one
 * media file at a time in it through stacked presenters: an image view for pictures and, made on
 * first use, Flash, Windows Media and RealMedia controls. ShowFile and ShowJpeg both run
 * SwitchKind, which stops and hides what the previous kind showed, then ShowPresenter, which makes
 * and shows the presenter of CurrentKind or a missing-player message, then the load. CurrentKind
 * is the state these steps share, so SwitchKind must come first. The destructor deletes every
 * widget itself, the panel and host window last.
 */
#include "UnitMediaPlayer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWindow>
#include <exception>

#include "ForeignParent.h"
#include "ImageView.h"
#include "JpegDecoder.h"
#include "MediaControlError.h"
#include "MediaControlProbe.h"
#include "PictureLoader.h"
#include "RealAudio.h"
#include "ShockwaveFlash.h"
#include "UnitGlobe.h"
#include "WindowsMediaPlayer.h"

// Shown in the message label when the control for video or music cannot be made.
const QString TQorMediaPlayer::WmpMissingText = QStringLiteral(
    "Microsoft windows media player is not found on this platform\r\nPlease install windows media player v7.1 "
    "or higher.");
const QString TQorMediaPlayer::RealMissingText =
    QStringLiteral("Real movie player is not found on this platform. Please install realplay V8.0 or realone player.");

namespace {

// Music gets only a strip of this height at the panel's top, with the status bar; video gets the
// whole panel.
constexpr int MusicStripHeight = 70;
// Arguments for the RealMedia control's SetControls: the first names only the image window, the
// second adds the control panel and status bar.
const QString RealControlsPictureOnly = QStringLiteral("ImageWindow");
const QString RealControlsFull = QStringLiteral("ImageWindow,ControlPanel,StatusBar");

// Reads the frame as 32-bit pixels with rows of Width * 4 bytes (a 640-wide frame has 2560-byte
// rows); copy() gives the image its own pixels, since a QImage built over a buffer does not own it
// and Frame may go first.
QImage ImageOf(const TPixelFrame& Frame) {
  return QImage(reinterpret_cast<const uchar*>(Frame.Pixels.data()), Frame.Width, Frame.Height,
                Frame.Width * 4, QImage::Format_RGB32)
      .copy();
}

// A TMediaControlError from the constructor yields null, which callers take as the kind being
// unavailable; any other exception still propagates.
template <typename TControl>
TControl* MakeControl(QWidget* Panel) {
  try {
    auto* Control = new TControl(Panel);
    Control->hide();
    Control->setGeometry(Panel->rect());
    return Control;
  } catch (const TMediaControlError&) {
    return nullptr;
  }
}

}  // namespace

TQorMediaPlayer::TQorMediaPlayer(uint64_t ParentWindow, int Left, int Top, int Width, int Height, uint32_t Colour)
    : CurrentKind(mkUnknown) {
  // The panel has no Qt parent; WA_NativeWindow gives it a native window of its own, which the
  // embedding into the host needs.
  Panel = new QWidget(nullptr, Qt::FramelessWindowHint);
  Panel->setAttribute(Qt::WA_NativeWindow);
  QPalette Colours = Panel->palette();
  Colours.setColor(QPalette::Window, QColor(PixelFromColor(Colour)));
  Colours.setColor(QPalette::WindowText, Qt::white);
  Panel->setPalette(Colours);
  Panel->setAutoFillBackground(true);
  // With ParentWindow 0, Host stays null and the destructor's delete of it does nothing.
  if (ParentWindow) {
    Host = QWindow::fromWinId(static_cast<WId>(ParentWindow));
    EmbedInForeignWindow(Panel, Host);
  }
  Panel->setGeometry(Left, Top, Width, Height);
  Panel->show();

  // The message label covers the whole panel and stays hidden until ShowMessage; its text is white
  // from the palette set above.
  MessageLabel = new QLabel(Panel);
  MessageLabel->hide();
  MessageLabel->setGeometry(Panel->rect());
  MessageLabel->setWordWrap(true);
  MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont LabelFont = MessageLabel->font();
  LabelFont.setPointSize(12);
  MessageLabel->setFont(LabelFont);

  // Starts at the panel's size; ShowPicture later moves and sizes it to each picture.
  ImageView = new TImageView(Panel);
  ImageView->hide();
  ImageView->setGeometry(Panel->rect());
}

// The media controls are made when a file of their kind is first shown, not with the
// panel: each loads the media library and starts a player, which costs seconds on a busy
// machine and would hold back the preview picture that is nearly always all there is.
void TQorMediaPlayer::CreateControl(uint8_t Kind) {
  // Each case ends early when its control exists, its library is unavailable or MakeControl gave
  // null; the assignment inside the condition keeps the result. Picture and unknown kinds make
  // nothing.
  switch (Kind) {
    case mkRealMedia:
      if (PanelReal || !RealAvailable() || !(PanelReal = MakeControl<TRealAudio>(Panel))) return;
      PanelReal->SetAutoStart(false);
      PanelReal->SetAutoGotoURL(false);
      QObject::connect(PanelReal, &TRealAudio::ErrorMessage, Panel, [this] { RealErrorMessage(); });
      PanelReal->SetEnableContextMenu(false);
      // ControlsHidden is read here, so a SetControlsHidden call made before the control existed
      // still applies.
      PanelReal->SetControls(ControlsHidden ? RealControlsPictureOnly : RealControlsFull);
      return;
    case mkFlash:
      if (PanelFlash || !FlashAvailable() || !(PanelFlash = MakeControl<TShockwaveFlash>(Panel))) return;
      PanelFlash->SetMenu(false);
      return;
    case mkVideo:
    case mkMusic:
      // Video and music share one Windows Media control.
      if (PanelPlayer || !WmpAvailable() || !(PanelPlayer = MakeControl<TWindowsMediaPlayer>(Panel))) return;
      PanelPlayer->SetAutoStart(false);
      PanelPlayer->SetShowStatusBar(false);
      PanelPlayer->SetEnableContextMenu(false);
      PanelPlayer->SetClickToPlay(false);
      PanelPlayer->SetAutoSize(false);
      PanelPlayer->SetShowPositionControls(false);
      PanelPlayer->SetShowControls(!ControlsHidden);
      QObject::connect(PanelPlayer, &TWindowsMediaPlayer::OpenStateChange, Panel,
                       [this](int OldState, int NewState) { PlayerOpenStateChange(OldState, NewState); });
      return;
  }
}

// Playback stops before any window goes, and the panel, which holds them all, goes last.
TQorMediaPlayer::~TQorMediaPlayer() {
  if (PanelReal) {
    PanelReal->DoStop();
    delete PanelReal;
  }
  delete MessageLabel;
  if (PanelPlayer) {
    if (PanelPlayer->PlayState() == TWindowsMediaPlayer::PlayStatePlaying) PanelPlayer->Stop();
    delete PanelPlayer;
  }
  if (PanelFlash) {
    PanelFlash->Stop();
    delete PanelFlash;
  }
  delete ImageView;
  delete Panel;
  // Deleted after the panel that was embedded in it.
  delete Host;
}

// Stores the flag for controls made later and updates those that exist; the Flash control has no
// such setting here.
void TQorMediaPlayer::SetControlsHidden(bool Hide) {
  ControlsHidden = Hide;
  if (PanelReal) PanelReal->SetControls(Hide ? RealControlsPictureOnly : RealControlsFull);
  if (PanelPlayer) PanelPlayer->SetShowControls(!Hide);
}

// A file of the same kind as the last one stops nothing; the new file is simply loaded into the
// same presenter.
void TQorMediaPlayer::SwitchKind(uint8_t Kind) {
  if (Kind == CurrentKind) return;
  switch (CurrentKind) {
    case mkPicture:
      ImageView->hide();
      MessageLabel->hide();
      break;
    case mkFlash:
      if (PanelFlash) PanelFlash->Stop(), PanelFlash->hide();
      break;
    case mkVideo:
    case mkMusic:
      if (PanelPlayer) {
        if (PanelPlayer->PlayState() == TWindowsMediaPlayer::PlayStatePlaying) PanelPlayer->Stop();
        PanelPlayer->hide();
      }
      break;
    case mkRealMedia:
      if (PanelReal) PanelReal->DoStop(), PanelReal->hide();
      break;
  }
  // CurrentKind changes even when the new kind's control cannot be made.
  CurrentKind = Kind;
}

void TQorMediaPlayer::ShowMessage(const QString& Text) {
  MessageLabel->setText(Text);
  // Raised so it sits above the presenters stacked in the panel.
  MessageLabel->raise();
  MessageLabel->show();
}

bool TQorMediaPlayer::ShowPresenter() {
  CreateControl(CurrentKind);
  switch (CurrentKind) {
    case mkPicture:
      ImageView->show();
      MessageLabel->hide();
      return true;
    case mkFlash:
      if (!PanelFlash) return false;
      PanelFlash->show();
      return true;
    case mkVideo:
    case mkMusic:
      if (!PanelPlayer) {
        ShowMessage(WmpMissingText);
        return false;
      }
      // With a 200x150 panel, music gets a 200x70 strip and video 200x150.
      PanelPlayer->resize(Panel->width(), CurrentKind == mkMusic ? MusicStripHeight : Panel->height());
      PanelPlayer->SetShowStatusBar(CurrentKind == mkMusic);
      PanelPlayer->show();
      return true;
    case mkRealMedia:
      if (!PanelReal) {
        ShowMessage(RealMissingText);
        return false;
      }
      PanelReal->show();
      MessageLabel->hide();
      return true;
    default:
      return false;
  }
}

// The previous presenter is stopped before the file is checked, so a missing file still ends what
// was showing. An empty path returns false and leaves LastError as it was.
bool TQorMediaPlayer::ShowFile(const std::string& Path) {
  SwitchKind(MediaKindOf(Path));
  if (!PathExists(Path)) {
    if (!Path.empty()) LastError = Path + " was no found.";
    return false;
  }
  LastError.clear();
  // A true ShowPresenter means the control LoadFile uses is not null.
  if (!ShowPresenter()) return false;
  try {
    return LoadFile(NativePath(Path));
  } catch (const std::exception&) {
    return false;
  }
}

bool TQorMediaPlayer::LoadFile(const std::string& Path) {
  const QString Name = QString::fromStdString(Path);
  switch (CurrentKind) {
    case mkPicture: {
      TPixelFrame Frame;
      return LoadPictureFile(Path, Frame, Panel->width(), Panel->height()) && ShowPicture(Frame);
    }
    case mkFlash:
      // Flash plays at once whatever AutoPlay says.
      PanelFlash->SetMovie(Name);
      PanelFlash->Play();
      return true;
    case mkVideo:
    case mkMusic:
      // Opening is what setting the file name does to a control that does not start by
      // itself: the file loads still, and the open state reports when AutoPlay may play it.
      PanelPlayer->Open(Name);
      if (PanelPlayer->HasError()) {
        LastError = PanelPlayer->ErrorDescription().toStdString();
        return false;
      }
      return true;
    case mkRealMedia:
      PanelReal->SetSource(Name);
      // Unlike video, RealMedia starts here rather than on an open-state event.
      if (AutoPlay) PanelReal->DoPlay();
      return true;
    default:
      return false;
  }
}

// The picture case of ShowPresenter always succeeds, so its result is ignored.
bool TQorMediaPlayer::ShowJpeg(std::span<const uint8_t> Data) {
  SwitchKind(mkPicture);
  LastError.clear();
  ShowPresenter();
  TPixelFrame Frame;
  return DecodeJpeg(Data, Panel->width(), Panel->height(), Frame) && ShowPicture(Frame);
}

// Small pictures are enlarged and large ones reduced to the panel, keeping their proportions.
bool TQorMediaPlayer::ShowPicture(const TPixelFrame& Frame) {
  const TRect Fit = FitRect(Frame.Width, Frame.Height, Panel->width(), Panel->height());
  ImageView->setGeometry(Fit.Left, Fit.Top, Fit.Width(), Fit.Height());
  ImageView->SetPicture(ImageOf(Frame));
  return true;
}

// Only the change to the open state is acted on, and only with AutoPlay; playback of Open's file
// starts here.
void TQorMediaPlayer::PlayerOpenStateChange(int, int NewState) {
  if (AutoPlay && NewState == TWindowsMediaPlayer::OpenStateOpen) PanelPlayer->Play();
}

// The RealMedia control reports its errors while it works; the preview drops them, but
// lets the events waiting behind them run.
void TQorMediaPlayer::RealErrorMessage() { QCoreApplication::processEvents(); }
