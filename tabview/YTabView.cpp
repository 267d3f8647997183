/*
 * Shows one of several child windows at a time, above a bottom row of tab bar, splitter and
 * horizontal scroll bar, with a vertical bar at the right. Each tab stores its pane's pointer, so
 * the beam is the list of panes and m_pActivePane is the one shown. A tab click arrives as a
 * message and ends in SwitchTab, which asks both panes and carries their scroll state across the
 * change. RecalcLayout places the windows from m_nBeamWidth, which dragging and resizing alter.
 * OnCreate has to make the beam before AttachWnd can add a pane.
 */
#include "YTabView.h"

#include <afxframe.h>
#include <view/ViewMessages.h>

#include <algorithm>

namespace {

constexpr UINT kSplitterCursorId = 23204;


}  // namespace

IMPLEMENT_DYNCREATE(YTabView, CView)

BEGIN_MESSAGE_MAP(YTabView, CView)
  ON_WM_SIZE()
  ON_MESSAGE(WM_TABBEAM_SWITCH, OnTabSwitch)
  ON_MESSAGE(WM_TABBEAM_CANSWITCH, OnCanTabSwitch)
  ON_MESSAGE(WM_TABBEAM_DBLCLK, OnTabDblClk)
  ON_MESSAGE(WM_TABEDIT_CANCEL, OnEditCancel)
  ON_MESSAGE(WM_TABEDIT_END, OnEditEnd)
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_SETFOCUS()
  ON_WM_ERASEBKGND()
  ON_WM_NCPAINT()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_WININICHANGE()
  ON_WM_CREATE()
END_MESSAGE_MAP()

YTabView::YTabView(CRuntimeClass* beamClass)
    : m_bHorzBar(TRUE),
      m_bVertBar(TRUE),
      m_nFirstID(0),
      m_nLastID(kFirstPaneId),
      m_pBeam(nullptr),
      m_pActivePane(nullptr),
      m_nBeamWidth(0),
      m_nLastWidth(0),
      m_nSplitterWidth(6),
      m_cxVScroll(0),
      m_cyHScroll(0),
      m_cyBar(0),
      m_bDragging(FALSE),
      m_hCursor(::LoadCursorA(NULL, IDC_ARROW)),
      m_bControls(FALSE),
      m_pEdit(nullptr),
      m_bFirstLayout(TRUE),
      m_pBeamClass(beamClass != nullptr ? beamClass : RUNTIME_CLASS(YTabBeam)),
      m_bWin4(LOBYTE(LOWORD(::GetVersion())) >= 4),
      m_nSplitPos100(0),
      m_pEditPane(nullptr),
      m_hSplitCursor(nullptr) {
  m_brFace.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  ComputeMetrics();
}

// The view owns the label edit and the beam; the panes are not deleted here.
YTabView::~YTabView() {
  delete m_pEdit;
  delete m_pBeam;
}

void YTabView::ComputeMetrics() {
  int extra = m_bWin4 ? 2 : 0;
  m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL) + extra;
  m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL) + extra;
}

BOOL YTabView::PreCreateWindow(CREATESTRUCT& cs) {
  // Keeps the view's own erasing and painting off the panes and bars that lie on it.
  cs.style |= WS_CLIPCHILDREN;
  return CView::PreCreateWindow(cs);
}

// Makes a plain scroll bar window of one pixel, which RecalcLayout sizes later. No object is kept
// for it: the rest of the class finds it by its id.
BOOL YTabView::CreateScrollBarCtrl(DWORD style, UINT id) {
  HWND bar = ::CreateWindowExA(0, "SCROLLBAR", NULL, style | WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), AfxGetInstanceHandle(), NULL);
  return bar != NULL;
}

int YTabView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  // The bars are created visible but hidden again at once, because they appear only with the first
  // pane.
  if (!CreateScrollBarCtrl(SBS_HORZ, kHorzBarId) || !CreateScrollBarCtrl(SBS_VERT, kVertBarId)) return -1;
  ::ShowWindow(::GetDlgItem(m_hWnd, kHorzBarId), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kVertBarId), SW_HIDE);
  if (m_pBeam == nullptr) {
    // The class comes from the constructor's argument, so it may turn out not to be a YTabBeam.
    // Then the object is deleted and -1 makes the window's creation fail.
    CObject* made = m_pBeamClass->CreateObject();
    m_pBeam = dynamic_cast<YTabBeam*>(made);
    if (m_pBeam == nullptr) {
      delete made;
      return -1;
    }
    if (!m_pBeam->Create(0, CRect(0, 0, 1, 1), this, kBeamId)) return -1;
  }
  // Height of the bottom row, which GetInsideRect, the splitter and the background strip all
  // measure from.
  m_cyBar = ::GetSystemMetrics(SM_CYHSCROLL) + (m_bWin4 ? 2 : 0);
  return 0;
}

// Looks a pane up by tab index and answers null for an index out of range, so callers can pass on
// a failed search unchecked.
CWnd* YTabView::PaneOf(int index) const {
  if (m_pBeam == nullptr || index < 0 || index >= m_pBeam->GetCount()) return nullptr;
  return static_cast<CWnd*>(m_pBeam->GetTab(index).pExtra);
}

// --- panes and tabs -----------------------------------------------------------------------------

CWnd* YTabView::AttachWnd(CWnd* pane, const char* label) {
  if (pane == nullptr || m_pBeam == nullptr) return pane;
  if (!m_bControls) CreateControls();
  // Must follow CreateControls, since RecalcLayout does nothing until the controls are on.
  if (m_bFirstLayout) {
    m_bFirstLayout = FALSE;
    RecalcLayout(FALSE);
  }
  CRect inside;
  GetInsideRect(inside);
  pane->MoveWindow(&inside);
  m_pBeam->InsertTab(FALSE, label, pane, FALSE, -1, NULL);
  if (m_pActivePane == nullptr) {
    m_pActivePane = pane;
    pane->ShowWindow(SW_SHOW);
    m_pBeam->SetCurSel(m_pBeam->FindTab(pane));
    RecalcLayout(FALSE);
  } else {
    pane->ShowWindow(SW_HIDE);  // one pane shows at a time
  }
  // Sent after the insertion, so that the pane can be told its index.
  pane->SendMessage(WM_TAB_ATTACHED, static_cast<WPARAM>(m_pBeam->FindTab(pane)));
  // Gives the tab a first scroll state, which the first switch to this pane restores.
  SaveScrollbarState(pane);
  return pane;
}

void YTabView::SwitchTab(int index) {
  if (CWnd* pane = PaneOf(index)) SwitchTab(pane);
}

// Makes a pane current, unless it has no tab or one of the two panes refuses. The old pane's
// scroll state must be saved before m_pActivePane changes; switching to the pane already current
// is allowed and refreshes it.
void YTabView::SwitchTab(CWnd* pane) {
  int index = m_pBeam != nullptr ? m_pBeam->FindTab(pane) : -1;
  if (index < 0) return;
  if (m_pActivePane != nullptr) {
    if (OnCanTabSwitch(static_cast<WPARAM>(index), 0) == 1) return;
    SaveScrollbarState(m_pActivePane);
    if (m_pActivePane != pane) m_pActivePane->ShowWindow(SW_HIDE);
  }
  m_pActivePane = pane;
  pane->ShowWindow(SW_SHOW);
  pane->SetFocus();
  // Only a view can be the frame's active view, through which MFC routes commands; other windows
  // just get the focus.
  if (CView* view = dynamic_cast<CView*>(pane)) {
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(view, TRUE);
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) main->DelayUpdateFrameMenu(NULL);
  }
  m_pBeam->SetCurSel(index);
  m_pBeam->Invalidate();
  RestoreScrollbarState(pane);
  CRect own;
  pane->GetClientRect(&own);
  // Moves the pane to the view's origin at the size of its own client area. If it has a border or
  // bars, that is smaller than its window, so the RecalcLayout below finds a difference and sizes
  // it anew.
  pane->MoveWindow(&own, TRUE);
  RecalcLayout(FALSE);
}

void YTabView::RemoveTab(int index) {
  if (CWnd* pane = PaneOf(index)) RemoveTab(pane);
}

// Destroys the pane and its tab, then picks a successor if it was the current one. Index, count
// and wasCurrent are taken first, because the pane must not be touched after DestroyWindow.
void YTabView::RemoveTab(CWnd* pane) {
  if (m_pBeam == nullptr || m_pBeam->GetCount() == 0) return;
  int index = m_pBeam->FindTab(pane);
  if (index < 0) return;
  const int count = m_pBeam->GetCount();
  const bool wasCurrent = pane == m_pActivePane;
  // The index to show once the tab is gone. With three tabs and the last one current, min(2, 1)
  // gives 1; with the first one current it stays 0, where the following tab moves up. A single tab
  // gives -1, raised to 0 below.
  int next = std::min(GetActiveIndex(), count - 2);
  if (next < 0) next = 0;
  // An open label edit must not keep a pointer to a pane about to be destroyed.
  if (m_pEditPane == pane) m_pEditPane = nullptr;
  pane->DestroyWindow();  // a view pane deletes itself here
  m_pBeam->DeleteTab(index);
  if (count == 1) {
    m_pActivePane = nullptr;
    HideControls();
  } else if (wasCurrent) {
    // Cleared so that SwitchTab neither questions nor hides the destroyed pane.
    m_pActivePane = nullptr;
    // Scrolls the beam back when the successor lies before the first tab displayed.
    if (m_pBeam->m_nFirstTab > next) m_pBeam->m_nFirstTab = next;
    SwitchTab(next);
  } else {
    // Another pane's tab went: the current pane stays and only the indexes move.
    m_pBeam->SetCurSel(m_pBeam->FindTab(m_pActivePane));
    m_pBeam->Invalidate();
  }
}

const char* YTabView::GetTabName(int index) const {
  if (m_pBeam == nullptr || index < 0 || index >= m_pBeam->GetCount()) return nullptr;
  // The pointer leads into the tab's own label, so a caller should copy the text before renaming
  // or removing the tab.
  return m_pBeam->GetTab(index).sLabel;
}

const char* YTabView::GetTabName(CWnd* pane) const {
  return m_pBeam != nullptr ? GetTabName(m_pBeam->FindTab(pane)) : nullptr;
}

void YTabView::SetTabName(int index, const char* label) {
  if (m_pBeam == nullptr || index < 0 || index >= m_pBeam->GetCount()) return;
  // A null label is stored as an empty one; the tab's width is then fitted before the repaint.
  m_pBeam->GetTab(index).sLabel = label != nullptr ? label : "";
  m_pBeam->AdjustTabSize(index);
  m_pBeam->Invalidate();
  // This goes to the view's own window, whereas a rename through the edit notifies the pane.
  SendMessage(WM_TAB_LABELCHANGED, static_cast<WPARAM>(index));
}

void YTabView::SetTabName(CWnd* pane, const char* label) {
  if (m_pBeam != nullptr) SetTabName(m_pBeam->FindTab(pane), label);
}

// The area left for the pane. A client height of 300 with a row of 19 gives a bottom of 283. The
// row is taken off even without a horizontal bar, since the tabs still occupy it.
void YTabView::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  rect.bottom -= m_cyBar - 2;
  if (m_bVertBar) rect.right -= m_cyBar - 2;
}

// --- controls ---------------------------------------------------------------------------------

void YTabView::ShowScrollBar(UINT bar, BOOL show) {
  bool horz = bar == SB_HORZ || bar == SB_BOTH, vert = bar == SB_VERT || bar == SB_BOTH;
  // Before the controls are on, only the wish is recorded; CreateControls shows the bars
  // accordingly.
  if (!m_bControls) {
    if (horz) m_bHorzBar = show;
    if (vert) m_bVertBar = show;
    return;
  }
  bool changed = false;
  struct Bar {
    bool affected;
    BOOL* flag;
    UINT id;
  } bars[] = {{horz, &m_bHorzBar, kHorzBarId}, {vert, &m_bVertBar, kVertBarId}};
  for (const Bar& b : bars) {
    if (!b.affected) continue;
    HWND h = ::GetDlgItem(m_hWnd, static_cast<int>(b.id));
    ::ShowWindow(h, show ? SW_SHOW : SW_HIDE);
    if (!show) ::MoveWindow(h, 0, 0, 0, 0, TRUE);
    // Both sides are reduced to true or false first, as any nonzero BOOL means shown.
    changed |= (*b.flag != 0) != (show != 0);
    *b.flag = show;
  }
  if (changed) RecalcLayout(FALSE);
}

// Turns the bottom row on, which also lets RecalcLayout, the splitter and the background strip
// start working.
void YTabView::CreateControls() {
  m_bControls = TRUE;
  m_nFirstID = m_nLastID = kFirstPaneId;
  m_pBeam->ShowWindow(SW_SHOW);
  if (m_bHorzBar) ::ShowWindow(::GetDlgItem(m_hWnd, kHorzBarId), SW_SHOW);
  if (m_bVertBar) ::ShowWindow(::GetDlgItem(m_hWnd, kVertBarId), SW_SHOW);
  Invalidate();
}

// Runs when the last pane goes. The bar flags are kept, so a pane attached later brings back the
// same bars through CreateControls.
void YTabView::HideControls() {
  m_bControls = FALSE;
  m_pBeam->ShowWindow(SW_HIDE);
  if (m_bHorzBar) ::ShowWindow(::GetDlgItem(m_hWnd, kHorzBarId), SW_HIDE);
  if (m_bVertBar) ::ShowWindow(::GetDlgItem(m_hWnd, kVertBarId), SW_HIDE);
  Invalidate();
}

// Copies the pane's scroll bars into its tab, where RestoreScrollbarState finds them at the next
// switch.
void YTabView::SaveScrollbarState(CWnd* pane) {
  int index = m_pBeam != nullptr ? m_pBeam->FindTab(pane) : -1;
  if (index < 0 || !::IsWindow(pane->m_hWnd)) return;
  CGXTabInfo& tab = m_pBeam->GetTab(index);
  tab.siVert = SCROLLINFO{};
  tab.siHorz = SCROLLINFO{};
  tab.siVert.cbSize = tab.siHorz.cbSize = sizeof(SCROLLINFO);
  tab.siVert.fMask = tab.siHorz.fMask = SIF_ALL;
  BOOL v = ::GetScrollInfo(pane->m_hWnd, SB_VERT, &tab.siVert);
  BOOL h = ::GetScrollInfo(pane->m_hWnd, SB_HORZ, &tab.siHorz);
  // When neither direction delivers a full description, at least the ranges are fetched one by
  // one.
  if (!v && !h) {
    ::GetScrollRange(pane->m_hWnd, SB_VERT, &tab.siVert.nMin, &tab.siVert.nMax);
    ::GetScrollRange(pane->m_hWnd, SB_HORZ, &tab.siHorz.nMin, &tab.siHorz.nMax);
  }
  tab.siVert.nPos = ::GetScrollPos(pane->m_hWnd, SB_VERT);
  tab.siHorz.nPos = ::GetScrollPos(pane->m_hWnd, SB_HORZ);
  // A pane without its own bar in a direction keeps nothing there: restoring
  // a range would give it the bar.
  DWORD style = pane->GetStyle();
  if (!(style & WS_VSCROLL)) tab.siVert = SCROLLINFO{};
  if (!(style & WS_HSCROLL)) tab.siHorz = SCROLLINFO{};
}

void YTabView::RestoreScrollbarState(CWnd* pane) {
  int index = m_pBeam != nullptr ? m_pBeam->FindTab(pane) : -1;
  if (index < 0) return;
  const CGXTabInfo& tab = m_pBeam->GetTab(index);
  struct Dir {
    // The descriptions are copied, so adjusting size and mask below leaves the saved state
    // unchanged.
    int bar;
    SCROLLINFO si;
  } dirs[] = {{SB_VERT, tab.siVert}, {SB_HORZ, tab.siHorz}};
  for (Dir& d : dirs) {
    // A maximum of 0 means nothing was saved in this direction, as SaveScrollbarState clears the
    // entry of a missing bar.
    if (d.si.nMax == 0) continue;
    d.si.cbSize = sizeof d.si;
    // The extra flag keeps a bar visible but disabled when its range needs no scrolling; otherwise
    // Windows would remove it.
    d.si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    if (!::SetScrollInfo(pane->m_hWnd, d.bar, &d.si, TRUE)) ::SetScrollRange(pane->m_hWnd, d.bar, d.si.nMin, d.si.nMax, TRUE);
    ::SetScrollPos(pane->m_hWnd, d.bar, d.si.nPos, TRUE);
  }
}

// Each window goes one pixel further out on every side than asked, so the
// panes' and bars' own borders fall under their neighbours'.
void YTabView::RecalcLayout(BOOL splitterOnly) {
  if (!m_bControls || m_pBeam == nullptr) return;
  CRect c;
  GetClientRect(&c);
  // A split position of 0 means not yet set, so the row is halved. It is kept in hundredths of a
  // pixel to carry fractions across resizes: a width of 401 gives 20000 and a beam of 200.
  if (m_nSplitPos100 == 0) {
    m_nSplitPos100 = c.Width() / 2 * 100;
    m_nBeamWidth = m_nSplitPos100 / 100;
    m_nLastWidth = c.Width();
  }
  CRect in;
  GetInsideRect(in);
  auto place = [](HWND h, int x, int y, int cx, int cy, bool bar) {
    if (h == NULL) return;
    CRect want(x - 1, y - 1, x + cx + 1, y + cy + 1), now;
    ::GetWindowRect(h, &now);
    ::MapWindowPoints(NULL, ::GetParent(h), reinterpret_cast<POINT*>(&now), 2);
    if (bar) {
      // A bar squeezed to one pixel or less gets a border, and a normal one loses it.
      bool thin = cx <= 1 || cy <= 1;
      CWnd::ModifyStyle(h, thin ? 0 : WS_BORDER, thin ? WS_BORDER : 0, 0);
    }
    // A window already in place is left alone, which spares a needless move and repaint.
    if (!::EqualRect(&now, &want)) ::SetWindowPos(h, NULL, want.left, want.top, want.Width(), want.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // For a client height of 300 and an inside bottom of 283 the row starts at 284 and is 16 high,
  // before place adds its pixel on each side.
  int rowY = in.bottom + 1, rowH = c.bottom - in.bottom - 1;
  if (m_bHorzBar) {
    int x = m_nBeamWidth + m_nSplitterWidth;
    place(::GetDlgItem(m_hWnd, kHorzBarId), x, rowY, in.right - x, rowH, true);
  } else {
    // A switched-off bar is parked at the right edge with no width, and the beam below takes the
    // full width.
    place(::GetDlgItem(m_hWnd, kHorzBarId), c.right, rowY, 0, rowH, true);
  }
  if (!splitterOnly && m_bVertBar)
    place(::GetDlgItem(m_hWnd, kVertBarId), in.right + 1, 0, c.right - in.right - 1, in.bottom, true);
  place(m_pBeam->m_hWnd, 0, rowY, m_bHorzBar ? m_nBeamWidth : c.Width(), rowH, false);
  // Dragging the splitter changes only the bottom row, so the pane and the vertical bar are
  // skipped then.
  if (!splitterOnly && m_pActivePane != nullptr && ::IsWindow(m_pActivePane->m_hWnd))
    place(m_pActivePane->m_hWnd, 1, 1, in.Width() - 2, in.Height() - 2, false);
}

// --- tab bar messages ------------------------------------------------------------------------------

LRESULT YTabView::OnCanTabSwitch(WPARAM wParam, LPARAM) {
  CWnd* pane = PaneOf(static_cast<int>(wParam));
  if (pane == nullptr) return 1;
  if (pane == m_pActivePane || m_pActivePane == nullptr) return 0;
  // The pane being left is asked with 0 and the one being entered with 1, and a nonzero answer
  // from either refuses. The second is not asked once the first has refused.
  if (m_pActivePane->SendMessage(WM_TAB_CANSWITCH, 0) == 0 && pane->SendMessage(WM_TAB_CANSWITCH, 1) == 0) return 0;
  m_pActivePane->SetFocus();
  return 1;
}

LRESULT YTabView::OnTabSwitch(WPARAM wParam, LPARAM) {
  CWnd* pane = PaneOf(static_cast<int>(wParam));
  if (pane == nullptr) return 0;
  if (pane == m_pActivePane) {
    MSG msg;
    // If a double click is already queued, the focus is left alone so that OnTabDblClk can open
    // the label edit. The message is only looked at, not taken out.
    if (::PeekMessageA(&msg, m_hWnd, WM_TABBEAM_DBLCLK, WM_TABBEAM_DBLCLK, PM_NOREMOVE)) return 0;  // a double click
    if (CView* view = dynamic_cast<CView*>(pane))
      if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(view, TRUE);
    pane->SetFocus();
    pane->Invalidate();
    return 0;
  }
  SwitchTab(pane);
  return 0;
}

// Opens an edit over the view for the tab's label. It does nothing while another edit is open or
// when the pane answers 0 to the rename question.
LRESULT YTabView::OnTabDblClk(WPARAM wParam, LPARAM) {
  const int index = static_cast<int>(wParam);
  CWnd* pane = PaneOf(index);
  if (m_pEdit != nullptr || pane == nullptr || pane->SendMessage(WM_TAB_CANRENAME, wParam) == 0) return 0;
  CRect in;
  GetInsideRect(in);
  int x = m_pBeam->GetTabX(index);
  CSize letter(8, 13);
  {
    CClientDC dc(m_pBeam);
    // The old font goes back before the device context is released, so the beam's font does not
    // stay selected in it.
    CFont* old = m_pBeam->m_fontNormal.GetSafeHandle() != NULL ? dc.SelectObject(&m_pBeam->m_fontNormal) : nullptr;
    letter = dc.GetTextExtent("W", 1);
    if (old != nullptr) dc.SelectObject(old);
  }
  const int width = 15 * letter.cx, d = ::GetSystemMetrics(SM_CYDLGFRAME), h = letter.cy;
  CRect r;
  // Places the edit just above the tab row. With an inside bottom of 283, a letter height of 13
  // and a frame of 3, the top is 283 - 26 - 6 = 251 and the bottom 251 + 12 + 13 = 276.
  r.top = in.bottom - 2 * h - 2 * d;
  if (r.top < 1) r.top = 0;
  r.bottom = r.top + 4 * d + h;
  r.left = x;
  r.right = x + width;
  // An edit running over the right side is shifted left: with a limit of 200 and a width of 165,
  // one starting at 120 moves to 35.
  if (r.right > in.right) {
    r.right = in.right;
    r.left = std::max(0, r.right - width);
  }
  // The tab can begin left of the view when the beam is scrolled.
  if (r.left < 0) {
    r.left = 0;
    r.right = std::min(static_cast<int>(in.right), width);
  }
  UpdateWindow();
  auto* edit = new CGXTabBeamEdit;
  if (!edit->Create(r, this, kEditId)) {
    delete edit;
    return 0;
  }
  // Stored only after the window exists, because a set m_pEdit counts as an open edit everywhere
  // else.
  m_pEdit = edit;
  m_pEditPane = pane;
  edit->SetWindowText(m_pBeam->GetTab(index).sLabel);
  if (m_pBeam->m_fontNormal.GetSafeHandle() != NULL)
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pBeam->m_fontNormal.GetSafeHandle()), TRUE);
  edit->SetFocus();
  return 0;
}

// The tab renamed is the one whose pane was double-clicked, even when another
// tab became current while the edit was open.
LRESULT YTabView::OnEditEnd(WPARAM, LPARAM) {
  if (m_pEdit == nullptr) return 0;
  CString text;
  m_pEdit->GetWindowText(text);
  CWnd* edit = m_pEdit;
  // Cleared before the window is destroyed: losing the focus may send another end or cancel
  // message, which then finds no edit and returns.
  m_pEdit = nullptr;
  edit->DestroyWindow();
  delete edit;
  CWnd* pane = m_pEditPane;
  m_pEditPane = nullptr;
  int index = m_pBeam->FindTab(pane);
  // The pane may have been removed while the edit was open; the text is then dropped.
  if (index < 0) return 0;
  m_pBeam->GetTab(index).sLabel = text;
  m_pBeam->AdjustTabSize(index);
  m_pBeam->Invalidate();
  pane->SendMessage(WM_TAB_LABELCHANGED, static_cast<WPARAM>(index));
  return 0;
}

// Closes the edit without using its text. Resizing and scrolling call it directly too, whether or
// not an edit is open.
LRESULT YTabView::OnEditCancel(WPARAM, LPARAM) {
  m_pEditPane = nullptr;
  if (m_pEdit == nullptr) return 0;
  CWnd* edit = m_pEdit;
  m_pEdit = nullptr;
  edit->DestroyWindow();
  delete edit;
  return 0;
}

// --- other messages ------------------------------------------------------------------------------

void YTabView::OnSize(UINT nType, int cx, int cy) {
  OnEditCancel(0, 0);
  // Minimising or an empty size must not reach the arithmetic below, or the split position would
  // be lost.
  if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0 && cx < 0x7FFF && cy < 0x7FFF) {
    if (m_nSplitPos100 / 100 != m_nBeamWidth) m_nSplitPos100 = m_nBeamWidth * 100;  // dragged meanwhile
    if (!m_bHorzBar) {
      m_nSplitPos100 = cx * 100;
    } else if (m_pBeam != nullptr && m_nLastWidth != 0 && m_nSplitPos100 != 0) {
      // 64 bits: the product passes 32 bits for windows a few thousand pixels wide.
      long long b = static_cast<long long>(m_pBeam->m_nBaseWidth) * 100 - 2000;
      // Only the part beyond b grows with the window. With a base width of 50, b is 3000; a split
      // of 20000 going from width 400 to 800 becomes 3000 + 17000 * 800 / 400 = 37000, so the beam
      // goes from 200 to 370 pixels.
      m_nSplitPos100 = static_cast<int>(b + (m_nSplitPos100 - b) * cx / m_nLastWidth);
    }
    if (m_nSplitPos100 == 0) m_nSplitPos100 = cx * 100 / 2;
    m_nBeamWidth = m_nSplitPos100 / 100;
    // The next resize scales from this width, so it has to be stored with the split position it
    // belongs to.
    m_nLastWidth = cx;
    RecalcLayout(FALSE);
  }
  CView::OnSize(nType, cx, cy);
}

// The shared bars' messages go on unchanged to the current pane.
void YTabView::ForwardScroll(UINT message, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // The edit was placed for a tab and pane position that scrolling may leave behind.
  OnEditCancel(0, 0);
  if (m_pActivePane != nullptr)
    m_pActivePane->SendMessage(message, MAKEWPARAM(nSBCode, nPos),
                               reinterpret_cast<LPARAM>(pScrollBar != nullptr ? pScrollBar->m_hWnd : NULL));
}

void YTabView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  ForwardScroll(WM_VSCROLL, nSBCode, nPos, pScrollBar);
}

void YTabView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  ForwardScroll(WM_HSCROLL, nSBCode, nPos, pScrollBar);
}

// With a beam of 200 and a splitter of 6 this spans 201 up to but not including 207, the same
// columns that OnLButtonDown accepts.
CRect YTabView::SplitterRect() const {
  CRect c;
  GetClientRect(&c);
  return CRect(m_nBeamWidth + 1, c.bottom - m_cyBar, m_nBeamWidth + m_nSplitterWidth + 1, c.bottom);
}

void YTabView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bControls) {
    if (m_pActivePane != nullptr) m_pActivePane->SetFocus();
    CRect c;
    GetClientRect(&c);
    if (point.x >= m_nBeamWidth + 1 && point.x <= m_nBeamWidth + m_nSplitterWidth && point.y >= c.bottom - m_cyHScroll) {
      // Capture delivers the moves and the button's release even when the mouse leaves the view.
      SetCapture();
      m_bDragging = TRUE;
      return;
    }
  }
  CView::OnLButtonDown(nFlags, point);
}

void YTabView::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    if (point.x != m_nBeamWidth) {
      CRect c;
      GetClientRect(&c);
      // Positions outside the limits are ignored, not clamped. With a base width of 50, a row
      // height of 19 and a client width of 400, the splitter moves between 70 and 362.
      if (point.x < m_pBeam->m_nBaseWidth + 20 || point.x > c.Width() - 2 * m_cyBar) return;
      // Invalidates the old place, so it must come before m_nBeamWidth changes.
      OnDrawSplitter(nullptr, SplitterRect());
      // Repainting starts at the tab under the smaller of the old and new widths; the field is set
      // back to -1 right after.
      m_pBeam->m_nRepaintFrom = m_pBeam->TabHit(std::min(point.x, m_nBeamWidth));
      m_pBeam->Redraw();
      m_pBeam->m_nRepaintFrom = -1;
      m_nBeamWidth = point.x;
      RecalcLayout(TRUE);
      // Paints at once so that the splitter keeps up with the mouse.
      UpdateWindow();
    }
    return;
  }
  if (m_bControls && SplitterRect().PtInRect(point)) {
    if (m_hSplitCursor == nullptr) {
      m_hSplitCursor = ::LoadCursorA(AfxFindResourceHandle(MAKEINTRESOURCE(kSplitterCursorId), RT_GROUP_CURSOR),
                                     MAKEINTRESOURCE(kSplitterCursorId));
      // If the resources have no such cursor, the system's horizontal sizing cursor serves
      // instead.
      if (m_hSplitCursor == nullptr) m_hSplitCursor = ::LoadCursorA(NULL, IDC_SIZEWE);
    }
    ::SetCursor(m_hSplitCursor);
  }
  CView::OnMouseMove(nFlags, point);
}

void YTabView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    ::ReleaseCapture();
    m_bDragging = FALSE;
    // With dragging already off, this call no longer moves the splitter and only sets the cursor
    // for the final position.
    OnMouseMove(nFlags, point);
    m_pBeam->m_nRepaintFrom = -2;
    m_pBeam->Redraw();
    m_pBeam->m_nRepaintFrom = -1;
  }
  CView::OnLButtonUp(nFlags, point);
}

BOOL YTabView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Answering TRUE ends the default handling, which would replace the cursor that OnMouseMove
  // sets.
  if (pWnd == this && !m_bDragging) return TRUE;
  return CView::OnSetCursor(pWnd, nHitTest, message);
}

void YTabView::OnSetFocus(CWnd* pOldWnd) {
  CView::OnSetFocus(pOldWnd);
  // The view passes the focus to the current pane, except when it comes from that very pane, which
  // would otherwise never be able to give it up to the view.
  if (m_pActivePane != nullptr && pOldWnd != m_pActivePane && ::IsWindow(m_pActivePane->m_hWnd)) m_pActivePane->SetFocus();
}

BOOL YTabView::OnEraseBkgnd(CDC* pDC) {
  if (!m_bControls) return CView::OnEraseBkgnd(pDC);
  CRect c;
  GetClientRect(&c);
  // Only a strip as wide as the row is high is filled at the right edge; filling the whole view
  // would flicker.
  c.left = c.right - m_cyBar;
  pDC->FillRect(&c, &m_brFace);
  return TRUE;
}

void YTabView::OnDraw(CDC* pDC) {
  if (m_bControls && m_bHorzBar) OnDrawSplitter(pDC, SplitterRect());
}

// Without a device context it only invalidates the rectangle, and the drawing follows through
// OnDraw.
void YTabView::OnDrawSplitter(CDC* pDC, const CRect& rect) {
  if (pDC == nullptr) {
    InvalidateRect(&rect);
    return;
  }
  const COLORREF colours[] = {RGB(0, 0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE),
                              ::GetSysColor(COLOR_BTNSHADOW), RGB(0, 0, 0)};
  // Five lines of one pixel side by side, so a splitter starting at 201 is drawn on columns 201 to
  // 205.
  for (int i = 0; i < 5; ++i) GXDrawSolidLine(pDC, rect.left + i, rect.top, 1, rect.Height(), colours[i]);
}

void YTabView::OnNcPaint() {
  Default();
  if (!(GetStyle() & 0x200) || GetParent() == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  // The frame lies outside this window, so it is drawn in the parent's client area and in the
  // parent's coordinates.
  GetParent()->ScreenToClient(&r);
  r.left -= 2;
  r.top -= 2;
  r.right += 3;
  r.bottom += 3;
  CClientDC dc(GetParent());
  GXDrawSunkenFrame(&dc, r);
}

void YTabView::OnSysColorChange() {
  CView::OnSysColorChange();
  if (m_pBeam != nullptr) m_pBeam->RefreshColors();
  // The brush holds the old colour and has to be released before the same object can take a new
  // one.
  m_brFace.DeleteObject();
  m_brFace.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  Invalidate();
}

void YTabView::OnWinIniChange(LPCTSTR lpszSection) {
  CView::OnWinIniChange(lpszSection);
  if (m_pBeam != nullptr) m_pBeam->RefreshSettings();
  ComputeMetrics();
  // Bar sizes may have changed with the settings, and RecalcLayout reads this height through
  // GetInsideRect, so it is renewed first.
  m_cyBar = ::GetSystemMetrics(SM_CYHSCROLL) + (m_bWin4 ? 2 : 0);
  RecalcLayout(FALSE);
}
