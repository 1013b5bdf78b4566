/*
 * Grabs and releases keyboard and pointer over Qt's own Xlib connection; without a Qt application
 * on X, GrabInput returns false and ReleaseInput does nothing.
 */
#include "InputGrab.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace {

Display* QtDisplay() {
  const auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X11 ? X11->display() : nullptr;
}

}  // namespace

bool GrabInput(uint64_t WindowId) {
  Display* Dpy = QtDisplay();
  if (!Dpy || !WindowId) return false;
  const Window Target = static_cast<Window>(WindowId);
  // Owner events: over the program's own windows events go to those windows as usual.
  const int Keyboard = XGrabKeyboard(Dpy, Target, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (Keyboard != GrabSuccess) {
    XFlush(Dpy);
    return false;
  }
  const unsigned Events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  const int Pointer = XGrabPointer(Dpy, Target, True, Events, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  // A failed pointer grab gives the keyboard back, so a false result never leaves one grab held.
  if (Pointer != GrabSuccess) {
    XUngrabKeyboard(Dpy, CurrentTime);
    XFlush(Dpy);
    return false;
  }
  XFlush(Dpy);
  return true;
}

void ReleaseInput() {
  Display* Dpy = QtDisplay();
  if (!Dpy) return;
  // Ungrabbing what this client does not hold changes nothing, so this may be called without a
  // grab.
  XUngrabPointer(Dpy, CurrentTime);
  XUngrabKeyboard(Dpy, CurrentTime);
  XFlush(Dpy);
}
