// The shell calls: opening a document, folder or address with the desktop's
// default handler, and the icons of a file's type.
#pragma once

#include <wintypes.h>

#ifdef __cplusplus
extern "C" {
#endif

// ShellExecute results at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_NOASSOC 31

// Opens `lpFile` (a path, or an address with a scheme) with the desktop's
// default handler; an executable file is started itself with `lpParameters`
// split as a command line is. The verb may be null, "open" or "explore".
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                               INT nShowCmd);
// The icons of the file's type (by its name; the file itself is never read):
// one large (32 x 32) and one small (16 x 16) icon. nIconIndex -1 with both
// arrays null answers how many icons there are (1). The caller destroys what
// it gets.
UINT WINAPI ExtractIconExA(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall, UINT nIcons);

#ifdef __cplusplus
}
inline HINSTANCE ShellExecute(HWND h, LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, INT show) {
  return ShellExecuteA(h, op, file, params, dir, show);
}
inline UINT ExtractIconEx(LPCSTR file, int index, HICON* large, HICON* small, UINT n) {
  return ExtractIconExA(file, index, large, small, n);
}
#endif
