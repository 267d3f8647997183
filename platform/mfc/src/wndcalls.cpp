// CWnd's wrappers of the window calls.
#include <afxwin.h>

#include <vector>

// --- the tree --------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
// An explicitly set m_hWndOwner wins. Otherwise the system's owner window is used, and a child
// window, which has no owner, yields its parent.
CWnd* CWnd::GetOwner() const {
  return m_hWndOwner ? FromHandle(m_hWndOwner) : FromHandle(::GetWindow(m_hWnd, GW_OWNER) ? ::GetWindow(m_hWnd, GW_OWNER) : ::GetParent(m_hWnd));
}

// Climbs until ::GetParent gives NULL, with top holding the last window seen. ::GetParent gives
// the owner for an owned popup, so the climb passes from a popup into its owner's tree.
CWnd* CWnd::GetTopLevelParent() const {
  if (!m_hWnd) return NULL;
  HWND top = m_hWnd;
  for (HWND p = m_hWnd; p; p = ::GetParent(p)) top = p;
  return FromHandle(top);
}
// Follows owner links alone. A child window has no owner, so the loop stops after one turn and
// gives the window itself, unlike GetTopLevelParent.
CWnd* CWnd::GetTopLevelOwner() const {
  if (!m_hWnd) return NULL;
  HWND top = m_hWnd;
  for (HWND p = m_hWnd; p; p = ::GetWindow(p, GW_OWNER)) top = p;
  return FromHandle(top);
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
// Hands out the raw handle without looking up a CWnd. phWnd must be valid; it receives NULL when
// there is no such control.
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Gives back the previous id. Zero can mean either a previous id of zero or a failure.
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
CWnd* PASCAL CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* PASCAL CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* PASCAL CWnd::FindWindow(LPCTSTR c, LPCTSTR n) { return FromHandle(::FindWindowA(c, n)); }

// Visits the direct children in z-order and, with bDeep, the subtree of each one right after the
// child itself. bOnlyPerm limits who gets the message, not the descent: a window without a
// permanent CWnd is skipped but its children are still visited.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  // The children are listed first: a handler may create or destroy windows.
  std::vector<HWND> kids;
  for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
  for (HWND c : kids) {
    // An earlier handler may have destroyed this window since the list was made.
    if (!::IsWindow(c)) continue;
    if (bOnlyPerm) {
      // Permanent objects get the message through AfxCallWndProc directly; the other branch goes
      // through the system's dispatch.
      if (CWnd* w = FromHandlePermanent(c)) AfxCallWndProc(w, c, message, wParam, lParam);
    } else {
      ::SendMessageA(c, message, wParam, lParam);
    }
    // The child is tested again because its own handler may just have destroyed it. A child
    // without children needs no recursion.
    if (bDeep && ::IsWindow(c) && ::GetTopWindow(c)) {
      CWnd tmp;
      // tmp only borrows the handle so that the member function can run on a window that may have
      // no CWnd of its own.
      tmp.m_hWnd = c;
      tmp.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      // The handle is cleared before tmp is destroyed, so the CWnd destructor finds no window to
      // act on.
      tmp.m_hWnd = NULL;
    }
  }
}

// --- messages --------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
// The message is only queued: a nonzero result means it was posted, not that it was handled, so
// pointers in the parameters must outlive this call.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendNotifyMessageA(m_hWnd, message, wParam, lParam);
}

// --- text and state ----------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPTSTR buf, int n) const { return ::GetWindowTextA(m_hWnd, buf, n); }
void CWnd::GetWindowText(CString& rString) const {
  // The reported length is an upper bound and may exceed the text that is really copied.
  int n = ::GetWindowTextLengthA(m_hWnd);
  // One more character than the length makes room for the terminator: a text of 5 needs a buffer
  // of 6.
  char* buf = rString.GetBuffer(n + 1);
  int got = ::GetWindowTextA(m_hWnd, buf, n + 1);
  // The string is cut to the count really copied. An empty text or a failed call gives 0 and
  // leaves an empty string.
  rString.ReleaseBuffer(got > 0 ? got : 0);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetDlgItemText(int nID, LPCTSTR s) { ::SetDlgItemTextA(m_hWnd, nID, s); }
int CWnd::GetDlgItemText(int nID, LPTSTR s, int n) const {
  return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, s, n));
}
// Reads through a borrowed CWnd so that the CString overload of GetWindowText sizes the buffer;
// the text is not cut to a caller's limit. A missing control leaves rString empty and gives 0.
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  HWND h = ::GetDlgItem(m_hWnd, nID);
  if (!h) return 0;
  CWnd tmp;
  tmp.m_hWnd = h;
  tmp.GetWindowText(rString);
  // As in SendMessageToDescendants, the borrowed handle must be gone before tmp's destructor runs.
  tmp.m_hWnd = NULL;
  return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
// lpTrans is what tells a real 0 from text that is not a number, since both return 0.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
void CWnd::CheckRadioButton(int f, int l, int c) { ::CheckRadioButton(m_hWnd, f, l, c); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
// Returns the first checked id, with both ends of the range included. Since 0 means that none is
// checked, the range should not contain the id 0.
int CWnd::GetCheckedRadioButton(int f, int l) {
  for (int id = f; id <= l; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  return 0;
}
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetSafeHandle()), bRedraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }

namespace {
// Shared by the four ModifyStyle functions; index picks the normal or the extended style word.
// TRUE means that the computed style differed from the old one.
BOOL ModifyStyleOf(HWND h, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(h, index));
  // Bits are removed before others are added, so a bit in both masks ends up set: style 5, remove
  // 4, add 6 gives 1 | 6 = 7.
  DWORD next = (style & ~remove) | add;
  // With nothing to change the window is left alone, and the SetWindowPos asked for by flags is
  // skipped too.
  if (style == next) return FALSE;
  ::SetWindowLongPtrA(h, index, static_cast<LONG_PTR>(static_cast<LONG>(next)));
  // The fixed flags make the zero position and size ignored, so only the caller's extra flags,
  // such as SWP_FRAMECHANGED, take effect.
  if (flags) ::SetWindowPos(h, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
}  // namespace

BOOL PASCAL CWnd::ModifyStyle(HWND h, DWORD r, DWORD a, UINT f) { return ModifyStyleOf(h, GWL_STYLE, r, a, f); }
BOOL PASCAL CWnd::ModifyStyleEx(HWND h, DWORD r, DWORD a, UINT f) { return ModifyStyleOf(h, GWL_EXSTYLE, r, a, f); }
BOOL CWnd::ModifyStyle(DWORD r, DWORD a, UINT f) { return ModifyStyleOf(m_hWnd, GWL_STYLE, r, a, f); }
BOOL CWnd::ModifyStyleEx(DWORD r, DWORD a, UINT f) { return ModifyStyleOf(m_hWnd, GWL_EXSTYLE, r, a, f); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
// The result is the earlier state, not success: nonzero means the window was disabled before the
// call.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
// The result tells whether the window was visible before, not whether the call worked.
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

// --- geometry ----------------------------------------------------------------------

void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// A RECT is laid out as two POINTs, left/top and then right/bottom, so adding 1 to the pointer
// reaches the second corner.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
}
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT p, UINT n) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), p, n);
}
// The count of 2 covers both corners. The system treats exactly two points as a rectangle and
// keeps left and right in order for mirrored windows.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT r) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }
// Turns corners into a size: {10, 20, 110, 70} moves the window to (10, 20) with 100 by 50.
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // The special values (wndTop, wndBottom, ...) are handle values, not objects.
  HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(pAfter));
  INT_PTR v = reinterpret_cast<INT_PTR>(pAfter);
  // The range -2 to 1 covers HWND_NOTOPMOST, HWND_TOPMOST, HWND_TOP and HWND_BOTTOM. A null pAfter
  // is 0, thus HWND_TOP, and must not be dereferenced.
  if (!(v >= -2 && v <= 1)) after = pAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

// Centres the window on around and then confines it to area. Both are in the coordinates that
// SetWindowPos expects: the parent's client coordinates for a child, screen coordinates for a
// top-level window.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  DWORD style = GetStyle();
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : NULL;
  // Without an alternate owner, or when it has no window, a child centres on its parent and a
  // top-level window on its owner.
  if (!center) center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  RECT area, around, self;
  ::GetWindowRect(m_hWnd, &self);
  if (style & WS_CHILD) {
    HWND parent = ::GetParent(m_hWnd);
    ::GetClientRect(parent, &area);
    // A centre window other than the parent has its own client coordinates, which must be mapped
    // to the parent's before they can be compared with area.
    if (center && center != parent) {
      ::GetClientRect(center, &around);
      ::MapWindowPoints(center, parent, reinterpret_cast<LPPOINT>(&around), 2);
    } else {
      around = area;
    }
    ::MapWindowPoints(NULL, parent, reinterpret_cast<LPPOINT>(&self), 2);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // An owner that is hidden or minimised is no place to centre on.
    if (center && ::IsWindowVisible(center) && !::IsIconic(center))
      ::GetWindowRect(center, &around);
    else
      around = area;
  }
  int w = self.right - self.left, h = self.bottom - self.top;
  // The middle of around less half the window: from 0 to 800 with a width of 300 gives 400 - 150 =
  // 250.
  int x = (around.left + around.right) / 2 - w / 2;
  int y = (around.top + around.bottom) / 2 - h / 2;
  // Keep it inside the area.
  if (x + w > area.right) x = area.right - w;
  // The left edge is checked last so that it wins when the window is too wide: with area 0 to 800
  // and width 1000, x becomes -200 and then 0. The top edge works the same way.
  if (x < area.left) x = area.left;
  if (y + h > area.bottom) y = area.bottom - h;
  if (y < area.top) y = area.top;
  ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- painting ------------------------------------------------------------------------

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
// A DC from GetDC or GetWindowDC has to come back through the same window that gave it.
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }
// Pair it with EndPaint on the same structure. It also validates the update region, without which
// WM_PAINT would keep coming.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, NULL, bErase); }
void CWnd::InvalidateRect(LPCRECT r, BOOL bErase) { ::InvalidateRect(m_hWnd, r, bErase); }
// A null pRgn stands for the whole client area.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
  ::InvalidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : NULL, bErase);
}
void CWnd::ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
void CWnd::ValidateRgn(CRgn* pRgn) {
  ::ValidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : NULL);
}
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, CRgn* rgn, UINT flags) {
  return ::RedrawWindow(m_hWnd, r, rgn ? static_cast<HRGN>(rgn->GetSafeHandle()) : NULL, flags);
}
BOOL CWnd::GetUpdateRect(LPRECT r, BOOL bErase) { return ::GetUpdateRect(m_hWnd, r, bErase); }
// Turning redraw on again does not repaint what changed meanwhile; the caller has to invalidate
// the window.
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessageA(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
// Only one window can be locked at a time, so the release names no window and does not depend on
// this object.
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(NULL); }

// --- scrolling --------------------------------------------------------------------------

void CWnd::ScrollWindow(int x, int y, LPCRECT r, LPCRECT clip) { ::ScrollWindow(m_hWnd, x, y, r, clip); }
int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT r, LPCRECT clip, CRgn* rgn, LPRECT upd, UINT flags) {
  return ::ScrollWindowEx(m_hWnd, dx, dy, r, clip, static_cast<HRGN>(rgn->GetSafeHandle()), upd, flags);
}

// A scroll bar of the window, or a sibling scroll-bar control standing in for it.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return NULL; }

namespace {
// The bar to talk to: a stand-in control answers for SB_HORZ/SB_VERT.
HWND BarWindow(const CWnd* w, int& nBar) {
  if (nBar == SB_CTL) return w->m_hWnd;
  if (CScrollBar* bar = w->GetScrollBarCtrl(nBar)) {
    nBar = SB_CTL;
    return bar->m_hWnd;
  }
  return w->m_hWnd;
}
}  // namespace

int CWnd::GetScrollPos(int nBar) const {
  // This has to be a statement of its own before nBar is used, since BarWindow may change nBar.
  // The other scroll functions keep the same order.
  HWND h = BarWindow(this, nBar);
  return ::GetScrollPos(h, nBar);
}
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  HWND h = BarWindow(this, nBar);
  return ::SetScrollPos(h, nBar, nPos, bRedraw);
}
void CWnd::GetScrollRange(int nBar, LPINT lpMin, LPINT lpMax) const {
  HWND h = BarWindow(this, nBar);
  ::GetScrollRange(h, nBar, lpMin, lpMax);
}
void CWnd::SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw) {
  HWND h = BarWindow(this, nBar);
  ::SetScrollRange(h, nBar, nMin, nMax, bRedraw);
}
// Sets cbSize in the caller's structure, while fMask must already say which fields count. The
// system's result is a scroll position, where 0 is normal, so it is not passed on as success.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO info, BOOL bRedraw) {
  HWND h = BarWindow(this, nBar);
  info->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(h, nBar, info, bRedraw);
  return TRUE;
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO info, UINT nMask) {
  HWND h = BarWindow(this, nBar);
  info->cbSize = sizeof(SCROLLINFO);
  // Only the parts named by nMask are filled in; the other fields keep what they held.
  info->fMask = nMask;
  return ::GetScrollInfo(h, nBar, info);
}
// Gives the highest position that still shows a full last page. With nMax 99 and a page of 10 that
// is 99 - 9 = 90; a page of 0 or 1 leaves nMax.
int CWnd::GetScrollLimit(int nBar) {
  SCROLLINFO info;
  if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  int limit = info.nMax;
  if (info.nPage > 1) limit -= static_cast<int>(info.nPage) - 1;
  return limit;
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }
BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags) {
  return ::EnableScrollBar(m_hWnd, static_cast<UINT>(nSBFlags), nArrowFlags);
}

// --- input --------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD)) {
  // With a null lpfnTimer the ticks arrive as WM_TIMER messages for this window.
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
// Gives the window that held the capture before, or NULL. SetFocus and SetActiveWindow likewise
// report the previous holder.
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* PASCAL CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
// Exactly one of the two masks is nonzero, so the same call either sets or clears the style bit.
void CWnd::DragAcceptFiles(BOOL bAccept) { ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0); }
// The bitmap determines the caret's size, so the zero width and height are ignored. A new caret is
// hidden until ShowCaret.
BOOL CWnd::CreateCaret(CBitmap* pBitmap) {
  return ::CreateCaret(m_hWnd, static_cast<HBITMAP>(pBitmap->GetSafeHandle()), 0, 0);
}
void CWnd::CreateSolidCaret(int w, int h) { ::CreateCaret(m_hWnd, NULL, w, h); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
// Hiding is cumulative: each HideCaret needs a matching ShowCaret before the caret appears again.
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void PASCAL CWnd::SetCaretPos(POINT p) { ::SetCaretPos(p.x, p.y); }

// --- menus ---------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
// The system does not destroy the menu being replaced; whoever holds it remains responsible for
// it.
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// --- dialogs and help ------------------------------------------------------------------

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  // The system would title a box without a caption as an error, so the application's name is put
  // in.
  if (!lpszCaption) lpszCaption = AfxGetAppName();
  return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// Derived classes override this to move data between controls and members. With this empty base
// UpdateData simply succeeds.
void CWnd::DoDataExchange(CDataExchange*) {}

// Runs DoDataExchange in the direction given by bSaveAndValidate and turns MFC exceptions into
// FALSE. CUserException derives from CException, so its handler must stay first or failed
// validations would be reported a second time. Exceptions of other types pass through.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CUserException* e) {
    // A failed validation: the user has been told.
    e->Delete();
  } catch (CException* e) {
    e->ReportError(MB_ICONEXCLAMATION);
    e->Delete();
  }
  return FALSE;
}

// With lParam 0, wParam is a direction: 0 for next, nonzero for previous. GotoDlgCtrl passes
// lParam 1, which makes wParam a window handle.
void CWnd::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CWnd::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CWnd::GotoDlgCtrl(CWnd* pWndCtrl) {
  ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}

// GetParentFrame casts to CFrameWnd on the strength of this answer, so only classes that really
// are frames may return TRUE.
BOOL CWnd::IsFrameWnd() const { return FALSE; }

// Frames derive from CWnd alone and first, so the object's address is the frame's.
CFrameWnd* CWnd::GetParentFrame() const {
  if (!m_hWnd) return NULL;
  // The search starts at the parent, so a frame never finds itself. Windows without a permanent
  // object are passed over and the climb goes on.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* p = FromHandlePermanent(h);
    if (p && p->IsFrameWnd()) return reinterpret_cast<CFrameWnd*>(p);
  }
  return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  if (!m_hWnd) return NULL;
  // Starts with this window if it is a frame, otherwise with the nearest frame above; the loop
  // then climbs to the last frame that has none above it.
  const CWnd* frame = IsFrameWnd() ? this : reinterpret_cast<const CWnd*>(GetParentFrame());
  while (frame) {
    const CWnd* up = reinterpret_cast<const CWnd*>(frame->GetParentFrame());
    if (!up) break;
    frame = up;
  }
  return reinterpret_cast<CFrameWnd*>(const_cast<CWnd*>(frame));
}

// Moves hWnd to lpRect, given in the parent's client coordinates, either at once or as part of the
// batch in lpLayout.
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
  HWND parent = ::GetParent(hWnd);
  RECT old;
  ::GetWindowRect(hWnd, &old);
  ::MapWindowPoints(NULL, parent, reinterpret_cast<LPPOINT>(&old), 2);
  // A window already in place is not touched, which spares a move and a repaint.
  if (::EqualRect(&old, lpRect)) return;
  // DeferWindowPos may return a different handle, so the result must replace hDWP before the next
  // window is added.
  if (lpLayout && lpLayout->hDWP)
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, NULL, lpRect->left, lpRect->top,
                                      lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                      SWP_NOACTIVATE | SWP_NOZORDER);
  else
    ::SetWindowPos(hWnd, NULL, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   SWP_NOACTIVATE | SWP_NOZORDER);
}

// Lays out the control bars around the edges and gives the remaining space to one window. The bars
// share layout: each handles WM_SIZEPARENT in turn and takes its part from layout.rect, so the
// z-order of the children decides who takes space first.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout;
  layout.bStretch = bStretch;
  layout.sizeTotal.cx = layout.sizeTotal.cy = 0;
  if (lpRectClient)
    layout.rect = *lpRectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  // A query has no batch, and the NULL hDWP tells the bars to measure without moving. The 8 is a
  // starting capacity, not a limit.
  layout.hDWP = nFlags != reposQuery ? ::BeginDeferWindowPos(8) : NULL;
  HWND leftOver = NULL;
  for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(c));
    // Tested before the range, so the left-over window is never treated as a bar even when its id
    // lies between nIDFirst and nIDLast.
    if (id == nIDLeftOver)
      leftOver = c;
    else if (id >= nIDFirst && id <= nIDLast && FromHandlePermanent(c))
      ::SendMessageA(c, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (nFlags == reposQuery) {
    if (lpRectParam) {
      // A stretched query reports the space that remains; otherwise the answer is the total size
      // of the bars, placed at the origin.
      if (bStretch)
        *lpRectParam = layout.rect;
      else
        *lpRectParam = {0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
    }
    // Nothing is left open here, because a query never began a batch.
    return;
  }
  if (nIDLeftOver != 0 && leftOver) {
    // For reposExtra lpRectParam holds four margins, not a rectangle: {2, 2, 2, 2} turns {0, 0,
    // 400, 300} into {2, 2, 398, 298}.
    if (nFlags == reposExtra && lpRectParam) {
      layout.rect.left += lpRectParam->left;
      layout.rect.top += lpRectParam->top;
      layout.rect.right -= lpRectParam->right;
      layout.rect.bottom -= lpRectParam->bottom;
    }
    // The space is meant for the client area, so the rectangle is first adjusted for the window's
    // borders.
    FromHandle(leftOver)->CalcWindowRect(&layout.rect);
    AfxRepositionWindow(&layout, leftOver, &layout.rect);
  }
  // Applies the collected moves together. Without a batch AfxRepositionWindow has already moved
  // its window directly.
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}
