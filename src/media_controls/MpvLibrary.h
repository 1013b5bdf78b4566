// libmpv's entry points, resolved from libmpv.so.2 the first time a player is needed.
#pragma once

#include <mpv/client.h>
#include <mpv/stream_cb.h>

struct TMpvLibrary {
  decltype(&mpv_create) Create;
  decltype(&mpv_initialize) Initialize;
  decltype(&mpv_terminate_destroy) TerminateDestroy;
  decltype(&mpv_set_option) SetOption;
  decltype(&mpv_set_option_string) SetOptionString;
  decltype(&mpv_set_property) SetProperty;
  decltype(&mpv_get_property) GetProperty;
  decltype(&mpv_observe_property) ObserveProperty;
  decltype(&mpv_command) Command;
  decltype(&mpv_command_ret) CommandRet;
  decltype(&mpv_free_node_contents) FreeNodeContents;
  decltype(&mpv_wait_event) WaitEvent;
  decltype(&mpv_set_wakeup_callback) SetWakeupCallback;
  decltype(&mpv_stream_cb_add_ro) StreamCbAddRo;
  decltype(&mpv_error_string) ErrorString;
};

// Loads the library on the first call and keeps it for the life of the process. Null when
// the library or one of its entry points is missing.
const TMpvLibrary* MpvLibrary();
