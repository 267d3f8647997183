// Shared pieces of the common controls.
#pragma once

#include <windows.h>

#include <kest/ctlstate.h>

#include <map>
#include <memory>
#include <string>

namespace kest::comctl {

template <class T>
using StateMap = kest::ControlStateMap<T>;

// WM_NOTIFY to the parent with hdr filled in; the parent's answer.
LRESULT NotifyParent(HWND ctl, UINT code, NMHDR* hdr);
inline LRESULT NotifyParent(HWND ctl, UINT code) {
  NMHDR h{};
  return NotifyParent(ctl, code, &h);
}
HFONT ControlFont(HFONT f);
int TextWidth(HDC hdc, const std::string& s);
int FontHeight(HWND h, HFONT f);
std::string CopyText(const char* s);

void RegisterClasses();
// Gives the class its arrow cursor on the first window made (loading the library
// must not open the display, which loading a cursor does).
void FixClassCursor(HWND h);
LRESULT CALLBACK StatusProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK AnimateProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace kest::comctl
