// Shared pieces of the dialog manager and the standard controls.
#pragma once

#include <windows.h>

#include <kest/ctlstate.h>

#include <map>
#include <memory>
#include <string>

namespace kest::ctl {

template <class T>
using StateMap = kest::ControlStateMap<T>;

// Registers the classes of the standard controls and the dialog class (idempotent).
void RegisterControlClasses();

// Gives the control's class its cursor on the first window made (loading the
// library must not open the display, which loading a cursor does).
void FixClassCursor(HWND h);

// WM_COMMAND(id, code) from a control to its parent.
void Notify(HWND ctl, WORD code);
// The brush a parent gives for WM_CTLCOLOR* (it may set colours on hdc).
HBRUSH CtlColor(HWND ctl, HDC hdc, UINT msg);
// The font of a control that was given none (the system font, as without a dialog font).
HFONT DefaultGuiFont();

// UTF-8 helpers: the start of the character before/after byte position i.
size_t PrevChar(const std::string& s, size_t i);
size_t NextChar(const std::string& s, size_t i);
std::string EncodeUtf8(UINT cp);
// Text without "&" prefixes, and the mnemonic character (lower-case ASCII, 0 if none).
std::string StripPrefix(const std::string& s, char* mnemonic);
int TextWidth(HDC hdc, const std::string& s);

LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboLBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);

// The class name a window was created with, lower-case.
std::string ClassOf(HWND h);

}  // namespace kest::ctl

namespace kest::ctl {
// Moves the focus inside a dialog the way the keyboard does: the default push button
// follows the focus, and an edit control gets all its text selected.
void SetDlgFocus(HWND dlg, HWND ctl);
// The answer of a modal dialog whose loop ends without one (no input left headless,
// or WM_QUIT).
void SetIdleAnswer(HWND dlg, INT_PTR answer);
}  // namespace kest::ctl
