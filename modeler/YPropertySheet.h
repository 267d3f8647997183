// A sheet of one kind built from the registered option pages; the general
// options sheet (kind 1) starts with the shell's language page.
#pragma once

#include <afxsheet.h>
#include <afxtempl.h>

#include "YAtriumOptionPage.h"

class YAtrium;
class YKestApp;

class YPropertySheet : public CPropertySheet {
 public:
  YPropertySheet(YAtrium* app, const CString& caption, long kind, long context, CWnd* parent = NULL,
                 UINT firstPage = 0);
  // Hands every plug-in page back to the plug-in that made it.
  ~YPropertySheet() override;
  YPropertySheet(const YPropertySheet&) = delete;
  YPropertySheet& operator=(const YPropertySheet&) = delete;

  long GetKind() const { return m_nKind; }
  YAtriumOptionPage* GetLanguagePage() { return &m_languagePage; }

 private:
  YAtriumOptionPage m_languagePage;
  CTypedPtrMap<CMapPtrToPtr, CPropertyPage*, YKestApp*> m_pageOwners;
  long m_nKind;
};
