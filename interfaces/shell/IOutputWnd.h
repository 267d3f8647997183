// The shell's output window: list pages of rows that plug-ins and views fill.
#pragma once

#include <afxwin.h>
#include <shell/ShellIds.h>

interface IOutputWnd : public IUnknown {
  // The new page's id; -1 when there is no output window.
  STDMETHOD_(long, AddPage)(CString label, CString helpFile) PURE;                     // 3
  STDMETHOD_(void, RemovePage)(long page) PURE;                                         // 4
  // 0 when there is no output window.
  STDMETHOD_(long, AddLine)(long page, long kind, long number, CString prefix, CString text2, CString text3) PURE;  // 5
  STDMETHOD_(void, ClearPage)(long page) PURE;                                          // 6
  STDMETHOD_(void, ShowPage)(long page) PURE;                                           // 7
};
