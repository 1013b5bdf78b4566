// Helpers shared by every part of the program: media kinds, rectangles, file tests,
// the paths derived from the executable, and the start-up helpers that load a show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TScreenSaverFile;

enum TMediaKind : uint8_t {
  mkUnknown = 0,
  mkPicture = 1,
  mkFlash = 2,
  mkVideo = 3,
  mkRealMedia = 4,
  mkMusic = 5,
};

// Location codes held in StoreOffset and in the picture offsets of a show.
constexpr int32_t StoreOffsetFile = -1;
constexpr int32_t StoreOffsetProgramFolder = -2;
constexpr int32_t StoreOffsetWeb = -5;

// Left, Top, Right, Bottom; Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// The media kind of a file name by its extension; a substring test on the extension
// lists, so ".tif" is a picture (found in "*.tiff") and ".wm" too (in "*.wmf").
uint8_t MediaKindOf(std::string_view FileName);

// True when Text ends with Suffix, letters A to Z compared without case (Suffix in lower case).
bool EndsWithNoCase(std::string_view Text, std::string_view Suffix);

// The extension of a file name: from the last "." after the last "\", "/" or ":".
std::string ExtractExtension(std::string_view FileName);

// A show's paths may use "\" (shows are authored on Windows); both separators count.
std::string NativePath(std::string_view Path);

// True when the path names a file, folder or link. "*" and "?" in its last part match
// any entry of that folder ("." and ".." included); a wildcard in a folder part finds nothing.
bool PathExists(std::string_view Path);

// a * b / c through 64 bits, rounded to nearest with halves away from zero;
// -1 when c is 0 or the result does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Scales W x H to the full target width, then down to the target height if too tall,
// and centres the result in TW x TH.
TRect FitRect(int32_t W, int32_t H, int32_t TW, int32_t TH);

// The file-name part of a name a show gives for a copied-out medium: the text after the
// last "\", "/" or ":". Empty when nothing usable remains ("", ".", "..").
std::string CopyName(std::string_view Name);

// TempFolder + "/" + CopyName(Name); TempFolder itself when the name yields no copy name,
// so that creating the copy fails instead of landing anywhere outside the Temp folder.
std::string TempCopyPath(std::string_view TempFolderPath, std::string_view Name);

// The executable's path as invoked (argv[0] made absolute, links not resolved): one
// installed binary serves many shows through links named after them.
void SetExecutablePath(std::string_view Argv0);
const std::string& ExecutablePath();
// The executable's folder, without a trailing separator.
std::string ExecutableFolder();
// The executable's path with a ".scr" or ".exe" ending (any case) replaced by NewExtension,
// or NewExtension appended to any other name: a link "Mr.Bean" names the show "Mr.Bean".
std::string ExecutablePathWithExtension(std::string_view NewExtension);
// The show's name: the executable's file name without a ".scr" or ".exe" ending.
std::string ShowName();

// Opens the show beside the executable (Ocean or Ocean.scr -> Ocean.ssp).
bool LoadShow(TScreenSaverFile& Show, bool WriteAccess);

// The executable's folder followed by "Temp"; created (one level) if missing. When that
// folder cannot be made or written (a system-wide install), a per-user folder instead:
// $XDG_CACHE_HOME (default ~/.cache) + "/screensaver/" + ShowName() + "/Temp".
std::string GetTempFolder();

// The web address an author's text stands for: http or https only, "http://" added when the
// text names no scheme. Empty when the text is anything else (another scheme, spaces or
// control characters, no host): author texts are untrusted and must not reach other handlers.
std::string WebAddressUrl(std::string_view Address);
// "mailto:" and the address when the text is one plain e-mail address, else empty.
std::string MailAddressUrl(std::string_view Address);

// Opens the address in the user's browser (through xdg-open, never a shell); an address
// that WebAddressUrl refuses does nothing. True when the opener was started.
bool OpenWebAddress(std::string_view Address);
// Opens a new mail to the address in the user's mail program; refused texts do nothing.
bool OpenMailAddress(std::string_view Address);

// A named skin theme of the options dialog.
struct TSkinTheme {
  std::string_view Name;
  std::string_view StyleSheet;
};

// The first of the registered themes, in registration order, whose name equals Name
// exactly (letter case counts); null when none does.
const TSkinTheme* FindTheme(std::string_view Name, const TSkinTheme* Registered, size_t Count);
