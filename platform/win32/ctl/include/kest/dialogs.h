// What the controls library offers beyond the Win32 calls: the sized template entry
// (a template in memory of known length, checked against it), the scripting hook of
// modal dialogs, and the dialog base units of a window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

namespace kest {

// CreateDialogIndirectParamA over `size` bytes: nothing past them is read, and a
// template that does not fit in them fails (ERROR_INVALID_PARAMETER).
HWND CreateDialogIndirectSized(HINSTANCE inst, const void* tpl, size_t size, HWND parent, DLGPROC proc,
                               LPARAM param);
// DialogBoxIndirectParamA over `size` bytes.
INT_PTR DialogBoxIndirectSized(HINSTANCE inst, const void* tpl, size_t size, HWND parent, DLGPROC proc,
                               LPARAM param);

// Called for every modal dialog once it is shown, before its loop runs. The hook
// may set control values, inject input, or end the dialog at once by returning
// true with *result set. Returning false runs the loop. Returns the previous hook.
using ModalDialogHook = std::function<bool(HWND dlg, INT_PTR* result)>;
ModalDialogHook SetModalDialogHook(ModalDialogHook hook);

// The horizontal and vertical base units (pixels per 4 and per 8 dialog units) of a
// dialog; those of the system font for any other window.
SIZE DialogBaseUnits(HWND dlg);

// The caption of a dialog template resource; false when the module has no such
// template or it is damaged.
bool DialogTemplateCaption(HINSTANCE inst, LPCSTR name, std::string* caption);

}  // namespace kest
