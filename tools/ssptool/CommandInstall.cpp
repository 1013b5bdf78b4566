// ssptool install SHOW.ssp [--name NAME] [--player PATH]: the show for the current user,
// without root and without a display. Its files go to $XDG_DATA_HOME/screensaver/NAME
// beside a link NAME to the player, NAME.log lists everything made (the uninstall mode
// reads it), a desktop entry opens its options, and the screensaver host gets an entry.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SspCommands.h"
#include "UnitGlobe.h"
#include "UnitInstall.h"
#include "UnitScreenSaverFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SystemDefaults = "/etc/X11/app-defaults/XScreenSaver";

int Usage() {
  std::fputs("usage: ssptool install SHOW.ssp [--name NAME] [--player PATH]\n", stderr);
  return 1;
}

bool IsProgram(const fs::path& Path) { return ::access(Path.c_str(), X_OK) == 0 && !fs::is_directory(Path); }

// The player beside this tool (both are installed together), else the one on PATH.
fs::path FindPlayer() {
  std::error_code Ignored;
  const fs::path Beside = fs::read_symlink("/proc/self/exe", Ignored).parent_path() / "screensaver";
  if (IsProgram(Beside)) return Beside;
  const char* Env = std::getenv("PATH");
  std::string Dirs = Env ? Env : "";
  size_t Start = 0;
  while (Start <= Dirs.size()) {
    const size_t Colon = std::min(Dirs.find(':', Start), Dirs.size());
    const fs::path Candidate = fs::path(Dirs.substr(Start, Colon - Start)) / "screensaver";
    if (Candidate.is_absolute() && IsProgram(Candidate)) return Candidate;
    Start = Colon + 1;
  }
  return {};
}

// Visit(store offset, path) for every item of both playlists.
template <typename TVisit>
void ForEachItem(const TScreenSaverFile& Show, TVisit Visit) {
  for (const TItemList* List : {&Show.PicturePlaylist, &Show.MusicPlaylist})
    for (int32_t I = 0; I < List->Count(); ++I) {
      TItemRecord Item;
      List->Get(I, Item);
      Visit(Item.StoreOffset, Item.Path);
    }
}

// Files the show names relative to its own folder travel with it, at the same relative
// place. A name that climbs out of the folder cannot be placed and is left behind.
std::vector<std::string> ProgramFolderFiles(const TScreenSaverFile& Show) {
  std::vector<std::string> Names;
  const auto Take = [&](int32_t Offset, const std::string& Name) {
    if (Offset != StoreOffsetProgramFolder || Name.empty()) return;
    const fs::path Relative = fs::path(NativePath(Name)).lexically_normal();
    if (Relative.is_absolute() || Relative.empty() || *Relative.begin() == "..") return;
    Names.push_back(Relative.string());
  };
  ForEachItem(Show, Take);
  Take(Show.BackgroundPictureOffset, Show.BackgroundPicture);
  Take(Show.LogoOffset, Show.LogoFile);
  Take(Show.PreviewPictureOffset, Show.PreviewPicture);
  return Names;
}

// What the player itself writes beside the link while it plays: copies of packed media in
// the Temp folder (named as the player names them) and the pictures it downloads, which
// take the Temp folder's name followed by the media type's subtype ("Tempimage.jpeg"). They
// go in the log too, so uninstalling leaves no folder behind.
constexpr const char* WebPictureTypes[] = {"image.jpeg", "image.pjpeg", "image.png",     "image.gif",
                                           "image.bmp",  "image.x-ms-bmp", "image.webp", "image.tiff",
                                           "image.x-icon", "image.svg+xml"};

std::vector<fs::path> PlayerWrittenFiles(const TScreenSaverFile& Show, const fs::path& Temp) {
  std::vector<fs::path> Files;
  bool Web = false;
  const auto Take = [&](int32_t Offset, const std::string& Name) {
    Web = Web || Offset == StoreOffsetWeb;
    if (Offset < 0 || CopyName(Name).empty()) return;
    const fs::path Copy = TempCopyPath(Temp.string(), Name);
    if (std::find(Files.begin(), Files.end(), Copy) == Files.end()) Files.push_back(Copy);
  };
  ForEachItem(Show, Take);
  Take(Show.BackgroundPictureOffset, Show.BackgroundPicture);
  if (Web)
    for (const char* Type : WebPictureTypes) Files.push_back(Temp.string() + Type);
  return Files;
}

// Everything made, in the order the uninstall mode removes it: files first, then the
// folders, deepest first, each after the "folder" marker.
class TInstallLog {
 public:
  // Only folders inside Root are the show's own; those above it are shared with others.
  explicit TInstallLog(fs::path ShowFolder) : Root(std::move(ShowFolder)) {}
  void File(const fs::path& Path) { Files.push_back(Path.string()); }
  // A folder the player makes later; removed after everything in it.
  void PlayerFolder(const fs::path& Path) { Folders.push_back(Path.string()); }
  // Folders are made on the way down; each new one is remembered.
  void MakeFolders(const fs::path& Path) {
    std::vector<fs::path> Missing;
    for (fs::path P = Path; !P.empty() && !fs::exists(P); P = P.parent_path()) Missing.push_back(P);
    fs::create_directories(Path);
    for (const fs::path& P : Missing)
      if (P.string().starts_with(Root.string())) Folders.push_back(P.string());
  }
  std::string Text() const {
    std::vector<std::string> Deepest = Folders;
    std::sort(Deepest.begin(), Deepest.end(), [](const std::string& A, const std::string& B) { return A > B; });
    std::string Result;
    for (const std::string& F : Files) Result += F + "\n";
    for (const std::string& F : Deepest) Result += "folder\n" + F + "\n";
    return Result;
  }

 private:
  fs::path Root;
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
};

void CopyInto(const fs::path& From, const fs::path& To) {
  std::error_code Error;
  fs::copy_file(From, To, fs::copy_options::overwrite_existing, Error);
  if (Error) throw std::runtime_error("cannot copy " + From.string() + " to " + To.string() + ": " + Error.message());
}

void WriteFile(const fs::path& Path, const std::string& Text) {
  if (!ReplaceFileText(Path.string(), Text)) throw std::runtime_error("cannot write " + Path.string());
}

}  // namespace

int CommandInstall(int Argc, char** Argv) {
  std::string Input, Name, Player;
  for (int I = 0; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--name") == 0 && I + 1 < Argc)
      Name = Argv[++I];
    else if (std::strcmp(Argv[I], "--player") == 0 && I + 1 < Argc)
      Player = Argv[++I];
    else if (Input.empty() && Argv[I][0] != '-')
      Input = Argv[I];
    else
      return Usage();
  }
  if (Input.empty()) return Usage();
  try {
    const fs::path Show = fs::absolute(Input).lexically_normal();
    TMulitFile Reader;
    if (!Reader.Open(Show.string(), false)) throw std::runtime_error("cannot open show file " + Show.string());
    if (Name.empty()) Name = Show.stem().string();
    if (!IsValidShowName(Name))
      throw std::runtime_error("\"" + Name + "\" cannot name a show (no \"/\", quotes, backslashes or leading \".\")");
    const fs::path PlayerPath = Player.empty() ? FindPlayer() : fs::absolute(Player).lexically_normal();
    if (PlayerPath.empty()) throw std::runtime_error("no screensaver program beside ssptool or on PATH (use --player)");
    if (!IsProgram(PlayerPath)) throw std::runtime_error(PlayerPath.string() + " is not a program");

    const fs::path Folder = fs::path(DataHome()) / "screensaver" / Name;
    const fs::path Link = Folder / Name;
    if (!IsValidLinkPath(Link.string()))
      throw std::runtime_error(Link.string() + " cannot be run by the screensaver host (quotes or backslashes in it)");

    TInstallLog Log(Folder);
    Log.MakeFolders(Folder);
    CopyInto(Show, Folder / (Name + ".ssp"));
    Log.File(Folder / (Name + ".ssp"));
    fs::path Store = Show;
    Store.replace_extension(".mda");
    if (fs::exists(Store)) {
      CopyInto(Store, Folder / (Name + ".mda"));
      Log.File(Folder / (Name + ".mda"));
    }
    for (const std::string& Relative : ProgramFolderFiles(Reader)) {
      const fs::path From = Show.parent_path() / Relative;
      if (!fs::is_regular_file(From)) continue;
      Log.MakeFolders((Folder / Relative).parent_path());
      CopyInto(From, Folder / Relative);
      Log.File(Folder / Relative);
    }
    for (const fs::path& Written : PlayerWrittenFiles(Reader, Folder / "Temp")) Log.File(Written);
    Log.PlayerFolder(Folder / "Temp");
    Reader.Close();

    std::error_code Ignored;
    fs::remove(Link, Ignored);
    fs::create_symlink(PlayerPath, Link);
    Log.File(Link);

    const fs::path Entry = DesktopEntryPath(Name);
    fs::create_directories(Entry.parent_path());
    WriteFile(Entry, DesktopEntryText(Name, Link.string()));
    Log.File(Entry);
    WriteFile(Folder / (Name + ".log"), Log.Text());

    const std::string ConfigPath = XScreenSaverConfigPath();
    std::ifstream In(ConfigPath, std::ios::binary);
    const std::string Config{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    const std::string Changed = AddProgramEntry(Config, Name, Link.string(), DefaultProgramList(SystemDefaults));
    if (Changed != Config) WriteFile(ConfigPath, Changed);

    const std::string Word = ShellWord(Link.string());
    std::printf(
        "Installed \"%s\" in %s\n"
        "  XScreenSaver: listed in %s; choose \"%s\" in xscreensaver-settings\n"
        "  xss-lock:     xss-lock -- %s /s\n"
        "  xsecurelock:  XSECURELOCK_SAVER=%s xsecurelock\n"
        "  settings:     %s /c\n"
        "  uninstall:    %s /u\n",
        Name.c_str(), Folder.c_str(), ConfigPath.c_str(), Name.c_str(), Word.c_str(), Word.c_str(), Word.c_str(),
        Word.c_str());
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "ssptool install: %s\n", Error.what());
    return 1;
  }
  return 0;
}
