// Small stand-ins for the model classes: nodes with a fixed set of ports,
// edges, and placed texts of a given size whose writes can be refused.
#pragma once

#include <modeldb.h>

#include <vector>

#include "YEdgeRepresentation.h"
#include "YNodeRepresentation.h"
#include "YPlaceableRep.h"

namespace fakes {

// Draw and StoreToDb leave a trace, a counter and a list of masks, that the tests read back. The
// ports are a plain public vector and the view may be null, so a scene needs neither a window nor
// a database.
class Node : public YNodeRepresentation {
 public:
  explicit Node(CRect r, std::vector<CPoint> portList = {}, CView* view = nullptr)
      : YNodeRepresentation(view), ports(std::move(portList)) {
    SetBoundingRect(r);
    SetUpdateRect(r);
  }
  // Tests hand over texts made with new and never delete them, so their release is left to the
  // node.
  ~Node() override { DeletePlacedItems(); }
  void Draw(CDC* pDC, ZNVDrawParam* param) override {
    YHasPlacingRep::Draw(pDC, param);
    ++draws;
    if (m_eBaseState == bsDeleted) return;
    CBrush brush(m_eBaseState == bsSelected ? RGB(200, 0, 0) : RGB(0, 0, 200));
    pDC->FillRect(&m_rcBounding, &brush);
  }
  void UpdateFromDb(long) override {}
  int StoreToDb(long mask) override {
    stores.push_back(mask);
    return 0;
  }
  // With no ports the result is 0 and port keeps its old value. The squares are formed in double
  // so that they cannot overflow an int, and the strict comparison keeps the first of two equally
  // near ports.
  int GetNearestPort(CPoint const& p, CPoint& port, int, int, long, int) override {
    if (ports.empty()) return 0;
    double best = 1e300;
    for (CPoint const& q : ports) {
      const double d = double(q.x - p.x) * (q.x - p.x) + double(q.y - p.y) * (q.y - p.y);
      if (d < best) best = d, port = q;
    }
    return 1;
  }
  std::vector<CPoint> ports;
  std::vector<long> stores;
  int draws = 0;

 protected:
  // Centred texts stack inside the node, every other place above it.
  void MovePlaceRectToPosition(CRect& block, short place) override {
    // The block has to arrive with its corner at the origin, since it is shifted rather than
    // placed. For a node at (0, 100, 100, 200), a block of 100 by 50 for place 2 is shifted by (0,
    // 50) and so ends on the node's top edge.
    const int w = block.Width(), h = block.Height();
    if (place == 5) block.OffsetRect(m_rcBounding.left + (GetWidth() - w) / 2, m_rcBounding.top);
    else block.OffsetRect(m_rcBounding.left, m_rcBounding.top - h);
  }
};

class Edge : public YEdgeRepresentation {
 public:
  explicit Edge(std::list<CPoint> route = {}, int orthogonal = 1, CView* view = nullptr) : YEdgeRepresentation(view) {
    SetOrthogonal(orthogonal);
    if (!route.empty()) {
      SetEdgePointList(route);
      SetUpdateRect(m_rcBounding);
    }
  }
  void Draw(CDC* pDC, ZNVDrawParam*) override {
    ++draws;
    if (m_points.empty() || m_eBaseState == bsDeleted) return;
    pDC->MoveTo(m_points.front());
    for (CPoint const& p : m_points) pDC->LineTo(p);
  }
  void UpdateFromDb(long) override {}
  int StoreToDb(long) override { return 0; }
  int draws = 0;

 protected:
  void MovePlaceRectToPosition(CRect&, short) override {}
};

class Text : public YPlaceableRep {
 public:
  Text(CSize s, short place, short order, short align = 0, long refuse = 0)
      : YPlaceableRep(nullptr), size(s), refuseMask(refuse) {
    m_nPlace = place;
    m_nOrderNum = order;
    m_nAlign = align;
  }
  void Draw(CDC*, ZNVDrawParam*) override {}
  void UpdateFromDb(long) override {}
  // A refused mask is recorded like an accepted one. The refusal needs the exact mask; a shared
  // bit is not enough.
  int StoreToDb(long mask) override {
    stores.push_back(mask);
    return mask == refuseMask ? 1 : 0;
  }
  CSize GetSize(CDC*) override {
    ++measures;
    return size;
  }
  void SetNewRect(CRect& r) override {
    SetBoundingRect(r);
    SetUpdateRect(r);
  }
  CSize size;
  long refuseMask;
  std::vector<long> stores;
  int measures = 0;
};

}  // namespace fakes
