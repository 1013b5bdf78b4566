#include "PointerMove.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

void MovePointerBy(int Dx, int Dy) {
  const auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* Dpy = X11 ? X11->display() : nullptr;
  if (!Dpy) return;
  // A warp with no source or destination window is relative to where the pointer is and
  // produces ordinary motion events, as a hand on the mouse would.
  XWarpPointer(Dpy, None, None, 0, 0, 0, 0, Dx, Dy);
  XFlush(Dpy);
}
