// CView: a window showing its document, activated within its frame, and the
// default update, paint and command routing.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxprint.h>

#include "framepriv.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

CFrameWnd* CView::GetParentFrame() const { return kest::afx::FindParentFrame(this); }

CView::~CView() {
  if (m_pDocument != NULL) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == NULL)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursorA(NULL, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), NULL);
  cs.style |= WS_CLIPSIBLINGS;
  return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The create context names the document the view joins.
  CCreateContext* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (pContext != NULL && pContext->m_pCurrentDoc != NULL) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL && pFrame->GetActiveView() == this) pFrame->SetActiveView(NULL, FALSE);
  CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
  // Views live on the heap and go with their windows.
  delete this;
}

void CView::OnPaint() {
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  {
    CDC dc;
    dc.Attach(hdc);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    dc.Detach();
  }
  ::EndPaint(m_hWnd, &ps);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
  // A click in a view makes it the frame's active view.
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL && pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
  return nResult;
}

void CView::OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  (void)pSender;
  (void)lHint;
  (void)pHint;
  if (m_hWnd != NULL) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  (void)pDeactiveView;
  // The active view of the active frame takes the focus.
  if (bActivate && pActivateView == this && m_hWnd != NULL) {
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    if (top != NULL && top == ::GetActiveWindow() && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
      ::SetFocus(m_hWnd);
  }
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  (void)pDC;
  // Without a known last page only the first one is printed.
  if (pInfo != NULL) pInfo->m_bContinuePrinting = (pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1);
}

void CView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  (void)pInfo;
  OnDraw(pDC);
}

BOOL CView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  (void)nScrollCode;
  (void)nPos;
  (void)bDoScroll;
  return FALSE;
}

BOOL CView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  (void)sizeScroll;
  (void)bDoScroll;
  return FALSE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view, then its document (which asks its template).
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
