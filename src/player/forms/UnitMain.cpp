#include "UnitMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <chrono>
#include <cstdlib>

#include "Globals.h"
#include "Placement.h"
#include "PointerMove.h"
#include "ScreenSaverSuspend.h"
#include "ScreenSize.h"

namespace {
constexpr int MoveTolerance = 5;  // pixels a pointer may drift on each axis
}

TFormMain::TFormMain()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      PicShow(new TPicShow(this)),
      LabelCaption(new QLabel(this)) {
  // No other screensaver may start while the show runs; released at close.
  SetScreenSaverActive(false);
  CreateFlashControl();
  CreateMediaControls();

  SavedCursorPos = QCursor::pos();
  // Carries the pointer out of sight to the bottom-right corner with real motion, so
  // the first move the player sees is this one and it only takes the reference.
  MovePointerBy(2000, 2000);

  QPalette Black = palette();
  Black.setColor(QPalette::Window, Qt::black);
  setPalette(Black);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);

  LabelCaption->setText(QString());
  LabelCaption->setTextFormat(Qt::PlainText);
  LabelCaption->setWordWrap(false);
  LabelCaption->setAutoFillBackground(false);
  TimerPlayer.stop();
  TimerPlayer.setTimerType(Qt::PreciseTimer);
  connect(&TimerPlayer, &QTimer::timeout, this, &TFormMain::TimerPlayerTimer);
  TimerCheck.setInterval(500);
  connect(&TimerMusic, &QTimer::timeout, this, &TFormMain::TimerMusicTimer);

  SeedProcessRandom(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

  for (QWidget* Control : {static_cast<QWidget*>(this), static_cast<QWidget*>(PicShow),
                           static_cast<QWidget*>(LabelCaption)}) {
    Control->setCursor(Qt::BlankCursor);
    Control->setMouseTracking(true);
  }

  const QSize Screen = PrimaryScreenSize();
  ScreenWidth = Screen.width();
  ScreenHeight = Screen.height();
  const qreal Ratio = devicePixelRatioF();
  const QRect Bounds(0, 0, qRound(ScreenWidth / Ratio), qRound(ScreenHeight / Ratio));
  setGeometry(Bounds);
  PicShow->setGeometry(Bounds);
  PicShow->hide();
  connect(PicShow, &TPicShow::OnComplete, this, &TFormMain::PicShowComplete);

  Preparation.setMaxThreadCount(1);
  qApp->installEventFilter(this);
}

TFormMain::~TFormMain() {
  if (!Closed) FormClose();
  Preparation.waitForDone();
}

void TFormMain::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (Shown) return;
  Shown = true;
  FormShow();
}

void TFormMain::FormShow() {
  SetupCaption();
  SetupBackground();
  PlayIndex = -1;
  if (CurrentShow->PicturePlaylist.Count() > 0) {
    TimerPlayer.setInterval(1);
    TimerPlayer.start();
  }
  SetupMusic();
  WebGetter = new THTTPGet(this);
  WebGetter->FileName = QString::fromStdString(TempFolder);
  connect(WebGetter, &THTTPGet::DoneFile, this, &TFormMain::DownloadDone);
  connect(WebGetter, &THTTPGet::Error, this, &TFormMain::DownloadError);
}

// Built off the UI thread (a big background picture takes a while), or taken over from
// the first frame's work; the form paints black until it is there. Pictures are composed
// over it, so their preparations, queued behind this one, wait for it.
void TFormMain::SetupBackground() {
  const bool Fits = FirstFrame && FirstFrame->ScreenWidth == ScreenWidth && FirstFrame->ScreenHeight == ScreenHeight;
  BackgroundReady = Fits ? FirstFrame->Background
                         : StartBackground(*CurrentShow, StorePath, TempFolder, ScreenWidth, ScreenHeight,
                                           FirstFrame ? FirstFrame->Background : TBackgroundFuture());
  Preparation.start([this, Ready = BackgroundReady] {
    std::shared_ptr<const TPixelFrame> Bitmap = Ready.get();
    QMetaObject::invokeMethod(
        this, [this, Bitmap] {
          if (Closed) return;
          BackgroundBitmap = Bitmap;
          update();
        },
        Qt::QueuedConnection);
  });
}

void TFormMain::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  if (!BackgroundBitmap || BackgroundBitmap->Empty()) {
    Painter.fillRect(rect(), Qt::black);
    return;
  }
  QImage Image(reinterpret_cast<const uchar*>(BackgroundBitmap->Pixels.data()), BackgroundBitmap->Width,
               BackgroundBitmap->Height, BackgroundBitmap->Width * 4, QImage::Format_RGB32);
  Image.setDevicePixelRatio(devicePixelRatioF());
  Painter.drawImage(0, 0, Image);
}

void TFormMain::closeEvent(QCloseEvent* Event) {
  if (!Closed) FormClose();
  Event->accept();
}

void TFormMain::FormClose() {
  Closed = true;
  qApp->removeEventFilter(this);
  try {
    TimerPlayer.stop();
    CloseFlashControl();
    CloseMediaControls();
    Preparation.clear();
    ++PictureJob;  // a preparation still running is no longer wanted
    disconnect(PicShow, &TPicShow::OnComplete, this, &TFormMain::PicShowComplete);
    if (PicShow->Busy()) PicShow->Stop();
    BackgroundBitmap.reset();
  } catch (...) {
    // Whatever failed above, the pointer and the system's screensaver are given back.
  }
  unsetCursor();
  SetScreenSaverActive(true);
  QCursor::setPos(SavedCursorPos);
}

bool TFormMain::FlashOwnsMouse() const {
  TItemRecord Item;
  CurrentShow->PicturePlaylist.Get(PlayIndex, Item);
  return Item.Kind == mkFlash && CurrentShow->FlashAllowMouse != 0;
}

bool TFormMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (!Closed && ApplicationMessage(Event)) close();
  return QWidget::eventFilter(Watched, Event);
}

// True when the event closes the player. Every event is still processed normally.
bool TFormMain::ApplicationMessage(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress: {
      const auto* Key = static_cast<QKeyEvent*>(Event);
      // System keys (held with Alt, or Alt itself) never close.
      if ((Key->modifiers() & Qt::AltModifier) || Key->key() == Qt::Key_Alt) return false;
      return CurrentShow->DisableKeyPress == 0 || Key->key() == Qt::Key_Escape;
    }
    case QEvent::MouseButtonPress: {
      const auto Button = static_cast<QMouseEvent*>(Event)->button();
      if (Button != Qt::LeftButton && Button != Qt::RightButton && Button != Qt::MiddleButton) return false;
      return CurrentShow->DisableMouse == 0 && !FlashOwnsMouse();
    }
    case QEvent::MouseMove:
      return CurrentShow->DisableMouse == 0 && !FlashOwnsMouse() && MouseMoved();
    default:
      return false;
  }
}

// The move test: the first position seen on each axis becomes the reference, and only a
// drift of more than five pixels from it counts. The event's own position is not used.
bool TFormMain::MouseMoved() {
  const QPoint Now = QCursor::pos();
  bool Moved = false;
  if (MouseReference.x() == 0)
    MouseReference.setX(Now.x());
  else
    Moved = std::abs(MouseReference.x() - Now.x()) > MoveTolerance;
  if (MouseReference.y() == 0)
    MouseReference.setY(Now.y());
  else
    Moved = Moved || std::abs(MouseReference.y() - Now.y()) > MoveTolerance;
  return Moved;
}
