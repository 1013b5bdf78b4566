/*
 * Table-driven tests of the command-line helpers: which run mode a first argument selects, which
 * texts parse as a window id, how the media store path follows from the show path, and how the
 * host's arguments and variable choose a window.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// An absent Argument stands for running with no argument at all, which selects configure, unlike
// an empty one, which selects nothing.
struct TModeCase {
  std::optional<std::string_view> Argument;
  TModeChoice Expected;
};

// Uninstall carries rmNone as its mode with the flag set, so each case compares both fields.
const TModeChoice Uninstall{rmNone, true};

// Only the first two characters count, a slash or dash among them, and case is ignored: "/c:4512"
// ignores its number and "xxS" finds nothing. Where both characters are letters, the cases rank C
// above S, S above P and U, and P above Z.
TEST(ChooseRunMode, FollowsTheLetterOrder) {
  const TModeCase Cases[] = {
      {std::nullopt, {rmConfigure}},
      {"S", {rmShow}},
      {"s", {rmShow}},
      {"/s", {rmShow}},
      {"-S", {rmShow}},
      {"/c:4512", {rmConfigure}},
      {"c", {rmConfigure}},
      {"/p", {rmPreview}},
      {"/v", {rmViewSettings}},
      {"V", {rmViewSettings}},
      {"Z", {rmAltShow}},
      {"/z", {rmAltShow}},
      {"/u", Uninstall},
      {"U", Uninstall},
      {"SC", {rmConfigure}},  // second character, earlier letter
      {"ZP", {rmPreview}},
      {"US", {rmShow}},
      {"PS", {rmShow}},
      {"X", {rmNone}},
      {"/x", {rmNone}},
      {"", {rmNone}},
      {"xxS", {rmNone}},  // only the first two characters count
      {"/", {rmNone}},
  };
  for (const TModeCase& Case : Cases) {
    const std::string Label = Case.Argument ? "\"" + std::string(*Case.Argument) + "\"" : "no argument";
    const TModeChoice Choice = ChooseRunMode(Case.Argument);
    EXPECT_EQ(Choice.Mode, Case.Expected.Mode) << Label;
    EXPECT_EQ(Choice.Uninstall, Case.Expected.Uninstall) << Label;
  }
}

// Only unsigned decimal, or hexadecimal after 0x or 0X, with nothing around it passes, and the
// value must fit in 32 bits: 4294967295 and 0xFFFFFFFF pass, while one more fails.
TEST(ParseWindowId, AcceptsDecimalAndHexadecimalOnly) {
  const struct {
    std::string_view Text;
    std::optional<uint64_t> Expected;
  } Cases[] = {
      {"4512", 4512},
      {"0", 0},
      {"0x1a2b", 0x1a2b},
      {"0X1A", 0x1a},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"4294967295", 4294967295u},
      {"", std::nullopt},
      {"junk", std::nullopt},
      {"12abc", std::nullopt},
      {"0x", std::nullopt},
      {"0x1g", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ParseWindowId(Case.Text), Case.Expected) << '"' << Case.Text << '"';
}

// The extension of the file name becomes .mda; a dot in a folder name is left alone, and a name
// without an extension gets .mda appended.
TEST(StorePathFor, ReplacesTheShowExtension) {
  EXPECT_EQ(StorePathFor("/opt/shows/Ocean.ssp"), "/opt/shows/Ocean.mda");
  EXPECT_EQ(StorePathFor("/opt/my.shows/Ocean.ssp"), "/opt/my.shows/Ocean.mda");
  EXPECT_EQ(StorePathFor("/opt/shows/Ocean"), "/opt/shows/Ocean.mda");
}

// A window is taken from --root or -root (id 0), from --window-id or -window-id with a number, or
// else from the variable, which counts as unset when empty. An argument beats the variable, and a
// missing, zero or unparsable id sets the first flag but clears the second. Any other first
// argument leaves the choice empty.
TEST(ChooseHostWindow, TakesTheHostsWindowWithoutTouchingTheLetters) {
  struct TCase {
    std::vector<const char*> Arguments;
    const char* Variable;
    THostChoice Expected;
  };
  const TCase Cases[] = {
      {{}, nullptr, {}},
      {{}, "0x2a00007", {true, true, 0x2a00007}},
      {{}, "", {}},
      {{}, "garbage", {true, false, 0}},
      {{"--root"}, nullptr, {true, true, 0}},
      {{"-root"}, "44040199", {true, true, 44040199}},
      {{"--window-id", "0x1e"}, nullptr, {true, true, 0x1e}},
      {{"-window-id", "30"}, "0x99", {true, true, 30}},
      {{"--window-id"}, nullptr, {true, false, 0}},
      {{"--window-id", "0"}, nullptr, {true, false, 0}},
      {{"--window-id", "-5"}, nullptr, {true, false, 0}},
      {{"/s"}, "0x2a00007", {}},  // a letter keeps its mode even under a host
      {{"/p", "1234"}, nullptr, {}},
      {{"--rooted"}, nullptr, {}},
  };
  for (const TCase& Case : Cases) {
    // The program path is put first, so the cases list only what follows it in argv.
    std::vector<const char*> Argv{"/opt/shows/Ocean"};
    Argv.insert(Argv.end(), Case.Arguments.begin(), Case.Arguments.end());
    const THostChoice Choice = ChooseHostWindow(static_cast<int>(Argv.size()), Argv.data(), Case.Variable);
    EXPECT_EQ(Choice, Case.Expected) << (Case.Arguments.empty() ? "(none)" : Case.Arguments[0]) << " "
                                     << (Case.Variable ? Case.Variable : "(unset)");
  }
  // The letter rule sees nothing in the host's arguments.
  for (const char* Argument : {"--root", "-root", "--window-id", "-window-id"})
    EXPECT_EQ(ChooseRunMode(Argument), TModeChoice{rmNone}) << Argument;
}

}  // namespace
