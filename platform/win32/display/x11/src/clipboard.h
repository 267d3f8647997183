// The process clipboard on the X display: its formats offered to other programs
// through the CLIPBOARD selection, and theirs taken when this program opens
// the clipboard while another one holds it.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace kest::display::x11 {

class XClipboard {
 public:
  virtual ~XClipboard() = default;
  // Events of the selection protocol (requests for our content, deliveries
  // of large content in parts); true when the event was one of them.
  virtual bool Handle(XEvent& ev) = 0;
  // The connection is gone: nothing more is said to the server.
  virtual void ServerGone() = 0;
};

// Connects the process clipboard to the display until destroyed; `lost` is
// the back end's flag of a broken connection.
std::unique_ptr<XClipboard> MakeClipboard(Display* dpy, const bool* lost);

}  // namespace kest::display::x11
