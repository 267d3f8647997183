// Hooks of the window manager for the framework and the other libraries of the
// platform: the message filter of modal loops, the popup-menu script, and the
// modal loop itself (for dialogs, tracking loops and menus).
#pragma once

#include <windows.h>

#include <functional>

namespace kest {

// Called by every modal loop of the platform (CallMsgFilter) for each message
// before it is dispatched, with the MSGF_* code of the loop. Returning true
// means the message was handled and is not dispatched. The framework wires this
// to the application's PreTranslateMessage. Returns the previous hook.
using MessageFilterHook = std::function<bool(MSG* msg, int code)>;
MessageFilterHook SetMessageFilterHook(MessageFilterHook hook);

// Scripts TrackPopupMenu: given the menu, flags, screen point and owner, the
// hook returns the command to choose, 0 to choose nothing, or -1 to let the
// menu run with (injected) input. Without a hook a headless TrackPopupMenu runs
// the menu on the input already queued and ends when none is left.
using PopupMenuHook = std::function<int(HMENU menu, UINT flags, POINT pt, HWND owner)>;
PopupMenuHook SetPopupMenuHook(PopupMenuHook hook);

namespace wm {
// Runs a modal loop until done() is true: takes each message, passes it to
// CallMsgFilter(msgf), and translates and dispatches it unless filtered. When
// the queue is empty it sends WM_ENTERIDLE(msgf, window) to the owner (unless
// owner is null), then waits. Returns false when the loop ended without done():
// on WM_QUIT (posted again for the outer loop), or headless when nothing more
// can arrive (no input queued and no timer armed).
bool RunModalLoop(HWND owner, int msgf, const std::function<bool()>& done);
// The same with the window WM_ENTERIDLE names in lParam (the dialog for
// MSGF_DIALOGBOX); the form above names the active window owned by owner, or owner.
bool RunModalLoop(HWND owner, int msgf, HWND source, const std::function<bool()>& done);
// A scroll-bar arrow or page area held down repeats after the keyboard delay
// (SPI_GETKEYBOARDDELAY), then at the keyboard rate (SPI_GETKEYBOARDSPEED).
void ScrollRepeatTimes(UINT* firstMs, UINT* everyMs);
}  // namespace wm

}  // namespace kest
