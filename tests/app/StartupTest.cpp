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

  // Runs the link with Arguments, without a display (unless Extra names one) and with the
  // marker folder inside the test's own folder, and collects its exit status and what it
  // wrote on stderr. Unprivileged runs it as the user nobody when this process is root, so
  // that file modes count as they do for a user.
  TRun Run(std::vector<std::string> Arguments, const std::vector<std::string>& Extra = {},
           bool Unprivileged = false) const {
    std::vector<std::string> Environment;
    for (char** Entry = environ; *Entry; ++Entry) {
      const std::string_view Variable(*Entry);
      if (Variable.starts_with("DISPLAY=") || Variable.starts_with("WAYLAND_DISPLAY=") ||
          Variable.starts_with("XDG_RUNTIME_DIR=") || Variable.starts_with("QT_QPA_PLATFORM="))
        continue;
      Environment.emplace_back(Variable);
    }
    Environment.push_back("XDG_RUNTIME_DIR=" + Folder);
    Environment.insert(Environment.end(), Extra.begin(), Extra.end());
    Arguments.insert(Arguments.begin(), Link);
    if (Unprivileged && ::geteuid() == 0)
      Arguments.insert(Arguments.begin(),
                       {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"});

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
    const int Spawned = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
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
  for (const char* Mode : {"/x", "Q"}) {
    const TRun Result = Run({Mode});
    EXPECT_EQ(Result.Status, 0) << Mode << ": " << Result.Errors;
    EXPECT_EQ(Result.Errors, "") << Mode;
  }
  EXPECT_TRUE(fs::is_directory(Folder + "/Temp"));
}

// A display that is not set and one that cannot be opened end every mode with a window in
// one line and status 1, never in an abort.
TEST_P(StartupTest, EveryWindowModeReportsAMissingOrUnreachableDisplay) {
  WriteShow(true);
  const std::vector<std::vector<std::string>> Modes = {{"/s"}, {"/z"}, {"/c"}, {}, {"/v"}, {"/p", "4512"}};
  for (const std::vector<std::string>& Display : {std::vector<std::string>{}, std::vector<std::string>{"DISPLAY=:77"},
                                                  std::vector<std::string>{"DISPLAY=:77", "QT_QPA_PLATFORM=xcb"}}) {
    for (const auto& Mode : Modes) {
      if (Display.size() > 1 && Mode != Modes.front()) continue;  // the platform named: one mode will do
      const TRun Result = Run(Mode, Display);
      const std::string Label = (Mode.empty() ? "no argument" : Mode[0]) + (Display.empty() ? "" : " " + Display[0]);
      EXPECT_EQ(Result.Status, 1) << Label;
      EXPECT_EQ(Result.Errors.rfind("screensaver: no X display", 0), 0u) << Label << ": " << Result.Errors;
      EXPECT_NE(Result.Errors.find(Display.empty() ? "DISPLAY is not set" : "DISPLAY=:77"), std::string::npos)
          << Label << ": " << Result.Errors;
      EXPECT_EQ(std::count(Result.Errors.begin(), Result.Errors.end(), '\n'), 1) << Label << ": " << Result.Errors;
    }
  }
}

TEST_P(StartupTest, WrongSignatureStillRunsTheMode) {
  WriteShow(false);
  const TRun Result = Run({"/x"});
  EXPECT_EQ(Result.Status, 0) << Result.Errors;
  EXPECT_TRUE(fs::is_directory(Folder + "/Temp"));
}

// Root ignores file modes, so as root the program runs as nobody, who owns the show then.
// The display named cannot be reached: /v getting as far as saying so shows that it
// opened the show, read-only, where /c stopped at the show.
TEST_P(StartupTest, ConfigureNeedsAWritableShow) {
  WriteShow(true);
  fs::permissions(ShowPath(), fs::perms::owner_read, fs::perm_options::replace);
  if (::geteuid() == 0) {
    fs::permissions(Folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    ASSERT_EQ(::chown(ShowPath().c_str(), 65534, 65534), 0);
  }
  const std::vector<std::string> Unreachable = {"DISPLAY=:77"};
  const TRun Configure = Run({"/c"}, Unreachable, true);
  EXPECT_EQ(Configure.Status, 1) << Configure.Errors;
  EXPECT_NE(Configure.Errors.find("cannot open show file"), std::string::npos) << Configure.Errors;
  const TRun View = Run({"/v"}, Unreachable, true);
  EXPECT_EQ(View.Status, 1) << View.Errors;
  EXPECT_EQ(View.Errors.rfind("screensaver: no X display", 0), 0u) << View.Errors;
}

TEST_P(StartupTest, PreviewNeedsAWindowId) {
  WriteShow(true);
  const std::vector<std::string> Offscreen = {"QT_QPA_PLATFORM=offscreen"};
  const std::vector<std::vector<std::string>> Bad = {{"/p"}, {"/p", ""}, {"/p", "junk"}, {"/p", "12abc"},
                                                     {"/p", "0x"}, {"/p", "4294967296"}};
  for (const auto& Arguments : Bad) {
    const TRun Result = Run(Arguments, Offscreen);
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

  const std::vector<std::string> Offscreen = {"QT_QPA_PLATFORM=offscreen"};
  EXPECT_EQ(Run({"/p", "0x10"}, Offscreen).Status, 0);
  // The running preview is found before the window id is looked at: even a bad id ends
  // the second instance quietly.
  const TRun Bad = Run({"/p", "junk"}, Offscreen);
  EXPECT_EQ(Bad.Status, 0);
  EXPECT_EQ(Bad.Errors, "");

  ::close(Held);
  EXPECT_EQ(Run({"/p", "junk"}, Offscreen).Status, 1);
}

INSTANTIATE_TEST_SUITE_P(LinkNames, StartupTest, ::testing::Values("Ocean", "Ocean.scr"),
                         [](const auto& Info) { return std::string(Info.param) == "Ocean" ? "Plain" : "Scr"; });

}  // namespace
