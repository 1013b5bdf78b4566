// Runs the built ssptool on shows made by the writer and checks its output with the reader.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>
#include <csetjmp>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "ShowFileFormat.h"
#include "ShowFixture.h"
#include "TestFolder.h"
#include "UnitScreenSaverFile.h"

namespace {

using nlohmann::json;

// Exit code, or -1 when the process did not exit normally, plus everything it printed.
struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// Same shell quoting as the install test: each ' becomes '\'' inside single quotes.
std::string Quoted(const std::string& Text) {
  std::string Result = "'";
  for (char C : Text) Result += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Result + "'";
}

// Runs the tool through the shell with output captured in the test folder, then deletes the
// capture files so directory listings in the tests see only what the tool left.
TRun Ssptool(const TTestFolder& Folder, const std::vector<std::string>& Args) {
  std::string Command = Quoted(SSPTOOL_PATH);
  for (const std::string& Arg : Args) Command += " " + Quoted(Arg);
  const std::string OutFile = Folder.File(".stdout"), ErrFile = Folder.File(".stderr");
  Command += " >" + Quoted(OutFile) + " 2>" + Quoted(ErrFile);
  const int Raw = std::system(Command.c_str());
  TRun Run;
  Run.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
  const auto Out = ReadBytes(OutFile), Err = ReadBytes(ErrFile);
  Run.Out.assign(Out.begin(), Out.end());
  Run.Err.assign(Err.begin(), Err.end());
  // Without this removal the listing in ErrorsLeaveNothingBehind would find .stdout and .stderr.
  std::filesystem::remove(OutFile);
  std::filesystem::remove(ErrFile);
  return Run;
}

// Show bytes as dump renders them: one code point per byte, up to the first zero.
std::string AsText(const std::string& Bytes) {
  std::string Text;
  for (unsigned char C : Bytes) {
    if (C == 0) break;
    if (C < 0x80) {
      Text += static_cast<char>(C);
    } else {
      Text += static_cast<char>(0xC0 | C >> 6);
      Text += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Text;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& Store, int32_t Offset, int32_t Length) {
  // Empty for a negative offset or length or a range past the end, so StoreOffset -2 gives no
  // bytes; the sum is taken in size_t so it cannot overflow int32_t.
  if (Offset < 0 || Length < 0 || static_cast<size_t>(Offset) + static_cast<size_t>(Length) > Store.size()) return {};
  return {Store.begin() + Offset, Store.begin() + Offset + Length};
}

std::vector<uint8_t> Noise(size_t Size, uint32_t Seed) {
  std::vector<uint8_t> Bytes(Size);
  // A linear congruential step per byte, keeping its top eight bits, so the same seed always
  // yields the same bytes.
  for (uint8_t& B : Bytes) B = static_cast<uint8_t>((Seed = Seed * 1664525u + 1013904223u) >> 24);
  return Bytes;
}

std::set<std::string> Keys(const json& Object) {
  std::set<std::string> Result;
  for (const auto& [Key, Value] : Object.items()) Result.insert(Key);
  return Result;
}

// Dumps a fixture with Latin-1 bytes, an embedded zero and a negative item offset, and compares
// every setting with what the reader gets from the same file.
TEST(SsptoolDump, PrintsEverySettingAsRead) {
  TTestFolder Folder;
  TShowFixture F;
  F.Strings["Title"] = std::string("Caf\xE9 \xFF", 6);
  // The explicit length keeps the bytes after the zero; the char pointer constructor would stop at
  // it.
  F.Strings["Note"] = std::string("shown\0hidden", 12);
  F.TransitionCount = 2;
  F.Styles = {9, 120};
  // The first path holds a Latin-1 byte, and the clip's negative StoreOffset must pass through the
  // dump unchanged.
  F.Pictures = {FixtureItem(mkPicture, "C:\\pics\\\xE0.jpg", 0, 100), FixtureItem(mkVideo, "clip.avi", -2)};
  F.Music = {FixtureItem(mkMusic, "song.mp3", 100, 7)};
  const std::string Path = Folder.Write("show.ssp", BuildShowBytes(F));
  const TRun Run = Ssptool(Folder, {"dump", Path});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const json Dump = json::parse(Run.Out);

  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Path, false));
  // Keys the dump has besides the ShowFields names.
  std::set<std::string> Expected = {"Signature", "FormatVersion", "TransitionStyles", "Reserved14", "OptionsTheme",
                                    "PicturePlaylist", "MusicPlaylist"};
  for (const TShowField& Field : ShowFields()) {
    Expected.insert(Field.Name);
    SCOPED_TRACE(Field.Name);
    // Strings are compared as AsText renders the reader's bytes, numbers directly; the font and
    // transitions are checked separately below.
    std::visit(
        [&](auto Member) {
          using M = decltype(Member);
          if constexpr (std::is_same_v<M, std::string TScreenSaverFile::*>)
            EXPECT_EQ(Dump[Field.Name], AsText(Show.*Member));
          else if constexpr (std::is_same_v<M, TFontField> || std::is_same_v<M, TTransitionsField>)
            return;
          else
            EXPECT_EQ(Dump[Field.Name], Show.*Member);
        },
        Field.Member);
  }
  // Exactly these keys: no setting missing and none extra.
  EXPECT_EQ(Keys(Dump), Expected);
  EXPECT_EQ(Dump["Title"], "Caf\u00E9 \u00FF");
  EXPECT_EQ(Dump["Note"], "shown");
  EXPECT_EQ(Dump["Signature"], 0xFFEEFFEEu);
  EXPECT_EQ(Dump["BackgroundColor"], Show.BackgroundColor);
  // GradientEndColor is FixtureUInt(29) = 0x80A0B01D, which must come out unsigned.
  EXPECT_GT(Dump["GradientEndColor"].get<int64_t>(), 0x80000000ll);
  // ImageInterval is FixtureInt(10) = -80010, which must come out signed.
  EXPECT_LT(Dump["ImageInterval"].get<int64_t>(), 0);
  EXPECT_EQ(Dump["Reserved14"], F.Reserved14);
  EXPECT_EQ(Dump["OptionsTheme"], "Fixture Theme");
  // The count as written, with its two styles.
  EXPECT_EQ(Dump["TransitionCount"], 2);
  EXPECT_EQ(Dump["TransitionStyles"], json::array({9, 120}));
  // The four flags are what the dump makes of the fixture's StyleFlags 0x0A.
  const json Font = {{"Name", "Fixture Sans"}, {"Color", F.FontColor}, {"Charset", F.FontCharset}, {"Size", F.FontSize},
                     {"Bold", false},          {"Italic", true},       {"Underline", false},        {"StrikeOut", true}};
  EXPECT_EQ(Dump["CaptionFont"], Font);
  ASSERT_EQ(Dump["PicturePlaylist"].size(), 2u);
  const json& First = Dump["PicturePlaylist"][0];
  EXPECT_EQ(Keys(First), (std::set<std::string>{"Kind", "Caption", "Path", "Extension", "StoreOffset", "StoreLength",
                                                 "Width", "Height", "ItemReserved"}));
  EXPECT_EQ(First["Path"], "C:\\pics\\\u00E0.jpg");
  EXPECT_EQ(First["Kind"], 1);
  EXPECT_EQ(First["StoreLength"], 100);
  EXPECT_EQ(First["ItemReserved"], -77);
  EXPECT_EQ(Dump["PicturePlaylist"][1]["StoreOffset"], -2);
  EXPECT_EQ(Dump["MusicPlaylist"][0]["Path"], "song.mp3");
}

// With a foreign signature the reader keeps its defaults, such as ImageInterval 15 instead of the
// fixture's -80010 and empty playlists, yet the dump still reports the signature it found.
TEST(SsptoolDump, WrongSignatureDumpsTheDefaults) {
  TTestFolder Folder;
  TShowFixture F;
  F.Signature = 0x01020304;
  const std::string Path = Folder.Write("show.ssp", BuildShowBytes(F));
  const TRun Run = Ssptool(Folder, {"dump", Path});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const json Dump = json::parse(Run.Out);
  EXPECT_EQ(Dump["Signature"], 0x01020304u);
  EXPECT_EQ(Dump["FormatVersion"], 0x10005u);
  EXPECT_EQ(Dump["ImageInterval"], 15);
  EXPECT_EQ(Dump["Title"], "");
  EXPECT_EQ(Dump["TransitionStyles"], json::array());
  EXPECT_EQ(Dump["PicturePlaylist"], json::array());
  EXPECT_EQ(Dump["MusicPlaylist"], json::array());
}

// Styles is cleared because BuildShowBytes writes every entry of it after the count; the dump must
// read no styles for a count below one.
TEST(SsptoolDump, NegativeTransitionCountListsNoStyles) {
  TTestFolder Folder;
  TShowFixture F;
  F.TransitionCount = -5;
  F.Styles.clear();
  const TRun Run = Ssptool(Folder, {"dump", Folder.Write("show.ssp", BuildShowBytes(F))});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const json Dump = json::parse(Run.Out);
  EXPECT_EQ(Dump["TransitionCount"], -5);
  EXPECT_EQ(Dump["TransitionStyles"], json::array());
}

// A cut at 40 bytes falls inside AuthorName: signature and version fill bytes 0 to 7, Title's
// 4-byte length and 15 characters fill 8 to 26, and AuthorName's length and text fill 27 to 45.
TEST(SsptoolDump, UnreadableShowsFailWithOneLine) {
  TTestFolder Folder;
  const std::vector<uint8_t> Full = BuildShowBytes(TShowFixture{});
  const std::vector<std::string> Paths = {
      Folder.File("missing.ssp"),
      Folder.Write("short.ssp", std::vector<uint8_t>(Full.begin(), Full.begin() + 40)),
  };
  for (const std::string& Path : Paths) {
    const TRun Run = Ssptool(Folder, {"dump", Path});
    EXPECT_EQ(Run.Status, 1) << Path;
    EXPECT_EQ(Run.Out, "");
    EXPECT_NE(Run.Err.find(Path), std::string::npos) << Run.Err;
    // The failure is reported as exactly one line on standard error, naming the path, with nothing
    // on standard output.
    EXPECT_EQ(std::count(Run.Err.begin(), Run.Err.end(), '\n'), 1) << Run.Err;
  }
}

// Dump then pack must reproduce the fixture's bytes exactly, including Latin-1 bytes in AuthorName
// and items with store offsets but no store content; with no File entries, pack still makes an
// empty .mda.
TEST(SsptoolPack, DumpThenPackGivesTheSameShowFile) {
  TTestFolder Folder;
  TShowFixture F;
  F.Strings["AuthorName"] = "\xC0\xFF\x7F";
  F.Pictures = {FixtureItem(mkPicture, "a.jpg", 0, 100), FixtureItem(mkFlash, "x.swf", -5)};
  F.Music = {FixtureItem(mkMusic, "b.wav", 100, 3)};
  const std::vector<uint8_t> Original = BuildShowBytes(F);
  const TRun Dump = Ssptool(Folder, {"dump", Folder.Write("show.ssp", Original)});
  ASSERT_EQ(Dump.Status, 0) << Dump.Err;
  Folder.Write("show.json", std::vector<uint8_t>(Dump.Out.begin(), Dump.Out.end()));
  const TRun Pack = Ssptool(Folder, {"pack", Folder.File("show.json"), "-o", Folder.File("again.ssp")});
  ASSERT_EQ(Pack.Status, 0) << Pack.Err;
  EXPECT_EQ(ReadBytes(Folder.File("again.ssp")), Original);
  EXPECT_TRUE(std::filesystem::exists(Folder.File("again.mda")));
  EXPECT_EQ(std::filesystem::file_size(Folder.File("again.mda")), 0u);
}

// Items with File copy that file's bytes into the store and take Path from its file name unless
// Path is given; keys left out keep the defaults.
TEST(SsptoolPack, FilesGoIntoTheStore) {
  TTestFolder Folder;
  std::filesystem::create_directory(Folder.File("media"));
  const std::vector<uint8_t> Picture = Noise(300000, 1), Tune = Noise(12345, 2);
  Folder.Write("media/photo.jpg", Picture);
  Folder.Write("media/tune.mp3", Tune);
  const json Input = {
      {"Title", "Packed \u00C5"},
      {"ImageInterval", 9},
      {"GradientStartColor", 0xFF00FF00u},
      {"CaptionFont", {{"Name", "DejaVu Sans"}, {"Size", 22}, {"Underline", true}}},
      {"TransitionStyles", {4, 5, 6}},
      {"Reserved14", 3},
      {"OptionsTheme", "Dark"},
      {"PicturePlaylist",
       {{{"File", "media/photo.jpg"}, {"Caption", "First"}, {"Width", 64}},
        {{"Kind", 3}, {"Path", "C:\\clip.avi"}, {"StoreOffset", -2}}}},
      {"MusicPlaylist", {{{"File", Folder.File("media/tune.mp3")}, {"Path", "renamed.mp3"}}}},
  };
  const std::string Json = Input.dump();
  Folder.Write("in.json", std::vector<uint8_t>(Json.begin(), Json.end()));
  const TRun Run = Ssptool(Folder, {"pack", Folder.File("in.json"), "-o", Folder.File("out")});
  ASSERT_EQ(Run.Status, 0) << Run.Err;

  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Folder.File("out.ssp"), false));
  EXPECT_EQ(Show.FormatVersion, 0x10005u);
  EXPECT_EQ(Show.Title, "Packed \xC5");
  EXPECT_EQ(Show.ImageInterval, 9);
  EXPECT_EQ(Show.MusicInterval, 5);  // missing keys keep the defaults
  EXPECT_EQ(Show.GradientStartColor, 0xFF00FF00u);
  EXPECT_EQ(Show.CaptionFont.Name, "DejaVu Sans");
  EXPECT_EQ(Show.CaptionFont.Size, 22);
  EXPECT_TRUE(Show.CaptionFont.Underline);
  EXPECT_FALSE(Show.CaptionFont.Bold);
  // The count follows the length of TransitionStyles.
  EXPECT_EQ(Show.TransitionCount, 3);
  EXPECT_EQ(Show.TransitionStyles[2], 6);
  EXPECT_EQ(Show.Reserved14, 3);
  EXPECT_EQ(Show.OptionsTheme, "Dark");
  ASSERT_EQ(Show.PicturePlaylist.Count(), 2);
  ASSERT_EQ(Show.MusicPlaylist.Count(), 1);
  const std::vector<uint8_t> Store = ReadBytes(Folder.File("out.mda"));
  // Only the two File items add bytes; the clip refers to no store content.
  EXPECT_EQ(Store.size(), Picture.size() + Tune.size());
  TItemRecord Photo, Clip, Song;
  Show.PicturePlaylist.Get(0, Photo);
  Show.PicturePlaylist.Get(1, Clip);
  Show.MusicPlaylist.Get(0, Song);
  EXPECT_EQ(Photo.Path, "photo.jpg");
  EXPECT_EQ(Photo.Extension, ".jpg");
  EXPECT_EQ(Photo.Kind, mkPicture);
  EXPECT_EQ(Photo.Caption, "First");
  EXPECT_EQ(Photo.Width, 64);
  EXPECT_EQ(Slice(Store, Photo.StoreOffset, Photo.StoreLength), Picture);
  // The input offset -2 reads back as StoreOffsetProgramFolder.
  EXPECT_EQ(Clip.StoreOffset, StoreOffsetProgramFolder);
  EXPECT_EQ(Clip.Kind, mkVideo);
  // No extension is stored for the clip even though its Path ends in .avi.
  EXPECT_EQ(Clip.Extension, "");
  EXPECT_EQ(Song.Path, "renamed.mp3");
  EXPECT_EQ(Song.Kind, mkMusic);
  EXPECT_EQ(Slice(Store, Song.StoreOffset, Song.StoreLength), Tune);
}

// Each case gets a fresh folder and must fail with one line and leave only in.json and media, so
// no output show or store is left, even when, as with the missing second file, the first item
// could have been packed.
TEST(SsptoolPack, ErrorsLeaveNothingBehind) {
  struct TCase {
    const char* Name;
    std::string Json;
  };
  const TCase Cases[] = {
      {"bad JSON", "{\"Title\": "},
      {"not an object", "[1, 2]"},
      {"missing file", R"({"PicturePlaylist": [{"File": "media/a.jpg"}, {"File": "media/none.jpg"}]})"},
      {"code point above 255", R"({"MusicPlaylist": [{"Caption": "\u0151"}]})"},
      {"string for a number", R"({"ImageInterval": "8"})"},
      {"byte out of range", R"({"ImageTile": 256})"},
      {"int out of range", R"({"Reserved13": 2147483648})"},
      {"negative colour", R"({"BackgroundColor": -1})"},
      {"fraction", R"({"MusicInterval": 1.5})"},
      {"unknown key", R"({"Titel": "x"})"},
      {"unknown item key", R"({"PicturePlaylist": [{"Captoin": "x"}]})"},
      {"count against styles", R"({"TransitionCount": 2, "TransitionStyles": [1]})"},
      {"too many styles", R"({"TransitionCount": 257})"},
      {"file and offset", R"({"PicturePlaylist": [{"File": "media/a.jpg", "StoreOffset": 0}]})"},
      {"font flag as number", R"({"CaptionFont": {"Bold": 1}})"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestFolder Folder;
    std::filesystem::create_directory(Folder.File("media"));
    Folder.Write("media/a.jpg", Noise(1000, 3));
    Folder.Write("in.json", std::vector<uint8_t>(Case.Json.begin(), Case.Json.end()));
    const TRun Run = Ssptool(Folder, {"pack", Folder.File("in.json"), "-o", Folder.File("out.ssp")});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(std::count(Run.Err.begin(), Run.Err.end(), '\n'), 1) << Run.Err;
    std::set<std::string> Left;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path))
      Left.insert(Entry.path().filename().string());
    EXPECT_EQ(Left, (std::set<std::string>{"in.json", "media"}));
  }
}

// A JPEG of W x H in one colour, made with the encoder the player's decoder pairs with.
std::vector<uint8_t> MakeJpeg(int W, int H) {
  // Compresses a single-colour image into a buffer libjpeg allocates, copied out and then released
  // with free; errors go to libjpeg's default handler, which ends the process.
  jpeg_compress_struct Info{};
  jpeg_error_mgr Errors{};
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = static_cast<JDIMENSION>(W);
  Info.image_height = static_cast<JDIMENSION>(H);
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&Info);
  jpeg_start_compress(&Info, TRUE);
  // Every sample is 200, so each row is the same grey line.
  std::vector<uint8_t> Row(static_cast<size_t>(W) * 3, 200);
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW Line = Row.data();
    jpeg_write_scanlines(&Info, &Line, 1);
  }
  jpeg_finish_compress(&Info);
  std::vector<uint8_t> Bytes(Buffer, Buffer + Size);
  jpeg_destroy_compress(&Info);
  std::free(Buffer);
  return Bytes;
}

// Decodes JPEG bytes fully; false for anything libjpeg rejects.
bool DecodeJpeg(const std::vector<uint8_t>& Bytes, int& W, int& H, std::vector<uint8_t>& Pixels) {
  // libjpeg's default error_exit ends the process, so it is replaced by a longjmp back to setjmp;
  // the cast from C->err works because Manager is the first member of TErrors.
  struct TErrors {
    jpeg_error_mgr Manager;
    jmp_buf Escape;
  } Errors{};
  jpeg_decompress_struct Info{};
  Info.err = jpeg_std_error(&Errors.Manager);
  Errors.Manager.error_exit = [](j_common_ptr C) { std::longjmp(reinterpret_cast<TErrors*>(C->err)->Escape, 1); };
  // Volatile so the value read after a longjmp is the one last stored.
  volatile bool Ok = false;
  if (setjmp(Errors.Escape) == 0) {
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Bytes.data(), static_cast<unsigned long>(Bytes.size()));
    jpeg_read_header(&Info, TRUE);
    Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Info);
    W = static_cast<int>(Info.output_width);
    H = static_cast<int>(Info.output_height);
    Pixels.resize(static_cast<size_t>(W) * static_cast<size_t>(H) * 3);
    while (Info.output_scanline < Info.output_height) {
      // Rows are decoded straight into Pixels, 3 bytes per pixel, at row output_scanline.
      JSAMPROW Line = Pixels.data() + static_cast<size_t>(Info.output_scanline) * static_cast<size_t>(W) * 3;
      jpeg_read_scanlines(&Info, &Line, 1);
    }
    jpeg_finish_decompress(&Info);
    Ok = true;
  }
  // Runs on success and after a longjmp alike.
  jpeg_destroy_decompress(&Info);
  return Ok;
}

class SsptoolMake : public ::testing::Test {
 protected:
  // The pictures folder holds a JPEG, a PNG whose left half is transparent, and a text file that
  // is not a picture; the music folder holds an upper-case .MP3 and another text file.
  void SetUp() override {
    std::filesystem::create_directory(Folder.File("pics"));
    std::filesystem::create_directory(Folder.File("music"));
    Jpeg = MakeJpeg(48, 32);
    Folder.Write("pics/b photo.jpg", Jpeg);
    QImage Png(40, 30, QImage::Format_ARGB32);
    Png.fill(QColor(255, 0, 0, 255));
    for (int X = 0; X < 20; ++X)
      for (int Y = 0; Y < 30; ++Y) Png.setPixelColor(X, Y, QColor(0, 0, 255, 0));  // transparent half
    ASSERT_TRUE(Png.save(QString::fromStdString(Folder.File("pics/a drawing.png")), "PNG"));
    Folder.Write("pics/notes.txt", {'h', 'i'});
    Tune = Noise(5000, 4);
    Folder.Write("music/tune.MP3", Tune);
    Folder.Write("music/cover.txt", {'x'});
  }

  TTestFolder Folder;
  std::vector<uint8_t> Jpeg, Tune;
};

// Run twice: the first must fail because out does not exist, the second must pack both pictures as
// JPEG in name order and the tune unchanged.
TEST_F(SsptoolMake, PacksEveryPictureAsJpeg) {
  const TRun Run = Ssptool(Folder, {"make", "--title", "Holiday", "--pictures", Folder.File("pics"), "--music",
                                    Folder.File("music"), "--captions", "-o", Folder.File("out/holiday.ssp")});
  EXPECT_EQ(Run.Status, 1) << "the output folder does not exist";
  std::filesystem::create_directory(Folder.File("out"));
  const TRun Made = Ssptool(Folder, {"make", "--title", "Holiday", "--pictures", Folder.File("pics"), "--music",
                                     Folder.File("music"), "--captions", "-o", Folder.File("out/holiday.ssp")});
  ASSERT_EQ(Made.Status, 0) << Made.Err;
  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Folder.File("out/holiday.ssp"), false));
  EXPECT_EQ(Show.Title, "Holiday");
  // These are the presentation settings make writes with --captions.
  EXPECT_EQ(Show.CaptionLocation, 5);
  EXPECT_TRUE(Show.CaptionFont.Bold);
  EXPECT_EQ(Show.CaptionFont.Color, 0x00FFFFFFu);
  EXPECT_EQ(Show.BackgroundMode, 1);
  EXPECT_EQ(Show.TransitionCount, 6);
  for (int I = 0; I < 6; ++I) {
    EXPECT_GE(Show.TransitionStyles[static_cast<size_t>(I)], 1);
    EXPECT_LE(Show.TransitionStyles[static_cast<size_t>(I)], 127);
  }
  const std::vector<uint8_t> Store = ReadBytes(Folder.File("out/holiday.mda"));
  ASSERT_EQ(Show.PicturePlaylist.Count(), 2);
  struct TExpected {
    const char *Path, *Caption, *Extension;
    int W, H;
  };
  const TExpected Expected[] = {{"a drawing.png", "a drawing", ".png", 40, 30}, {"b photo.jpg", "b photo", ".jpg", 48, 32}};
  for (int I = 0; I < 2; ++I) {
    TItemRecord Item;
    Show.PicturePlaylist.Get(I, Item);
    SCOPED_TRACE(Item.Path);
    EXPECT_EQ(Item.Path, Expected[I].Path);
    EXPECT_EQ(Item.Caption, Expected[I].Caption);
    EXPECT_EQ(Item.Extension, Expected[I].Extension);
    EXPECT_EQ(Item.Kind, mkPicture);
    EXPECT_EQ(Item.Width, Expected[I].W);
    EXPECT_EQ(Item.Height, Expected[I].H);
    const std::vector<uint8_t> Range = Slice(Store, Item.StoreOffset, Item.StoreLength);
    // A whole JPEG starts with the FF D8 marker and ends with FF D9.
    ASSERT_GE(Range.size(), 4u);
    EXPECT_EQ(Range[0], 0xFF);
    EXPECT_EQ(Range[1], 0xD8);
    EXPECT_EQ(Range[Range.size() - 2], 0xFF);
    EXPECT_EQ(Range[Range.size() - 1], 0xD9);
    int W = 0, H = 0;
    std::vector<uint8_t> Pixels;
    ASSERT_TRUE(DecodeJpeg(Range, W, H, Pixels));
    EXPECT_EQ(W, Expected[I].W);
    EXPECT_EQ(H, Expected[I].H);
    // Index is (row * 40 + column) * 3 + channel: the first check reads blue at column 5 of row
    // 15, inside the transparent half, the second reads red at column 35.
    if (I == 0) {
      // Transparent on the left lies over black; opaque red on the right stays red.
      EXPECT_LT(Pixels[(15 * 40 + 5) * 3 + 2], 40);
      EXPECT_GT(Pixels[(15 * 40 + 35) * 3], 200);
    } else {
      EXPECT_EQ(Range, Jpeg);  // a JPEG goes in unchanged
    }
  }
  ASSERT_EQ(Show.MusicPlaylist.Count(), 1);
  TItemRecord Song;
  Show.MusicPlaylist.Get(0, Song);
  // The file name keeps its case; the caption drops the extension.
  EXPECT_EQ(Song.Path, "tune.MP3");
  EXPECT_EQ(Song.Kind, mkMusic);
  EXPECT_EQ(Song.Caption, "tune");
  EXPECT_EQ(Slice(Store, Song.StoreOffset, Song.StoreLength), Tune);
}

// The two clips sort after the pictures, at indices 2 and 3, and go into the store byte for byte
// with a kind chosen by extension.
TEST_F(SsptoolMake, PacksClipsAsTheyAre) {
  const std::vector<uint8_t> Video = Noise(3000, 7), Real = Noise(2000, 9);
  Folder.Write("pics/c clip.MPG", Video);
  Folder.Write("pics/d clip.rm", Real);
  const TRun Made = Ssptool(Folder, {"make", "--title", "Clips", "--pictures", Folder.File("pics"), "-o",
                                     Folder.File("clips.ssp")});
  ASSERT_EQ(Made.Status, 0) << Made.Err;
  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Folder.File("clips.ssp"), false));
  const std::vector<uint8_t> Store = ReadBytes(Folder.File("clips.mda"));
  ASSERT_EQ(Show.PicturePlaylist.Count(), 4);
  const struct {
    int Index;
    const char* Path;
    uint8_t Kind;
    // Bound to Video and Real, which outlive the loop.
    const std::vector<uint8_t>& Bytes;
  } Cases[] = {{2, "c clip.MPG", mkVideo, Video}, {3, "d clip.rm", mkRealMedia, Real}};
  for (const auto& Case : Cases) {
    TItemRecord Item;
    Show.PicturePlaylist.Get(Case.Index, Item);
    EXPECT_EQ(Item.Path, Case.Path);
    EXPECT_EQ(Item.Kind, Case.Kind);
    EXPECT_EQ(Slice(Store, Item.StoreOffset, Item.StoreLength), Case.Bytes);
  }
}

// With --link and no --captions, the PNG is referenced by its absolute path with StoreOffsetFile
// and no caption, while the JPEG is still packed, at store offset 0.
TEST_F(SsptoolMake, LinkReferencesOtherFormatsByPath) {
  const TRun Run = Ssptool(Folder, {"make", "--title", "Linked", "--pictures", Folder.File("pics"), "--link", "-o",
                                    Folder.File("linked")});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Folder.File("linked.ssp"), false));
  EXPECT_EQ(Show.CaptionLocation, 0);
  ASSERT_EQ(Show.PicturePlaylist.Count(), 2);
  TItemRecord Drawing, Photo;
  Show.PicturePlaylist.Get(0, Drawing);
  Show.PicturePlaylist.Get(1, Photo);
  EXPECT_EQ(Drawing.StoreOffset, StoreOffsetFile);
  EXPECT_EQ(Drawing.Path, Folder.File("pics/a drawing.png"));
  EXPECT_EQ(Drawing.Caption, "");
  EXPECT_EQ(Drawing.Width, 40);
  EXPECT_EQ(Photo.StoreOffset, 0);
  EXPECT_EQ(Slice(ReadBytes(Folder.File("linked.mda")), Photo.StoreOffset, Photo.StoreLength), Jpeg);
}

// Each must fail and leave neither x.ssp nor x.mda: a missing pictures folder, a folder with no
// pictures, and no --title.
TEST_F(SsptoolMake, MissingFoldersFail) {
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"make", "--title", "T", "--pictures", Folder.File("none"), "-o", Folder.File("x")},
        std::vector<std::string>{"make", "--title", "T", "--pictures", Folder.File("music"), "-o", Folder.File("x")},
        std::vector<std::string>{"make", "--pictures", Folder.File("pics"), "-o", Folder.File("x")}}) {
    const TRun Run = Ssptool(Folder, Args);
    EXPECT_EQ(Run.Status, 1) << Args[4];
    EXPECT_FALSE(std::filesystem::exists(Folder.File("x.ssp")));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("x.mda")));
  }
}

}  // namespace
