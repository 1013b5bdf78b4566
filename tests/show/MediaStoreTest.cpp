/*
 * Exercises TMulitFile's two extraction calls, which copy a byte range of a store file either into
 * a TMemoryStream or into a destination file. Each test writes one 100000-byte store through
 * TTestFolder, extracts from it and compares the result with the matching slice of the in-memory
 * copy. The file variant reports the written path through its last argument and clears it on a
 * refused range. Both variants throw std::system_error when the store or the destination cannot be
 * opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "TestFolder.h"
#include "UnitScreenSaverFile.h"

namespace {

class MediaStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each byte is I * 7 + I / 256 truncated to 8 bits, so bytes 256 apart differ: I = 0 gives 0
    // while I = 256 gives 1793, stored as 1. A copy shifted by a whole 256-byte block would
    // therefore not match.
    for (size_t I = 0; I < 100000; ++I) Content.push_back(static_cast<uint8_t>(I * 7 + I / 256));
    Store = Folder.Write("show.mda", Content);
  }
  // Precondition: Offset and Length lie inside Content; it is only called for ranges expected to
  // succeed.
  std::vector<uint8_t> Range(int32_t Offset, int32_t Length) const {
    return {Content.begin() + Offset, Content.begin() + Offset + Length};
  }
  int32_t Size() const { return static_cast<int32_t>(Content.size()); }

  TTestFolder Folder;
  std::vector<uint8_t> Content;
  std::string Store;
  TMulitFile Show;
};

struct TRangeCase {
  int32_t Offset, Length;
  bool Ok;
};

std::vector<TRangeCase> RangeCases(int32_t Size) {
  // Size is 100000 here. A range is accepted only when it ends at or before Size, so Size - 10
  // plus 11 ends one byte past the end and is refused. The INT32_MAX cases would overflow a 32-bit
  // Offset + Length sum, and negative values are refused.
  return {
      {0, Size, true},       {0, 0, true},          {Size, 0, true},     {1234, 5000, true},
      {Size - 1, 1, true},   {Size - 10, 11, false}, {Size, 1, false},    {-1, 5, false},
      {0, -1, false},        {INT32_MAX, 1, false}, {1, INT32_MAX, false},
  };
}

TEST_F(MediaStore, ExtractToStreamCopiesExactlyTheRange) {
  for (const TRangeCase& C : RangeCases(Size())) {
    SCOPED_TRACE(std::to_string(C.Offset) + "+" + std::to_string(C.Length));
    // Pre-filled so that a passing case shows the stream ends up holding only the range, with the
    // old bytes gone.
    TMemoryStream Stream = {9, 9, 9};
    EXPECT_EQ(Show.ExtractToStream(Store, Stream, C.Offset, C.Length), C.Ok);
    if (C.Ok) {
      EXPECT_EQ(std::vector<uint8_t>(Stream.begin(), Stream.end()), Range(C.Offset, C.Length));
    }
  }
}

TEST_F(MediaStore, ExtractToFileCopiesExactlyTheRange) {
  for (const TRangeCase& C : RangeCases(Size())) {
    SCOPED_TRACE(std::to_string(C.Offset) + "+" + std::to_string(C.Length));
    const std::string Dest = Folder.File("copy.bin");
    std::string Output = "stale";
    Show.ExtractToFile(Store, Dest, C.Offset, C.Length, Output);
    EXPECT_TRUE(std::filesystem::exists(Dest));  // created even when the range fails
    if (C.Ok) {
      EXPECT_EQ(Output, Dest);
      EXPECT_EQ(ReadBytes(Dest), Range(C.Offset, C.Length));
    } else {
      EXPECT_EQ(Output, "");
    }
  }
}

TEST_F(MediaStore, CopyingAgainReplacesTheOldCopy) {
  const std::string Dest = Folder.File("song.mp3");
  std::string Output;
  Show.ExtractToFile(Store, Dest, 0, 5000, Output);
  ASSERT_EQ(Output, Dest);
  // The second copy is shorter, so the check shows the destination is truncated rather than
  // overwritten in place.
  Show.ExtractToFile(Store, Dest, 100, 10, Output);
  ASSERT_EQ(Output, Dest);
  EXPECT_EQ(ReadBytes(Dest), Range(100, 10));
}

TEST_F(MediaStore, ACopyNeverWritesThroughALink) {
  const std::string Victim = Folder.Write("victim", {1, 2, 3});
  const std::string Dest = Folder.File("song.mp3");
  // Dest starts as a link; afterwards it must be a plain file, and the link's former target must
  // keep its bytes.
  std::filesystem::create_symlink(Victim, Dest);
  std::string Output;
  Show.ExtractToFile(Store, Dest, 0, 10, Output);
  EXPECT_EQ(Output, Dest);
  EXPECT_FALSE(std::filesystem::is_symlink(Dest));
  EXPECT_EQ(ReadBytes(Victim), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(MediaStore, MissingStoreThrows) {
  const std::string Missing = Folder.File("none.mda");
  const std::string Dest = Folder.File("copy.bin");
  std::string Output = "stale";
  EXPECT_THROW(Show.ExtractToFile(Missing, Dest, 0, 1, Output), std::system_error);
  // No destination is created when the store cannot be opened.
  EXPECT_FALSE(std::filesystem::exists(Dest));
  TMemoryStream Stream;
  EXPECT_THROW(Show.ExtractToStream(Missing, Stream, 0, 1), std::system_error);
}

TEST_F(MediaStore, DestinationThatCannotBeCreatedThrows) {
  std::filesystem::create_directory(Folder.File("dir"));
  std::string Output = "stale";
  EXPECT_THROW(Show.ExtractToFile(Store, Folder.File("dir"), 0, 1, Output), std::system_error);
  EXPECT_TRUE(std::filesystem::is_directory(Folder.File("dir")));
  EXPECT_THROW(Show.ExtractToFile(Store, Folder.File("no/such/folder/x"), 0, 1, Output), std::system_error);
}

TEST_F(MediaStore, BackslashedPathsResolve) {
  std::string Dest = Folder.File("copy.bin");
  std::string Windows = Dest;
  for (char& C : Windows)
    if (C == '/') C = '\\';
  std::string Output;
  Show.ExtractToFile(Store, Windows, 10, 20, Output);
  // Output echoes the path as passed, backslashes included, while the bytes land at the slash
  // form.
  EXPECT_EQ(Output, Windows);
  EXPECT_EQ(ReadBytes(Dest), Range(10, 20));
}

}  // namespace
