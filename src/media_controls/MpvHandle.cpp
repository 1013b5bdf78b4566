#include "MpvHandle.h"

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
    if (Window != 0) Check(Mpv->SetOption(Handle, "wid", MPV_FORMAT_INT64, &Window), "option wid");
    Check(Mpv->Initialize(Handle), "start");
  } catch (...) {
    Mpv->TerminateDestroy(Handle);
    throw;
  }
}

TMpvHandle::~TMpvHandle() { Mpv->TerminateDestroy(Handle); }

void TMpvHandle::Command(std::initializer_list<const char*> Arguments) {
  std::vector<const char*> List(Arguments);
  List.push_back(nullptr);
  Check(Mpv->Command(Handle, List.data()), std::string("command ") + *Arguments.begin());
}

void TMpvHandle::SetFlag(const char* Name, bool Value) {
  int Flag = Value ? 1 : 0;
  Check(Mpv->SetProperty(Handle, Name, MPV_FORMAT_FLAG, &Flag), std::string("property ") + Name);
}

void TMpvHandle::Check(int Result, const std::string& What) {
  if (Result < 0) throw TMediaControlError("mpv " + What + ": " + Mpv->ErrorString(Result));
}

TMpvOptions EmbeddedPlayerOptions() {
  TMpvOptions Options{
      {"input-cursor", "no"},     {"input-vo-keyboard", "no"}, {"input-default-bindings", "no"},
      {"cursor-autohide", "no"},  {"stop-screensaver", "no"},
  };
  if (const std::string Vo = MpvVideoOutput(); !Vo.empty()) Options.emplace_back("vo", Vo);
  if (const std::string Ao = MpvAudioOutput(); !Ao.empty()) Options.emplace_back("ao", Ao);
  return Options;
}
