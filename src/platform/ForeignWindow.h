// A window that belongs to another program (a settings dialog's preview box, a screensaver
// host's window): whether it still exists, its size, whether it can be seen, and whether it
// has gone. The owner may unmap or destroy it at any moment, between any two calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct TForeignGeometry {
  // Position relative to the window's parent, and the inside size without the border.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TForeignGeometry&) const = default;
};

// Watches one foreign window over an X connection of its own. Every query survives the
// window vanishing: an X error on that connection is an answer ("gone"), never a reason to
// end the process. Once the window was seen gone it stays gone, even if the server later
// hands its id to a new window.
class TForeignWindow {
 public:
  // DisplayName null: the display named by $DISPLAY.
  explicit TForeignWindow(uint32_t Id, const char* DisplayName = nullptr);
  ~TForeignWindow();
  TForeignWindow(const TForeignWindow&) = delete;
  TForeignWindow& operator=(const TForeignWindow&) = delete;

  uint32_t Id() const { return WindowId; }
  // The window exists now. False without a display.
  bool Exists();
  // Inside size and position; empty once the window has gone.
  std::optional<TForeignGeometry> Geometry();
  // The window and every one of its ancestors are mapped: it could be seen on the screen.
  bool Viewable();
  // The window has been destroyed (or never existed, or the display went away).
  bool Destroyed();

 private:
  struct TConnection;

  // Reads what the server sent since the last call; a destroy notice ends the window.
  void TakeEvents();
  // The window's map state, or empty when it is gone.
  std::optional<uint8_t> MapState();

  uint32_t WindowId;
  std::unique_ptr<TConnection> Connection;
  bool Gone = false;
};
