// One initialised mpv player, owned for its whole life.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <mpv/client.h>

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
  // Sets a yes/no property such as "mute"; throws TMediaControlError on failure.
  void SetFlag(const char* Name, bool Value);

 private:
  void Check(int Result, const std::string& What);

  const TMpvLibrary* Mpv;
  mpv_handle* Handle = nullptr;
};

// The options every embedded player starts with: input stays with the application (mpv's
// window would otherwise swallow pointer moves, clicks and keys, and hide the pointer on
// its own), the player never keeps the screen awake (the player form decides that), and
// the outputs come from the environment when it names them.
TMpvOptions EmbeddedPlayerOptions();
