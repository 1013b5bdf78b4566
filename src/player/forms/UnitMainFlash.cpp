// Flash items: the movie plays in its rectangle until the auto-flip check sees its frame
// stand still, or, with auto-flip off, until the screensaver closes.
#include <QWindow>
#include <exception>

#include "Globals.h"
#include "MediaControlProbe.h"
#include "Placement.h"
#include "ShockwaveFlash.h"
#include "UnitMain.h"

namespace {

constexpr int StartedInterval = 10;  // ms between an ended Flash item and the next tick
constexpr int CheckInterval = 500;
// A movie that never reports ready (not a movie, a failed download or copy) ends after
// this long instead of holding the show forever. The first movie of a run waits for the
// engine and the SWF player to start, which takes seconds on a busy machine.
constexpr int LoadLimitMs = 20000;

int32_t LastFlashFrame = 0;  // the frame seen at the previous check

}  // namespace

void TFormMain::CreateFlashControl() {
  TimerCheck.setInterval(CheckInterval);
  FlashLoadLimit.setSingleShot(true);
  FlashLoadLimit.setInterval(LoadLimitMs);
  connect(&FlashLoadLimit, &QTimer::timeout, this, &TFormMain::FlashLoadFailed);
  if (!CurrentShow->PicturePlaylist.HasFlash() || !FlashAvailable()) return;
  try {
    FlashControl = new TShockwaveFlash(this);
  } catch (const std::exception&) {
    FlashControl = nullptr;  // the control is missing: its items are skipped
    return;
  }
  FlashControl->hide();
  FlashControl->SetMenu(false);
  FlashControl->lower();
  FlashControl->SetBackgroundColor(0);
  FlashControl->setMouseTracking(true);
  FlashControl->SetPointerVisible(CurrentShow->FlashAllowMouse != 0);
}

void TFormMain::StartFlashItem(const TItemRecord& Item) {
  TRect Rect = GetDisplayRect(Item.Width, Item.Height, CurrentShow->FlashDisplaySize, ScreenWidth, ScreenHeight);
  if (CurrentShow->FlashRandomPosition != 0) RandomizeRect(Rect, ScreenWidth, ScreenHeight, ProcessRandom());
  const qreal Ratio = devicePixelRatioF();
  FlashControl->setGeometry(qRound(Rect.Left / Ratio), qRound(Rect.Top / Ratio), qRound(Rect.Width() / Ratio),
                            qRound(Rect.Height() / Ratio));
  try {
    FlashControl->setFocus();
    disconnect(FlashControl, nullptr, this, nullptr);
    connect(FlashControl, &TShockwaveFlash::ReadyStateChange, this, &TFormMain::FlashReadyStateChange);
    // A movie the player gives up on ends at once rather than after the bounded wait.
    connect(FlashControl, &TShockwaveFlash::LoadFailed, this, &TFormMain::FlashLoadFailed);
    if (CurrentShow->FlashAllowMouse != 0) FlashControl->SetPointerVisible(true);
    FlashControl->SetMovie(ResolveMediaPath(Item, true));
    FlashControl->Play();
    TimerPlayer.setInterval(StartedInterval);
    FlashLoadLimit.start();
  } catch (const std::exception&) {
    FlashControl->Stop();
    TimerPlayer.setInterval(StartedInterval);
  }
}

void TFormMain::FlashReadyStateChange(int NewState) {
  if (NewState != TShockwaveFlash::ReadyStateComplete) return;
  if (MonitorAsleep && FlashControl->IsPlaying()) {  // loaded while the monitor slept
    FlashControl->Stop();
    FlashHeld = true;
  }
  FlashLoadLimit.stop();
  disconnect(&TimerCheck, &QTimer::timeout, this, nullptr);
  connect(&TimerCheck, &QTimer::timeout, this, &TFormMain::CheckFlash);
  TimerCheck.start();
}

void TFormMain::CheckFlash() {
  if (MonitorAsleep) return;  // the movie is held; its frame does not move
  if (CurrentShow->FlashAutoFlip != 0) {
    const int32_t Frame = FlashControl->CurrentFrame();
    if (Frame <= LastFlashFrame) {
      TimerCheck.stop();
      disconnect(FlashControl, &TShockwaveFlash::ReadyStateChange, this, nullptr);
      FlashControl->Stop();
      TimerPlayer.start();
      LastFlashFrame = 0;
    } else {
      LastFlashFrame = Frame;
    }
  }
  if (!isActiveWindow()) {
    raise();
    activateWindow();
  }
}

void TFormMain::FlashLoadFailed() {
  FlashLoadLimit.stop();
  disconnect(FlashControl, nullptr, this, nullptr);
  FlashControl->Stop();
  TimerPlayer.start();
}

void TFormMain::EndFlashItem() {
  FlashLoadLimit.stop();
  FlashControl->Stop();
  FlashControl->GotoFrame(0);
  FlashControl->hide();
}

void TFormMain::CloseFlashControl() {
  TimerCheck.stop();
  FlashLoadLimit.stop();
  if (!FlashControl) return;
  FlashControl->Stop();
  delete FlashControl;
  FlashControl = nullptr;
}
