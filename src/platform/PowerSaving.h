// The monitor's power saving (DPMS) while a show runs.
#pragma once

#include <cstdint>

// DPMS levels as the server numbers them.
enum TPowerLevel : uint8_t { plOn = 0, plStandby = 1, plSuspend = 2, plOff = 3 };

// The level the user's schedule asks for after IdleSeconds without input: the deepest
// level whose timeout (seconds; 0 disables that level) has passed, plOn when none has.
TPowerLevel DuePowerLevel(unsigned Standby, unsigned Suspend, unsigned Off, unsigned long IdleSeconds);

// True when the server's DPMS has put the monitor in standby, suspend or off. False when it
// is on, when DPMS is disabled or missing, and without an X display.
bool MonitorAsleep();

// The server's DPMS timer stands still while the screensaver is suspended (which the
// full-screen show does so that no other screensaver starts), so the show keeps the user's
// schedule itself: when DPMS is enabled and input has been idle for a DPMS timeout, the
// monitor is put in that timeout's state (the deepest one due). Input wakes it as usual.
// If the process dies, the server drops the suspension and its own timer takes over again.
// Returns MonitorAsleep() afterwards.
bool FollowPowerSchedule();
