// The option pages of an application plug-in, asked for by QueryInterface.
#pragma once

#include <afxwin.h>
#include <shell/ShellIds.h>

class CPropertyPage;

// Sheet kind 1 is the general options sheet.
inline constexpr long kGeneralOptionsSheet = 1;

interface IApplicationOptions : public IUnknown {
  STDMETHOD_(unsigned, GetPageCount)() PURE;                                         // 3
  STDMETHOD_(void, GetPageInfo)(unsigned index, long* sheetKind, CString* title) PURE;  // 4
  // The context is pointer-sized: the Properties command passes the selection list.
  STDMETHOD_(CPropertyPage*, CreatePage)(unsigned index, long context) PURE;        // 5
  STDMETHOD_(void, DestroyPage)(CPropertyPage* page, long sheetKind) PURE;          // 6
};
