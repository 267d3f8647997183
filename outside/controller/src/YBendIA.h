// Dragging a bend, a segment or an end of a selected connection. Rubber lines
// show the route the view computes for the pointer; on release the route is
// handed to the view under document lock 1 (the view takes lock 2, writes,
// announces and gives both back).
#pragma once

#include "YGestureIA.h"

interface ISelectObject;

class YBendIA : public YGestureIA {
 public:
  // hitCode: 2 an inner bend, 3 a segment, 4 the start, 5 the end.
  YBendIA(YBaseIAStack* stack, YTools* tools, IModelView* view, ISelectObject* cxn, UINT hitCode, POINT start);
  int IAMouseMove(UINT flags, POINT& point) override;
  int IALButtonDown(UINT, POINT&) override { return 1; }
  int IALButtonUp(UINT flags, POINT& point) override;
  void Cancel() override;

 private:
  IModelView::PointList RouteTo(CPoint model);

  ISelectObject* m_pCxn;
  UINT m_nHit;
  CPoint m_startModel;
  IModelView::PointList m_original;  // a copy: the view's own list changes when it re-reads
  bool m_bMoved = false;
};
