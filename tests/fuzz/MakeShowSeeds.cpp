// Writes the seed corpus of the show reader's fuzzer into the folder given as argument:
// the defaults, a full show with items of every kind, and the older layouts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ShowFileFormat.h"
#include "ShowFixture.h"
#include "UnitScreenSaverFile.h"

namespace {

// Writes Bytes verbatim in binary mode to Folder/Name, replacing any file already there; the
// temporary stream closes at the end of the statement.
void Save(const std::string& Folder, const std::string& Name, const std::vector<uint8_t>& Bytes) {
  std::ofstream(Folder + "/" + Name, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// Five items of four kinds whose paths mix a drive-letter path, a bare name, a web address and a
// missing absolute path, with both negative and positive third arguments, so the reader meets
// varied paths and numbers.
std::vector<TItemRecord> Playlist() {
  return {FixtureItem(mkPicture, "C:\\pics\\x.JPG", 0, 100), FixtureItem(mkFlash, "anim.swf", -2),
          FixtureItem(mkVideo, "clip.mpg", 100, 50), FixtureItem(mkRealMedia, "http://host/a.rm", -5),
          FixtureItem(mkPicture, "/nonexistent/missing.jpg", -1)};
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fputs("usage: make_show_seeds CORPUS_FOLDER\n", stderr);
    return 1;
  }
  const std::string Folder = Argv[1];
  std::filesystem::create_directories(Folder);
  // The defaults seed comes from an untouched TMulitFile through WriteShowBytes; every other seed
  // is built from a TShowFixture through BuildShowBytes.
  TMulitFile Defaults;
  Save(Folder, "defaults.ssp", WriteShowBytes(Defaults));
  // One full show per version value, named by the value in hex, so 0x10003u gives
  // "full-10003.ssp"; 32 characters leave ample room.
  for (const uint32_t Version : {0x10000u, 0x10003u, 0x10005u}) {
    TShowFixture Fixture;
    Fixture.Version = Version;
    Fixture.Pictures = Playlist();
    Fixture.Music = {FixtureItem(mkMusic, "tune.mid", 150, 20)};
    char Name[32];
    std::snprintf(Name, sizeof Name, "full-%x.ssp", Version);
    Save(Folder, Name, BuildShowBytes(Fixture));
  }
  // A negative transition count together with an empty style list.
  TShowFixture NoTransitions;
  NoTransitions.TransitionCount = -2;
  NoTransitions.Styles.clear();
  Save(Folder, "negative-transitions.ssp", BuildShowBytes(NoTransitions));
  TShowFixture WrongSignature;
  WrongSignature.Signature = 0x12345678;
  Save(Folder, "wrong-signature.ssp", BuildShowBytes(WrongSignature));
  return 0;
}
