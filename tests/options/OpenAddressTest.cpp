// Author addresses: which texts may reach the desktop's opener, and that one really starts.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "TestFolder.h"
#include "UnitGlobe.h"
#include "UnitOptionThemes.h"

namespace {

const std::pair<const char*, const char*> WebCases[] = {
    {"www.example.com", "http://www.example.com"},
    {"  example.com/x\t", "http://example.com/x"},
    {"http://example.com/a?b=c#d", "http://example.com/a?b=c#d"},
    {"HTTPS://Example.com", "HTTPS://Example.com"},
    {"example.com:8080/x", "http://example.com:8080/x"},
    {"example.com/a\"b<c>", "http://example.com/a%22b%3Cc%3E"},
    {"example.com/\xC3\xA9", "http://example.com/%C3%A9"},
    {"javascript:alert(1)", ""},
    {"file:///etc/passwd", ""},
    {"ftp://example.com", ""},
    {"mailto:a@example.com", ""},
    {"//example.com", ""},
    {"http://", ""},
    {"http://user@evil.example", ""},
    {"a b.com", ""},
    {"example.com/a b", ""},
    {"example.com/\n", ""},
    {"$(touch x)", ""},
    {"-oProxyCommand=x", ""},
    {"", ""},
};

TEST(WebAddressUrl, AcceptsOnlyHttpAndHttps) {
  // Streaming Text into the failure message names the input that failed, since every row runs
  // inside one test.
  for (const auto& [Text, Url] : WebCases) EXPECT_EQ(WebAddressUrl(Text), Url) << Text;
}

// Only one bare address survives, trimmed and given the mailto: prefix; a query part, a list, an
// existing scheme, blanks, an empty local or domain part, a doubled dot or a newline gives an
// empty result.
const std::pair<const char*, const char*> MailCases[] = {
    {"jane@example.com", "mailto:jane@example.com"},
    {" jane.doe+show@mail.example.org ", "mailto:jane.doe+show@mail.example.org"},
    {"jane@example.com?attach=/etc/passwd", ""},
    {"jane@example.com,bob@example.com", ""},
    {"mailto:jane@example.com", ""},
    {"jane doe@example.com", ""},
    {"@example.com", ""},
    {"jane@", ""},
    {"jane@example..com", ""},
    {"jane@example.com\n", ""},
    {"jane", ""},
    {"", ""},
};

TEST(MailAddressUrl, AcceptsOnlyOnePlainAddress) {
  for (const auto& [Text, Url] : MailCases) EXPECT_EQ(MailAddressUrl(Text), Url) << Text;
}

// The desktop's opener is looked up on PATH; a recorder in its place shows what it received.
class Opener : public ::testing::Test {
 protected:
  // Puts a shell script named xdg-open into the test folder and puts that folder first on PATH, so
  // the code under test finds the script before any real opener.
  void SetUp() override {
    Record = Folder.File("opened");
    const std::string Script = Folder.File("xdg-open");
    // Quoting "$@" hands the script each argument whole, so a URL holding ';' or blanks is
    // recorded on one line instead of being split or run.
    std::ofstream(Script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << Record << "'; done\n";
    ::chmod(Script.c_str(), 0755);
    // The old PATH is kept so TearDown can restore it; otherwise later tests in the same process
    // would still find the recorder.
    OldPath = std::getenv("PATH");
    ::setenv("PATH", (Folder.Path + ":" + OldPath).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", OldPath.c_str(), 1); }
  // The opener may finish after the call returns, so this polls up to 100 times at 20 ms, about
  // two seconds, for the record before reading it whole as text.
  std::string Opened() {
    for (int I = 0; I < 100 && !std::filesystem::exists(Record); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<uint8_t> Bytes = ReadBytes(Record);
    return {Bytes.begin(), Bytes.end()};
  }
  TTestFolder Folder;
  std::string Record;
  std::string OldPath;
};

TEST_F(Opener, WebAddressReachesTheOpenerAsOneArgument) {
  EXPECT_TRUE(OpenWebAddress("www.example.com/a;b"));
  EXPECT_EQ(Opened(), "http://www.example.com/a;b\n");
}

TEST_F(Opener, MailAddressReachesTheOpenerAsMailto) {
  EXPECT_TRUE(OpenMailAddress("jane@example.com"));
  EXPECT_EQ(Opened(), "mailto:jane@example.com\n");
}

TEST_F(Opener, RefusedTextsStartNothing) {
  EXPECT_FALSE(OpenWebAddress("javascript:alert(1)"));
  EXPECT_FALSE(OpenMailAddress("a@b.c?x=y"));
  // A refusal starts nothing that could be waited for, so a fixed 200 ms gives any wrongly started
  // recorder time to write before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(Record));
}

TEST(FindTheme, FindsTheTenNamesExactlyAndNothingElse) {
  const char* Names[] = {"Flat", "Highlight", "Lines", "Luna", "MetalLuna", "Advanced", "Cool Flat", "OfficeXP",
                         "KDE", "No Theme"};
  // ASSERT stops the test here, because the loop below indexes RegisteredThemes() by the positions
  // in Names.
  ASSERT_EQ(RegisteredThemeCount(), std::size(Names));
  for (size_t I = 0; I < std::size(Names); ++I) {
    const TSkinTheme* Theme = FindTheme(Names[I], RegisteredThemes(), RegisteredThemeCount());
    ASSERT_NE(Theme, nullptr) << Names[I];
    // The result must be the registered entry at the same index, not just any entry with that
    // name.
    EXPECT_EQ(Theme, &RegisteredThemes()[I]);
    // Each theme is compared with every earlier one, so no two of the ten may share a style sheet.
    for (size_t J = 0; J < I; ++J) EXPECT_NE(Theme->StyleSheet, RegisteredThemes()[J].StyleSheet) << Names[I];
  }
  for (const char* Name : {"flat", "LUNA", "Metal Luna", "", "NoTheme", "KDE "})
    EXPECT_EQ(FindTheme(Name, RegisteredThemes(), RegisteredThemeCount()), nullptr) << Name;
  // A count of zero searches no entries, so even a registered name gives nullptr.
  EXPECT_EQ(FindTheme("Luna", RegisteredThemes(), 0), nullptr);
}

}  // namespace
