#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "MediaControlProbe.h"

namespace {

bool MpvLoaded() {
  std::ifstream Maps("/proc/self/maps");
  const std::string Text{std::istreambuf_iterator<char>(Maps), std::istreambuf_iterator<char>()};
  return Text.find("libmpv") != std::string::npos;
}

// Runs the probe in a fresh process under the given list of disabled controls and exits
// with the three flags as bits, plus bit 3 when libmpv had been loaded before the first
// flag was read and bit 4 when it is loaded afterwards.
[[noreturn]] void ProbeAndExit(const char* Disabled) {
  if (Disabled)
    ::setenv("SCREENSAVER_NO_CONTROLS", Disabled, 1);
  else
    ::unsetenv("SCREENSAVER_NO_CONTROLS");
  const bool LoadedBefore = MpvLoaded();
  const int Flags = (FlashAvailable() ? 1 : 0) | (RealAvailable() ? 2 : 0) | (WmpAvailable() ? 4 : 0);
  std::exit(Flags | (LoadedBefore ? 8 : 0) | (MpvLoaded() ? 16 : 0));
}

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProbeTest, FindsTheMpvBackedControlsAndLoadsLibmpvOnlyThen) {
  EXPECT_EXIT(ProbeAndExit(nullptr), ::testing::ExitedWithCode(2 | 4 | 16), "");
}

TEST_F(ProbeTest, EnvironmentMakesNamedProbesFail) {
  const struct {
    const char* Disabled;
    int Exit;
  } Cases[] = {
      {"flash", 2 | 4 | 16},
      {"real", 4 | 16},
      {"wmp", 2 | 16},
      {"WMP,real", 0},  // nothing needs libmpv, so it stays unloaded
      {"flash,real,wmp", 0},
  };
  for (const auto& Case : Cases)
    EXPECT_EXIT(ProbeAndExit(Case.Disabled), ::testing::ExitedWithCode(Case.Exit), "") << Case.Disabled;
}

TEST_F(ProbeTest, FlagsStayFixedOnceRead) {
  // A later change of the environment does not run the probe again.
  EXPECT_EXIT(
      {
        ::unsetenv("SCREENSAVER_NO_CONTROLS");
        const bool Before = WmpAvailable();
        ::setenv("SCREENSAVER_NO_CONTROLS", "flash,real,wmp", 1);
        std::exit(Before && WmpAvailable() && RealAvailable() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
