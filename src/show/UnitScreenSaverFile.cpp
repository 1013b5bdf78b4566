/*
 * Holds a show's settings and two playlists in memory and moves them to and from the show file.
 * Open reads the whole file through ReadFromStream, which hands the bytes to ReadShowBytes to fill
 * the fields, and keeps the descriptor in FileHandle until Close, which also puts the settings
 * back to their defaults. Save serialises with WriteShowBytes, writes a temporary sibling, flushes
 * it and renames it over the real file; it falls back to RewriteInPlace when the folder refuses
 * the temporary or the owner cannot be kept. Each Set method except SetCaptionFont goes through
 * Change, which fires OnChange only when the value really differs.
 */
#include "UnitScreenSaverFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "ShowFileFormat.h"

// OnChange fires before the caller has filled the new record, so a listener sees it still empty;
// Clear, by contrast, fires nothing.
TItemRecord& TItemList::Add() {
  TItemRecord& Item = Items.emplace_back();
  if (OnChange) OnChange(*this);
  return Item;
}

void TItemList::Clear() { Items.clear(); }

void TItemList::Get(int Index, TItemRecord& Item) const {
  if (Index >= 0 && Index < Count()) Item = Items[static_cast<size_t>(Index)];
}

// Inclusive range test on Kind, so HasMovie counts every kind numbered from mkVideo to
// mkRealMedia, whatever lies between them.
bool TItemList::HasKind(uint8_t Low, uint8_t High) const {
  for (const TItemRecord& Item : Items)
    if (Item.Kind >= Low && Item.Kind <= High) return true;
  return false;
}

bool TItemList::HasPicture() const { return HasKind(mkPicture, mkPicture); }
bool TItemList::HasFlash() const { return HasKind(mkFlash, mkFlash); }
bool TItemList::HasMovie() const { return HasKind(mkVideo, mkRealMedia); }
bool TItemList::HasRealMedia() const { return HasKind(mkRealMedia, mkRealMedia); }

// The design leaves the caption font to the platform's default: a sans face in the
// system's window-text colour (black), default character set, 10 points.
TShowFont TShowFont::Default() {
  TShowFont Font;
  Font.Name = "Sans Serif";
  Font.Color = 0;
  Font.Charset = 1;
  Font.Size = 10;
  return Font;
}

// Most setting fields have no initialiser in the header and get their first values only here,
// through SetDefaults.
TScreenSaverFile::TScreenSaverFile() { SetDefaults(); }

TScreenSaverFile::~TScreenSaverFile() { Close(); }

// Neither playlist's OnChange nor the object's own OnChange fires here, and Reserved14 and
// OptionsTheme keep their values. LogoOffset and PreviewPictureOffset start at -1, while
// BackgroundPictureOffset starts at 0.
bool TScreenSaverFile::SetDefaults() {
  Signature = ShowSignature;
  FormatVersion = ShowFormatVersion;
  Title.clear();
  AuthorName.clear();
  AuthorCopyright.clear();
  AuthorWebSite.clear();
  AuthorEMail.clear();
  DisableMouse = 0;
  DisableKeyPress = 0;
  CaptionLocation = 0;
  CaptionFont = TShowFont::Default();
  MediaPlayOrder = 0;
  ImageInterval = 15;
  ImageEnlargeFit = 0;
  ImageTile = 0;
  ImageRandomPosition = 0;
  MovieDisplaySize = 0;
  MovieRandomPosition = 0;
  MovieMute = 0;
  FlashDisplaySize = 0;
  FlashRandomPosition = 0;
  FlashAutoFlip = 0;
  FlashAllowMouse = 0;
  MusicPlayOrder = 0;
  MusicInterval = 5;
  MusicRandomOne = 0;
  MusicMute = 0;
  BackgroundMode = 0;
  BackgroundColor = 0;
  Reserved1 = 0;
  GradientStartColor = 0xFFFFFF;
  GradientEndColor = 0;
  GradientDirection = 0;
  BackgroundPicture.clear();
  BackgroundPictureOffset = 0;
  BackgroundPictureLength = 0;
  BackgroundPictureMode = 1;
  Reserved2 = 40;
  TransitionOrder = 0;
  TransitionCount = 0;
  TransitionStyles.fill(0);
  Note.clear();
  LogoFile.clear();
  Reserved3.clear();
  Reserved4.clear();
  Reserved5.clear();
  Reserved6.clear();
  Reserved7 = 0;
  ShowOptionPage = 0;
  ShowLogo = 0;
  Reserved8 = Reserved9 = Reserved10 = Reserved11 = Reserved12 = 0;
  Reserved13 = 0;
  LogoLength = 0;
  LogoOffset = -1;
  PreviewPicture.clear();
  ShowPreviewPicture = 0;
  PreviewPictureLength = 0;
  PreviewPictureOffset = -1;
  PicturePlaylist.Clear();
  MusicPlaylist.Clear();
  return true;
}

namespace {

// Reads from the current position to end of file in 64 KiB chunks on the stack, retrying reads
// interrupted by a signal; false on any other read error, with Bytes holding what arrived so far.
bool ReadWholeFile(int Handle, std::vector<uint8_t>& Bytes) {
  Bytes.clear();
  uint8_t Chunk[65536];
  for (;;) {
    const ssize_t Got = ::read(Handle, Chunk, sizeof Chunk);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return false;
    if (Got == 0) return true;
    Bytes.insert(Bytes.end(), Chunk, Chunk + Got);
  }
}

// Loops because write may accept fewer bytes than asked; an interrupted call is retried and any
// other failure throws with its errno.
void WriteAll(int Handle, const std::vector<uint8_t>& Bytes) {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Put = ::write(Handle, Bytes.data() + Done, Bytes.size() - Done);
    if (Put < 0 && errno == EINTR) continue;
    if (Put < 0) throw std::system_error(errno, std::generic_category(), "cannot write show file");
    Done += static_cast<size_t>(Put);
  }
}

// "/a/b.ssp" gives "/a", "/b.ssp" gives "/" rather than an empty string, and "b.ssp" gives "." for
// the current folder.
std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

}  // namespace

// FileName is set even when the file is missing or cannot be opened. The earlier handle is closed
// only once the new open succeeds; a thrown read error closes the new handle too and leaves
// FileHandle at -1. A false result from ReadFromStream does not fail Open; only an exception does.
bool TScreenSaverFile::Open(const std::string& Path, bool WriteAccess) {
  FileName = Path;
  if (!PathExists(Path)) return false;
  const int Handle = ::open(NativePath(Path).c_str(), (WriteAccess ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (Handle < 0) return false;
  if (FileHandle >= 0) ::close(FileHandle);
  FileHandle = Handle;
  // IsOpen stays false while reading, so a read that throws leaves the object marked closed.
  IsOpen = false;
  try {
    ReadFromStream();
  } catch (const std::exception&) {
    ::close(Handle);
    FileHandle = -1;
    return false;
  }
  FileWritable = WriteAccess;
  IsOpen = true;
  return true;
}

// Rewinds first, so a read on a descriptor that earlier reads or writes have moved still starts at
// byte 0.
bool TScreenSaverFile::ReadFromStream() {
  std::vector<uint8_t> Bytes;
  if (::lseek(FileHandle, 0, SEEK_SET) < 0 || !ReadWholeFile(FileHandle, Bytes))
    throw TShowFileError("cannot read show file");
  return ReadShowBytes(*this, Bytes);
}

bool TScreenSaverFile::WriteToStream(std::vector<uint8_t>& Bytes) {
  Bytes = WriteShowBytes(*this);
  return true;
}

bool TScreenSaverFile::Save() {
  if (FileHandle < 0) return false;
  // The probe opens the file for writing only to learn the errno to report, such as EACCES; if the
  // probe unexpectedly succeeds, EBADF is reported instead.
  if (!FileWritable) {
    // Name the reason the user can act on (usually the file's permissions).
    const int Probe = ::open(NativePath(FileName).c_str(), O_WRONLY | O_CLOEXEC);
    const int Error = Probe < 0 ? errno : EBADF;
    if (Probe >= 0) ::close(Probe);
    throw std::system_error(Error, std::generic_category(), "cannot write " + FileName);
  }
  std::vector<uint8_t> Bytes;
  WriteToStream(Bytes);

  // Write beside the real file (through a link, if the show file is one), so the rename
  // stays on one file system and replaces the file the link points at.
  char Resolved[PATH_MAX];
  // When realpath fails, the path is used unresolved.
  const std::string Target = ::realpath(NativePath(FileName).c_str(), Resolved) ? Resolved : NativePath(FileName);
  struct stat Old {};
  // Owner and mode come from the open descriptor, that is from the file as it was opened, not from
  // whatever now sits at the path.
  if (::fstat(FileHandle, &Old) != 0) throw std::system_error(errno, std::generic_category(), "cannot read " + Target);
  // mkstemp replaces the six X's in place, so afterwards Temporary names the file it created.
  std::string Temporary = Target + ".XXXXXX";
  const int Handle = ::mkstemp(Temporary.data());
  if (Handle < 0) {
    // A writable show in a folder the user may not write (a shared installation): the
    // file itself is the only place left.
    if (errno == EACCES || errno == EPERM || errno == EROFS) return RewriteInPlace(Bytes);
    throw std::system_error(errno, std::generic_category(), "cannot create " + Temporary);
  }
  // A replacement that cannot carry the old owner would hand the file to whoever saved it.
  if (::fchown(Handle, Old.st_uid, Old.st_gid) != 0) {
    ::close(Handle);
    ::unlink(Temporary.c_str());
    return RewriteInPlace(Bytes);
  }
  try {
    ::fchmod(Handle, Old.st_mode & 07777);
    WriteAll(Handle, Bytes);
    // The data is flushed before the rename, so the name never points at a file whose content has
    // not reached the disk yet.
    if (::fsync(Handle) != 0) throw std::system_error(errno, std::generic_category(), "cannot flush show file");
    if (::close(Handle) != 0) throw std::system_error(errno, std::generic_category(), "cannot close show file");
  } catch (...) {
    ::close(Handle);
    ::unlink(Temporary.c_str());
    throw;
  }
  if (::rename(Temporary.c_str(), Target.c_str()) != 0) {
    // errno is saved before unlink, which may overwrite it.
    const int Error = errno;
    ::unlink(Temporary.c_str());
    throw std::system_error(Error, std::generic_category(), "cannot replace " + Target);
  }
  // Syncing the folder makes the rename itself durable; a failure here is ignored, since the new
  // content is already in place.
  const int Folder = ::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Folder >= 0) {
    ::fsync(Folder);
    ::close(Folder);
  }
  // Keep the new file open, as the old one was.
  const int Reopened = ::open(Target.c_str(), O_RDWR | O_CLOEXEC);
  if (Reopened >= 0) {
    ::close(FileHandle);
    FileHandle = Reopened;
  }
  return true;
}

// Overwrites the open show file itself. Should the write fail midway, the old content,
// read first, is put back as far as the file system still allows.
bool TScreenSaverFile::RewriteInPlace(const std::vector<uint8_t>& Bytes) {
  std::vector<uint8_t> OldBytes;
  // A read error throws before anything is written, so the file stays as it was.
  if (::lseek(FileHandle, 0, SEEK_SET) < 0 || !ReadWholeFile(FileHandle, OldBytes))
    throw std::system_error(errno, std::generic_category(), "cannot read " + FileName);
  // Truncating after the write drops any tail of longer old content: writing 900 bytes over 1000
  // would otherwise leave the last 100 old bytes.
  const auto Replace = [this](const std::vector<uint8_t>& Content) {
    if (::lseek(FileHandle, 0, SEEK_SET) < 0) throw std::system_error(errno, std::generic_category(), "cannot seek");
    WriteAll(FileHandle, Content);
    if (::ftruncate(FileHandle, static_cast<off_t>(Content.size())) != 0 || ::fsync(FileHandle) != 0)
      throw std::system_error(errno, std::generic_category(), "cannot write show file");
  };
  try {
    Replace(Bytes);
  } catch (...) {
    // A failure while restoring is swallowed, so the error rethrown is the one from the first
    // write.
    try {
      Replace(OldBytes);
    } catch (...) {
    }
    throw;
  }
  return true;
}

// SetDefaults runs even when no file was open, so Close also resets a fresh object's settings.
bool TScreenSaverFile::Close() {
  if (FileHandle >= 0) {
    ::close(FileHandle);
    FileHandle = -1;
    FileName.clear();
    IsOpen = false;
  }
  SetDefaults();
  return true;
}

// Copies at most MaxTransitionStyles entries but returns TransitionCount unclamped: a count of 300
// fills 256 slots and returns 300, and a negative count copies nothing and is returned as it is.
int TScreenSaverFile::GetTransitionStyles(std::array<int32_t, MaxTransitionStyles>& Buffer) const {
  for (int32_t I = 0; I < TransitionCount && I < MaxTransitionStyles; ++I)
    Buffer[static_cast<size_t>(I)] = TransitionStyles[static_cast<size_t>(I)];
  return TransitionCount;
}

// Setting the value a field already holds fires nothing, so assigning the same value twice
// notifies once.
template <typename T>
void TScreenSaverFile::Change(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange(*this);
}

// Unlike Change, this notifies even when the new font equals the current one.
void TScreenSaverFile::SetCaptionFont(const TShowFont& Value) {
  CaptionFont = Value;
  if (OnChange) OnChange(*this);
}

void TScreenSaverFile::SetDisableMouse(uint8_t V) { Change(DisableMouse, V); }
void TScreenSaverFile::SetDisableKeyPress(uint8_t V) { Change(DisableKeyPress, V); }
void TScreenSaverFile::SetCaptionLocation(uint8_t V) { Change(CaptionLocation, V); }
void TScreenSaverFile::SetMediaPlayOrder(uint8_t V) { Change(MediaPlayOrder, V); }
void TScreenSaverFile::SetImageInterval(int32_t V) { Change(ImageInterval, V); }
void TScreenSaverFile::SetImageEnlargeFit(uint8_t V) { Change(ImageEnlargeFit, V); }
void TScreenSaverFile::SetImageTile(uint8_t V) { Change(ImageTile, V); }
void TScreenSaverFile::SetImageRandomPosition(uint8_t V) { Change(ImageRandomPosition, V); }
void TScreenSaverFile::SetMovieDisplaySize(uint8_t V) { Change(MovieDisplaySize, V); }
void TScreenSaverFile::SetMovieRandomPosition(uint8_t V) { Change(MovieRandomPosition, V); }
void TScreenSaverFile::SetMovieMute(uint8_t V) { Change(MovieMute, V); }
void TScreenSaverFile::SetFlashDisplaySize(uint8_t V) { Change(FlashDisplaySize, V); }
void TScreenSaverFile::SetFlashRandomPosition(uint8_t V) { Change(FlashRandomPosition, V); }
void TScreenSaverFile::SetFlashAutoFlip(uint8_t V) { Change(FlashAutoFlip, V); }
void TScreenSaverFile::SetFlashAllowMouse(uint8_t V) { Change(FlashAllowMouse, V); }
void TScreenSaverFile::SetMusicPlayOrder(uint8_t V) { Change(MusicPlayOrder, V); }
void TScreenSaverFile::SetMusicInterval(int32_t V) { Change(MusicInterval, V); }
void TScreenSaverFile::SetMusicRandomOne(uint8_t V) { Change(MusicRandomOne, V); }
void TScreenSaverFile::SetMusicMute(uint8_t V) { Change(MusicMute, V); }
