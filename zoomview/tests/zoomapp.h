// The test application of the view foundation: an MDI frame with a diagram
// template whose view is a zoom view drawing a few rectangles (model units,
// 0.1 mm, y downwards). The view zooms by command and by rubber band (left
// drag), scrolls with the middle button, and goes full screen on a double click.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <afxframe.h>

#include <vector>

#include "YZoomView.h"
#include "zoomapp_res.h"

namespace zoomapp {

struct Shape {
  RECT rect;  // model units
  COLORREF colour;
};
inline const Shape kShapes[] = {
    {{1000, 1000, 3000, 2000}, RGB(200, 0, 0)},
    {{4000, 2500, 6000, 5000}, RGB(0, 0, 200)},
    {{2000, 6000, 8000, 7000}, RGB(0, 150, 0)},
};
inline const CRect kRegion(0, 0, 9000, 8000);

class MainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(MainFrame)
};

class DiagramDoc : public CDocument {
  DECLARE_DYNCREATE(DiagramDoc)
};

class DiagramView : public YZoomView {
  DECLARE_DYNCREATE(DiagramView)
 public:
  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  CRect GetModelledRegion() override { return emptyModel ? CRect(0, 0, 0, 0) : kRegion; }
  void UpdateStablePoint() override {
    if (useStable) m_ptStable = stable;
  }

  std::vector<ZNVDrawParam> draws;  // every Draw's parameters
  int scrolled = 0;                 // WM_ZOOM_SCROLLED heard
  bool emptyModel = false;
  bool useStable = false;
  CPoint stable;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg LRESULT OnZoomScrolled(WPARAM, LPARAM);
  afx_msg void OnZoomIn() { IncZoom(); }
  afx_msg void OnZoomOut() { DecZoom(); }
  afx_msg void OnZoom100() { SetZoom(100); }
  afx_msg void OnOverview() { SetOverviewMode(!m_bOverviewMode); }
  afx_msg void OnFullScreen() { DoFullScreenMode(); }
  DECLARE_MESSAGE_MAP()
};

class App : public CWinApp {
 public:
  App() : CWinApp("View foundation") {}
  BOOL InitInstance() override;
  // Adds further templates before the main frame (the tabbed pane test does).
  virtual void AddTemplates();
  CMultiDocTemplate* diagrams = nullptr;
};

}  // namespace zoomapp
