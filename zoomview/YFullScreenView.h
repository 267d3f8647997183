// The full-screen copy of a zoom view: a maximised popup that draws the same
// diagram and takes freehand strokes. A double click or Escape ends it. It
// deletes itself with its window and then no longer stands in its source view.
#pragma once

#include "YBaseZoomView.h"

class YZoomView;

class YFullScreenView : public YBaseZoomView {
  DECLARE_DYNCREATE(YFullScreenView)
 public:
  YFullScreenView();
  explicit YFullScreenView(YZoomView* source);
  ~YFullScreenView() override;

  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
  void OnDraw(CDC* pDC) override;
  YZoomView* GetSource() const { return m_pSource; }
  // The source view forgets the copy (it is ending or going away).
  void DetachSource() { m_pSource = nullptr; }

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  YZoomView* m_pSource;
  BOOL m_bMarking;
  CPoint m_ptLast;  // logical
};
