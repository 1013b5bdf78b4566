// The screensaver command line: which mode the first argument asks for, and the window
// a preview draws into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Globals.h"

// What the first argument selects: a run mode, or the uninstall procedure, which runs
// instead of every mode and has no run mode of its own.
struct TModeChoice {
  uint8_t Mode = rmNone;
  bool Uninstall = false;
  bool operator==(const TModeChoice&) const = default;
};

// No argument means rmConfigure. Otherwise the letters C, S, P, V, Z, U are tested in that
// order; a letter matches when the argument's first or second character, upper-cased,
// equals it, so "S", "s", "/s", "-S" and "/c:4512" all work. The first matching letter
// wins ("SC" configures, "ZP" previews); no match means rmNone.
TModeChoice ChooseRunMode(std::optional<std::string_view> FirstArgument);

// A preview's parent window as the system passes it: a whole number in decimal, or in
// hexadecimal after "0x" or "0X". Empty for anything else, and for numbers beyond 32 bits
// (X window ids are 32-bit values).
std::optional<uint64_t> ParseWindowId(std::string_view Text);

// The media store's path for a show file: its ".ssp" extension replaced by ".mda" (added
// when the show file has another extension).
std::string StorePathFor(std::string_view ShowFileName);

// Hosted mode: a screensaver host (XScreenSaver, xsecurelock) runs the show in a window of
// its own. Chosen by a first argument "--root"/"-root" (the host's window from
// XSCREENSAVER_WINDOW, or the root window without it), "--window-id ID"/"-window-id ID", or
// by no argument at all while XSCREENSAVER_WINDOW is set. None of these selects a letter of
// the other modes.
struct THostChoice {
  bool Hosted = false;
  bool Valid = true;        // false: hosted, but the window id given is not a window id
  uint64_t Window = 0;      // 0: the root window
  bool operator==(const THostChoice&) const = default;
};
THostChoice ChooseHostWindow(int ArgCount, const char* const* Arguments, const char* XScreenSaverWindow);
