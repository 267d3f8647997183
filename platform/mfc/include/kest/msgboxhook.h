// The one path of every message box of the framework (AfxMessageBox,
// CException::ReportError). With the window system's controls library it is
// that library's box and hook; without it, tests install an answering hook
// here, and without a hook the text goes to standard error and the default
// button's id comes back.
#pragma once

#include <windows.h>

#ifndef MB_OK
#define MB_OK 0x00000000
#endif
#ifndef MB_OKCANCEL
#define MB_OKCANCEL 0x00000001
#endif
#ifndef MB_ABORTRETRYIGNORE
#define MB_ABORTRETRYIGNORE 0x00000002
#endif
#ifndef MB_YESNOCANCEL
#define MB_YESNOCANCEL 0x00000003
#endif
#ifndef MB_YESNO
#define MB_YESNO 0x00000004
#endif
#ifndef MB_RETRYCANCEL
#define MB_RETRYCANCEL 0x00000005
#endif
#ifndef MB_ICONHAND
#define MB_ICONHAND 0x00000010
#endif
#ifndef MB_ICONQUESTION
#define MB_ICONQUESTION 0x00000020
#endif
#ifndef MB_ICONEXCLAMATION
#define MB_ICONEXCLAMATION 0x00000030
#endif
#ifndef MB_ICONASTERISK
#define MB_ICONASTERISK 0x00000040
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR MB_ICONHAND
#endif
#ifndef MB_ICONSTOP
#define MB_ICONSTOP MB_ICONHAND
#endif
#ifndef MB_ICONWARNING
#define MB_ICONWARNING MB_ICONEXCLAMATION
#endif
#ifndef MB_ICONINFORMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#endif
#ifndef MB_DEFBUTTON1
#define MB_DEFBUTTON1 0x00000000
#endif
#ifndef MB_DEFBUTTON2
#define MB_DEFBUTTON2 0x00000100
#endif
#ifndef MB_DEFBUTTON3
#define MB_DEFBUTTON3 0x00000200
#endif
#ifndef MB_DEFBUTTON4
#define MB_DEFBUTTON4 0x00000300
#endif
#ifndef MB_APPLMODAL
#define MB_APPLMODAL 0x00000000
#endif
#ifndef MB_SYSTEMMODAL
#define MB_SYSTEMMODAL 0x00001000
#endif
#ifndef MB_TASKMODAL
#define MB_TASKMODAL 0x00002000
#endif
#ifndef MB_HELP
#define MB_HELP 0x00004000
#endif
#ifndef MB_SETFOREGROUND
#define MB_SETFOREGROUND 0x00010000
#endif
#ifndef MB_TOPMOST
#define MB_TOPMOST 0x00040000
#endif
#ifndef MB_TYPEMASK
#define MB_TYPEMASK 0x0000000F
#endif
#ifndef MB_ICONMASK
#define MB_ICONMASK 0x000000F0
#endif
#ifndef MB_DEFMASK
#define MB_DEFMASK 0x00000F00
#endif
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDABORT
#define IDABORT 3
#endif
#ifndef IDRETRY
#define IDRETRY 4
#endif
#ifndef IDIGNORE
#define IDIGNORE 5
#endif
#ifndef IDYES
#define IDYES 6
#endif
#ifndef IDNO
#define IDNO 7
#endif
#ifndef IDCLOSE
#define IDCLOSE 8
#endif
#ifndef IDHELP
#define IDHELP 9
#endif

#if defined(KEST_HAVE_WIN32CTL) || __has_include(<kest/msgbox.h>)
// With the controls library every box is the window system's: its hook
// (kest/msgbox.h) answers framework boxes and direct MessageBox calls alike.
#include <kest/msgbox.h>
namespace kest {
inline int RunMessageBox(HWND hwndOwner, const char* text, const char* caption, unsigned type) {
  return ::MessageBoxA(hwndOwner, text ? text : "", caption ? caption : "", type);
}
inline int DefaultMessageBoxAnswer(unsigned type) { return MessageBoxDefaultAnswer(type); }
}  // namespace kest
#else
namespace kest {
using MessageBoxHook = int (*)(const char* text, const char* caption, unsigned type, void* ctx);
// Installs the hook (NULL restores the default); returns nothing, one hook at a time.
void SetMessageBoxHook(MessageBoxHook hook, void* ctx);
// Shows a box through the hook; the id of the button chosen.
int RunMessageBox(HWND hwndOwner, const char* text, const char* caption, unsigned type);
// The id of the default button of a box of this type.
int DefaultMessageBoxAnswer(unsigned type);
}  // namespace kest
#endif
