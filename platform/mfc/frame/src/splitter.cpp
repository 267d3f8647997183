// CSplitterWnd: panes in rows and columns, static (made by the caller) or
// dynamic (made from the context's view class as the user splits).
#include <afxwin.h>

#include <afxdocview.h>

#include <algorithm>

#include "framepriv.h"

// Divides a window into a grid of panes with bars that the user can drag. A pane's place is held
// in its child id, so GetPane() looks it up by id and deleting a row or column renumbers the
// windows behind it. Row and column entries carry a minimum, an ideal and a current size: splits
// and drags change the ideal one, RecalcLayout() works out the current one and moves the panes,
// and hit testing reads it. A drag ends in StopTracking(), which turns the line's last place into
// sizes and, in a dynamic splitter, may delete a row or column.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_CAPTURECHANGED()
  ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {
// Bounds the arrays kept on the stack below. Ids allow 16 columns a row, so a 17th would run into
// the next row's ids.
constexpr int kMaxPanes = 16;
// HitTest() codes. With at most 15 bars an axis the ranges do not meet: rows 101 to 115, columns
// 201 to 215, crossings from 301. Comparing from the top down tells them apart.
constexpr int kRowBar = 101, kColumnBar = 201, kCrossing = 301;
}  // namespace

CSplitterWnd::CSplitterWnd()
    : m_pDynamicViewClass(NULL),
      m_bHasHScroll(FALSE),
      m_bHasVScroll(FALSE),
      m_cxSplitter(7),
      m_cySplitter(7),
      m_bTracking(FALSE),
      m_htTrack(0),
      m_rectTracker(0, 0, 0, 0),
      m_rectTracker2(0, 0, 0, 0),
      m_ptTrackOffset(0, 0),
      m_nMaxRows(1),
      m_nMaxCols(1),
      m_nRows(0),
      m_nCols(0),
      m_bDynamic(FALSE),
      m_sizeMin(0, 0),
      m_pRowInfo(NULL),
      m_pColInfo(NULL) {}

CSplitterWnd::~CSplitterWnd() {
  // Views and frames are not in this list, as they delete themselves.
  for (CWnd* p : m_ownedPanes) delete p;
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
}

CFrameWnd* CSplitterWnd::GetParentFrame() const { return kest::afx::FindParentFrame(this); }

// The arrays are made for the maximum counts, so later splits need no new memory. The limits are
// checked first because the layout's stack arrays rely on them.
BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID) {
  if (m_nMaxRows < 1 || m_nMaxCols < 1 || m_nMaxRows > kMaxPanes || m_nMaxCols > kMaxPanes) return FALSE;
  m_sizeMin = sizeMin;
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
  m_pRowInfo = new CRowColInfo[m_nMaxRows];
  m_pColInfo = new CRowColInfo[m_nMaxCols];
  for (int i = 0; i < m_nMaxRows; ++i) m_pRowInfo[i] = {sizeMin.cy, 0, 0};
  for (int i = 0; i < m_nMaxCols; ++i) m_pColInfo[i] = {sizeMin.cx, 0, 0};
  m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
  m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
  // The scroll styles are kept as flags, so the splitter window itself gets no bars.
  DWORD style = (dwStyle & ~(WS_HSCROLL | WS_VSCROLL | 0xFFFF)) | WS_CHILD | WS_CLIPCHILDREN;
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // Made empty: the frame's layout gives it its size, and the panes theirs.
  return CreateEx(0, cls, NULL, style, CRect(0, 0, 0, 0), pParentWnd, nID, NULL);
}

// Makes a dynamic splitter with one pane. The context is copied, as later splits need it after
// this call has returned.
BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
  if (pContext == NULL || pContext->m_pNewViewClass == NULL) return FALSE;
  m_bDynamic = TRUE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  m_context = *pContext;
  // Set before CreateView(), as GetPane() looks no further than the current counts.
  m_nRows = m_nCols = 1;
  if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID)) return FALSE;
  // The first pane shows from the start.
  if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext)) {
    DestroyWindow();
    return FALSE;
  }
  // A lone pane takes the whole room as the last one, so its ideal size plays no part until a
  // split sets it.
  m_pColInfo[0].nIdealSize = m_pRowInfo[0].nIdealSize = 0;
  RecalcLayout();
  return TRUE;
}

// Makes just the empty grid with fixed counts; the caller then fills the cells, for instance
// through CreateView().
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  m_bDynamic = FALSE;
  m_nMaxRows = m_nRows = nRows;
  m_nMaxCols = m_nCols = nCols;
  return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

// Cell (2, 3) gets AFX_IDW_PANE_FIRST + 35; IsChildPane() takes that apart again with 35 / 16 = 2
// and 35 % 16 = 3.
int CSplitterWnd::IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (m_hWnd == NULL || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return NULL;
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return h ? CWnd::FromHandlePermanent(h) : NULL;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  // Direct children alone count: a control inside a pane is not a pane.
  if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  if (id < 0 || id >= 16 * 16) return FALSE;
  if (pRow) *pRow = id / 16;
  if (pCol) *pCol = id % 16;
  return TRUE;
}

// Refuses a cell that is already filled. On success it overwrites the ideal sizes of the column
// and the row with sizeInit, which SplitRow() and SplitColumn() have to undo for the axis they
// leave alone.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || col < 0 || row >= m_nMaxRows || col >= m_nMaxCols || pViewClass == NULL) return FALSE;
  if (GetPane(row, col) != NULL) return FALSE;
  CObject* pObject = pViewClass->CreateObject();
  CWnd* pWnd = dynamic_cast<CWnd*>(pObject);
  if (pWnd == NULL) {
    delete pObject;
    return FALSE;
  }
  // Any window class may be a pane; views and frames delete themselves when their window fails.
  BOOL selfDeleting = pWnd->IsKindOf(RUNTIME_CLASS(CView)) || pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd));
  CRect rect(CPoint(0, 0), sizeInit);
  if (!pWnd->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, rect, this, IdFromRowCol(row, col), pContext)) {
    if (!selfDeleting) delete pWnd;
    return FALSE;
  }
  // Such a pane is freed by DeleteView() or by the destructor.
  if (!selfDeleting) m_ownedPanes.push_back(pWnd);
  m_pColInfo[col].nIdealSize = sizeInit.cx;
  m_pRowInfo[row].nIdealSize = sizeInit.cy;
  return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pPane = GetPane(row, col);
  if (pPane == NULL) return;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL && pFrame->GetActiveView() == pPane) {
    // Another pane becomes active first.
    CWnd* pOther = GetPane(0, 0) != pPane ? GetPane(0, 0) : (m_nCols > 1 ? GetPane(0, 1) : GetPane(1 % m_nRows, 0));
    // With (0, 0) going, the choice is its right neighbour or, in a single column, the pane below.
    // For a lone pane 1 % 1 is 0, so pOther is pPane itself and the frame is left without an
    // active view.
    pFrame->SetActiveView(dynamic_cast<CView*>(pOther != pPane ? pOther : NULL));
  }
  auto owned = std::find(m_ownedPanes.begin(), m_ownedPanes.end(), pPane);
  pPane->DestroyWindow();
  // A view has deleted itself by now, so pPane may be touched just when the list held it.
  if (owned != m_ownedPanes.end()) {
    m_ownedPanes.erase(owned);
    delete pPane;
  }
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = cyMin = 0;
  if (row < 0 || row >= m_nMaxRows) return;
  cyCur = m_pRowInfo[row].nCurSize;
  cyMin = m_pRowInfo[row].nMinSize;
}

// Stored for the next RecalcLayout(); nothing moves before that.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nMaxRows) return;
  m_pRowInfo[row].nIdealSize = cyIdeal;
  m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || col >= m_nMaxCols) return;
  cxCur = m_pColInfo[col].nCurSize;
  cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nMaxCols) return;
  m_pColInfo[col].nIdealSize = cxIdeal;
  m_pColInfo[col].nMinSize = cxMin;
}

namespace {
// Sizes along one axis: each but the last takes its ideal size (none when that
// is below its minimum) while room is left; the last takes the rest.
void Distribute(int total, int count, int bar, int* ideal, const int* minimum, int* out) {
  // A total of 300 with a bar of 7 and an ideal of 100 for the first of two panes gives 100, then
  // 300 - 107 = 193 for the last.
  int left = total;
  for (int i = 0; i < count; ++i) {
    if (i == count - 1) {
      out[i] = left > 0 ? left : 0;
      break;
    }
    // a pane made smaller than its minimum is not shown
    int want = ideal[i] < minimum[i] ? 0 : ideal[i];
    // With 50 left and a bar of 7 an ideal of 100 is cut to 43. Taking off the bar can bring left
    // below 0, hence the test for the last pane.
    if (want > left - bar) want = left - bar > 0 ? left - bar : 0;
    out[i] = want;
    left -= want + bar;
  }
}
}  // namespace

// Works out both axes from the client size, then places the panes. It must run after a change to
// sizes or counts, as HitTest() and the drags go by nCurSize.
void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == NULL || m_nRows < 1 || m_nCols < 1) return;
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  int idealX[kMaxPanes], minX[kMaxPanes], curX[kMaxPanes], idealY[kMaxPanes], minY[kMaxPanes], curY[kMaxPanes];
  for (int c = 0; c < m_nCols; ++c) {
    idealX[c] = m_pColInfo[c].nIdealSize;
    minX[c] = m_pColInfo[c].nMinSize;
  }
  for (int r = 0; r < m_nRows; ++r) {
    idealY[r] = m_pRowInfo[r].nIdealSize;
    minY[r] = m_pRowInfo[r].nMinSize;
  }
  Distribute(client.Width(), m_nCols, m_cxSplitter, idealX, minX, curX);
  Distribute(client.Height(), m_nRows, m_cySplitter, idealY, minY, curY);
  int y = 0;
  for (int r = 0; r < m_nRows; ++r) {
    m_pRowInfo[r].nCurSize = curY[r];
    int x = 0;
    for (int c = 0; c < m_nCols; ++c) {
      m_pColInfo[c].nCurSize = curX[c];
      // A cell without a pane is skipped but keeps its space.
      if (CWnd* pPane = GetPane(r, c)) ::MoveWindow(pPane->m_hWnd, x, y, curX[c], curY[r], TRUE);
      x += curX[c] + m_cxSplitter;
    }
    y += curY[r] + m_cySplitter;
  }
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimized window has no client area to share out, so the panes keep the sizes they had.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
}

// Adds a row at the bottom and gives the former last row cyBefore. In a height of 200 with one
// row, cyBefore 100 and a bar of 7 leave 93 for the new one. If a pane cannot be made, the new row
// is taken back.
BOOL CSplitterWnd::SplitRow(int cyBefore) {
  if (!m_bDynamic || m_nRows >= m_nMaxRows) return FALSE;
  // New panes show the document of the first pane.
  CCreateContext context = m_context;
  CView* pFirst = dynamic_cast<CView*>(GetPane(0, 0));
  if (pFirst != NULL) {
    context.m_pCurrentDoc = pFirst->GetDocument();
    context.m_pLastView = pFirst;
  }
  int row = m_nRows;
  // Counted first, so that GetPane() finds the new panes, which DeleteView() also needs when a
  // failure undoes them.
  ++m_nRows;
  // The new panes keep the columns' sizes.
  int widths[kMaxPanes];
  // CreateView() sets the column's ideal size to 0 here, so the widths are saved and put back
  // after each call.
  for (int c = 0; c < m_nCols; ++c) widths[c] = m_pColInfo[c].nIdealSize;
  for (int c = 0; c < m_nCols; ++c) {
    bool made = CreateView(row, c, m_pDynamicViewClass, CSize(0, 0), &context);
    m_pColInfo[c].nIdealSize = widths[c];
    if (!made) {
      for (int k = 0; k < c; ++k) DeleteView(row, k);
      --m_nRows;
      return FALSE;
    }
    if (CView* pView = dynamic_cast<CView*>(GetPane(row, c))) pView->OnInitialUpdate();
  }
  m_pRowInfo[row - 1].nIdealSize = cyBefore;
  RecalcLayout();
  return TRUE;
}

// SplitRow() turned round: the new column goes to the right, the former last one gets cxBefore,
// and the rows' ideal heights are saved across CreateView().
BOOL CSplitterWnd::SplitColumn(int cxBefore) {
  if (!m_bDynamic || m_nCols >= m_nMaxCols) return FALSE;
  CCreateContext context = m_context;
  CView* pFirst = dynamic_cast<CView*>(GetPane(0, 0));
  if (pFirst != NULL) {
    context.m_pCurrentDoc = pFirst->GetDocument();
    context.m_pLastView = pFirst;
  }
  int col = m_nCols;
  ++m_nCols;
  int heights[kMaxPanes];
  for (int r = 0; r < m_nRows; ++r) heights[r] = m_pRowInfo[r].nIdealSize;
  for (int r = 0; r < m_nRows; ++r) {
    bool made = CreateView(r, col, m_pDynamicViewClass, CSize(0, 0), &context);
    m_pRowInfo[r].nIdealSize = heights[r];
    if (!made) {
      for (int k = 0; k < r; ++k) DeleteView(k, col);
      --m_nCols;
      return FALSE;
    }
    if (CView* pView = dynamic_cast<CView*>(GetPane(r, col))) pView->OnInitialUpdate();
  }
  m_pColInfo[col - 1].nIdealSize = cxBefore;
  RecalcLayout();
  return TRUE;
}

// The last remaining row cannot go. Ids move up in rising order of rows, so each window takes a
// number that has just been freed.
void CSplitterWnd::DeleteRow(int rowDelete) {
  if (m_nRows <= 1 || rowDelete < 0 || rowDelete >= m_nRows) return;
  for (int c = 0; c < m_nCols; ++c) DeleteView(rowDelete, c);
  // The rows below move up one (their ids follow).
  for (int r = rowDelete + 1; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c)
      if (HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c)))
        ::SetWindowLongPtrA(h, GWLP_ID, IdFromRowCol(r - 1, c));
  for (int r = rowDelete; r + 1 < m_nRows; ++r) m_pRowInfo[r] = m_pRowInfo[r + 1];
  --m_nRows;
  RecalcLayout();
}

// As DeleteRow(), with ids and sizes moving one column to the left.
void CSplitterWnd::DeleteColumn(int colDelete) {
  if (m_nCols <= 1 || colDelete < 0 || colDelete >= m_nCols) return;
  for (int r = 0; r < m_nRows; ++r) DeleteView(r, colDelete);
  for (int c = colDelete + 1; c < m_nCols; ++c)
    for (int r = 0; r < m_nRows; ++r)
      if (HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c)))
        ::SetWindowLongPtrA(h, GWLP_ID, IdFromRowCol(r, c - 1));
  for (int c = colDelete; c + 1 < m_nCols; ++c) m_pColInfo[c] = m_pColInfo[c + 1];
  --m_nCols;
  RecalcLayout();
}

// The frame's active view comes first; if that is no pane here, the window with the focus is
// tried. The indexes are set when a pane is found.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CFrameWnd* pFrame = GetParentFrame();
  CWnd* pView = pFrame ? pFrame->GetActiveView() : NULL;
  if (pView == NULL || !IsChildPane(pView, pRow, pCol)) {
    HWND hFocus = ::GetFocus();
    pView = hFocus ? CWnd::FromHandlePermanent(hFocus) : NULL;
    if (pView == NULL || !IsChildPane(pView, pRow, pCol)) return NULL;
  }
  return pView;
}

// pWnd, when given, overrides row and col. A view is made active through the frame, which keeps
// track of its active view; other windows just get the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pPane = pWnd != NULL ? pWnd : GetPane(row, col);
  if (pPane == NULL) return;
  CFrameWnd* pFrame = GetParentFrame();
  CView* pView = dynamic_cast<CView*>(pPane);
  if (pFrame != NULL && pView != NULL) pFrame->SetActiveView(pView);
  else ::SetFocus(pPane->m_hWnd);
}

BOOL CSplitterWnd::DoKeyboardSplit() {
  // Without dragging: split at the middle of the window into every pane allowed.
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  BOOL done = FALSE;
  if (m_bDynamic && m_nRows < m_nMaxRows) done |= SplitRow(client.Height() / 2);
  // Runs after the row split, so the new column also gets a pane in the row just added.
  if (m_bDynamic && m_nCols < m_nMaxCols) done |= SplitColumn(client.Width() / 2);
  return done;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  // Commands that reach the splitter belong to its frame.
  CFrameWnd* pFrame = GetParentFrame();
  return pFrame != NULL && ::SendMessageA(pFrame->m_hWnd, WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame == NULL) return FALSE;
  *pResult = ::SendMessageA(pFrame->m_hWnd, WM_NOTIFY, wParam, lParam);
  // Counts as handled whatever the frame did: its answer is in *pResult.
  return TRUE;
}

// ---- dragging the bars between panes ----

int CSplitterWnd::ColumnStart(int col) const {
  // The left edge of col, bars included: widths of 100 and 80 with bars of 7 put column 2 at 194.
  int x = 0;
  for (int c = 0; c < col && c < m_nCols; ++c) x += m_pColInfo[c].nCurSize + m_cxSplitter;
  return x;
}

int CSplitterWnd::RowStart(int row) const {
  int y = 0;
  for (int r = 0; r < row && r < m_nRows; ++r) y += m_pRowInfo[r].nCurSize + m_cySplitter;
  return y;
}

// Gives 0 for a point that is on no bar. The last pane has no bar behind it, so the loops stop one
// short.
int CSplitterWnd::HitTest(CPoint pt) const {
  if (m_hWnd == NULL) return 0;
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  if (!client.PtInRect(pt)) return 0;
  int col = -1, row = -1;
  for (int c = 0; c + 1 < m_nCols; ++c) {
    int x = ColumnStart(c) + m_pColInfo[c].nCurSize;
    if (pt.x >= x && pt.x < x + m_cxSplitter) col = c;
  }
  for (int r = 0; r + 1 < m_nRows; ++r) {
    int y = RowStart(r) + m_pRowInfo[r].nCurSize;
    if (pt.y >= y && pt.y < y + m_cySplitter) row = r;
  }
  // Row bar 1 and column bar 2 give 301 + 16 + 2 = 319; OnLButtonDown() gets them back as 18 / 16
  // and 18 % 16.
  if (col >= 0 && row >= 0) return kCrossing + row * 16 + col;
  if (col >= 0) return kColumnBar + col;
  if (row >= 0) return kRowBar + row;
  return 0;
}

// Inverting the same rectangle twice restores the pixels, so drawing and erasing are the same
// call. A line must be erased at its old place before its rectangle changes, or a trace stays on
// the screen.
void CSplitterWnd::InvertTracker(const CRect& rect) {
  if (rect.IsRectEmpty() || m_hWnd == NULL) return;
  // Across the panes: they are children of this window.
  HDC dc = ::GetDCEx(m_hWnd, NULL, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (dc == NULL) return;
  RECT r = rect;
  ::InvertRect(dc, &r);
  ::ReleaseDC(m_hWnd, dc);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bTracking) return;
  int ht = HitTest(point);
  if (ht == 0) {
    CWnd::OnLButtonDown(nFlags, point);
    return;
  }
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  m_htTrack = ht;
  m_rectTracker.SetRectEmpty();
  m_rectTracker2.SetRectEmpty();
  int col = -1, row = -1;
  if (ht >= kCrossing) row = (ht - kCrossing) / 16, col = (ht - kCrossing) % 16;
  else if (ht >= kColumnBar) col = ht - kColumnBar;
  else row = ht - kRowBar;
  m_ptTrackOffset = CPoint(0, 0);
  if (col >= 0) {
    int x = ColumnStart(col) + m_pColInfo[col].nCurSize;
    m_rectTracker = CRect(x, client.top, x + m_cxSplitter, client.bottom);
    // Where in the bar it was gripped, so the line does not jump to the pointer on the first move.
    m_ptTrackOffset.x = point.x - x;
  }
  if (row >= 0) {
    int y = RowStart(row) + m_pRowInfo[row].nCurSize;
    CRect line(client.left, y, client.right, y + m_cySplitter);
    // At a crossing the column's line is in m_rectTracker and the row's in m_rectTracker2, while a
    // single bar uses the first alone; StopTracking() relies on this.
    if (col >= 0) m_rectTracker2 = line;
    else m_rectTracker = line;
    m_ptTrackOffset.y = point.y - y;
  }
  m_bTracking = TRUE;
  // Capture brings the moves and the release here even when the pointer is over a pane or outside
  // the window.
  SetCapture();
  InvertTracker(m_rectTracker);
  InvertTracker(m_rectTracker2);
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  bool crossing = m_htTrack >= kCrossing;
  bool columns = crossing || (m_htTrack >= kColumnBar && m_htTrack < kCrossing);
  bool rows = crossing || m_htTrack < kColumnBar;
  InvertTracker(m_rectTracker);
  InvertTracker(m_rectTracker2);
  // The line stays inside the window.
  if (columns) {
    // In a client 300 wide a bar of 7 can go as far as 293. The inner max() keeps the upper bound
    // from falling below 0 in a window narrower than the bar, as clamp() requires.
    int x = std::clamp(static_cast<int>(point.x - m_ptTrackOffset.x), 0, std::max(0, static_cast<int>(client.right) - m_cxSplitter));
    m_rectTracker.OffsetRect(x - m_rectTracker.left, 0);
  }
  if (rows) {
    CRect& line = crossing ? m_rectTracker2 : m_rectTracker;
    int y = std::clamp(static_cast<int>(point.y - m_ptTrackOffset.y), 0, std::max(0, static_cast<int>(client.bottom) - m_cySplitter));
    line.OffsetRect(0, y - line.top);
  }
  InvertTracker(m_rectTracker);
  InvertTracker(m_rectTracker2);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  StopTracking(TRUE);
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd) {
  // Another window has taken the mouse, so the button's release may not arrive here: the drag is
  // dropped.
  if (m_bTracking && (pWnd == NULL || pWnd->m_hWnd != m_hWnd)) StopTracking(FALSE);
  CWnd::OnCaptureChanged(pWnd);
}

void CSplitterWnd::OnCancelMode() {
  if (m_bTracking) StopTracking(FALSE);
  CWnd::OnCancelMode();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (pWnd == this && nHitTest == HTCLIENT) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    // During a drag the cursor keeps the shape of the bar that was gripped, whatever lies under
    // the pointer.
    int ht = m_bTracking ? m_htTrack : HitTest(pt);
    if (ht != 0) {
      LPCSTR id = ht >= kCrossing ? IDC_SIZEALL : ht >= kColumnBar ? IDC_SIZEWE : IDC_SIZENS;
      ::SetCursor(::LoadCursorA(NULL, id));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
  if (!m_bTracking) return;
  InvertTracker(m_rectTracker);
  InvertTracker(m_rectTracker2);
  // Cleared before ReleaseCapture(), which sends WM_CAPTURECHANGED at once: with the flag still
  // set, OnCaptureChanged() would come back in here. The code and the lines are copied for the
  // work that follows.
  m_bTracking = FALSE;
  int ht = m_htTrack;
  CRect line = m_rectTracker, line2 = m_rectTracker2;
  m_htTrack = 0;
  m_rectTracker.SetRectEmpty();
  m_rectTracker2.SetRectEmpty();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!bAccept) return;
  // A crossing moves its row bar first: deleting a column renumbers none of the rows.
  if (ht >= kCrossing) {
    TrackRowSize(line2.top, (ht - kCrossing) / 16);
    TrackColumnSize(line.left, (ht - kCrossing) % 16);
  } else if (ht >= kColumnBar) {
    TrackColumnSize(line.left, ht - kColumnBar);
  } else {
    TrackRowSize(line.top, ht - kRowBar);
  }
  // Needed when nothing was deleted, as DeleteRow() and DeleteColumn() lay out themselves.
  RecalcLayout();
}

namespace {
// One bar between panes i and i + 1 dragged so pane i would be `want` long:
// a pane left below its minimum is not shown (a dynamic splitter drops it),
// the neighbour takes up the difference. Returns the pane to drop, or -1.
int TrackSize(int want, int i, int count, int bar, int* ideal, const int* minimum, const int* cur) {
  // Panes of 100 and 100 with a bar of 7 share 207. With minimums of 30, want 150 leaves 50 for
  // the neighbour; want 20 drops pane i and leaves the neighbour 207; want 185 would leave 15, so
  // the neighbour is dropped and pane i gets 207.
  int both = cur[i] + bar + cur[i + 1];
  if (want < minimum[i]) {
    ideal[i] = 0;
    // The last pane's ideal size is not touched, as Distribute() gives it the rest anyway.
    if (i + 1 < count - 1) ideal[i + 1] = both;
    return i;
  }
  if (both - want - bar < minimum[i + 1]) {
    ideal[i] = both;
    if (i + 1 < count - 1) ideal[i + 1] = 0;
    return i + 1;
  }
  ideal[i] = want;
  if (i + 1 < count - 1) ideal[i + 1] = both - want - bar;
  return -1;
}
}  // namespace

// pos is the line's left edge in the window, so taking off the column's start gives the width
// wanted.
void CSplitterWnd::TrackColumnSize(int pos, int col) {
  if (col < 0 || col + 1 >= m_nCols) return;
  int ideal[kMaxPanes], minimum[kMaxPanes], cur[kMaxPanes];
  for (int c = 0; c < m_nCols; ++c)
    ideal[c] = m_pColInfo[c].nIdealSize, minimum[c] = m_pColInfo[c].nMinSize, cur[c] = m_pColInfo[c].nCurSize;
  int drop = TrackSize(pos - ColumnStart(col), col, m_nCols, m_cxSplitter, ideal, minimum, cur);
  // Written back before DeleteColumn(), which shifts these entries. A static splitter keeps a
  // dropped pane at no width, and its bar can pull it out again.
  for (int c = 0; c < m_nCols; ++c) m_pColInfo[c].nIdealSize = ideal[c];
  if (drop >= 0 && m_bDynamic) DeleteColumn(drop);
}

// TrackColumnSize() for heights, with pos as the line's top edge.
void CSplitterWnd::TrackRowSize(int pos, int row) {
  if (row < 0 || row + 1 >= m_nRows) return;
  int ideal[kMaxPanes], minimum[kMaxPanes], cur[kMaxPanes];
  for (int r = 0; r < m_nRows; ++r)
    ideal[r] = m_pRowInfo[r].nIdealSize, minimum[r] = m_pRowInfo[r].nMinSize, cur[r] = m_pRowInfo[r].nCurSize;
  int drop = TrackSize(pos - RowStart(row), row, m_nRows, m_cySplitter, ideal, minimum, cur);
  for (int r = 0; r < m_nRows; ++r) m_pRowInfo[r].nIdealSize = ideal[r];
  if (drop >= 0 && m_bDynamic) DeleteRow(drop);
}
