/*
 * Checks the picture-transition control through its public surface. Execute starts a transition
 * only when Picture is set and nothing is running. Shown exposes the frame drawn so far, Busy
 * reports whether a transition is running, and OnComplete fires once at the end unless Stop ended
 * it first. The tests sample Shown while spinning the Qt event loop through WaitFor. The last test
 * checks how EffectOf folds any style number onto the effect range.
 */
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

#include "FormsFixture.h"
#include "PicShow.h"

namespace {

// Registers a TQtEnvironment with gtest during static initialisation, so it is set up before the
// first test; the variable exists only to hold that call's result.
[[maybe_unused]] const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Builds a 32 x 24 frame filled with one pixel value; the points the tests read, such as (5, 5)
// and (3, 3), lie inside it.
std::shared_ptr<const TPixelFrame> Solid(uint32_t Pixel) { return std::make_shared<TPixelFrame>(32, 24, Pixel); }

constexpr uint32_t Red = 0xFFFF0000u, Blue = 0xFF0000FFu, Black = 0xFF000000u;

TEST(TPicShowTest, WithoutAPictureNothingStarts) {
  TPicShow Control;
  EXPECT_FALSE(Control.Execute());
  EXPECT_FALSE(Control.Busy());
}

// With Style 0, Execute already shows the new picture when it returns, yet OnComplete still
// arrives later from the event loop, and exactly once.
TEST(TPicShowTest, StyleZeroShowsTheNewPictureInTheFirstFrameAndStillCompletes) {
  TPicShow Control;
  int Completed = 0;
  QObject::connect(&Control, &TPicShow::OnComplete, [&] { ++Completed; });
  Control.Picture = Solid(Red);
  Control.Style = 0;
  ASSERT_TRUE(Control.Execute());
  EXPECT_EQ(Control.Shown().At(5, 5), Red);
  EXPECT_TRUE(WaitFor([&] { return Completed > 0; }));
  EXPECT_EQ(Completed, 1);
  EXPECT_FALSE(Control.Busy());
}

// Every frame of a left-to-right wipe over 100 columns uncovers more of the new picture,
// so each frame the control draws is seen by polling faster than its frame delay.
TEST(TPicShowTest, ATransitionTakesTwentyFiveFramesOfAtLeastFortyMilliseconds) {
  TPicShow Control;
  Control.Picture = std::make_shared<TPixelFrame>(100, 4, Red);
  // The first transition brings Red up and is waited out, so the timed transition below starts
  // from a known old picture.
  Control.Execute();
  ASSERT_TRUE(WaitFor([&] { return !Control.Busy(); }));

  int Completed = 0;
  QObject::connect(&Control, &TPicShow::OnComplete, [&] { ++Completed; });
  Control.Picture = std::make_shared<TPixelFrame>(100, 4, Blue);
  Control.Style = 1;
  QElapsedTimer Clock;
  Clock.start();
  ASSERT_TRUE(Control.Execute());
  EXPECT_EQ(Control.Shown().At(5, 2), Red) << "the first frame is the old picture";
  EXPECT_FALSE(Control.Execute()) << "a start while busy is ignored";
  std::vector<int> Uncovered;  // blue columns of each new frame
  std::vector<qint64> Times;
  ASSERT_TRUE(WaitFor([&] {
    int Columns = 0;
    for (int32_t X = 0; X < 100; ++X) Columns += Control.Shown().At(X, 2) == Blue;
    // A new entry is recorded only when the blue count changes, so each distinct frame is counted
    // once however often it is polled; 25 distinct counts ending at 100 means 4 columns per step.
    if (Columns != (Uncovered.empty() ? 0 : Uncovered.back())) {
      Uncovered.push_back(Columns);
      Times.push_back(Clock.elapsed());
    }
    return Completed > 0;
  }));
  // The whole transition cannot finish sooner than 25 frame delays.
  EXPECT_GE(Clock.elapsed(), 25 * TPicShow::Delay);
  ASSERT_EQ(Uncovered.size(), 25u) << "one frame per step of four percent";
  EXPECT_TRUE(std::is_sorted(Uncovered.begin(), Uncovered.end()));
  EXPECT_EQ(Uncovered.back(), 100);
  // 25 frames leave 24 gaps between the first and last observed change; the 10 ms slack allows for
  // polling lag.
  EXPECT_GE(Times.back() - Times.front(), 24 * TPicShow::Delay - 10) << "frames at least the delay apart";
  EXPECT_EQ(Control.Shown().At(0, 0), Blue);
  EXPECT_EQ(Control.Shown().At(99, 3), Blue);
}

TEST(TPicShowTest, StopEndsAtOnceWithoutCompletionAndClearBlanks) {
  TPicShow Control;
  int Completed = 0;
  QObject::connect(&Control, &TPicShow::OnComplete, [&] { ++Completed; });
  Control.Picture = Solid(Red);
  Control.Style = 5;
  Control.Execute();
  Control.Stop();
  EXPECT_FALSE(Control.Busy());
  // Spins the event loop for 300 ms with a condition that never holds, giving a late OnComplete
  // time to arrive if Stop had not cancelled it.
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(Completed, 0);
  Control.Clear();
  EXPECT_EQ(Control.Shown().At(3, 3), Black);
}

TEST(TPicShowTest, StylesAboveTheCatalogueFoldOntoIt) {
  struct TCase {
    int32_t Style;
    int Effect;
  };
  // The cases expect only the low seven bits to count: 200 is 128 + 72, 0x105 is 256 + 5, and -1
  // has every bit set, which gives 127.
  for (const TCase& Case : {TCase{0, 0}, TCase{127, 127}, TCase{128, 0}, TCase{200, 72}, TCase{0x105, 5},
                            TCase{-1, 127}})
    EXPECT_EQ(TPicShow::EffectOf(Case.Style), Case.Effect) << Case.Style;
}

}  // namespace
