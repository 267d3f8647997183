/*
 * Builds a sheet from the registered pages of one kind and keeps a map from page to creating
 * plug-in, which the destructor walks so that a page is destroyed by its maker.
 */
#include "YPropertySheet.h"

#include "YAtrium.h"
#include "YKestApp.h"

YPropertySheet::YPropertySheet(YAtrium* app, const CString& caption, long kind, long context, CWnd* parent,
                               UINT firstPage)
    : CPropertySheet(caption, parent, firstPage), m_languagePage(app), m_pageOwners(10), m_nKind(kind) {
  if (kind == kGeneralOptionsSheet) AddPage(&m_languagePage);
  const CPtrList& entries = app->GetOptionPages();
  POSITION pos = entries.GetHeadPosition();
  while (pos != NULL) {
    const auto* entry = static_cast<const OptionPageEntry*>(entries.GetNext(pos));
    if (entry->nKind != kind) continue;
    CPropertyPage* page = entry->pApp->CreatePage(entry->nIndex, context);
    if (page == nullptr) continue;
    AddPage(page);
    m_pageOwners.SetAt(page, entry->pApp);
  }
}

// The sheet lets go of its pages first, so it holds no page that a plug-in has destroyed; the
// language page, a member, is not in the map.
YPropertySheet::~YPropertySheet() {
  while (GetPageCount() > 0) RemovePage(0);
  POSITION pos = m_pageOwners.GetStartPosition();
  while (pos != NULL) {
    CPropertyPage* page = nullptr;
    YKestApp* owner = nullptr;
    m_pageOwners.GetNextAssoc(pos, page, owner);
    owner->DestroyPage(page, m_nKind);
  }
  m_pageOwners.RemoveAll();
}
