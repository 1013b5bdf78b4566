/*
 * Wraps one libmpv client handle, reached through the entry points that MpvLibrary resolves. Every
 * failing setter or command becomes a TMediaControlError that carries mpv's error text, while
 * getters return a given fallback instead. The constructor applies the options, then the window
 * id, then initialises, which is the order mpv needs. EmbeddedPlayerOptions builds the list the
 * constructor takes.
 */
#include "MpvHandle.h"

#include <string_view>
#include <vector>

#include "MediaControlError.h"
#include "MediaEnvironment.h"
#include "MpvLibrary.h"

TMpvHandle::TMpvHandle(const TMpvOptions& Options, int64_t Window) : Mpv(MpvLibrary()) {
  if (!Mpv) throw TMediaControlError("libmpv.so.2 cannot be loaded");
  Handle = Mpv->Create();
  if (!Handle) throw TMediaControlError("mpv_create failed");
  try {
    for (const auto& [Name, Value] : Options)
      Check(Mpv->SetOptionString(Handle, Name.c_str(), Value.c_str()), "option " + Name + "=" + Value);
    // mpv takes options only before mpv_initialize, so the window id goes in here and not as a
    // property later.
    if (Window != 0) Check(Mpv->SetOption(Handle, "wid", MPV_FORMAT_INT64, &Window), "option wid");
    Check(Mpv->Initialize(Handle), "start");
  } catch (...) {
    // A constructor that throws gets no destructor call, so the created handle is destroyed here
    // before the error passes on.
    Mpv->TerminateDestroy(Handle);
    throw;
  }
}

TMpvHandle::~TMpvHandle() {
  // The wakeup is removed first, so no callback reaches the owner while the player shuts down.
  Mpv->SetWakeupCallback(Handle, nullptr, nullptr);
  Mpv->TerminateDestroy(Handle);
}

void TMpvHandle::Command(std::initializer_list<const char*> Arguments) {
  std::vector<const char*> List(Arguments);
  // mpv_command reads the arguments up to a null entry.
  List.push_back(nullptr);
  Check(Mpv->Command(Handle, List.data()), std::string("command ") + *Arguments.begin());
}

int64_t TMpvHandle::LoadFile(const std::string& Location, const std::string& Options) {
  const char* Arguments[] = {"loadfile", Location.c_str(), "replace", Options.c_str(), nullptr};
  mpv_node Result{};
  Check(Mpv->CommandRet(Handle, Arguments, &Result), "command loadfile");
  int64_t Entry = -1;
  // The result is a map. Entry stays -1 when the key is missing or is not an int64.
  if (Result.format == MPV_FORMAT_NODE_MAP)
    for (int I = 0; I < Result.u.list->num; ++I)
      if (std::string_view(Result.u.list->keys[I]) == "playlist_entry_id" &&
          Result.u.list->values[I].format == MPV_FORMAT_INT64)
        Entry = Result.u.list->values[I].u.int64;
  // Frees the node contents that mpv allocated for the result.
  Mpv->FreeNodeContents(&Result);
  return Entry;
}

void TMpvHandle::SetInt(const char* Name, int64_t Value) {
  Check(Mpv->SetProperty(Handle, Name, MPV_FORMAT_INT64, &Value), std::string("property ") + Name);
}

void TMpvHandle::SetString(const char* Name, const std::string& Value) {
  const char* Text = Value.c_str();
  Check(Mpv->SetProperty(Handle, Name, MPV_FORMAT_STRING, &Text), std::string("property ") + Name);
}

int64_t TMpvHandle::GetInt(const char* Name, int64_t Fallback) const {
  int64_t Value = 0;
  // Any negative return gives Fallback. For example, GetInt("width") with no video loaded gives 0.
  return Mpv->GetProperty(Handle, Name, MPV_FORMAT_INT64, &Value) < 0 ? Fallback : Value;
}

double TMpvHandle::GetDouble(const char* Name, double Fallback) const {
  double Value = 0;
  return Mpv->GetProperty(Handle, Name, MPV_FORMAT_DOUBLE, &Value) < 0 ? Fallback : Value;
}

void TMpvHandle::ObserveFlag(uint64_t Id, const char* Name) {
  Check(Mpv->ObserveProperty(Handle, Id, Name, MPV_FORMAT_FLAG), std::string("observe ") + Name);
}

mpv_event* TMpvHandle::NextEvent() { return Mpv->WaitEvent(Handle, 0); }

void TMpvHandle::SetWakeup(void (*Wakeup)(void*), void* Data) { Mpv->SetWakeupCallback(Handle, Wakeup, Data); }

void TMpvHandle::AddProtocol(const char* Protocol, void* Data, mpv_stream_cb_open_ro_fn Open) {
  Check(Mpv->StreamCbAddRo(Handle, Protocol, Data, Open), std::string("protocol ") + Protocol);
}

std::string TMpvHandle::ErrorText(int Error) const { return Mpv->ErrorString(Error); }

void TMpvHandle::SetFlag(const char* Name, bool Value) {
  // MPV_FORMAT_FLAG takes an int, 1 for yes and 0 for no.
  int Flag = Value ? 1 : 0;
  Check(Mpv->SetProperty(Handle, Name, MPV_FORMAT_FLAG, &Flag), std::string("property ") + Name);
}

void TMpvHandle::Check(int Result, const std::string& What) const {
  // mpv returns a negative code on failure. The message names the call, for example "mpv property
  // mute: " followed by mpv's text.
  if (Result < 0) throw TMediaControlError("mpv " + What + ": " + Mpv->ErrorString(Result));
}

TMpvOptions EmbeddedPlayerOptions() {
  TMpvOptions Options{
      {"input-cursor", "no"},     {"input-vo-keyboard", "no"}, {"input-default-bindings", "no"},
      {"cursor-autohide", "no"},  {"stop-screensaver", "no"},    {"config", "no"},
      {"load-scripts", "no"},     {"ytdl", "no"},                {"osc", "no"},
      {"audio-display", "no"},    {"idle", "yes"},               {"terminal", "no"},
  };
  // "vo" and "ao" are added only when the environment names them; otherwise mpv picks its default
  // outputs.
  if (const std::string Vo = MpvVideoOutput(); !Vo.empty()) Options.emplace_back("vo", Vo);
  if (const std::string Ao = MpvAudioOutput(); !Ao.empty()) Options.emplace_back("ao", Ao);
  return Options;
}
