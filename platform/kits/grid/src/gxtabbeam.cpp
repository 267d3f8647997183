/*
 * Keeps a row of tabs in a vector and draws, measures and scrolls it. Positions are not stored:
 * GetTabX adds up the measured widths from m_nFirstTab on, and painting and hit testing both rely
 * on it, so a tab must be measured with AdjustTabSize whenever its label or the fonts change. A
 * click runs from OnLButtonDown through the parent's consent to OnTabSwitch, which posts the
 * result to the parent. The in-place edit reports its end to its parent through Finish.
 */
#include <gxtabbeam.h>

namespace {

// Added on both sides of the label: a text 30 pixels wide gives a tab of 46, while one of 2 pixels
// gives 18 and is raised to the minimum of 20.
constexpr int kLabelPadding = 8;
constexpr int kMinTabWidth = 20;

}  // namespace

IMPLEMENT_DYNCREATE(CGXTabBeam, CWnd)

BEGIN_MESSAGE_MAP(CGXTabBeam, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(GX_WM_TABSWITCH, OnTabSwitch)
END_MESSAGE_MAP()

CGXTabBeam::CGXTabBeam() : m_nBaseWidth(32), m_nFirstTab(0), m_nRepaintFrom(-1), m_nCurrent(-1) { RefreshColors(); }

CGXTabBeam::~CGXTabBeam() = default;

BOOL CGXTabBeam::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(NULL, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Changes only the index. The caller repaints, and -1 cannot be used to clear the selection.
void CGXTabBeam::SetCurSel(int nTab) {
  if (nTab < 0 || nTab >= GetCount()) return;
  m_nCurrent = nTab;
}

// at() throws std::out_of_range for a bad index, a negative one included, since it turns into a
// huge size_t. The reference does not outlast an InsertTab or DeleteTab, which may move the
// records.
CGXTabInfo& CGXTabBeam::GetTab(int nTab) { return m_tabs.at(static_cast<size_t>(nTab)); }
const CGXTabInfo& CGXTabBeam::GetTab(int nTab) const { return m_tabs.at(static_cast<size_t>(nTab)); }

int CGXTabBeam::FindTab(const CObject* pExtra) const {
  // Tabs may be inserted without an extra object, so null must not match the first of those.
  if (pExtra == nullptr) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (m_tabs[static_cast<size_t>(i)].pExtra == pExtra) return i;
  return -1;
}

void CGXTabBeam::InsertTab(BOOL bInsert, LPCTSTR szLabel, CObject* pExtra, BOOL bSelected, int nIndex, HMENU hMenu) {
  CGXTabInfo tab;
  tab.sLabel = szLabel != nullptr ? szLabel : "";
  tab.pExtra = pExtra;
  tab.bSel = bSelected;
  tab.hMenu = hMenu;
  int at = GetCount();
  // The index counts only together with bInsert; an index outside the tabs appends as well.
  if (bInsert && nIndex >= 0 && nIndex < GetCount()) at = nIndex;
  m_tabs.insert(m_tabs.begin() + at, tab);
  // Keeps the same tab current when one is put before it: with tab 1 current, an insertion at 0
  // makes it tab 2.
  if (m_nCurrent >= at && GetCount() > 1) ++m_nCurrent;
  if (m_nCurrent < 0) m_nCurrent = 0;
  AdjustTabSize(at);
  if (m_hWnd != NULL) Invalidate();
}

void CGXTabBeam::DeleteTab(int nTab) {
  if (nTab < 0 || nTab >= GetCount()) return;
  m_tabs.erase(m_tabs.begin() + nTab);
  // With three tabs, removing 0 while 1 is current gives 0, and removing 2 while 2 is current
  // gives 1. Removing 0 while 0 is current leaves 0, so the next tab takes over. The extra object
  // is not deleted.
  if (m_nCurrent > nTab || m_nCurrent >= GetCount()) --m_nCurrent;
  if (GetCount() == 0) m_nCurrent = -1;
  if (m_nFirstTab >= GetCount()) m_nFirstTab = GetCount() > 0 ? GetCount() - 1 : 0;
  if (m_hWnd != NULL) Invalidate();
}

// With a base of 32, widths 40, 50, 60 and m_nFirstTab 1, tab 2 starts at 32 + 50 = 82 and the
// scrolled-off tab 0 at 32 - 40 = -8.
int CGXTabBeam::GetTabX(int nTab) const {
  int x = m_nBaseWidth;
  if (nTab >= m_nFirstTab) {
    for (int i = m_nFirstTab; i < nTab && i < GetCount(); ++i) x += m_tabs[static_cast<size_t>(i)].nWidth;
  } else {
    for (int i = nTab; i < m_nFirstTab && i < GetCount(); ++i) x -= m_tabs[static_cast<size_t>(i)].nWidth;
  }
  return x;
}

// Falls back from bold to normal and then to the stock GUI font, so labels can be drawn and
// measured before either font is created.
CFont* CGXTabBeam::LabelFont(int nTab) {
  CFont* font = nTab == m_nCurrent ? &m_fontBold : &m_fontNormal;
  if (font->GetSafeHandle() == NULL) font = &m_fontNormal;
  if (font->GetSafeHandle() == NULL) return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  return font;
}

void CGXTabBeam::AdjustTabSize(int nTab) {
  if (nTab < 0 || nTab >= GetCount()) return;
  CGXTabInfo& tab = m_tabs[static_cast<size_t>(nTab)];
  // Without a window this is the DC of the screen, so tabs can be inserted and measured before
  // Create.
  HDC screen = ::GetDC(m_hWnd);
  CDC dc;
  dc.Attach(screen);
  // Measured in the bold face, so a tab keeps its width when it becomes current.
  CFont* font = m_fontBold.GetSafeHandle() != NULL ? &m_fontBold : LabelFont(-1);
  CFont* old = dc.SelectObject(font);
  int width = dc.GetTextExtent(tab.sLabel).cx + 2 * kLabelPadding;
  dc.SelectObject(old);
  // The handle must leave the CDC first, or its destructor would delete a DC that has to be
  // released.
  dc.Detach();
  ::ReleaseDC(m_hWnd, screen);
  tab.nWidth = width < kMinTabWidth ? kMinTabWidth : width;
}

int CGXTabBeam::TabHit(int x) const {
  if (x < m_nBaseWidth) return -1;
  for (int i = m_nFirstTab; i < GetCount(); ++i) {
    int left = GetTabX(i);
    if (x >= left && x < left + m_tabs[static_cast<size_t>(i)].nWidth) return i;
  }
  return -1;
}

int CGXTabBeam::GetBeamHeight() const {
  if (m_hWnd == NULL) return 0;
  CRect rc;
  GetClientRect(&rc);
  return rc.Height();
}

// Nothing is erased because OnPaint fills the whole client area itself. m_nRepaintFrom keeps its
// value for the next call.
void CGXTabBeam::Redraw() {
  if (m_hWnd == NULL) return;
  CRect rc;
  GetClientRect(&rc);
  if (m_nRepaintFrom >= 0) rc.left = GetTabX(m_nRepaintFrom);
  InvalidateRect(&rc, FALSE);
  if (m_nRepaintFrom == -2) UpdateWindow();
}

// The colours are copies, so this must be called again after a change of the system colours,
// followed by a repaint.
void CGXTabBeam::RefreshColors() {
  m_clrFace = ::GetSysColor(COLOR_BTNFACE);
  m_clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_clrText = ::GetSysColor(COLOR_BTNTEXT);
  m_clrCurrent = ::GetSysColor(COLOR_WINDOW);
}

void CGXTabBeam::RefreshSettings() {
  for (int i = 0; i < GetCount(); ++i) AdjustTabSize(i);
  if (m_hWnd != NULL) Invalidate();
}

void CGXTabBeam::DrawTab(CDC* pDC, int nTab, const CRect& rc) {
  const CGXTabInfo& tab = m_tabs[static_cast<size_t>(nTab)];
  bool current = nTab == m_nCurrent;
  // For the current tab this also covers the beam's top line, which is not drawn again below, so
  // the tab looks open towards the window above.
  GXDrawSolidLine(pDC, rc.left, rc.top, rc.Width(), rc.Height(), current ? m_clrCurrent : m_clrFace);
  if (tab.bSel && !current) GXDrawSolidLine(pDC, rc.left + 2, rc.bottom - 3, rc.Width() - 4, 1, m_clrShadow);
  GXDrawSolidLine(pDC, rc.left, rc.top, 1, rc.Height(), m_clrText);
  GXDrawSolidLine(pDC, rc.right - 1, rc.top, 1, rc.Height(), m_clrText);
  GXDrawSolidLine(pDC, rc.left, rc.bottom - 1, rc.Width(), 1, m_clrText);
  if (!current) GXDrawSolidLine(pDC, rc.left, rc.top, rc.Width(), 1, m_clrText);
  CFont* old = pDC->SelectObject(LabelFont(nTab));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrText);
  CRect text = rc;
  pDC->DrawText(tab.sLabel, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(old);
}

void CGXTabBeam::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  GXDrawSolidLine(&dc, 0, 0, rc.Width(), rc.Height(), m_clrFace);
  GXDrawSolidLine(&dc, 0, 0, rc.Width(), 1, m_clrText);
  // The two arrows of the base area.
  int mid = rc.Height() / 2, half = m_nBaseWidth / 2;
  CBrush arrow(GetCount() > 1 ? m_clrText : m_clrShadow);
  CBrush* oldBrush = dc.SelectObject(&arrow);
  CPen* oldPen = static_cast<CPen*>(dc.SelectStockObject(NULL_PEN));
  // With a base of 32 the left arrow spans x 6 to 11 and the right one 22 to 27, each in its own
  // half, as OnLButtonDown divides them.
  POINT left[3] = {{half / 2 - 2, mid}, {half / 2 + 3, mid - 5}, {half / 2 + 3, mid + 5}};
  POINT right[3] = {{half + half / 2 + 3, mid}, {half + half / 2 - 2, mid - 5}, {half + half / 2 - 2, mid + 5}};
  dc.Polygon(left, 3);
  dc.Polygon(right, 3);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  CRgn clip;
  // Keeps the tabs from painting over the arrows.
  clip.CreateRectRgn(m_nBaseWidth, 0, rc.right, rc.bottom);
  dc.SelectClipRgn(&clip);
  for (int i = m_nFirstTab; i < GetCount(); ++i) {
    int x = GetTabX(i);
    if (x >= rc.right) break;
    DrawTab(&dc, i, CRect(x, 0, x + m_tabs[static_cast<size_t>(i)].nWidth, rc.bottom));
  }
  dc.SelectClipRgn(NULL);
}

void CGXTabBeam::OnLButtonDown(UINT nFlags, CPoint point) {
  if (point.x < m_nBaseWidth) {
    if (point.x < m_nBaseWidth / 2) {
      if (m_nFirstTab > 0) --m_nFirstTab;
    } else if (m_nFirstTab < GetCount() - 1) {
      ++m_nFirstTab;
    }
    Invalidate();
    return;
  }
  int tab = TabHit(point.x);
  if (tab < 0) return;
  CWnd* parent = GetParent();
  // Sent, not posted, as the answer is needed before anything changes. A click on the current tab
  // is not asked about.
  if (tab != m_nCurrent && parent != nullptr && parent->SendMessage(GX_WM_CANSELECTTAB, static_cast<WPARAM>(tab)) != 0)
    return;
  // Ctrl toggles this tab and leaves the other flags alone, yet the tab becomes current even when
  // its flag was just cleared.
  if (nFlags & MK_CONTROL) {
    m_tabs[static_cast<size_t>(tab)].bSel = !m_tabs[static_cast<size_t>(tab)].bSel;
  } else {
    for (CGXTabInfo& t : m_tabs) t.bSel = FALSE;
    m_tabs[static_cast<size_t>(tab)].bSel = TRUE;
  }
  m_nCurrent = tab;
  Invalidate();
  // Sent after the state is set, so a handler already sees the new current tab. It is also sent
  // for a click on the tab that was current before.
  SendMessage(GX_WM_TABSWITCH, static_cast<WPARAM>(tab));
}

void CGXTabBeam::OnLButtonDblClk(UINT, CPoint point) {
  int tab = TabHit(point.x);
  if (tab >= 0 && GetParent() != nullptr) GetParent()->PostMessage(GX_WM_TABDBLCLK, static_cast<WPARAM>(tab));
}

LRESULT CGXTabBeam::OnTabSwitch(WPARAM wParam, LPARAM) {
  // Posted, so the parent acts on the switch only after the click has been handled.
  if (GetParent() != nullptr) GetParent()->PostMessage(GX_WM_TABSWITCH, wParam);
  return 0;
}

// --- the in-place edit ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGXTabBeamEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

BOOL CGXTabBeamEdit::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CEdit::Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, pParentWnd, nID);
}

void CGXTabBeamEdit::Finish(UINT message) {
  // When the parent takes away the focus after Enter or Escape, OnKillFocus comes here again, and
  // the flag stops a second message. It is not reset, so each edit needs a new object.
  if (m_bDone) return;
  m_bDone = TRUE;
  if (CWnd* parent = GetParent()) parent->PostMessage(message);
}

void CGXTabBeamEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) Finish(GX_WM_EDITEND);
  else if (nChar == VK_ESCAPE) Finish(GX_WM_EDITCANCEL);
  else CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXTabBeamEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The key press has already been dealt with in OnKeyDown; the edit control must not get the
  // character that follows it.
  if (nChar == '\r' || nChar == 27) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CGXTabBeamEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  Finish(GX_WM_EDITEND);
}

// --- drawing helpers ---------------------------------------------------------------------------

void GXDrawSolidLine(CDC* pDC, int x, int y, int cx, int cy, COLORREF colour) {
  // Callers subtract borders from their sizes, so narrow rectangles can give zero or negative
  // lengths, which draw nothing.
  if (cx <= 0 || cy <= 0) return;
  pDC->FillSolidRect(x, y, cx, cy, colour);
}

void GXDrawSunkenFrame(CDC* pDC, const CRect& rect) {
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  GXDrawSolidLine(pDC, rect.left, rect.top, rect.Width() - 1, 1, shadow);
  GXDrawSolidLine(pDC, rect.left, rect.top, 1, rect.Height() - 1, shadow);
  GXDrawSolidLine(pDC, rect.left + 1, rect.top + 1, rect.Width() - 3, 1, RGB(0, 0, 0));
  GXDrawSolidLine(pDC, rect.left + 1, rect.top + 1, 1, rect.Height() - 3, RGB(0, 0, 0));
  // Drawn last and at full length, so the light edges own the corners; the shadow lines stop one
  // pixel short of them.
  GXDrawSolidLine(pDC, rect.left, rect.bottom - 1, rect.Width(), 1, hilite);
  GXDrawSolidLine(pDC, rect.right - 1, rect.top, 1, rect.Height(), hilite);
}
