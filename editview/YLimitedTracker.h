// The tracker kept inside the canvas (0 to 32700 logical units on both axes),
// with switches for resizing and moving, its own cursors over the handles and
// its own modal tracking loop.
#pragma once

#include "YCoolTracker.h"

class YLimitedTracker : public YCoolTracker {
 public:
  YLimitedTracker(YEditorView* view, RECT const* rect, UINT style, UINT handleSize, UINT minSize)
      : YCoolTracker(view, rect, style, handleSize, minSize), m_pView(view) {}

  void ScaleProportionallyCentered(int handle, RECT* rect) override;
  void ScaleCentered(int handle, RECT* rect) override;
  void ScaleNormal(int handle, RECT* rect) override;
  void ScaleProportionally(int handle, RECT* rect) override;

  void SetResize(int on) { m_bResize = on; }
  int CanResize() const { return m_bResize; }
  void SetMove(int on) { m_bMove = on; }
  int CanMove() const { return m_bMove; }
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest);
  // Nonzero when the rectangle changed. Messages other than the mouse and the
  // keys are dispatched while it runs.
  BOOL Track(CWnd* pWnd, CPoint point, BOOL allowInvert = FALSE, CWnd* pWndClipTo = NULL);

  int32_t m_nMaxX = 32700;
  int32_t m_nMaxY = 32700;

 protected:
  void ToLogical(RECT* rect);
  void ToClient(RECT* rect);
  int SwapCorner(int handle, RECT* rect);
  int IsSwappedX(int handle, RECT* rect);
  int IsSwappedY(int handle, RECT* rect);
  void ClampNormal(RECT* rect);

  YEditorView* m_pView;
  BOOL m_bResize = TRUE;
  BOOL m_bMove = TRUE;
};
