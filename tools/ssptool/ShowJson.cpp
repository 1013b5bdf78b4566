/*
 * Converts a show record to and from JSON by walking tables of names and member pointers: Settings
 * for the show's top-level fields and ItemFields for each playlist item. ShowToJson walks Settings
 * in order, inserts the caption font and the transition list after the entries named by FontAfter
 * and TransitionsAfter, then adds both playlists. JsonToShow walks the document's keys and hands
 * each one to the font, playlist or setting parser, rejecting unknown keys. It reads the
 * transition count and list last, so the two are checked against each other wherever they appear.
 * Every value passes through Integer, Text, Flag, Object or Array, which throw TShowJsonError with
 * the key path in front.
 */
#include "ShowJson.h"

#include <cstdio>
#include <limits>
#include <variant>
#include <vector>

namespace {

using S = TScreenSaverFile;

// Signature, version and colours are unsigned on the wire; every other number is signed.
struct TSetting {
  const char* Name;
  // The type of the member pointer decides the conversion: strings go through the
  // byte-per-code-point mapping, uint8_t is checked against 0..255, and int32_t and uint32_t are
  // checked against their own ranges.
  std::variant<std::string S::*, uint8_t S::*, int32_t S::*, uint32_t S::*> Member;
};

// Settings in file order. The caption font and the transitions are handled apart, at the
// places marked by FontAfter and TransitionsAfter.
const TSetting Settings[] = {
    {"Signature", &S::Signature},
    {"FormatVersion", &S::FormatVersion},
    {"Title", &S::Title},
    {"AuthorName", &S::AuthorName},
    {"AuthorCopyright", &S::AuthorCopyright},
    {"AuthorWebSite", &S::AuthorWebSite},
    {"AuthorEMail", &S::AuthorEMail},
    {"DisableMouse", &S::DisableMouse},
    {"DisableKeyPress", &S::DisableKeyPress},
    {"CaptionLocation", &S::CaptionLocation},
    {"MediaPlayOrder", &S::MediaPlayOrder},
    {"ImageInterval", &S::ImageInterval},
    {"ImageEnlargeFit", &S::ImageEnlargeFit},
    {"ImageTile", &S::ImageTile},
    {"ImageRandomPosition", &S::ImageRandomPosition},
    {"MovieDisplaySize", &S::MovieDisplaySize},
    {"MovieRandomPosition", &S::MovieRandomPosition},
    {"MovieMute", &S::MovieMute},
    {"FlashDisplaySize", &S::FlashDisplaySize},
    {"FlashRandomPosition", &S::FlashRandomPosition},
    {"FlashAutoFlip", &S::FlashAutoFlip},
    {"FlashAllowMouse", &S::FlashAllowMouse},
    {"MusicPlayOrder", &S::MusicPlayOrder},
    {"MusicInterval", &S::MusicInterval},
    {"MusicRandomOne", &S::MusicRandomOne},
    {"MusicMute", &S::MusicMute},
    {"BackgroundMode", &S::BackgroundMode},
    {"BackgroundColor", &S::BackgroundColor},
    {"Reserved1", &S::Reserved1},
    {"GradientStartColor", &S::GradientStartColor},
    {"GradientEndColor", &S::GradientEndColor},
    {"GradientDirection", &S::GradientDirection},
    {"BackgroundPicture", &S::BackgroundPicture},
    {"BackgroundPictureOffset", &S::BackgroundPictureOffset},
    {"BackgroundPictureLength", &S::BackgroundPictureLength},
    {"BackgroundPictureMode", &S::BackgroundPictureMode},
    {"Reserved2", &S::Reserved2},
    {"TransitionOrder", &S::TransitionOrder},
    {"Note", &S::Note},
    {"LogoFile", &S::LogoFile},
    {"Reserved3", &S::Reserved3},
    {"Reserved4", &S::Reserved4},
    {"Reserved5", &S::Reserved5},
    {"Reserved6", &S::Reserved6},
    {"Reserved7", &S::Reserved7},
    {"ShowOptionPage", &S::ShowOptionPage},
    {"ShowLogo", &S::ShowLogo},
    {"Reserved8", &S::Reserved8},
    {"Reserved9", &S::Reserved9},
    {"Reserved10", &S::Reserved10},
    {"Reserved11", &S::Reserved11},
    {"Reserved12", &S::Reserved12},
    {"Reserved13", &S::Reserved13},
    {"LogoLength", &S::LogoLength},
    {"LogoOffset", &S::LogoOffset},
    {"PreviewPicture", &S::PreviewPicture},
    {"ShowPreviewPicture", &S::ShowPreviewPicture},
    {"PreviewPictureLength", &S::PreviewPictureLength},
    {"PreviewPictureOffset", &S::PreviewPictureOffset},
    {"Reserved14", &S::Reserved14},
    {"OptionsTheme", &S::OptionsTheme},
};
// These are compared by content with each Setting.Name in ShowToJson, so renaming either setting
// means changing them too, or the font or the transitions drop out of the dump.
constexpr std::string_view FontAfter = "CaptionLocation";
constexpr std::string_view TransitionsAfter = "TransitionOrder";

struct TItemField {
  const char* Name;
  std::variant<std::string TItemRecord::*, uint8_t TItemRecord::*, int32_t TItemRecord::*> Member;
};
const TItemField ItemFields[] = {
    {"Kind", &TItemRecord::Kind},
    {"Caption", &TItemRecord::Caption},
    {"Path", &TItemRecord::Path},
    {"Extension", &TItemRecord::Extension},
    {"StoreOffset", &TItemRecord::StoreOffset},
    {"StoreLength", &TItemRecord::StoreLength},
    {"Width", &TItemRecord::Width},
    {"Height", &TItemRecord::Height},
    {"ItemReserved", &TItemRecord::ItemReserved},
};

// std::visit picks the member's type at compile time: string members are mapped byte by byte to
// UTF-8, and every numeric member becomes a JSON number directly.
template <typename Record, typename Variant>
TJson FieldToJson(const Record& R, const Variant& Member) {
  return std::visit(
      [&](auto M) -> TJson {
        if constexpr (std::is_same_v<decltype(M), std::string Record::*>)
          return ShowBytesToUtf8(R.*M);
        else
          return R.*M;
      },
      Member);
}

// The order of the fields here is the order of the keys in a dump.
TJson FontToJson(const TShowFont& Font) {
  return TJson{{"Name", ShowBytesToUtf8(Font.Name)}, {"Color", Font.Color},         {"Charset", Font.Charset},
               {"Size", Font.Size},                  {"Bold", Font.Bold},           {"Italic", Font.Italic},
               {"Underline", Font.Underline},        {"StrikeOut", Font.StrikeOut}};
}

TJson ListToJson(const TItemList& List) {
  TJson Items = TJson::array();
  // Each record is copied out with Get, and its keys follow the order of ItemFields.
  for (int I = 0; I < List.Count(); ++I) {
    TItemRecord Item;
    List.Get(I, Item);
    TJson Object = TJson::object();
    for (const TItemField& Field : ItemFields) Object[Field.Name] = FieldToJson(Item, Field.Member);
    Items.push_back(std::move(Object));
  }
  return Items;
}

// Every parse error goes through here, so messages read "Where: What", e.g. "CaptionFont.Size:
// expected a whole number, got string".
[[noreturn]] void Fail(const std::string& Where, const std::string& What) { throw TShowJsonError(Where + ": " + What); }

int64_t Integer(const TJson& Value, const std::string& Where, int64_t Min, int64_t Max) {
  if (!Value.is_number_integer()) Fail(Where, "expected a whole number, got " + std::string(Value.type_name()));
  // A parsed non-negative number is held as unsigned; checking it against Max before the signed
  // cast keeps a value such as 2^64-1 from wrapping into range.
  if (Value.is_number_unsigned() && Value.get<uint64_t>() > static_cast<uint64_t>(Max))
    Fail(Where, Value.dump() + " is out of range " + std::to_string(Min) + ".." + std::to_string(Max));
  const int64_t Number = Value.is_number_unsigned() ? static_cast<int64_t>(Value.get<uint64_t>()) : Value.get<int64_t>();
  // Example: 300 for a uint8_t field, with range 0..255, fails as "300 is out of range 0..255".
  if (Number < Min || Number > Max)
    Fail(Where, Value.dump() + " is out of range " + std::to_string(Min) + ".." + std::to_string(Max));
  return Number;
}

std::string Text(const TJson& Value, const std::string& Where) {
  if (!Value.is_string()) Fail(Where, "expected a string, got " + std::string(Value.type_name()));
  // A text error is thrown again with Where in front, e.g. "Title: character U+0100 is above
  // U+00FF ...".
  try {
    return Utf8ToShowBytes(Value.get_ref<const std::string&>());
  } catch (const TShowJsonError& Error) {
    // Fail never returns, so no return is needed after the catch.
    Fail(Where, Error.what());
  }
}

bool Flag(const TJson& Value, const std::string& Where) {
  if (!Value.is_boolean()) Fail(Where, "expected true or false, got " + std::string(Value.type_name()));
  return Value.get<bool>();
}

const TJson& Object(const TJson& Value, const std::string& Where) {
  if (!Value.is_object()) Fail(Where, "expected an object, got " + std::string(Value.type_name()));
  return Value;
}

const TJson& Array(const TJson& Value, const std::string& Where) {
  if (!Value.is_array()) Fail(Where, "expected a list, got " + std::string(Value.type_name()));
  return Value;
}

template <typename Record, typename Variant>
void FieldFromJson(const TJson& Value, const std::string& Where, Record& R, const Variant& Member) {
  std::visit(
      [&](auto M) {
        using M_t = decltype(M);
        if constexpr (std::is_same_v<M_t, std::string Record::*>)
          R.*M = Text(Value, Where);
        else if constexpr (std::is_same_v<M_t, uint8_t Record::*>)
          R.*M = static_cast<uint8_t>(Integer(Value, Where, 0, 255));
        else if constexpr (std::is_same_v<M_t, int32_t Record::*>)
          R.*M = static_cast<int32_t>(
              Integer(Value, Where, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        else
          R.*M = static_cast<uint32_t>(Integer(Value, Where, 0, std::numeric_limits<uint32_t>::max()));
      },
      Member);
}

// Only the keys present are changed; every other font field keeps the value Show already held.
void FontFromJson(const TJson& Json, TShowFont& Font) {
  for (const auto& [Key, Value] : Object(Json, "CaptionFont").items()) {
    const std::string Where = "CaptionFont." + Key;
    if (Key == "Name")
      Font.Name = Text(Value, Where);
    else if (Key == "Color")
      Font.Color = static_cast<uint32_t>(Integer(Value, Where, 0, std::numeric_limits<uint32_t>::max()));
    else if (Key == "Charset")
      Font.Charset = static_cast<uint8_t>(Integer(Value, Where, 0, 255));
    else if (Key == "Size")
      Font.Size = static_cast<int32_t>(
          Integer(Value, Where, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    else if (Key == "Bold")
      Font.Bold = Flag(Value, Where);
    else if (Key == "Italic")
      Font.Italic = Flag(Value, Where);
    else if (Key == "Underline")
      Font.Underline = Flag(Value, Where);
    else if (Key == "StrikeOut")
      Font.StrikeOut = Flag(Value, Where);
    else
      Fail(Where, "unknown key");
  }
}

// Both transition keys are read from the top-level object after every other key, so their order in
// the document does not matter.
void TransitionsFromJson(const TJson& Json, TScreenSaverFile& Show) {
  std::vector<int32_t> Styles;
  if (Json.contains("TransitionStyles")) {
    const TJson& List = Array(Json["TransitionStyles"], "TransitionStyles");
    if (List.size() > MaxTransitionStyles) Fail("TransitionStyles", "more than 256 entries");
    for (size_t I = 0; I < List.size(); ++I)
      Styles.push_back(static_cast<int32_t>(Integer(List[I], "TransitionStyles[" + std::to_string(I) + "]",
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max())));
  }
  // With no TransitionCount the count comes from the list; with neither key the count is 0 and no
  // style is written.
  int32_t Count = static_cast<int32_t>(Styles.size());
  if (Json.contains("TransitionCount")) {
    Count = static_cast<int32_t>(
        Integer(Json["TransitionCount"], "TransitionCount", std::numeric_limits<int32_t>::min(), MaxTransitionStyles));
    // A negative count is kept as a show may hold it; it names no entries.
    const size_t Used = Count > 0 ? static_cast<size_t>(Count) : 0;
    // Example: a count of 3 with two styles fails; a count of -1 with an empty list passes, and -1
    // is stored.
    if (Used != Styles.size())
      Fail("TransitionCount", std::to_string(Count) + " does not match the " + std::to_string(Styles.size()) +
                                  " entries of TransitionStyles");
  }
  Show.TransitionCount = Count;
  // Entries past the given list keep what Show held.
  for (size_t I = 0; I < Styles.size(); ++I) Show.TransitionStyles[I] = Styles[I];
}

void ListFromJson(const TJson& Json, const std::string& Name, TItemList& List, const TStoreFile& StoreFile) {
  const TJson& Items = Array(Json, Name);
  for (size_t I = 0; I < Items.size(); ++I) {
    const std::string Where = Name + "[" + std::to_string(I) + "]";
    const TJson& Entry = Object(Items[I], Where);
    TItemRecord Item;
    for (const auto& [Key, Value] : Entry.items()) {
      // "File" is handled after the other keys, because its defaults depend on whether Path,
      // Extension and Kind were given.
      if (Key == "File") continue;
      const TItemField* Field = nullptr;
      for (const TItemField& Candidate : ItemFields)
        if (Key == Candidate.Name) Field = &Candidate;
      // Any key outside ItemFields and "File" is rejected with its full path, e.g.
      // "PicturePlaylist[2].Size: unknown key".
      if (!Field) Fail(Where + "." + Key, "unknown key");
      FieldFromJson(Value, Where + "." + Key, Item, Field->Member);
    }
    if (Entry.contains("File")) {
      // File sets the store range itself, so giving either store key as well is an error.
      if (Entry.contains("StoreOffset") || Entry.contains("StoreLength"))
        Fail(Where, "\"File\" takes the place of StoreOffset and StoreLength");
      const TJson& File = Entry["File"];
      if (!File.is_string()) Fail(Where + ".File", "expected a string, got " + std::string(File.type_name()));
      const std::string& Path = File.get_ref<const std::string&>();
      if (!Entry.contains("Path")) {
        const size_t Slash = Path.rfind('/');
        // Path defaults to the part after the last slash: "music/a.mp3" becomes "a.mp3", one byte
        // per character where it is UTF-8 within U+00FF.
        Item.Path = TextToShowBytes(Slash == std::string::npos ? Path : Path.substr(Slash + 1));
      }
      // Extension and Kind come from Item.Path, which may be a Path given explicitly rather than
      // the file's own name.
      if (!Entry.contains("Extension")) Item.Extension = ExtractExtension(Item.Path);
      if (!Entry.contains("Kind")) Item.Kind = MediaKindOf(Item.Path);
      // The file's bytes are appended to the store only after every key of the entry has been read
      // and checked.
      const TStoreRange Range = StoreFile(Path);
      Item.StoreOffset = Range.Offset;
      Item.StoreLength = Range.Length;
    }
    List.Add() = std::move(Item);
  }
}

}  // namespace

// Each byte becomes one code point: bytes below 0x80 stay as they are, and 0xE9 becomes 0xC0|3 =
// 0xC3 followed by 0x80|0x29 = 0xA9. A zero byte ends the text.
std::string ShowBytesToUtf8(std::string_view Bytes) {
  std::string Text;
  for (const char C : Bytes) {
    const auto Byte = static_cast<unsigned char>(C);
    if (Byte == 0) break;
    if (Byte < 0x80) {
      Text.push_back(static_cast<char>(Byte));
    } else {
      Text.push_back(static_cast<char>(0xC0 | (Byte >> 6)));
      Text.push_back(static_cast<char>(0x80 | (Byte & 0x3F)));
    }
  }
  return Text;
}

std::string Utf8ToShowBytes(std::string_view Text) {
  std::string Bytes;
  for (size_t I = 0; I < Text.size();) {
    const auto Lead = static_cast<unsigned char>(Text[I]);
    if (Lead < 0x80) {
      Bytes.push_back(static_cast<char>(Lead));
      ++I;
      continue;
    }
    // The lead byte gives the length: 0xF0 and above means four bytes, 0xE0..0xEF three, anything
    // else two.
    const size_t Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : 2;
    // This rejects a continuation byte (0x80..0xBF) in lead position, any lead above 0xF4, and a
    // sequence cut short by the end of the text.
    if (Lead < 0xC0 || Lead > 0xF4 || I + Length > Text.size()) throw TShowJsonError("text is not valid UTF-8");
    // Keeps only the lead's payload bits: for two bytes 0xFF >> 3 = 0x1F, so C3 A9 gives 0x03 << 6
    // | 0x29 = 0xE9.
    uint32_t Code = Lead & (0xFF >> (Length + 1));
    for (size_t K = 1; K < Length; ++K) {
      const auto Next = static_cast<unsigned char>(Text[I + K]);
      if ((Next & 0xC0) != 0x80) throw TShowJsonError("text is not valid UTF-8");
      Code = Code << 6 | (Next & 0x3F);
    }
    // Only U+0000..U+00FF map to a byte; U+20AC, for example, fails with its code named in the
    // message.
    if (Code > 0xFF) {
      char Hex[16];
      std::snprintf(Hex, sizeof Hex, "U+%04X", Code);
      throw TShowJsonError(std::string("character ") + Hex + " is above U+00FF and has no byte in a show");
    }
    Bytes.push_back(static_cast<char>(Code));
    I += Length;
  }
  return Bytes;
}

// The UTF-8 reading is tried first; if it fails for any reason, the text's bytes are kept
// unchanged.
std::string TextToShowBytes(std::string_view Text) {
  try {
    return Utf8ToShowBytes(Text);
  } catch (const TShowJsonError&) {
    return std::string(Text);
  }
}

TJson ShowToJson(const TScreenSaverFile& Show) {
  TJson Json = TJson::object();
  for (const TSetting& Setting : Settings) {
    Json[Setting.Name] = FieldToJson(Show, Setting.Member);
    if (Setting.Name == FontAfter) Json["CaptionFont"] = FontToJson(Show.CaptionFont);
    if (Setting.Name == TransitionsAfter) {
      Json["TransitionCount"] = Show.TransitionCount;
      TJson Styles = TJson::array();
      // The list stops at the count or at MaxTransitionStyles, whichever comes first, so a
      // negative count dumps an empty list while TransitionCount keeps its value.
      for (int32_t I = 0; I < Show.TransitionCount && I < MaxTransitionStyles; ++I)
        Styles.push_back(Show.TransitionStyles[static_cast<size_t>(I)]);
      Json["TransitionStyles"] = std::move(Styles);
    }
  }
  // Both playlists come after every setting in the dump.
  Json["PicturePlaylist"] = ListToJson(Show.PicturePlaylist);
  Json["MusicPlaylist"] = ListToJson(Show.MusicPlaylist);
  return Json;
}

void JsonToShow(const TJson& Json, TScreenSaverFile& Show, const TStoreFile& StoreFile) {
  // Keys are taken in document order; an unknown key fails the whole conversion and leaves Show
  // partly filled.
  for (const auto& [Key, Value] : Object(Json, "the document").items()) {
    if (Key == "CaptionFont") {
      FontFromJson(Value, Show.CaptionFont);
    } else if (Key == "TransitionCount" || Key == "TransitionStyles") {
      // TransitionsFromJson reads both of these together after the loop.
      continue;
    } else if (Key == "PicturePlaylist") {
      ListFromJson(Value, Key, Show.PicturePlaylist, StoreFile);
    } else if (Key == "MusicPlaylist") {
      ListFromJson(Value, Key, Show.MusicPlaylist, StoreFile);
    } else {
      const TSetting* Setting = nullptr;
      for (const TSetting& Candidate : Settings)
        if (Key == Candidate.Name) Setting = &Candidate;
      if (!Setting) Fail(Key, "unknown key");
      FieldFromJson(Value, Key, Show, Setting->Member);
    }
  }
  TransitionsFromJson(Json, Show);
}
