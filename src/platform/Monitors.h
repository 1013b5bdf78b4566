// The monitors of the X screen, and placing windows on them exactly.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

struct TMonitor {
  QRect Bounds;  // device pixels, in the X screen's coordinates
  bool Primary = false;
};

// The monitors RandR reports (xrandr --setmonitor ones included), the primary first; when
// none is marked primary the first one is. A monitor spanning others is left out. One monitor of the whole screen when RandR
// reports none; empty without an X display.
std::vector<TMonitor> Monitors();

// Moves and sizes a native window to a rectangle in device pixels, exactly: scaled
// logical coordinates can round a pixel short of the monitor's edge.
void PlaceWindow(uint64_t WindowId, const QRect& DevicePixels);

// The root window of the display's default screen; 0 without an X display.
uint32_t RootWindowId();

// The pointer's position in device pixels of the X screen; empty without an X display.
std::optional<QPoint> PointerPosition();

// Puts the pointer at a position in device pixels of the X screen, with ordinary motion
// events for the windows it crosses.
void WarpPointerTo(const QPoint& DevicePixels);
