// The real program, started through links named after a show as an installation makes
// them, without a display: the paths it derives, its exit status and what it reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShowFileFormat.h"
#include "UnitScreenSaverFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;
  std::string Errors;
};

class StartupTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/startuptest.XXXXXX";
    Folder = ::mkdtemp(Template);
    Link = Folder + "/" + GetParam();
    fs::create_symlink(SCREENSAVER_BINARY, Link);
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string ShowPath() const { return Folder + "/Ocean.ssp"; }

  void WriteShow(bool GoodSignature) const {
    TMulitFile Show;
    std::vector<uint8_t> Bytes = WriteShowBytes(Show);
    if (!GoodSignature) Bytes[0] ^= 0x5A;
    std::ofstream(ShowPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  }

  // Runs the link with Arguments, without a display and with the marker folder inside
  // the test's own folder, and collects its exit status and what it wrote on stderr.
  TRun Run(std::vector<std::string> Arguments) const {
    std::vector<std::string> Environment;
    for (char** Entry = environ; *Entry; ++Entry) {
      const std::string_view Variable(*Entry);
      if (Variable.starts_with("DISPLAY=") || Variable.starts_with("WAYLAND_DISPLAY=") ||
          Variable.starts_with("XDG_RUNTIME_DIR=") || Variable.starts_with("QT_QPA_PLATFORM="))
        continue;
      Environment.emplace_back(Variable);
    }
    Environment.push_back("XDG_RUNTIME_DIR=" + Folder);
    Arguments.insert(Arguments.begin(), Link);

    std::vector<char*> Argv;
    for (std::string& Argument : Arguments) Argv.push_back(Argument.data());
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (std::string& Variable : Environment) Envp.push_back(Variable.data());
    Envp.push_back(nullptr);

    int Pipe[2];
    EXPECT_EQ(::pipe2(Pipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDERR_FILENO);
    pid_t Child = 0;
    TRun Result;
    const int Spawned = posix_spawn(&Child, Link.c_str(), &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Pipe[1]);
    EXPECT_EQ(Spawned, 0);
    char Buffer[4096];
    for (ssize_t Count; (Count = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Result.Errors.append(Buffer, Count);
    ::close(Pipe[0]);
    int WaitStatus = 0;
    if (Spawned == 0 && ::waitpid(Child, &WaitStatus, 0) == Child && WIFEXITED(WaitStatus))
      Result.Status = WEXITSTATUS(WaitStatus);
    return Result;
  }

  std::string Folder;
  std::string Link;
};

TEST_P(StartupTest, MissingShowEndsEveryModeButUninstall) {
  const std::vector<std::vector<std::string>> Modes = {{}, {"/s"}, {"/z"}, {"/c"}, {"/v"}, {"/p", "4512"}, {"/x"}};
  for (const auto& Mode : Modes) {
    const TRun Result = Run(Mode);
    const std::string Label = Mode.empty() ? "no argument" : Mode[0];
    EXPECT_EQ(Result.Status, 1) << Label;
    EXPECT_NE(Result.Errors.find(ShowPath()), std::string::npos) << Label << ": " << Result.Errors;
    EXPECT_EQ(std::count(Result.Errors.begin(), Result.Errors.end(), '\n'), 1) << Label << ": " << Result.Errors;
    EXPECT_FALSE(fs::exists(Folder + "/Temp")) << Label;
  }
}

// Without a display the question cannot be asked: one line, status 1, nothing removed.
TEST_P(StartupTest, UninstallNeverTouchesTheShow) {
  std::ofstream(Folder + "/Ocean.log") << Link << "\n";
  const TRun Result = Run({"/u"});
  EXPECT_EQ(Result.Status, 1);
  EXPECT_NE(Result.Errors.find("DISPLAY"), std::string::npos) << Result.Errors;
  EXPECT_EQ(std::count(Result.Errors.begin(), Result.Errors.end(), '\n'), 1) << Result.Errors;
  EXPECT_TRUE(fs::is_symlink(Link));
  EXPECT_TRUE(fs::exists(Folder + "/Ocean.log"));
  EXPECT_FALSE(fs::exists(Folder + "/Temp"));
}

TEST_P(StartupTest, ModesWithoutAFormRunWithoutADisplay) {
  WriteShow(true);
  for (const char* Mode : {"/x"}) {
    const TRun Result = Run({Mode});
    EXPECT_EQ(Result.Status, 0) << Mode << ": " << Result.Errors;
    EXPECT_EQ(Result.Errors, "") << Mode;
  }
  EXPECT_TRUE(fs::is_directory(Folder + "/Temp"));
}

TEST_P(StartupTest, TheShowWithoutADisplayIsAClearError) {
  WriteShow(true);
  for (const char* Mode : {"/s", "/z", "/c", "/v", "C"}) {
    const TRun Result = Run({Mode});
    EXPECT_EQ(Result.Status, 1) << Mode;
    EXPECT_NE(Result.Errors.find("DISPLAY"), std::string::npos) << Mode << ": " << Result.Errors;
    EXPECT_EQ(std::count(Result.Errors.begin(), Result.Errors.end(), '\n'), 1) << Mode << ": " << Result.Errors;
  }
}

TEST_P(StartupTest, WrongSignatureStillRunsTheMode) {
  WriteShow(false);
  // The show counts as opened: start-up goes on to the dialog, which needs a display.
  const TRun Result = Run({"/c"});
  EXPECT_NE(Result.Errors.find("DISPLAY"), std::string::npos) << Result.Errors;
  EXPECT_TRUE(fs::is_directory(Folder + "/Temp"));
}

// A show the user cannot write still opens its options (read-only: OK then says why it
// cannot save); start-up gets as far as the dialog's need for a display.
TEST_P(StartupTest, ConfigureOpensAShowItCannotWrite) {
  WriteShow(true);
  fs::permissions(ShowPath(), fs::perms::owner_read, fs::perm_options::replace);
  for (const char* Mode : {"/c", "/v"}) {
    const TRun Result = Run({Mode});
    EXPECT_EQ(Result.Status, 1) << Mode;
    EXPECT_NE(Result.Errors.find("DISPLAY"), std::string::npos) << Mode << ": " << Result.Errors;
  }
}

TEST_P(StartupTest, PreviewNeedsAWindowId) {
  WriteShow(true);
  const std::vector<std::vector<std::string>> Bad = {{"/p"}, {"/p", ""}, {"/p", "junk"}, {"/p", "12abc"},
                                                     {"/p", "0x"}, {"/p", "4294967296"}};
  for (const auto& Arguments : Bad) {
    const TRun Result = Run(Arguments);
    const std::string Label = Arguments.size() > 1 ? Arguments[1] : "(missing)";
    EXPECT_EQ(Result.Status, 1) << Label;
    EXPECT_EQ(std::count(Result.Errors.begin(), Result.Errors.end(), '\n'), 1) << Label << ": " << Result.Errors;
  }
  // Good ids get past the id check and stop at the missing display.
  for (const char* Id : {"4512", "0x10", "0X1A"}) {
    const TRun Result = Run({"/p", Id});
    EXPECT_EQ(Result.Status, 1) << Id;
    EXPECT_NE(Result.Errors.find("DISPLAY"), std::string::npos) << Id << ": " << Result.Errors;
  }
}

TEST_P(StartupTest, SecondPreviewEndsAtOnceWhileOneRuns) {
  WriteShow(true);
  // This process stands in for a running preview by holding the marker.
  const std::string Marker = Folder + "/This is our screensaver";
  const int Held = ::open(Marker.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(Held, 0);
  ASSERT_EQ(::flock(Held, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(Run({"/p", "0x10"}).Status, 0);
  // The running preview is found before the window id is looked at: even a bad id ends
  // the second instance quietly.
  const TRun Bad = Run({"/p", "junk"});
  EXPECT_EQ(Bad.Status, 0);
  EXPECT_EQ(Bad.Errors, "");

  ::close(Held);
  EXPECT_EQ(Run({"/p", "junk"}).Status, 1);
}

INSTANTIATE_TEST_SUITE_P(LinkNames, StartupTest, ::testing::Values("Ocean", "Ocean.scr"),
                         [](const auto& Info) { return std::string(Info.param) == "Ocean" ? "Plain" : "Scr"; });

}  // namespace
