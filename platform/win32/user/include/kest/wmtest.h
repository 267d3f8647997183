// Driving windows without a display: input injection, the clock, pumping, and
// reading what a window shows. Back ends use the Inject* calls for real input.
#pragma once

#include <windows.h>

#include <cairo.h>

#include <functional>
#include <string>

namespace kest::wm {

// --- input (queued as real input; GetKeyState follows the messages taken) -------
// message: WM_MOUSEMOVE, WM_L/R/MBUTTONDOWN, WM_L/R/MBUTTONUP or WM_MOUSEWHEEL
// (wheelDelta, multiples of WHEEL_DELTA). The point is in screen coordinates; a
// button down on a CS_DBLCLKS window within GetDoubleClickTime of the previous
// down becomes a double click. Mouse messages go to the capture window, else to
// the window under the point (after WM_NCHITTEST and WM_SETCURSOR).
void InjectMouse(POINT screenPt, UINT message, int wheelDelta = 0);
// A key going down or up (virtual key). Keys go to the focus window, else to the
// active window; Alt held or F10 makes WM_SYSKEYDOWN/UP.
void InjectKey(UINT vk, bool down);
// A WM_CHAR for the focus window (wParam is the Unicode code point).
void InjectChar(UINT codePoint);

// Conveniences over the calls above.
POINT ClientToScreenPt(HWND hwnd, POINT clientPt);
void MouseMove(HWND hwnd, POINT clientPt);
void Click(HWND hwnd, POINT clientPt, UINT button = MK_LBUTTON);  // down + up
void DoubleClick(HWND hwnd, POINT clientPt);                       // down, up, down, up
void ClickScreen(POINT screenPt, UINT button = MK_LBUTTON);
void Wheel(HWND hwnd, POINT clientPt, int delta);
void PressKey(UINT vk);                // down + up
void TypeText(const std::string& utf8);  // one WM_CHAR per character

// --- time and queue --------------------------------------------------------------
// Dispatches every message that is ready now (posted, input, paint, due timers)
// and returns how many were dispatched. A WM_QUIT met here stays pending.
int PumpMessages(int limit = 10000);
// Advances the virtual clock by ms in steps, running due timers in order, then
// pumps. Returns the messages dispatched.
int AdvanceAndPump(uint64_t ms);
// Called by GetMessage/WaitMessage on the headless back end when nothing is
// ready and no timer is armed; it may inject input. If it returns false (or
// there is none) GetMessage returns 0 as for WM_QUIT, so a loop never hangs.
void SetIdleHook(std::function<bool()> hook);

// --- pictures --------------------------------------------------------------------
// The surface of the window's top-level window (owned by the window manager;
// valid until the window is resized or destroyed) and where the window lies on
// it (window rectangle in surface pixels).
cairo_surface_t* WindowSurface(HWND hwnd, RECT* windowOnSurface = nullptr);
// The colour of a pixel at a client point (CLR_INVALID outside the surface).
COLORREF ClientPixel(HWND hwnd, POINT clientPt);
// Writes the window (its whole window rectangle) as a PNG.
bool WriteWindowPng(HWND hwnd, const std::string& path);

// --- inspection -------------------------------------------------------------------
// The IDC_* number (or resource id) of a cursor from LoadCursor, 0 if unknown.
int CursorId(HCURSOR cursor);
// The update region's bounding box in client coordinates (empty when none).
RECT UpdateRect(HWND hwnd);
// Sets what GetSystemMetrics(SM_DBCSENABLED) answers (0 by default).
void SetDbcsEnabled(bool on);
// The popup window of the open menu (class "#32768"), or null.
HWND OpenMenuWindow();
// Ends menu mode, closes every window and forgets input state (between tests).
void ResetForTest();

}  // namespace kest::wm
