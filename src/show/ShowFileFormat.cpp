/*
 * Turns a show into bytes and back. Every number is a 32-bit field in host byte order stored
 * bitwise inverted; a byte value fills a whole field; a string is a plain, uninverted 32-bit
 * length followed by its bytes inverted. ReadShowBytes reads the fixed fields, then the ones gated
 * by version, then the picture and music item lists; WriteShowBytes writes the same order at the
 * current version, so both must change field by field together. Short data, a negative string
 * length or too many transitions throw TShowFileError; a wrong signature returns false.
 */
#include "ShowFileFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "UnitScreenSaverFile.h"

namespace {

// Compared with >=: older files have no Reserved14, and their item extensions are taken from the
// path.
constexpr uint32_t VersionWithExtension = 0x10001;  // adds Reserved14 and item extensions
constexpr uint32_t VersionWithTheme = 0x10005;      // adds OptionsTheme

// Reads forward from Pos; every read checks its size first through Need, so truncated data throws
// rather than reading past the end.
class TShowReader {
 public:
  explicit TShowReader(std::span<const uint8_t> Bytes) : Data(Bytes) {}

  uint32_t Raw32() {
    Need(4);
    uint32_t Value;
    std::memcpy(&Value, Data.data() + Pos, 4);
    Pos += 4;
    return Value;
  }
  // A stored field of 0xFFFFFFFE reads as 1.
  uint32_t UInt() { return ~Raw32(); }
  int32_t Int() { return static_cast<int32_t>(UInt()); }
  // Keeps the low 8 bits of the inverted field: a stored 0xFFFFFF00 reads as 255, and a stored
  // 0xFFFFFE00 too, since bit 8 is dropped.
  uint8_t Byte() { return static_cast<uint8_t>(UInt()); }
  std::string String() {
    // The length is not inverted; one with its top bit set is negative and rejected, and zero
    // gives an empty string.
    const auto Length = static_cast<int32_t>(Raw32());
    if (Length < 0) throw TShowFileError("negative string length in show file");
    Need(static_cast<size_t>(Length));
    std::string Text(reinterpret_cast<const char*>(Data.data() + Pos), static_cast<size_t>(Length));
    for (char& C : Text) C = static_cast<char>(~static_cast<unsigned char>(C));
    Pos += static_cast<size_t>(Length);
    return Text;
  }

 private:
  // Written as a subtraction because Pos never exceeds Data.size(), so it cannot wrap, while Pos +
  // Count could overflow.
  void Need(size_t Count) const {
    if (Data.size() - Pos < Count) throw TShowFileError("show file ends early");
  }
  std::span<const uint8_t> Data;
  size_t Pos = 0;
};

// Mirrors TShowReader: Byte(1) writes the four bytes of 0xFFFFFFFE, so every byte field costs four
// bytes.
class TShowWriter {
 public:
  void UInt(uint32_t Value) { Raw32(~Value); }
  void Int(int32_t Value) { UInt(static_cast<uint32_t>(Value)); }
  void Byte(uint8_t Value) { UInt(Value); }
  void String(const std::string& Text) {
    Raw32(static_cast<uint32_t>(Text.size()));
    for (char C : Text) Bytes.push_back(static_cast<uint8_t>(~static_cast<unsigned char>(C)));
  }
  std::vector<uint8_t> Bytes;

 private:
  void Raw32(uint32_t Value) {
    const auto* P = reinterpret_cast<const uint8_t*>(&Value);
    Bytes.insert(Bytes.end(), P, P + 4);
  }
};

// Bit flags of the single style field that stands for the four font flags.
enum : int32_t { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

// A negative count reads no items; fields are read in WriteItems's order.
void ReadItems(TShowReader& In, uint32_t Version, TItemList& List) {
  const int32_t Count = In.Int();
  for (int32_t I = 0; I < Count; ++I) {
    TItemRecord Item;
    Item.Kind = In.Byte();
    Item.Caption = In.String();
    Item.Path = In.String();
    // Files older than VersionWithExtension store no extension, so it is taken from the item's
    // path.
    Item.Extension = Version >= VersionWithExtension ? In.String() : ExtractExtension(Item.Path);
    Item.StoreOffset = In.Int();
    Item.StoreLength = In.Int();
    Item.Width = In.Int();
    Item.Height = In.Int();
    Item.ItemReserved = In.Int();
    // Items naming a file that is gone are dropped; they still consume their bytes.
    if (Item.StoreOffset == StoreOffsetFile && !PathExists(Item.Path)) continue;
    // Only items that passed the check above are added, so the list may be shorter than Count.
    List.Add() = std::move(Item);
  }
}

// The extension is always written, as the writer always uses the current format version.
void WriteItems(TShowWriter& Out, const TItemList& List) {
  Out.Int(List.Count());
  for (int I = 0; I < List.Count(); ++I) {
    TItemRecord Item;
    List.Get(I, Item);
    Out.Byte(Item.Kind);
    Out.String(Item.Caption);
    Out.String(Item.Path);
    Out.String(Item.Extension);
    Out.Int(Item.StoreOffset);
    Out.Int(Item.StoreLength);
    Out.Int(Item.Width);
    Out.Int(Item.Height);
    Out.Int(Item.ItemReserved);
  }
}

}  // namespace

// Fills S in place: on a false return only Signature has changed, and after a throw the fields
// read so far keep their new values.
bool ReadShowBytes(TScreenSaverFile& S, std::span<const uint8_t> Data) {
  TShowReader In(Data);
  S.Signature = In.UInt();
  if (S.Signature != ShowSignature) return false;
  S.FormatVersion = In.UInt();
  S.Title = In.String();
  S.AuthorName = In.String();
  S.AuthorCopyright = In.String();
  S.AuthorWebSite = In.String();
  S.AuthorEMail = In.String();
  S.DisableMouse = In.Byte();
  S.DisableKeyPress = In.Byte();
  S.CaptionLocation = In.Byte();
  S.CaptionFont.Name = In.String();
  S.CaptionFont.Color = In.UInt();
  S.CaptionFont.Charset = In.Byte();
  S.CaptionFont.Size = In.Int();
  // Bits 1, 2, 4 and 8 of the field; other bits are ignored.
  const int32_t Style = In.Int();
  // Styles are added to the font's own; a fresh font has none.
  S.CaptionFont.Bold |= (Style & FontBold) != 0;
  S.CaptionFont.Italic |= (Style & FontItalic) != 0;
  S.CaptionFont.Underline |= (Style & FontUnderline) != 0;
  S.CaptionFont.StrikeOut |= (Style & FontStrikeOut) != 0;
  S.MediaPlayOrder = In.Byte();
  S.ImageInterval = In.Int();
  S.ImageEnlargeFit = In.Byte();
  S.ImageTile = In.Byte();
  S.ImageRandomPosition = In.Byte();
  S.MovieDisplaySize = In.Byte();
  S.MovieRandomPosition = In.Byte();
  S.MovieMute = In.Byte();
  S.FlashDisplaySize = In.Byte();
  S.FlashRandomPosition = In.Byte();
  S.FlashAutoFlip = In.Byte();
  S.FlashAllowMouse = In.Byte();
  S.MusicPlayOrder = In.Byte();
  S.MusicInterval = In.Int();
  S.MusicRandomOne = In.Byte();
  S.MusicMute = In.Byte();
  S.BackgroundMode = In.Byte();
  S.BackgroundColor = In.UInt();
  S.Reserved1 = In.Byte();
  S.GradientStartColor = In.UInt();
  S.GradientEndColor = In.UInt();
  S.GradientDirection = In.Byte();
  S.BackgroundPicture = In.String();
  S.BackgroundPictureOffset = In.Int();
  S.BackgroundPictureLength = In.Int();
  S.BackgroundPictureMode = In.Byte();
  S.Reserved2 = In.Int();
  S.TransitionOrder = In.Byte();
  const int32_t Transitions = In.Int();
  // Exactly MaxTransitionStyles is allowed; one more throws before any entry is read.
  if (Transitions > MaxTransitionStyles) throw TShowFileError("more than 256 transition styles in show file");
  for (int32_t I = 0; I < Transitions; ++I) S.TransitionStyles[static_cast<size_t>(I)] = In.Int();
  S.TransitionCount = Transitions;  // a negative count stays as read and reads no entries
  S.Note = In.String();
  S.LogoFile = In.String();
  S.Reserved3 = In.String();
  S.Reserved4 = In.String();
  S.Reserved5 = In.String();
  S.Reserved6 = In.String();
  S.Reserved7 = In.Byte();
  S.ShowOptionPage = In.Byte();
  S.ShowLogo = In.Byte();
  S.Reserved8 = In.Byte();
  S.Reserved9 = In.Byte();
  S.Reserved10 = In.Byte();
  S.Reserved11 = In.Byte();
  S.Reserved12 = In.Byte();
  S.Reserved13 = In.Int();
  S.LogoLength = In.Int();
  S.LogoOffset = In.Int();
  S.PreviewPicture = In.String();
  S.ShowPreviewPicture = In.Byte();
  S.PreviewPictureLength = In.Int();
  S.PreviewPictureOffset = In.Int();
  // Absent from older files, these keep whatever S held before.
  if (S.FormatVersion >= VersionWithExtension) S.Reserved14 = In.Byte();
  if (S.FormatVersion >= VersionWithTheme) S.OptionsTheme = In.String();
  // Pictures come before music, as WriteShowBytes writes them.
  ReadItems(In, S.FormatVersion, S.PicturePlaylist);
  ReadItems(In, S.FormatVersion, S.MusicPlaylist);
  return true;
}

// Sets Signature and FormatVersion on S itself before writing, so a read after a write sees the
// current version.
std::vector<uint8_t> WriteShowBytes(TScreenSaverFile& S) {
  S.Signature = ShowSignature;
  S.FormatVersion = ShowFormatVersion;
  TShowWriter Out;
  Out.UInt(S.Signature);
  Out.UInt(S.FormatVersion);
  Out.String(S.Title);
  Out.String(S.AuthorName);
  Out.String(S.AuthorCopyright);
  Out.String(S.AuthorWebSite);
  Out.String(S.AuthorEMail);
  Out.Byte(S.DisableMouse);
  Out.Byte(S.DisableKeyPress);
  Out.Byte(S.CaptionLocation);
  Out.String(S.CaptionFont.Name);
  Out.UInt(S.CaptionFont.Color);
  Out.Byte(S.CaptionFont.Charset);
  Out.Int(S.CaptionFont.Size);
  // Packs the four font flags into the style field ReadShowBytes unpacks.
  Out.Int((S.CaptionFont.Bold ? FontBold : 0) | (S.CaptionFont.Italic ? FontItalic : 0) |
          (S.CaptionFont.Underline ? FontUnderline : 0) | (S.CaptionFont.StrikeOut ? FontStrikeOut : 0));
  Out.Byte(S.MediaPlayOrder);
  Out.Int(S.ImageInterval);
  Out.Byte(S.ImageEnlargeFit);
  Out.Byte(S.ImageTile);
  Out.Byte(S.ImageRandomPosition);
  Out.Byte(S.MovieDisplaySize);
  Out.Byte(S.MovieRandomPosition);
  Out.Byte(S.MovieMute);
  Out.Byte(S.FlashDisplaySize);
  Out.Byte(S.FlashRandomPosition);
  Out.Byte(S.FlashAutoFlip);
  Out.Byte(S.FlashAllowMouse);
  Out.Byte(S.MusicPlayOrder);
  Out.Int(S.MusicInterval);
  Out.Byte(S.MusicRandomOne);
  Out.Byte(S.MusicMute);
  Out.Byte(S.BackgroundMode);
  Out.UInt(S.BackgroundColor);
  Out.Byte(S.Reserved1);
  Out.UInt(S.GradientStartColor);
  Out.UInt(S.GradientEndColor);
  Out.Byte(S.GradientDirection);
  Out.String(S.BackgroundPicture);
  Out.Int(S.BackgroundPictureOffset);
  Out.Int(S.BackgroundPictureLength);
  Out.Byte(S.BackgroundPictureMode);
  Out.Int(S.Reserved2);
  Out.Byte(S.TransitionOrder);
  // The list holds 256 entries; a larger count set in code is written as the list holds.
  const int32_t Transitions = std::min(S.TransitionCount, MaxTransitionStyles);
  Out.Int(Transitions);
  for (int32_t I = 0; I < Transitions; ++I) Out.Int(S.TransitionStyles[static_cast<size_t>(I)]);
  Out.String(S.Note);
  Out.String(S.LogoFile);
  Out.String(S.Reserved3);
  Out.String(S.Reserved4);
  Out.String(S.Reserved5);
  Out.String(S.Reserved6);
  Out.Byte(S.Reserved7);
  Out.Byte(S.ShowOptionPage);
  Out.Byte(S.ShowLogo);
  Out.Byte(S.Reserved8);
  Out.Byte(S.Reserved9);
  Out.Byte(S.Reserved10);
  Out.Byte(S.Reserved11);
  Out.Byte(S.Reserved12);
  Out.Int(S.Reserved13);
  Out.Int(S.LogoLength);
  Out.Int(S.LogoOffset);
  Out.String(S.PreviewPicture);
  Out.Byte(S.ShowPreviewPicture);
  Out.Int(S.PreviewPictureLength);
  Out.Int(S.PreviewPictureOffset);
  // Written unconditionally, as the current version includes both.
  Out.Byte(S.Reserved14);
  Out.String(S.OptionsTheme);
  WriteItems(Out, S.PicturePlaylist);
  WriteItems(Out, S.MusicPlaylist);
  // Moving hands the writer's buffer out without a copy.
  return std::move(Out.Bytes);
}
