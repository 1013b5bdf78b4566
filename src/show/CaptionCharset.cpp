#include "CaptionCharset.h"

#include <iconv.h>

#include <cerrno>
#include <iterator>

#include "Windows1252.h"

namespace {

struct TCharsetPage {
  uint8_t Charset;
  int32_t CodePage;
  const char* Encoding;  // the code page's name for iconv
};

constexpr TCharsetPage CharsetPages[] = {
    {77, 10000, "MACINTOSH"},  // MAC_CHARSET
    {128, 932, "CP932"},       // SHIFTJIS_CHARSET
    {129, 949, "CP949"},       // HANGEUL_CHARSET
    {130, 1361, "CP1361"},     // JOHAB_CHARSET
    {134, 936, "CP936"},       // GB2312_CHARSET
    {136, 950, "CP950"},       // CHINESEBIG5_CHARSET
    {161, 1253, "CP1253"},     // GREEK_CHARSET
    {162, 1254, "CP1254"},     // TURKISH_CHARSET
    {163, 1258, "CP1258"},     // VIETNAMESE_CHARSET
    {177, 1255, "CP1255"},     // HEBREW_CHARSET
    {178, 1256, "CP1256"},     // ARABIC_CHARSET
    {186, 1257, "CP1257"},     // BALTIC_CHARSET
    {204, 1251, "CP1251"},     // RUSSIAN_CHARSET
    {222, 874, "CP874"},       // THAI_CHARSET
    {238, 1250, "CP1250"},     // EASTEUROPE_CHARSET
};

const TCharsetPage* PageOf(uint8_t Charset) {
  for (const TCharsetPage& Page : CharsetPages)
    if (Page.Charset == Charset) return &Page;
  return nullptr;
}

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// iconv stops at a byte it cannot convert; that byte becomes U+FFFD and the rest goes on.
// A lead byte cut off at the end of the text is one such byte.
std::string Convert(std::string_view Bytes, const char* Encoding) {
  const iconv_t Converter = iconv_open("UTF-8", Encoding);
  if (Converter == reinterpret_cast<iconv_t>(-1)) return Windows1252ToUtf8(Bytes);
  std::string Out;
  char Buffer[1024];
  char* In = const_cast<char*>(Bytes.data());
  size_t InLeft = Bytes.size();
  while (InLeft > 0) {
    char* Next = Buffer;
    size_t OutLeft = sizeof Buffer;
    const size_t Result = iconv(Converter, &In, &InLeft, &Next, &OutLeft);
    const int Error = errno;
    Out.append(Buffer, static_cast<size_t>(Next - Buffer));
    if (Result != static_cast<size_t>(-1) || Error == E2BIG) continue;
    Out += Replacement;
    ++In;
    --InLeft;
    iconv(Converter, nullptr, nullptr, nullptr, nullptr);
  }
  char* Next = Buffer;
  size_t OutLeft = sizeof Buffer;
  iconv(Converter, nullptr, nullptr, &Next, &OutLeft);  // what a stateful code page still holds
  Out.append(Buffer, static_cast<size_t>(Next - Buffer));
  iconv_close(Converter);
  return Out;
}

}  // namespace

int32_t CodePageOfCharset(uint8_t Charset) {
  const TCharsetPage* Page = PageOf(Charset);
  return Page ? Page->CodePage : 1252;
}

std::string CharsetToUtf8(std::string_view Bytes, uint8_t Charset) {
  const TCharsetPage* Page = PageOf(Charset);
  return Page ? Convert(Bytes, Page->Encoding) : Windows1252ToUtf8(Bytes);
}

bool Utf8ToCharset(std::string_view Utf8, uint8_t Charset, std::string& Bytes) {
  const TCharsetPage* Page = PageOf(Charset);
  const iconv_t Converter = iconv_open(Page ? Page->Encoding : "CP1252", "UTF-8");
  if (Converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string Out;
  char Buffer[1024];
  char* In = const_cast<char*>(Utf8.data());
  size_t InLeft = Utf8.size();
  bool Whole = true, Flushed = false;
  while (Whole && !Flushed) {
    char* Next = Buffer;
    size_t OutLeft = sizeof Buffer;
    // Once everything is read, one more call gives what a stateful code page still holds.
    const bool Flushing = InLeft == 0;
    const size_t Result = Flushing ? iconv(Converter, nullptr, nullptr, &Next, &OutLeft)
                                   : iconv(Converter, &In, &InLeft, &Next, &OutLeft);
    const int Error = errno;
    Out.append(Buffer, static_cast<size_t>(Next - Buffer));
    if (Result == static_cast<size_t>(-1) && Error != E2BIG)
      Whole = false;
    else if (Flushing && Result != static_cast<size_t>(-1))
      Flushed = true;
  }
  iconv_close(Converter);
  if (Whole) Bytes = std::move(Out);
  return Whole;
}
