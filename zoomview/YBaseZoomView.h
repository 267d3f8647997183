// The scroll view every diagram view stands on: a canvas of 0.1 mm per logical
// unit at 100 % with y growing downwards, zoomed from 10 to 200 %; scroll
// sizes capped at 32700; keyboard scrolling; the rubber band that zooms into a
// rectangle (scrolling by itself at the window's edges); and the middle-button
// scroll towards the pointer. It tells its own window WM_ZOOM_SCROLLED
// whenever it scrolled on its own.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>

class YCenterWnd;

class YBaseZoomView : public CScrollView {
  DECLARE_DYNCREATE(YBaseZoomView)
 public:
  YBaseZoomView();
  ~YBaseZoomView() override;

  static const int m_nMinZoom;
  static const int m_nMaxZoom;
  static int bCenterWndRegistered;

  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
  void OnInitialUpdate() override {}
  void OnDraw(CDC*) override {}

  virtual int GetAktZoom() { return m_nZoom; }
  virtual void SetPrintScaling(int scaling) { m_nPrintScaling = scaling; }
  virtual int GetPrintScaling() { return m_nPrintScaling; }
  virtual void SetZoom(int percent);
  virtual void EndFreeZooming(CPoint point, BOOL cancel);
  virtual void IncZoom();
  virtual void DecZoom();
  virtual int GetMinZoom() { return m_nMinZoom; }
  virtual int GetMaxZoom() { return m_nMaxZoom; }
  virtual void HScroll(UINT code);
  virtual void VScroll(UINT code);
  virtual void UpdateStablePoint() {}
  virtual void InitRubberMode(CPoint point);
  virtual void ResetRubberMode();
  virtual void DrawRubberRect(CPoint point, BOOL undrawFirst);
  virtual void UndrawRubberRect();
  virtual BOOL ChangeBgColor(BOOL ask, COLORREF colour);
  virtual HCURSOR ChangeCursor(HCURSOR cursor);

 protected:
  virtual void ZoomChanged(int oldZoom, BOOL keepStable);
  virtual CRect ComputeRubberRect();

 public:
  void TransformToModelKoords(CPoint& point, CDC* pDC = NULL);
  void TransformToModelKoords(CRect& rect, CDC* pDC = NULL);
  void TransformToClientKoords(CPoint& point, CDC* pDC = NULL);
  void TransformToClientKoords(CRect& rect, CDC* pDC = NULL);
  BOOL MouseInClientRect();
  void UpdateSize();
  void SendScrollMessage();
  void StopExtendedScroll();

  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

  HCURSOR m_hCursor;
  int m_nMaxExtent;
  COLORREF m_crBackground;
  CPoint m_ptRubberStart;  // logical
  CPoint m_ptRubberEnd;    // client
  BOOL m_bRubberMode;
  UINT m_nRubberTimer;
  BOOL m_bRubberTimerOn;
  BYTE m_nEdgeBits;  // 1 left, 2 right, 4 top, 8 bottom
  int m_nMarkerWidth;
  COLORREF m_crMarker;
  BOOL m_bScrollMoving;
  BOOL m_bExtendedScroll;
  CPoint m_ptScrollOrigin;
  int m_nDeadSize;
  CPoint m_ptScrollLast;
  UINT m_nScrollTimer;
  YCenterWnd* m_pCenterWnd;
  CSize m_sizeScrollSpeed;
  int m_nZoom;
  int m_nPrintScaling;
  CPoint m_ptStable;
  YBaseZoomView* m_pFullScreenView;

 protected:
  // The zoomed mapping of OnPrepareDC for a given percentage (below 1 counts as 100).
  void PrepareZoomedDC(CDC* pDC, CPrintInfo* pInfo, int factor);

 private:
  void GetClientRectInScreenKoords(RECT* rect);
  void DrawRubberOutline();

  DECLARE_MESSAGE_MAP()
};
