// Framework extensions: the rectangle tracker (bars and splitters join this
// header with the frames).
#pragma once

#include "afxwin.h"

// A rectangle with resize handles that the user can move and size.
class CRectTracker {
 public:
  enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16, hatchInside = 32 };
  enum TrackerHit {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8
  };

  CRectTracker();
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);

  UINT m_nStyle;
  CRect m_rect;  // client coordinates
  CSize m_sizeMin;
  int m_nHandleSize;

  // The frame and the handle squares, in client coordinates.
  void Draw(CDC* pDC) const;
  // The rectangle with its border and outside handles.
  void GetTrueRect(LPRECT lpTrueRect) const;
  // The tracker's cursor for the hit under the mouse (only over the client area).
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // Runs the mouse until the button goes up; TRUE when the rectangle changed.
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = NULL);
  BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
  // -1 nothing, 0-7 the handles, 8 inside.
  int HitTest(CPoint point) const;
  // The handle of a rectangle drawn normalised (inverted axes swap handles).
  int NormalizeHit(int nHandle) const;

  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  virtual void OnChangedRect(const CRect& rectOld);
  virtual UINT GetHandleMask() const;
  virtual ~CRectTracker();

  BOOL m_bAllowInvert;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bErase;
  BOOL m_bFinalErase;

  virtual int GetHandleSize(LPCRECT lpRect = NULL) const;
  int HitTestHandles(CPoint point) const;
  void GetHandleRect(int nHandle, CRect* pHandleRect) const;
  void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);
  BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);

 protected:
  void Construct();
};
