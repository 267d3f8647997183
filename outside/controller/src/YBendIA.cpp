#include "YBendIA.h"

#include <algorithm>

#include "YViewAccess.h"

namespace {
enum : UINT { kHitBend = 2, kHitSegment = 3, kHitStart = 4, kHitEnd = 5 };
}

YBendIA::YBendIA(YBaseIAStack* stack, YTools* tools, IModelView* view, ISelectObject* cxn, UINT hitCode, POINT start)
    : YGestureIA(stack, tools, view), m_pCxn(cxn), m_nHit(hitCode) {
  m_startModel = ctrl::ToModel(m_pView, start);
  if (const IModelView::PointList* own = m_pView->GetEdgePointList(m_pCxn)) m_original = *own;
  // The press point sits on the route: bends and segments are picked where they are.
  m_pView->GetNearestPoint(m_pCxn, m_startModel, m_nHit);
  m_pView->SetInteractionMode(kModeRubberLines);
  m_pView->CaptureMouse();
}

IModelView::PointList YBendIA::RouteTo(CPoint at) {
  // The view edits the copy passed in: the new place first, then where it was grabbed.
  IModelView::PointList route = m_original;
  if (route.size() < 2) return {};
  if (m_nHit == kHitBend) {
    m_pView->CalcEdgeWithOneMovedBend(m_pCxn, at, m_startModel, route);
  } else if (m_nHit == kHitSegment) {
    m_pView->CalcEdgeWithNewPoints(m_pCxn, at, m_startModel, route);
  } else {
    // A moved end: the route without that end, ended anew at the port of the
    // same object nearest the pointer (for the start, walked backwards).
    if (m_nHit == kHitStart) std::reverse(route.begin(), route.end());
    route.pop_back();
    m_pView->AddEdgeLastPoint(route, m_pCxn, at, m_nHit == kHitStart);
    if (m_nHit == kHitStart) std::reverse(route.begin(), route.end());
  }
  return route;
}

int YBendIA::IAMouseMove(UINT, POINT& point) {
  const CPoint at = ctrl::ToModel(m_pView, point);
  if (at == m_startModel && !m_bMoved) return 1;
  m_bMoved = true;
  ShowRubberLines(RouteTo(at));
  return 1;
}

int YBendIA::IALButtonUp(UINT, POINT& point) {
  const CPoint at = ctrl::ToModel(m_pView, point);
  IModelView::PointList route = m_bMoved ? RouteTo(at) : IModelView::PointList{};
  Cancel();
  if (route.size() < 2 || route == m_original) return -2;
  // A bend dropped onto another bend is joined with it.
  if (m_nHit == kHitBend) {
    const auto inner = [&](const CPoint& p) { return &p != &route.front() && &p != &route.back(); };
    int same = 0;
    for (const CPoint& p : route) same += inner(p) && p == at;
    if (same > 1) m_pView->CalcEdgeWithUnionBends(m_pCxn, at, at, route);
  }
  if (m_pView->GetUseGrid()) {
    IModelView::PointList snapped;
    if (m_pView->SetPointListInGrid(route, snapped, m_pView->IsOrthogonal(m_pCxn)) == 0 && snapped.size() > 1)
      route = snapped;
  }
  if (!m_pView->InitLock(kDocLockChange)) return -2;
  // Once the connection resolved the view gave lock 1 back; otherwise it is ours to release.
  if (m_pView->SetNewEdgeListWithLock(m_pCxn, route) != 0) m_pView->ResetLock(kDocLockChange);
  return -2;
}

void YBendIA::Cancel() {
  ShowRubberLines({});
  m_pView->SetInteractionMode(kModeNormal);
  ReleaseCapture();
}
