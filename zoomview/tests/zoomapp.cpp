/*
 * Runs a small MDI program whose diagram view paints fixed shapes and records what the base class
 * asks of it. Left-button messages drive the inherited rubber band, and menu commands reach the
 * inherited zoom, overview and full-screen calls. Tests read the logged draw parameters and the
 * scroll count.
 */
#include "zoomapp.h"

#include <view/ViewMessages.h>

namespace zoomapp {

IMPLEMENT_DYNCREATE(MainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(DiagramDoc, CDocument)
IMPLEMENT_DYNCREATE(DiagramView, YZoomView)

BEGIN_MESSAGE_MAP(DiagramView, YZoomView)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_ZOOM_SCROLLED, OnZoomScrolled)
  ON_COMMAND(ID_VIEW_ZOOMIN, OnZoomIn)
  ON_COMMAND(ID_VIEW_ZOOMOUT, OnZoomOut)
  ON_COMMAND(ID_VIEW_ZOOM100, OnZoom100)
  ON_COMMAND(ID_VIEW_OVERVIEW, OnOverview)
  ON_COMMAND(ID_VIEW_FULLSCREEN, OnFullScreen)
END_MESSAGE_MAP()

void DiagramView::Draw(CDC* pDC, ZNVDrawParam* param) {
  // Stored by value, so entries outlive the caller's param; the list grows until a test clears it.
  draws.push_back(*param);
  for (const Shape& s : kShapes) {
    CBrush brush(param->blackWhite ? RGB(0, 0, 0) : s.colour);
    pDC->FillRect(&s.rect, &brush);
  }
}

// The rubber band, as the controller's interactions drive it in the system.
void DiagramView::OnLButtonDown(UINT, CPoint point) {
  InitRubberMode(point);
  DrawRubberRect(point, FALSE);
}

void DiagramView::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bRubberMode) DrawRubberRect(point, TRUE);
  else YZoomView::OnMouseMove(nFlags, point);
}

void DiagramView::OnLButtonUp(UINT, CPoint point) {
  // The release ending a double click can arrive after the band was cancelled.
  if (!m_bRubberMode) return;
  UndrawRubberRect();
  EndFreeZooming(point, FALSE);
}

void DiagramView::OnLButtonDblClk(UINT, CPoint) {
  if (m_bRubberMode) EndFreeZooming(m_ptRubberEnd, TRUE);
  DoFullScreenMode();
}

LRESULT DiagramView::OnZoomScrolled(WPARAM, LPARAM lParam) {
  // Notices naming another view in lParam are not counted.
  if (lParam == reinterpret_cast<LPARAM>(this)) ++scrolled;
  return 0;
}

void App::AddTemplates() {}

BOOL App::InitInstance() {
  diagrams = new CMultiDocTemplate(IDR_ZOOMTYPE, RUNTIME_CLASS(DiagramDoc), RUNTIME_CLASS(CMDIChildWnd),
                                   RUNTIME_CLASS(DiagramView));
  // The application's document manager now owns the template and deletes it; diagrams only points
  // to it.
  AddDocTemplate(diagrams);
  AddTemplates();
  auto* frame = new MainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME)) {
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->UpdateWindow();
  return TRUE;
}

}  // namespace zoomapp
