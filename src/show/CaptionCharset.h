// Caption texts and font names are bytes in the code page of the caption font's Windows
// character set; this turns them into UTF-8 for display, and a name chosen here back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Windows code page of a font character set (204 -> 1251, 161 -> 1253, ...); 1252 for
// the default set (0, 1) and every set without a code page of its own.
int32_t CodePageOfCharset(uint8_t Charset);

// UTF-8 text of Bytes in the code page of Charset. Bytes the code page does not define
// come out as U+FFFD, so a damaged caption still shows the rest.
std::string CharsetToUtf8(std::string_view Bytes, uint8_t Charset);

// Bytes of Utf8 in the code page of Charset; false, with Bytes untouched, when the text has
// a character that code page cannot hold.
bool Utf8ToCharset(std::string_view Utf8, uint8_t Charset, std::string& Bytes);
