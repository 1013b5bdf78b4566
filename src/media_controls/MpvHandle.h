// One initialised mpv player, owned for its whole life.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <mpv/client.h>
#include <mpv/stream_cb.h>

struct TMpvLibrary;

using TMpvOptions = std::vector<std::pair<std::string, std::string>>;

class TMpvHandle {
 public:
  // Creates and initialises a player with Options (name, value) and, when Window is not 0,
  // draws into that native window. Throws TMediaControlError when libmpv is missing or
  // refuses an option or the start.
  explicit TMpvHandle(const TMpvOptions& Options, int64_t Window = 0);
  ~TMpvHandle();
  TMpvHandle(const TMpvHandle&) = delete;
  TMpvHandle& operator=(const TMpvHandle&) = delete;

  // Runs an mpv command such as {"loadfile", Path}; throws TMediaControlError on failure.
  void Command(std::initializer_list<const char*> Arguments);
  // Queues Location to replace whatever plays, with per-file Options ("a=b,c=d", may be
  // empty), and returns the playlist entry id that its events will carry.
  int64_t LoadFile(const std::string& Location, const std::string& Options);
  // Sets a yes/no property such as "mute"; throws TMediaControlError on failure.
  void SetFlag(const char* Name, bool Value);
  void SetInt(const char* Name, int64_t Value);
  void SetString(const char* Name, const std::string& Value);
  // An integer property, or Fallback when mpv has no value for it (no video, no file).
  int64_t GetInt(const char* Name, int64_t Fallback = 0) const;
  double GetDouble(const char* Name, double Fallback = 0) const;
  // Reports changes of a yes/no property as MPV_EVENT_PROPERTY_CHANGE with Id.
  void ObserveFlag(uint64_t Id, const char* Name);
  // The next pending event without waiting; MPV_EVENT_NONE when there is none.
  mpv_event* NextEvent();
  // Wakeup is called from any thread whenever events are pending; null stops the calls,
  // and once this returns no call is still running.
  void SetWakeup(void (*Wakeup)(void*), void* Data);
  // Lets Location names starting with Protocol + "://" be read through Open.
  void AddProtocol(const char* Protocol, void* Data, mpv_stream_cb_open_ro_fn Open);
  std::string ErrorText(int Error) const;

 private:
  void Check(int Result, const std::string& What) const;

  const TMpvLibrary* Mpv;
  mpv_handle* Handle = nullptr;
};

// The options every embedded player starts with: input stays with the application (mpv's
// window would otherwise swallow pointer moves, clicks and keys, and hide the pointer on
// its own), the player never keeps the screen awake (the player form decides that), it
// reads no configuration, scripts or web helpers of the user's (a show's names are files,
// not commands), and the outputs come from the environment when it names them.
TMpvOptions EmbeddedPlayerOptions();
