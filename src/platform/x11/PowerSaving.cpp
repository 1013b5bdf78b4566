/*
 * Reads the X server's DPMS state through Qt's X11 display and, when the screensaver extension
 * reports the idle time, forces the monitor into the power level that the DPMS timeouts make due.
 * QueryPower is the common step: it reports disabled when there is no display or no usable DPMS.
 * DuePowerLevel is pure arithmetic, so it can be checked without a server.
 */
#include "PowerSaving.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <array>

namespace {

Display* QtDisplay() {
  const auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X11 ? X11->display() : nullptr;
}

struct TPowerState {
  bool Enabled = false;
  CARD16 Level = DPMSModeOn;
};

// Empty state (disabled) when the server has no DPMS: asking would end in a protocol error.
TPowerState QueryPower(Display* Dpy) {
  int EventBase = 0, ErrorBase = 0;
  TPowerState State;
  if (!Dpy || !DPMSQueryExtension(Dpy, &EventBase, &ErrorBase) || !DPMSCapable(Dpy)) return State;
  BOOL Enabled = False;
  DPMSInfo(Dpy, &State.Level, &Enabled);
  State.Enabled = Enabled;
  return State;
}

}  // namespace

// Off is tried before Suspend before Standby, so the deepest timeout already passed wins, and a
// timeout of 0 never triggers. Standby 600, Suspend 0, Off 1800 and 900 idle seconds give
// plStandby.
TPowerLevel DuePowerLevel(unsigned Standby, unsigned Suspend, unsigned Off, unsigned long IdleSeconds) {
  const std::array<std::pair<unsigned, TPowerLevel>, 3> Schedule{{{Off, plOff}, {Suspend, plSuspend}, {Standby, plStandby}}};
  for (const auto& [Timeout, Level] : Schedule)
    if (Timeout != 0 && IdleSeconds >= Timeout) return Level;
  return plOn;
}

bool MonitorAsleep() {
  const TPowerState State = QueryPower(QtDisplay());
  return State.Enabled && State.Level != DPMSModeOn;
}

bool FollowPowerSchedule() {
  Display* Dpy = QtDisplay();
  const TPowerState State = QueryPower(Dpy);
  if (!State.Enabled) return false;
  int EventBase = 0, ErrorBase = 0;
  // Without the extension the idle time is unknown, so only the current level is reported.
  if (!XScreenSaverQueryExtension(Dpy, &EventBase, &ErrorBase)) return State.Level != DPMSModeOn;
  CARD16 Standby = 0, Suspend = 0, Off = 0;
  DPMSGetTimeouts(Dpy, &Standby, &Suspend, &Off);
  XScreenSaverInfo* Info = XScreenSaverAllocInfo();
  if (!Info) return State.Level != DPMSModeOn;
  XScreenSaverQueryInfo(Dpy, DefaultRootWindow(Dpy), Info);
  // The idle time is in milliseconds and is truncated: 1999 ms counts as 1 second.
  const unsigned long IdleSeconds = Info->idle / 1000;
  XFree(Info);
  const TPowerLevel Due = DuePowerLevel(Standby, Suspend, Off, IdleSeconds);
  if (Due == plOn) return State.Level != DPMSModeOn;
  // The level is only ever raised here, never lowered, and true is returned even when no change
  // was needed.
  if (State.Level < Due) {
    DPMSForceLevel(Dpy, Due);
    XFlush(Dpy);
  }
  return true;
}
