// The find engine's messages to the find view's window; each answers 0.
#pragma once

#include <windows.h>

#define WM_FIND_START 0x85C      // posted when a search begins
#define WM_FIND_FINISH 0x85D     // posted at the end, or once stopped
#define WM_FIND_ADDRESULT 0x85E  // sent per hit: wParam 10005 or 10009, lParam a B_DbObject* valid during the call
