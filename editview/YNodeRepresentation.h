// The base of every node of the representation graph: its graph node, size
// accessors, the connection-port contract (none here), the nine item ports
// where placed texts stand, the hit test and the port-side classification.
#pragma once

#include <graph/Graph.h>

#include "YHasPlacingRep.h"

class YEdgeRepresentation;
class YNodeRepresentation;
using YRepGraph = Graph<YNodeRepresentation*, YEdgeRepresentation*>;
using YRepGraphNode = GraphNode<YNodeRepresentation*, YEdgeRepresentation*>;
using YRepGraphEdge = GraphEdge<YNodeRepresentation*, YEdgeRepresentation*>;

class YNodeRepresentation : public YHasPlacingRep {
  DECLARE_DYNAMIC(YNodeRepresentation)
 public:
  enum PORTSIDE { Top = 1, Right = 2, Bottom = 3, Left = 4 };

  explicit YNodeRepresentation(CView* view) : YHasPlacingRep(view) {}
  YNodeRepresentation() : YHasPlacingRep(nullptr) {}

  void* GetGraphElem(short& kind) override {
    kind = 0;
    return m_pGraphElem;
  }
  // Not hit in state 3 or 4; left and top edges inside, right and bottom outside.
  UINT IsClicked(CPoint const& p, int tolerance, YRepresentation*, YRepresentation*) override;
  int GetWidth() override { return m_rcBounding.right - m_rcBounding.left; }
  int GetHeight() override { return m_rcBounding.bottom - m_rcBounding.top; }
  // Region index: 0 centre, 1 top, 2 top right ... 8 top left; -1 none.
  short GetNearestItemPort(CPoint p) override;
  // Inverts the 40 x 40 marker of item port 1..9; drawing it twice restores the picture.
  void DrawItemPort(CDC* pDC, short code) override;
  virtual CSize GetSize() { return CSize(GetWidth(), GetHeight()); }
  // Nonzero with the port written when the node has a connection port for point.
  virtual int GetNearestPort(CPoint const& point, CPoint& port, int alignToGrid, int methodPorts, long cxnType,
                             int sourceEnd);
  virtual short GetOrderNum() { return -1; }

  void SetGraphElem(YRepGraphNode* node) { m_pGraphElem = node; }
  YRepGraphNode* GetGraphNode() const { return m_pGraphElem; }

  static PORTSIDE CalcPortSide(CPoint const& p, CPoint const& pos, CSize const& size);
  static PORTSIDE CalcPortSide(CPoint const& p, YNodeRepresentation* node);

 protected:
  void MovePlaceRectToPosition(CRect&, short) override {}

  YRepGraphNode* m_pGraphElem = nullptr;
};
