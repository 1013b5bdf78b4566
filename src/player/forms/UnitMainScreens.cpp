// Where the player shows: the primary monitor at its real place with the others covered
// black, input grabbed and the monitor's power saving kept; or, hosted, the host's window.
#include <QApplication>
#include <QCursor>
#include <QWindow>

#include "ForeignParent.h"
#include "InputGrab.h"
#include "Monitors.h"
#include "PowerSaving.h"
#include "ScreenSaverSuspend.h"
#include "ScreenSize.h"
#include "UnitMain.h"

namespace {

constexpr int HostPollMs = 200;    // a host's window that goes away ends the show this soon
constexpr int GrabRetryMs = 100;   // another client's grab (a menu, a drag) is usually brief
constexpr int GrabTriesMax = 30;
constexpr int PowerPollMs = 1000;  // DPMS timeouts are whole seconds

QRect Logical(const QRect& Device, qreal Ratio) {
  return {qRound(Device.x() / Ratio), qRound(Device.y() / Ratio), qRound(Device.width() / Ratio),
          qRound(Device.height() / Ratio)};
}

}  // namespace

void TFormMain::SetPlayerSize(const QSize& DevicePixels) {
  ScreenWidth = DevicePixels.width();
  ScreenHeight = DevicePixels.height();
  const QRect Bounds = Logical(QRect(QPoint(0, 0), DevicePixels), devicePixelRatioF());
  resize(Bounds.size());
  PicShow->setGeometry(Bounds);
}

void TFormMain::CoverScreens() {
  const std::vector<TMonitor> All = Monitors();
  // Without an X display (offscreen tests) the primary screen is all there is.
  PrimaryBounds = All.empty() ? QRect(QPoint(0, 0), PrimaryScreenSize()) : All.front().Bounds;
  if (const QSize Forced = ForcedScreenSize(); Forced.isValid()) PrimaryBounds.setSize(Forced);
  SetPlayerSize(PrimaryBounds.size());
  move(Logical(PrimaryBounds, devicePixelRatioF()).topLeft());
  for (size_t I = 1; I < All.size(); ++I) {
    auto* Cover = new QWidget(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Cover->setAutoFillBackground(true);
    QPalette Black = Cover->palette();
    Black.setColor(QPalette::Window, Qt::black);
    Cover->setPalette(Black);
    Cover->setCursor(Qt::BlankCursor);
    Cover->setMouseTracking(true);
    Cover->setGeometry(Logical(All[I].Bounds, devicePixelRatioF()));
    Cover->setProperty("DeviceBounds", All[I].Bounds);
    Covers.push_back(Cover);
  }
  // The pointer goes back here at the end; in device pixels, so that it lands within a
  // pixel of where it was whatever the scale factor.
  const std::optional<QPoint> Pointer = PointerPosition();
  SavedCursorPos = Pointer.value_or(QCursor::pos());
  // Parks the pointer in the primary monitor's bottom-right corner with real motion, so the
  // first move the player sees is this one and only takes the reference. A relative move
  // would stop at the edge of the whole X screen, which can be another monitor.
  if (Pointer) WarpPointerTo(PrimaryBounds.bottomRight());
}

void TFormMain::EmbedInHost() {
  Host = std::make_unique<TForeignWindow>(HostWindow);
  HostHandle = QWindow::fromWinId(HostWindow);
  EmbedInForeignWindow(this, HostHandle);
  const std::optional<TForeignGeometry> Geometry = Host->Geometry();
  PrimaryBounds = QRect(0, 0, Geometry ? Geometry->Width : 1, Geometry ? Geometry->Height : 1);
  SetPlayerSize(PrimaryBounds.size());
  move(0, 0);
  TimerHost.setInterval(HostPollMs);
  connect(&TimerHost, &QTimer::timeout, this, &TFormMain::TimerHostTimer);
  TimerHost.start();
}

void TFormMain::ShowScreens() {
  PlaceWindow(winId(), Hosted() ? QRect(QPoint(0, 0), PrimaryBounds.size()) : PrimaryBounds);
  for (QWidget* Cover : Covers) {
    Cover->show();
    PlaceWindow(Cover->winId(), Cover->property("DeviceBounds").toRect());
  }
  connect(&TimerPower, &QTimer::timeout, this, &TFormMain::TimerPowerTimer);
  TimerPower.start(PowerPollMs);
  if (Hosted()) return;
  connect(&TimerGrab, &QTimer::timeout, this, &TFormMain::TimerGrabTimer);
  TimerGrab.start(0);
}

// The window has to be mapped before it can be grabbed; tried again while another client
// holds a grab, and given up after a few seconds (the show still closes on its own input).
void TFormMain::TimerGrabTimer() {
  TimerGrab.setInterval(GrabRetryMs);
  if (Closed || GrabInput(winId()) || ++GrabTries >= GrabTriesMax) TimerGrab.stop();
}

void TFormMain::TimerHostTimer() {
  const std::optional<TForeignGeometry> Geometry = Host->Geometry();
  if (!Geometry) {
    TimerHost.stop();
    close();
    QCoreApplication::exit(0);
    return;
  }
  if (Geometry->Width == ScreenWidth && Geometry->Height == ScreenHeight) return;
  PrimaryBounds = QRect(0, 0, Geometry->Width, Geometry->Height);
  SetPlayerSize(PrimaryBounds.size());
  PlaceWindow(winId(), PrimaryBounds);
  SetupBackground();
  PlaceCaption();
}

// While the monitor sleeps nothing is drawn and the next item waits, so that a dark screen
// costs no decoding and no painting; the show goes on where it was when the monitor wakes.
// Acts on a change of the monitor's state only.
void TFormMain::TimerPowerTimer() {
  const bool Asleep = Hosted() ? ::MonitorAsleep() : FollowPowerSchedule();
  if (Asleep != MonitorWasAsleep) SetMonitorAsleep(MonitorWasAsleep = Asleep);
}

void TFormMain::SetMonitorAsleep(bool Asleep) {
  if (Asleep == MonitorAsleep) return;
  MonitorAsleep = Asleep;
  setUpdatesEnabled(!Asleep);
  HoldMedia(Asleep);
  if (Asleep) {
    TickWhenAwake = TimerPlayer.isActive();
    TimerPlayer.stop();
    return;
  }
  update();
  if (TickWhenAwake) TimerPlayer.start();
  TickWhenAwake = false;
  if (MusicWhenAwake) TimerMusicTimer();
  MusicWhenAwake = false;
}

void TFormMain::ReleaseScreens() {
  TimerHost.stop();
  TimerGrab.stop();
  TimerPower.stop();
  if (Hosted()) return;
  ReleaseInput();
  for (QWidget* Cover : Covers) Cover->hide();
  SetScreenSaverActive(true);
  if (PointerPosition())
    WarpPointerTo(SavedCursorPos);
  else
    QCursor::setPos(SavedCursorPos);
}
