/*
 * Checks the two player controls without a real file: the video control's starting state and the
 * setters that read back, its single child surface sized to the whole control, and that file
 * commands on a missing path do not throw. The Real control's setters are also read back, and it
 * stays stopped before playing.
 */
#include <gtest/gtest.h>

#include "MediaControlError.h"
#include "MediaFixture.h"
#include "RealAudio.h"
#include "WindowsMediaPlayer.h"

namespace {

// The base suite keeps one QApplication alive across all of this suite's tests, which the widgets
// need.
class ControlsTest : public media_fixture::TApplicationSuite {};

TEST_F(ControlsTest, VideoControlStartsStoppedWithItsDefaults) {
  TWindowsMediaPlayer Control;
  EXPECT_EQ(Control.PlayState(), TWindowsMediaPlayer::PlayStateStopped);
  EXPECT_NE(Control.OpenState(), TWindowsMediaPlayer::OpenStateOpen);
  EXPECT_TRUE(Control.AutoStart());
  EXPECT_FALSE(Control.HasError());

  // Each setter is flipped away from its default so that the reads below prove the value was
  // stored.
  Control.SetShowControls(false);
  Control.SetClickToPlay(false);
  Control.SetAutoStart(false);
  Control.SetEnableContextMenu(false);
  Control.SetAutoSize(false);
  Control.SetDisplaySize(TWindowsMediaPlayer::DisplaySizeFitToSize);
  Control.SetMute(true);
  EXPECT_FALSE(Control.ShowControls());
  EXPECT_FALSE(Control.ClickToPlay());
  EXPECT_FALSE(Control.AutoStart());
  EXPECT_FALSE(Control.EnableContextMenu());
  EXPECT_FALSE(Control.AutoSize());
  // The getter reports the plain number 4 for DisplaySizeFitToSize.
  EXPECT_EQ(Control.DisplaySize(), 4);
  EXPECT_TRUE(Control.Mute());
}

TEST_F(ControlsTest, VideoSurfaceFillsTheControl) {
  TWindowsMediaPlayer Control;
  Control.resize(320, 200);
  Control.show();
  // Only direct children are counted, so exactly one surface must exist and no other widget may
  // sit beside it.
  const auto Children = Control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(Children.size(), 1);
  EXPECT_EQ(Children[0]->geometry(), QRect(0, 0, 320, 200));
  // The surface must have its own native window, not just a region painted inside the parent.
  EXPECT_TRUE(Children[0]->testAttribute(Qt::WA_NativeWindow));
}

TEST_F(ControlsTest, FileOperationsReachThePlayer) {
  TWindowsMediaPlayer Video;
  // AutoStart is off, so setting the file name does not start playback by itself before Open and
  // Play are called.
  Video.SetAutoStart(false);
  Video.SetFileName("/nonexistent/clip.mpg");
  EXPECT_EQ(Video.FileName(), "/nonexistent/clip.mpg");
  EXPECT_NO_THROW(Video.Open("/nonexistent/clip.mpg"));
  EXPECT_NO_THROW(Video.Play());
  EXPECT_NO_THROW(Video.Stop());
  // Clearing the file with an empty name must also be accepted.
  EXPECT_NO_THROW(Video.SetFileName(""));

  TRealAudio Real;
  Real.SetSource("/nonexistent/clip.rm");
  Real.SetControls("ImageWindow");
  Real.SetEnableContextMenu(false);
  Real.SetVolume(1000);
  Real.SetMute(true);
  EXPECT_EQ(Real.Source(), "/nonexistent/clip.rm");
  EXPECT_EQ(Real.Controls(), "ImageWindow");
  EXPECT_TRUE(Real.GetMute());
  EXPECT_EQ(Real.GetVolume(), 1000);
  // Nothing has played yet, so the state stays stopped even after the source is set.
  EXPECT_EQ(Real.GetPlayState(), TRealAudio::PlayStateStopped);
  EXPECT_NO_THROW(Real.DoPlay());
  EXPECT_NO_THROW(Real.DoStop());
}

}  // namespace
