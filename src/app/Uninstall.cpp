#include "Uninstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "UnitInstall.h"

namespace {

constexpr std::string_view FolderMarker = "folder";

// The next line of Text from Position, without its LF or CR LF; false at the end.
bool NextLine(std::string_view Text, size_t& Position, std::string_view& Line) {
  if (Position >= Text.size()) return false;
  size_t End = Text.find('\n', Position);
  if (End == std::string_view::npos) End = Text.size();
  Line = Text.substr(Position, End - Position);
  if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
  Position = End + 1;
  return true;
}

// A local path for a log line, or empty when the line names nothing on this system.
std::string LocalPath(std::string_view Line, const std::string& LogFolder) {
  const bool DriveLetter = Line.size() >= 2 && Line[1] == ':' &&
                           ((Line[0] >= 'A' && Line[0] <= 'Z') || (Line[0] >= 'a' && Line[0] <= 'z'));
  const bool NetworkPath = Line.starts_with("\\\\");
  if (Line.empty() || DriveLetter || NetworkPath) return {};
  std::string Path(Line);
  for (char& C : Path)
    if (C == '\\') C = '/';
  return Path.front() == '/' ? Path : LogFolder + "/" + Path;
}

// The whole of a regular file; false, with errno set, for anything else.
bool ReadWholeFile(const std::string& Path, std::string& Text) {
  const int Handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Handle < 0) return false;
  struct stat Status {};
  bool Ok = ::fstat(Handle, &Status) == 0;
  if (Ok && !S_ISREG(Status.st_mode)) {
    errno = S_ISDIR(Status.st_mode) ? EISDIR : EINVAL;
    Ok = false;
  }
  char Buffer[65536];
  ssize_t Count = 0;
  while (Ok && (Count = ::read(Handle, Buffer, sizeof Buffer)) != 0) {
    if (Count < 0 && errno != EINTR) Ok = false;
    if (Count > 0) Text.append(Buffer, static_cast<size_t>(Count));
  }
  const int Saved = errno;
  ::close(Handle);
  errno = Saved;
  return Ok;
}

std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
}

}  // namespace

std::vector<TUninstallStep> ReadUninstallLog(std::string_view Text, const std::string& LogFolder) {
  std::vector<TUninstallStep> Steps;
  size_t Position = 0;
  std::string_view Line;
  while (NextLine(Text, Position, Line)) {
    TUninstallStep::TAction Action = TUninstallStep::DeleteFile;
    if (Line == FolderMarker) {
      Action = TUninstallStep::RemoveFolder;
      if (!NextLine(Text, Position, Line)) break;
    }
    std::string Path = LocalPath(Line, LogFolder);
    if (!Path.empty()) Steps.push_back({Action, std::move(Path)});
  }
  return Steps;
}

void CarryOutUninstallSteps(const std::vector<TUninstallStep>& Steps) {
  for (const TUninstallStep& Step : Steps) {
    if (Step.Action == TUninstallStep::DeleteFile)
      ::unlink(Step.Path.c_str());
    else
      ::rmdir(Step.Path.c_str());
  }
}

TUninstallOutcome UninstallShow(const std::string& ExecutablePath, const std::string& LogPath,
                                const std::string& EntryName) {
  std::string Text;
  if (!ReadWholeFile(LogPath, Text))
    return {false, "cannot read the uninstall log \"" + LogPath + "\": " + std::strerror(errno)};
  const std::string LogFolder = FolderOf(LogPath);
  const std::vector<TUninstallStep> Steps = ReadUninstallLog(Text, LogFolder);
  CarryOutUninstallSteps(Steps);
  ::unlink(LogPath.c_str());
  RemoveUninstallEntry(EntryName, ExecutablePath);
  ::unlink(ExecutablePath.c_str());
  // The folder of the log and the executable cannot go while they are in it; when the log
  // lists it, it gets one more try now that both are gone. Still only when empty.
  const TUninstallStep OwnFolder{TUninstallStep::RemoveFolder, LogFolder};
  if (std::find(Steps.begin(), Steps.end(), OwnFolder) != Steps.end()) ::rmdir(LogFolder.c_str());
  return {true, {}};
}
