/*
 * Turns the command line into the program's choices, each a pure function of its inputs with no
 * shared state. ChooseRunMode maps the first argument to a mode through the ordered letter table.
 * ChooseHostWindow decides hosted mode from the arguments and XSCREENSAVER_WINDOW, using
 * ParseWindowId for any id it is given. StorePathFor derives the media store's name from the show
 * file's name.
 */
#include "CommandLine.h"

#include <array>
#include <charconv>
#include <string>

namespace {

struct TLetter {
  char Letter;
  TModeChoice Choice;
};

// The order is part of the protocol: an argument matching two letters takes the earlier.
constexpr std::array<TLetter, 6> Letters{{
    {'C', {rmConfigure, false}},
    {'S', {rmShow, false}},
    {'P', {rmPreview, false}},
    {'V', {rmViewSettings, false}},
    {'Z', {rmAltShow, false}},
    {'U', {rmNone, true}},
}};

// Only ASCII a to z are upper-cased; other bytes pass unchanged.
char UpCase(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

}  // namespace

TModeChoice ChooseRunMode(std::optional<std::string_view> FirstArgument) {
  if (!FirstArgument) return {rmConfigure, false};
  const std::string_view Argument = *FirstArgument;
  for (const TLetter& Entry : Letters) {
    // For "/c:4512" the first character '/' matches nothing, but the second, 'c', upper-cases to
    // C.
    const bool First = Argument.size() > 0 && UpCase(Argument[0]) == Entry.Letter;
    const bool Second = Argument.size() > 1 && UpCase(Argument[1]) == Entry.Letter;
    if (First || Second) return Entry.Choice;
  }
  return {rmNone, false};
}

std::optional<uint64_t> ParseWindowId(std::string_view Text) {
  int Base = 10;
  // "0x" alone is only two characters, so it stays decimal and then fails at the 'x'.
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Text.remove_prefix(2);
    Base = 16;
  }
  // from_chars would take a sign for a decimal number; a window id has none.
  if (Text.empty() || Text[0] == '-' || Text[0] == '+') return std::nullopt;
  // A 32-bit target makes from_chars report out of range for larger numbers, which yields no id.
  uint32_t Id = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Id, Base);
  // Trailing characters reject the whole text: "12ab" is no id.
  if (Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
  return Id;
}

std::string StorePathFor(std::string_view ShowFileName) {
  constexpr std::string_view ShowExtension = ".ssp";
  // The match is case-sensitive: "show.ssp" gives "show.mda", while "show.SSP" gives
  // "show.SSP.mda".
  if (ShowFileName.ends_with(ShowExtension)) ShowFileName.remove_suffix(ShowExtension.size());
  return std::string(ShowFileName) + ".mda";
}

THostChoice ChooseHostWindow(int ArgCount, const char* const* Arguments, const char* XScreenSaverWindow) {
  const bool HostNamed = XScreenSaverWindow && *XScreenSaverWindow;
  const auto FromHost = [&]() -> THostChoice {
    const std::optional<uint64_t> Id = ParseWindowId(XScreenSaverWindow);
    return {true, Id.has_value(), Id.value_or(0)};
  };
  if (ArgCount < 2) return HostNamed ? FromHost() : THostChoice{};
  const std::string_view First = Arguments[1];
  // Without a host window, the root window is asked for as id 0 and counts as valid.
  if (First == "--root" || First == "-root") return HostNamed ? FromHost() : THostChoice{true, true, 0};
  if (First == "--window-id" || First == "-window-id") {
    const std::optional<uint64_t> Id = ArgCount > 2 ? ParseWindowId(Arguments[2]) : std::nullopt;
    // A missing id, an unparsable one or 0 is hosted but not valid.
    return {true, Id.has_value() && *Id != 0, Id.value_or(0)};
  }
  return {};
}
