// Drag and drop with other programs over the X drag-and-drop protocol
// (version 5): this program's drags reach their windows, and theirs reach
// this program's registered drop targets.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>

namespace kest::display::x11 {

class XDragDrop {
 public:
  virtual ~XDragDrop() = default;
  // Marks a top-level window as taking drops.
  virtual void MakeAware(::Window w) = 0;
  // Messages of the protocol and requests for our drag's data; true when
  // the event was one of them.
  virtual bool Handle(XEvent& ev) = 0;
  virtual void ServerGone() = 0;
};

// `ours` tells this program's own windows; `lost` is the back end's flag of a
// broken connection.
std::unique_ptr<XDragDrop> MakeDragDrop(Display* dpy, const bool* lost, std::function<bool(::Window)> ours);

}  // namespace kest::display::x11
