// ssptool render: the exact frame the player composes for one picture item (or the
// background alone), written as PNG or PPM, optionally with the preparation time.
#include <QImage>
#include <QString>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PicturePipeline.h"
#include "SspCommands.h"
#include "UnitBackground.h"
#include "UnitScreenSaverFile.h"

namespace {

struct TOptions {
  std::string Show, Out;
  std::optional<int32_t> Item;
  bool Background = false, Time = false;
  // Without --screen the frame is 1920x1080; the seed defaults to 0.
  int32_t ScreenWidth = 1920, ScreenHeight = 1080;
  uint32_t Seed = 0;
};

template <typename T>
bool ParseNumber(std::string_view Text, T& Value) {
  // Value is written only on success, and text left over after the number ("12x") fails the whole
  // parse.
  const auto [Stop, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && Stop == Text.data() + Text.size();
}

// "1280x720" gives 1280 and 720; the area is capped at 100 million pixels, computed in 64 bits so
// a product like 100000x100000 cannot overflow before the check.
bool ParseScreen(std::string_view Text, int32_t& Width, int32_t& Height) {
  const size_t Cross = Text.find('x');
  return Cross != std::string_view::npos && ParseNumber(Text.substr(0, Cross), Width) &&
         ParseNumber(Text.substr(Cross + 1), Height) && Width > 0 && Height > 0 &&
         int64_t{Width} * Height <= 100'000'000;
}

// An unknown argument, a malformed number or a second show path makes parsing fail.
bool ParseOptions(int Argc, char** Argv, TOptions& Options) {
  for (int I = 0; I < Argc; ++I) {
    const std::string_view Arg = Argv[I];
    const bool HasValue = I + 1 < Argc;
    if (Arg == "--item" && HasValue) {
      int32_t Index = 0;
      if (!ParseNumber(std::string_view(Argv[++I]), Index)) return false;
      Options.Item = Index;
    } else if (Arg == "--background") {
      Options.Background = true;
    } else if (Arg == "--screen" && HasValue) {
      if (!ParseScreen(Argv[++I], Options.ScreenWidth, Options.ScreenHeight)) return false;
    } else if (Arg == "--seed" && HasValue) {
      if (!ParseNumber(std::string_view(Argv[++I]), Options.Seed)) return false;
    } else if (Arg == "--time") {
      Options.Time = true;
    } else if (Arg == "-o" && HasValue) {
      Options.Out = Argv[++I];
    } else if (Options.Show.empty() && !Arg.starts_with("-")) {
      Options.Show = Arg;
    } else {
      return false;
    }
  }
  // Exactly one of --item and --background must be given.
  return !Options.Show.empty() && !Options.Out.empty() && (Options.Background != Options.Item.has_value());
}

std::string StorePathOf(const std::string& ShowPath) {
  // "a/Show.SSP" gives "a/Show.mda"; a path without ".ssp", such as "show", gives "show.mda".
  if (EndsWithNoCase(ShowPath, ".ssp")) return ShowPath.substr(0, ShowPath.size() - 4) + ".mda";
  return ShowPath + ".mda";
}

// Binary PPM straight from the frame: no image library between the pixels and the file.
bool WritePpm(const TPixelFrame& Frame, const std::string& Path) {
  std::FILE* File = std::fopen(Path.c_str(), "wb");
  if (File == nullptr) return false;
  bool Done = std::fprintf(File, "P6\n%d %d\n255\n", Frame.Width, Frame.Height) > 0;
  std::vector<uint8_t> Row(static_cast<size_t>(Frame.Width) * 3);
  // Done stops the loop after the first failed write; the close is checked too, so a failure while
  // flushing also reports false.
  for (int32_t y = 0; Done && y < Frame.Height; ++y) {
    const uint32_t* Pixel = Frame.Row(y);
    for (int32_t x = 0; x < Frame.Width; ++x) {
      Row[3 * static_cast<size_t>(x) + 0] = static_cast<uint8_t>(Pixel[x] >> 16);
      Row[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(Pixel[x] >> 8);
      Row[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(Pixel[x]);
    }
    Done = std::fwrite(Row.data(), 1, Row.size(), File) == Row.size();
  }
  return std::fclose(File) == 0 && Done;
}

bool WriteFrame(const TPixelFrame& Frame, const std::string& Path) {
  if (EndsWithNoCase(Path, ".ppm")) return WritePpm(Frame, Path);
  // The QImage wraps the frame's own pixels with a stride of Width*4 bytes, and save picks the
  // format from the path's suffix.
  const QImage Image(reinterpret_cast<const uchar*>(Frame.Pixels.data()), Frame.Width, Frame.Height,
                     static_cast<qsizetype>(Frame.Width) * 4, QImage::Format_RGB32);
  return Image.save(QString::fromStdString(Path));
}

// A private Temp folder for the copy-out of a packed background picture, removed at the end.
class TTempFolder {
 public:
  TTempFolder() {
    std::string Template = (std::filesystem::temp_directory_path() / "ssptool-render-XXXXXX").string();
    // mkdtemp fills in the template in place; on failure Path stays empty, which Render reports.
    if (::mkdtemp(Template.data()) != nullptr) Path = Template;
  }
  ~TTempFolder() {
    std::error_code Ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  std::string Path;
};

int Fail(const std::string& Message) {
  std::fprintf(stderr, "ssptool render: %s\n", Message.c_str());
  return 1;
}

// The item is checked for range, kind and web source before any temporary folder or background is
// made.
int Render(const TOptions& Options) {
  TMulitFile Show;
  if (!Show.Open(Options.Show, false)) return Fail("cannot open show " + Options.Show);
  TPictureJob Job;
  if (Options.Item) {
    if (*Options.Item < 0 || *Options.Item >= Show.PicturePlaylist.Count())
      return Fail("no item " + std::to_string(*Options.Item) + " in the picture playlist");
    Show.PicturePlaylist.Get(*Options.Item, Job.Item);
    if (Job.Item.Kind != mkPicture) return Fail("item " + std::to_string(*Options.Item) + " is not a picture");
    if (Job.Item.StoreOffset == StoreOffsetWeb)
      return Fail("item " + std::to_string(*Options.Item) + " is a web picture");
  }
  const TTempFolder Temp;
  if (Temp.Path.empty()) return Fail("cannot create a temporary folder");
  Job.StorePath = StorePathOf(Options.Show);
  Job.ScreenWidth = Options.ScreenWidth;
  Job.ScreenHeight = Options.ScreenHeight;
  Job.EnlargeFit = Show.ImageEnlargeFit != 0;
  Job.Tile = Show.ImageTile != 0;
  Job.RandomPosition = Show.ImageRandomPosition != 0;
  Job.Seed = Options.Seed;
  // The background is built in both modes: written as the frame itself with --background, and
  // handed to ComposePictureFrame in the Job otherwise.
  Job.Background = std::make_shared<const TPixelFrame>(
      BuildBackgroundBitmap(Show, Job.StorePath, Temp.Path, Options.ScreenWidth, Options.ScreenHeight));
  if (Options.Background) {
    if (!WriteFrame(*Job.Background, Options.Out)) return Fail("cannot write " + Options.Out);
    return 0;
  }
  TPixelFrame Frame;
  // Only ComposePictureFrame is timed; building the background and writing the file are outside
  // the measurement.
  const auto Start = std::chrono::steady_clock::now();
  const bool Composed = ComposePictureFrame(Job, Frame);
  const std::chrono::duration<double, std::milli> Elapsed = std::chrono::steady_clock::now() - Start;
  // Item holds a value here because the --background case has already returned.
  if (!Composed) return Fail("cannot decode the picture of item " + std::to_string(*Options.Item));
  if (!WriteFrame(Frame, Options.Out)) return Fail("cannot write " + Options.Out);
  if (Options.Time) std::printf("prepare_ms=%.3f\n", Elapsed.count());
  return 0;
}

}  // namespace

int CommandRender(int Argc, char** Argv) {
  TOptions Options;
  if (!ParseOptions(Argc, Argv, Options)) {
    std::fputs("usage: ssptool render SHOW.ssp (--item N | --background) [--screen WxH] [--seed S] [--time] "
               "-o OUT.png|OUT.ppm\n",
               stderr);
    return 1;
  }
  try {
    // Exceptions from rendering become the same one-line message and exit status 1 as other
    // failures.
    return Render(Options);
  } catch (const std::exception& Error) {
    return Fail(Error.what());
  }
}
