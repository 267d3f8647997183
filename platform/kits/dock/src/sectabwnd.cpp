// Tab windows over the common tab control: one page window shown, the
// others hidden; selecting a tab, by the user or by a call, shows its page.
#include <afxwin.h>

#include <commctrl.h>

#include <algorithm>

#include "sectabwnd.h"

// Shows one of several page windows beneath or above a strip of tabs. The list m_tabs and the
// items of the tab control run in parallel by index, so additions, removals and renames are made
// in both. User clicks arrive through OnNotify and calls come in directly, but both end in
// ActivateTab, which swaps the pages, lays them out and calls OnTabActivated. Create must succeed
// before tabs are added, and pages must already have windows. The page objects stay the caller's.
IMPLEMENT_DYNAMIC(SEC3DTabControl, CWnd)
IMPLEMENT_DYNAMIC(SECTabWndBase, CWnd)
IMPLEMENT_DYNAMIC(SECTabWnd, SECTabWndBase)
IMPLEMENT_DYNAMIC(SEC3DTabWnd, SECTabWndBase)

BEGIN_MESSAGE_MAP(SECTabWndBase, CWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
constexpr int kTabHeight = 24;
constexpr DWORD kKitTabBits = 0xFF;  // the kit's tab style bits, not window styles
}  // namespace

// --- control -----------------------------------------------------------------------------------

SEC3DTabControl::SEC3DTabControl() : m_dwTabStyle(0) {}
SEC3DTabControl::~SEC3DTabControl() = default;

BOOL SEC3DTabControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The kit bits are taken out of the window style below, because the tab control would read them
  // as styles of its own.
  m_dwTabStyle = dwStyle & kKitTabBits;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&icc);
  if (!CreateEx(0, WC_TABCONTROL, "", (dwStyle & ~kKitTabBits) | WS_CHILD | WS_CLIPSIBLINGS, rect, pParentWnd, nID))
    return FALSE;
  InitializeFonts(m_dwTabStyle);
  // The control uses the font handle without copying it, so m_fontNormal must live as long as the
  // window. After another InitializeFonts call the new handle has to be sent again.
  if (m_fontNormal.m_hObject != NULL) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontNormal.m_hObject), FALSE);
  return TRUE;
}

// Escapement counts tenths of a degree, so 900 turns the text a quarter turn counter-clockwise and
// -900 clockwise. Bit 0x80 is tested first and wins when both are set.
void SEC3DTabControl::InitializeFonts(DWORD dwStyle) {
  m_fontNormal.DeleteObject();
  m_fontActive.DeleteObject();
  LOGFONTA lf = {};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // Vertical tabs turn their text with them.
  if (dwStyle & 0x80) lf.lfEscapement = -900;
  else if (dwStyle & 0x40) lf.lfEscapement = 900;
  m_fontNormal.CreateFontIndirect(&lf);
  lf.lfWeight = FW_BOLD;
  m_fontActive.CreateFontIndirect(&lf);
}

// --- the window ------------------------------------------------------------------------------

SECTabWndBase::SECTabWndBase() : m_nActive(-1), m_pTabCtrl(NULL), m_bOwnCtrl(FALSE), m_dwTabStyle(0) {}

SECTabWndBase::~SECTabWndBase() {
  if (m_bOwnCtrl) delete m_pTabCtrl;
}

BOOL SECTabWndBase::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  m_dwTabStyle = dwStyle & kKitTabBits;
  LPCTSTR cls = AfxRegisterWndClass(0, LoadCursorA(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), NULL);
  DWORD style = (dwStyle & ~(kKitTabBits | WS_HSCROLL | WS_VSCROLL)) | WS_CHILD | WS_CLIPCHILDREN;
  if (!CreateEx(0, cls, NULL, style, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // The control is made with an empty rectangle; Layout gives it its real place.
  m_pTabCtrl = CreateTabCtrl(m_dwTabStyle | WS_VISIBLE, 0xE901);
  if (m_pTabCtrl == NULL) return FALSE;
  Layout();
  return TRUE;
}

SEC3DTabControl* SECTabWndBase::CreateTabCtrl(DWORD dwStyle, UINT nID) {
  SEC3DTabControl* pCtrl = new SEC3DTabControl;
  if (!pCtrl->Create(dwStyle, CRect(0, 0, 0, 0), this, nID)) {
    delete pCtrl;
    return NULL;
  }
  m_bOwnCtrl = TRUE;
  return pCtrl;
}

void SECTabWndBase::PostNcDestroy() {
  // The list holds plain pointers, so clearing it deletes no page object.
  m_tabs.clear();
  m_nActive = -1;
  CWnd::PostNcDestroy();
}

int SECTabWndBase::AddTab(CWnd* pWnd, LPCTSTR lpszLabel) {
  if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL || m_pTabCtrl == NULL) return -1;
  SECTab tab;
  tab.pWnd = pWnd;
  tab.strLabel = lpszLabel != NULL ? lpszLabel : "";
  tab.siHorz.cbSize = tab.siVert.cbSize = sizeof(SCROLLINFO);
  m_tabs.push_back(tab);
  int index = static_cast<int>(m_tabs.size()) - 1;
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(m_tabs.back().strLabel));
  m_pTabCtrl->SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // Pages live inside the tab window; only the active one shows.
  if (::GetParent(pWnd->m_hWnd) != m_hWnd) ::SetParent(pWnd->m_hWnd, m_hWnd);
  // The page is hidden before any activation, so a page added behind an active one stays out of
  // sight. Only the first tab activates itself.
  pWnd->ShowWindow(SW_HIDE);
  if (m_nActive < 0) ActivateTab(index);
  else Layout();
  return index;
}

BOOL SECTabWndBase::RemoveTab(int nIndex) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  m_tabs.erase(m_tabs.begin() + nIndex);
  m_pTabCtrl->SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nIndex), 0);
  if (m_nActive == nIndex) {
    // -1 means no active tab. It stays so when the last tab goes, and the next AddTab then
    // activates its page.
    m_nActive = -1;
    // The tab that moves into the gap becomes active, or the new last one: removing tab 2 of 0 to
    // 2 activates min(2, 1) = 1.
    if (!m_tabs.empty()) ActivateTab(std::min(nIndex, GetTabCount() - 1));
  } else if (m_nActive > nIndex) {
    // The active page stays the same and only its index moves: with tab 3 active, removing tab 1
    // makes it tab 2. OnTabActivated is not called.
    --m_nActive;
    m_pTabCtrl->SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(m_nActive), 0);
  }
  return TRUE;
}

BOOL SECTabWndBase::ActivateTab(int nIndex) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  if (m_nActive >= 0 && m_nActive < GetTabCount() && m_nActive != nIndex && m_tabs[m_nActive].pWnd->GetSafeHwnd())
    m_tabs[m_nActive].pWnd->ShowWindow(SW_HIDE);
  m_nActive = nIndex;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not come back through OnNotify.
  m_pTabCtrl->SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
  // Layout moves only the active page, so m_nActive must be set before it, and the page is shown
  // after it to appear at its final size.
  Layout();
  if (m_tabs[nIndex].pWnd->GetSafeHwnd()) m_tabs[nIndex].pWnd->ShowWindow(SW_SHOW);
  OnTabActivated(nIndex);
  return TRUE;
}

void SECTabWndBase::OnTabActivated(int nIndex) { (void)nIndex; }

BOOL SECTabWndBase::RenameTab(int nIndex, LPCTSTR lpszLabel) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  m_tabs[nIndex].strLabel = lpszLabel != NULL ? lpszLabel : "";
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(m_tabs[nIndex].strLabel));
  m_pTabCtrl->SendMessage(TCM_SETITEM, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&item));
  return TRUE;
}

CWnd* SECTabWndBase::GetTabWnd(int nIndex) const {
  // An index of -1 gives NULL, which GetActiveTab and Layout use as their test for no active tab.
  return nIndex >= 0 && nIndex < GetTabCount() ? m_tabs[nIndex].pWnd : NULL;
}

BOOL SECTabWndBase::GetActiveTab(CWnd*& pWnd) const {
  pWnd = GetTabWnd(m_nActive);
  return pWnd != NULL;
}

// The pointer leads into the vector and is good only until a tab is added or removed.
SECTab* SECTabWndBase::GetTab(int nIndex) { return nIndex >= 0 && nIndex < GetTabCount() ? &m_tabs[nIndex] : NULL; }

void SECTabWndBase::Layout() {
  if (m_hWnd == NULL || m_pTabCtrl == NULL) return;
  CRect client;
  GetClientRect(&client);
  CRect tabs = client, page = client;
  if (m_dwTabStyle & TWS_TABS_ON_BOTTOM) {
    // In a client area 300 high, bottom tabs take 276 to 300 and the page 0 to 276. The max and
    // min keep the strip inside a window lower than the strip, leaving the page no height.
    tabs.top = std::max(client.top, client.bottom - kTabHeight);
    page.bottom = tabs.top;
  } else {
    tabs.bottom = std::min(client.bottom, client.top + kTabHeight);
    page.top = tabs.bottom;
  }
  m_pTabCtrl->MoveWindow(&tabs, TRUE);
  if (CWnd* pWnd = GetTabWnd(m_nActive)) pWnd->MoveWindow(&page, TRUE);
}

void SECTabWndBase::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Layout();
}

BOOL SECTabWndBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
  if (pHdr != NULL && m_pTabCtrl != NULL && pHdr->hwndFrom == m_pTabCtrl->m_hWnd && pHdr->code == TCN_SELCHANGE) {
    // The control has already moved its selection when this notice comes, so asking it gives the
    // new tab; -1 is refused by ActivateTab.
    ActivateTab(static_cast<int>(m_pTabCtrl->SendMessage(TCM_GETCURSEL, 0, 0)));
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

// --- flat and 3-D -------------------------------------------------------------------------------

BOOL SECTabWnd::SetTabExtra(int nIndex, DWORD dwExtra) {
  SECTab* pTab = GetTab(nIndex);
  if (pTab == NULL) return FALSE;
  pTab->dwExtra = dwExtra;
  return TRUE;
}

DWORD SECTabWnd::GetTabExtra(int nIndex) const {
  return nIndex >= 0 && nIndex < GetTabCount() ? m_tabs[nIndex].dwExtra : 0;
}

BOOL SECTabWnd::ScrollToTab(int nIndex) { return nIndex >= 0 && nIndex < GetTabCount(); }

SEC3DTabWnd::~SEC3DTabWnd() {
  if (m_hImages == NULL) return;
  // The control does not own its image list, so the list is detached first and destroyed here.
  // This runs before the base destructor deletes the control.
  if (HWND hCtrl = GetTabCtrl()) ::SendMessageA(hCtrl, TCM_SETIMAGELIST, 0, 0);
  ImageList_Destroy(m_hImages);
}

// The image list is made and attached at the first call. ImageList_ReplaceIcon copies the picture,
// appending it for index -1 and overwriting it for an existing index. Clearing an icon sets the
// index to -1, so the next icon gets a new place.
BOOL SEC3DTabWnd::SetTabIcon(int nIndex, HICON hIcon) {
  SECTab* pTab = GetTab(nIndex);
  if (pTab == NULL || GetTabCtrl() == NULL) return FALSE;
  pTab->hIcon = hIcon;
  if (m_hImages == NULL) {
    m_hImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    if (m_hImages == NULL) return FALSE;
    ::SendMessageA(GetTabCtrl(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hImages));
  }
  // A tab keeps its picture's place when its icon changes.
  if (hIcon != NULL) pTab->nImage = ImageList_ReplaceIcon(m_hImages, pTab->nImage, hIcon);
  else pTab->nImage = -1;
  TCITEMA item = {};
  item.mask = TCIF_IMAGE;
  item.iImage = pTab->nImage;
  ::SendMessageA(GetTabCtrl(), TCM_SETITEM, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&item));
  return pTab->nImage >= 0 || hIcon == NULL;
}

void SEC3DTabWnd::OnTabActivated(int nIndex) {
  // The parent frame is preferred, the direct parent is the fallback. The message is sent, not
  // posted, so the receiver runs before ActivateTab returns, also for the first tab added.
  CWnd* pTarget = GetParentFrame();
  if (pTarget == NULL) pTarget = GetParent();
  if (pTarget != NULL) pTarget->SendMessage(TWM_TAB_SELECTED, static_cast<WPARAM>(nIndex), 0);
}
