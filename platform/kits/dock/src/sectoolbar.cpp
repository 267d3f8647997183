// The kit's toolbars: buttons laid along the bar's orientation, their
// update pass and clicks; the custom toolbar that tells the manager when it
// comes and goes.
#include <afxwin.h>

#include <afxstdres.h>
#include <commctrl.h>

#include <algorithm>

#include "framepriv_kit.h"
#include "secbar.h"
#include "secframe.h"

// Lays out, paints and operates toolbars whose items live in parallel arrays for id, enabled
// state, checked state and own separator width, which must keep equal length. GetItemRect is the
// one source of item positions: painting, hit tests, tool tips and drop positions all use it. A
// click is captured on press and sent as WM_COMMAND to the docking frame on release over the same
// button. The custom toolbar adds a data block per button, lets buttons be dragged between bars in
// the manager's configuration mode, and copies its title and buttons to and from a saved record.
IMPLEMENT_DYNAMIC(SECToolBar, SECControlBar)
IMPLEMENT_DYNAMIC(SECCustomToolBar, SECToolBar)

BEGIN_MESSAGE_MAP(SECToolBar, SECControlBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(SECCustomToolBar, SECToolBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

SECToolBar::SECToolBar() : m_sizeButton(23, 22), m_sizeImage(16, 15), m_cxSeparator(8), m_nPressed(-1), m_hbmImages(NULL) {
  // A plain toolbar belongs to its creator; the custom toolbar sets this to TRUE and is freed with
  // its window.
  m_bAutoDelete = FALSE;
}

SECToolBar::~SECToolBar() = default;

BOOL SECToolBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID) {
  return SECControlBar::Create(pParentWnd, lpszWindowName, dwStyle, dwExStyle, nID);
}

namespace kest::dock {

bool ReadToolBarResource(UINT nIDResource, CSize& sizeImage, std::vector<UINT>& ids) {
  LPCTSTR name = MAKEINTRESOURCE(nIDResource);
  HINSTANCE hInst = AfxFindResourceHandle(name, RT_TOOLBAR);
  HRSRC hRsrc = ::FindResourceA(hInst, name, RT_TOOLBAR);
  if (hRsrc == NULL) return false;
  const WORD* data = static_cast<const WORD*>(::LockResource(::LoadResource(hInst, hRsrc)));
  DWORD size = ::SizeofResource(hInst, hRsrc);
  // The data is a row of WORDs: version 1, image width, image height, item count, then the ids.
  // The test for 8 bytes must come before data[3] is read; ten items then need 8 + 20 = 28 bytes.
  if (data == NULL || size < 8 || data[0] != 1 || size < 8u + 2u * data[3]) return false;
  sizeImage = CSize(data[1], data[2]);
  ids.assign(data + 4, data + 4 + data[3]);
  return true;
}

}  // namespace kest::dock

BOOL SECToolBar::LoadToolBar(UINT nIDResource) {
  CSize image;
  std::vector<UINT> ids;
  if (!kest::dock::ReadToolBarResource(nIDResource, image, ids)) return FALSE;
  // The margin of 7 turns a 16 by 15 image into a 23 by 22 button, the same as the constructor's
  // sizes.
  SetSizes(CSize(image.cx + 7, image.cy + 7), image);
  return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL SECToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == NULL)) return FALSE;
  m_ids.assign(lpIDArray, lpIDArray + nIDCount);
  m_enabled.assign(m_ids.size(), TRUE);
  m_checked.assign(m_ids.size(), FALSE);
  // -1 means the item has no separator width of its own.
  m_cxOwnSeparator.assign(m_ids.size(), -1);
  m_nCount = nIDCount;
  m_nPressed = -1;
  // Only a repaint is asked for here. Unlike InsertButton, this does not lay out the dock site, so
  // a caller that changes a shown bar's length must see to that.
  if (m_hWnd != NULL) ::InvalidateRect(m_hWnd, NULL, TRUE);
  return TRUE;
}

UINT SECToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_ids.size()) ? m_ids[nIndex] : 0;
}

int SECToolBar::CommandToIndex(UINT nIDFind) const {
  auto it = std::find(m_ids.begin(), m_ids.end(), nIDFind);
  return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

BOOL SECToolBar::IsButtonEnabled(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_enabled.size()) && m_enabled[nIndex];
}

BOOL SECToolBar::IsButtonChecked(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_checked.size()) && m_checked[nIndex];
}

void SECToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd != NULL) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

int SECToolBar::ImageIndexOf(int nIndex, int nOrdinal) const {
  (void)nIndex;
  // The ordinal counts buttons without separators, because the image strip has no pictures for
  // those: in A, separator, B, the button B has index 2 but image 1.
  return nOrdinal;
}

BOOL SECToolBar::IsSeparator(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_ids.size())) return FALSE;
  // An item given a width by SetSeparator counts as a separator even though it keeps a command id,
  // and even at width 0.
  return m_ids[nIndex] == ID_SEPARATOR || m_cxOwnSeparator[nIndex] >= 0;
}

// The index is not checked here and must be valid. An item's own width is used along the bar in
// both orientations.
int SECToolBar::ItemLength(int nIndex, BOOL bHorz) const {
  if (m_cxOwnSeparator[nIndex] >= 0) return m_cxOwnSeparator[nIndex];
  if (m_ids[nIndex] == ID_SEPARATOR) return m_cxSeparator;
  return bHorz ? m_sizeButton.cx : m_sizeButton.cy;
}

BOOL SECToolBar::SetSeparator(int nIndex, UINT nID, int cxWidth) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_ids.size()) || cxWidth < 0) return FALSE;
  m_ids[nIndex] = nID;
  m_cxOwnSeparator[nIndex] = cxWidth;
  m_enabled[nIndex] = TRUE;
  m_checked[nIndex] = FALSE;
  // The new width moves the items after it and changes the bar's length, so the surroundings are
  // laid out again.
  RecalcDockSite();
  return TRUE;
}

// A bar with no alignment bits at all counts as horizontal.
BOOL SECToolBar::IsHorzNow() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_dwStyle & CBRS_ALIGN_ANY) == 0; }

void SECToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  BOOL bHorz = IsHorzNow();
  // Positions are summed from the gripper and border onward. With 23-wide buttons and an 8-wide
  // separator, B in A, separator, B starts 31 past them. An index out of range leaves the
  // rectangle empty.
  int along = m_cxGripper + (bHorz ? m_cxLeftBorder : m_cyTopBorder);
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) {
    int length = ItemLength(i, bHorz);
    if (i == nIndex) {
      if (bHorz) *lpRect = CRect(along, m_cyTopBorder, along + length, m_cyTopBorder + m_sizeButton.cy);
      else *lpRect = CRect(m_cxLeftBorder, along, m_cxLeftBorder + m_sizeButton.cx, along + length);
      return;
    }
    along += length;
  }
}

CSize SECToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  (void)bStretch;
  if (IsFloating()) bHorz = TRUE;
  int length = m_cxGripper + (bHorz ? m_cxLeftBorder + m_cxRightBorder : m_cyTopBorder + m_cyBottomBorder);
  // Must add up the same lengths as GetItemRect, or the last items would not fit the bar: A,
  // separator, B give 23 + 8 + 23 = 54 plus gripper and borders.
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) length += ItemLength(i, bHorz);
  if (bHorz) return CSize(length, m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder);
  return CSize(m_sizeButton.cx + m_cxLeftBorder + m_cxRightBorder, length);
}

void SECToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  BOOL bChanged = FALSE;
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) {
    if (IsSeparator(i)) continue;
    CCmdUI state;
    state.m_nID = m_ids[i];
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nIndexMax = static_cast<UINT>(m_ids.size());
    state.m_pOther = this;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    // When no handler touched the enabled state, the button keeps the one it had.
    BOOL enabled = state.m_bEnableChanged ? state.m_bEnabled : m_enabled[i];
    // Only a check value of 1 counts; an indeterminate 2 is shown as unchecked.
    BOOL checked = state.m_nCheck == 1;
    bChanged |= enabled != m_enabled[i] || checked != m_checked[i];
    m_enabled[i] = enabled;
    m_checked[i] = checked;
  }
  // Repainting only after a real change keeps the frequent update pass from making the bar
  // flicker.
  if (bChanged && m_hWnd != NULL) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

BOOL SECToolBar::InsertButton(int nIndex, UINT nID) {
  // An index out of range, such as -1, appends the button.
  if (nIndex < 0 || nIndex > static_cast<int>(m_ids.size())) nIndex = static_cast<int>(m_ids.size());
  m_ids.insert(m_ids.begin() + nIndex, nID);
  m_enabled.insert(m_enabled.begin() + nIndex, TRUE);
  m_checked.insert(m_checked.begin() + nIndex, FALSE);
  m_cxOwnSeparator.insert(m_cxOwnSeparator.begin() + nIndex, -1);
  m_nCount = static_cast<int>(m_ids.size());
  RecalcDockSite();
  return TRUE;
}

BOOL SECToolBar::RemoveButton(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_ids.size())) return FALSE;
  m_ids.erase(m_ids.begin() + nIndex);
  m_enabled.erase(m_enabled.begin() + nIndex);
  m_checked.erase(m_checked.begin() + nIndex);
  m_cxOwnSeparator.erase(m_cxOwnSeparator.begin() + nIndex);
  m_nCount = static_cast<int>(m_ids.size());
  RecalcDockSite();
  return TRUE;
}

int SECToolBar::InsertIndexAt(CPoint point) const {
  BOOL bHorz = IsHorzNow();
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) {
    CRect r;
    GetItemRect(i, &r);
    // The middle of an item divides before from after. For an item from 31 to 54 the middle is 42,
    // so x = 40 inserts before it and x = 50 after it.
    if (bHorz ? point.x < r.CenterPoint().x : point.y < r.CenterPoint().y) return i;
  }
  return static_cast<int>(m_ids.size());
}

void SECToolBar::RecalcDockSite() {
  if (m_hWnd == NULL) return;
  ::InvalidateRect(m_hWnd, NULL, TRUE);
  // Works from the inside out: the bars in the dock bar, then a floating frame around it, then the
  // main frame, since each may need a new size from the one before.
  if (CDockBar* pDockBar = dynamic_cast<CDockBar*>(m_pDockBar)) {
    pDockBar->LayoutBars();
    if (auto* pFloat = dynamic_cast<CMiniDockFrameWnd*>(pDockBar->GetParent())) pFloat->RecalcLayout();
  }
  if (m_pDockSite != NULL && m_pDockSite->m_hWnd != NULL) m_pDockSite->RecalcLayout();
}

int SECToolBar::ButtonAt(CPoint point) const {
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) {
    // Separators count as empty bar, so a press on one drags the bar and a move over one shows no
    // tip.
    if (IsSeparator(i)) continue;
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

// --- tool tips ------------------------------------------------------------------------------

void SECToolBar::RelayToolTip(UINT message, CPoint point) {
  if (!(m_dwStyle & CBRS_TOOLTIPS)) return;
  // The tip window is made at the first mouse message that needs it and then kept until the bar is
  // destroyed.
  if (m_hWndTip == NULL) {
    m_hWndTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP, 0, 0, 0, 0, m_hWnd, NULL, NULL, NULL);
    if (m_hWndTip == NULL) return;
  }
  // A tool per button (id: its index + 1) over the button as it lies now.
  const int count = GetButtonCount();
  int tools = static_cast<int>(::SendMessageA(m_hWndTip, TTM_GETTOOLCOUNT, 0, 0));
  // Runs over the longer of both counts to bring the tools in line with the buttons. With 3 tools
  // and 5 buttons, tools 0 to 2 get new rectangles and two are added; with 5 tools and 3 buttons
  // the last two are deleted.
  for (int i = 0; i < std::max(count, tools); ++i) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hWnd;
    ti.uId = static_cast<UINT_PTR>(i + 1);
    if (i >= count) {
      ::SendMessageA(m_hWndTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
      continue;
    }
    GetItemRect(i, &ti.rect);
    // A separator keeps a tool with an empty area, so that tool ids stay equal to item index + 1.
    if (IsSeparator(i)) ti.rect = CRect(0, 0, 0, 0);
    // The text is fetched through OnNotify when a tip is due, so it follows later changes of the
    // buttons.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    ::SendMessageA(m_hWndTip, i < tools ? TTM_NEWTOOLRECTA : TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
  MSG msg = {m_hWnd, message, 0, MAKELPARAM(point.x, point.y), 0, {}};
  ::SendMessageA(m_hWndTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

CString SECToolBar::ToolTipTextOf(UINT nID) const {
  CString text;
  CFrameWnd* pFrame = const_cast<SECToolBar*>(this)->GetDockingFrame();
  if (auto* pKitFrame = dynamic_cast<SECMDIFrameWnd*>(pFrame)) {
    pKitFrame->GetToolTipText(nID, text);
    return text;
  }
  // On any other frame the tip comes straight from the string resource; a command without one
  // gives an empty text.
  kest::dock::CommandTip(nID, text);
  return text;
}

BOOL SECToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
  if (pHdr != NULL && pHdr->hwndFrom == m_hWndTip && pHdr->code == TTN_NEEDTEXTA) {
    auto* pText = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
    // The text goes into the structure's own buffer because the local string is gone when this
    // returns. lstrcpynA cuts it to that size and ends it with a zero.
    pText->lpszText = pText->szText;
    pText->szText[0] = 0;
    int index = static_cast<int>(pHdr->idFrom) - 1;
    if (index >= 0 && index < GetButtonCount()) {
      CString text = ToolTipTextOf(m_ids[index]);
      lstrcpynA(pText->szText, text, static_cast<int>(sizeof pText->szText));
    }
    *pResult = 0;
    return TRUE;
  }
  return SECControlBar::OnNotify(wParam, lParam, pResult);
}

void SECToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (!IsDragging() && !IsSizing()) {
    RelayToolTip(WM_MOUSEMOVE, point);
    const int index = ButtonAt(point);
    SetStatusText(index >= 0 ? static_cast<INT_PTR>(m_ids[index]) : -1);
  }
  SECControlBar::OnMouseMove(nFlags, point);
}

void SECToolBar::OnDestroy() {
  if (m_hWndTip != NULL) ::DestroyWindow(m_hWndTip);
  m_hWndTip = NULL;
  SECControlBar::OnDestroy();
}

void SECToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  RelayToolTip(WM_LBUTTONDOWN, point);
  int hit = ButtonAt(point);
  if (hit < 0) {
    // Off the buttons the bar is dragged.
    SECControlBar::OnLButtonDown(nFlags, point);
    return;
  }
  // A press on a disabled button is swallowed: it neither presses the button nor starts a drag of
  // the bar.
  if (!m_enabled[hit]) return;
  m_nPressed = hit;
  ::SetCapture(m_hWnd);
  ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void SECToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_nPressed < 0) {
    SECControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  int pressed = m_nPressed;
  // Cleared before the capture is released and the command sent, so nothing that runs from there
  // finds a button still pressed.
  m_nPressed = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::InvalidateRect(m_hWnd, NULL, TRUE);
  // Letting go anywhere but on the pressed button cancels the click.
  if (ButtonAt(point) != pressed) return;
  CFrameWnd* pFrame = GetDockingFrame();
  // Sent last, since the command's handler may change the buttons or the bar itself.
  if (pFrame != NULL) ::SendMessageA(pFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(m_ids[pressed], 0), 0);
}

void SECToolBar::DoPaint(CDC* pDC) {
  SECControlBar::DoPaint(pDC);
  HDC hdcImages = NULL;
  HGDIOBJ oldBmp = NULL;
  if (m_hbmImages != NULL) {
    hdcImages = ::CreateCompatibleDC(pDC->m_hDC);
    oldBmp = ::SelectObject(hdcImages, m_hbmImages);
  }
  int ordinal = 0;
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) {
    if (IsSeparator(i)) continue;
    // The ordinal must advance for each button, also for those whose picture is chosen another
    // way, to stay in step with the image strip.
    const int image = ImageIndexOf(i, ordinal++);
    CRect r;
    GetItemRect(i, &r);
    BOOL down = i == m_nPressed || m_checked[i];
    ::DrawEdge(pDC->m_hDC, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    // The image is centred and moves one pixel right and down when pressed or checked: (23 - 16) /
    // 2 = 3, then 4. In the strip, image 3 of width 16 starts at x = 48.
    int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
    int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
    if (hdcImages != NULL && image >= 0) {
      ::BitBlt(pDC->m_hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, hdcImages, image * m_sizeImage.cx, 0, SRCCOPY);
    } else {
      // Without images a button shows a square in the text colour, grey when disabled.
      CRect mark(x + 3, y + 3, x + m_sizeImage.cx - 3, y + m_sizeImage.cy - 3);
      ::FillRect(pDC->m_hDC, &mark, ::GetSysColorBrush(m_enabled[i] ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
  }
  if (hdcImages != NULL) {
    ::SelectObject(hdcImages, oldBmp);
    ::DeleteDC(hdcImages);
  }
}

// --- custom toolbar -------------------------------------------------------------------------

SECCustomToolBar::SECCustomToolBar() : m_pManager(NULL), m_nDragButton(-1) { m_bAutoDelete = TRUE; }

SECCustomToolBar::~SECCustomToolBar() = default;

BOOL SECCustomToolBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID) {
  if (!SECToolBar::Create(pParentWnd, lpszWindowName, dwStyle, dwExStyle, nID)) return FALSE;
  m_kit.dwValue[6] = SEC_CUSTOMTOOLBAR_TAG;
  // The notice goes out only once the window exists, and only if m_pManager was set before Create.
  if (m_pManager != NULL) m_pManager->NotifyBar(nID, SEC_BARNOTIFY_CREATED);
  return TRUE;
}

BOOL SECCustomToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (!SECToolBar::SetButtons(lpIDArray, nIDCount)) return FALSE;
  // m_btnData runs parallel to the ids, so a new button list starts with empty data for each.
  m_btnData.assign(m_ids.size(), {});
  return TRUE;
}

BOOL SECCustomToolBar::InsertButton(int nIndex, UINT nID) {
  // The index is settled here, before both insertions, so that the data and the button land in the
  // same place.
  if (nIndex < 0 || nIndex > static_cast<int>(m_btnData.size())) nIndex = static_cast<int>(m_btnData.size());
  m_btnData.insert(m_btnData.begin() + nIndex, std::vector<BYTE>());
  return SECToolBar::InsertButton(nIndex, nID);
}

BOOL SECCustomToolBar::RemoveButton(int nIndex) {
  if (nIndex >= 0 && nIndex < static_cast<int>(m_btnData.size())) m_btnData.erase(m_btnData.begin() + nIndex);
  return SECToolBar::RemoveButton(nIndex);
}

int SECCustomToolBar::ImageIndexOf(int nIndex, int nOrdinal) const {
  auto* pManager = dynamic_cast<SECToolBarManager*>(m_pManager);
  // With a manager that knows button ids the picture is found by command, so it stays with a
  // button moved to another bar. Otherwise the position decides.
  if (pManager == NULL || pManager->m_btnIDs.empty()) return SECToolBar::ImageIndexOf(nIndex, nOrdinal);
  return pManager->ImageOfCommand(GetItemID(nIndex));
}

SECCustomToolBar* SECCustomToolBar::FromPoint(CPoint ptScreen) {
  // Climbs from the window under the point to its parents, so a child window on a toolbar still
  // finds the bar. The permanent map yields only windows that have a lasting C++ object.
  for (HWND h = ::WindowFromPoint(ptScreen); h != NULL; h = ::GetParent(h))
    if (auto* pBar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(h))) return pBar;
  return NULL;
}

void SECCustomToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  int hit = ButtonAt(point);
  // Buttons are dragged only in the manager's configuration mode; in other cases the press is an
  // ordinary click or a drag of the bar.
  if (m_pManager == NULL || !m_pManager->IsConfigMode() || hit < 0) {
    SECToolBar::OnLButtonDown(nFlags, point);
    return;
  }
  m_nDragButton = hit;
  ::SetCapture(m_hWnd);
}

void SECCustomToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_nDragButton < 0) {
    SECToolBar::OnLButtonUp(nFlags, point);
    return;
  }
  int from = m_nDragButton;
  m_nDragButton = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  CPoint pt = point;
  ClientToScreen(&pt);
  // The id and data are copied first, because RemoveButton erases both.
  UINT id = GetItemID(from);
  std::vector<BYTE> data = from < static_cast<int>(m_btnData.size()) ? m_btnData[from] : std::vector<BYTE>();
  SECCustomToolBar* pTarget = FromPoint(pt);
  int at = -1;
  if (pTarget != NULL) {
    CPoint local = pt;
    pTarget->ScreenToClient(&local);
    // The position is measured while the dragged button is still in place, which the corrections
    // below count on.
    at = pTarget->InsertIndexAt(local);
  }
  if (pTarget == this && (at == from || at == from + 1)) return;  // dropped where it was
  RemoveButton(from);
  // Dropped outside any custom toolbar, the button is simply removed.
  if (pTarget == NULL) return;
  // Removing the button moves later places down by one. In A B C D E, dragging B (1) to before E
  // (4) inserts at 3 and gives A C D B E.
  if (pTarget == this && at > from) --at;
  pTarget->InsertButton(at, id);
  if (at >= 0 && at < static_cast<int>(pTarget->m_btnData.size())) pTarget->m_btnData[at] = data;
}

void SECCustomToolBar::GetBarInfoEx(SECControlBarInfo* pInfo) {
  SECToolBar::GetBarInfoEx(pInfo);
  pInfo->m_kit.dwValue[6] = SEC_CUSTOMTOOLBAR_TAG;
  GetWindowText(pInfo->m_strTitle);
  // Cleared first, so that a record used again does not collect the buttons twice.
  pInfo->m_btns.clear();
  for (size_t i = 0; i < m_ids.size(); ++i) {
    SECControlBarInfo::Button b;
    b.nID = m_ids[i];
    if (i < m_btnData.size()) b.data = m_btnData[i];
    pInfo->m_btns.push_back(b);
  }
}

void SECCustomToolBar::SetBarInfoEx(SECControlBarInfo* pInfo) {
  SECToolBar::SetBarInfoEx(pInfo);
  // A record not marked as a custom toolbar has no title or button block, so the present buttons
  // stay.
  if (!pInfo->IsCustomToolBar()) return;
  SetWindowText(pInfo->m_strTitle);
  std::vector<UINT> ids;
  for (const auto& b : pInfo->m_btns) ids.push_back(b.nID);
  // The base version is called directly because the data blocks are filled from the record just
  // below, in the same order as the ids.
  SECToolBar::SetButtons(ids.data(), static_cast<int>(ids.size()));
  m_btnData.clear();
  for (const auto& b : pInfo->m_btns) m_btnData.push_back(b.data);
}

void SECCustomToolBar::OnDestroy() {
  // The manager is told before the base class handles the destruction, while the window still
  // exists and can give its id.
  if (m_pManager != NULL) m_pManager->NotifyBar(static_cast<UINT>(GetDlgCtrlID()), SEC_BARNOTIFY_DESTROYING);
  SECToolBar::OnDestroy();
}
