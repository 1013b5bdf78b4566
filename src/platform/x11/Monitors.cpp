/*
 * Lists the X screen's monitors through RandR over Qt's own Xlib connection, and moves windows and
 * the pointer there in raw device pixels. Monitors drops any non-primary monitor that spans
 * others, falls back to one whole-screen monitor, and leaves exactly one primary at the front.
 * Each call does nothing, or returns empty or 0, when Qt does not run on X.
 */
#include "Monitors.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace {

Display* QtDisplay() {
  const auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X11 ? X11->display() : nullptr;
}

bool HasRandrMonitors(Display* Dpy) {
  int EventBase = 0, ErrorBase = 0, Major = 0, Minor = 0;
  if (!XRRQueryExtension(Dpy, &EventBase, &ErrorBase)) return false;
  // Monitors came with version 1.5; asking an older server would end in a protocol error.
  return XRRQueryVersion(Dpy, &Major, &Minor) && (Major > 1 || (Major == 1 && Minor >= 5));
}

}  // namespace

std::vector<TMonitor> Monitors() {
  Display* Dpy = QtDisplay();
  if (!Dpy) return {};
  std::vector<TMonitor> Result;
  const Window Root = DefaultRootWindow(Dpy);
  if (HasRandrMonitors(Dpy)) {
    int Count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* Infos = XRRGetMonitors(Dpy, Root, True, &Count);
    for (int I = 0; I < Count; ++I)
      Result.push_back({QRect(Infos[I].x, Infos[I].y, Infos[I].width, Infos[I].height), Infos[I].primary != 0});
    if (Infos) XRRFreeMonitors(Infos);
  }
  // A monitor that spans others (the output's own monitor when monitors were set over it
  // by hand) is not a monitor of its own: covering it would cover the others.
  const auto Spans = [&](const TMonitor& M) {
    return std::any_of(Result.begin(), Result.end(),
                       [&](const TMonitor& Other) { return Other.Bounds != M.Bounds && M.Bounds.contains(Other.Bounds); });
  };
  std::erase_if(Result, [&](const TMonitor& M) { return !M.Primary && Spans(M); });
  if (Result.empty()) {
    const int Number = DefaultScreen(Dpy);
    Result.push_back({QRect(0, 0, DisplayWidth(Dpy, Number), DisplayHeight(Dpy, Number)), true});
  }
  // stable_partition keeps the listed order among primaries and among the rest; afterwards only
  // the first keeps the flag, so with none marked the first monitor becomes primary.
  std::stable_partition(Result.begin(), Result.end(), [](const TMonitor& M) { return M.Primary; });
  Result.front().Primary = true;
  for (size_t I = 1; I < Result.size(); ++I) Result[I].Primary = false;
  return Result;
}

void PlaceWindow(uint64_t WindowId, const QRect& DevicePixels) {
  Display* Dpy = QtDisplay();
  if (!Dpy || !WindowId) return;
  // Sizes are kept at 1 or more, since X refuses a zero width or height.
  XMoveResizeWindow(Dpy, static_cast<Window>(WindowId), DevicePixels.x(), DevicePixels.y(),
                    static_cast<unsigned>(std::max(1, DevicePixels.width())),
                    static_cast<unsigned>(std::max(1, DevicePixels.height())));
  XFlush(Dpy);
}

uint32_t RootWindowId() {
  Display* Dpy = QtDisplay();
  return Dpy ? static_cast<uint32_t>(DefaultRootWindow(Dpy)) : 0;
}

std::optional<QPoint> PointerPosition() {
  Display* Dpy = QtDisplay();
  if (!Dpy) return std::nullopt;
  Window RootReturn = 0, Child = 0;
  int X = 0, Y = 0, WinX = 0, WinY = 0;
  unsigned Buttons = 0;
  // The coordinates are relative to the root window; the call fails when the pointer is on another
  // screen.
  if (!XQueryPointer(Dpy, DefaultRootWindow(Dpy), &RootReturn, &Child, &X, &Y, &WinX, &WinY, &Buttons))
    return std::nullopt;
  return QPoint(X, Y);
}

void WarpPointerTo(const QPoint& DevicePixels) {
  Display* Dpy = QtDisplay();
  if (!Dpy) return;
  XWarpPointer(Dpy, None, DefaultRootWindow(Dpy), 0, 0, 0, 0, DevicePixels.x(), DevicePixels.y());
  XFlush(Dpy);
}
