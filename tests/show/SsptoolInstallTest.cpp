// ssptool install run as a program, in a private home: what it makes, what it lists in
// the uninstall log, and what it changes in the host's config.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShowFixture.h"
#include "TestFolder.h"
#include "UnitInstall.h"

namespace fs = std::filesystem;

namespace {

// Wraps Text in single quotes for the shell; each ' inside becomes '\'' so it's turns into
// 'it'\''s'.
std::string Quoted(const std::string& Text) {
  std::string Result = "'";
  for (char C : Text) Result += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Result + "'";
}

std::string ReadText(const std::string& Path) {
  const std::vector<uint8_t> Bytes = ReadBytes(Path);
  return {Bytes.begin(), Bytes.end()};
}

struct TRun {
  // Stays -1 when the child did not exit normally, as with a signal.
  int Status = -1;
  std::string Out, Err;
};

// A home of its own: HOME and XDG_DATA_HOME point into the test folder, and no display.
class InstallCommand : public ::testing::Test {
 protected:
  TRun Install(const std::vector<std::string>& Args) {
    // DISPLAY and XDG_DATA_HOME are removed and HOME points at the test's home, so every per-user
    // path the tool uses lands inside the test folder.
    std::string Command = "env -u DISPLAY -u XDG_DATA_HOME HOME=" + Quoted(Home()) + " " + Quoted(SSPTOOL_PATH) + " install";
    for (const std::string& Arg : Args) Command += " " + Quoted(Arg);
    // Output goes to files that > truncates each run, so a second Install in one test reads only
    // its own output.
    Command += " >" + Quoted(Folder.File(".out")) + " 2>" + Quoted(Folder.File(".err"));
    const int Raw = std::system(Command.c_str());
    TRun Run{WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1, ReadText(Folder.File(".out")), ReadText(Folder.File(".err"))};
    return Run;
  }
  std::string Home() const { return Folder.File("home"); }
  std::string Shows() const { return Home() + "/.local/share/screensaver"; }
  void SetUp() override {
    fs::create_directories(Home());
    fs::create_directories(Folder.File("src/pics"));
    TShowFixture Fixture;
    Fixture.Pictures = {FixtureItem(mkPicture, "pics\\sea.jpg", StoreOffsetProgramFolder),
                        FixtureItem(mkPicture, "..\\outside.jpg", StoreOffsetProgramFolder),
                        FixtureItem(mkPicture, "store.jpg", 0, 4)};
    Folder.Write("src/Sea Side.ssp", BuildShowBytes(Fixture));
    Folder.Write("src/Sea Side.mda", {1, 2, 3, 4});
    Folder.Write("src/pics/sea.jpg", {9, 9});
    Folder.Write("outside.jpg", {7});
    Player = Folder.Write("player", {'#', '!'});
    // Made executable for the owner; the refusal test shows that a folder or a missing path is
    // rejected as not a program.
    fs::permissions(Player, fs::perms::owner_all);
  }
  TTestFolder Folder;
  std::string Player;
};

TEST_F(InstallCommand, MakesTheShowItsLinkItsLogAndItsEntries) {
  // --name replaces the name taken from the show file, so every made path uses Mr.Bean.
  const TRun Run = Install({Folder.File("src/Sea Side.ssp"), "--name", "Mr.Bean", "--player", Player});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const std::string Show = Shows() + "/Mr.Bean";
  EXPECT_EQ(ReadBytes(Show + "/Mr.Bean.ssp"), ReadBytes(Folder.File("src/Sea Side.ssp")));
  EXPECT_EQ(ReadBytes(Show + "/Mr.Bean.mda"), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(ReadBytes(Show + "/pics/sea.jpg"), (std::vector<uint8_t>{9, 9}));
  EXPECT_FALSE(fs::exists(Shows() + "/outside.jpg")) << "a name climbing out of the show folder stays behind";
  EXPECT_TRUE(fs::is_symlink(Show + "/Mr.Bean"));
  EXPECT_EQ(fs::read_symlink(Show + "/Mr.Bean"), Player);
  const std::string Entry = Home() + "/.local/share/applications/Mr.Bean.desktop";
  // The entry runs the link with /c, its path in double quotes.
  EXPECT_NE(ReadText(Entry).find("Exec=\"" + Show + "/Mr.Bean\" /c\n"), std::string::npos);
  // Everything made, by absolute path, and what the player will write (its copy of the packed
  // picture in Temp); folders after their files, deepest first.
  EXPECT_EQ(ReadText(Show + "/Mr.Bean.log"),
            Show + "/Mr.Bean.ssp\n" + Show + "/Mr.Bean.mda\n" + Show + "/pics/sea.jpg\n" + Show +
                "/Temp/store.jpg\n" + Show + "/Mr.Bean\n" + Entry + "\n" + "folder\n" + Show + "/pics\nfolder\n" +
                Show + "/Temp\nfolder\n" + Show + "\n");
  // No config before: the system's list plus the show, run in the host's window.
  const std::string Config = ReadText(Home() + "/.xscreensaver");
  EXPECT_TRUE(Config.starts_with("programs:")) << Config;
  EXPECT_NE(Config.find("\"Mr.Bean\"  " + Show + "/Mr.Bean --root"), std::string::npos);
  // The system's list is only expected when the host's app-defaults file exists on the machine
  // running the test.
  if (fs::exists("/etc/X11/app-defaults/XScreenSaver")) {
    EXPECT_NE(Config.find("maze --root"), std::string::npos);
  }
  // These hints go to standard output, with /s for the locking run.
  EXPECT_NE(Run.Out.find("xss-lock -- " + Show + "/Mr.Bean /s"), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("XSECURELOCK_SAVER=" + Show + "/Mr.Bean"), std::string::npos) << Run.Out;
}

TEST_F(InstallCommand, InstallingTwiceAddsNothingAndUninstallGivesTheConfigBack) {
  // A config with two programs already listed, which the uninstall below must restore byte for
  // byte.
  const std::string Before = "timeout:\t0:01:00\nprograms:\t\\\n\tmaze --root \\n\\\n\thelix --root \\n\nlock:\tFalse\n";
  std::ofstream(Home() + "/.xscreensaver", std::ios::binary) << Before;
  ASSERT_EQ(Install({Folder.File("src/Sea Side.ssp"), "--player", Player}).Status, 0);
  const std::string Once = ReadText(Home() + "/.xscreensaver");
  const std::string Log = ReadText(Shows() + "/Sea Side/Sea Side.log");
  ASSERT_EQ(Install({Folder.File("src/Sea Side.ssp"), "--player", Player}).Status, 0);
  EXPECT_EQ(ReadText(Home() + "/.xscreensaver"), Once);
  // The show name has a space, so its path in the programs list is single-quoted.
  EXPECT_NE(Once.find("'" + Shows() + "/Sea Side/Sea Side' --root"), std::string::npos) << Once;
  // The second log repeats the files but lists only Temp as a folder: everything before the first
  // folder line of the first log, then Temp.
  EXPECT_EQ(ReadText(Shows() + "/Sea Side/Sea Side.log"),
            Log.substr(0, Log.find("folder\n")) + "folder\n" + Shows() + "/Sea Side/Temp\n")
      << "a second install makes no folders but the player's Temp";

  // RemoveUninstallEntry runs in this process, so HOME and XDG_DATA_HOME are set as the installs
  // saw them for the call, and HOME is set back afterwards.
  const char* OldHome = std::getenv("HOME");
  const std::string Saved = OldHome ? OldHome : "";
  ::setenv("HOME", Home().c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  RemoveUninstallEntry("Sea Side", Shows() + "/Sea Side/Sea Side");
  ::setenv("HOME", Saved.c_str(), 1);
  EXPECT_EQ(ReadText(Home() + "/.xscreensaver"), Before);
  EXPECT_FALSE(fs::exists(Home() + "/.local/share/applications/Sea Side.desktop"));
}

TEST_F(InstallCommand, RefusesWhatItCannotInstallAndMakesNothing) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Error;
  };
  const TCase Cases[] = {
      {{Folder.File("src/Missing.ssp"), "--player", Player}, "cannot open show file"},
      {{Folder.File("src/Sea Side.ssp"), "--name", "a/b", "--player", Player}, "cannot name a show"},
      {{Folder.File("src/Sea Side.ssp"), "--name", ".x", "--player", Player}, "cannot name a show"},
      {{Folder.File("src/Sea Side.ssp"), "--player", Folder.File("src/pics")}, "is not a program"},
      {{Folder.File("src/Sea Side.ssp"), "--player", Folder.File("nothing")}, "is not a program"},
      {{"--name"}, "usage:"},
  };
  // Each case must exit with 1, name its error on standard error, and make neither the data
  // folders nor a config; the last case gives --name with no value.
  for (const TCase& Case : Cases) {
    const TRun Run = Install(Case.Args);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_NE(Run.Err.find(Case.Error), std::string::npos) << Run.Err;
    EXPECT_FALSE(fs::exists(Home() + "/.local")) << Case.Error;
    EXPECT_FALSE(fs::exists(Home() + "/.xscreensaver")) << Case.Error;
  }
}

}  // namespace
