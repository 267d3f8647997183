// The diagram view: a zoom view that keeps the representations of one diagram
// in drawing order (with a spatial index beside the list), draws them over a
// grid of dots, keeps the selection, hit-tests points against representations
// and their placed texts, shows one tracker around the selected nodes, draws
// the rubber lines of a connection being drawn, and offers the hooks the model
// view fills in.
#pragma once

#include <list>

#include "YEdgeRepresentation.h"
#include "YNodeRepresentation.h"
#include "YRepList.h"
#include "YZoomView.h"

class YRasteredTracker;
class YFullScreenView;

class YEditorView : public YZoomView {
  DECLARE_DYNCREATE(YEditorView)
 public:
  YEditorView();
  ~YEditorView() override;

  virtual ISelectObject* GetSafeOccHit(CPoint const& point, UINT& hitCode);
  virtual int SelectionHit(CPoint const& point);
  virtual int GetTrackerRect(CRect& rect);
  virtual int AddSelectedRep(ISelectObject* item);
  virtual int RemoveSelectedRep(ISelectObject* item);
  virtual void ClearSelectedReps();
  virtual void GroupSelect(CRect rect);
  virtual void UpdateSelectionRect();
  virtual void SetOrthogonalCxns(int on) { m_bOrthogonalCxns = on; }
  virtual int IsOrthogonalCxns() { return m_bOrthogonalCxns; }
  // mode 1: a polyline of logical points, exclusive-or; 2: a focus mark at a client point.
  virtual void DrawRubberLines(std::list<CPoint> const& points, int mode);
  virtual void NewCxn(YRepresentation*, YRepresentation*, std::list<CPoint>&) {}
  // The route of an edge after one end node moved or was resized; computes only.
  virtual void CompEdgeWithOneMovedNode(YRepGraphEdge* edge, std::list<CPoint>& points, int sourceMoved,
                                        CSize oldSize, CPoint oldPosition, CRect, CRect);
  virtual void NewNode(UINT, POINT&) {}
  virtual UINT GetGrid() { return m_nGrid; }
  virtual void SetGrid(UINT grid) { m_nGrid = grid; }
  virtual int GetUseGrid() { return m_bUseGrid; }
  virtual void SetUseGrid(int on);
  virtual int GetShowGrid() { return m_bShowGrid; }
  virtual void SetShowGrid(int on);
  virtual short GetCenterTextAlign() { return m_nCenterTextAlign; }
  virtual YFullScreenView* GetFullScreenView() { return YZoomView::GetFullScreenView(); }
  virtual void OrthogonalModeChanged();

  void OnDraw(CDC* pDC) override;
  void SetZoom(int percent) override;
  void IncZoom() override;
  void DecZoom() override;
  void UpdateStablePoint() override;
  CRect GetModelledRegion() override;
  using YZoomView::GetModelledRegion;
  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // The one routine for letting go of a representation that is about to be
  // deleted: out of the selection, the list and the last placed-text hit.
  void ForgetRepresentation(YHasPlacingRep* rep);
  // The placed texts of rep are about to be deleted.
  void ForgetPlacedItemsOf(YHasPlacingRep* rep);
  ISelectObject* GetLastHitObject() const { return m_pLastHit; }
  YRasteredTracker* GetTracker() const { return m_pTracker; }

  // While a tracker runs its loop, a rebuild of the tracker only becomes due.
  void BeginTracking() { ++m_nTracking; }
  void EndTracking();
  bool IsTracking() const { return m_nTracking > 0; }

  YRepGraph* m_pGraph = nullptr;
  int m_nMode = 0;  // 2: rubber lines are being drawn
  YRepList m_reps;
  std::list<YHasPlacingRep*> m_selection;
  BOOL m_bOrthogonalCxns = TRUE;
  UINT m_nGrid = 40;
  BOOL m_bUseGrid = FALSE;
  BOOL m_bShowGrid = FALSE;
  BOOL m_bTrackingAllowed = TRUE;
  short m_nCenterTextAlign = 0;
  BOOL m_bTrackerSetsCursor = TRUE;
  std::list<CPoint> m_rubberPoints;

 protected:
  void ZoomChanged(int oldZoom, BOOL keepStable) override;
  void GetUpdateSelRect(CRect& rect);
  void OnTimer(UINT_PTR nIDEvent) { YZoomView::OnTimer(nIDEvent); }
  void InvalidateLogical(CRect rect);
  void InvalidateClient(CRect const& rect);

  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnUpdateTrackerRect(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  static YHasPlacingRep* RepOf(ISelectObject* item);
  // A listed representation is being destroyed: drop every pointer to it.
  void ForgetDestroyed(YRepresentation* rep);

  YRasteredTracker* m_pTracker = nullptr;
  ISelectObject* m_pLastHit = nullptr;
  YHasPlacingRep* m_pLastHitOwner = nullptr;
  int m_nTracking = 0;
  bool m_bTrackerRebuildDue = false;

  friend class YRepList;
};
