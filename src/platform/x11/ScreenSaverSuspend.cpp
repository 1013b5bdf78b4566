#include "ScreenSaverSuspend.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

void SetScreenSaverActive(bool Active) {
  const auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* Dpy = X11 ? X11->display() : nullptr;
  if (!Dpy) return;
  // Without the extension the request would end in a protocol error, which Xlib's default
  // handler turns into the end of the process.
  int EventBase = 0;
  int ErrorBase = 0;
  if (!XScreenSaverQueryExtension(Dpy, &EventBase, &ErrorBase)) return;
  // Suspension, unlike switching the server's screensaver off, is a per-client request
  // counted by the server: releasing it leaves the user's own settings as they were.
  XScreenSaverSuspend(Dpy, Active ? False : True);
  XFlush(Dpy);
}
