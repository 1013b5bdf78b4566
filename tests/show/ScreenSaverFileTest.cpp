/*
 * Checks TScreenSaverFile through TMulitFile: the defaults that a new or closed show holds, the
 * setters and their OnChange callback, the TItemList playlists, and the opening, closing and
 * saving of files built by BuildShowBytes from a TShowFixture. Defaults are checked by walking the
 * field table from ShowFields, so each field there must either default to zero or empty or be
 * listed in NonZeroDefaults. The save tests also check that a failed or read-only save leaves the
 * file's bytes as they were and that no extra file is left in the folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "ShowFileFormat.h"
#include "ShowFixture.h"
#include "TestFolder.h"
#include "UnitScreenSaverFile.h"

namespace {

// The settings whose default is not zero or empty; every other field of the table must be.
struct TDefault {
  const char* Name;
  int64_t Value;
};
// Names must match Field.Name in the table exactly; a misspelled name would make ExpectedDefault
// expect zero for that field.
constexpr TDefault NonZeroDefaults[] = {
    {"ImageInterval", 15}, {"MusicInterval", 5},       {"GradientStartColor", 0xFFFFFF}, {"BackgroundPictureMode", 1},
    {"Reserved2", 40},     {"LogoOffset", -1},         {"PreviewPictureOffset", -1},
};

// Linear search: any name not listed gives 0, and if a name were repeated the first entry would
// win.
int64_t ExpectedDefault(const std::string& Name) {
  for (const TDefault& D : NonZeroDefaults)
    if (Name == D.Name) return D.Value;
  return 0;
}

// Every setting of the field table is at its default (fonts and transitions checked apart).
void ExpectDefaults(const TScreenSaverFile& Show) {
  for (const TShowField& Field : ShowFields()) {
    SCOPED_TRACE(Field.Name);
    // Dispatches on the type held in the variant. String members must be empty, the font field is
    // compared with TShowFont::Default(), and the transitions field is checked only by its count.
    // Every other member is widened to int64_t, so that unsigned values and -1 offsets compare
    // correctly, and is matched against ExpectedDefault.
    std::visit(
        [&](auto Member) {
          using M = decltype(Member);
          if constexpr (std::is_same_v<M, std::string TScreenSaverFile::*>)
            EXPECT_EQ(Show.*Member, "");
          else if constexpr (std::is_same_v<M, TFontField>)
            EXPECT_EQ(Show.CaptionFont, TShowFont::Default());
          else if constexpr (std::is_same_v<M, TTransitionsField>)
            EXPECT_EQ(Show.TransitionCount, 0);
          else
            EXPECT_EQ(static_cast<int64_t>(Show.*Member), ExpectedDefault(Field.Name));
        },
        Field.Member);
  }
  EXPECT_EQ(Show.Signature, 0xFFEEFFEEu);
  EXPECT_EQ(Show.FormatVersion, 0x10005u);
  EXPECT_EQ(Show.PicturePlaylist.Count(), 0);
  EXPECT_EQ(Show.MusicPlaylist.Count(), 0);
}

TEST(ScreenSaverFile, NewObjectHoldsTheDefaults) {
  TMulitFile Show;
  ExpectDefaults(Show);
  EXPECT_FALSE(Show.IsOpen);
  EXPECT_EQ(Show.FileName, "");
  EXPECT_FALSE(Show.CaptionFont.Bold || Show.CaptionFont.Italic || Show.CaptionFont.Underline ||
               Show.CaptionFont.StrikeOut);
  // Checked apart from ExpectDefaults because Close keeps these two, as the close test shows.
  EXPECT_EQ(Show.Reserved14, 0);
  EXPECT_EQ(Show.OptionsTheme, "");
}

struct TSetterCase {
  const char* Name;
  void (*Set)(TScreenSaverFile&, int32_t);
  int32_t (*Get)(const TScreenSaverFile&);
  int32_t NewValue;
};

// Both macros build a TSetterCase from captureless lambdas, which convert to the plain function
// pointers. BYTE_SETTER narrows the value to uint8_t before calling Set<Field> and widens the
// field again on reading, so each NewValue must fit in a byte. It must also differ from the
// default, or the first change would not fire.
#define BYTE_SETTER(Field, Value)                                                              \
  TSetterCase {                                                                                \
    #Field, [](TScreenSaverFile& S, int32_t V) { S.Set##Field(static_cast<uint8_t>(V)); },     \
        [](const TScreenSaverFile& S) { return static_cast<int32_t>(S.Field); }, Value         \
  }
#define INT_SETTER(Field, Value)                                                                          \
  TSetterCase {                                                                                           \
    #Field, [](TScreenSaverFile& S, int32_t V) { S.Set##Field(V); }, [](const TScreenSaverFile& S) { return S.Field; }, \
        Value                                                                                             \
  }

const TSetterCase SetterCases[] = {
    BYTE_SETTER(DisableMouse, 1),        BYTE_SETTER(DisableKeyPress, 1),     BYTE_SETTER(CaptionLocation, 6),
    BYTE_SETTER(MediaPlayOrder, 1),      INT_SETTER(ImageInterval, 60),       BYTE_SETTER(ImageEnlargeFit, 1),
    BYTE_SETTER(ImageTile, 1),           BYTE_SETTER(ImageRandomPosition, 1), BYTE_SETTER(MovieDisplaySize, 6),
    BYTE_SETTER(MovieRandomPosition, 1), BYTE_SETTER(MovieMute, 1),           BYTE_SETTER(FlashDisplaySize, 3),
    BYTE_SETTER(FlashRandomPosition, 1), BYTE_SETTER(FlashAutoFlip, 1),       BYTE_SETTER(FlashAllowMouse, 1),
    BYTE_SETTER(MusicPlayOrder, 1),      INT_SETTER(MusicInterval, 1),        BYTE_SETTER(MusicRandomOne, 1),
    BYTE_SETTER(MusicMute, 1),
};

TEST(ScreenSaverFile, SettersFireOnChangeOnlyWhenTheValueChanges) {
  for (const TSetterCase& Case : SetterCases) {
    SCOPED_TRACE(Case.Name);
    // A fresh show for each case, so every count starts at zero.
    TMulitFile Show;
    int Fired = 0;
    Show.OnChange = [&](TScreenSaverFile& Sender) {
      EXPECT_EQ(&Sender, &Show);
      ++Fired;
    };
    // The order matters. Writing the current value fires nothing, and a new value fires once.
    // Repeating that value fires nothing, and restoring the old value fires again.
    const int32_t Old = Case.Get(Show);
    Case.Set(Show, Old);
    EXPECT_EQ(Fired, 0);
    Case.Set(Show, Case.NewValue);
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(Case.Get(Show), Case.NewValue);
    Case.Set(Show, Case.NewValue);
    EXPECT_EQ(Fired, 1);
    Case.Set(Show, Old);
    EXPECT_EQ(Fired, 2);
  }
}

TEST(ScreenSaverFile, FontSetterCopiesAndAlwaysFires) {
  TMulitFile Show;
  int Fired = 0;
  Show.OnChange = [&](TScreenSaverFile&) { ++Fired; };
  // Unlike the value setters, the font setter fires even when it is passed an equal font.
  Show.SetCaptionFont(Show.CaptionFont);
  EXPECT_EQ(Fired, 1);
  TShowFont Font{"Other Face", 0x00FF00, 0, 30, true, false, true, false};
  Show.SetCaptionFont(Font);
  EXPECT_EQ(Fired, 2);
  EXPECT_EQ(Show.CaptionFont, Font);
  // The show holds its own copy, so changing the caller's font afterwards leaves CaptionFont
  // alone.
  Font.Name = "Changed later";
  EXPECT_EQ(Show.CaptionFont.Name, "Other Face");
}

TEST(ScreenSaverFile, CloseReturnsToDefaultsButKeepsThemeAndReserved14) {
  TTestFolder Folder;
  TShowFixture Fixture;
  Fixture.Pictures = {FixtureItem(mkPicture, "a.jpg", 0, 10)};
  Fixture.Music = {FixtureItem(mkMusic, "b.mp3", 10, 10)};
  const std::string Path = Folder.Write("show.ssp", BuildShowBytes(Fixture));
  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Path, false));
  EXPECT_TRUE(Show.IsOpen);
  EXPECT_EQ(Show.FileName, Path);
  // FixtureInt derives each value from a field's index in the table; ImageInterval takes the value
  // for index 10.
  EXPECT_EQ(Show.ImageInterval, FixtureInt(10));
  EXPECT_EQ(Show.PicturePlaylist.Count(), 1);
  EXPECT_TRUE(Show.Close());
  EXPECT_FALSE(Show.IsOpen);
  EXPECT_EQ(Show.FileName, "");
  // Close restores every table default, but OptionsTheme and Reserved14 keep the values read from
  // the fixture.
  ExpectDefaults(Show);
  EXPECT_EQ(Show.OptionsTheme, "Fixture Theme");
  EXPECT_EQ(Show.Reserved14, 9);
  // With no file open, Save returns false rather than throwing.
  EXPECT_FALSE(Show.Save());
}

TEST(ItemList, GetCopiesInsideTheListAndLeavesTheRecordOtherwise) {
  TItemList List;
  TItemRecord Sentinel = FixtureItem(mkVideo, "sentinel.avi", -1);
  TItemRecord Out = Sentinel;
  // An empty list leaves Out untouched rather than clearing it.
  List.Get(0, Out);
  EXPECT_EQ(Out, Sentinel);
  int Fired = 0;
  List.OnChange = [&](TItemList& Sender) {
    ++Fired;
    EXPECT_EQ(&Sender, &List);
  };
  List.Add() = FixtureItem(mkPicture, "one.jpg", 0, 5);
  List.Add() = FixtureItem(mkMusic, "two.mp3", 5, 5);
  EXPECT_EQ(Fired, 2);
  // Index -1, an index one past the end and one far past it must all leave Out as it was.
  for (int Index : {-1, 2, 1000}) {
    Out = Sentinel;
    List.Get(Index, Out);
    EXPECT_EQ(Out, Sentinel) << Index;
  }
  List.Get(1, Out);
  EXPECT_EQ(Out, FixtureItem(mkMusic, "two.mp3", 5, 5));
  // Get fills a copy, so editing Out does not reach the stored record.
  Out.Caption = "changed copy";
  TItemRecord Again;
  List.Get(1, Again);
  EXPECT_EQ(Again.Caption, "caption of two.mp3");
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

TEST(ItemList, AddNotifiesBeforeTheRecordIsFilled) {
  TItemList List;
  int CountSeen = -1;
  List.OnChange = [&](TItemList& Sender) { CountSeen = Sender.Count(); };
  // OnChange runs inside Add after the record is appended, so the count is already 1. It runs
  // before the caller fills the returned reference, which still equals a default record.
  TItemRecord& Item = List.Add();
  EXPECT_EQ(CountSeen, 1);
  EXPECT_EQ(Item, TItemRecord{});
}

TEST(ItemList, KindQueries) {
  struct TCase {
    std::vector<uint8_t> Kinds;
    bool Picture, Flash, Movie, Real;
  };
  // A RealMedia item answers both HasMovie and HasRealMedia. Unknown and music items answer none
  // of the four queries.
  const TCase Cases[] = {
      {{}, false, false, false, false},
      {{mkUnknown, mkMusic}, false, false, false, false},
      {{mkPicture}, true, false, false, false},
      {{mkFlash}, false, true, false, false},
      {{mkVideo}, false, false, true, false},
      {{mkRealMedia}, false, false, true, true},
      {{mkMusic, mkRealMedia, mkPicture, mkFlash}, true, true, true, true},
  };
  for (const TCase& Case : Cases) {
    TItemList List;
    for (uint8_t Kind : Case.Kinds) List.Add().Kind = Kind;
    SCOPED_TRACE(::testing::PrintToString(Case.Kinds));
    EXPECT_EQ(List.HasPicture(), Case.Picture);
    EXPECT_EQ(List.HasFlash(), Case.Flash);
    EXPECT_EQ(List.HasMovie(), Case.Movie);
    EXPECT_EQ(List.HasRealMedia(), Case.Real);
  }
}

TEST(ScreenSaverFile, TransitionStylesCopiesTheUsedEntries) {
  TMulitFile Show;
  Show.TransitionCount = 3;
  Show.TransitionStyles[0] = 11;
  Show.TransitionStyles[1] = 22;
  Show.TransitionStyles[2] = 33;
  Show.TransitionStyles[3] = 44;
  std::array<int32_t, MaxTransitionStyles> Buffer{};
  // Only the first TransitionCount entries are copied, and the count is returned. Buffer[3]
  // therefore keeps its 0 although TransitionStyles[3] is 44.
  EXPECT_EQ(Show.GetTransitionStyles(Buffer), 3);
  EXPECT_EQ(Buffer[0], 11);
  EXPECT_EQ(Buffer[2], 33);
  EXPECT_EQ(Buffer[3], 0);
  // A negative count is returned unchanged and copies nothing.
  Show.TransitionCount = -4;
  Buffer.fill(7);
  EXPECT_EQ(Show.GetTransitionStyles(Buffer), -4);
  EXPECT_EQ(Buffer[0], 7);
}

TEST(ScreenSaverFile, OpenOfAMissingFileFailsAndKeepsThePath) {
  TTestFolder Folder;
  TMulitFile Show;
  // A failed open still records the path in FileName and leaves the defaults in place.
  EXPECT_FALSE(Show.Open(Folder.File("none.ssp"), false));
  EXPECT_FALSE(Show.IsOpen);
  EXPECT_EQ(Show.FileName, Folder.File("none.ssp"));
  ExpectDefaults(Show);
}

TEST(ScreenSaverFile, SaveRewritesTheOpenFile) {
  TTestFolder Folder;
  TShowFixture Fixture;
  Fixture.Version = 0x10003;
  Fixture.Pictures = {FixtureItem(mkPicture, "a.jpg", 0, 10)};
  const std::string Path = Folder.Write("show.ssp", BuildShowBytes(Fixture));
  {
    TMulitFile Show;
    // The second argument opens the file for writing; a show opened with false throws on Save, as
    // a later test shows.
    ASSERT_TRUE(Show.Open(Path, true));
    Show.SetImageInterval(42);
    ASSERT_TRUE(Show.Save());
    Show.SetMusicInterval(43);
    ASSERT_TRUE(Show.Save());  // the reopened file takes a second save
  }
  TMulitFile Again;
  ASSERT_TRUE(Again.Open(Path, false));
  // Saving writes the current format version, 0x10005, although the fixture was built as 0x10003.
  EXPECT_EQ(Again.FormatVersion, 0x10005u);
  EXPECT_EQ(Again.ImageInterval, 42);
  EXPECT_EQ(Again.MusicInterval, 43);
  EXPECT_EQ(Again.Title, FixtureString(0));
  EXPECT_EQ(Again.PicturePlaylist.Count(), 1);
  // Exactly one entry in the folder means the save left no temporary file beside the show.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), {}), 1) << "a temporary was left";
}

TEST(ScreenSaverFile, SaveOfAReadOnlyOpenThrows) {
  TTestFolder Folder;
  const std::string Path = Folder.Write("show.ssp", BuildShowBytes(TShowFixture{}));
  const std::vector<uint8_t> Before = ReadBytes(Path);
  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Path, false));
  Show.SetImageInterval(1);
  EXPECT_THROW(Show.Save(), std::system_error);
  // The refused save must leave the file on disk byte for byte as it was.
  EXPECT_EQ(ReadBytes(Path), Before);
}

// Lowers the file size limit of this process for one scope, so that writes past it fail
// with EFBIG (the signal it would raise is ignored meanwhile).
class TFileSizeLimit {
 public:
  // The current limits are saved first so that the destructor can restore them. Only the soft
  // limit changes; the hard limit is kept. The return values of the rlimit calls are not checked.
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &Saved);
    // Without ignoring SIGXFSZ, a write past the limit would end the test process instead of
    // failing with EFBIG.
    OldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = Saved;
    Limit.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &Limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &Saved);
    ::signal(SIGXFSZ, OldHandler);
  }

 private:
  rlimit Saved{};
  sighandler_t OldHandler;
};

TEST(ScreenSaverFile, FailedSaveLeavesTheOldFileWhole) {
  TTestFolder Folder;
  const std::string Path = Folder.Write("show.ssp", BuildShowBytes(TShowFixture{}));
  const std::vector<uint8_t> Before = ReadBytes(Path);
  TMulitFile Show;
  ASSERT_TRUE(Show.Open(Path, true));
  // A 4096-byte note makes the saved file larger than the 1024-byte limit, so the write fails
  // partway through.
  Show.Note.assign(4096, 'n');
  {
    const TFileSizeLimit Limit(1024);
    EXPECT_THROW(Show.Save(), std::system_error);
  }
  // The limit has been lifted at the end of the inner scope, so reading back is not affected by
  // it.
  EXPECT_EQ(ReadBytes(Path), Before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), {}), 1) << "a temporary was left";
}

TEST(ScreenSaverFile, SaveThroughALinkUpdatesItsTarget) {
  TTestFolder Folder;
  std::filesystem::create_directory(Folder.File("real"));
  const std::string Target = Folder.Write("real/show.ssp", BuildShowBytes(TShowFixture{}));
  const std::string Link = Folder.File("link.ssp");
  // The relative target is resolved from the link's folder, so it names Target.
  std::filesystem::create_symlink("real/show.ssp", Link);
  {
    TMulitFile Show;
    ASSERT_TRUE(Show.Open(Link, true));
    Show.SetImageInterval(33);
    ASSERT_TRUE(Show.Save());
  }
  // The save updates the target's contents and leaves the link itself in place.
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  TMulitFile Again;
  ASSERT_TRUE(Again.Open(Target, false));
  EXPECT_EQ(Again.ImageInterval, 33);
}

}  // namespace
