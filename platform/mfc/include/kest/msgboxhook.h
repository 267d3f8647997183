// The one path of every message box of the framework (AfxMessageBox,
// CException::ReportError): the window system's box and hook (kest/msgbox.h),
// so tests answer framework boxes and direct MessageBox calls alike.
#pragma once

#include <windows.h>

#include <kest/msgbox.h>
namespace kest {
inline int RunMessageBox(HWND hwndOwner, const char* text, const char* caption, unsigned type) {
  return ::MessageBoxA(hwndOwner, text ? text : "", caption ? caption : "", type);
}
inline int DefaultMessageBoxAnswer(unsigned type) { return MessageBoxDefaultAnswer(type); }
}  // namespace kest
