/*
 * Checks the show file layout through ReadShowBytes and WriteShowBytes against byte images built
 * by BuildShowBytes from a TShowFixture. The fixture gives each field a value derived from its
 * index in ShowFields, so a field read from the wrong position shows up as another field's value.
 * The tests cover each layout version and what older versions leave out, truncated and damaged
 * input, transition counts, string bytes, style flags, dropped items and byte-for-byte round
 * trips. Each test that checks the version after writing finds 0x10005.
 */
#include <gtest/gtest.h>

#include "ShowFileFormat.h"
#include "ShowFixture.h"
#include "TestFolder.h"
#include "UnitScreenSaverFile.h"

namespace {

// Works per field index I. String fields expect the F.Strings override for that name, or else
// FixtureString(I), and numeric fields expect their type's generator at I. Only the font's name,
// color, charset and size are compared here, since StyleFlags checks the style bits. Of the
// transitions, only the first F.Styles.size() entries are compared.
void ExpectFixtureSettings(const TScreenSaverFile& Show, const TShowFixture& F) {
  const auto& Fields = ShowFields();
  for (size_t I = 0; I < Fields.size(); ++I) {
    SCOPED_TRACE(Fields[I].Name);
    std::visit(
        [&](auto Member) {
          using M = decltype(Member);
          if constexpr (std::is_same_v<M, std::string TScreenSaverFile::*>) {
            const auto Override = F.Strings.find(Fields[I].Name);
            EXPECT_EQ(Show.*Member, Override != F.Strings.end() ? Override->second : FixtureString(I));
          } else if constexpr (std::is_same_v<M, uint8_t TScreenSaverFile::*>) {
            EXPECT_EQ(Show.*Member, FixtureByte(I));
          } else if constexpr (std::is_same_v<M, int32_t TScreenSaverFile::*>) {
            EXPECT_EQ(Show.*Member, FixtureInt(I));
          } else if constexpr (std::is_same_v<M, uint32_t TScreenSaverFile::*>) {
            EXPECT_EQ(Show.*Member, FixtureUInt(I));
          } else if constexpr (std::is_same_v<M, TFontField>) {
            EXPECT_EQ(Show.CaptionFont.Name, F.FontName);
            EXPECT_EQ(Show.CaptionFont.Color, F.FontColor);
            EXPECT_EQ(Show.CaptionFont.Charset, F.FontCharset);
            EXPECT_EQ(Show.CaptionFont.Size, F.FontSize);
          } else {
            EXPECT_EQ(Show.TransitionCount, F.TransitionCount);
            for (size_t K = 0; K < F.Styles.size(); ++K) EXPECT_EQ(Show.TransitionStyles[K], F.Styles[K]);
          }
        },
        Fields[I].Member);
  }
}

std::vector<TItemRecord> Items(const TItemList& List) {
  // Sized from Count, so every index passed to Get is in range and each slot gets filled.
  std::vector<TItemRecord> Result(static_cast<size_t>(List.Count()));
  for (int I = 0; I < List.Count(); ++I) List.Get(I, Result[static_cast<size_t>(I)]);
  return Result;
}

// Per version, this records whether the layout carries Reserved14 and OptionsTheme. Version
// 0x10003 has only Reserved14, and 0x20000 is read like 0x10005.
struct TVersionCase {
  uint32_t Version;
  bool HasReserved14;
  bool HasTheme;
};

class ReadVersion : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(ReadVersion, ReadsEveryFieldInPlace) {
  const TVersionCase Case = GetParam();
  TShowFixture F;
  F.Version = Case.Version;
  F.Pictures = {FixtureItem(mkPicture, "C:\\pics\\x.JPG", 0, 100), FixtureItem(mkVideo, "C:\\a.b\\pic", -2),
                FixtureItem(mkFlash, "http://example.invalid/a.swf", -5)};
  F.Music = {FixtureItem(mkMusic, "tune.mid", 100, 50)};
  TMulitFile Show;
  Show.Reserved14 = 42;  // older layouts leave these two as they were
  Show.OptionsTheme = "Before";
  ASSERT_TRUE(ReadShowBytes(Show, BuildShowBytes(F)));
  EXPECT_EQ(Show.Signature, 0xFFEEFFEEu);
  EXPECT_EQ(Show.FormatVersion, Case.Version);
  ExpectFixtureSettings(Show, F);
  EXPECT_EQ(Show.Reserved14, Case.HasReserved14 ? F.Reserved14 : 42);
  EXPECT_EQ(Show.OptionsTheme, Case.HasTheme ? F.OptionsTheme : "Before");
  // Items read from the newer layouts keep the fixture's stored extensions unchanged.
  auto Expected = F.Pictures;
  if (!Case.HasReserved14) {
    // No stored extensions: they come from the path, and a dot in a folder name is none.
    Expected[0].Extension = ".JPG";
    Expected[1].Extension = "";
    // The last path segment of the address still yields ".swf".
    Expected[2].Extension = ".swf";
  }
  EXPECT_EQ(Items(Show.PicturePlaylist), Expected);
  EXPECT_EQ(Items(Show.MusicPlaylist), F.Music);
}

INSTANTIATE_TEST_SUITE_P(Versions, ReadVersion,
                         ::testing::Values(TVersionCase{0x10000, false, false}, TVersionCase{0x10003, true, false},
                                           TVersionCase{0x10005, true, true}, TVersionCase{0x20000, true, true}));

TEST(ShowFileFormat, OldVersionGetsExtensionsEvenWithoutStoredOnes) {
  TShowFixture F;
  F.Version = 0x10000;
  TItemRecord Item = FixtureItem(mkPicture, "C:\\a.b\\pic", 0, 1);
  // Version 0x10000 stores no extension, so this value must not appear. The path's only dot is in
  // a folder name, which leaves the extension empty.
  Item.Extension = "never written";
  F.Pictures = {Item};
  TMulitFile Show;
  ASSERT_TRUE(ReadShowBytes(Show, BuildShowBytes(F)));
  ASSERT_EQ(Show.PicturePlaylist.Count(), 1);
  TItemRecord Read;
  Show.PicturePlaylist.Get(0, Read);
  EXPECT_EQ(Read.Extension, "");
  EXPECT_EQ(Read.ItemReserved, -77);
}

TEST(ShowFileFormat, WrongSignatureOpensWithDefaults) {
  TTestFolder Folder;
  TShowFixture F;
  F.Signature = 0xFFFFFFFF;  // stored as 00 00 00 00
  F.Pictures = {FixtureItem(mkPicture, "a.jpg", 0, 1)};
  const std::string Path = Folder.Write("show.ssp", BuildShowBytes(F));
  TMulitFile Show;
  // A wrong signature is not an error: Open succeeds and keeps the signature it read. The version
  // and settings stay at their defaults, and no items are read.
  ASSERT_TRUE(Show.Open(Path, false));
  EXPECT_TRUE(Show.IsOpen);
  EXPECT_EQ(Show.Signature, 0xFFFFFFFFu);
  EXPECT_EQ(Show.FormatVersion, 0x10005u);
  EXPECT_EQ(Show.Title, "");
  EXPECT_EQ(Show.ImageInterval, 15);
  EXPECT_EQ(Show.PicturePlaylist.Count(), 0);
}

TEST(ShowFileFormat, EveryTruncationIsRejected) {
  TShowFixture F;
  F.Pictures = {FixtureItem(mkPicture, "a.jpg", 0, 1)};
  F.Music = {FixtureItem(mkMusic, "b.wav", 1, 1)};
  const std::vector<uint8_t> Bytes = BuildShowBytes(F);
  // Every prefix, from 0 bytes up to one byte short of the whole image, must make ReadShowBytes
  // throw TShowFileError. Only the full image reads.
  for (size_t Size = 0; Size < Bytes.size(); ++Size) {
    TMulitFile Show;
    EXPECT_THROW(ReadShowBytes(Show, std::span(Bytes.data(), Size)), TShowFileError) << Size;
  }
  TMulitFile Show;
  EXPECT_TRUE(ReadShowBytes(Show, Bytes));
}

TEST(ShowFileFormat, OpenFailsOnDamagedFiles) {
  TTestFolder Folder;
  TShowFixture TooMany;
  // 257 is one past the 256 styles that the count test accepts.
  TooMany.TransitionCount = 257;
  TooMany.Styles.assign(257, 3);
  TShowFixture NegativeTitle;
  NegativeTitle.NegativeLength = "Title";
  TShowFixture NegativeNote;
  NegativeNote.NegativeLength = "Note";
  const std::vector<std::vector<uint8_t>> Files = {
      {0x11, 0x00, 0x11, 0x00, 0xFA, 0xFF, 0xFE, 0xFF},  // signature and version, then nothing
      {0x11, 0x00},
      BuildShowBytes(TooMany),
      BuildShowBytes(NegativeTitle),
      BuildShowBytes(NegativeNote),
  };
  // Open turns each read failure into false and leaves IsOpen false. Calling Save on the result
  // then returns false.
  for (size_t I = 0; I < Files.size(); ++I) {
    const std::string Path = Folder.Write("bad" + std::to_string(I) + ".ssp", Files[I]);
    TMulitFile Show;
    EXPECT_FALSE(Show.Open(Path, true)) << I;
    EXPECT_FALSE(Show.IsOpen) << I;
    EXPECT_FALSE(Show.Save()) << I;
  }
}

TEST(ShowFileFormat, TransitionCounts) {
  struct TCase {
    int32_t Count;
    std::vector<int32_t> Styles;
  };
  // A negative count reads no styles yet is kept as it is; 256 is the largest count accepted.
  const TCase Cases[] = {{0, {}}, {-3, {}}, {1, {127}}, {256, std::vector<int32_t>(256, 64)}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Count);
    TShowFixture F;
    F.TransitionCount = Case.Count;
    F.Styles = Case.Styles;
    TMulitFile Show;
    ASSERT_TRUE(ReadShowBytes(Show, BuildShowBytes(F)));
    ExpectFixtureSettings(Show, F);  // Note and everything after it stay in step
    std::array<int32_t, MaxTransitionStyles> Buffer{};
    EXPECT_EQ(Show.GetTransitionStyles(Buffer), Case.Count);
    // Writing must reproduce the fixture's bytes, including those for a negative count.
    EXPECT_EQ(WriteShowBytes(Show), BuildShowBytes(F));
  }
}

TEST(ShowFileFormat, StringsKeepEveryByte) {
  TShowFixture F;
  // Lengths above 255, an embedded NUL and bytes above 0x7F must all survive both reading and
  // writing unchanged.
  F.Strings["Title"] = std::string(300, 'T') + "end";
  F.Strings["Note"] = std::string("line\0hidden", 11);
  F.Strings["AuthorName"] = "\xE9\xFF\x01";
  F.FontName = std::string(1000, 'f');
  TMulitFile Show;
  ASSERT_TRUE(ReadShowBytes(Show, BuildShowBytes(F)));
  ExpectFixtureSettings(Show, F);
  EXPECT_EQ(Show.Title.size(), 303u);
  EXPECT_EQ(Show.Note.size(), 11u);
  EXPECT_EQ(WriteShowBytes(Show), BuildShowBytes(F));
}

TEST(ShowFileFormat, StyleFlags) {
  struct TCase {
    int32_t Flags;
    bool Bold, Italic, Underline, StrikeOut;
  };
  // Bit 0x01 is bold, 0x02 italic, 0x04 underline and 0x08 strikeout. So 0x0A gives italic and
  // strikeout, 0x05 gives bold and underline, and 0x7FFFFFF0 sets none of the four.
  const TCase Cases[] = {
      {0x0A, false, true, false, true}, {0x01, true, false, false, false}, {0x05, true, false, true, false},
      {0x0F, true, true, true, true},   {0x7FFFFFF0, false, false, false, false},
  };
  for (const TCase& Case : Cases) {
    TShowFixture F;
    F.StyleFlags = Case.Flags;
    TMulitFile Show;
    ASSERT_TRUE(ReadShowBytes(Show, BuildShowBytes(F)));
    const TShowFont& Font = Show.CaptionFont;
    EXPECT_EQ(std::make_tuple(Font.Bold, Font.Italic, Font.Underline, Font.StrikeOut),
              std::make_tuple(Case.Bold, Case.Italic, Case.Underline, Case.StrikeOut))
        << Case.Flags;
    // Only the four known bits are written back.
    const std::vector<uint8_t> Written = WriteShowBytes(Show);
    // For example, 0x7FFFFFF0 & 0x0F is 0, so the flags written for that case are 0.
    F.StyleFlags &= 0x0F;
    EXPECT_EQ(Written, BuildShowBytes(F));
  }
}

TEST(ShowFileFormat, ItemsNamingMissingFilesAreDropped) {
  TTestFolder Folder;
  const std::string Present = Folder.Write("present.jpg", {1, 2, 3});
  const std::string Missing = Folder.File("missing.jpg");
  TShowFixture F;
  // Only file-offset items are dropped when they name nothing: here that is the missing file and
  // the empty name. The folder is kept, and so are the program-folder and web items and the item
  // stored at offset 0, even though their names do not exist.
  F.Pictures = {
      FixtureItem(mkPicture, Missing, StoreOffsetFile),
      FixtureItem(mkPicture, Present, StoreOffsetFile),
      FixtureItem(mkVideo, Folder.Path, StoreOffsetFile),  // a folder counts as found
      FixtureItem(mkVideo, "missing.avi", StoreOffsetProgramFolder),
      FixtureItem(mkPicture, "http://127.0.0.1:1/missing.jpg", StoreOffsetWeb),
      FixtureItem(mkPicture, "missing.jpg", 0, 10),
      FixtureItem(mkPicture, "", StoreOffsetFile),
  };
  F.Music = {FixtureItem(mkMusic, Missing, StoreOffsetFile), FixtureItem(mkMusic, "kept.mp3", 10, 5)};
  TMulitFile Show;
  ASSERT_TRUE(ReadShowBytes(Show, BuildShowBytes(F)));
  // The first picture (the missing file) and the last (the empty name) are dropped.
  const std::vector<TItemRecord> Expected(F.Pictures.begin() + 1, F.Pictures.end() - 1);
  EXPECT_EQ(Items(Show.PicturePlaylist), Expected);
  EXPECT_EQ(Items(Show.MusicPlaylist), std::vector<TItemRecord>{F.Music[1]});
}

TEST(ShowFileFormat, WriterLayout) {
  TMulitFile Show;
  Show.Title = "abc";
  Show.Signature = 1;
  Show.FormatVersion = 0x10002;
  // Writing resets Signature and FormatVersion on the show object itself, whatever they were set
  // to before.
  const std::vector<uint8_t> Bytes = WriteShowBytes(Show);
  // The first 19 bytes of the output are compared literally.
  const std::vector<uint8_t> Start = {0x11, 0x00, 0x11, 0x00, 0xFA, 0xFF, 0xFE, 0xFF,
                                      0x03, 0x00, 0x00, 0x00, 0x9E, 0x9D, 0x9C, 0x00, 0x00, 0x00, 0x00};
  ASSERT_GE(Bytes.size(), Start.size());
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + static_cast<long>(Start.size())), Start);
  EXPECT_EQ(Show.Signature, 0xFFEEFFEEu);
  EXPECT_EQ(Show.FormatVersion, 0x10005u);
}

TEST(ShowFileFormat, NewestLayoutRoundTripsByteForByte) {
  TShowFixture F;
  F.Pictures = {FixtureItem(mkPicture, "a.jpg", 0, 10), FixtureItem(mkRealMedia, "b.rm", -2)};
  F.Music = {FixtureItem(mkMusic, "c.wma", 10, 20)};
  const std::vector<uint8_t> Bytes = BuildShowBytes(F);
  TMulitFile Show;
  ASSERT_TRUE(ReadShowBytes(Show, Bytes));
  // The newest layout must write back exactly the bytes it was read from.
  EXPECT_EQ(WriteShowBytes(Show), Bytes);
}

TEST(ShowFileFormat, OldLayoutsReadBackAfterWriting) {
  // For each older version, one write makes the show read back as 0x10005 with the same settings
  // and items.
  for (uint32_t Version : {0x10000u, 0x10004u}) {
    TShowFixture F;
    F.Version = Version;
    F.Pictures = {FixtureItem(mkPicture, "C:\\x\\a.jpg", 0, 10)};
    TMulitFile First;
    ASSERT_TRUE(ReadShowBytes(First, BuildShowBytes(F)));
    const std::vector<uint8_t> Written = WriteShowBytes(First);
    TMulitFile Second;
    ASSERT_TRUE(ReadShowBytes(Second, Written));
    EXPECT_EQ(Second.FormatVersion, 0x10005u);
    ExpectFixtureSettings(Second, F);
    EXPECT_EQ(Items(Second.PicturePlaylist), Items(First.PicturePlaylist));
    // The output is stable: a second write of the reread show matches the first write.
    EXPECT_EQ(WriteShowBytes(Second), Written);
  }
}

}  // namespace
