/*
 * Loads libmpv once per process with dlopen and fills one shared table of its entry points with
 * dlsym. Callers receive that table, or null when the library or any listed symbol is missing.
 */
#include "MpvLibrary.h"

#include <dlfcn.h>

namespace {

template <typename T>
bool Resolve(void* Library, const char* Name, T& Function) {
  // dlsym returns an untyped pointer, which is cast to the exact function type the table declares
  // with decltype.
  Function = reinterpret_cast<T>(::dlsym(Library, Name));
  return Function != nullptr;
}

const TMpvLibrary* Load() {
  // Never closed: handles made from it live until the process ends, and FFmpeg's
  // libraries do not unload cleanly.
  void* Library = ::dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!Library) return nullptr;
  static TMpvLibrary Mpv;
  // The && chain stops at the first missing symbol, and a partly filled table is never handed out.
  const bool Complete = Resolve(Library, "mpv_create", Mpv.Create) &&
                        Resolve(Library, "mpv_initialize", Mpv.Initialize) &&
                        Resolve(Library, "mpv_terminate_destroy", Mpv.TerminateDestroy) &&
                        Resolve(Library, "mpv_set_option", Mpv.SetOption) &&
                        Resolve(Library, "mpv_set_option_string", Mpv.SetOptionString) &&
                        Resolve(Library, "mpv_set_property", Mpv.SetProperty) &&
                        Resolve(Library, "mpv_get_property", Mpv.GetProperty) &&
                        Resolve(Library, "mpv_observe_property", Mpv.ObserveProperty) &&
                        Resolve(Library, "mpv_command", Mpv.Command) &&
                        Resolve(Library, "mpv_command_ret", Mpv.CommandRet) &&
                        Resolve(Library, "mpv_free_node_contents", Mpv.FreeNodeContents) &&
                        Resolve(Library, "mpv_wait_event", Mpv.WaitEvent) &&
                        Resolve(Library, "mpv_set_wakeup_callback", Mpv.SetWakeupCallback) &&
                        Resolve(Library, "mpv_stream_cb_add_ro", Mpv.StreamCbAddRo) &&
                        Resolve(Library, "mpv_error_string", Mpv.ErrorString);
  return Complete ? &Mpv : nullptr;
}

}  // namespace

const TMpvLibrary* MpvLibrary() {
  // A function-local static is initialised once, thread-safely. A failed load is kept, so later
  // calls return null without trying dlopen again.
  static const TMpvLibrary* const Loaded = Load();
  return Loaded;
}
