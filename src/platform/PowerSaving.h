// The monitor's power saving (DPMS) while a show runs.
#pragma once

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
