// The soundtrack: the music playlist plays behind the pictures through its own control,
// one track after another with the show's pause between them, counted from the stop.
#include <algorithm>
#include <exception>

#include "Globals.h"
#include "MediaControlProbe.h"
#include "Placement.h"
#include "UnitMain.h"
#include "WindowsMediaPlayer.h"

namespace {

// After a track that could not be played the next waits at least this long, so that a
// list of bad tracks cannot spin.
constexpr int64_t FailedTrackPause = 1000;

int32_t PauseMs(int32_t Seconds, bool Failed) {
  // A show's pause can ask for more milliseconds than a timer holds: it waits the longest it can.
  const int64_t Ms = std::clamp<int64_t>(int64_t{Seconds} * 1000, 0, INT32_MAX);
  return static_cast<int32_t>(Failed ? std::max(Ms, FailedTrackPause) : Ms);
}

}  // namespace

void TFormMain::SetupMusic() {
  MusicControl = nullptr;
  if (CurrentShow->MusicPlaylist.Count() == 0 || CurrentShow->MusicMute != 0 || !WmpAvailable()) return;
  try {
    MusicControl = new TWindowsMediaPlayer(this);
  } catch (const std::exception&) {
    return;  // as a control that is not installed
  }
  // Just below the visible screen: heard, never seen.
  MusicControl->move(0, height());
  connect(MusicControl, &TWindowsMediaPlayer::PlayStateChange, this, &TFormMain::MusicPlayStateChange);
  TimerMusic.setInterval(1);
  TimerMusic.start();
}

void TFormMain::TimerMusicTimer() {
  TimerMusic.stop();
  if (MonitorAsleep) {
    MusicWhenAwake = true;
    return;
  }
  const TItemList& Playlist = CurrentShow->MusicPlaylist;
  if (CurrentShow->MusicRandomOne == 0) {
    if (CurrentShow->MusicPlayOrder == 0 && MusicIndex >= Playlist.Count()) MusicIndex = 0;
    if (CurrentShow->MusicPlayOrder == 1) MusicIndex = ProcessRandom().Next(Playlist.Count());
  }
  // Past the end of the list (one random track, or another order) the list starts again.
  if (MusicIndex < 0 || MusicIndex >= Playlist.Count()) MusicIndex = 0;
  MusicControl->SetFileName(QString());
  MusicControl->Stop();
  TItemRecord Item;
  Playlist.Get(MusicIndex, Item);
  ++MusicIndex;
  const QString Path = ResolveMediaPath(Item, false);
  try {
    if (!Path.isEmpty()) {
      MusicControl->SetFileName(Path);
      return;
    }
  } catch (const std::exception&) {
  }
  // Nothing could be started, so no stop will come: the track counts as failed.
  TimerMusic.setInterval(PauseMs(CurrentShow->MusicInterval, true));
  TimerMusic.start();
}

void TFormMain::MusicPlayStateChange(int OldState, int NewState) {
  if (NewState == OldState || NewState != TWindowsMediaPlayer::PlayStateStopped) return;
  if (MusicControl->PlayState() == TWindowsMediaPlayer::PlayStatePlaying) MusicControl->Stop();
  TimerMusic.setInterval(PauseMs(CurrentShow->MusicInterval, MusicControl->HasError()));
  TimerMusic.start();
}
