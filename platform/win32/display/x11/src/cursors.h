// Cursor shapes of the x11 back end.
#pragma once

namespace kest::display::x11 {

// The X font cursor shape (XC_*) nearest to a cursor id (IDC_* or one of the
// tracker cursors 30983-30988); the arrow for ids it does not know.
unsigned FontCursorShape(int cursorId);

}  // namespace kest::display::x11
