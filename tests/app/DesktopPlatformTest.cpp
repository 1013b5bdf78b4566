/*
 * Tests platform pieces that run without a display: the power level due after an idle time, the
 * empty answers of the monitor queries, and termination signals reaching the Qt event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

#include "Monitors.h"
#include "PowerSaving.h"
#include "TerminationSignal.h"

namespace {

// A timeout of 0 is off, and the deepest level whose timeout has passed wins: idle 650 with
// suspend at 600 gives suspend even though standby's 900 is not yet due.
TEST(PowerSaving, TheDeepestLevelDueWins) {
  struct TCase {
    unsigned Standby, Suspend, Off;
    unsigned long Idle;
    TPowerLevel Level;
  };
  const TCase Cases[] = {
      {600, 900, 1200, 0, plOn},          {600, 900, 1200, 599, plOn},       {600, 900, 1200, 600, plStandby},
      {600, 900, 1200, 901, plSuspend},   {600, 900, 1200, 5000, plOff},     {0, 0, 0, 100000, plOn},
      {0, 0, 300, 299, plOn},             {0, 0, 300, 300, plOff},           {600, 0, 0, 700, plStandby},
      {900, 600, 0, 650, plSuspend},  // a shorter deeper timeout takes over from a longer lighter one
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(DuePowerLevel(C.Standby, C.Suspend, C.Off, C.Idle), C.Level)
        << C.Standby << "/" << C.Suspend << "/" << C.Off << " idle " << C.Idle;
}

// Run with no X display, every query must return its empty value rather than fail.
TEST(Monitors, NothingWithoutADisplay) {
  EXPECT_TRUE(Monitors().empty());
  EXPECT_EQ(RootWindowId(), 0u);
  EXPECT_FALSE(PointerPosition().has_value());
  EXPECT_FALSE(MonitorAsleep());
  EXPECT_FALSE(FollowPowerSchedule());
}

TEST(TerminationSignal, BothSignalsReachTheEventLoop) {
  int ArgCount = 1;
  char Name[] = "test";
  char* Arguments[] = {Name, nullptr};
  QCoreApplication App(ArgCount, Arguments);
  int Calls = 0;
  OnTerminationSignal(&App, [&] { ++Calls; });
  for (int Signal : {SIGTERM, SIGINT}) {
    const int Before = Calls;
    std::raise(Signal);  // the process lives on: the handler only wakes the loop
    QElapsedTimer Clock;
    Clock.start();
    while (Calls == Before && Clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Calls, Before + 1) << Signal;
  }
}

}  // namespace
