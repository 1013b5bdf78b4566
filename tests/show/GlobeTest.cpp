/*
 * Tests helpers from UnitGlobe and the show loading in UnitScreenSaverFile. These cover rounding
 * MulDiv, FitRect, MediaKindOf, PathExists with wildcard patterns, and naming temp copies so they
 * stay inside the Temp folder. They also cover deriving the show file, show name and temp folder
 * from the path given to SetExecutablePath. SetExecutablePath sets process-wide state that
 * LoadShow, ShowName and GetTempFolder read later, so each case sets it before calling them.
 * File-based tests work in a TTestFolder, and the read-only install test forks so that its lowered
 * privileges and changed environment stay in the child.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "ShowFixture.h"
#include "TestFolder.h"
#include "UnitGlobe.h"
#include "UnitScreenSaverFile.h"

namespace {

TEST(Globe, MulDivRoundsHalvesAwayFromZero) {
  struct TCase {
    int32_t A, B, C, Result;
  };
  // MulDiv computes A*B/C and rounds halves away from zero. For example, 30/4 = 7.5 gives 8, 5/2
  // gives 3 and 8/3 ≈ 2.67 gives 3. It returns -1 for a zero divisor or a result outside int32:
  // INT32_MAX*2 and 10^10/3 both give -1, and INT32_MIN*-1 = 2^31 also gives -1. 10^10/7 =
  // 1428571428.57 fits and rounds to 1428571429.
  const TCase Cases[] = {
      {10, 3, 4, 8},   {-10, 3, 4, -8},  {10, -3, 4, -8},  {10, 3, -4, -8},  {-10, -3, -4, -8},
      {5, 1, 2, 3},    {-5, 1, 2, -3},   {7, 1, 3, 2},     {8, 1, 3, 3},     {-8, 1, 3, -3},
      {0, 5, 7, 0},    {1, 1, 0, -1},    {0, 0, 0, -1},    {INT32_MAX, 2, 1, -1},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},           {INT32_MIN, 1, 1, INT32_MIN},
      {INT32_MIN, -1, 1, -1},            {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {100000, 100000, 3, -1},           {100000, 100000, 7, 1428571429},
  };
  for (const TCase& C : Cases) EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Result) << C.A << " " << C.B << " " << C.C;
}

TEST(Globe, FitRectScalesToTheWidthThenTheHeight) {
  struct TCase {
    int32_t W, H, TW, TH;
    TRect Result;
  };
  // Results are Left, Top, Right, Bottom. FitRect first scales to the target width and centres
  // vertically; 100x50 in 200x200 becomes 200x100 with Top (200-100)/2 = 50. If that is too tall,
  // it scales to the height instead: 200x400 in 200x100 becomes 50x100 with Left 75. 4000x3000 in
  // 1280x1024 gives height 960 and Top 32. 3x1 in 2x10 rounds the height up to 1 and puts Top at
  // 4.
  const TCase Cases[] = {
      {100, 50, 200, 200, {0, 50, 200, 150}}, {100, 200, 200, 200, {50, 0, 150, 200}},
      {200, 100, 200, 150, {0, 25, 200, 125}}, {3, 1, 2, 10, {0, 4, 2, 5}},
      {200, 100, 200, 100, {0, 0, 200, 100}}, {50, 25, 200, 200, {0, 50, 200, 150}},
      {200, 400, 200, 100, {75, 0, 125, 100}}, {4000, 3000, 1280, 1024, {0, 32, 1280, 992}},
      {1, 1000, 100, 100, {50, 0, 50, 100}}, {0, 10, 100, 100, {0, 50, 100, 49}},
  };
  for (const TCase& C : Cases) {
    const TRect R = FitRect(C.W, C.H, C.TW, C.TH);
    EXPECT_EQ(R, C.Result) << C.W << "x" << C.H << " in " << C.TW << "x" << C.TH << ": " << R.Left << ","
                           << R.Top << "," << R.Right << "," << R.Bottom;
  }
}

TEST(Globe, MediaKindOfTestsTheExtensionAsASubstring) {
  struct TCase {
    const char* Name;
    uint8_t Kind;
  };
  // The extension is matched as a substring of known extensions, case-insensitively, so short
  // pieces such as "wm", "r", "mp" or the empty extension after a trailing dot still get a kind. A
  // dot in a folder name does not count, and "png" and "mp4" give unknown.
  const TCase Cases[] = {
      {"C:\\Shows\\Sunset.JPG", mkPicture}, {"clip.Mpeg", mkVideo},     {"a.swf", mkFlash},
      {"song.WMA", mkMusic},                {"movie.ram", mkRealMedia}, {"readme.txt", mkUnknown},
      {"nodot", mkUnknown},                 {"C:\\dir.jpg\\file", mkUnknown},
      {"/dir.jpg/file", mkUnknown},         {"C:x.gif", mkPicture},     {"x.wm", mkPicture},
      {"x.tif", mkPicture},                 {"x.jpe", mkPicture},       {"x.mp", mkVideo},
      {"x.r", mkPicture},                   {"x.ra", mkRealMedia},      {"x.rm", mkRealMedia},
      {"x.", mkPicture},                    {"x.MID", mkMusic},         {"x.smi", mkMusic},
      {"", mkUnknown},                      {".jpg", mkPicture},        {"x.jpg;", mkPicture},
      {"x.png", mkUnknown},                 {"x.mp4", mkUnknown},       {"a.b.AVI", mkVideo},
  };
  for (const TCase& C : Cases) EXPECT_EQ(MediaKindOf(C.Name), C.Kind) << C.Name;
}

// Gives PathExists paths with backslash separators, which the cases below expect it to accept.
std::string Backslashed(std::string Path) {
  for (char& C : Path)
    if (C == '/') C = '\\';
  return Path;
}

TEST(Globe, PathExists) {
  TTestFolder Folder;
  Folder.Write("pic1.jpg", {1});
  Folder.Write("Trip [2004].jpg", {1});
  Folder.Write(".hidden", {1});
  std::filesystem::create_directory(Folder.File("sub"));
  std::filesystem::create_symlink("nowhere", Folder.File("dangling"));
  struct TCase {
    std::string Path;
    bool Exists;
  };
  const TCase Cases[] = {
      {Folder.File("pic1.jpg"), true},
      {Folder.File("pic2.jpg"), false},
      {Folder.File("sub"), true},
      {Folder.Path, true},
      {"", false},
      {Folder.File("pic*.jpg"), true},
      {Folder.File("pic?.jpg"), true},
      {Folder.File("pic??.jpg"), false},
      {Folder.File("*.none"), false},
      {Folder.File("s*"), true},
      {Folder.File("*hidden"), true},
      {Folder.File("Trip [2004].jpg"), true},
      {Folder.File("Trip [2].jpg"), false},
      {Folder.File("Trip 2.jpg"), false},
      {Folder.File("*/x"), false},
      {Folder.File("s?b/../pic1.jpg"), false},
      {Folder.File("dangling"), true},
      {Backslashed(Folder.File("pic1.jpg")), true},
      {Backslashed(Folder.File("sub")), true},
      {Backslashed(Folder.File("nothing")), false},
  };
  for (const TCase& C : Cases) EXPECT_EQ(PathExists(C.Path), C.Exists) << C.Path;
}

TEST(Globe, CopyNamesNeverLeaveTheTempFolder) {
  TTestFolder Folder;
  const std::string Temp = Folder.File("Temp");
  std::filesystem::create_directory(Temp);
  const std::string Store = Folder.Write("show.mda", {'d', 'a', 't', 'a'});
  struct TCase {
    const char* Name;
    const char* Copy;
  };
  // CopyName keeps only what follows the last slash, backslash or drive colon. A result of ".",
  // "..", or nothing after a trailing separator gives an empty name.
  const TCase Cases[] = {
      {"..\\..\\x", "x"}, {"a/../../x", "x"}, {"C:evil", "evil"},       {"..", ""},
      {"", ""},           {".", ""},          {"dir\\", ""},            {"C:\\Music\\song.mp3", "song.mp3"},
      {"song.mp3", "song.mp3"},               {"..\\..", ""},           {"/etc/passwd", "passwd"},
  };
  TMulitFile Show;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(CopyName(C.Name), C.Copy);
    const std::string Path = TempCopyPath(Temp, C.Name);
    const auto Parent = std::filesystem::path(Path).lexically_normal().parent_path();
    // With an empty copy name, TempCopyPath is the Temp folder itself, and extracting onto a
    // folder throws std::system_error.
    if (*C.Copy == 0) {
      EXPECT_EQ(Path, Temp);
      std::string Output = "unchanged";
      EXPECT_THROW(Show.ExtractToFile(Store, Path, 0, 4, Output), std::system_error);
    } else {
      EXPECT_EQ(Parent, std::filesystem::path(Temp));
      std::string Output;
      // On success, ExtractToFile writes bytes 0 to 3 of the store ("data") and reports the target
      // path in Output.
      Show.ExtractToFile(Store, Path, 0, 4, Output);
      EXPECT_EQ(Output, Path);
      EXPECT_EQ(ReadBytes(Temp + "/" + C.Copy).size(), 4u);
    }
  }
  // Nothing landed beside the Temp folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), {}), 2);
}

TEST(Globe, ShowAndTempFolderFollowTheExecutableName) {
  TTestFolder Folder;
  std::filesystem::create_directory(Folder.File("My.Shows"));
  const std::vector<uint8_t> Show = BuildShowBytes(TShowFixture{});
  struct TCase {
    std::string Executable, ShowFile, Temp;
  };
  // A trailing ".scr" or ".exe" in any case is replaced by ".ssp"; any other ending keeps ".ssp"
  // appended after it. Temp sits in the executable's folder after ".." is resolved, as the Beach
  // case shows.
  const TCase Cases[] = {
      {Folder.File("Ocean"), Folder.File("Ocean.ssp"), Folder.File("Temp")},
      {Folder.File("Ocean.scr"), Folder.File("Ocean.ssp"), Folder.File("Temp")},
      {Folder.File("My.Shows/Ocean.exe"), Folder.File("My.Shows/Ocean.ssp"), Folder.File("My.Shows/Temp")},
      {Folder.File("My.Shows/Ocean"), Folder.File("My.Shows/Ocean.ssp"), Folder.File("My.Shows/Temp")},
      {Folder.File("My.Shows/../Beach.x.scr"), Folder.File("Beach.x.ssp"), Folder.File("Temp")},
      // A link has no extension: only a Windows program's ending is replaced.
      {Folder.File("Mr.Bean"), Folder.File("Mr.Bean.ssp"), Folder.File("Temp")},
      {Folder.File("Ocean.SCR"), Folder.File("Ocean.ssp"), Folder.File("Temp")},
      {Folder.File("Ocean.Exe"), Folder.File("Ocean.ssp"), Folder.File("Temp")},
      {Folder.File("Ocean.scr.bak"), Folder.File("Ocean.scr.bak.ssp"), Folder.File("Temp")},
      {Folder.File(".scr"), Folder.File(".scr.ssp"), Folder.File("Temp")},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Executable);
    SetExecutablePath(C.Executable);
    TMulitFile Missing;
    // Loading fails when no file is there, but FileName already holds the path it looked for.
    EXPECT_FALSE(LoadShow(Missing, false));
    EXPECT_EQ(Missing.FileName, C.ShowFile);
    Folder.Write(std::filesystem::relative(C.ShowFile, Folder.Path).string(), Show);
    TMulitFile Loaded;
    EXPECT_TRUE(LoadShow(Loaded, true));
    EXPECT_EQ(Loaded.Title, FixtureString(0));
    // Removing the show again keeps the next case's "missing" check true.
    std::filesystem::remove(C.ShowFile);
    // GetTempFolder creates the folder; the second call checks that an existing one is accepted.
    EXPECT_EQ(GetTempFolder(), C.Temp);
    EXPECT_TRUE(std::filesystem::is_directory(C.Temp));
    EXPECT_EQ(GetTempFolder(), C.Temp);  // an existing folder is fine
  }
}

TEST(Globe, TheShowNameDropsOnlyAProgramEnding) {
  const std::pair<const char*, const char*> Cases[] = {
      {"/s/Ocean.scr", "Ocean"}, {"/s/Mr.Bean", "Mr.Bean"}, {"/s/My.Ocean.EXE", "My.Ocean"}, {"/s/a.scr.x", "a.scr.x"}};
  for (const auto& [Executable, Name] : Cases) {
    SetExecutablePath(Executable);
    // ShowName drops only ".scr" or ".exe", and ExecutablePathWithExtension builds on that
    // stripped name: "/s/Mr.Bean" gives "/s/Mr.Bean.log".
    EXPECT_EQ(ShowName(), Name) << Executable;
    EXPECT_EQ(ExecutablePathWithExtension(".log"), std::string("/s/") + Name + ".log");
  }
}

// A system-wide install: the program folder belongs to root and the user cannot write it.
// Runs as an unprivileged user (root may write anywhere) in a child process.
TEST(Globe, AReadOnlyInstallUsesAPerUserTempFolder) {
  TTestFolder Folder;
  std::filesystem::create_directories(Folder.File("opt/shows"));
  std::filesystem::create_directories(Folder.File("home/.cache"));
  ::chmod(Folder.Path.c_str(), 0755);
  ::chmod(Folder.File("opt/shows").c_str(), 0555);
  // Under root the child switches to uid 65534; otherwise it keeps the current user, and the chown
  // calls below are only required to succeed for root.
  const uid_t User = ::getuid() == 0 ? 65534 : ::getuid();
  ASSERT_EQ(::chown(Folder.File("home").c_str(), User, User) == 0 || ::getuid() != 0, true);
  ASSERT_EQ(::chown(Folder.File("home/.cache").c_str(), User, User) == 0 || ::getuid() != 0, true);
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  const pid_t Child = ::fork();
  if (Child == 0) {
    // The group is set before the user, because once setuid drops root the group can no longer be
    // changed; exit status 2 marks that this step failed.
    if (::getuid() == 0 && (::setgid(User) != 0 || ::setuid(User) != 0)) ::_exit(2);
    ::setenv("HOME", Folder.File("home").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    SetExecutablePath(Folder.File("opt/shows/Ocean.scr"));
    const std::string Temp = GetTempFolder();
    struct stat Info {};
    // The temp folder counts as private only if it exists, has mode exactly 0700 and belongs to
    // the child's user.
    const bool Private = ::stat(Temp.c_str(), &Info) == 0 && (Info.st_mode & 0777) == 0700 && Info.st_uid == User;
    const std::string Report = Temp + (Private ? "|private" : "|open");
    (void)!::write(Pipe[1], Report.data(), Report.size());
    ::_exit(0);
  }
  ::close(Pipe[1]);
  char Buffer[4096] = {};
  // The child reports "path|private" or "path|open" through the pipe; one byte is kept free so
  // Buffer stays null-terminated.
  const ssize_t Length = ::read(Pipe[0], Buffer, sizeof Buffer - 1);
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  EXPECT_EQ(std::string(Buffer, Length > 0 ? static_cast<size_t>(Length) : 0),
            Folder.File("home/.cache/screensaver/Ocean/Temp") + "|private");
  // The read-only program folder must not have gained a Temp folder.
  EXPECT_FALSE(std::filesystem::exists(Folder.File("opt/shows/Temp")));
  ::chmod(Folder.File("opt/shows").c_str(), 0755);
}

// The executable path is a symlink, Forest.scr, pointing to "player". ExecutablePath keeps the
// link's own name, so the show is found as Forest.ssp beside the link and not by the target's
// name.
TEST(Globe, ALinkNamedAfterAShowLoadsThatShow) {
  TTestFolder Folder;
  const std::string Binary = Folder.Write("player", {0x7F, 'E', 'L', 'F'});
  ::chmod(Binary.c_str(), 0755);
  std::filesystem::create_symlink("player", Folder.File("Forest.scr"));
  Folder.Write("Forest.ssp", BuildShowBytes(TShowFixture{}));
  SetExecutablePath(Folder.File("Forest.scr"));
  EXPECT_EQ(ExecutablePath(), Folder.File("Forest.scr"));
  TMulitFile Show;
  EXPECT_TRUE(LoadShow(Show, false));
  EXPECT_EQ(Show.FileName, Folder.File("Forest.ssp"));
}

}  // namespace
