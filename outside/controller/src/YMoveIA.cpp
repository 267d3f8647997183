#include "YMoveIA.h"

#include <cstdlib>

#include "YChangeScope.h"
#include "YDragSource.h"
#include "YRef.h"
#include "YViewAccess.h"

namespace {

// Pixels the pointer travels before a press becomes a drag.
constexpr int kDragDistance = 3;
// Half the frame shown around a free text's centre while it moves.
constexpr int kTextFrameX = 100;
constexpr int kTextFrameY = 50;

CPoint AsPoint(const bPosition_t& p) { return {p.x, p.y}; }

// The frame of an object or an OLE object, as stored.
template <class Occ>
CRect StoredRect(const B_DbObject& obj) {
  Occ occ;
  occ.transform(obj);
  const bPosition_t at = occ.Position();
  const bPosition_t size = occ.Size();
  return {at.x, at.y, at.x + size.x, at.y + size.y};
}

}  // namespace

YMoveIA::YMoveIA(YBaseIAStack* stack, YTools* tools, IModelView* view, POINT start, ISelectObject* pressed,
                 UINT flags)
    : YGestureIA(stack, tools, view), m_start(start), m_pPressed(pressed), m_nFlags(flags) {
  m_startModel = ctrl::ToModel(m_pView, m_start);
}

void YMoveIA::Collect() {
  m_nodes.clear();
  for (ISelectObject* item : ctrl::SelectionOf(GetBaseViewIface())) {
    B_DbObject obj;
    if (!ctrl::DbObjectOf(item, obj)) continue;
    Node node{obj, obj.ClassID(), {}};
    if (node.cls == kSelObjOcc) {
      node.rect = StoredRect<B_ObjOcc>(obj);
    } else if (node.cls == kSelComObjOcc) {
      node.rect = StoredRect<B_ComObjOcc>(obj);
    } else if (node.cls == kSelFreeTextOcc) {
      B_TextOcc occ;
      occ.transform(obj);
      const CPoint c = AsPoint(occ.Position());
      node.rect.SetRect(c.x - kTextFrameX, c.y - kTextFrameY, c.x + kTextFrameX, c.y + kTextFrameY);
    } else {
      continue;  // connections follow their ends
    }
    m_nodes.push_back(node);
  }
}

// The offset of the pointer from the press in model units; with the grid, the
// first node's corner lands on the grid and the others keep their distance.
CSize YMoveIA::OffsetTo(CPoint client) {
  CSize offset = ctrl::ToModel(m_pView, client) - m_startModel;
  if (m_nodes.empty() || !m_pView->GetUseGrid()) return offset;
  const Node& first = m_nodes.front();
  const CPoint ref = first.cls == kSelFreeTextOcc ? first.rect.CenterPoint() : first.rect.TopLeft();
  CPoint snapped;
  const int grid = static_cast<int>(m_pView->GetGrid());
  m_pView->SnapPointToGrid(ref + offset, snapped, grid);
  return snapped - ref;
}

void YMoveIA::DrawFrames() {
  HDC dc = nullptr;
  m_pView->GetHDC(dc);
  if (!dc) return;
  const int oldRop = SetROP2(dc, R2_NOT);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (const Node& node : m_nodes) {
    CRect r = node.rect + CPoint(m_offset.cx, m_offset.cy);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
  SelectObject(dc, oldBrush);
  SetROP2(dc, oldRop);
  ReleaseDC(WindowFromDC(dc), dc);
}

int YMoveIA::IAMouseMove(UINT flags, POINT& point) {
  if (!m_bDragging && !(flags & MK_LBUTTON)) {
    // The button went up where we did not hear it (nothing is captured before a drag).
    Cancel();
    return -1;
  }
  if (!m_bDragging) {
    if (std::abs(point.x - m_start.x) < kDragDistance && std::abs(point.y - m_start.y) < kDragDistance) return 1;
    m_bDragging = true;
    m_pView->CaptureMouse();
    Collect();
  }
  // Out of the view's window with the button down, the objects leave it as a drag.
  if ((flags & MK_LBUTTON) && m_pTools->m_pDrag && m_pTools->m_pDrag->Request(GetBaseViewIface(), point)) {
    Cancel();
    return -2;
  }
  const CSize offset = OffsetTo(point);
  if (m_bDrawn && offset == m_offset) return 1;
  if (m_bDrawn) DrawFrames();
  m_offset = offset;
  DrawFrames();
  m_bDrawn = true;
  return 1;
}

// A press inside the selection that did not drag is a click on the pressed item.
void YMoveIA::Click() {
  if (m_pPressed) ctrl::ClickSelect(m_pView, GetBaseViewIface(), m_pPressed, m_nFlags);
}

int YMoveIA::IALButtonUp(UINT, POINT& point) {
  if (!m_bDragging) {
    Click();
    return -2;
  }
  const CSize offset = OffsetTo(point);
  Cancel();
  if (offset == CSize(0, 0) || m_nodes.empty()) return -2;
  m_offset = offset;

  YRef<IModelDoc> doc(ctrl::BaseDocOf(GetBaseViewIface()), IID_IModelDoc);
  YChangeScope change(m_pView, doc.Get());
  if (!change.Ok()) return -2;
  std::list<B_DbObject> written;
  bool placed = false;
  bool stored = false;
  try {
    stored = Store(doc.Get(), written);
    if (stored) {
      placed = true;
      PlaceMovedObjects();
      stored = StoreCxns(doc.Get(), written);
    }
  } catch (...) {
    change.Close(false);
    if (placed) PlaceMovedObjects();
    throw;
  }
  if (!change.Close(stored)) {
    // The view placed the objects from the change that was undone: it takes
    // them back from the database.
    if (placed) PlaceMovedObjects();
    return -2;
  }
  // A null sender: the moving view re-reads what was written too.
  for (B_DbObject& occ : written) ctrl::AnnounceItem(GetBaseViewIface(), kHintItemChanged, occ);
  return -2;
}

// The view computes a connection's moved end from where its object is in the
// view, so the objects are re-read (from the open change) before their
// connections are routed.
void YMoveIA::PlaceMovedObjects() {
  for (Node& node : m_nodes)
    if (node.cls == kSelObjOcc) GetBaseViewIface()->Update(nullptr, kHintItemChanged, &node.occ);
}

bool YMoveIA::Store(IModelDoc* doc, std::list<B_DbObject>& written) {
  const CPoint by(m_offset.cx, m_offset.cy);
  for (const Node& node : m_nodes) {
    long refused = 1;
    if (node.cls == kSelObjOcc) {
      B_ObjOcc occ;
      occ.transform(node.occ);
      refused = doc->SetObjOccPosition(occ, node.rect.TopLeft() + by);
    } else if (node.cls == kSelComObjOcc) {
      B_ComObjOcc occ;
      occ.transform(node.occ);
      refused = doc->SetComObjOccPosition(occ, node.rect.TopLeft() + by);
    } else {
      B_TextOcc occ;
      occ.transform(node.occ);
      refused = doc->SetTextOccPosition(occ, node.rect.CenterPoint() + by);
    }
    if (refused) return false;
    written.push_back(node.occ);
  }
  return true;
}

bool YMoveIA::StoreCxns(IModelDoc* doc, std::list<B_DbObject>& written) {
  auto movedNode = [this](const B_ObjOcc& end) -> const Node* {
    for (const Node& node : m_nodes)
      if (node.cls == kSelObjOcc && node.occ == end) return &node;
    return nullptr;
  };
  ostk::list<B_DbObject> all;
  if (doc->GetModelObjects(all) != 0) return false;
  const CPoint by(m_offset.cx, m_offset.cy);
  for (const B_DbObject& obj : all) {
    if (obj.ClassID() != kSelCxnOcc) continue;
    B_CxnOcc cxn;
    cxn.transform(obj);
    const Node* source = movedNode(cxn.Source(0));
    const Node* target = movedNode(cxn.Target(0));
    if (!source && !target) continue;
    ostk::list<CPoint> route;
    if (source && target) {
      std::list<bPosition_t> points;
      cxn.GetPoints(points);
      for (const bPosition_t& p : points) route.push_back(AsPoint(p) + by);
    } else {
      const Node& moved = source ? *source : *target;
      const CRect after = moved.rect + by;
      if (m_pView->CompEdgeWithOneMovedNode(cxn, route, source ? 1 : 0, moved.rect.Size(), moved.rect.TopLeft(),
                                            moved.rect, after) != 0 ||
          route.size() < 2)
        continue;  // the view does not show it: its route stays as stored
    }
    if (doc->SetCxnOccPoints(cxn, route) != 0) return false;
    written.push_back(cxn);
  }
  return true;
}

void YMoveIA::Cancel() {
  if (m_bDrawn) DrawFrames();
  m_bDrawn = false;
  if (m_bDragging) ReleaseCapture();
  m_pView->SetInteractionMode(kModeNormal);
}
