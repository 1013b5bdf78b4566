// The show as JSON, for ssptool's dump and pack: every setting under its own name, the
// caption font and both playlists as nested objects. Show strings are bytes; in JSON each
// byte is one code point U+0000..U+00FF, so any show dumps to valid UTF-8 and packs back
// to the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "UnitScreenSaverFile.h"

using TJson = nlohmann::ordered_json;

// A JSON document that does not describe a show; the message names the key at fault.
struct TShowJsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TStoreRange {
  int32_t Offset = 0;
  int32_t Length = 0;
};

// Appends the file at Path to the media store being written and tells where it went.
using TStoreFile = std::function<TStoreRange(const std::string& Path)>;

TJson ShowToJson(const TScreenSaverFile& Show);

// Fills Show, which holds its defaults, from Json. Missing keys keep the defaults; an item
// with "File" gets its bytes appended through StoreFile, and its Path, Extension and Kind
// default to the file's name, its extension and its media kind.
void JsonToShow(const TJson& Json, TScreenSaverFile& Show, const TStoreFile& StoreFile);

// Show bytes as text: each byte one code point, cut at the first zero byte.
std::string ShowBytesToUtf8(std::string_view Bytes);
// The reverse; throws TShowJsonError for a code point above U+00FF.
std::string Utf8ToShowBytes(std::string_view Text);
// Text from the command line or a file name for a show string: one byte per character when
// it is UTF-8 within U+00FF, its bytes unchanged otherwise.
std::string TextToShowBytes(std::string_view Text);
