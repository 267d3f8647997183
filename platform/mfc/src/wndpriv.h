// What the window sources share.
#pragma once

#include <afxwin.h>

namespace kest::afx {
// The next window created is attached to p (and routed through AfxWndProc)
// by the creation hook; returns the one pending before, for Unhook.
CWnd* HookWindowCreate(CWnd* p);
void UnhookWindowCreate(CWnd* p, CWnd* outer);
}  // namespace kest::afx
