/*
 * Embeds an mpv player in a native child widget and turns its asynchronous events into the
 * FileStarting, FileLoaded, RunningChanged and FileEnded calls that subclasses override. mpv's
 * wakeup callback can fire on any thread; it queues one DrainEvents on the UI thread, which reads
 * events until none are left. Each load records the playlist entry id that loadfile returns, and
 * only events carrying that id change the Starting, SizePending and Loaded states, so a replaced
 * file reports nothing. The running state comes from Loaded and the observed pause and
 * paused-for-cache flags, and is reported only when it changes. A handler may destroy the control,
 * so the pump watches a stack flag that the destructor sets.
 */
#include "MpvControl.h"

#include <QMetaObject>
#include <QPointer>
#include <QResizeEvent>

#include "MediaControlError.h"
#include "MidiStream.h"

namespace {

// Ids of the observed properties.
enum : uint64_t { PropertyPause = 1, PropertyBuffering = 2 };

bool StartsWithNoCase(const QString& Text, const char* Prefix) {
  return Text.startsWith(QLatin1String(Prefix), Qt::CaseInsensitive);
}

}  // namespace

std::string MpvLocation(const QString& Path) {
  if (StartsWithNoCase(Path, "http://") || StartsWithNoCase(Path, "https://")) return Path.toStdString();
  if (Path.isEmpty() || Path.startsWith('/') || Path.startsWith(QLatin1String("./"))) return Path.toStdString();
  return "./" + Path.toStdString();
}

TMpvControl::TMpvControl(QWidget* Parent) : QWidget(Parent), Surface(new QWidget(this)) {
  // mpv needs a window of its own; native ancestors would turn the whole form into
  // separate X windows and break its painting.
  Surface->setAttribute(Qt::WA_NativeWindow);
  Surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
  Surface->setGeometry(rect());
  // winId() creates the native window, so a real window id exists to hand mpv as "wid" before the
  // player initialises.
  Player = std::make_unique<TMpvHandle>(EmbeddedPlayerOptions(), static_cast<int64_t>(Surface->winId()));
  // Both flags are observed before any file loads, so IsPaused and IsBuffering follow mpv from the
  // start.
  Player->ObserveFlag(PropertyPause, "pause");
  Player->ObserveFlag(PropertyBuffering, "paused-for-cache");
  AddMidiProtocol(*Player);
  Player->SetWakeup(&TMpvControl::Wake, this);
}

TMpvControl::~TMpvControl() {
  // Tells a DrainEvents that is still running that this object is freed, so it stops touching
  // members.
  if (Destroyed) *Destroyed = true;
  // Once this returns no Wake call is running. A drain that is already queued is dropped by Qt,
  // because this object was its context.
  Player->SetWakeup(nullptr, nullptr);
}

void TMpvControl::resizeEvent(QResizeEvent* Event) {
  Surface->setGeometry(QRect(QPoint(0, 0), Event->size()));
  QWidget::resizeEvent(Event);
}

void TMpvControl::LoadPath(const QString& Path, bool PausedLoad) {
  if (Path.isEmpty()) throw TMediaControlError("no file to play");
  const std::string Location = MpvLocation(Path);
  std::string Options = PausedLoad ? "pause=yes" : "pause=no";
  // Every local name starts with "/" or "./" after MpvLocation, so only web addresses can start
  // with "http" here.
  const bool Web = Location.rfind("http", 0) == 0;
  Starting = false;
  SizePending = false;
  // A local MIDI name is swapped for the name read through the stream protocol, and the stream
  // options are appended. Example: "pause=no" becomes "pause=no," followed by those options.
  CurrentEntry = Player->LoadFile(Web || !IsMidiName(Location) ? Location : MidiLocation(Location),
                                  Web || !IsMidiName(Location) ? Options : Options + "," + MidiStreamOptions());
  // This runs only after loadfile succeeds, so a refused path leaves the previous file's Loaded
  // state.
  Loaded = false;
}

void TMpvControl::SetSilent(bool Silent) {
  Player->SetFlag("mute", Silent);
  // Outputs without a volume of their own (the pcm file writer) ignore "mute": a zero
  // gain in the filter chain silences every output.
  Player->SetString("af", Silent ? "lavfi=[volume=0]" : "");
}

void TMpvControl::StopPlayback() { Player->Command({"stop"}); }

void TMpvControl::SetPaused(bool Value) { Player->SetFlag("pause", Value); }

double TMpvControl::CurrentPosition() const { return Player->GetDouble("time-pos"); }

void TMpvControl::Hold(bool On) {
  if (On == Held) return;
  Held = On;
  if (On) {
    // IsPaused is the last value mpv reported. A SetPaused call whose event has not been drained
    // yet is not seen here.
    GoOnAfterHold = !IsPaused;
    // Example: if the file was playing when held, it is paused now and resumed on release. If it
    // was already paused, it stays paused on release. A repeated Hold(true) returns early.
    if (GoOnAfterHold) SetPaused(true);
  } else if (GoOnAfterHold) {
    SetPaused(false);
  }
}

void TMpvControl::Wake(void* Data) {
  auto* Control = static_cast<TMpvControl*>(Data);
  // One queued drain at a time; it empties the queue, whatever woke it.
  if (Control->DrainQueued.exchange(true)) return;
  QMetaObject::invokeMethod(Control, [Control] { Control->DrainEvents(); }, Qt::QueuedConnection);
}

void TMpvControl::DrainEvents() {
  // Cleared before reading, so a wakeup that arrives during the drain queues a new one instead of
  // being lost.
  DrainQueued = false;
  bool Gone = false;
  // Points at a local that the destructor sets if a handler frees the control.
  Destroyed = &Gone;
  for (mpv_event* Event = Player->NextEvent(); Event->event_id != MPV_EVENT_NONE; Event = Player->NextEvent()) {
    Handle(*Event, Gone);
    // The control is freed, so no member may be touched, including Destroyed.
    if (Gone) return;
  }
  Destroyed = nullptr;
}

void TMpvControl::Handle(const mpv_event& Event, const bool& Gone) {
  switch (Event.event_id) {
    case MPV_EVENT_START_FILE:
      // A START_FILE for any other entry leaves Starting false, so its later FILE_LOADED is
      // ignored.
      Starting = static_cast<const mpv_event_start_file*>(Event.data)->playlist_entry_id == CurrentEntry;
      if (Starting) FileStarting();
      break;
    case MPV_EVENT_FILE_LOADED:
      if (!Starting) break;  // a file that was replaced before it loaded
      Starting = false;
      // Some containers tell the video's size only once its first frame is decoded; the
      // file counts as loaded when its size is known, so "open" always comes with it.
      SizePending = Player->GetInt("current-tracks/video/id", -1) >= 0 && Player->GetInt("width") <= 0;
      if (!SizePending) ReportLoaded(Gone);
      break;
    case MPV_EVENT_VIDEO_RECONFIG:
      if (SizePending && Player->GetInt("width") > 0) {
        SizePending = false;
        ReportLoaded(Gone);
      }
      break;
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto* Change = static_cast<const mpv_event_property*>(Event.data);
      // Any format other than a flag counts as false.
      const bool Value = Change->format == MPV_FORMAT_FLAG && *static_cast<const int*>(Change->data) != 0;
      if (Event.reply_userdata == PropertyPause) IsPaused = Value;
      if (Event.reply_userdata == PropertyBuffering) IsBuffering = Value;
      UpdateRunning();
      break;
    }
    case MPV_EVENT_END_FILE: {
      const auto* End = static_cast<const mpv_event_end_file*>(Event.data);
      // With "replace", the old entry ends after the new one was asked for. Its end is ignored
      // here, so the new file's state survives.
      if (End->playlist_entry_id != CurrentEntry) break;
      Starting = false;
      SizePending = false;
      Loaded = false;
      UpdateRunning();
      // RunningChanged may have freed the control, so FileEnded must not be called then.
      if (Gone) break;
      FileEnded(End->reason == MPV_END_FILE_REASON_ERROR ? QString::fromStdString(Player->ErrorText(End->error))
                                                         : QString());
      break;
    }
    default:
      break;
  }
}

void TMpvControl::ReportLoaded(const bool& Gone) {
  // Set before FileLoaded, so the subclass already sees FileIsLoaded() as true.
  Loaded = true;
  FileLoaded(static_cast<int>(Player->GetInt("width")), static_cast<int>(Player->GetInt("height")));
  if (!Gone) UpdateRunning();
}

void TMpvControl::UpdateRunning() {
  // Example: loaded, not paused and waiting for data gives Running false and Buffering true, which
  // a subclass can tell from a pause.
  const bool NowRunning = Loaded && !IsPaused && !IsBuffering;
  const bool NowBuffering = Loaded && IsBuffering;
  // Only a change of either value is reported, so repeated property events stay silent.
  if (NowRunning == IsRunning && NowBuffering == ReportedBuffering) return;
  IsRunning = NowRunning;
  ReportedBuffering = NowBuffering;
  RunningChanged(IsRunning, ReportedBuffering);
}
