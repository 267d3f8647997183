// The clipboard: registered formats, the standard formats and the open /
// set / get / close calls. One clipboard per process; the blocks handed to it
// belong to it until it is emptied.
#pragma once

#include "wintypes.h"
#include "winerror.h"

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

// Standard formats.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17
#define CF_MAX 18
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
#define CF_DSPENHMETAFILE 0x008E
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

// The same name, ignoring case, gives the same number (0xC000..0xFFFF) in
// every module of the process. 0 for an empty name or a full table.
UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat);
inline UINT RegisterClipboardFormat(LPCSTR lpszFormat) { return RegisterClipboardFormatA(lpszFormat); }
// The registered name of a format, truncated to cchMaxCount - 1; 0 for a
// standard or unknown format.
int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
inline int GetClipboardFormatName(UINT format, LPSTR name, int cch) { return GetClipboardFormatNameA(format, name, cch); }

// Fails while another window holds the clipboard open.
BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
BOOL WINAPI CloseClipboard();
// Frees every block and makes the opening window the owner.
BOOL WINAPI EmptyClipboard();
// The clipboard takes hMem (a global memory block for the memory formats); a
// null hMem announces a format rendered on demand. Returns hMem, or null.
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's own block: read it, never free it.
HANDLE WINAPI GetClipboardData(UINT uFormat);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
int WINAPI CountClipboardFormats();
// The formats in the order they were set; 0 after the last (last error 0).
UINT WINAPI EnumClipboardFormats(UINT format);
HWND WINAPI GetClipboardOwner();
HWND WINAPI GetOpenClipboardWindow();
DWORD WINAPI GetClipboardSequenceNumber();
