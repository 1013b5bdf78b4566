// ssptool transition: one frame of a transition effect, or a contact sheet of every style,
// drawn by the player's own effect catalogue.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "SspCommands.h"
#include "TransitionEffects.h"

namespace {

// The seed passed to RenderTransition for every frame this command draws, in single-frame mode as
// well as on the sheet.
constexpr uint32_t SheetSeed = 1;
// Size of each sheet cell and of the default Rings and Stripes pictures; for a sheet, pictures
// given with --from and --to are scaled to it.
constexpr int CellWidth = 160;
constexpr int CellHeight = 90;
constexpr int LabelHeight = 28;
constexpr int Gap = 6;
constexpr int SheetColumns = 8;

// Style and Progress stay at -1 when not given, which lets ParseOptions tell a set option from a
// missing one.
struct TOptions {
  bool Sheet = false;
  int Style = -1;
  int Progress = -1;
  std::string From, To, Out;
};

// Succeeds only when the whole text is one base-10 int: "12" gives 12, while "12x", "" and an
// out-of-range number give no value.
std::optional<int> Number(const char* Text) {
  int Value = 0;
  const char* End = Text + std::strlen(Text);
  const auto [Stop, Error] = std::from_chars(Text, End, Value);
  if (Error != std::errc() || Stop != End) return std::nullopt;
  return Value;
}

// After reading option and value pairs, checks the set: -o is required, --from and --to come
// together or not at all, --sheet forbids --style and --progress, and a single frame needs all
// three; Run checks the upper bounds.
bool ParseOptions(int Argc, char** Argv, TOptions& Options) {
  for (int I = 0; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    // An option that needs a value but comes last fails this test, falls to the final else and
    // counts as bad usage.
    const bool HasValue = I + 1 < Argc;
    if (Arg == "--sheet") {
      Options.Sheet = true;
    } else if ((Arg == "--style" || Arg == "--progress") && HasValue) {
      const std::optional<int> Value = Number(Argv[++I]);
      if (!Value) return false;
      (Arg == "--style" ? Options.Style : Options.Progress) = *Value;
    } else if (Arg == "--from" && HasValue) {
      Options.From = Argv[++I];
    } else if (Arg == "--to" && HasValue) {
      Options.To = Argv[++I];
    } else if (Arg == "-o" && HasValue) {
      Options.Out = Argv[++I];
    } else {
      return false;
    }
  }
  if (Options.Out.empty() || Options.From.empty() != Options.To.empty()) return false;
  if (Options.Sheet) return Options.Style < 0 && Options.Progress < 0;
  return !Options.From.empty() && Options.Style >= 0 && Options.Progress >= 0;
}

// Converting to RGB32 first gives each scanline Width 32-bit pixels whatever format was read; rows
// are copied one at a time because each side has its own row start.
TPixelFrame FrameOf(const QImage& Image) {
  const QImage Rgb = Image.convertToFormat(QImage::Format_RGB32);
  TPixelFrame Frame(Rgb.width(), Rgb.height());
  for (int Y = 0; Y < Frame.Height; ++Y)
    std::memcpy(Frame.Row(Y), Rgb.constScanLine(Y), static_cast<size_t>(Frame.Width) * sizeof(uint32_t));
  return Frame;
}

QImage ImageOf(const TPixelFrame& Frame) {
  QImage Image(Frame.Width, Frame.Height, QImage::Format_RGB32);
  for (int Y = 0; Y < Frame.Height; ++Y)
    std::memcpy(Image.scanLine(Y), Frame.Row(Y), static_cast<size_t>(Frame.Width) * sizeof(uint32_t));
  return Image;
}

QImage LoadPicture(const std::string& Path) {
  QImage Image(QString::fromStdString(Path));
  if (Image.isNull()) throw std::runtime_error("cannot read picture " + Path);
  return Image;
}

// The old and new pictures at Size (or at the old one's own size when Size is empty): the new
// one is scaled to the old one's size, as the player's frames always match.
void LoadPair(const TOptions& Options, QSize Size, TPixelFrame& From, TPixelFrame& To) {
  QImage Old = LoadPicture(Options.From);
  // The aspect ratio is ignored so the frame fills Size exactly.
  if (!Size.isEmpty()) Old = Old.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Scaling the new picture to the old one's size, not to Size, keeps both frames equal even when
  // Size is empty.
  const QImage New = LoadPicture(Options.To).scaled(Old.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  From = FrameOf(Old);
  To = FrameOf(New);
}

// Default sheet pictures, chosen so every kind of effect shows: a cool, ringed picture for the
// old one and a warm, striped one for the new, each with detail in both directions so slides
// and zooms are told apart from wipes.
TPixelFrame Rings() {
  TPixelFrame Frame(CellWidth, CellHeight);
  for (int Y = 0; Y < CellHeight; ++Y)
    for (int X = 0; X < CellWidth; ++X) {
      const int DX = X - CellWidth / 2, DY = Y - CellHeight / 2;
      // Rings are bands of squared distance 120 wide: at the centre the sum is 0, giving bright
      // blue 0xC0; 11 pixels to the side 121/120 = 1, giving 0x60.
      const bool Ring = ((DX * DX + DY * DY) / 120) % 2 == 0;
      const uint32_t Blue = Ring ? 0xC0u : 0x60u;
      // Green is the row (0..89) and red is X/8 (0..19), so each stays within its byte and the
      // picture shades along both axes.
      Frame.Row(Y)[X] = 0xFF000000u | (static_cast<uint32_t>(Y) << 8) | Blue | (static_cast<uint32_t>(X / 8) << 16);
    }
  return Frame;
}

TPixelFrame Stripes() {
  TPixelFrame Frame(CellWidth, CellHeight);
  for (int Y = 0; Y < CellHeight; ++Y)
    for (int X = 0; X < CellWidth; ++X) {
      const bool Stripe = ((X + Y) / 12) % 2 == 0;
      const uint32_t Red = Stripe ? 0xF0u : 0xB0u;
      // The highest values are 0x90+89 = 0xE9 and 0x30+159/4 = 0x57, both below 0x100, so green
      // never spills into red.
      const uint32_t Green = static_cast<uint32_t>(Stripe ? 0x90 + Y : 0x30 + X / 4);
      Frame.Row(Y)[X] = 0xFF000000u | (Red << 16) | (Green << 8) | 0x20u;
    }
  return Frame;
}

QImage ContactSheet(const TPixelFrame& From, const TPixelFrame& To) {
  // Rounds up, so a partly filled last row still gets room: for example, 17 styles at 8 columns
  // give (17+7)/8 = 3 rows.
  const int Rows = (TransitionStyleCount + SheetColumns - 1) / SheetColumns;
  const int PitchX = CellWidth + Gap, PitchY = CellHeight + LabelHeight + Gap;
  QImage Sheet(Gap + SheetColumns * PitchX, Gap + Rows * PitchY, QImage::Format_RGB32);
  Sheet.fill(QColor(40, 40, 40));
  QPainter Painter(&Sheet);
  QFont Font = Painter.font();
  Font.setPixelSize(10);
  Painter.setFont(Font);
  Painter.setPen(Qt::white);
  TPixelFrame Frame;
  for (int Style = 0; Style < TransitionStyleCount; ++Style) {
    const int X = Gap + (Style % SheetColumns) * PitchX;
    const int Y = Gap + (Style / SheetColumns) * PitchY;
    // Every style is shown at progress 50, halfway through the 0..100 range that Run accepts.
    RenderTransition(Style, From, To, 50, SheetSeed, Frame);
    Painter.drawImage(X, Y, ImageOf(Frame));
    const QString Label = QString::number(Style) + "  " + QString::fromUtf8(TransitionName(Style));
    Painter.drawText(QRect(X, Y + CellHeight + 2, CellWidth, LabelHeight - 2), Qt::AlignLeft | Qt::TextWordWrap,
                     Label);
  }
  Painter.end();
  return Sheet;
}

void Save(const QImage& Image, const std::string& Path) {
  if (!Image.save(QString::fromStdString(Path))) throw std::runtime_error("cannot write " + Path);
}

int Run(const TOptions& Options) {
  if (!Options.Sheet) {
    if (Options.Style >= TransitionStyleCount) throw std::runtime_error("style must be 0 to 127");
    if (Options.Progress > 100) throw std::runtime_error("progress must be 0 to 100");
    TPixelFrame From, To, Out;
    LoadPair(Options, QSize(), From, To);
    RenderTransition(Options.Style, From, To, Options.Progress, SheetSeed, Out);
    Save(ImageOf(Out), Options.Out);
    return 0;
  }
  // Text on a QImage needs a GUI application for its fonts; a headless one is enough.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps a reference to its argument count, so AppArgc and AppArgv must outlive
  // App; all three are locals of this function.
  int AppArgc = 1;
  char AppName[] = "ssptool";
  char* AppArgv[] = {AppName, nullptr};
  QGuiApplication App(AppArgc, AppArgv);
  TPixelFrame From = Rings(), To = Stripes();
  if (!Options.From.empty()) LoadPair(Options, QSize(CellWidth, CellHeight), From, To);
  Save(ContactSheet(From, To), Options.Out);
  return 0;
}

}  // namespace

// Returns 0 on success. Returns 1 for bad usage after printing the usage line, and 1 for any
// std::exception from Run after printing its message.
int CommandTransition(int Argc, char** Argv) {
  TOptions Options;
  if (!ParseOptions(Argc, Argv, Options)) {
    std::fputs("usage: ssptool transition --style N --from A --to B --progress P -o OUT.png | "
               "--sheet [--from A --to B] -o OUT.png\n",
               stderr);
    return 1;
  }
  try {
    return Run(Options);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "ssptool transition: %s\n", Error.what());
    return 1;
  }
}
