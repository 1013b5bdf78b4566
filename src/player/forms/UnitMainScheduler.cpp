// The scheduler: one item per tick of the one-shot player timer. Each presentation
// re-arms the timer when its item has ended; the scheduler never times an item itself.
#include "Globals.h"
#include "Placement.h"
#include "RealAudio.h"
#include "ShockwaveFlash.h"
#include "UnitMain.h"

namespace {
constexpr int SkipInterval = 1;  // ms before the item after one that cannot be presented
}

void TFormMain::TimerPlayerTimer() {
  TimerPlayer.stop();
  const TItemList& Playlist = CurrentShow->PicturePlaylist;
  switch (CurrentShow->MediaPlayOrder) {
    case 0:
      if (++PlayIndex == Playlist.Count()) PlayIndex = 0;
      break;
    case 1:
      PlayIndex = ProcessRandom().Next(Playlist.Count());
      break;
    default:
      break;  // any other order keeps the index, so no item is ever fetched
  }
  TItemRecord Item;
  Playlist.Get(PlayIndex, Item);
  SetCaptionText(Item.Caption);

  if (Item.Kind != LastKind) {
    if (LastKind == mkPicture) {
      if (PicShow->Busy()) PicShow->Stop();
      PicShow->hide();
    }
    if (LastKind == mkFlash && FlashControl) EndFlashItem();
    if (LastKind == mkVideo && VideoControl) EndVideoItem();
    if (LastKind == mkRealMedia && RealControl) EndRealItem();
    LastKind = Item.Kind;
    if (Item.Kind == mkPicture && PicShow->isHidden()) {
      PicShow->show();
      LabelCaption->raise();
    }
    if (Item.Kind == mkFlash && FlashControl && FlashControl->isHidden()) FlashControl->show();
  }

  if (Item.Kind == mkPicture) {
    ChooseTransition();
    if (Item.StoreOffset == StoreOffsetWeb) {
      WebGetter->FileName = QString::fromStdString(TempFolder);
      WebGetter->URL = QString::fromStdString(Item.Path);
      WebGetter->GetFile();
    } else {
      ShowPicture(Item);
    }
    return;
  }
  if (Item.Kind == mkFlash && FlashControl) {
    StartFlashItem(Item);
    return;
  }
  if (Item.Kind == mkVideo && VideoControl) {
    StartVideoItem(Item);
    return;
  }
  if (Item.Kind == mkRealMedia && RealControl) {
    StartRealItem(Item);
    connect(RealControl, &TRealAudio::PlayStateChange, this, &TFormMain::RealPlayStateChange, Qt::UniqueConnection);
    return;
  }
  // Other kinds, and Flash, video and RealMedia items while their controls do not
  // exist, are skipped: waiting on a control that is not there would stop the show.
  TimerPlayer.setInterval(NothingPresented(SkipInterval));
  TimerPlayer.start();
}

void TFormMain::ChooseTransition() {
  std::array<int32_t, MaxTransitionStyles> Styles{};
  const int32_t Count = CurrentShow->GetTransitionStyles(Styles);
  int32_t Effect = 0;
  switch (CurrentShow->TransitionOrder) {
    case 0:
      if (Count > 0) {
        if (TransitionCounter >= Count) TransitionCounter = 0;
        Effect = Styles[static_cast<size_t>(TransitionCounter)] & 0xFF;
        ++TransitionCounter;
      }
      break;
    case 1:
      if (Count > 0) Effect = Styles[static_cast<size_t>(ProcessRandom().Next(Count))] & 0xFF;
      break;
    default:
      break;
  }
  PicShow->Style = Effect;
}

void TFormMain::PicShowComplete() { TimerPlayer.start(); }
