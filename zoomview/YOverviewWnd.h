// The overview: a small tool window, one per process, showing the whole
// modelled region of a zoom view with a frame around its visible part; a click
// moves the view there. Its logical square is the view's model coordinates.
#pragma once

#include <afxwin.h>

class YZoomView;

class YOverviewWnd : public CWnd {
 public:
  explicit YOverviewWnd(YZoomView* view) : m_pView(view) {}
  void SetView(YZoomView* view) { m_pView = view; }
  YZoomView* GetView() const { return m_pView; }
  // Moves the frame to the view's visible part: drawn over (inverting) in place,
  // or the whole overview repainted when the view shows more than its region.
  void MoveFrame();
  const CRect& GetFrame() const { return m_rectFrame; }
  // The side of the logical square: the larger side of the modelled region, at least 1.
  int SquareSide() const;
  // The visible part of the view in model units.
  CRect ComputeFrame() const;

 protected:
  void PrepareMapping(CDC* pDC) const;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  YZoomView* m_pView;
  CRect m_rectFrame;
};
