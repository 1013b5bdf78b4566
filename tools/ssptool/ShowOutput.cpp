/*
 * Implements TShowOutput. The constructor opens a temporary for the media store, and AppendFile
 * and AppendBytes stream data into it while StoreSize tracks the next offset. Commit writes the
 * show to a second temporary, flushes and closes both, then renames the store and then the show
 * into place. The destructor removes whichever temporaries still have names; after a successful
 * Commit there are none.
 */
#include "ShowOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include "ShowFileFormat.h"

namespace {

// errno is read here, so this must be called straight after the failing call.
[[noreturn]] void Raise(const std::string& What) { throw std::runtime_error(What + ": " + std::strerror(errno)); }

// mkstemp makes private files; the finished show gets the permissions of any new file.
void GiveDefaultMode(int Handle) {
  // umask can only be read by setting it, so it is set to 0 and put straight back.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  ::fchmod(Handle, 0666 & ~Mask);
}

int CreateTemporary(const std::string& Target, std::string& Temporary) {
  Temporary = Target + ".XXXXXX";
  const int Handle = ::mkstemp(Temporary.data());
  if (Handle < 0) {
    // Clearing the name keeps the destructor from unlinking the template.
    Temporary.clear();
    Raise("cannot create " + Target);
  }
  GiveDefaultMode(Handle);
  return Handle;
}

std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

}  // namespace

TShowOutput::TShowOutput(std::string_view Out) {
  std::string Base(Out);
  // "out.ssp" and "out" both give out.ssp and out.mda; a bare ".ssp" is not stripped, since the
  // size must be more than 4.
  if (Base.size() > 4 && Base.compare(Base.size() - 4, 4, ".ssp") == 0) Base.resize(Base.size() - 4);
  ShowTarget = Base + ".ssp";
  StoreTarget = Base + ".mda";
  StoreHandle = CreateTemporary(StoreTarget, StoreTemporary);
}

TShowOutput::~TShowOutput() {
  if (StoreHandle >= 0) ::close(StoreHandle);
  if (!StoreTemporary.empty()) ::unlink(StoreTemporary.c_str());
  if (!ShowTemporary.empty()) ::unlink(ShowTemporary.c_str());
}

void TShowOutput::Write(int Handle, const uint8_t* Data, size_t Size, const std::string& Name) {
  while (Size > 0) {
    const ssize_t Put = ::write(Handle, Data, Size);
    if (Put < 0 && errno == EINTR) continue;
    if (Put < 0) Raise("cannot write " + Name);
    Data += Put;
    Size -= static_cast<size_t>(Put);
  }
}

// Example: with 100 bytes stored, Grow(50) returns offset 100 and length 50 and leaves StoreSize
// at 150.
TStoreRange TShowOutput::Grow(int64_t Added) {
  // Store offsets and lengths are signed 32-bit numbers in the show file.
  if (StoreSize + Added > std::numeric_limits<int32_t>::max())
    throw std::runtime_error("the media store would pass 2 GiB, the most a show file can address");
  const TStoreRange Range{static_cast<int32_t>(StoreSize), static_cast<int32_t>(Added)};
  StoreSize += Added;
  return Range;
}

TStoreRange TShowOutput::AppendFile(const std::string& Path) {
  const int Source = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Source < 0) Raise("cannot open " + Path);
  try {
    struct stat Info {};
    if (::fstat(Source, &Info) != 0) Raise("cannot read " + Path);
    if (!S_ISREG(Info.st_mode)) throw std::runtime_error(Path + " is not a file");
    int64_t Copied = 0;
    uint8_t Buffer[1 << 16];
    for (;;) {
      const ssize_t Got = ::read(Source, Buffer, sizeof Buffer);
      if (Got < 0 && errno == EINTR) continue;
      if (Got < 0) Raise("cannot read " + Path);
      if (Got == 0) break;
      // Grow is called here only for its check, which throws as soon as the bytes read so far
      // would pass the limit, before they are written.
      if (StoreSize + Copied + Got > std::numeric_limits<int32_t>::max()) Grow(Copied + Got);
      Write(StoreHandle, Buffer, static_cast<size_t>(Got), StoreTarget);
      Copied += Got;
    }
    ::close(Source);
    return Grow(Copied);
  } catch (...) {
    ::close(Source);
    throw;
  }
}

TStoreRange TShowOutput::AppendBytes(std::span<const uint8_t> Bytes) {
  const TStoreRange Range = Grow(static_cast<int64_t>(Bytes.size()));
  Write(StoreHandle, Bytes.data(), Bytes.size(), StoreTarget);
  return Range;
}

void TShowOutput::Commit(TScreenSaverFile& Show) {
  const std::vector<uint8_t> Bytes = WriteShowBytes(Show);
  const int ShowHandle = CreateTemporary(ShowTarget, ShowTemporary);
  try {
    Write(ShowHandle, Bytes.data(), Bytes.size(), ShowTarget);
    if (::fsync(ShowHandle) != 0) Raise("cannot write " + ShowTarget);
  } catch (...) {
    ::close(ShowHandle);
    throw;
  }
  if (::close(ShowHandle) != 0) Raise("cannot write " + ShowTarget);
  if (::fsync(StoreHandle) != 0) Raise("cannot write " + StoreTarget);
  const int Store = StoreHandle;
  // The handle is cleared before close so the destructor never closes it a second time, even when
  // close fails.
  StoreHandle = -1;
  if (::close(Store) != 0) Raise("cannot write " + StoreTarget);
  // The store goes first: a show file never names ranges of a store that is not there.
  if (::rename(StoreTemporary.c_str(), StoreTarget.c_str()) != 0) Raise("cannot replace " + StoreTarget);
  // Each name is cleared once renamed so the destructor does not unlink it.
  StoreTemporary.clear();
  if (::rename(ShowTemporary.c_str(), ShowTarget.c_str()) != 0) Raise("cannot replace " + ShowTarget);
  ShowTemporary.clear();
  // Syncing the folder makes the renames last; a folder that cannot be opened is skipped.
  const int Folder = ::open(FolderOf(ShowTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Folder >= 0) {
    ::fsync(Folder);
    ::close(Folder);
  }
}
