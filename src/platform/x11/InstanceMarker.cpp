#include "InstanceMarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string InstanceMarkerPath(std::string_view Name) {
  const char* RuntimeFolder = std::getenv("XDG_RUNTIME_DIR");
  std::string Folder = RuntimeFolder && *RuntimeFolder ? RuntimeFolder : "/tmp";
  return Folder + "/" + std::string(Name);
}

bool ClaimInstanceMarker(std::string_view Name) {
  const std::string Path = InstanceMarkerPath(Name);
  // The descriptor is deliberately never closed: the lock lives exactly as long as the
  // process, and the kernel drops it on any kind of exit.
  const int Handle = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (Handle < 0) return true;
  if (::flock(Handle, LOCK_EX | LOCK_NB) == 0) return true;
  const bool HeldElsewhere = errno == EWOULDBLOCK;
  ::close(Handle);
  return !HeldElsewhere;
}
