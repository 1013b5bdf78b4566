#include "Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, DecodesEveryRangeToUtf8) {
  struct TCase {
    std::string Bytes;
    std::string Utf8;
  };
  const TCase Cases[] = {
      {"Plain text", "Plain text"},
      {"\x80", "\xE2\x82\xAC"},                   // euro sign
      {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},           // S with caron, Y with diaeresis
      {"\x81", "\xC2\x81"},                       // unassigned: the C1 control
      {"caf\xE9", "caf\xC3\xA9"},                 // the Latin-1 half
      {"\xFF", "\xC3\xBF"},
      {"two\r\nlines", "two\r\nlines"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(Windows1252ToUtf8(Case.Bytes), Case.Utf8) << Case.Bytes;
}

}  // namespace
