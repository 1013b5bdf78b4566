#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Uninstall.h"
#include "UnitInstall.h"

namespace {

namespace fs = std::filesystem;
using TStep = TUninstallStep;

TEST(UninstallLog, ReadsEveryKindOfLine) {
  const struct {
    const char* Text;
    std::vector<TStep> Steps;
  } Cases[] = {
      {"", {}},
      {"/a/b.ssp\n", {{TStep::DeleteFile, "/a/b.ssp"}}},
      {"/a/b.ssp", {{TStep::DeleteFile, "/a/b.ssp"}}},
      {"/a/b.ssp\r\n/a/b.mda\r\n", {{TStep::DeleteFile, "/a/b.ssp"}, {TStep::DeleteFile, "/a/b.mda"}}},
      {"folder\n/a/Temp\n/a/x\n", {{TStep::RemoveFolder, "/a/Temp"}, {TStep::DeleteFile, "/a/x"}}},
      {"folder\r\n/a/Temp\r\n", {{TStep::RemoveFolder, "/a/Temp"}}},
      // Only the exact marker counts.
      {"Folder\n/a/x\n", {{TStep::DeleteFile, "/log/Folder"}, {TStep::DeleteFile, "/a/x"}}},
      {"folder \n/a/x\n", {{TStep::DeleteFile, "/log/folder "}, {TStep::DeleteFile, "/a/x"}}},
      // A marker at the end names no folder.
      {"/a/x\nfolder\n", {{TStep::DeleteFile, "/a/x"}}},
      {"/a/x\nfolder", {{TStep::DeleteFile, "/a/x"}}},
      // A marker followed by an empty line removes nothing and the next line is a file again.
      {"folder\n\n/a/x\n", {{TStep::DeleteFile, "/a/x"}}},
      // Relative lines are taken from the log's folder, never the current one.
      {"Ocean.ssp\nsub\\Ocean.mda\n", {{TStep::DeleteFile, "/log/Ocean.ssp"}, {TStep::DeleteFile, "/log/sub/Ocean.mda"}}},
      {"folder\nTemp\n", {{TStep::RemoveFolder, "/log/Temp"}}},
      {"\\opt\\shows\\Ocean.ssp\r\n", {{TStep::DeleteFile, "/opt/shows/Ocean.ssp"}}},
      // Windows drive letters and network paths name nothing here.
      {"C:\\Savers\\Ocean.scr\r\nc:/x\r\n\\\\server\\share\\x\r\n/a/y\r\n", {{TStep::DeleteFile, "/a/y"}}},
      {"folder\r\nC:\\Savers\r\n/a/y\r\n", {{TStep::DeleteFile, "/a/y"}}},
      // Empty lines are no paths.
      {"\n\r\n/a/x\n\n", {{TStep::DeleteFile, "/a/x"}}},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ReadUninstallLog(Case.Text, "/log"), Case.Steps) << Case.Text;
}

class UninstallShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/uninstalltest.XXXXXX";
    Root = ::mkdtemp(Template);
    Install = Root + "/install";
    fs::create_directories(Install);
  }
  void TearDown() override { fs::remove_all(Root); }

  void Touch(const std::string& Path, const std::string& Text = "x") const { std::ofstream(Path) << Text; }
  bool Present(const std::string& Path) const { return fs::symlink_status(Path).type() != fs::file_type::not_found; }

  std::string Root, Install;
};

// The whole procedure on a real installation: exactly the listed things go, in order, and
// nothing else; links go without their targets; folders go only when empty.
TEST_F(UninstallShowTest, RemovesExactlyWhatTheLogLists) {
  const std::string Player = Root + "/shared-player";
  Touch(Player, "binary");
  const std::string Link = Install + "/Ocean";
  fs::create_symlink(Player, Link);
  fs::create_directories(Install + "/Temp");
  fs::create_directories(Install + "/Early");
  fs::create_directories(Install + "/Full");
  Touch(Install + "/Ocean.ssp");
  Touch(Install + "/Ocean.mda");
  Touch(Install + "/Temp/clip.avi");
  Touch(Install + "/Early/a.jpg");
  Touch(Install + "/Full/keep.txt");
  Touch(Install + "/Folder");
  Touch(Install + "/unlisted.txt");
  const std::string Elsewhere = Root + "/elsewhere";
  fs::create_directories(Elsewhere);
  Touch(Elsewhere + "/target.txt", "kept");
  fs::create_symlink(Elsewhere + "/target.txt", Install + "/file-link");
  fs::create_symlink(Elsewhere, Install + "/folder-link");
  Touch(Install + "/Ocean.log",
        "folder\r\n" + Install + "/Early\r\n"     // listed before its file: stays
        "Ocean.ssp\r\n" + Install + "/Ocean.mda\r\n"
        "Temp\\clip.avi\r\nfolder\r\nTemp\r\n"     // after its file: goes
        "Early/a.jpg\r\n"
        "folder\r\nFull\r\n"                        // not empty: stays, with its file
        "Folder\r\n"                                // a file named Folder
        "file-link\r\nfolder\r\nfolder-link\r\n"
        "C:\\Savers\\Ocean.scr\r\n"
        "folder\r\n");
  ASSERT_EQ(::chdir(Elsewhere.c_str()), 0);  // relative lines must not land here

  const TUninstallOutcome Outcome = UninstallShow(Link, Install + "/Ocean.log", "Ocean");
  ASSERT_EQ(::chdir("/"), 0);

  EXPECT_TRUE(Outcome.Done) << Outcome.Error;
  for (const char* Gone : {"/Ocean.ssp", "/Ocean.mda", "/Temp", "/Early/a.jpg", "/Folder", "/file-link", "/Ocean.log",
                           "/Ocean"})
    EXPECT_FALSE(Present(Install + Gone)) << Gone;
  for (const char* Kept : {"/Early", "/Full/keep.txt", "/unlisted.txt", "/folder-link"})
    EXPECT_TRUE(Present(Install + Kept)) << Kept;
  EXPECT_TRUE(fs::exists(Player)) << "the shared player went with one show";
  EXPECT_TRUE(fs::exists(Elsewhere + "/target.txt"));
}

TEST_F(UninstallShowTest, WithoutALogNothingGoes) {
  const std::string Link = Install + "/Ocean";
  Touch(Link);
  Touch(Install + "/Ocean.ssp");
  const TUninstallOutcome Outcome = UninstallShow(Link, Install + "/Ocean.log", "Ocean");
  EXPECT_FALSE(Outcome.Done);
  EXPECT_NE(Outcome.Error.find(Install + "/Ocean.log"), std::string::npos) << Outcome.Error;
  EXPECT_TRUE(fs::exists(Link));
  EXPECT_TRUE(fs::exists(Install + "/Ocean.ssp"));

  // A folder where the log should be is no log either.
  fs::create_directories(Install + "/Ocean.log");
  EXPECT_FALSE(UninstallShow(Link, Install + "/Ocean.log", "Ocean").Done);
  EXPECT_TRUE(fs::exists(Link));
}

// The install folder holds the log and the executable until the very end.
TEST_F(UninstallShowTest, TheListedFolderOfTheLogGoesLast) {
  const std::string Link = Install + "/Ocean";
  Touch(Link);
  Touch(Install + "/Ocean.ssp");
  Touch(Install + "/Ocean.log", Install + "/Ocean.ssp\n" + Link + "\nfolder\n" + Install + "\n");
  EXPECT_TRUE(UninstallShow(Link, Install + "/Ocean.log", "Ocean").Done);
  EXPECT_FALSE(fs::exists(Install));

  // With anything unlisted left inside, the folder stays.
  fs::create_directories(Install);
  Touch(Link);
  Touch(Install + "/mine.txt");
  Touch(Install + "/Ocean.log", "folder\n" + Install + "\n");
  EXPECT_TRUE(UninstallShow(Link, Install + "/Ocean.log", "Ocean").Done);
  EXPECT_TRUE(fs::exists(Install + "/mine.txt"));
  EXPECT_FALSE(fs::exists(Link));
}

TEST_F(UninstallShowTest, AnEmptyLogTakesOnlyItselfAndTheExecutable) {
  const std::string Link = Install + "/Ocean";
  Touch(Link);
  Touch(Install + "/Ocean.ssp");
  Touch(Install + "/Ocean.log", "");
  EXPECT_TRUE(UninstallShow(Link, Install + "/Ocean.log", "Ocean").Done);
  EXPECT_FALSE(fs::exists(Link));
  EXPECT_FALSE(fs::exists(Install + "/Ocean.log"));
  EXPECT_TRUE(fs::exists(Install + "/Ocean.ssp"));
}

// The show's entry goes with it: its desktop entry and its line in the host's list of
// programs; another show's entry and the rest of the host's file stay byte for byte.
TEST_F(UninstallShowTest, RemovesTheShowsUninstallEntry) {
  const std::string Home = Root + "/home";
  fs::create_directories(Home + "/data/applications");
  ::setenv("HOME", Home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (Home + "/data").c_str(), 1);
  const std::string Link = Install + "/Ocean";
  Touch(Link);
  Touch(Install + "/Ocean.log", "");
  Touch(DesktopEntryPath("Ocean"), "[Desktop Entry]\n");
  Touch(DesktopEntryPath("Forest"), "[Desktop Entry]\n");
  const std::string Original = "timeout: 0:10:00\nprograms:\t\t\t\t\t\t\t      \\\n  maze -root\t\t\t    \\n\\\n\n";
  const std::string WithForest = AddProgramEntry(Original, "Forest", Install + "/Forest", "");
  Touch(XScreenSaverConfigPath(), AddProgramEntry(WithForest, "Ocean", Link, ""));

  EXPECT_TRUE(UninstallShow(Link, Install + "/Ocean.log", "Ocean").Done);
  EXPECT_FALSE(fs::exists(DesktopEntryPath("Ocean")));
  EXPECT_TRUE(fs::exists(DesktopEntryPath("Forest")));
  std::ifstream Config(XScreenSaverConfigPath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Config), {}), WithForest);
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
