#include "ForeignWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>

// xcb hands every error back with the reply it belongs to, on this connection only. Xlib's
// error handler, by contrast, is one per process: swapping it for each call would race with
// the other X users of the process (the video output of the media controls runs Xlib on its
// own thread with a handler of its own), and its default ends the process on the first
// BadWindow. So the foreign window is watched through xcb over a connection of its own.
struct TForeignWindow::TConnection {
  xcb_connection_t* Link = nullptr;
  ~TConnection() {
    if (Link) xcb_disconnect(Link);
  }
};

TForeignWindow::TForeignWindow(uint32_t Id, const char* DisplayName)
    : WindowId(Id), Connection(std::make_unique<TConnection>()) {
  Connection->Link = xcb_connect(DisplayName, nullptr);
  if (xcb_connection_has_error(Connection->Link)) {
    Gone = true;
    return;
  }
  // Each client keeps its own event mask on a window, so asking for structure notices
  // changes nothing for the owner; the destroy notice tells a destroyed window apart from
  // a new window that got its id.
  const uint32_t Mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_generic_error_t* Error = xcb_request_check(
      Connection->Link, xcb_change_window_attributes_checked(Connection->Link, WindowId, XCB_CW_EVENT_MASK, Mask));
  if (Error) {
    Gone = true;
    std::free(Error);
  }
}

TForeignWindow::~TForeignWindow() = default;

void TForeignWindow::TakeEvents() {
  if (Gone) return;
  xcb_connection_t* Link = Connection->Link;
  if (xcb_connection_has_error(Link)) {
    Gone = true;
    return;
  }
  while (xcb_generic_event_t* Event = xcb_poll_for_event(Link)) {
    if ((Event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<xcb_destroy_notify_event_t*>(Event)->window == WindowId)
      Gone = true;
    std::free(Event);
  }
}

std::optional<uint8_t> TForeignWindow::MapState() {
  TakeEvents();
  if (Gone) return std::nullopt;
  xcb_connection_t* Link = Connection->Link;
  xcb_generic_error_t* Error = nullptr;
  xcb_get_window_attributes_reply_t* Reply =
      xcb_get_window_attributes_reply(Link, xcb_get_window_attributes(Link, WindowId), &Error);
  std::free(Error);
  if (!Reply) {
    Gone = true;
    return std::nullopt;
  }
  const uint8_t State = Reply->map_state;
  std::free(Reply);
  return State;
}

bool TForeignWindow::Exists() { return MapState().has_value(); }

bool TForeignWindow::Destroyed() { return !Exists(); }

// The server already counts ancestors: a mapped window below an unmapped one reports
// "unviewable", only a window whose whole chain up to the root is mapped reports "viewable".
bool TForeignWindow::Viewable() { return MapState() == XCB_MAP_STATE_VIEWABLE; }

std::optional<TForeignGeometry> TForeignWindow::Geometry() {
  TakeEvents();
  if (Gone) return std::nullopt;
  xcb_connection_t* Link = Connection->Link;
  xcb_generic_error_t* Error = nullptr;
  xcb_get_geometry_reply_t* Reply = xcb_get_geometry_reply(Link, xcb_get_geometry(Link, WindowId), &Error);
  std::free(Error);
  if (!Reply) {
    Gone = true;
    return std::nullopt;
  }
  const TForeignGeometry Result{Reply->x, Reply->y, Reply->width, Reply->height};
  std::free(Reply);
  return Result;
}
