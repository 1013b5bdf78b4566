#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CommandLine.h"

namespace {

struct TModeCase {
  std::optional<std::string_view> Argument;
  TModeChoice Expected;
};

const TModeChoice Uninstall{rmNone, true};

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

TEST(StorePathFor, ReplacesTheShowExtension) {
  EXPECT_EQ(StorePathFor("/opt/shows/Ocean.ssp"), "/opt/shows/Ocean.mda");
  EXPECT_EQ(StorePathFor("/opt/my.shows/Ocean.ssp"), "/opt/my.shows/Ocean.mda");
  EXPECT_EQ(StorePathFor("/opt/shows/Ocean"), "/opt/shows/Ocean.mda");
}

}  // namespace
