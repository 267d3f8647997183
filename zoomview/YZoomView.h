// The base of the diagram views: the drawing contract (OnDraw fills the drawing
// parameters and calls Draw), the one overview window of the process that
// shows the focused zoom view's whole modelled region with a frame around the
// visible part, and the full-screen copy of the view.
#pragma once

#include <view/ZNVDrawParam.h>

#include "YBaseZoomView.h"

class YOverviewWnd;
class YFullScreenView;

class YZoomView : public YBaseZoomView {
  DECLARE_DYNCREATE(YZoomView)
 public:
  YZoomView();
  // Ends full-screen mode first, then removes the overview, whichever view it shows.
  ~YZoomView() override;

  static YOverviewWnd* m_pOverview;
  static int m_bOverviewPresent;
  static const char* const kOverviewClass;
  static const char* const kFullScreenClass;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void SetZoom(int percent) override;
  void IncZoom() override;
  void DecZoom() override;

  virtual void DoFullScreenMode();
  virtual void EndFullScreenMode();
  virtual void SetOverviewExtent(UINT extent);
  virtual void AttachToOverviewWnd();
  virtual void SetOverviewMode(BOOL on);
  virtual CRect GetModelledRegion() { return CRect(0, 0, 32700, 32700); }
  virtual void GetModelledRegion(CSize& size);
  virtual BOOL IsPrintBlackWhite() { return TRUE; }
  virtual BOOL IsPaintBlackWhite() { return FALSE; }
  virtual void Draw(CDC*, ZNVDrawParam*) {}
  afx_msg virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

  CDocument* GetDocument() const { return m_pDocument; }
  YFullScreenView* GetFullScreenView() const;
  void OnTimer(UINT_PTR nIDEvent) { YBaseZoomView::OnTimer(nIDEvent); }

  BOOL m_bOverviewMode;
  UINT m_nOverviewExtent;

 protected:
  void UpdateOverview(BOOL whole);
  // Scrolls to a device position, then tells the window and the overview.
  void ScrollToPos(POINT devicePos);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  DECLARE_MESSAGE_MAP()

  friend class YOverviewWnd;
};
