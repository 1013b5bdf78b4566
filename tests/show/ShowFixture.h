// Hand-built show files for the reader's tests and the fuzzer's seeds. The encoder here is
// written from the file layout alone, independently of the program's reader and writer, so
// a fault in the layout code shows up as a disagreement between the two.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "UnitScreenSaverFile.h"

// Encoder for the show layout: every number goes in as one 32-bit little-endian word holding its
// bitwise complement, and a string as a raw, uncomplemented 32-bit length followed by one
// complemented byte per character, with no padding or terminator.
class TShowBytes {
 public:
  // Example: UInt(1) stores Raw32(0xFFFFFFFE), which appends FE FF FF FF.
  TShowBytes& UInt(uint32_t Value) { return Raw32(~Value); }
  TShowBytes& Int(int32_t Value) { return UInt(static_cast<uint32_t>(Value)); }
  // A byte setting still takes a full word: Byte(9) appends F6 FF FF FF.
  TShowBytes& Byte(uint8_t Value) { return UInt(Value); }
  TShowBytes& String(std::string_view Text) {
    // The length is not complemented, so a string of length L costs 4 + L bytes; "ab" appends 02
    // 00 00 00 9E 9D.
    Raw32(static_cast<uint32_t>(Text.size()));
    for (char C : Text) Bytes.push_back(static_cast<uint8_t>(~static_cast<unsigned char>(C)));
    return *this;
  }
  TShowBytes& Raw32(uint32_t Value) {
    // Least significant byte first.
    for (int Shift = 0; Shift < 32; Shift += 8) Bytes.push_back(static_cast<uint8_t>(Value >> Shift));
    return *this;
  }
  // Everything appended so far; BuildShowBytes returns it once the last setting is written.
  std::vector<uint8_t> Bytes;
};

// Tag for the caption font, which is written as several values from TShowFixture rather than
// through one member pointer.
struct TFontField {};
// Tag for the transition count and its style list, written from TShowFixture's TransitionCount and
// Styles.
struct TTransitionsField {};

// One setting of the show file between FormatVersion and the playlists, in file order.
struct TShowField {
  const char* Name;
  // BuildShowBytes only looks at which alternative is held, to pick the encoding; the dump test
  // also dereferences the pointer on the reader's result to compare values.
  std::variant<std::string TScreenSaverFile::*, uint8_t TScreenSaverFile::*, int32_t TScreenSaverFile::*,
               uint32_t TScreenSaverFile::*, TFontField, TTransitionsField>
      Member;
};

// The index of an entry here is both its position in the file and the argument to the Fixture
// value functions below, so inserting or moving an entry shifts the bytes and the expected values
// of every later field. The vector is built once, on first call.
inline const std::vector<TShowField>& ShowFields() {
  using S = TScreenSaverFile;
  static const std::vector<TShowField> Fields = {
      {"Title", &S::Title},
      {"AuthorName", &S::AuthorName},
      {"AuthorCopyright", &S::AuthorCopyright},
      {"AuthorWebSite", &S::AuthorWebSite},
      {"AuthorEMail", &S::AuthorEMail},
      {"DisableMouse", &S::DisableMouse},
      {"DisableKeyPress", &S::DisableKeyPress},
      {"CaptionLocation", &S::CaptionLocation},
      {"CaptionFont", TFontField{}},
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
      {"TransitionCount", TTransitionsField{}},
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
  };
  return Fields;
}

// The value a fixture stores in the field at Index: distinct per field, so a reader that
// takes a field from the wrong place is caught.
inline std::string FixtureString(size_t Index) { return "text of field " + std::to_string(Index); }
// Indices run from 0 to 58 here, so the result stays within 100..158 without wrapping.
inline uint8_t FixtureByte(size_t Index) { return static_cast<uint8_t>(100 + Index); }
// Always negative here: ImageInterval at index 10 gets -70000 - 10010 = -80010.
inline int32_t FixtureInt(size_t Index) { return -70000 - static_cast<int32_t>(Index) * 1001; }
// The top bit is set, so a reader that handles these as signed gets them wrong; GradientEndColor
// at index 29 gets 0x80A0B01D.
inline uint32_t FixtureUInt(size_t Index) { return 0x80A0B000u + static_cast<uint32_t>(Index); }

struct TShowFixture {
  uint32_t Signature = 0xFFEEFFEE;
  // Besides being written, it decides what follows the settings: Reserved14 and each item's
  // Extension from 0x10001 on, OptionsTheme from 0x10005 on.
  uint32_t Version = 0x10005;
  std::string FontName = "Fixture Sans";
  uint32_t FontColor = 0x00336699;
  uint8_t FontCharset = 238;
  int32_t FontSize = 17;
  int32_t StyleFlags = 0x0A;
  int32_t TransitionCount = 3;  // as written; entries follow only for a positive count
  // Written in full whatever TransitionCount says, so a test that wants count and list to agree
  // sets both.
  std::vector<int32_t> Styles = {5, 77, 127};
  std::map<std::string, std::string> Strings;  // replaces FixtureString for a named field
  std::string NegativeLength;                  // the named string field gets length -1
  uint8_t Reserved14 = 9;
  std::string OptionsTheme = "Fixture Theme";
  std::vector<TItemRecord> Pictures;
  std::vector<TItemRecord> Music;
};

// Writes the item count as Int, then per item its Kind as a full word, Caption, Path, Extension
// only when Version is at least 0x10001, and five ints.
inline void AppendItems(TShowBytes& Out, uint32_t Version, const std::vector<TItemRecord>& Items) {
  Out.Int(static_cast<int32_t>(Items.size()));
  for (const TItemRecord& Item : Items) {
    Out.Byte(Item.Kind).String(Item.Caption).String(Item.Path);
    if (Version >= 0x10001) Out.String(Item.Extension);
    Out.Int(Item.StoreOffset).Int(Item.StoreLength).Int(Item.Width).Int(Item.Height).Int(Item.ItemReserved);
  }
}

inline std::vector<uint8_t> BuildShowBytes(const TShowFixture& F) {
  using S = TScreenSaverFile;
  TShowBytes Out;
  Out.UInt(F.Signature).UInt(F.Version);
  const auto& Fields = ShowFields();
  for (size_t I = 0; I < Fields.size(); ++I) {
    const TShowField& Field = Fields[I];
    if (std::holds_alternative<std::string S::*>(Field.Member)) {
      // A length word of 0xFFFFFFFF, written raw like every string length, reads as -1 when taken
      // as signed; no characters follow it.
      if (F.NegativeLength == Field.Name) {
        Out.Raw32(0xFFFFFFFF);
        continue;
      }
      const auto Override = F.Strings.find(Field.Name);
      Out.String(Override != F.Strings.end() ? Override->second : FixtureString(I));
    } else if (std::holds_alternative<uint8_t S::*>(Field.Member)) {
      Out.Byte(FixtureByte(I));
    } else if (std::holds_alternative<int32_t S::*>(Field.Member)) {
      Out.Int(FixtureInt(I));
    } else if (std::holds_alternative<uint32_t S::*>(Field.Member)) {
      Out.UInt(FixtureUInt(I));
    } else if (std::holds_alternative<TFontField>(Field.Member)) {
      // Font order: name, colour, charset, size, style flags.
      Out.String(F.FontName).UInt(F.FontColor).Byte(F.FontCharset).Int(F.FontSize).Int(F.StyleFlags);
    } else {
      // Every entry of Styles follows the count, even when the count is zero, negative or differs
      // from Styles.size().
      Out.Int(F.TransitionCount);
      for (int32_t Style : F.Styles) Out.Int(Style);
    }
  }
  // These version gates match the one in AppendItems, so a fixture with an older Version omits
  // these fields and the item Extensions together.
  if (F.Version >= 0x10001) Out.Byte(F.Reserved14);
  if (F.Version >= 0x10005) Out.String(F.OptionsTheme);
  AppendItems(Out, F.Version, F.Pictures);
  AppendItems(Out, F.Version, F.Music);
  return Out.Bytes;
}

inline TItemRecord FixtureItem(uint8_t Kind, std::string Path, int32_t StoreOffset, int32_t StoreLength = 0) {
  TItemRecord Item;
  Item.Kind = Kind;
  Item.Caption = "caption of " + Path;
  // Taken before Path is moved into the item, since the parameter is left in a moved-from state
  // afterwards.
  Item.Extension = ExtractExtension(Path);
  Item.Path = std::move(Path);
  Item.StoreOffset = StoreOffset;
  Item.StoreLength = StoreLength;
  Item.Width = 640;
  Item.Height = 480;
  Item.ItemReserved = -77;
  return Item;
}
