// Saving a show where the user may write the file but not its folder, keeping owner and
// mode, and refusing clearly where the file itself is read-only. CI runs as root, who may
// write anything: the parts that need an ordinary user run in a child that drops to nobody.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <system_error>

#include "TestFolder.h"
#include "UnitScreenSaverFile.h"

namespace {

// A user and group id pair, used both for chown and for the child's setgid and setuid.
struct TOwner {
  uid_t Uid;
  gid_t Gid;
};

// The account the unprivileged parts run as; the caller itself when it is not root.
TOwner Unprivileged() {
  // Without root there is no account to switch to, so the caller's own ids are used.
  if (::geteuid() != 0) return {::geteuid(), ::getegid()};
  const passwd* Nobody = ::getpwnam("nobody");
  // Falls back to fixed numeric ids when no "nobody" entry is found.
  return {Nobody ? Nobody->pw_uid : 65534, Nobody ? Nobody->pw_gid : 65534};
}

// Runs Part in a child process as the unprivileged account; its result is the exit status.
int RunAsUser(const std::function<int()>& Part) {
  // The child gets a copy of the test's memory, so Part's captured references still point at valid
  // objects there.
  const pid_t Child = ::fork();
  if (Child == 0) {
    const TOwner User = Unprivileged();
    // Supplementary groups are dropped before setgid, and setgid comes before setuid, since after
    // setuid the process may no longer change its groups; a failure exits with 90.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(User.Gid) != 0 || ::setuid(User.Uid) != 0))
      ::_exit(90);
    int Result = 91;
    try {
      Result = Part();
    } catch (...) {
      // An exception becomes status 92, so it fails the parent's expectation of 0 instead of
      // unwinding into gtest in the child; _exit then skips the child's static destructors and
      // atexit handlers.
      Result = 92;
    }
    ::_exit(Result);
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  // A child that did not exit normally, for example one killed by a signal, reports 99.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 99;
}

std::string WriteShow(const TTestFolder& Folder, int32_t ImageInterval) {
  TMulitFile Show;
  Show.Title = "Ocean";
  Show.ImageInterval = ImageInterval;
  std::vector<uint8_t> Bytes;
  Show.WriteToStream(Bytes);
  return Folder.Write("Show.ssp", Bytes);
}

// Opening for reading only, so checking the result does not touch the file.
int32_t StoredInterval(const std::string& Path) {
  TMulitFile Show;
  EXPECT_TRUE(Show.Open(Path, false));
  return Show.ImageInterval;
}

struct stat StatOf(const std::string& Path) {
  // Zero-initialised, so a failed stat yields all-zero fields.
  struct stat Info {};
  ::stat(Path.c_str(), &Info);
  return Info;
}

TEST(ShowSave, WritableFileInAFolderTheUserCannotWrite) {
  TTestFolder Folder;
  const std::string Path = WriteShow(Folder, 15);
  const TOwner User = Unprivileged();
  ASSERT_EQ(::chown(Path.c_str(), User.Uid, User.Gid), 0);
  ::chmod(Path.c_str(), 0640);
  ::chmod(Folder.Path.c_str(), 0555);  // not writable by the user (root's own folder when root)
  // The inode is kept to show that the save rewrote the same file rather than writing a new one
  // and renaming it, which the 0555 folder forbids for the user.
  const ino_t Inode = StatOf(Path).st_ino;

  EXPECT_EQ(RunAsUser([&] {
              TMulitFile Show;
              if (!Show.Open(Path, true)) return 1;
              Show.SetImageInterval(42);
              return Show.Save() ? 0 : 2;
            }),
            0);
  ::chmod(Folder.Path.c_str(), 0755);
  EXPECT_EQ(StoredInterval(Path), 42);
  const struct stat After = StatOf(Path);
  EXPECT_EQ(After.st_ino, Inode) << "the file was replaced, not rewritten";
  EXPECT_EQ(After.st_uid, User.Uid);
  EXPECT_EQ(After.st_mode & 07777, 0640u);
  // The folder must hold only Show.ssp afterwards.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), {}), 1) << "a temporary file was left";
}

TEST(ShowSave, ShrinkingInPlaceLeavesNoOldTail) {
  TTestFolder Folder;
  TMulitFile Long;
  Long.Title = "Ocean";
  // A 5000-character note makes the first file far longer than the rewrite, so any bytes left
  // untruncated would show as a tail after the new content.
  Long.Note = std::string(5000, 'n');
  std::vector<uint8_t> Bytes;
  Long.WriteToStream(Bytes);
  const std::string Path = Folder.Write("Show.ssp", Bytes);
  const TOwner User = Unprivileged();
  ASSERT_EQ(::chown(Path.c_str(), User.Uid, User.Gid), 0);
  ::chmod(Folder.Path.c_str(), 0555);
  EXPECT_EQ(RunAsUser([&] {
              TMulitFile Show;
              if (!Show.Open(Path, true)) return 1;
              Show.Note = "short";
              return Show.Save() ? 0 : 2;
            }),
            0);
  ::chmod(Folder.Path.c_str(), 0755);
  TMulitFile Expected;
  Expected.Title = "Ocean";
  Expected.Note = "short";
  Expected.WriteToStream(Bytes);
  // The file must equal, byte for byte, a freshly written show with the short note.
  EXPECT_EQ(ReadBytes(Path), Bytes);
}

TEST(ShowSave, ReplacingKeepsOwnerAndMode) {
  TTestFolder Folder;
  const std::string Path = WriteShow(Folder, 15);
  const TOwner User = Unprivileged();
  ASSERT_EQ(::chown(Path.c_str(), User.Uid, User.Gid), 0);
  ::chmod(Path.c_str(), 0604);
  // Runs in the test process itself, with a writable folder, so the save may replace the file;
  // owner, group and mode must still carry over.
  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Path, true));
  Show.SetImageInterval(21);
  ASSERT_TRUE(Show.Save());
  EXPECT_EQ(StoredInterval(Path), 21);
  const struct stat After = StatOf(Path);
  EXPECT_EQ(After.st_uid, User.Uid);
  EXPECT_EQ(After.st_gid, User.Gid);
  EXPECT_EQ(After.st_mode & 07777, 0604u);
}

TEST(ShowSave, ReadOnlyFileIsRefusedWithTheReasonAndKeptWhole) {
  TTestFolder Folder;
  const std::string Path = WriteShow(Folder, 15);
  ::chmod(Path.c_str(), 0444);
  ::chmod(Folder.Path.c_str(), 0777);
  const std::vector<uint8_t> Before = ReadBytes(Path);
  EXPECT_EQ(RunAsUser([&] {
              TMulitFile Show;
              // A 0444 file must refuse write access but open for reading; Save must then throw a
              // system_error with EACCES whose text names the path. Codes 1 to 4 tell which step
              // went wrong.
              if (Show.Open(Path, true)) return 1;  // write access must be refused
              if (!Show.Open(Path, false)) return 2;
              Show.SetImageInterval(42);
              try {
                Show.Save();
              } catch (const std::system_error& Error) {
                return Error.code().value() == EACCES && std::string(Error.what()).find(Path) != std::string::npos ? 0 : 3;
              }
              return 4;
            }),
            0);
  ::chmod(Folder.Path.c_str(), 0755);
  EXPECT_EQ(ReadBytes(Path), Before);
}

TEST(ShowSave, AFileOfAnotherOwnerIsRewrittenInPlaceToKeepItsOwner) {
  TTestFolder Folder;
  const std::string Path = WriteShow(Folder, 15);
  ::chmod(Path.c_str(), 0666);
  ::chmod(Folder.Path.c_str(), 0777);  // the user could put a replacement here
  const struct stat Before = StatOf(Path);
  const TOwner User = Unprivileged();
  // Only when running as root can the file's owner differ from the saving user; otherwise the test
  // is skipped.
  if (User.Uid == Before.st_uid) GTEST_SKIP() << "needs root to own the file the test user saves";
  EXPECT_EQ(RunAsUser([&] {
              TMulitFile Show;
              if (!Show.Open(Path, true)) return 1;
              Show.SetImageInterval(33);
              return Show.Save() ? 0 : 2;
            }),
            0);
  ::chmod(Folder.Path.c_str(), 0755);
  EXPECT_EQ(StoredInterval(Path), 33);
  const struct stat After = StatOf(Path);
  // The same inode and owner show the file was rewritten in place, even though the writable folder
  // would have allowed a replacement.
  EXPECT_EQ(After.st_ino, Before.st_ino);
  EXPECT_EQ(After.st_uid, Before.st_uid);
  EXPECT_EQ(After.st_mode & 07777, 0666u);
}

}  // namespace
