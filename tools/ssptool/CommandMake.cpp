// ssptool make: a ready, portable show from a folder of pictures and clips (and one of music).
// Store pictures are always JPEG: JPEG files go in as they are, every other picture format
// Qt reads is re-encoded once here, so the player decodes every packed picture one way.
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "ShowJson.h"
#include "ShowOutput.h"
#include "SspCommands.h"

namespace {

namespace fs = std::filesystem;

// Used only for pictures that are not JPEG already and must be re-encoded; JPEG files are packed
// byte for byte.
constexpr int JpegQuality = 92;
constexpr uint32_t GradientTop = 0x00402010;  // dark blue (0x00BBGGRR)
constexpr uint8_t GradientTopToBottom = 2;
// ApplyLook copies these style numbers into the show's TransitionStyles and sets TransitionCount
// to their count, six.
constexpr int32_t Transitions[] = {3, 17, 38, 56, 84, 111};
// Compared with LowerExtension's result, so "SONG.MP3" matches ".mp3".
constexpr std::string_view MusicExtensions[] = {".mp3", ".wav", ".mid", ".wma"};

struct TOptions {
  std::string Title, Pictures, Music, Out;
  bool Captions = false, Link = false;
};

int Usage() {
  std::fputs("usage: ssptool make --title T --pictures DIR [--music DIR] [--captions] [--link] -o OUT\n", stderr);
  return 1;
}

// A value option that is last on the line has no value, so it falls through to the final else and
// fails like an unknown argument; a repeated option keeps its last value.
bool ParseOptions(int Argc, char** Argv, TOptions& Options) {
  for (int I = 0; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    const bool HasValue = I + 1 < Argc;
    if (Arg == "--title" && HasValue)
      Options.Title = Argv[++I];
    else if (Arg == "--pictures" && HasValue)
      Options.Pictures = Argv[++I];
    else if (Arg == "--music" && HasValue)
      Options.Music = Argv[++I];
    else if (Arg == "-o" && HasValue)
      Options.Out = Argv[++I];
    else if (Arg == "--captions")
      Options.Captions = true;
    else if (Arg == "--link")
      Options.Link = true;
    else
      return false;
  }
  // Music is the only optional folder; title, pictures and output are required.
  return !Options.Title.empty() && !Options.Pictures.empty() && !Options.Out.empty();
}

// Regular files of a folder (links followed), sorted by name.
std::vector<fs::path> FilesOf(const std::string& Folder) {
  // The error code only quiets this check; a failure later in directory_iterator throws, and
  // CommandMake reports it.
  std::error_code Error;
  if (!fs::is_directory(Folder, Error)) throw std::runtime_error(Folder + " is not a folder");
  std::vector<fs::path> Files;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
    if (Entry.is_regular_file()) Files.push_back(Entry.path());
  // Comparing the native filename bytes gives byte order, so "B.jpg" sorts before "a.jpg";
  // playlist order follows this order.
  std::sort(Files.begin(), Files.end(), [](const fs::path& A, const fs::path& B) {
    return A.filename().native() < B.filename().native();
  });
  return Files;
}

// Only ASCII letters are lowered; other bytes stay as they are.
std::string LowerExtension(const fs::path& File) {
  std::string Extension = File.extension().string();
  for (char& C : Extension)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Extension;
}

// Manager must stay the first member: JpegFailed casts Info->err, which points at Manager, back to
// the whole struct to reach Escape.
struct TJpegErrors {
  jpeg_error_mgr Manager;
  jmp_buf Escape;
};

// Replaces libjpeg's default error_exit, which would end the process; jumping back to the setjmp
// point lets the caller clean up and report failure.
void JpegFailed(j_common_ptr Info) { std::longjmp(reinterpret_cast<TJpegErrors*>(Info->err)->Escape, 1); }

// The size of a JPEG file from its header; false when the file is no JPEG. Only the header
// is read, however big the picture.
bool JpegSize(const std::string& Path, int32_t& Width, int32_t& Height) {
  FILE* File = std::fopen(Path.c_str(), "rb");
  if (!File) return false;
  unsigned char Start[3] = {};
  // FF D8 FF is the start-of-image marker followed by the next marker's lead byte; files without
  // it never reach libjpeg.
  const bool Marked = std::fread(Start, 1, 3, File) == 3 && Start[0] == 0xFF && Start[1] == 0xD8 && Start[2] == 0xFF;
  // The three bytes just read are rewound so libjpeg sees the header from its start.
  std::rewind(File);
  jpeg_decompress_struct Info{};
  TJpegErrors Errors{};
  Info.err = jpeg_std_error(&Errors.Manager);
  Errors.Manager.error_exit = JpegFailed;
  // volatile so the value set before a longjmp is still valid after it.
  volatile bool Read = false;
  if (Marked) {
    if (setjmp(Errors.Escape) == 0) {
      jpeg_create_decompress(&Info);
      jpeg_stdio_src(&Info, File);
      Read = jpeg_read_header(&Info, TRUE) == JPEG_HEADER_OK;
      Width = static_cast<int32_t>(Info.image_width);
      Height = static_cast<int32_t>(Info.image_height);
    }
  }
  jpeg_destroy_decompress(&Info);
  std::fclose(File);
  // A header with zero width or height counts as "no JPEG", so the file goes on to the Qt reader.
  return Read && Width > 0 && Height > 0;
}

// Premultiplied ARGB in memory is B, G, R, A on a little-endian machine: handing it to the
// encoder as BGRX drops the alpha and so lays transparent parts over black.
static_assert(std::endian::native == std::endian::little);

// The image must be Format_ARGB32_Premultiplied, whose rows the static_assert above lets libjpeg
// read as BGRX; AddPictures converts before calling.
bool EncodeJpeg(const QImage& Premultiplied, std::vector<uint8_t>& Bytes) {
  jpeg_compress_struct Info{};
  TJpegErrors Errors{};
  Info.err = jpeg_std_error(&Errors.Manager);
  Errors.Manager.error_exit = JpegFailed;
  // jpeg_mem_dest allocates and grows Buffer; it is freed below whether or not compression
  // finished.
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  volatile bool Done = false;
  if (setjmp(Errors.Escape) == 0) {
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, &Buffer, &Size);
    Info.image_width = static_cast<JDIMENSION>(Premultiplied.width());
    Info.image_height = static_cast<JDIMENSION>(Premultiplied.height());
    Info.input_components = 4;
    Info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, JpegQuality, TRUE);
    // Optimal Huffman tables make a smaller file at the cost of an extra pass.
    Info.optimize_coding = TRUE;
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
      // libjpeg's row type is non-const although it only reads the row, hence the const_cast on
      // Qt's read-only scanline.
      JSAMPROW Row = const_cast<JSAMPROW>(Premultiplied.constScanLine(static_cast<int>(Info.next_scanline)));
      jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    // The bytes are copied out before Buffer is freed below.
    Bytes.assign(Buffer, Buffer + Size);
    Done = true;
  }
  jpeg_destroy_compress(&Info);
  std::free(Buffer);
  return Done;
}

QImage ReadPicture(const fs::path& File, bool& Readable) {
  QImageReader Reader(QString::fromStdString(File.string()));
  // Applies the file's orientation tag, so Width and Height below are those of the upright
  // picture.
  Reader.setAutoTransform(true);
  Readable = Reader.canRead();
  // Readable is false only when Qt recognises no format; a recognised file that fails to decode
  // throws instead and stops the whole make.
  if (!Readable) return {};
  QImage Image = Reader.read();
  if (Image.isNull())
    throw std::runtime_error("cannot decode " + File.string() + ": " + Reader.errorString().toStdString());
  return Image;
}

std::string Caption(const TOptions& Options, const fs::path& File) {
  // The caption is the file name without extension, so "Beach Day.jpg" gives "Beach Day",
  // converted by TextToShowBytes.
  return Options.Captions ? TextToShowBytes(File.stem().string()) : std::string();
}

// Each file is tried in order as a video or RealMedia clip by name, then as JPEG by header, then
// through Qt; only clips and re-encoded pictures honour --link, JPEG files are always packed.
void AddPictures(const TOptions& Options, TShowOutput& Output, TItemList& List) {
  for (const fs::path& File : FilesOf(Options.Pictures)) {
    TItemRecord Item;
    Item.Kind = mkPicture;
    Item.Caption = Caption(Options, File);
    // Packed items keep only the bare file name; linked ones replace it with an absolute path
    // below.
    Item.Path = File.filename().string();
    Item.Extension = ExtractExtension(Item.Path);
    // Video and RealMedia clips join the playlist as they are; their controls read them.
    if (const uint8_t Kind = MediaKindOf(Item.Path); Kind == mkVideo || Kind == mkRealMedia) {
      Item.Kind = Kind;
      if (Options.Link) {
        Item.Path = fs::absolute(File).lexically_normal().string();
        Item.StoreOffset = StoreOffsetFile;
      } else {
        // AppendFile returns where the file's bytes landed in the store, recorded as the item's
        // offset and length.
        const TStoreRange Range = Output.AppendFile(File.string());
        Item.StoreOffset = Range.Offset;
        Item.StoreLength = Range.Length;
      }
      List.Add() = std::move(Item);
      continue;
    }
    if (JpegSize(File.string(), Item.Width, Item.Height)) {
      const TStoreRange Range = Output.AppendFile(File.string());
      Item.StoreOffset = Range.Offset;
      Item.StoreLength = Range.Length;
      List.Add() = std::move(Item);
      continue;
    }
    bool Readable = false;
    const QImage Image = ReadPicture(File, Readable);
    if (!Readable) {
      std::fprintf(stderr, "ssptool make: skipping %s: not a picture\n", File.c_str());
      continue;
    }
    Item.Width = Image.width();
    Item.Height = Image.height();
    if (Options.Link) {
      Item.Path = fs::absolute(File).lexically_normal().string();
      Item.StoreOffset = StoreOffsetFile;
    } else {
      std::vector<uint8_t> Jpeg;
      // Converting to premultiplied ARGB first gives the BGRX layout EncodeJpeg expects, with
      // transparent parts becoming black.
      if (!EncodeJpeg(Image.convertToFormat(QImage::Format_ARGB32_Premultiplied), Jpeg))
        throw std::runtime_error("cannot encode " + File.string() + " as JPEG");
      const TStoreRange Range = Output.AppendBytes(Jpeg);
      Item.StoreOffset = Range.Offset;
      Item.StoreLength = Range.Length;
    }
    List.Add() = std::move(Item);
  }
  // A folder whose files were all skipped fails here, as does an empty one.
  if (List.Count() == 0) throw std::runtime_error("no pictures in " + Options.Pictures);
}

// Only the extension is checked; the music bytes are packed unexamined, and --link does not apply
// to music.
void AddMusic(const TOptions& Options, TShowOutput& Output, TItemList& List) {
  for (const fs::path& File : FilesOf(Options.Music)) {
    const std::string Extension = LowerExtension(File);
    if (std::find(std::begin(MusicExtensions), std::end(MusicExtensions), Extension) == std::end(MusicExtensions)) {
      std::fprintf(stderr, "ssptool make: skipping %s: not mp3, wav, mid or wma\n", File.c_str());
      continue;
    }
    TItemRecord Item;
    Item.Caption = Caption(Options, File);
    Item.Path = File.filename().string();
    Item.Extension = ExtractExtension(Item.Path);
    // Kind comes from the file name, as for pictures.
    Item.Kind = MediaKindOf(Item.Path);
    const TStoreRange Range = Output.AppendFile(File.string());
    Item.StoreOffset = Range.Offset;
    Item.StoreLength = Range.Length;
    List.Add() = std::move(Item);
  }
}

// Sets a fixed look on the show; the caption font is set only when --captions asks for captions.
void ApplyLook(const TOptions& Options, TScreenSaverFile& Show) {
  Show.Title = TextToShowBytes(Options.Title);
  Show.ShowOptionPage = 1;
  Show.BackgroundMode = 1;
  Show.GradientStartColor = GradientTop;
  // An end colour of 0 is black, so the gradient runs from GradientTop to black.
  Show.GradientEndColor = 0;
  Show.GradientDirection = GradientTopToBottom;
  Show.ImageEnlargeFit = 1;
  Show.ImageInterval = 8;
  Show.TransitionOrder = 0;
  Show.TransitionCount = static_cast<int32_t>(std::size(Transitions));
  std::copy(std::begin(Transitions), std::end(Transitions), Show.TransitionStyles.begin());
  if (Options.Captions) {
    Show.CaptionLocation = 5;  // bottom middle
    Show.CaptionFont.Name = "DejaVu Sans";
    Show.CaptionFont.Size = 20;
    Show.CaptionFont.Bold = true;
    Show.CaptionFont.Color = 0x00FFFFFF;
  }
}

}  // namespace

int CommandMake(int Argc, char** Argv) {
  TOptions Options;
  if (!ParseOptions(Argc, Argv, Options)) return Usage();
  try {
    // Any exception from here through Commit is reported with the "ssptool make:" prefix and exit
    // status 1.
    TShowOutput Output(Options.Out);
    TMulitFile Show;
    ApplyLook(Options, Show);
    AddPictures(Options, Output, Show.PicturePlaylist);
    if (!Options.Music.empty()) AddMusic(Options, Output, Show.MusicPlaylist);
    // Commit runs last, after both playlists hold all their items and store ranges.
    Output.Commit(Show);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "ssptool make: %s\n", Error.what());
    return 1;
  }
  return 0;
}
