// The x11 back end: each top-level window an X window. Loading this library
// registers it; OpenBackend picks it when a display is there. These calls let a
// test on a real (or virtual) display see what the back end did.
#pragma once

#include <wintypes.h>

namespace kest::display::x11 {

// True while the back end runs on a live X connection.
bool Connected();
// The X window that shows a top-level window, 0 when there is none.
unsigned long XWindowOf(HWND hwnd);
// A round trip to the server, then everything that arrived is delivered. Input
// made by another connection (synthetic input) is seen after this.
void Sync();

}  // namespace kest::display::x11
