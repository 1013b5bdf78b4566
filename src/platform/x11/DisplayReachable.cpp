#include "DisplayReachable.h"

#include <X11/Xlib.h>

#include <cstdlib>

bool DisplayReachable(std::string& Reason) {
  const char* Name = std::getenv("DISPLAY");
  if (Name == nullptr || *Name == '\0') {
    Reason = "DISPLAY is not set";
    return false;
  }
  Display* Connection = XOpenDisplay(Name);
  if (Connection == nullptr) {
    Reason = std::string("DISPLAY=") + Name + " cannot be opened";
    return false;
  }
  XCloseDisplay(Connection);
  return true;
}
