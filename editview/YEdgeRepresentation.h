// The base of every edge of the representation graph: the route from the
// source port to the target port, its hit tests, the editing of bends (free
// and orthogonal, on the own route or on a copy a caller passes in), the
// normalisation of routes, and the orthogonal router (YEdgeRouting.cpp).
#pragma once

#include <list>

#include "YNodeRepresentation.h"

struct bPosition_t;

class YEdgeRepresentation : public YHasPlacingRep {
  DECLARE_DYNAMIC(YEdgeRepresentation)
 public:
  using PointList = std::list<CPoint>;
  using iterator = PointList::iterator;

  explicit YEdgeRepresentation(CView* view) : YHasPlacingRep(view) {}
  ~YEdgeRepresentation() override;

  void* GetGraphElem(short& kind) override {
    kind = 1;
    return m_pGraphElem;
  }
  UINT IsClicked(CPoint const& p, int tolerance, YRepresentation*, YRepresentation*) override;
  // The route moves; the placed texts are placed along it by the connection class.
  void Move(CSize offset) override;
  short GetNearestItemPort(CPoint) override { return 0; }
  void DrawItemPort(CDC*, short) override {}

  virtual UINT IsClicked(CPoint const& p, int tolerance, PointList const& route);
  virtual UINT IsClicked2(CPoint const& p, int tolerance);
  virtual void GetNewPoints(CPoint const& p, PointList& out);
  virtual void MoveEdgepoint(CPoint& p);
  virtual void MoveEdgepointOrthogonal(CPoint& p);
  virtual int AvoidedGallow(CPoint const& p, PointList& route);
  virtual int AvoidedGallow(CPoint& p);
  virtual void UnionEdgepoints(iterator& other);
  virtual void UnionEdgepointsOrthogonal(iterator& first, iterator& second, int otherFirst);
  virtual void NewEdgepoint(CPoint& p, CPoint& grab);
  virtual void NewEdgepointOrthogonal(CPoint& p, CPoint& grab);
  virtual int IsOrthogonal() { return m_nOrthogonal; }
  virtual void SetOrthogonal(int orthogonal) { m_nOrthogonal = orthogonal; }
  virtual void SetEdgePointList(PointList& route);
  virtual void StorePointList() { m_storedPoints = m_points; }
  virtual void RestorePointList();
  virtual void UpdateBoundingRect();
  virtual void SetEdgeListAndUpdateBoundingRect(std::list<bPosition_t>& positions);
  virtual void CalcEdgeWithOneMovedBend(CPoint const& newPos, CPoint const& oldPos, PointList& route);
  virtual void CalcEdgeWithUnionBends(CPoint const& a, CPoint const& b, PointList& route);
  virtual void CalcEdgeWithNewPoints(CPoint const& p, CPoint const& grab, PointList& route);
  virtual void SetMode(ULONG mode) { m_nHitMode = mode; }
  // kind 2: onto the nearest point of the route; 3: onto the nearest axis-parallel segment.
  virtual void GetNearestPoint(CPoint& p, UINT kind);

  PointList const& GetEdgePointList() const { return m_points; }
  void SetGraphElem(YRepGraphEdge* edge) { m_pGraphElem = edge; }
  YRepGraphEdge* GetGraphEdge() const { return m_pGraphElem; }
  ULONG GetMode() const { return m_nHitMode; }
  // The edit position: the point the last locating operation chose (end() of its list when none).
  bool HasEditPosition() const { return m_pEditList != nullptr; }
  iterator GetEditPosition() const { return m_itEdit; }
  void SetEditPosition(PointList& route, iterator at);
  void ClearEditPosition() { m_pEditList = nullptr; }
  PointList& EditablePoints() { return m_points; }

  static void OptimizePoints(PointList& route);

  // The orthogonal router.
  static void AddPoint(PointList& pts, CPoint p);
  static void LeaveObject(YNodeRepresentation* node, PointList& pts, CPoint target);
  static void AddLastPoint(PointList& pts, YNodeRepresentation* from, YNodeRepresentation* to, CPoint p,
                           int orthogonal);
  static void ComputeEdgeNew(YNodeRepresentation* from, YNodeRepresentation* to, PointList& pts, int orthogonal);
  static void ComputeEdgeNewWithoutPorts(YNodeRepresentation* from, YNodeRepresentation* to, PointList& pts);

 protected:
  virtual int EdgePartHit(CPoint const& p, CPoint const& a, CPoint const& b);

  PointList m_points;
  PointList m_storedPoints;
  iterator m_itEdit;
  PointList* m_pEditList = nullptr;
  ULONG m_nHitMode = 0;  // 0 nothing, 2 inner bend, 3 segment, 4 start, 5 end
  int m_nOrthogonal = 0;
  YRepGraphEdge* m_pGraphElem = nullptr;

 private:
  UINT PolylineHit(CPoint const& p, int tolerance, PointList const& route, bool endsNeedSelection);
  void OrthogonalMove(PointList& route, iterator e, CPoint const& p);
  static void InsertDetour(PointList& route, iterator e, CPoint const& p, CPoint const& grab);
  bool EditIn(const PointList& route) const { return m_pEditList == &route; }
};
