// Print preview: the preview view takes the main frame's pane, its dialog bar
// pages, zooms and closes, and the print view draws each page.
#include <afxwin.h>

#include <afxprint.h>
#include <afxstdres.h>

#include "framepriv.h"

// Shows a view's printed pages on screen by running its own printing calls against a memory bitmap
// instead of the printer. CView::DoPrintPreview puts the preview view into the main frame's pane
// and gives it the view to print through SetPrintView, which prepares the job and reads the page
// size from a printer DC. After that the page and zoom commands change a number, refit the scroll
// sizes and invalidate, and OnDraw renders the current page anew. Closing goes from OnPreviewClose
// to OnEndPrintPreview of the original view, which ends the job, destroys the preview and restores
// the frame. The CPrintPreviewState made at the start is deleted there, or in OnFilePrintPreview
// if the preview never started.
IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

CPrintPreviewState::CPrintPreviewState()
    : nIDMainPane(AFX_IDW_PANE_FIRST), hMenu(NULL), dwStates(0), pViewActiveOld(NULL), lpfnCloseProc(NULL),
      hAccelTable(NULL) {}

CPreviewView::CPreviewView()
    : m_pOrigView(NULL),
      m_pPrintView(NULL),
      m_pPreviewInfo(NULL),
      m_pToolBar(NULL),
      m_pPreviewState(NULL),
      m_pPreviewDC(NULL),
      m_nCurrentPage(1),
      m_nZoomState(ZOOM_OUT),
      m_nPages(1),
      m_sizePrinterPPI(600, 600),
      m_sizePage(0, 0) {}

// The wrapper lets go of its handle before the print info is deleted, because ~CPrintInfo deletes
// the printer DC itself and the CDC destructor would otherwise delete it first.
CPreviewView::~CPreviewView() {
  if (m_pPreviewDC != NULL) {
    m_pPreviewDC->Detach();  // the print info owns the printer DC
    delete m_pPreviewDC;
  }
  delete m_pPreviewInfo;
}

// On FALSE the caller must close the preview. m_pPreviewDC is still NULL on both failure paths,
// which tells OnEndPrintPreview that OnBeginPrinting was not called and OnEndPrinting must be left
// out.
BOOL CPreviewView::SetPrintView(CView* pPrintView) {
  m_pPrintView = pPrintView;
  m_pPreviewInfo = new CPrintInfo;
  // Set before OnPreparePrinting, since DoPreparePrinting tests it to skip the print dialog.
  m_pPreviewInfo->m_bPreview = TRUE;
  if (!m_pPrintView->OnPreparePrinting(m_pPreviewInfo)) return FALSE;
  // Covers a view whose OnPreparePrinting returns TRUE without having made a printer DC.
  if (m_pPreviewInfo->m_pPD->m_pd.hDC == NULL && m_pPreviewInfo->m_pPD->CreatePrinterDC() == NULL) return FALSE;
  m_pPreviewDC = new CDC;
  m_pPreviewDC->Attach(m_pPreviewInfo->m_pPD->m_pd.hDC);
  m_pPreviewDC->m_bPrinting = TRUE;
  m_sizePrinterPPI = CSize(m_pPreviewDC->GetDeviceCaps(LOGPIXELSX), m_pPreviewDC->GetDeviceCaps(LOGPIXELSY));
  m_sizePage = CSize(m_pPreviewDC->GetDeviceCaps(HORZRES), m_pPreviewDC->GetDeviceCaps(VERTRES));
  m_pPrintView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
  m_nPages = 1;
  UINT first = m_pPreviewInfo->GetMinPage();
  // The range is read after OnBeginPrinting, where a view may have set it; a start page outside it
  // falls back to the first page.
  if (m_pPreviewInfo->m_nCurPage < first || m_pPreviewInfo->m_nCurPage > m_pPreviewInfo->GetMaxPage())
    m_pPreviewInfo->m_nCurPage = first;
  SetCurrentPage(m_pPreviewInfo->m_nCurPage, TRUE);
  return TRUE;
}

// Brings the page into the job's range, so callers may ask for one too many: on page 5 of 5,
// OnNextPage asks for 6 and stays at 5. Both page numbers are kept equal here.
void CPreviewView::SetCurrentPage(UINT nPage, BOOL bClearRatios) {
  (void)bClearRatios;
  if (m_pPreviewInfo == NULL) return;
  if (nPage < m_pPreviewInfo->GetMinPage()) nPage = m_pPreviewInfo->GetMinPage();
  if (nPage > m_pPreviewInfo->GetMaxPage()) nPage = m_pPreviewInfo->GetMaxPage();
  m_nCurrentPage = nPage;
  m_pPreviewInfo->m_nCurPage = nPage;
  PositionPage();
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

// Gives the page's place in client pixels before scrolling. ZOOM_IN is full size at 96 pixels per
// inch, ZOOM_OUT fits the window, and a state between them takes the average of the two sizes.
CRect CPreviewView::PageRect() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // The page at screen resolution (zoomed in), or fitted to the window (zoomed out).
  int screenPPI = 96;
  // Printer pixels become screen pixels: 4800 at 600 per inch is 4800 * 96 / 600 = 768.
  CSize full(MulDiv(m_sizePage.cx, screenPPI, m_sizePrinterPPI.cx > 0 ? m_sizePrinterPPI.cx : 600),
             MulDiv(m_sizePage.cy, screenPPI, m_sizePrinterPPI.cy > 0 ? m_sizePrinterPPI.cy : 600));
  CSize size = full;
  int margin = 8;
  if (m_nZoomState != ZOOM_IN && full.cx > 0 && full.cy > 0) {
    int availW = client.Width() - 2 * margin, availH = client.Height() - 2 * margin;
    if (availW < 1) availW = 1;
    if (availH < 1) availH = 1;
    // Compares the two proportions by cross multiplication, in 64 bits so that the products can't
    // overflow. With a 768 x 1056 page and 600 x 800 available, 633600 exceeds 614400, so the
    // height limits and the page becomes 582 x 800. The state in between would show 675 x 928.
    CSize fit = (static_cast<long long>(availW) * full.cy <= static_cast<long long>(availH) * full.cx)
                    ? CSize(availW, MulDiv(availW, full.cy, full.cx))
                    : CSize(MulDiv(availH, full.cx, full.cy), availH);
    size = m_nZoomState == ZOOM_OUT ? fit : CSize((fit.cx + full.cx) / 2, (fit.cy + full.cy) / 2);
  }
  CPoint origin(margin, margin);
  // Centred only across the window; the top edge stays at the margin. A wider page keeps the left
  // margin and is scrolled.
  if (size.cx + 2 * margin < client.Width()) origin.x = (client.Width() - size.cx) / 2;
  return CRect(origin, size);
}

// Must follow a change of page size or zoom. The 8 added on the right and bottom matches the
// margin PageRect leaves at the left and top.
void CPreviewView::PositionPage() {
  CRect page = PageRect();
  SetScrollSizes(MM_TEXT, CSize(page.right + 8, page.bottom + 8));
}

void CPreviewView::OnDraw(CDC* pDC) {
  if (m_pPrintView == NULL || m_pPreviewInfo == NULL) return;
  CRect page = PageRect();
  if (page.IsRectEmpty()) return;
  // The print view draws the page into a bitmap of the page at screen
  // resolution, which is then shown at the zoom.
  int screenPPI = 96;
  CSize full(MulDiv(m_sizePage.cx, screenPPI, m_sizePrinterPPI.cx), MulDiv(m_sizePage.cy, screenPPI, m_sizePrinterPPI.cy));
  if (full.cx <= 0 || full.cy <= 0) return;
  HDC hdcMem = ::CreateCompatibleDC(pDC->m_hDC);
  HBITMAP hbm = ::CreateCompatibleBitmap(pDC->m_hDC, full.cx, full.cy);
  HGDIOBJ oldBm = ::SelectObject(hdcMem, hbm);
  // A new bitmap has undefined pixels, so the paper is painted white before the view draws on it.
  RECT all = {0, 0, full.cx, full.cy};
  ::FillRect(hdcMem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  {
    // The view leaves the DC in its mapping mode (and may select objects): the
    // bitmap is read afterwards in device pixels, so all of that is undone.
    int savedMem = ::SaveDC(hdcMem);
    CDC dc;
    dc.Attach(hdcMem);
    dc.m_bPrinting = TRUE;
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
    m_pPreviewInfo->m_rectDraw.SetRect(0, 0, full.cx, full.cy);
    // The rectangle is converted after OnPrepareDC, because the view's mapping mode set there
    // decides the logical units.
    dc.DPtoLP(&m_pPreviewInfo->m_rectDraw);
    m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
    // Without this the CDC destructor would delete the memory DC that StretchBlt still reads from.
    dc.Detach();
    ::RestoreDC(hdcMem, savedMem);
  }
  // PageRect ignores scrolling, so the viewport origin is shifted by the scroll position: scrolled
  // down by 100, a page top of 8 lands at -92.
  int saved = ::SaveDC(pDC->m_hDC);
  ::SetMapMode(pDC->m_hDC, MM_TEXT);
  ::SetViewportOrgEx(pDC->m_hDC, -GetDeviceScrollPosition().x, -GetDeviceScrollPosition().y, NULL);
  ::SetWindowOrgEx(pDC->m_hDC, 0, 0, NULL);
  ::SetStretchBltMode(pDC->m_hDC, HALFTONE);
  ::StretchBlt(pDC->m_hDC, page.left, page.top, page.Width(), page.Height(), hdcMem, 0, 0, full.cx, full.cy, SRCCOPY);
  ::FrameRect(pDC->m_hDC, &page, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ::RestoreDC(pDC->m_hDC, saved);
  ::SelectObject(hdcMem, oldBm);
  ::DeleteObject(hbm);
  ::DeleteDC(hdcMem);
}

void CPreviewView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1, TRUE); }

void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoomState < ZOOM_IN) ++m_nZoomState;
  PositionPage();
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CPreviewView::OnZoomOut() {
  if (m_nZoomState > ZOOM_OUT) --m_nZoomState;
  PositionPage();
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CPreviewView::OnPreviewPrint() {
  // Copied to a local because the member goes away with this object in OnPreviewClose.
  CView* pOrigView = m_pOrigView;
  OnPreviewClose();  // the preview goes first; this object is deleted now
  if (pOrigView != NULL) pOrigView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

// A job whose view sets no last page keeps the maximum of 0xFFFF, so Next stays enabled.
void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pPreviewInfo != NULL && m_nCurrentPage < m_pPreviewInfo->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pPreviewInfo != NULL && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState != ZOOM_IN); }

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState != ZOOM_OUT); }

void CPreviewView::OnPreviewClose() {
  if (m_pToolBar != NULL) {
    // The bar was created with m_bAutoDelete set, so destroying its window also deletes the
    // object; the pointer is just cleared.
    m_pToolBar->DestroyWindow();
    m_pToolBar = NULL;
  }
  if (m_pPreviewInfo != NULL) m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  // Has to stay the last statement, since the original view destroys this object during the call.
  if (m_pOrigView != NULL) m_pOrigView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

// --- the view's side -----------------------------------------------------------------------

void CView::OnFilePrintPreview() {
  // On the heap because DoPrintPreview returns while the preview is still open.
  CPrintPreviewState* pState = new CPrintPreviewState;
  // FALSE means the preview never started and its state is ours to delete.
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), pState)) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    delete pState;
  }
}

// TRUE means the state has been taken over, even if the preview closed again at once; FALSE leaves
// it with the caller.
BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState) {
  CFrameWnd* pParent = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (pParent == NULL) pParent = GetParentFrame();
  if (pParent == NULL || pPreviewViewClass == NULL || pState == NULL) return FALSE;
  CCreateContext context;
  context.m_pCurrentFrame = pParent;
  context.m_pCurrentDoc = GetDocument();
  context.m_pLastView = this;
  CObject* pObject = pPreviewViewClass->CreateObject();
  CPreviewView* pView = dynamic_cast<CPreviewView*>(pObject);
  if (pView == NULL) {
    delete pObject;
    return FALSE;
  }
  pView->m_pPreviewState = pState;
  pView->m_pOrigView = this;
  pParent->m_pPreviewState = pState;
  // The frame enters preview mode before the bar and the view are created, so the failure paths
  // below must leave it and clear m_pPreviewState.
  pParent->OnSetPreviewMode(TRUE, pState);
  pView->m_pToolBar = new CDialogBar;
  if (!pView->m_pToolBar->Create(pParent, nIDResource, CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR)) {
    pParent->OnSetPreviewMode(FALSE, pState);
    pParent->m_pPreviewState = NULL;
    delete pView->m_pToolBar;
    delete pView;
    return FALSE;
  }
  pView->m_pToolBar->m_bAutoDelete = TRUE;
  // The preview views the document without joining its view list.
  context.m_pCurrentDoc = NULL;
  if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, AFX_IDW_PANE_FIRST, &context)) {
    pParent->OnSetPreviewMode(FALSE, pState);
    pParent->m_pPreviewState = NULL;
    pView->m_pToolBar->DestroyWindow();
    return FALSE;
  }
  // Set by hand after creation. OnEndPrintPreview clears it before destroying the view, so that
  // CView's destructor does not try to remove it from a list it never joined.
  pView->m_pDocument = GetDocument();
  // Stored before SetPrintView, because its failure path closes the preview and already needs the
  // old view.
  pState->pViewActiveOld = pParent->GetActiveView();
  CFrameWnd* pActiveFrame = pParent->GetActiveFrame();
  CView* pActiveView = pActiveFrame ? pActiveFrame->GetActiveView() : NULL;
  if (pActiveView != NULL) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
  if (!pView->SetPrintView(pPrintView)) {
    pView->OnPreviewClose();
    // OnPreviewClose has deleted pState by now; returning FALSE would make OnFilePrintPreview
    // delete it again.
    return TRUE;
  }
  pParent->SetActiveView(pView);
  // Sets the state of the paging and zoom buttons at once instead of at the next idle time.
  pView->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  pParent->RecalcLayout();
  ::UpdateWindow(pParent->m_hWnd);
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  (void)point;
  if (pView->m_pPrintView != NULL && pDC != NULL) pView->m_pPrintView->OnEndPrinting(pDC, pInfo);
  // The frame and the state are fetched now because pView can't be used after DestroyWindow.
  CFrameWnd* pParent = pView->GetParentFrame();
  CPrintPreviewState* pState = pView->m_pPreviewState;
  // The preview goes, then the frame gets its pane, bars and menu back.
  pView->m_pDocument = NULL;
  if (pParent != NULL && pParent->GetActiveView() == pView) pParent->SetActiveView(NULL, FALSE);
  pView->DestroyWindow();
  if (pParent != NULL) {
    pParent->OnSetPreviewMode(FALSE, pState);
    pParent->m_pPreviewState = NULL;
    pParent->SetActiveView(pState->pViewActiveOld);
    // When the frame is not this view's own, as with an MDI child, the view is activated here,
    // undoing the deactivation in DoPrintPreview.
    if (pParent != GetParentFrame()) OnActivateView(TRUE, this, this);
    pParent->RecalcLayout();
    pParent->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    ::UpdateWindow(pParent->m_hWnd);
  }
  delete pState;
}
