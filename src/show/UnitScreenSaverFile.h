// The show object: every setting of a show, its two playlists, the show file it was
// read from, and the copy-out of media packed into the media store.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "MemoryStream.h"
#include "UnitGlobe.h"

// One playlist item. Strings hold the exact bytes stored in the show file.
struct TItemRecord {
  std::string Caption;
  std::string Path;
  std::string Extension;
  uint8_t Kind = mkUnknown;
  int32_t StoreOffset = 0;
  int32_t StoreLength = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t ItemReserved = 0;
  bool operator==(const TItemRecord&) const = default;
};

class TItemList {
 public:
  std::function<void(TItemList& Sender)> OnChange;

  // Appends an empty record and returns it for the caller to fill in place.
  TItemRecord& Add();
  void Clear();
  int Count() const { return static_cast<int>(Items.size()); }
  // Copies the record at Index into Item; leaves Item untouched for an index outside the list.
  void Get(int Index, TItemRecord& Item) const;

  bool HasPicture() const;
  bool HasFlash() const;
  bool HasMovie() const;  // video or RealMedia
  bool HasRealMedia() const;

 private:
  bool HasKind(uint8_t Low, uint8_t High) const;
  std::deque<TItemRecord> Items;  // a deque keeps the reference Add returns valid
};

// Caption font as the show file stores it. Color is 0x00BBGGRR.
struct TShowFont {
  std::string Name;
  uint32_t Color = 0;
  uint8_t Charset = 0;
  int32_t Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TShowFont&) const = default;

  static TShowFont Default();
};

constexpr uint32_t ShowSignature = 0xFFEEFFEE;
constexpr uint32_t ShowFormatVersion = 0x10005;
constexpr int MaxTransitionStyles = 256;

class TScreenSaverFile {
 public:
  TScreenSaverFile();
  virtual ~TScreenSaverFile();
  TScreenSaverFile(const TScreenSaverFile&) = delete;
  TScreenSaverFile& operator=(const TScreenSaverFile&) = delete;

  // Reads the open show file from its start. False when the signature does not match
  // (the settings then keep their defaults). Throws TShowFileError on a damaged file.
  virtual bool ReadFromStream();
  // Serialises the whole show (always the newest format version) into Bytes.
  virtual bool WriteToStream(std::vector<uint8_t>& Bytes);
  virtual bool SetDefaults();
  virtual bool Open(const std::string& Path, bool WriteAccess);

  // Replaces the show file with the current settings. The new content goes to a
  // temporary file beside it that is flushed and renamed over the show file, so a
  // failed write (disk full, I/O error) leaves the old file whole; the error is thrown.
  // Where the folder cannot take that temporary file, or it could not keep the file's
  // owner, the file is rewritten in place instead. Owner and mode stay as they were.
  // False when no show file is open.
  bool Save();
  bool Close();

  int GetTransitionStyles(std::array<int32_t, MaxTransitionStyles>& Buffer) const;

  // Copies Length bytes at Offset of the media store into a new file at Dest. Output is
  // Dest on success, empty on failure. A store that cannot be opened, or a destination
  // that cannot be created, throws std::system_error.
  void ExtractToFile(const std::string& Store, const std::string& Dest, int32_t Offset, int32_t Length,
                     std::string& Output) const;
  // Replaces Stream with Length bytes at Offset of the media store; false when the range
  // cannot be read. A store that cannot be opened throws std::system_error.
  bool ExtractToStream(const std::string& Store, TMemoryStream& Stream, int32_t Offset,
                       int32_t Length) const;

  void SetDisableMouse(uint8_t Value);
  void SetDisableKeyPress(uint8_t Value);
  void SetCaptionLocation(uint8_t Value);
  void SetCaptionFont(const TShowFont& Value);
  void SetMediaPlayOrder(uint8_t Value);
  void SetImageInterval(int32_t Value);
  void SetImageEnlargeFit(uint8_t Value);
  void SetImageTile(uint8_t Value);
  void SetImageRandomPosition(uint8_t Value);
  void SetMovieDisplaySize(uint8_t Value);
  void SetMovieRandomPosition(uint8_t Value);
  void SetMovieMute(uint8_t Value);
  void SetFlashDisplaySize(uint8_t Value);
  void SetFlashRandomPosition(uint8_t Value);
  void SetFlashAutoFlip(uint8_t Value);
  void SetFlashAllowMouse(uint8_t Value);
  void SetMusicPlayOrder(uint8_t Value);
  void SetMusicInterval(int32_t Value);
  void SetMusicRandomOne(uint8_t Value);
  void SetMusicMute(uint8_t Value);

  // State
  bool IsOpen = false;
  std::string FileName;
  std::function<void(TScreenSaverFile& Sender)> OnChange;
  TItemList PicturePlaylist;
  TItemList MusicPlaylist;

  // Settings, in the order the show file stores them.
  uint32_t Signature;
  uint32_t FormatVersion;
  std::string Title;
  std::string AuthorName;
  std::string AuthorCopyright;
  std::string AuthorWebSite;
  std::string AuthorEMail;
  uint8_t DisableMouse;
  uint8_t DisableKeyPress;
  uint8_t CaptionLocation;
  TShowFont CaptionFont;
  uint8_t MediaPlayOrder;
  int32_t ImageInterval;
  uint8_t ImageEnlargeFit;
  uint8_t ImageTile;
  uint8_t ImageRandomPosition;
  uint8_t MovieDisplaySize;
  uint8_t MovieRandomPosition;
  uint8_t MovieMute;
  uint8_t FlashDisplaySize;
  uint8_t FlashRandomPosition;
  uint8_t FlashAutoFlip;
  uint8_t FlashAllowMouse;
  uint8_t MusicPlayOrder;
  int32_t MusicInterval;
  uint8_t MusicRandomOne;
  uint8_t MusicMute;
  uint8_t BackgroundMode;
  uint32_t BackgroundColor;
  uint8_t Reserved1;
  uint32_t GradientStartColor;
  uint32_t GradientEndColor;
  uint8_t GradientDirection;
  std::string BackgroundPicture;
  int32_t BackgroundPictureOffset;
  int32_t BackgroundPictureLength;
  uint8_t BackgroundPictureMode;
  int32_t Reserved2;
  uint8_t TransitionOrder;
  int32_t TransitionCount;
  std::array<int32_t, MaxTransitionStyles> TransitionStyles;
  std::string Note;
  std::string LogoFile;
  std::string Reserved3;
  std::string Reserved4;
  std::string Reserved5;
  std::string Reserved6;
  uint8_t Reserved7;
  uint8_t ShowOptionPage;
  uint8_t ShowLogo;
  uint8_t Reserved8;
  uint8_t Reserved9;
  uint8_t Reserved10;
  uint8_t Reserved11;
  uint8_t Reserved12;
  int32_t Reserved13;
  int32_t LogoLength;
  int32_t LogoOffset;
  std::string PreviewPicture;
  uint8_t ShowPreviewPicture;
  int32_t PreviewPictureLength;
  int32_t PreviewPictureOffset;
  uint8_t Reserved14 = 0;     // not reset by SetDefaults
  std::string OptionsTheme;  // not reset by SetDefaults

 private:
  template <typename T>
  void Change(T& Field, const T& Value);

  bool RewriteInPlace(const std::vector<uint8_t>& Bytes);

  int FileHandle = -1;  // the open show file, kept from Open to Close
  bool FileWritable = false;
};

// The one subclass the program instantiates; it adds nothing.
class TMulitFile : public TScreenSaverFile {};
