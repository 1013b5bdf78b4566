// The controls' state machines on a real player with null outputs: what each file kind
// reports, in which order, and what a stop or a bad file reports.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <utility>
#include <vector>

#include "MediaControlError.h"
#include "MediaFixture.h"
#include "MediaStatusBar.h"
#include "MpvControl.h"
#include "RealAudio.h"
#include "WindowsMediaPlayer.h"

namespace {

using namespace media_fixture;

// Shares the suite-wide QApplication of the fixture base.
class PlaybackTest : public media_fixture::TApplicationSuite {};

// Everything a video control reports, with the natural size as it was when "open" came.
struct TVideoLog {
  // Each entry is one (old, new) pair as emitted, in the order the signals arrived.
  std::vector<std::pair<int, int>> Play, Open;
  // Stay -1 until an open-state change reaches OpenStateOpen, so -1 means the control never
  // reported itself open.
  int WidthAtOpen = -1, HeightAtOpen = -1;

  explicit TVideoLog(TWindowsMediaPlayer& Control) {
    QObject::connect(&Control, &TWindowsMediaPlayer::PlayStateChange,
                     [this](int Old, int New) { Play.emplace_back(Old, New); });
    // The size is read inside the handler because the test needs it as it was at the moment of
    // opening, not later.
    QObject::connect(&Control, &TWindowsMediaPlayer::OpenStateChange, [this, &Control](int Old, int New) {
      Open.emplace_back(Old, New);
      if (New == TWindowsMediaPlayer::OpenStateOpen) {
        WidthAtOpen = Control.ImageSourceWidth();
        HeightAtOpen = Control.ImageSourceHeight();
      }
    });
  }
  // The log counts as stopped only after at least one change whose new state is 0.
  bool Stopped() const { return !Play.empty() && Play.back().second == 0; }
};

// Each change starts where the previous one ended and really changes something.
void ExpectChain(const std::vector<std::pair<int, int>>& Changes) {
  // The chain starts at 0, so the first change must leave state 0.
  int Last = 0;
  for (const auto& [Old, New] : Changes) {
    EXPECT_EQ(Old, Last);
    EXPECT_NE(Old, New);
    Last = New;
  }
}

// Each clip kind is played to its end with AutoStart at its default, and must give play changes 0
// to 3, 3 to 2, 2 to 0; video kinds must report 160 x 120 at open and audio kinds 0 x 0.
TEST_F(PlaybackTest, EveryKindPlaysToItsEndWithItsSizeKnownAtOpen) {
  for (const TClipKind& Kind : ClipKinds) {
    SCOPED_TRACE(Kind.Extension);
    const std::string Path = Clip(Kind);
    ASSERT_FALSE(Path.empty());
    TWindowsMediaPlayer Control;
    TVideoLog Log(Control);
    Control.SetFileName(QString::fromStdString(Path));  // AutoStart at its default plays
    ASSERT_TRUE(RunUntil([&] { return Log.Stopped(); }));
    const std::vector<std::pair<int, int>> Expected{{0, 3}, {3, 2}, {2, 0}};
    EXPECT_EQ(Log.Play, Expected);
    ExpectChain(Log.Open);
    EXPECT_EQ(Log.WidthAtOpen, Kind.Video ? 160 : 0);
    EXPECT_EQ(Log.HeightAtOpen, Kind.Video ? 120 : 0);
    EXPECT_FALSE(Control.HasError());
  }
}

TEST_F(PlaybackTest, OpenWaitsForPlayWhenAutoStartIsOff) {
  TWindowsMediaPlayer Control;
  Control.SetAutoStart(false);
  TVideoLog Log(Control);
  Control.Open(QString::fromStdString(Clip(ClipKinds[0])));
  // Open must report nothing synchronously; its changes arrive later through the event loop.
  EXPECT_TRUE(Log.Open.empty()) << "reported from inside Open";
  ASSERT_TRUE(RunUntil([&] { return Control.OpenState() == TWindowsMediaPlayer::OpenStateOpen; }));
  // A further 300 ms wait shows that an opened clip stays unplayed while AutoStart is off.
  RunUntil([] { return false; }, 300);
  EXPECT_TRUE(Log.Play.empty()) << "played before Play";
  Control.Play();
  ASSERT_TRUE(RunUntil([&] { return Log.Stopped(); }));
  // With AutoStart off the play changes skip state 3 and go straight from 0 to 2.
  const std::vector<std::pair<int, int>> Expected{{0, 2}, {2, 0}};
  EXPECT_EQ(Log.Play, Expected);
}

// A 5-second clip is still playing when Stop is called, so the stop comes from Stop and not from
// the clip's end.
TEST_F(PlaybackTest, StopReportsStoppedOnceAndLater) {
  TWindowsMediaPlayer Control;
  TVideoLog Log(Control);
  Control.SetFileName(QString::fromStdString(Clip(ClipKinds[0], 5.0)));
  ASSERT_TRUE(RunUntil([&] { return Control.PlayState() == TWindowsMediaPlayer::PlayStatePlaying; }));
  const size_t Before = Log.Play.size();
  Control.Stop();
  // Stop must not emit from inside the call.
  EXPECT_EQ(Log.Play.size(), Before) << "reported from inside Stop";
  ASSERT_TRUE(RunUntil([&] { return Log.Stopped(); }, 2000));
  RunUntil([] { return false; }, 300);
  // A second Stop and clearing the file on a stopped control must add no further change, leaving
  // exactly one stop reported.
  Control.Stop();
  Control.SetFileName(QString());
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(Log.Play.size(), Before + 1) << "a stop of a stopped control reported a change";
}

TEST_F(PlaybackTest, BadFilesReportStoppedWithTheErrorFlag) {
  // Two damaged files and a missing one must each end in a stopped state with the error flag set,
  // a description, and no open state.
  for (const std::string& Path : {Damaged(".mpg"), Folder() + "/missing.wmv", Damaged(".mp3")}) {
    SCOPED_TRACE(Path);
    TWindowsMediaPlayer Control;
    TVideoLog Log(Control);
    Control.SetFileName(QString::fromStdString(Path));
    ASSERT_TRUE(RunUntil([&] { return Log.Stopped(); }));
    EXPECT_TRUE(Control.HasError());
    EXPECT_FALSE(Control.ErrorDescription().isEmpty());
    EXPECT_NE(Control.OpenState(), TWindowsMediaPlayer::OpenStateOpen);
  }
}

TEST_F(PlaybackTest, ReplacingAFileReportsOnlyTheNewOne) {
  TWindowsMediaPlayer Control;
  TVideoLog Log(Control);
  Control.SetFileName(QString::fromStdString(Clip(ClipKinds[0], 5.0)));
  // The second file replaces the 5-second video before it is reported open; the WAV has no
  // picture, so a width of 0 at open shows that only the new file was reported.
  Control.SetFileName(QString::fromStdString(Clip(ClipKinds[6])));
  ASSERT_TRUE(RunUntil([&] { return Log.Stopped(); }));
  EXPECT_EQ(Log.WidthAtOpen, 0) << "the replaced video was reported open";
  ExpectChain(Log.Play);
}

TEST_F(PlaybackTest, MidiPlaysInRealTime) {
  TWindowsMediaPlayer Control;
  TVideoLog Log(Control);
  QElapsedTimer Clock;
  // Four quarter notes at 120 beats a minute last 2 seconds.
  Control.SetFileName(QString::fromStdString(Midi(4)));  // two seconds
  ASSERT_TRUE(RunUntil([&] { return Control.PlayState() == TWindowsMediaPlayer::PlayStatePlaying; }));
  Clock.start();
  ASSERT_TRUE(RunUntil([&] { return Log.Stopped(); }));
  EXPECT_FALSE(Control.HasError()) << Control.ErrorDescription().toStdString();
  // Rendered as it is heard, not ahead of time: a faster synthesizer must not shorten it.
  EXPECT_GE(Clock.elapsed(), 1700);
  // The bounds leave 300 ms of slack below 2 s for timing noise and a generous ceiling above it.
  EXPECT_LE(Clock.elapsed(), 7000);
}

// The Real control emits only the new state, and it must report 1, then 3, then 0, with the clip's
// 160 x 120 size already known when the playing state arrives.
TEST_F(PlaybackTest, RealClipReportsPlayingWithItsSizeThenStopped) {
  TRealAudio Control;
  std::vector<int> States;
  std::vector<std::pair<int, int>> SizeWhenPlaying;
  QObject::connect(&Control, &TRealAudio::PlayStateChange, [&](int State) {
    States.push_back(State);
    if (State == TRealAudio::PlayStatePlaying) SizeWhenPlaying.emplace_back(Control.GetClipWidth(), Control.GetClipHeight());
  });
  Control.SetSource(QString::fromStdString(Clip(ClipKinds[4])));
  Control.DoPlay();
  // DoPlay reports nothing synchronously.
  EXPECT_TRUE(States.empty());
  ASSERT_TRUE(RunUntil([&] { return !States.empty() && States.back() == 0; }));
  const std::vector<int> Expected{1, 3, 0};
  EXPECT_EQ(States, Expected);
  EXPECT_EQ(SizeWhenPlaying, (std::vector<std::pair<int, int>>{{160, 120}}));
}

TEST_F(PlaybackTest, RealBadClipReportsTheErrorBeforeStopped) {
  TRealAudio Control;
  std::vector<int> Log;  // -1 for an error message
  QObject::connect(&Control, &TRealAudio::PlayStateChange, [&](int State) { Log.push_back(State); });
  QObject::connect(&Control, &TRealAudio::ErrorMessage, [&](int, int, const QString& Text) {
    EXPECT_FALSE(Text.isEmpty());
    Log.push_back(-1);
  });
  Control.SetSource(QString::fromStdString(Damaged(".rm")));
  Control.DoPlay();
  ASSERT_TRUE(RunUntil([&] { return !Log.empty() && Log.back() == 0; }));
  // The error message must arrive between the first state and the final 0.
  EXPECT_EQ(Log, (std::vector<int>{1, -1, 0}));

  Control.SetSource(QString());
  // An empty source makes DoPlay throw instead of reporting states.
  EXPECT_THROW(Control.DoPlay(), TMediaControlError);
}

// Absolute paths and http or https addresses in any letter case pass unchanged; every other name
// gets "./" in front, so a name that looks like a protocol, a file URL, a drive letter or a
// command-line option is read as a relative file.
TEST_F(PlaybackTest, NamesFromAShowAreFilesOrWebAddresses) {
  const struct {
    const char* Path;
    const char* Location;
  } Cases[] = {
      {"/data/clip.mpg", "/data/clip.mpg"},
      {"clip.mpg", "./clip.mpg"},
      {"./clip.mpg", "./clip.mpg"},
      {"http://host/clip.mpg", "http://host/clip.mpg"},
      {"HTTPS://host/clip.mpg", "HTTPS://host/clip.mpg"},
      {"av://lavfi:testsrc", "./av://lavfi:testsrc"},
      {"file:///etc/passwd", "./file:///etc/passwd"},
      {"--vo=x11", "./--vo=x11"},
      {"C:/Videos/clip.mpg", "./C:/Videos/clip.mpg"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(MpvLocation(Case.Path), Case.Location) << Case.Path;
}

// The file name contains a colon like a protocol prefix, and playing it must open the copied clip
// from the current folder, since a 160-pixel width at open proves the file itself was read.
TEST_F(PlaybackTest, ARelativeNameThatLooksLikeAProtocolPlaysTheFile) {
  const std::string Name = "lavfi:x.mpg";
  std::filesystem::copy_file(Clip(ClipKinds[0]), Folder() + "/" + Name,
                             std::filesystem::copy_options::overwrite_existing);
  const auto Previous = std::filesystem::current_path();
  std::filesystem::current_path(Folder());
  TWindowsMediaPlayer Control;
  TVideoLog Log(Control);
  Control.SetFileName(QString::fromStdString(Name));
  // The result is stored and the old folder restored before asserting, so a failed assertion does
  // not leave the process in the fixture folder.
  const bool Ended = RunUntil([&] { return Log.Stopped(); });
  std::filesystem::current_path(Previous);
  ASSERT_TRUE(Ended);
  EXPECT_FALSE(Control.HasError()) << Control.ErrorDescription().toStdString();
  EXPECT_EQ(Log.WidthAtOpen, 160);
}

// The status line (music in the preview panel): along the bottom edge, the picture area above
// it, telling what plays and how far, and gone again with the picture area whole.
TEST_F(PlaybackTest, StatusLineTellsWhatPlaysAndHowFar) {
  // A 2-second WAV so the time text can read 00:01 of 00:02 before the end.
  const std::string Path = Clip(ClipKinds[6], 2.0);  // a 2-second WAV
  ASSERT_FALSE(Path.empty());
  TWindowsMediaPlayer Control;
  Control.resize(300, 70);
  Control.SetShowStatusBar(true);
  Control.show();
  TMediaStatusBar* Bar = nullptr;
  QWidget* Surface = nullptr;
  // Of the two direct children, the one that casts to TMediaStatusBar is the bar and the other is
  // the picture surface.
  for (QWidget* Child : Control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* Found = dynamic_cast<TMediaStatusBar*>(Child))
      Bar = Found;
    else
      Surface = Child;
  }
  ASSERT_NE(Bar, nullptr);
  ASSERT_NE(Surface, nullptr);
  EXPECT_TRUE(Bar->isVisible());
  EXPECT_GT(Bar->height(), 10);
  // QRect's bottom is top plus height minus 1, so a bar touching the edge of a 70-pixel control
  // has bottom 69.
  EXPECT_EQ(Bar->geometry().bottom(), 69);
  // The surface keeps the full width and gives up exactly the bar's height.
  EXPECT_EQ(Surface->geometry(), QRect(0, 0, 300, 70 - Bar->height()));
  EXPECT_EQ(Bar->Status(), "Ready");

  Control.SetFileName(QString::fromStdString(Path));
  ASSERT_TRUE(RunUntil([&] { return Control.PlayState() == TWindowsMediaPlayer::PlayStatePlaying; }));
  EXPECT_EQ(Bar->Status(), "Playing");
  // The text is polled for up to 4 seconds; on failure its last value is printed.
  ASSERT_TRUE(RunUntil([&] { return Bar->TimeText() == "00:01 / 00:02"; }, 4000)) << Bar->TimeText().toStdString();
  ASSERT_TRUE(RunUntil([&] { return Control.PlayState() == TWindowsMediaPlayer::PlayStateStopped; }));
  EXPECT_EQ(Bar->Status(), "Stopped");
  // Once stopped, the time text is cleared.
  EXPECT_TRUE(Bar->TimeText().isEmpty());

  // An error shows its own status text instead of "Stopped".
  Control.SetFileName(QString::fromStdString(Damaged(".mp3")));
  ASSERT_TRUE(RunUntil([&] { return Control.HasError(); }));
  EXPECT_EQ(Bar->Status(), "Cannot play the file");

  // Hiding the bar gives the whole 300 x 70 area back to the surface.
  Control.SetShowStatusBar(false);
  EXPECT_FALSE(Bar->isVisible());
  EXPECT_EQ(Surface->geometry(), QRect(0, 0, 300, 70));
}

}  // namespace
