// Copy-out of byte ranges of the media store. Every copy streams its range straight
// from the store; nothing of the store is read as a whole or cached.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "UnitScreenSaverFile.h"

namespace {

class TFileHandle {
 public:
  explicit TFileHandle(int Value) : Handle(Value) {}
  ~TFileHandle() {
    if (Handle >= 0) ::close(Handle);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return Handle; }

 private:
  int Handle;
};

int OpenStore(const std::string& Store) {
  const int Handle = ::open(NativePath(Store).c_str(), O_RDONLY | O_CLOEXEC);
  if (Handle < 0) throw std::system_error(errno, std::generic_category(), "cannot open media store " + Store);
  return Handle;
}

// True when [Offset, Offset + Length) lies inside the store.
bool RangeInside(int Store, int32_t Offset, int32_t Length) {
  struct stat Info {};
  if (Offset < 0 || Length < 0 || ::fstat(Store, &Info) != 0) return false;
  return static_cast<int64_t>(Offset) + Length <= Info.st_size;
}

// Kernel-side copy where the file system allows it, plain reads and writes otherwise.
bool CopyRange(int Source, int Dest, off_t Offset, size_t Length) {
  while (Length > 0) {
    const ssize_t Done = ::copy_file_range(Source, &Offset, Dest, nullptr, Length, 0);
    if (Done > 0) {
      Length -= static_cast<size_t>(Done);
      continue;
    }
    if (Done == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
    char Buffer[1 << 16];
    while (Length > 0) {
      const ssize_t Got = ::pread(Source, Buffer, std::min(Length, sizeof Buffer), Offset);
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) return false;
      for (ssize_t Put = 0; Put < Got;) {
        const ssize_t Wrote = ::write(Dest, Buffer + Put, static_cast<size_t>(Got - Put));
        if (Wrote < 0 && errno == EINTR) continue;
        if (Wrote <= 0) return false;
        Put += Wrote;
      }
      Offset += Got;
      Length -= static_cast<size_t>(Got);
    }
  }
  return true;
}

}  // namespace

void TScreenSaverFile::ExtractToFile(const std::string& Store, const std::string& Dest, int32_t Offset,
                                     int32_t Length, std::string& Output) const {
  Output.clear();
  const TFileHandle Source(OpenStore(Store));
  const std::string Target = NativePath(Dest);
  if (PathExists(Dest)) ::unlink(Target.c_str());
  // O_EXCL with O_NOFOLLOW: a copy never writes through a file or link that survived the delete.
  const TFileHandle Copy(::open(Target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (Copy.Get() < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + Dest);
  if (!RangeInside(Source.Get(), Offset, Length)) return;
  if (CopyRange(Source.Get(), Copy.Get(), Offset, static_cast<size_t>(Length))) Output = Dest;
}

bool TScreenSaverFile::ExtractToStream(const std::string& Store, TMemoryStream& Stream, int32_t Offset,
                                       int32_t Length) const {
  const TFileHandle Source(OpenStore(Store));
  Stream.clear();
  if (!RangeInside(Source.Get(), Offset, Length)) return false;
  Stream.resize(static_cast<size_t>(Length));
  size_t Done = 0;
  while (Done < Stream.size()) {
    const ssize_t Got = ::pread(Source.Get(), Stream.data() + Done, Stream.size() - Done,
                                static_cast<off_t>(Offset) + static_cast<off_t>(Done));
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) return false;
    Done += static_cast<size_t>(Got);
  }
  return true;
}
