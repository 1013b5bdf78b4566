/*
 * Probes the X server before Qt starts, over short-lived Xlib connections that are closed before
 * each function returns.
 */
#include "DisplayReachable.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

bool DisplayReachable(std::string& Reason) {
  const char* Name = std::getenv("DISPLAY");
  if (Name == nullptr || *Name == '\0') {
    Reason = "DISPLAY is not set";
    return false;
  }
  // Opening the connection is the test, and it is closed again at once.
  Display* Server = XOpenDisplay(Name);
  if (Server == nullptr) {
    Reason = std::string("DISPLAY=") + Name + " cannot be opened";
    return false;
  }
  XCloseDisplay(Server);
  return true;
}

bool PrimaryMonitorSize(int32_t& Width, int32_t& Height) {
  Display* Server = XOpenDisplay(nullptr);
  if (Server == nullptr) return false;
  // The whole screen's size stands when RandR reports no monitors.
  Width = DisplayWidth(Server, DefaultScreen(Server));
  Height = DisplayHeight(Server, DefaultScreen(Server));
  int EventBase = 0, ErrorBase = 0, Count = 0;
  // Without the extension the request would end in a protocol error, which ends the process.
  if (XRRQueryExtension(Server, &EventBase, &ErrorBase)) {
    if (XRRMonitorInfo* Monitors = XRRGetMonitors(Server, DefaultRootWindow(Server), True, &Count)) {
      for (int Index = 0; Index < Count; ++Index) {
        // Index 0 is taken as a fallback, later monitors only when primary, and the first primary
        // ends the search: with [A, B primary] the result is B.
        if (Index > 0 && !Monitors[Index].primary) continue;
        Width = Monitors[Index].width;
        Height = Monitors[Index].height;
        if (Monitors[Index].primary) break;
      }
      XRRFreeMonitors(Monitors);
    }
  }
  XCloseDisplay(Server);
  return Width > 0 && Height > 0;
}
