/*
 * Tests the environment-driven platform helpers: the list that disables media controls, the mpv
 * output variables, the forced screen size, the X calls without a display, and the single-instance
 * marker under XDG_RUNTIME_DIR. TEnvironment sets each variable for one scope, so the cases do not
 * leak into one another.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "InstanceMarker.h"
#include "MediaEnvironment.h"
#include "PointerMove.h"
#include "ScreenSaverSuspend.h"
#include "ScreenSize.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class TEnvironment {
 public:
  // A null Value unsets the variable.
  TEnvironment(const char* VariableName, const char* Value) : Name(VariableName) {
    if (const char* Old = std::getenv(Name)) Saved = Old;
    Value ? ::setenv(Name, Value, 1) : ::unsetenv(Name);
  }
  // An old value that was set but empty comes back unset, since an empty Saved cannot tell the two
  // apart.
  ~TEnvironment() { Saved.empty() ? ::unsetenv(Name) : ::setenv(Name, Saved.c_str(), 1); }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

 private:
  const char* Name;
  std::string Saved;
};

// The list is split on commas, trimmed of spaces and compared ignoring case, and only whole names
// match, so "wm", "realx" and "flas" disable nothing.
TEST(MediaEnvironment, NamesDisabledControls) {
  const struct {
    const char* List;
    bool Flash, Real, Wmp;
  } Cases[] = {
      {nullptr, false, false, false},
      {"", false, false, false},
      {"flash", true, false, false},
      {"real,wmp", false, true, true},
      {"flash,real,wmp", true, true, true},
      {"WMP", false, false, true},
      {" real , flash ", true, true, false},
      {"wm,realx,flas", false, false, false},
  };
  for (const auto& Case : Cases) {
    TEnvironment List("SCREENSAVER_NO_CONTROLS", Case.List);
    const std::string Label = Case.List ? Case.List : "(unset)";
    EXPECT_EQ(MediaControlDisabled("flash"), Case.Flash) << Label;
    EXPECT_EQ(MediaControlDisabled("real"), Case.Real) << Label;
    EXPECT_EQ(MediaControlDisabled("wmp"), Case.Wmp) << Label;
  }
}

// An unset variable gives an empty output name.
TEST(MediaEnvironment, ReadsTheOutputs) {
  TEnvironment Vo("SCREENSAVER_MPV_VO", "x11");
  TEnvironment Ao("SCREENSAVER_MPV_AO", nullptr);
  EXPECT_EQ(MpvVideoOutput(), "x11");
  EXPECT_EQ(MpvAudioOutput(), "");
}

TEST(ScreenSize, EnvironmentOverridesOnlyWhenWellFormed) {
  int ArgCount = 1;
  char Name[] = "platform_test";
  char* Arguments[] = {Name, nullptr};
  QGuiApplication App(ArgCount, Arguments);
  const QScreen* Screen = QGuiApplication::primaryScreen();
  ASSERT_NE(Screen, nullptr);
  // The real size is in device pixels: the logical geometry times the pixel ratio, so 1280x720 at
  // ratio 2 gives 2560x1440.
  const QSize Real = (QSizeF(Screen->geometry().size()) * Screen->devicePixelRatio()).toSize();
  ASSERT_FALSE(Real.isEmpty());

  // Only two positive decimal numbers joined by a single x override the size; anything else, unset
  // or empty, falls back to the real size.
  const struct {
    const char* Value;
    QSize Expected;
  } Cases[] = {
      {"1024x768", {1024, 768}}, {"7x3", {7, 3}},       {nullptr, Real},   {"", Real},
      {"1024", Real},            {"0x768", Real},       {"1024x", Real},   {"1024x768x2", Real},
      {"-4x3", Real},            {"axb", Real},
  };
  for (const auto& Case : Cases) {
    TEnvironment Forced("SCREENSAVER_SCREEN", Case.Value);
    EXPECT_EQ(PrimaryScreenSize(), Case.Expected) << (Case.Value ? Case.Value : "(unset)");
  }

  // Without an X display the seam's X requests must be harmless no-ops.
  SetScreenSaverActive(false);
  SetScreenSaverActive(true);
  MovePointerBy(5, 5);
}

// A claim holds for the rest of the process, so a second claim of the same name fails while
// another name still succeeds; without XDG_RUNTIME_DIR the marker goes under /tmp.
TEST(InstanceMarker, SecondClaimFailsWhileTheFirstHolds) {
  char Template[] = "/tmp/markertest.XXXXXX";
  const std::string Folder = ::mkdtemp(Template);
  TEnvironment Runtime("XDG_RUNTIME_DIR", Folder.c_str());
  EXPECT_EQ(InstanceMarkerPath("Some marker"), Folder + "/Some marker");
  EXPECT_TRUE(ClaimInstanceMarker("Some marker"));
  EXPECT_FALSE(ClaimInstanceMarker("Some marker"));
  EXPECT_TRUE(ClaimInstanceMarker("Another marker"));
  {
    TEnvironment NoRuntime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(InstanceMarkerPath("Some marker"), "/tmp/Some marker");
  }
  // A marker that cannot be made does not stop the mode.
  {
    TEnvironment Missing("XDG_RUNTIME_DIR", (Folder + "/no such folder").c_str());
    EXPECT_TRUE(ClaimInstanceMarker("Some marker"));
  }
  std::filesystem::remove_all(Folder);
}

}  // namespace
