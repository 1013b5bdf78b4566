/*
 * Table-driven tests of converting caption text between bytes in a font charset and UTF-8. Each
 * TCase ties a charset number to the Windows code page that CodePageOfCharset should return, and
 * to a byte string together with its UTF-8 text. The same table checks the mapping, the decoding,
 * and the encoding back. Further tests cover text the code page cannot hold and a long input.
 */
#include "CaptionCharset.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct TCase {
  uint8_t Charset;
  int32_t CodePage;
  std::string Bytes;
  std::string Utf8;
};

// Charsets with no mapping, such as 2 and 99, fall back to 1252. Undefined bytes and a lead byte
// cut off at the end decode to U+FFFD, whose UTF-8 form is EF BF BD.
const TCase Cases[] = {
    {0, 1252, "caf\xE9 \x80", "café €"},
    {1, 1252, "\x93q\x94", "“q”"},
    {2, 1252, "\xE9", "é"},  // symbol fonts have no code page of their own
    {99, 1252, "\xE9", "é"},
    {204, 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
    {161, 1253, "\xE1\xE2\xE3", "αβγ"},
    {162, 1254, "\xFE\xF0\xDD", "şğİ"},
    {238, 1250, "\xB9\xE8\x9A", "ąčš"},
    {177, 1255, "\xF9\xEC\xE5\xED", "שלום"},
    {178, 1256, "\xC7\xE1", "ال"},
    {186, 1257, "\xE0\xEB", "ąė"},
    {163, 1258, "\xD0\xF4ng", "Đông"},
    {222, 874, "\xA1\xA2", "กข"},
    {128, 932, "\x93\xFA\x96\x7B", "日本"},
    {134, 936, "\xC4\xE3\xBA\xC3", "你好"},
    {136, 950, "\xA4\xA4\xA4\xE5", "中文"},
    {129, 949, "\xC7\xD1\xB1\xDB", "한글"},
    {77, 10000, "\x8E", "é"},
    // Bytes the code page does not define, and a lead byte cut off at the end.
    {204, 1251, "a\x98z", "a\xEF\xBF\xBDz"},
    {128, 932, "ab\x93", "ab\xEF\xBF\xBD"},
    {204, 1251, "two\r\nlines", "two\r\nlines"},
};

TEST(CaptionCharset, MapsEveryCharsetToItsCodePage) {
  for (const TCase& Case : Cases) EXPECT_EQ(CodePageOfCharset(Case.Charset), Case.CodePage) << int{Case.Charset};
}

TEST(CaptionCharset, DecodesInTheCodePageOfTheCharset) {
  for (const TCase& Case : Cases)
    EXPECT_EQ(CharsetToUtf8(Case.Bytes, Case.Charset), Case.Utf8) << int{Case.Charset} << " " << Case.Bytes;
}

// A face name chosen in the options dialog goes back into the record's code page.
TEST(CaptionCharset, EncodesWhatItDecodes) {
  for (const TCase& Case : Cases) {
    // The original bytes cannot be recovered from a replacement character, so rows that decoded to
    // one are skipped.
    if (Case.Utf8.find("\xEF\xBF\xBD") != std::string::npos) continue;
    // Bytes starts out non-empty, which shows that a successful Utf8ToCharset replaces the content
    // and does not append to it.
    std::string Bytes = "old";
    EXPECT_TRUE(Utf8ToCharset(Case.Utf8, Case.Charset, Bytes)) << int{Case.Charset} << " " << Case.Utf8;
    EXPECT_EQ(Bytes, Case.Bytes) << int{Case.Charset} << " " << Case.Utf8;
  }
}

TEST(CaptionCharset, TextTheCodePageCannotHoldLeavesTheBytes) {
  // Each text uses letters outside its charset's code page: Cyrillic in 1252, Japanese in 1251 and
  // Greek in 1250.
  for (const auto& [Text, Charset] : {std::pair<std::string, uint8_t>{"Привет", 0}, {"日本", 204}, {"αβγ", 238}}) {
    std::string Bytes = "kept";
    EXPECT_FALSE(Utf8ToCharset(Text, Charset, Bytes)) << Text;
    // A failed conversion leaves the output argument exactly as it was.
    EXPECT_EQ(Bytes, "kept");
  }
}

TEST(CaptionCharset, LongTextsConvertWhole) {
  std::string Bytes, Utf8;
  // 3000 repeats give 6000 input bytes and 12000 UTF-8 bytes, which checks that nothing is cut off
  // in a long conversion.
  for (int i = 0; i < 3000; ++i) Bytes += "\xC4\xE0", Utf8 += "Да";
  EXPECT_EQ(CharsetToUtf8(Bytes, 204), Utf8);
}

}  // namespace
