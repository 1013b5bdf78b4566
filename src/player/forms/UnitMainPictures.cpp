// Picture items: the frame is decoded and composed on a worker thread, so input closes
// the player at once even while a large picture loads; the time it took still comes off
// the picture's interval, as when the work blocked the window.
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <chrono>

#include "Globals.h"
#include "PicturePipeline.h"
#include "Placement.h"
#include "UnitMain.h"

namespace {

constexpr int FailedInterval = 100;  // ms before the next item after a failed picture

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void TFormMain::ShowPicture(const TItemRecord& Item, const QString& DeleteAfter) {
  TPictureJob Job;
  Job.Item = Item;
  Job.StorePath = StorePath;
  Job.ScreenWidth = ScreenWidth;
  Job.ScreenHeight = ScreenHeight;
  Job.EnlargeFit = CurrentShow->ImageEnlargeFit != 0;
  Job.Tile = CurrentShow->ImageTile != 0;
  Job.RandomPosition = CurrentShow->ImageRandomPosition != 0;
  Job.Seed = static_cast<uint32_t>(ProcessRandom().Next(INT32_MAX));
  const uint64_t Ticket = ++PictureJob;
  const int64_t Started = NowMs();
  Preparation.start([this, Job, Ticket, Started, DeleteAfter, Background = BackgroundReady,
                     First = FirstFrame]() mutable {
    auto Frame = std::make_shared<TPixelFrame>();
    bool Prepared = false;
    if (!First || !First->TakePicture(Job, *Frame, Prepared)) {
      Job.Background = Background.valid() ? Background.get() : nullptr;
      Prepared = ComposePictureFrame(Job, *Frame);
    }
    if (!DeleteAfter.isEmpty()) QFile::remove(DeleteAfter);
    QMetaObject::invokeMethod(
        this, [this, Ticket, Frame, Prepared, Started] { PictureReady(Ticket, Frame, Prepared, Started); },
        Qt::QueuedConnection);
  });
}

void TFormMain::PictureReady(uint64_t Ticket, std::shared_ptr<TPixelFrame> Frame, bool Prepared, int64_t Started) {
  if (Closed || Ticket != PictureJob) return;
  int32_t Delay = 0;
  if (Prepared) {
    ItemPresented();
    PicShow->Picture = std::move(Frame);
    Delay = PictureDelay(CurrentShow->ImageInterval, static_cast<uint32_t>(NowMs() - Started));
  } else {
    Delay = NothingPresented(FailedInterval);
    PicShow->Stop();
    PicShow->Clear();
  }
  TimerPlayer.setInterval(Delay);
  // Without any picture yet no transition starts and no completion would wake the
  // scheduler; wake it after the interval instead.
  if (!PicShow->Execute() && !PicShow->Busy()) TimerPlayer.start();
}

void TFormMain::DownloadDone(THTTPGet*, const QString& FileName, qint64) {
  TItemRecord Item;
  Item.StoreOffset = StoreOffsetFile;
  Item.Path = FileName.toStdString();
  ShowPicture(Item, FileName);
}

void TFormMain::DownloadError(THTTPGet*) {
  TItemRecord Item;
  Item.StoreOffset = StoreOffsetFile;
  ShowPicture(Item);
}
