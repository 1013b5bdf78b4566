/*
 * Tests UnitInstall: the desktop-entry and XScreenSaver config paths built from HOME and
 * XDG_DATA_HOME, and the text edits that add or remove the show's command in the "programs:"
 * resource of a user config. That resource is one value continued over lines ending in a
 * backslash; each entry but the last ends in "\n\" and the last ends in "\n". AddProgramEntry
 * appends the show as the new last entry, and RemoveProgramEntry must give the original text back
 * byte for byte. Further tests cover shell quoting, name checks, the desktop entry text, and
 * RemoveUninstallEntry on real files.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFolder.h"
#include "UnitInstall.h"

namespace {

// Reads the whole file, bytes unchanged, as a string.
std::string ReadText(const std::string& Path) {
  const std::vector<uint8_t> Bytes = ReadBytes(Path);
  return {Bytes.begin(), Bytes.end()};
}

// Binary mode avoids newline translation; the temporary stream is flushed and closed at the end of
// the statement.
void WriteText(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

// A config as the host's settings program writes it: a list that goes on over many lines
// between other resources.
const std::string UserConfig =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\tone\n"
    "selected:\t3\n"
    "programs:\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "\t\t\t\tattraction --root\t\t\t    \\n\\\n"
    "\t\t\t\tgreynetic --root\t\t\t    \\n\n"
    "\n"
    "pointerHysteresis:\t10\n";

// The installed launcher path that all the config cases add and remove.
const std::string Link = "/home/u/.local/share/screensaver/Ocean/Ocean";

// Sets an environment variable for one test and gives the old value back.
class TScopedVariable {
 public:
  TScopedVariable(const char* VariableName, const char* Value) : Name(VariableName) {
    if (const char* Old = std::getenv(Name)) {
      // The old value is copied, because a later setenv may leave the pointer from getenv invalid.
      Saved = Old;
      HadValue = true;
    }
    // A null Value unsets the variable for the scope.
    if (Value)
      ::setenv(Name, Value, 1);
    else
      ::unsetenv(Name);
  }
  ~TScopedVariable() {
    if (HadValue)
      ::setenv(Name, Saved.c_str(), 1);
    else
      ::unsetenv(Name);
  }

 private:
  const char* Name;
  std::string Saved;
  bool HadValue = false;
};

TEST(Install, PathsFollowTheUsersFolders) {
  TScopedVariable Home("HOME", "/home/u");
  {
    TScopedVariable Data("XDG_DATA_HOME", "/data");
    // DesktopEntryPath is DataHome, then "/applications/", then the name and ".desktop".
    EXPECT_EQ(DesktopEntryPath("Ocean"), "/data/applications/Ocean.desktop");
    EXPECT_EQ(DataHome(), "/data");
  }
  {
    TScopedVariable Data("XDG_DATA_HOME", nullptr);
    // With XDG_DATA_HOME unset, DataHome falls back to HOME/.local/share.
    EXPECT_EQ(DesktopEntryPath("Mr.Bean"), "/home/u/.local/share/applications/Mr.Bean.desktop");
  }
  {
    // A relative value is not a valid base folder and is ignored.
    TScopedVariable Data("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(DataHome(), "/home/u/.local/share");
  }
  // The config path depends only on HOME.
  EXPECT_EQ(XScreenSaverConfigPath(), "/home/u/.xscreensaver");
}

TEST(Install, AddingAndRemovingGivesTheFileBackByteForByte) {
  const std::string Added = AddProgramEntry(UserConfig, "Ocean", Link, "");
  ASSERT_NE(Added, UserConfig);
  // An entry is the quoted name, two spaces, the link path and " --root".
  EXPECT_NE(Added.find("\"Ocean\"  " + Link + " --root"), std::string::npos);
  // The entry closes the list, so the host's numbering of the others (its "selected:")
  // stays, and the list still ends before the next resource.
  EXPECT_NE(Added.find("greynetic --root\t\t\t    \\n\\\n\t\t\t\t\"Ocean\"  " + Link + " --root\t\t\t    \\n\n\n"),
            std::string::npos)
      << Added;
  EXPECT_EQ(Added.substr(Added.find("pointerHysteresis")), "pointerHysteresis:\t10\n");
  EXPECT_EQ(AddProgramEntry(Added, "Ocean", Link, ""), Added) << "installing twice adds nothing";
  // Removal restores greynetic's "\n" ending as well as dropping the entry.
  EXPECT_EQ(RemoveProgramEntry(Added, Link), UserConfig);
  EXPECT_EQ(RemoveProgramEntry(UserConfig, Link), UserConfig) << "nothing to remove";
}

TEST(Install, RemovalFindsTheEntryAsTheSettingsProgramRewroteIt) {
  struct TCase {
    const char* Line;
    bool Removed;
  };
  // The settings program may rewrite an entry with a "-" prefix, a "GL:" label, other spacing or
  // no quoted name, and all of these must still be found. An extra argument such as "-fps", or
  // another path, makes a different command that must stay.
  const TCase Cases[] = {
      {"-\t\t\t\t\"Ocean\"  " "/home/u/.local/share/screensaver/Ocean/Ocean --root  \\n\\\n", true},
      {"  GL:  \"Ocean\"   /home/u/.local/share/screensaver/Ocean/Ocean    --root \\n\\\n", true},
      {"  /home/u/.local/share/screensaver/Ocean/Ocean --root \\n\\\n", true},
      {"  /home/u/.local/share/screensaver/Ocean/Ocean --root -fps \\n\\\n", false},
      {"  /home/u/.local/share/screensaver/Ocean/Other --root \\n\\\n", false},
  };
  for (const TCase& Case : Cases) {
    std::string Config = UserConfig;
    // Each line is inserted before the maze line, as the first entry of the list.
    const size_t After = Config.find("\t\t\t\tmaze");
    Config.insert(After, Case.Line);
    EXPECT_EQ(RemoveProgramEntry(Config, Link) == UserConfig, Case.Removed) << Case.Line;
  }
}

TEST(Install, RemovingTheLastEntryEndsTheListOnTheEntryBefore) {
  const std::string Config =
      "programs:\t\\\n"
      "\tmaze --root \\n\\\n"
      "\t\"Ocean\" /home/u/.local/share/screensaver/Ocean/Ocean --root \\n\n"
      "mode:\tone\n";
  // The maze line had a continuation, and after removal it ends the list with a plain "\n".
  EXPECT_EQ(RemoveProgramEntry(Config, Link), "programs:\t\\\n\tmaze --root \\n\nmode:\tone\n");
}

TEST(Install, AListOnOneLineIsContinuedForTheNewEntry) {
  struct TCase {
    const char* Config;
    const char* Head;
  };
  const TCase Cases[] = {
      {"programs:\n", "programs:\\\n"},
      {"programs: maze --root\n", "programs: maze --root\\n\\\n"},
      {"programs: maze --root \\n\n", "programs: maze --root \\n\\\n"},
  };
  for (const TCase& Case : Cases) {
    const std::string Added = AddProgramEntry(Case.Config, "Ocean", Link, "");
    EXPECT_TRUE(Added.starts_with(Case.Head)) << Added;
    EXPECT_TRUE(Added.ends_with(Link + " --root\t\t\t    \\n\n")) << Added;
  }
  // Taking the entry out again ends the list where it ended.
  EXPECT_EQ(RemoveProgramEntry(AddProgramEntry("programs:\n", "Ocean", Link, ""), Link), "programs:\n");
  EXPECT_EQ(RemoveProgramEntry(AddProgramEntry("programs: a \\n\n", "Ocean", Link, ""), Link), "programs: a \\n\n");
}

// With no programs resource in the config, the system list is copied without its leading "*" and
// the entry is appended to it.
TEST(Install, AConfigWithoutAListGetsTheSystemListAndTheEntry) {
  const std::string Defaults =
      "*programs:\t\t\\\n"
      "\t\t\t\tmaze --root\t\t\\n\\\n"
      "- GL: \t\t\t\tsuperquadrics --root\t\\n\n";
  const std::string Config = "timeout:\t0:05:00\n";
  const std::string Added = AddProgramEntry(Config, "Ocean", Link, Defaults);
  EXPECT_EQ(Added,
            "timeout:\t0:05:00\n"
            "programs:\t\t\\\n"
            "\t\t\t\tmaze --root\t\t\\n\\\n"
            "- GL: \t\t\t\tsuperquadrics --root\t\\n\\\n"
            "\t\t\t\t\"Ocean\"  " + Link + " --root\t\t\t    \\n\n");
  // Removal takes out only the entry; the copied system list stays in the config.
  EXPECT_EQ(RemoveProgramEntry(Added, Link), Config + Defaults.substr(1));
  const std::string Bare = AddProgramEntry("", "Ocean", Link, "");
  EXPECT_EQ(Bare, "programs:\t\\\n\t\t\t\t\"Ocean\"  " + Link + " --root\t\t\t    \\n\n");
  // With no system list either, removing the entry leaves an empty "programs:\t" line.
  EXPECT_EQ(RemoveProgramEntry(Bare, Link), "programs:\t\n");
}

TEST(Install, TheSystemListIsReadWithItsContinuations) {
  TTestFolder Folder;
  const std::string Path = Folder.File("XScreenSaver");
  WriteText(Path, "*mode:\trandom\n*programs:\t\\\n\tmaze --root \\n\\\n\thelix --root \\n\n\n*other: 1\n");
  // Only the "*programs:" resource and its continued lines are returned; a missing file gives "".
  EXPECT_EQ(DefaultProgramList(Path), "*programs:\t\\\n\tmaze --root \\n\\\n\thelix --root \\n\n");
  EXPECT_EQ(DefaultProgramList(Folder.File("missing")), "");
}

TEST(Install, CommandsAndNamesAreSafeForTheShellAndTheResourceSyntax) {
  EXPECT_EQ(HostedCommand("/a/b/Ocean"), "/a/b/Ocean --root");
  // A path containing a space or "$" is wrapped in single quotes.
  EXPECT_EQ(HostedCommand("/home/my user/Ocean $1"), "'/home/my user/Ocean $1' --root");
  struct TCase {
    const char* Name;
    bool Valid;
  };
  // Names are rejected if they are empty, start with a dot, or contain a slash, backslash, quote
  // or tab; spaces and inner dots are allowed.
  const TCase Names[] = {{"Ocean", true},   {"Mr.Bean", true}, {"Sea Side", true}, {"", false},
                         {".hidden", false}, {"a/b", false},   {"a\\b", false},   {"say \"hi\"", false},
                         {"it's", false},    {"tab\there", false}};
  for (const TCase& Case : Names) EXPECT_EQ(IsValidShowName(Case.Name), Case.Valid) << Case.Name;
  // Link paths must be absolute and must not contain a single quote or a backslash.
  EXPECT_TRUE(IsValidLinkPath("/home/my user/Ocean"));
  EXPECT_FALSE(IsValidLinkPath("relative/Ocean"));
  EXPECT_FALSE(IsValidLinkPath("/home/it's/Ocean"));
  EXPECT_FALSE(IsValidLinkPath("/home/a\\b/Ocean"));
}

TEST(Install, TheDesktopEntryOpensTheOptionsAndOffersUninstall) {
  const std::string Text = DesktopEntryText("Ocean", "/home/u/sh 100%/$Ocean");
  EXPECT_TRUE(Text.starts_with("[Desktop Entry]\n"));
  EXPECT_NE(Text.find("\nName=Ocean\n"), std::string::npos);
  // In the Exec line, "%" is doubled and "$" is escaped by a backslash that is itself escaped in
  // the entry's string syntax; one Exec line passes "/c" and another passes "/u".
  EXPECT_NE(Text.find("\nExec=\"/home/u/sh 100%%/\\\\$Ocean\" /c\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\nExec=\"/home/u/sh 100%%/\\\\$Ocean\" /u\n"), std::string::npos) << Text;
}

TEST(Install, RemoveUninstallEntryTakesBothAndKeepsTheRest) {
  TTestFolder Folder;
  // Pointing HOME at the test folder puts every derived path inside it.
  TScopedVariable Home("HOME", Folder.Path.c_str());
  TScopedVariable Data("XDG_DATA_HOME", nullptr);
  std::filesystem::create_directories(Folder.File(".local/share/applications"));
  const std::string Entry = DesktopEntryPath("Ocean");
  WriteText(Entry, DesktopEntryText("Ocean", Link));
  WriteText(Folder.File(".local/share/applications/Other.desktop"), "[Desktop Entry]\n");
  // The config is a managed dotfile: a link into another folder, which has to stay a link.
  std::filesystem::create_directories(Folder.File("dotfiles"));
  const std::string Real = Folder.File("dotfiles/xscreensaver");
  WriteText(Real, AddProgramEntry(UserConfig, "Ocean", Link, ""));
  // The config path is a symlink to Real, and the edit has to go through it.
  std::filesystem::create_symlink(Real, XScreenSaverConfigPath());

  // Removes the desktop entry and takes the show's line out of the linked config.
  RemoveUninstallEntry("Ocean", Link);
  EXPECT_FALSE(std::filesystem::exists(Entry));
  EXPECT_TRUE(std::filesystem::exists(Folder.File(".local/share/applications/Other.desktop")));
  // The link is kept, and the changed content is found in Real.
  EXPECT_TRUE(std::filesystem::is_symlink(XScreenSaverConfigPath()));
  EXPECT_EQ(ReadText(Real), UserConfig);

  // A second run finds nothing and changes nothing; nor does a missing config.
  RemoveUninstallEntry("Ocean", Link);
  EXPECT_EQ(ReadText(Real), UserConfig);
  std::filesystem::remove(XScreenSaverConfigPath());
  RemoveUninstallEntry("Ocean", Link);
  // A missing config is not created.
  EXPECT_FALSE(std::filesystem::exists(XScreenSaverConfigPath()));
}

}  // namespace
