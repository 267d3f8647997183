// The bar managers: bar notifications, the customisation mode, the
// default toolbars and their layout, custom toolbars from dock-state records.
#include <afxwin.h>

#include <algorithm>

#include "framepriv_kit.h"
#include "secframe.h"

// Keeps a list of windows to tell about bar changes, and builds and arranges a frame's custom
// toolbars. Toolbar definitions and the button image strip are stored first. SetDefaultDockState
// then turns the definitions into bars, while CreateControlBar does the same for a saved record,
// and both go through CreateUserToolBar. The work on bars depends on the frame passed to the
// constructor, and bar creation also needs that frame's window to exist. Image size, bitmap and
// tooltip setting are shared state read when a bar is created, so load the toolbar resource before
// making bars.
IMPLEMENT_DYNAMIC(SECControlBarManager, CCmdTarget)
IMPLEMENT_DYNAMIC(SECToolBarManager, SECControlBarManager)

// --- control bar manager ---------------------------------------------------------------------

SECControlBarManager::SECControlBarManager(CFrameWnd* pFrameWnd)
    : m_pFrameWnd(pFrameWnd), m_bConfigMode(FALSE), m_bPendingLayout(FALSE), m_bPendingNotify(FALSE) {}

SECControlBarManager::~SECControlBarManager() = default;

CControlBar* SECControlBarManager::CreateControlBar(SECControlBarInfo* pInfo) {
  (void)pInfo;
  return NULL;
}

void SECControlBarManager::LoadState(LPCTSTR lpszProfileName) { (void)lpszProfileName; }
void SECControlBarManager::SaveState(LPCTSTR lpszProfileName) { (void)lpszProfileName; }

// The name is registered on the first call and the number kept. Windows gives the same number to
// whoever registers the same string, so receivers must compare against this value, not a constant.
UINT SECControlBarManager::GetBarNotifyMsg() {
  static const UINT msg = ::RegisterWindowMessageA("WM_BARNOTIFY");
  return msg;
}

// Null and already listed handles are ignored, so a window registered twice is still told once per
// change.
void SECControlBarManager::AddNotify(HWND hWnd) {
  if (hWnd != NULL && std::find(m_notify.begin(), m_notify.end(), hWnd) == m_notify.end()) m_notify.push_back(hWnd);
}

void SECControlBarManager::RemoveNotify(HWND hWnd) {
  m_notify.erase(std::remove(m_notify.begin(), m_notify.end(), hWnd), m_notify.end());
}

void SECControlBarManager::NotifyBar(UINT nBarID, int nCode) {
  // A copy: a window told may register or leave while it is told.
  std::vector<HWND> targets = m_notify;
  // Sending is synchronous, so handlers run inside this loop. A window destroyed by an earlier
  // handler is skipped, but one that merely left the list during the loop still gets this message.
  for (HWND h : targets)
    if (::IsWindow(h)) ::SendMessageA(h, GetBarNotifyMsg(), nBarID, nCode);
}

void SECControlBarManager::EnterConfigMode() { m_bConfigMode = TRUE; }

void SECControlBarManager::ExitConfigMode() {
  m_bConfigMode = FALSE;
  // The mode flag is already off when the postponed layout runs. The pending flags are cleared
  // only afterwards, because m_bPendingNotify is the argument here.
  if (m_bPendingLayout && m_pFrameWnd != NULL && m_pFrameWnd->m_hWnd != NULL) m_pFrameWnd->RecalcLayout(m_bPendingNotify);
  m_bPendingLayout = m_bPendingNotify = FALSE;
}

// --- toolbar manager ---------------------------------------------------------------------------

SECToolBarManager::SECToolBarManager(CFrameWnd* pFrameWnd)
    : SECControlBarManager(pFrameWnd),
      m_pBtnIDs(NULL),
      m_nBtnCount(0),
      m_sizeImage(16, 15),
      m_nLastLoadedID(0),
      m_bToolTips(TRUE),
      m_bCoolLook(FALSE),
      m_bLargeBtns(FALSE) {}

SECToolBarManager::~SECToolBarManager() = default;

BOOL SECToolBarManager::LoadToolBarResource(UINT nIDResource) {
  CSize image;
  std::vector<UINT> ids;
  // A failed read returns before any member changes, so the previous ids and images stay in use.
  if (!kest::dock::ReadToolBarResource(nIDResource, image, ids)) return FALSE;
  m_sizeImage = image;
  m_btnIDs = ids;
  // Points into m_btnIDs, so it must be set again whenever that vector is reassigned.
  m_pBtnIDs = m_btnIDs.data();
  m_nBtnCount = static_cast<int>(m_btnIDs.size());
  // The old bitmap has to go first, as a CBitmap that still holds a handle cannot take another.
  m_bmpBtns.DeleteObject();
  m_bmpBtns.LoadBitmap(nIDResource);  // a toolbar without a bitmap still has its ids
  m_nLastLoadedID = nIDResource;
  return TRUE;
}

void SECToolBarManager::DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, UINT nBtnCount, const UINT* lpBtnIDs,
                                             DWORD dwAlignment, UINT nDockBarID, UINT nDockNextToID, BOOL bDocked,
                                             BOOL bVisible) {
  SECDefaultToolBar def;
  def.nID = nID;
  def.strTitle = lpszTitle != NULL ? lpszTitle : "";
  // The ids are copied, so the caller's array need not outlive the call. A null array gives a
  // toolbar without buttons.
  if (lpBtnIDs != NULL) def.btnIDs.assign(lpBtnIDs, lpBtnIDs + nBtnCount);
  def.dwAlignment = dwAlignment;
  def.nDockBarID = nDockBarID;
  def.nDockNextToID = nDockNextToID;
  def.bDocked = bDocked;
  def.bVisible = bVisible;
  // A second definition of an id replaces the first.
  auto it = std::find_if(m_defaults.begin(), m_defaults.end(), [nID](const SECDefaultToolBar& d) { return d.nID == nID; });
  // Replacing keeps the original position in the list. That order matters, since
  // SetDefaultDockState creates and docks bars in it.
  if (it != m_defaults.end()) *it = def;
  else m_defaults.push_back(def);
}

// The pointer refers into m_defaults, so don't hold it across a later DefineDefaultToolBar, which
// may move the elements.
const SECDefaultToolBar* SECToolBarManager::FindDefaultToolBar(UINT nID) const {
  for (const SECDefaultToolBar& d : m_defaults)
    if (d.nID == nID) return &d;
  return NULL;
}

SECCustomToolBar* SECToolBarManager::CreateUserToolBar(UINT nID, LPCTSTR lpszTitle, const UINT* lpBtnIDs, int nCount) {
  if (m_pFrameWnd == NULL || m_pFrameWnd->m_hWnd == NULL) return NULL;
  SECCustomToolBar* pBar = new SECCustomToolBar;
  pBar->m_pManager = this;
  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (m_bToolTips ? CBRS_TOOLTIPS | CBRS_FLYBY : 0);
  // The buttons are there before the bar is announced.
  pBar->SetButtons(lpBtnIDs, nCount);
  if (!pBar->Create(m_pFrameWnd, lpszTitle, style, 0, nID)) {
    delete pBar;
    return NULL;
  }
  if (m_bmpBtns.m_hObject != NULL) pBar->SetBitmap(static_cast<HBITMAP>(m_bmpBtns.m_hObject));
  // The button is the image plus 7 pixels each way: a 16 by 15 image gives a 23 by 22 button.
  pBar->SetSizes(CSize(m_sizeImage.cx + 7, m_sizeImage.cy + 7), m_sizeImage);
  pBar->EnableDocking(CBRS_ALIGN_ANY);
  m_pFrameWnd->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP, NULL);
  return pBar;
}

CControlBar* SECToolBarManager::CreateControlBar(SECControlBarInfo* pInfo) {
  if (pInfo == NULL || !pInfo->IsCustomToolBar()) return NULL;
  std::vector<UINT> ids;
  for (const auto& b : pInfo->m_btns) ids.push_back(b.nID);
  SECCustomToolBar* pBar = CreateUserToolBar(pInfo->m_nBarID, pInfo->m_strTitle, ids.data(), static_cast<int>(ids.size()));
  // The record is applied once the window exists and the bar is docked at the top, so it acts on a
  // complete bar.
  if (pBar != NULL) pBar->SetBarInfoEx(pInfo);
  return pBar;
}

UINT SECToolBarManager::NextToolBarID() const {
  // Above every bar id in use below the dock bars', from the first toolbar id up.
  UINT next = AFX_IDW_TOOLBAR + 0x10;
  if (m_pFrameWnd == NULL) return next;
  for (const SECDefaultToolBar& d : m_defaults) next = std::max(next, d.nID + 1);
  POSITION pos = m_pFrameWnd->m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    CControlBar* pBar = static_cast<CControlBar*>(m_pFrameWnd->m_listControlBars.GetNext(pos));
    UINT id = pBar->GetSafeHwnd() ? static_cast<UINT>(pBar->GetDlgCtrlID()) : 0;
    // Dock bar ids and those above are left out, or they would push the result past the toolbar
    // range. With bars 0xE810 and 0xE812 in use the answer is 0xE813; gaps are not reused.
    if (id < AFX_IDW_DOCKBAR_TOP) next = std::max(next, id + 1);
  }
  return next;
}

// Separators have an id but no picture in the strip. For the ids New, separator, Open, the image
// of Open is 1, not 2. Unknown commands and separators give -1.
int SECToolBarManager::ImageOfCommand(UINT nID) const {
  if (nID == ID_SEPARATOR) return -1;
  int image = 0;
  for (UINT id : m_btnIDs) {
    if (id == nID) return image;
    if (id != ID_SEPARATOR) ++image;
  }
  return -1;
}

void SECToolBarManager::SetDefaultDockState() {
  if (m_pFrameWnd == NULL) return;
  int nFloat = 0;
  for (const SECDefaultToolBar& def : m_defaults) {
    CControlBar* pExisting = m_pFrameWnd->GetControlBar(def.nID);
    SECCustomToolBar* pBar = dynamic_cast<SECCustomToolBar*>(pExisting);
    // A bar that already exists is reused with its present buttons; only missing ones are created.
    // If the id belongs to another kind of bar, the cast leaves null and the definition is
    // skipped.
    if (pExisting == NULL)
      pBar = CreateUserToolBar(def.nID, def.strTitle, def.btnIDs.data(), static_cast<int>(def.btnIDs.size()));
    if (pBar == NULL) continue;
    pBar->EnableDocking(def.dwAlignment);
    // Next to the neighbour: one pixel right of it on top and bottom, one below on the sides.
    CControlBar* pNext = def.nDockNextToID != 0 ? m_pFrameWnd->GetControlBar(def.nDockNextToID) : NULL;
    CDockBar* pDockBar = dynamic_cast<CDockBar*>(m_pFrameWnd->GetControlBar(def.nDockBarID));
    // The neighbour counts only if it already sits in the same dock bar, so it should be defined
    // earlier in the list. For a neighbour with right 200 and top 50 and a bar of 120 by 26, the
    // target is 201, 50, 321, 76.
    if (pNext != NULL && pDockBar != NULL && pNext->m_pDockBar == pDockBar) {
      BOOL bHorz = def.nDockBarID == AFX_IDW_DOCKBAR_TOP || def.nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
      CRect nb;
      pNext->GetWindowRect(&nb);
      CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
      CRect rect = bHorz ? CRect(nb.right + 1, nb.top, nb.right + 1 + size.cx, nb.top + size.cy)
                         : CRect(nb.left, nb.bottom + 1, nb.left + size.cx, nb.bottom + 1 + size.cy);
      m_pFrameWnd->DockControlBar(pBar, pDockBar, &rect);
    } else {
      m_pFrameWnd->DockControlBar(pBar, def.nDockBarID, NULL);
    }
    if (!def.bVisible) m_pFrameWnd->ShowControlBar(pBar, FALSE, FALSE);
    if (!def.bDocked) {
      CRect frame;
      m_pFrameWnd->GetWindowRect(&frame);
      // Each floating bar is shifted 24 pixels from the last, at offsets 100, 124, 148 from the
      // frame's corner, so their captions stay visible.
      m_pFrameWnd->FloatControlBar(pBar, CPoint(frame.left + 100 + 24 * nFloat, frame.top + 100 + 24 * nFloat));
      ++nFloat;
    }
  }
  m_pFrameWnd->RecalcLayout();
}

void SECToolBarManager::EnableToolTips(BOOL bEnable) {
  m_bToolTips = bEnable;
  if (m_pFrameWnd == NULL) return;
  POSITION pos = m_pFrameWnd->m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    auto* pBar = dynamic_cast<SECCustomToolBar*>(static_cast<CControlBar*>(m_pFrameWnd->m_listControlBars.GetNext(pos)));
    if (pBar == NULL) continue;
    DWORD style = pBar->GetBarStyle();
    pBar->SetBarStyle(bEnable ? (style | CBRS_TOOLTIPS) : (style & ~CBRS_TOOLTIPS));
  }
}

void SECToolBarManager::LoadState(LPCTSTR lpszProfileName) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || lpszProfileName == NULL) return;
  CString section;
  section.Format("%s-ToolBarManager", lpszProfileName);
  // The current setting is the default, so a missing entry changes nothing. Going through
  // EnableToolTips also updates bars that already exist.
  EnableToolTips(pApp->GetProfileInt(section, "ToolTips", m_bToolTips) != 0);
  m_bCoolLook = FALSE;
}

void SECToolBarManager::SaveState(LPCTSTR lpszProfileName) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || lpszProfileName == NULL) return;
  CString section;
  // Must match the section name built in LoadState; a profile "Main" gives "Main-ToolBarManager".
  section.Format("%s-ToolBarManager", lpszProfileName);
  pApp->WriteProfileInt(section, "ToolTips", m_bToolTips);
}
