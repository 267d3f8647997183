/*
 * Creates the page containers up front, files them by item kind and shows the tabs of one kind at
 * a time. SelectPageSet withdraws the old item from the shown pages, swaps the tabs if the kind
 * changes, and stores the new item in the container of each tab. The active page takes it at once;
 * the others keep it until OnTabSelected runs for them. Containers without a tab stay alive but
 * hidden in m_pageSets, so they can be shown again without new controls. The tab fonts come from
 * the profile.
 */
#include <afxwin.h>

#include <YRegistry.h>
#include <controls/ControlIds.h>

#include <cstring>

#include "YExplorerPanes.h"
#include "YExplorerView.h"

IMPLEMENT_DYNAMIC(YExplTabCtrl, SEC3DTabControl)
IMPLEMENT_DYNAMIC(YExTabWnd, SEC3DTabWnd)
IMPLEMENT_DYNCREATE(YExplorerTabWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(YExplorerTabWnd, CFrameWnd)
  ON_WM_DESTROY()
  ON_MESSAGE(TWM_TAB_SELECTED, OnTabSelected)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

namespace {

// A kind may have several rows: kExplDatabase has two, so its set can hold two pages, in table
// order.
struct PageRow {
  const GUID* classId;
  unsigned long kind;
};
// In creation order: the control id is the row's place, from 1.
const PageRow kPages[] = {
    {&CLSID_ExplorerPage1, kExplGroup},      {&CLSID_ExplorerPage2, kExplWorkspace},
    {&CLSID_ExplorerPage3, kExplServer},     {&CLSID_ModelList, kExplDatabase},
    {&CLSID_ObjectList, kExplDatabase},      {&CLSID_ExplorerPage6, kExplModel},
    {&CLSID_ExplorerPage7, kExplLanguages},  {&CLSID_ExplorerPage8, kExplUsers},
    {&CLSID_ExplorerPage9, kExplFilters},    {&CLSID_ExplorerPage10, kExplModelTypes},
};

}  // namespace

LOGFONT YExplTabCtrl::TabLogFont(DWORD style) {
  CString app;
  YRegistry::GetAppName(app);
  LOGFONT font = {};
  font.lfHeight = 15;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = static_cast<BYTE>(YRegistry::GetProfileInt(app, "International", "CharSet", 0));
  font.lfPitchAndFamily = 0x20;
  CString face = YRegistry::GetProfileString(app, "International", "CommonFontName", "Arial");
  // A long name is cut so that the field keeps its terminator.
  size_t n = std::min(static_cast<size_t>(face.GetLength()), sizeof font.lfFaceName - 1);
  // lfFaceName has 32 places, so a name of 40 characters is cut to 31 and the terminator goes to
  // index 31.
  std::memcpy(font.lfFaceName, static_cast<LPCTSTR>(face), n);
  font.lfFaceName[n] = '\0';
  // Escapement counts tenths of a degree, so 900 is a quarter turn. If both style bits are set,
  // the second line wins with -900.
  if (style & 0x40) font.lfEscapement = 900;
  if (style & 0x80) font.lfEscapement = -900;
  return font;
}

void YExplTabCtrl::InitializeFonts(DWORD style) {
  // CreateFontIndirect needs an empty font object, so fonts from an earlier call are deleted
  // first.
  m_fontNormal.DeleteObject();
  m_fontActive.DeleteObject();
  LOGFONT font = TabLogFont(style);
  m_fontNormal.CreateFontIndirect(&font);
  // FW_NORMAL is 400, so the active tab's font gets weight 600.
  font.lfWeight += 200;
  m_fontActive.CreateFontIndirect(&font);
}

SEC3DTabControl* YExTabWnd::CreateTabCtrl(DWORD style, UINT id) {
  auto* ctrl = new YExplTabCtrl;
  // Copied before Create, so the style is already in place while the control's window is being
  // made.
  ctrl->m_dwTabStyle = m_dwTabStyle;
  if (!ctrl->Create(style | WS_VISIBLE, CRect(0, 0, 0, 0), this, id)) {
    delete ctrl;
    return nullptr;
  }
  return ctrl;
}

YExplorerTabWnd::YExplorerTabWnd() : m_ulShownKind(0), m_pView(nullptr) {}

BOOL YExplorerTabWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  m_pView = FindExplorerView(this);
  if (m_pView == nullptr) return FALSE;
  if (!m_tabWnd.Create(this, WS_CHILD | WS_VISIBLE | 0x12, SEC_IDW_TABWND)) return FALSE;
  return RegisterPages();
}

BOOL YExplorerTabWnd::RegisterPages() {
  UINT counter = 1;
  for (const PageRow& row : kPages) {
    std::list<YControlContainerWnd*>& set = m_pageSets[row.kind];
    if (YControlContainerWnd* page = CreatePageContainer(*row.classId, counter)) set.push_back(page);
    // Counts on even if the page could not be created, so later pages keep the id of their row.
    ++counter;
  }
  return TRUE;
}

YControlContainerWnd* YExplorerTabWnd::CreatePageContainer(const GUID& classId, UINT controlId) {
  auto* page = new YControlContainerWnd;
  page->m_classId = classId;
  // No delete on failure here or after DestroyWindow below: MFC calls PostNcDestroy, which deletes
  // the page. The pointer must not be used afterwards.
  if (!page->Create(NULL, "", WS_CHILD, CRect(0, 0, 1, 1), &m_tabWnd, controlId)) return nullptr;
  IUnknown* doc = m_pView != nullptr ? m_pView->GetComDocument() : nullptr;
  IUnknown* ctl = m_pView != nullptr ? m_pView->GetController() : nullptr;
  if (page->m_control.m_hWnd == nullptr || !page->m_control.Init(doc, ctl)) {
    page->DestroyWindow();
    return nullptr;
  }
  return page;
}

int YExplorerTabWnd::GetPageSetSize(unsigned long kind) const {
  auto it = m_pageSets.find(kind);
  return it == m_pageSets.end() ? 0 : static_cast<int>(it->second.size());
}

YControlContainerWnd* YExplorerTabWnd::GetPageSetContainer(int n, unsigned long kind) const {
  auto it = m_pageSets.find(kind);
  if (it == m_pageSets.end() || n < 0 || n >= static_cast<int>(it->second.size())) return nullptr;
  auto page = it->second.begin();
  std::advance(page, n);
  return *page;
}

YControlContainerWnd* YExplorerTabWnd::GetContainer(int tab) const {
  return dynamic_cast<YControlContainerWnd*>(m_tabWnd.GetTabWnd(tab));
}

BOOL YExplorerTabWnd::SelectPageSet(unsigned long kind, IUnknown* item) {
  // Must come before RemoveAllTabs, because it reaches the pages through their tabs.
  ReleasePageItems();
  if (kind != m_ulShownKind) {
    RemoveAllTabs();
    if (!AddPageSetTabs(kind)) {
      // No tabs are shown now: a later selection of the former kind must build its tabs again.
      m_ulShownKind = 0;
      return FALSE;
    }
    m_ulShownKind = kind;
  }
  return SetItemOnPages(item);
}

BOOL YExplorerTabWnd::AddPageSetTabs(unsigned long kind) {
  auto it = m_pageSets.find(kind);
  if (it == m_pageSets.end() || it->second.empty()) return FALSE;
  for (YControlContainerWnd* page : it->second) {
    int tab = m_tabWnd.AddTab(page, "");
    if (tab < 0) continue;
    // The icon handle arrives as a long; the step through LONG_PTR widens it to pointer size.
    m_tabWnd.SetTabIcon(tab, reinterpret_cast<HICON>(static_cast<LONG_PTR>(page->m_control.GetIcon())));
    m_tabWnd.RenameTab(tab, page->m_control.GetCaption());
  }
  return TRUE;
}

void YExplorerTabWnd::RemoveAllTabs() {
  // Going from the end keeps the remaining indexes valid: three tabs are removed as 2, 1, 0. The
  // page is fetched before its tab goes, since the tab index is the way to it.
  for (int tab = m_tabWnd.GetTabCount() - 1; tab >= 0; --tab) {
    CWnd* page = m_tabWnd.GetTabWnd(tab);
    m_tabWnd.RemoveTab(tab);
    if (page != nullptr && page->m_hWnd != nullptr) page->ShowWindow(SW_HIDE);
  }
}

BOOL YExplorerTabWnd::SetItemOnPages(IUnknown* item) {
  int count = m_tabWnd.GetTabCount();
  for (int tab = 0; tab < count; ++tab)
    if (YControlContainerWnd* page = GetContainer(tab)) page->SetPendingItem(item);
  if (count == 0) return FALSE;
  // If the activation already delivers the item through OnTabSelected, the DeliverItem call below
  // finds the flag set and does not call SetItem again.
  if (m_tabWnd.GetActiveTabIndex() < 0) m_tabWnd.ActivateTab(0);
  YControlContainerWnd* active = GetContainer(m_tabWnd.GetActiveTabIndex());
  return active != nullptr ? active->DeliverItem() : FALSE;
}

void YExplorerTabWnd::ReleasePageItems() {
  for (int tab = m_tabWnd.GetTabCount() - 1; tab >= 0; --tab)
    if (YControlContainerWnd* page = GetContainer(tab)) page->WithdrawItem();
}

void YExplorerTabWnd::BroadcastToActivePages(long code, void* data) {
  for (int tab = 0; tab < m_tabWnd.GetTabCount(); ++tab) {
    YControlContainerWnd* page = GetContainer(tab);
    // Shown pages that have not yet taken their item are skipped, not just those without a
    // container.
    if (page != nullptr && page->IsItemDelivered()) page->m_control.Refresh(code, data);
  }
}

void YExplorerTabWnd::BroadcastToAllPages(long code, void* data) {
  // Goes through the page sets instead of the tabs, so hidden pages of other kinds are refreshed
  // too.
  for (auto& [kind, pages] : m_pageSets)
    for (YControlContainerWnd* page : pages) page->m_control.Refresh(code, data);
}

LRESULT YExplorerTabWnd::OnTabSelected(WPARAM index, LPARAM) {
  if (YControlContainerWnd* page = GetContainer(static_cast<int>(index))) page->DeliverItem();
  return 0;
}

void YExplorerTabWnd::OnDestroy() {
  // WM_DESTROY reaches this frame before its children, so the tabs and controls still exist and
  // can be told to give up their items.
  ReleasePageItems();
  CFrameWnd::OnDestroy();
}
