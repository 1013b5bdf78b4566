// Clips and tracks for the media control tests, made with ffmpeg from Debian (and a MIDI
// file written byte by byte), in a folder of their own that lives for the test run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace media_fixture {

// A test suite whose controls need an application: made before the suite's first test and
// gone after its last.
class TApplicationSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int ArgCount = 1;
    static char Name[] = "media_test";
    static char* Arguments[] = {Name, nullptr};
    App = new QApplication(ArgCount, Arguments);
  }
  static void TearDownTestSuite() {
    delete App;
    App = nullptr;
  }
  static inline QApplication* App = nullptr;
};

inline std::string Folder() {
  static const std::string Path = [] {
    char Template[] = "/tmp/media-test-XXXXXX";
    return std::string(::mkdtemp(Template));
  }();
  return Path;
}

// Output options by extension: a video clip with sound, 160 x 120, Seconds long.
struct TClipKind {
  const char* Extension;
  const char* Codecs;
  bool Video;
};

inline constexpr TClipKind ClipKinds[] = {
    {".mpg", "-c:v mpeg1video -c:a mp2", true},
    {".avi", "-c:v mpeg4 -c:a mp3", true},
    {".mov", "-c:v mpeg4 -c:a aac", true},
    {".wmv", "-c:v wmv2 -c:a wmav2 -f asf", true},
    {".rm", "-c:v rv20 -c:a ac3", true},
    {".mp3", "-vn -c:a libmp3lame", false},
    {".wav", "-vn -c:a pcm_s16le", false},
    {".wma", "-vn -c:a wmav2 -f asf", false},
};

// Makes (once) clip<Seconds><Extension> and returns its path.
inline std::string Clip(const TClipKind& Kind, double Seconds = 1.0) {
  const std::string Path = Folder() + "/clip" + std::to_string(static_cast<int>(Seconds * 10)) + Kind.Extension;
  if (std::filesystem::exists(Path)) return Path;
  const std::string Command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=" +
                              std::to_string(Seconds) + " -f lavfi -i sine=duration=" + std::to_string(Seconds) +
                              " " + Kind.Codecs + " '" + Path + "'";
  if (std::system(Command.c_str()) != 0) return {};
  return Path;
}

// A MIDI file of one note held for `Quarters` quarter notes at 120 beats a minute.
inline std::string Midi(int Quarters = 2) {
  const std::string Path = Folder() + "/tune" + std::to_string(Quarters) + ".mid";
  const int Ticks = 96 * Quarters;
  const unsigned char Delta[] = {static_cast<unsigned char>(0x80 | (Ticks >> 7)), static_cast<unsigned char>(Ticks & 0x7F)};
  const unsigned char Track[] = {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, Delta[0], Delta[1], 0x80, 0x3C, 0x00,
                                 0x00, 0xFF, 0x2F, 0x00};
  const unsigned char Header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                  'M', 'T', 'r', 'k', 0, 0, 0, sizeof Track};
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Header), sizeof Header);
  Out.write(reinterpret_cast<const char*>(Track), sizeof Track);
  return Path;
}

// A file that no decoder accepts, under a media name.
inline std::string Damaged(const char* Extension) {
  const std::string Path = Folder() + "/damaged" + Extension;
  std::ofstream Out(Path, std::ios::binary);
  for (int I = 0; I < 20000; ++I) Out.put(static_cast<char>((I * 7919) % 251));
  return Path;
}

// Runs the event loop until Done() or Milliseconds pass; true when Done() held.
template <typename T>
bool RunUntil(T Done, int Milliseconds = 8000) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done() && Clock.elapsed() < Milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Done();
}

}  // namespace media_fixture
