/*
 * Classifies file names into media kinds, tests whether a show's paths exist (wildcards allowed in
 * the last part only), scales and centres rectangles with rounded 64-bit integer arithmetic, and
 * derives every path tied to the running executable. SetExecutablePath fills a function-local
 * static that ExecutablePath, ExecutableFolder, ShowName, LoadShow and GetTempFolder all read. If
 * it was never set, the first ExecutablePath call fills it from /proc/self/exe, which resolves
 * links, so SetExecutablePath has to run first for a link's own name to choose the show.
 */
#include "UnitGlobe.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "UnitScreenSaverFile.h"

namespace {

// Indexed by TMediaKind value, so the order must follow the enum; entry 0 stands for mkUnknown and
// is never searched. An extension is matched with its dot, e.g. ".gif" inside "*.gif".
constexpr std::string_view KindLists[] = {
    "",
    "*.bmp;*.rle;*.dib;*.jpg;*.jpeg;*.wmf;*.emf;*.tiff;*.psd;*.gif",
    "*.swf",
    "*.mpg;*.mpeg;*.wmv;*.avi;*.asf;*.mov",
    "*.rm;*.ram",
    "*.mp3;*.wav;*.mid;*.smi;*.wma",
};

// ":" counts too, so a drive prefix such as "C:a.jpg" ends at the colon.
bool IsNameSeparator(char C) { return C == '\\' || C == '/' || C == ':'; }

std::string& ExecutablePathStore() {
  static std::string Path;
  return Path;
}

// Looks up a bare command name the way a shell does: PATH entries in order, an empty entry meaning
// the current folder, and the first executable hit wins. Empty when none qualifies or PATH is
// unset; "/usr/bin::/bin" tries "/usr/bin/Name", "./Name", then "/bin/Name".
std::string SearchPath(std::string_view Name) {
  const char* Env = std::getenv("PATH");
  std::string_view Dirs = Env ? Env : "";
  while (!Dirs.empty()) {
    const size_t Colon = Dirs.find(':');
    const std::string_view Dir = Dirs.substr(0, Colon);
    Dirs = Colon == std::string_view::npos ? std::string_view() : Dirs.substr(Colon + 1);
    std::string Candidate(Dir.empty() ? std::string_view(".") : Dir);
    Candidate.append("/").append(Name);
    if (::access(Candidate.c_str(), X_OK) == 0) return Candidate;
  }
  return {};
}

}  // namespace

bool EndsWithNoCase(std::string_view Text, std::string_view Suffix) {
  if (Text.size() < Suffix.size()) return false;
  for (size_t I = 0; I < Suffix.size(); ++I) {
    char C = Text[Text.size() - Suffix.size() + I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    if (C != Suffix[I]) return false;
  }
  return true;
}

// The extension keeps its dot and its letter case: "Trip.JPG" gives ".JPG", while "a.b/c" gives
// empty because a separator follows the dot.
std::string ExtractExtension(std::string_view FileName) {
  const size_t Dot = FileName.rfind('.');
  if (Dot == std::string_view::npos) return {};
  for (size_t I = Dot + 1; I < FileName.size(); ++I)
    if (IsNameSeparator(FileName[I])) return {};
  return std::string(FileName.substr(Dot));
}

uint8_t MediaKindOf(std::string_view FileName) {
  std::string Extension = ExtractExtension(FileName);
  if (Extension.empty()) return mkUnknown;
  for (char& C : Extension)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  // The first list holding the lowered extension wins, so ".mp" (inside "*.mpg") is video and
  // never music.
  for (uint8_t Kind = mkPicture; Kind <= mkMusic; ++Kind)
    if (KindLists[Kind].find(Extension) != std::string_view::npos) return Kind;
  return mkUnknown;
}

std::string NativePath(std::string_view Path) {
  std::string Result(Path);
  for (char& C : Result)
    if (C == '\\') C = '/';
  return Result;
}

namespace {

// "*" and "?" are the only wildcards of a show's paths; "[" is an ordinary character
// (file names like "Trip [2004].jpg" are common), which rules out glob() and fnmatch().
bool WildcardMatch(std::string_view Pattern, std::string_view Name) {
  // StarP is the last "*" seen and StarN the name position it was tried from; on a mismatch that
  // star swallows one more character and matching resumes after it. "a*c" against "abc": "a"
  // matches, the star is noted at N=1, "c" fails on "b", the star takes "b", and "c" matches.
  size_t P = 0, N = 0, StarP = std::string_view::npos, StarN = 0;
  while (N < Name.size()) {
    if (P < Pattern.size() && (Pattern[P] == '?' || Pattern[P] == Name[N])) {
      ++P;
      ++N;
    } else if (P < Pattern.size() && Pattern[P] == '*') {
      StarP = P++;
      StarN = N;
    } else if (StarP != std::string_view::npos) {
      P = StarP + 1;
      N = ++StarN;
    } else {
      return false;
    }
  }
  while (P < Pattern.size() && Pattern[P] == '*') ++P;
  return P == Pattern.size();
}

}  // namespace

bool PathExists(std::string_view Path) {
  if (Path.empty()) return false;
  const std::string Native = NativePath(Path);
  const size_t Slash = Native.rfind('/');
  // "/x" has its folder at "/", and a bare name lives in ".".
  const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Native.substr(0, Slash);
  const std::string_view Name = std::string_view(Native).substr(Slash == std::string::npos ? 0 : Slash + 1);
  // Wildcards count in the last part only: a pattern in a folder part names nothing, and a
  // hostile show cannot make the reader walk the file system.
  if (Folder.find_first_of("*?") != std::string::npos) return false;
  if (Name.find_first_of("*?") == std::string_view::npos) {
    struct stat Info {};
    // lstat, so a link counts even when its target is gone.
    return ::lstat(Native.c_str(), &Info) == 0;
  }
  DIR* Listing = ::opendir(Folder.c_str());
  if (!Listing) return false;
  bool Found = false;
  // Stops at the first matching entry; a folder that cannot be opened counts as no match.
  while (const dirent* Entry = ::readdir(Listing))
    if (WildcardMatch(Name, Entry->d_name)) {
      Found = true;
      break;
    }
  ::closedir(Listing);
  return Found;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t Product = static_cast<int64_t>(a) * b;
  const uint64_t Magnitude = static_cast<uint64_t>(Product < 0 ? -Product : Product);
  const uint64_t Divisor = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
  // Half the divisor is added before dividing the magnitudes, and the sign is restored after:
  // MulDiv(5, 1, 2) is (5 + 1) / 2 = 3, and MulDiv(-5, 1, 2) is -3.
  const uint64_t Quotient = (Magnitude + Divisor / 2) / Divisor;
  const bool Negative = (Product < 0) != (c < 0);
  const int64_t Result = Negative ? -static_cast<int64_t>(Quotient) : static_cast<int64_t>(Quotient);
  if (Result > INT32_MAX || Result < INT32_MIN) return -1;
  return static_cast<int32_t>(Result);
}

namespace {
// Floors the half: 3 gives 1 and -3 gives -2, so a positive odd leftover puts its extra pixel
// after the content.
int32_t HalfDown(int32_t Value) { return Value >= 0 ? Value / 2 : -((-Value + 1) / 2); }
}  // namespace

// A source whose width differs from the target is scaled to the target width; one that already has
// it keeps its height. 400 x 300 into 800 x 500: h = MulDiv(300, 800, 400) = 600 > 500, so w =
// MulDiv(800, 500, 600) = 667 and h = 500, giving Left 66, Top 0, Right 733, Bottom 500.
TRect FitRect(int32_t W, int32_t H, int32_t TW, int32_t TH) {
  int32_t w = W, h = H;
  if (W != TW) {
    w = TW;
    h = MulDiv(H, TW, W);
  }
  if (h > TH) {
    w = MulDiv(w, TH, h);
    h = TH;
  }
  TRect R;
  R.Left = HalfDown(TW - w);
  R.Top = HalfDown(TH - h);
  R.Right = R.Left + w;
  R.Bottom = R.Top + h;
  return R;
}

std::string CopyName(std::string_view Name) {
  size_t Start = 0;
  for (size_t I = 0; I < Name.size(); ++I)
    if (IsNameSeparator(Name[I])) Start = I + 1;
  std::string Result(Name.substr(Start));
  if (Result == "." || Result == "..") return {};
  return Result;
}

std::string TempCopyPath(std::string_view TempFolderPath, std::string_view Name) {
  const std::string Copy = CopyName(Name);
  if (Copy.empty()) return std::string(TempFolderPath);
  return std::string(TempFolderPath) + "/" + Copy;
}

void SetExecutablePath(std::string_view Argv0) {
  std::string Path(Argv0);
  // A name with a slash is taken relative to the working folder; a bare name is searched in PATH,
  // with the resolved binary as the last resort. lexically_normal removes "." and ".." by text
  // alone: "./Ocean" run in /opt/shows gives "/opt/shows/Ocean".
  if (Path.find('/') == std::string::npos) {
    Path = SearchPath(Argv0);
    if (Path.empty()) Path = std::filesystem::read_symlink("/proc/self/exe").string();
  }
  ExecutablePathStore() = std::filesystem::absolute(Path).lexically_normal().string();
}

const std::string& ExecutablePath() {
  if (ExecutablePathStore().empty())
    ExecutablePathStore() = std::filesystem::read_symlink("/proc/self/exe").string();
  return ExecutablePathStore();
}

std::string ExecutableFolder() {
  const std::string& Path = ExecutablePath();
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos || Slash == 0 ? "/" : Path.substr(0, Slash);
}

namespace {

// A link has no extension of its own, so only the endings of a Windows program count as one.
std::string WithoutProgramEnding(const std::string& Path) {
  // A character must precede the ending and must not be a separator, so "/x/.exe" keeps its name
  // while "/x/Ocean.SCR" becomes "/x/Ocean".
  for (const std::string_view Ending : {".scr", ".exe"})
    if (Path.size() > Ending.size() && Path[Path.size() - Ending.size() - 1] != '/' && EndsWithNoCase(Path, Ending))
      return Path.substr(0, Path.size() - Ending.size());
  return Path;
}

std::string UserCacheFolder() {
  const char* Configured = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored; then HOME, then the password entry, then "/tmp".
  if (Configured && Configured[0] == '/') return Configured;
  const char* Home = std::getenv("HOME");
  if (Home && *Home) return std::string(Home) + "/.cache";
  const passwd* Entry = ::getpwuid(::getuid());
  return std::string(Entry && Entry->pw_dir ? Entry->pw_dir : "/tmp") + "/.cache";
}

}  // namespace

std::string ExecutablePathWithExtension(std::string_view NewExtension) {
  return WithoutProgramEnding(ExecutablePath()) + std::string(NewExtension);
}

std::string ShowName() {
  const std::string Path = WithoutProgramEnding(ExecutablePath());
  // With no slash, npos + 1 wraps to 0 and the whole path is kept.
  return Path.substr(Path.rfind('/') + 1);
}

bool LoadShow(TScreenSaverFile& Show, bool WriteAccess) {
  return Show.Open(ExecutablePathWithExtension(".ssp"), WriteAccess);
}

std::string GetTempFolder() {
  const std::string Folder = ExecutableFolder() == "/" ? "/Temp" : ExecutableFolder() + "/Temp";
  ::mkdir(Folder.c_str(), 0755);
  if (::access(Folder.c_str(), W_OK | X_OK) == 0) return Folder;
  // Every user of a read-only install gets a Temp folder of their own, private to them.
  const std::string UserFolder = UserCacheFolder() + "/screensaver/" + ShowName() + "/Temp";
  std::error_code Ignored;
  // Creates every missing level; errors are ignored, and the path is returned even when creation
  // failed.
  std::filesystem::create_directories(UserFolder, Ignored);
  ::chmod(UserFolder.c_str(), 0700);
  return UserFolder;
}
