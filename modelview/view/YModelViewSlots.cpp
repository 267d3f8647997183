// IModelView: the controller's interactions on the view and the model. Each
// slot resolves its representation arguments to exactly the class it needs,
// answers 1 (or the slot's own failure value) for a missing or wrong one, and
// never lets an exception out.
#include <YRasteredTracker.h>
#include <YRegistry.h>
#include <YResourceCache.h>
#include <YSymbol.h>
#include <method/Method.h>
#include <method/MethodIds.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/SelectionCodes.h>

#include <typeinfo>

#include "YModelCxnRep.h"
#include "YModelObjRep.h"
#include "YModelTxtRep.h"
#include "YModelView.h"
#include "YModelViewGuards.h"
#include "SnapPointToGrid.h"
#include "YModelViewOle.h"

namespace {

// A representation argument: any interface of a representation, resolved
// through IRepresentationSelect; the interface is released with the argument.
class RepArg {
 public:
  // A null argument, a refused interface and a null representation all end with m_rep null, so a
  // slot has one condition to test. The reference gained by QueryInterface is kept in m_sel even
  // when there is no representation, and the destructor gives it back.
  explicit RepArg(IUnknown* arg) {
    void* p = nullptr;
    if (arg != nullptr && arg->QueryInterface(IID_IRepresentationSelect, &p) == S_OK && p != nullptr) {
      m_sel = static_cast<IRepresentationSelect*>(p);
      m_rep = m_sel->GetRepresentation();
    }
  }
  // Runs on each way out of a slot, early returns and exceptions included, so the slots need no
  // release code.
  ~RepArg() {
    if (m_sel != nullptr) m_sel->Release();
  }
  // A copy would release the same reference a second time.
  RepArg(const RepArg&) = delete;
  RepArg& operator=(const RepArg&) = delete;
  bool Missing() const { return m_rep == nullptr; }
  // The representation when its run-time class is exactly T.
  template <class T>
  T* Exact() const {
    // The null test has to come first, because typeid on a dereferenced null pointer throws
    // std::bad_typeid. Comparing typeid turns away classes derived from T, which a dynamic_cast
    // alone would let through.
    return m_rep != nullptr && typeid(*m_rep) == typeid(T) ? dynamic_cast<T*>(m_rep) : nullptr;
  }
  template <class T>
  T* Kind() const {
    // Accepts T and classes derived from it, as GetNearestPoint needs for YEdgeRepresentation. A
    // null m_rep needs no test, since dynamic_cast passes null through.
    return dynamic_cast<T*>(m_rep);
  }
  // A connection that has its graph edge with an object at each end.
  YModelCxnRep* CxnWithEdge(YModelObjRep** from = nullptr, YModelObjRep** to = nullptr) const {
    // Gives null unless the whole chain holds: the exact connection class, a graph element of kind
    // 1, and a YModelObjRep at both ends. Both output pointers are optional and are written only
    // on success, so callers test the result before they use them.
    auto* cxn = Exact<YModelCxnRep>();
    if (cxn == nullptr) return nullptr;
    short kind = -1;
    auto* edge = static_cast<YRepGraphEdge*>(cxn->GetGraphElem(kind));
    // The graph element comes with its kind in a separate output value. It may be used as an edge
    // only when that kind is 1, so this test stands before the first access through the pointer.
    if (edge == nullptr || kind != 1) return nullptr;
    // An end can lack its node, or the node can carry something other than an object. Both cases
    // give null here and make the lookup fail below.
    YModelObjRep* s = edge->GetSource() ? dynamic_cast<YModelObjRep*>(edge->GetSource()->m_element) : nullptr;
    YModelObjRep* t = edge->GetTarget() ? dynamic_cast<YModelObjRep*>(edge->GetTarget()->m_element) : nullptr;
    if (s == nullptr || t == nullptr) return nullptr;
    if (from) *from = s;
    if (to) *to = t;
    return cxn;
  }

 private:
  // The one reference this class owns. m_rep is a plain pointer without a reference of its own
  // here, so slots use it while the RepArg is alive.
  IRepresentationSelect* m_sel = nullptr;
  YRepresentation* m_rep = nullptr;
};

// The profile and section under which ToggleOverview stores the overview setting.
constexpr const char* kProfile = "KEST-Atrium";
constexpr const char* kSection = "ModelApp";

}  // namespace

// Defines one interface method: it finds the view as pThis and runs the body under the guard, with
// failure as the answer when an exception is caught. The body is variadic because braces do not
// protect commas from the preprocessor; a declaration such as "auto *f = ..., *t = ..." would
// otherwise split it into several arguments. The parameter list comes in its own parentheses, so
// its commas are harmless.
#define MV_SLOT(ret, name, params, failure, ...)              \
  STDMETHODIMP_(ret) YModelView::XModelView::name params {    \
    METHOD_PROLOGUE(YModelView, ModelView)                    \
    KEST_MV_GUARDED(failure, __VA_ARGS__)                     \
  }

// --- zoom, overview, drawing ---------------------------------------------------------------------

MV_SLOT(long, Reserved3, (), 0, return 0;)
MV_SLOT(long, SetZoom, (int percent), 1, {
  pThis->SetZoom(percent);
  pThis->WriteZoom();
  return 0;
})
MV_SLOT(long, DoFullScreenMode, (), 1, {
  pThis->DoFullScreenMode();
  return 0;
})
MV_SLOT(long, GetAktZoom, (), 0, return pThis->GetAktZoom();)
MV_SLOT(long, GetMaxZoom, (), 0, return pThis->GetMaxZoom();)
MV_SLOT(long, GetMinZoom, (), 0, return pThis->GetMinZoom();)
MV_SLOT(long, ToggleOverview, (), 0, {
  const BOOL mode = pThis->m_bOverviewMode ? FALSE : TRUE;
  pThis->SetOverviewMode(mode);
  YRegistry::WriteProfileInt(kProfile, kSection, "WithOverview", mode);
  return mode;
})
MV_SLOT(long, Draw, (CDC * dc, ZNVDrawParam* param), 1, {
  pThis->Draw(dc, param);
  return 0;
})
MV_SLOT(long, DrawInvertedMark, (CPoint const& point), 1, {
  CClientDC dc(pThis);
  pThis->OnPrepareDC(&dc, nullptr);
  const int old = dc.SetROP2(R2_NOT);
  dc.Rectangle(point.x - 10, point.y - 10, point.x + 10, point.y + 10);
  dc.SetROP2(old);
  return 0;
})
MV_SLOT(long, InvalidateRect, (RECT const* client), 1, {
  pThis->InvalidateRect(client, TRUE);
  return 0;
})

// --- hit tests and selection ---------------------------------------------------------------------

MV_SLOT(long, SetTrackerCursor, (BOOL on), 1, {
  pThis->m_bTrackerSetsCursor = on;
  return 0;
})
MV_SLOT(long, SelectionHit, (CPoint const& client), 0, return pThis->SelectionHit(client);)
MV_SLOT(ISelectObject*, GetSafeOccHit, (CPoint const& client, UINT& hitCode), nullptr,
        return pThis->GetSafeOccHit(client, hitCode);)
MV_SLOT(long, AddSelectedRep, (ISelectObject * item), 0, return pThis->AddSelectedRep(item);)
MV_SLOT(long, RemoveSelectedRep, (ISelectObject * item), 0, return pThis->RemoveSelectedRep(item);)
MV_SLOT(long, ClearSelectedReps, (), 1, {
  pThis->ClearSelectedReps();
  return 0;
})
MV_SLOT(long, GroupSelect, (CRect rect), 1, {
  pThis->GroupSelect(rect);
  return 0;
})
MV_SLOT(long, SelectAll, (), 1, {
  for (YHasPlacingRep* rep : pThis->m_reps) {
    const BaseState s = rep->GetBaseState();
    // Inert representations cannot be selected, and one already selected is in m_selection and
    // would be entered twice. Of five representations with one inert and two selected, two are
    // added.
    if (s == bsInert || s == bsSelected) continue;
    // State and list are changed together here, without AddSelectedRep; the selection rectangle
    // and the repaint follow once after the loop instead of once per item.
    rep->SetBaseState(bsSelected);
    pThis->m_selection.push_back(rep);
  }
  pThis->UpdateSelectionRect();
  if (pThis->GetSafeHwnd() != nullptr) pThis->CWnd::InvalidateRect(nullptr, TRUE);
  return 0;
})
MV_SLOT(long, TrackerHandleHit, (CPoint const& client), 1, {
  YRasteredTracker* tracker = pThis->GetTracker();
  if (tracker == nullptr) return 1;
  const int hit = tracker->HitTest(client);
  return hit < 0 || hit == 8 ? 1 : 0;
})
MV_SLOT(ISelectObject*, GetLastHitObject, (), nullptr, return pThis->GetLastHitObject();)
MV_SLOT(ISelectObject*, GetButtonDownItem, (UINT * hitCode), nullptr, {
  if (hitCode != nullptr) *hitCode = pThis->m_nButtonDownHit;
  return pThis->m_pButtonDownItem;
})

// --- rubber band, rubber lines, cursor, capture --------------------------------------------------

MV_SLOT(long, InitRubberMode, (CPoint client), 1, {
  pThis->InitRubberMode(client);
  return 0;
})
MV_SLOT(long, DrawRubberRect, (CPoint client, BOOL undrawFirst), 1, {
  pThis->DrawRubberRect(client, undrawFirst);
  return 0;
})
MV_SLOT(long, EndRubberMode, (), 1, {
  pThis->UndrawRubberRect();
  pThis->ResetRubberMode();
  if (pThis->m_bRubberTimerOn) {
    // The timer is stopped by its stored id before that id is cleared. With the flag down, a
    // second EndRubberMode passes this block by.
    pThis->KillTimer(pThis->m_nRubberTimer);
    pThis->m_bRubberTimerOn = FALSE;
    pThis->m_nRubberTimer = 0;
  }
  return 0;
})
MV_SLOT(HICON, ChangeCursor, (HICON cursor), nullptr, return pThis->ChangeCursor(cursor);)
MV_SLOT(long, CaptureMouse, (), 1, {
  pThis->SetCapture();
  return 0;
})
MV_SLOT(long, MouseInClientRect, (), 0, return pThis->MouseInClientRect();)
MV_SLOT(long, EndFreeZooming, (CPoint client, BOOL cancel), 1, {
  pThis->EndFreeZooming(client, cancel);
  pThis->WriteZoom();
  return 0;
})
MV_SLOT(long, DrawRubberLines, (PointList const& points, int kind), 1, {
  pThis->DrawRubberLines(points, kind);
  return 0;
})

// --- routes and connections ----------------------------------------------------------------------

MV_SLOT(long, NewCxn, (IUnknown * source, IUnknown* target, B_CxnOcc& occ), 1, {
  RepArg a(source);
  if (a.Missing()) return 1;
  RepArg b(target);
  if (b.Missing()) return 1;
  auto *from = a.Exact<YModelObjRep>(), *to = b.Exact<YModelObjRep>();
  if (from == nullptr || to == nullptr) return 1;
  pThis->NewCxn(from, to, occ);
  return 0;
})
MV_SLOT(long, LeaveObject, (IUnknown * object, PointList& route, CPoint target), 1, {
  RepArg a(object);
  if (a.Missing()) return 1;
  if (auto* obj = a.Exact<YModelObjRep>()) YEdgeRepresentation::LeaveObject(obj, route, target);
  return 0;
})
MV_SLOT(long, AddPoint, (PointList & route, CPoint point), 1, {
  YEdgeRepresentation::AddPoint(route, point);
  return 0;
})
MV_SLOT(long, AddEdgeLastPoint, (PointList & route, IUnknown* cxn, CPoint point, BOOL reverse), 1, {
  RepArg a(cxn);
  YModelObjRep *source = nullptr, *target = nullptr;
  YModelCxnRep* rep = a.CxnWithEdge(&source, &target);
  if (rep == nullptr) return 1;
  const int orthogonal = rep->IsOrthogonal();
  if (reverse)
    YEdgeRepresentation::AddLastPoint(route, target, source, point, orthogonal);
  else
    YEdgeRepresentation::AddLastPoint(route, source, target, point, orthogonal);
  return 0;
})
MV_SLOT(long, AddLastPoint, (PointList & route, IUnknown* from, IUnknown* to, CPoint point, BOOL orthogonal), 1, {
  RepArg a(from);
  if (a.Missing()) return 1;
  RepArg b(to);
  if (b.Missing()) return 1;
  auto *f = a.Exact<YModelObjRep>(), *t = b.Exact<YModelObjRep>();
  if (f == nullptr || t == nullptr) return 1;
  YEdgeRepresentation::AddLastPoint(route, f, t, point, orthogonal);
  return 0;
})
MV_SLOT(long, ComputeEdgeNew, (IUnknown * from, IUnknown* to, PointList& route, BOOL orthogonal), 1, {
  RepArg a(from);
  if (a.Missing()) return 1;
  RepArg b(to);
  if (b.Missing()) return 1;
  auto *f = a.Exact<YModelObjRep>(), *t = b.Exact<YModelObjRep>();
  if (f == nullptr || t == nullptr) return 1;
  YEdgeRepresentation::ComputeEdgeNew(f, t, route, orthogonal);
  return 0;
})
MV_SLOT(IModelView::PointList*, GetEdgePointList, (IUnknown * cxn), nullptr, {
  RepArg a(cxn);
  YModelCxnRep* rep = a.CxnWithEdge();
  return rep != nullptr ? &rep->EditablePoints() : nullptr;
})
MV_SLOT(long, IsEdgeClicked, (IUnknown * cxn, CPoint const& point, int tolerance, PointList const& route), 1, {
  RepArg a(cxn);
  auto* rep = a.Exact<YModelCxnRep>();
  if (rep == nullptr) return 1;
  return static_cast<long>(rep->IsClicked(point, tolerance, route));
})
MV_SLOT(long, CalcEdgeWithOneMovedBend, (IUnknown * cxn, CPoint const& a, CPoint const& b, PointList& out), 1, {
  RepArg r(cxn);
  auto* rep = r.Exact<YModelCxnRep>();
  if (rep == nullptr) return 1;
  rep->CalcEdgeWithOneMovedBend(a, b, out);
  return 0;
})
MV_SLOT(long, CalcEdgeWithUnionBends, (IUnknown * cxn, CPoint const& a, CPoint const& b, PointList& out), 1, {
  RepArg r(cxn);
  auto* rep = r.Exact<YModelCxnRep>();
  if (rep == nullptr) return 1;
  rep->CalcEdgeWithUnionBends(a, b, out);
  return 0;
})
MV_SLOT(long, CalcEdgeWithNewPoints, (IUnknown * cxn, CPoint const& a, CPoint const& b, PointList& out), 1, {
  RepArg r(cxn);
  auto* rep = r.Exact<YModelCxnRep>();
  if (rep == nullptr) return 1;
  rep->CalcEdgeWithNewPoints(a, b, out);
  return 0;
})
MV_SLOT(long, SetNewEdgeListWithLock, (IUnknown * cxn, PointList& route), 1, {
  RepArg r(cxn);
  auto* rep = r.Exact<YModelCxnRep>();
  if (rep == nullptr) return 1;  // lock 1 stays with the caller
  return pThis->SetNewEdgeListWithLock(rep, route) ? 0 : 1;
})
MV_SLOT(long, InitLock, (DocLockType kind), 0, return pThis->InitLock(kind);)
MV_SLOT(long, ResetLock, (DocLockType kind), 1, {
  pThis->ResetLock(kind);
  return 0;
})
MV_SLOT(long, SetEdgeInGrid,
        (PointList const& in, PointList& out, BOOL orthogonal, IUnknown* source, IUnknown* target), 1, {
          RepArg a(source);
          if (a.Missing()) return 1;
          RepArg b(target);
          if (b.Missing()) return 1;
          auto *s = a.Exact<YModelObjRep>(), *t = b.Exact<YModelObjRep>();
          if (s == nullptr || t == nullptr) return 1;
          pThis->SetEdgeInGrid(in, out, orthogonal, 1, s->GetPosition(), t->GetPosition(), s, t);
          return 0;
        })
MV_SLOT(long, SetPointListInGrid, (PointList const& in, PointList& out, BOOL orthogonal), 1, {
  pThis->SetEdgeInGrid(in, out, orthogonal, 0, CPoint(0, 0), CPoint(0, 0), nullptr, nullptr);
  return 0;
})
MV_SLOT(long, GetNearestPort,
        (IUnknown * object, CPoint client, CPoint& port, int alignToGrid, int methodPorts, long cxnType,
         int reserved),
        1, {
          CPoint p = client;
          {
            CClientDC dc(pThis);
            pThis->OnPrepareDC(&dc, nullptr);
            pThis->TransformToModelKoords(p, &dc);
          }
          RepArg a(object);
          if (a.Missing()) return 1;
          auto* obj = a.Exact<YModelObjRep>();
          if (obj == nullptr) return 0;
          return obj->GetNearestPort(p, port, alignToGrid, methodPorts, cxnType, reserved);
        })
MV_SLOT(long, GetNearestPoint, (IUnknown * edge, CPoint& point, UINT kind), 1, {
  RepArg a(edge);
  auto* rep = a.Kind<YEdgeRepresentation>();
  if (rep == nullptr) return 1;
  rep->GetNearestPoint(point, kind);
  return 0;
})
MV_SLOT(long, IsOrthogonal, (IUnknown * cxn), 0, {
  RepArg a(cxn);
  auto* rep = a.Exact<YModelCxnRep>();
  return rep != nullptr ? rep->IsOrthogonal() : 0;
})
MV_SLOT(long, ComputeNewEdgeRoute, (IUnknown * cxn), 1, {
  RepArg a(cxn);
  auto* rep = a.Exact<YModelCxnRep>();
  if (rep == nullptr) return 1;
  pThis->ComputeNewEdgeRoute(rep);
  return 0;
})
MV_SLOT(long, GetEdgeNodes, (IUnknown * cxn, ISelectObject** source, ISelectObject** target), 1, {
  RepArg a(cxn);
  YModelObjRep *s = nullptr, *t = nullptr;
  if (a.CxnWithEdge(&s, &t) == nullptr) return 1;
  if (source != nullptr) *source = s->GetSafeSelectObject();
  if (target != nullptr) *target = t->GetSafeSelectObject();
  return 0;
})
MV_SLOT(long, CompEdgeWithOneMovedNode,
        (B_DbObject & cxnOcc, PointList& out, int sourceMoved, CSize offset, CPoint point, CRect oldRect,
         CRect newRect),
        1, {
          const B_DbObject occ = cxnOcc;
          YRepList::iterator it;
          if (!pThis->FindRepByOcc(occ, it)) return 1;
          short kind = -1;
          void* elem = (*it)->GetGraphElem(kind);
          if (elem != nullptr && kind == 1)
            pThis->CompEdgeWithOneMovedNode(static_cast<YRepGraphEdge*>(elem), out, sourceMoved, offset, point,
                                            oldRect, newRect);
          return 0;
        })

// Gives each object its symbol's default size about its old centre; the
// objects and their re-routed connections are announced, so other views follow.
MV_SLOT(long, SetDefaultSymbolSize, (std::list<B_ObjOcc> & occs), 1, {
  if (pThis->m_pDocContext == nullptr || pThis->m_pModelDoc == nullptr) return 1;
  IUnknown* method = pThis->m_pDocContext->GetMethodUnknown();
  if (method == nullptr) return 1;
  for (B_ObjOcc& occ : occs) {
    // The old size and position are read before the document is changed; the new corner and the
    // re-routing at the end are both computed from them.
    const bPosition_t size = occ.Size(), pos = occ.Position();
    YSymbol* symbol = YSymbol::GetSymbolStatic(occ.SymbolNum(), method);
    // Any refusal in this loop ends the slot with 1. Objects handled in earlier rounds keep their
    // new size, as nothing here takes them back.
    if (symbol == nullptr) return 1;
    const int w = symbol->m_nDefaultWidth, h = symbol->m_nDefaultHeight;
    // The old centre minus half the new size. An object at x = 100 that is 40 wide and gets a
    // default width of 60 moves to 100 + 20 - 30 = 90; it then spans 90 to 150 and its centre
    // stays at 120. The halves are integer divisions, so odd sizes can shift the centre by a
    // fraction of a unit.
    const CPoint np(pos.x + size.x / 2 - w / 2, pos.y + size.y / 2 - h / 2);
    // The document is written first, position and then size. The representation still shows the
    // old state until UpdateFromDb below.
    if (pThis->m_pModelDoc->SetObjOccPosition(occ, np) != 0) return 1;
    if (pThis->m_pModelDoc->SetObjOccSize(occ, CSize(w, h)) != 0) return 1;
    YRepList::iterator it;
    if (!pThis->FindRepByOcc(occ, it)) return 1;
    YHasPlacingRep& found = **it;
    // The static_cast below is valid only after this test of the exact class.
    if (typeid(found) != typeid(YModelObjRep)) return 1;
    auto* rep = static_cast<YModelObjRep*>(&found);
    // The bounds are taken before the update and joined with those after it, so the repaint also
    // wipes the place the object has left.
    CRect area = rep->GetBoundingRect();
    rep->UpdateFromDb(0x12);
    area.UnionRect(&area, &rep->GetBoundingRect());
    if (pThis->GetSafeHwnd() != nullptr) {
      // The bounds are in model coordinates while the window invalidates in client coordinates.
      // The mapping can swap edges, hence the NormalizeRect before the rectangle is enlarged.
      pThis->TransformToClientKoords(area);
      area.NormalizeRect();
      // Leaves room around the bounds for tracker handles. Without a tracker the size 4 is used,
      // which gives a margin of 12: an area from 100 to 160 is repainted from 88 to 172.
      const int margin = 3 * (pThis->GetTracker() != nullptr ? pThis->TrackerHandleSize() : 4);
      area.InflateRect(margin, margin);
      pThis->CWnd::InvalidateRect(&area, TRUE);
    }
    // The object may belong to the selection, whose rectangle would otherwise keep the old bounds.
    pThis->UpdateSelectionRect();
    pThis->AnnounceToOthers(kHintItemChanged, &occ);
    // Comes last, when document and representation both have the new bounds. It gets the old
    // position and size together with the old and the new rectangle; in the example above these
    // span 100 to 140 and 90 to 150 in x.
    pThis->CompEdgesNew(rep, CPoint(pos.x, pos.y), CSize(size.x, size.y),
                          CRect(pos.x, pos.y, pos.x + size.x, pos.y + size.y), CRect(np.x, np.y, np.x + w, np.y + h));
  }
  return 0;
})

// Rebuilds a connection's stored route from its end objects; the view shows
// the stored route and so do the others, so no later store brings back the old one.
MV_SLOT(long, RecalcCxnRoute, (B_CxnOcc & occ), 1, {
  if (pThis->m_pModelDoc == nullptr) return 1;
  YRepList::iterator it;
  if (!pThis->FindRepByOcc(occ, it)) return 1;
  YHasPlacingRep& found = **it;
  if (typeid(found) != typeid(YModelCxnRep)) return 1;
  auto* cxn = static_cast<YModelCxnRep*>(&found);
  short kind = -1;
  auto* edge = static_cast<YRepGraphEdge*>(cxn->GetGraphElem(kind));
  if (edge == nullptr || kind != 1) return 1;
  auto* source = edge->GetSource() ? dynamic_cast<YModelObjRep*>(edge->GetSource()->m_element) : nullptr;
  auto* target = edge->GetTarget() ? dynamic_cast<YModelObjRep*>(edge->GetTarget()->m_element) : nullptr;
  if (source == nullptr || target == nullptr) return 1;
  const std::vector<CPoint> old(cxn->GetEdgePointList().begin(), cxn->GetEdgePointList().end());
  if (old.size() < 2) return 1;
  std::list<CPoint> route{old.front()};
  if (old.size() > 2) {
    // The first old point is already in the route. The second is not copied but given as the
    // target to head for when leaving the source, so the first leg is computed anew. A route of
    // two points skips this block and goes straight to AddLastPoint.
    YEdgeRepresentation::LeaveObject(source, route, old[1]);
    // Feeds in the inner bends again and stops before the last point, which AddLastPoint receives.
    // With five old points, old[1] went to LeaveObject, k runs over 2 and 3, and old[4] is left
    // for the end. With three points the loop does not run.
    for (size_t k = 2; k + 1 < old.size(); ++k) YEdgeRepresentation::AddPoint(route, old[k]);
  }
  YEdgeRepresentation::AddLastPoint(route, source, target, old.back(), 1);
  ostk::list<CPoint> points(route.begin(), route.end());
  if (pThis->m_pModelDoc->SetCxnOccPoints(occ, points) != 0) return 1;
  CRect area = cxn->GetBoundingRect();
  cxn->UpdateFromDb(0x800);
  area.UnionRect(&area, &cxn->GetBoundingRect());
  area.InflateRect(10, 10);
  pThis->InvalidateModelRect(area);
  B_CxnOcc announced = cxn->GetOcc();
  pThis->AnnounceToOthers(kHintItemChanged, &announced);
  return 0;
})

// --- grid settings, coordinates ------------------------------------------------------------------

MV_SLOT(long, IsOrthogonalCxns, (), 0, return pThis->IsOrthogonalCxns();)
MV_SLOT(long, SetOrthogonalCxns, (BOOL on), 1, {
  pThis->SetOrthogonalCxns(on);
  return 0;
})
MV_SLOT(long, GetUseGrid, (), 0, return pThis->GetUseGrid();)
MV_SLOT(long, SetUseGrid, (BOOL on), 1, {
  pThis->SetUseGrid(on);
  return 0;
})
MV_SLOT(long, GetShowGrid, (), 0, return pThis->GetShowGrid();)
MV_SLOT(long, SetShowGrid, (BOOL on), 1, {
  pThis->SetShowGrid(on);
  return 0;
})
MV_SLOT(UINT, GetGrid, (), 0, return pThis->GetGrid();)
MV_SLOT(long, SetGrid, (UINT grid), 1, {
  pThis->SetGrid(grid);
  return 0;
})
MV_SLOT(long, AdjustSelNodes, (int mode), 0, return pThis->AdjustSelNodes(mode);)
MV_SLOT(long, SetInGrid, (), 0, return pThis->SetInGrid();)
MV_SLOT(long, TransformToModelKoords, (CRect & rect, CDC* dc), 1, {
  pThis->TransformToModelKoords(rect, dc);
  return 0;
})
MV_SLOT(long, TransformToModelKoords, (CPoint & point, CDC* dc), 1, {
  pThis->TransformToModelKoords(point, dc);
  return 0;
})
MV_SLOT(long, TransformToClientKoords, (CRect & rect, CDC* dc), 1, {
  pThis->TransformToClientKoords(rect, dc);
  return 0;
})
MV_SLOT(long, TransformToClientKoords, (CPoint & point, CDC* dc), 1, {
  pThis->TransformToClientKoords(point, dc);
  return 0;
})
MV_SLOT(long, SnapPointToGrid, (CPoint const& in, CPoint& out, int const& grid), 1, {
  ::SnapPointToGrid(in, out, grid);
  return 0;
})
MV_SLOT(long, GetHDC, (HDC & out), 1, {
  pThis->GetHDC(out);
  return 0;
})
MV_SLOT(long, GetMousePos, (CPoint & out), 1, return pThis->GetMousePos(out) ? 0 : 1;)
MV_SLOT(float, GetScreenFactor, (), 0.0f, return YModelView::m_fScreenFactor;)

// --- embedded OLE objects, pictures of the model, printing ------------

MV_SLOT(long, InsertObject, (), 1, return mvole::InsertObject(pThis);)
MV_SLOT(long, CloseServer, (), 1, return mvole::CloseServer(pThis);)
MV_SLOT(long, StartServer, (ISelectObject * item), 0, return mvole::StartServer(pThis, item);)
MV_SLOT(long, InsertStaticOleItem, (const char16_t* classId), 1,
        return mvole::InsertStaticOleItem(pThis, classId) != 0 ? 0 : 1;)
MV_SLOT(long, UpdateVerbMenu, (CCmdUI * cmdUI), 1, return mvole::UpdateVerbMenu(pThis, cmdUI) != 0 ? 0 : 1;)
MV_SLOT(long, IsInplaceActive, (), 0, return mvole::IsInplaceActive(pThis);)
MV_SLOT(long, GetGraphic, (HBITMAP & bitmap, HMETAFILE & wmf, CRect & rect, int selectionOnly), 1,
        return pThis->GetGraphic(bitmap, wmf, rect, selectionOnly) ? 0 : 1;)
MV_SLOT(long, GetMetaFileA, (HMETAFILE & out, CRect & rect, int selectionOnly, int percent), 1,
        return pThis->GetMetaFileA(out, rect, selectionOnly, percent);)
MV_SLOT(long, GetBitmap, (HBITMAP & out, CRect & rect, int selectionOnly, int percent), 1,
        return pThis->GetBitmap(out, rect, selectionOnly, percent);)
MV_SLOT(long, SetPrintFlag, (int flag), 0, {
  const int old = pThis->m_nPrintFlag;
  pThis->m_nPrintFlag = flag;
  return old;
})
MV_SLOT(long, PrintModel, (), 1, {
  pThis->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  return 0;
})
MV_SLOT(long, IsInPreviewMode, (), 0, return pThis->m_nPreviewMode;)
MV_SLOT(long, GetActivePrintScale, (), 0, return pThis->GetPrintScaling();)

// --- connection rules, objects, layout -----------------------------------------------------------

MV_SLOT(long, GetValidDestSymbolNums, (ISelectObject * source, std::list<long>& symbols), 0, {
  pThis->GetValidDestSymbolNums(source, symbols);
  return 0;
})
MV_SLOT(long, IsDestObjectValid, (ISelectObject * target, std::list<long>& symbols), 0,
        return pThis->IsDestObjectValid(target, symbols);)
MV_SLOT(long, GetCxnStyleFromMethod,
        (IUnknown * source, IUnknown* target, std::list<long>& types, long& sourceSymbol, long& targetSymbol), 0, {
          RepArg a(source);
          if (a.Missing()) return 0;
          RepArg b(target);
          if (b.Missing()) return 0;
          auto *s = a.Exact<YModelObjRep>(), *t = b.Exact<YModelObjRep>();
          if (s == nullptr || t == nullptr) return 0;
          return pThis->GetCxnStyleFromMethod(s, t, types, sourceSymbol, targetSymbol);
        })
MV_SLOT(long, NewNode, (UINT symbol, POINT& point), 1, {
  pThis->NewNode(symbol, point);
  return 0;
})
MV_SLOT(long, NewFFT, (POINT & point), 1, {
  pThis->NewFFT(point);
  return 0;
})
MV_SLOT(long, ActivateTracking, (POINT const& client), 0, return pThis->ActivateTracking(client);)
MV_SLOT(long, ChangeObjHierarchy, (int mode), 1, {
  pThis->ChangeObjHierarchy(mode);
  return 0;
})
MV_SLOT(long, CreateUnion, (), 0, return 0;)
MV_SLOT(long, DeleteUnion, (), 0, return 0;)
MV_SLOT(long, DeleteSelectedItems, (), 1, {
  if (pThis->m_directEdit.IsEditing()) return 1;
  return pThis->DeleteSelectedItems() ? 0 : 1;
})
MV_SLOT(long, DeleteDeletedItems, (std::list<ISelectObject*> * items), 1, {
  if (pThis->m_directEdit.IsEditing()) return 1;
  return pThis->DeleteDeletedItems(items) ? 0 : 1;
})
MV_SLOT(long, CreateDefaultAttrOccs, (B_Occ & occ), 1, {
  pThis->CreateDefaultAttrOccs(occ);
  return 0;
})
MV_SLOT(long, StartDirectEdit, (), 1, return pThis->StartDirectEdit();)
MV_SLOT(long, CancelDirectEdit, (), 1, {
  pThis->m_directEdit.CancelEdit();
  return 0;
})
MV_SLOT(long, Reserved89, (long, long), 0, return 0;)
MV_SLOT(long, Reserved90, (long, long), 0, return 0;)

// --- values kept for the interactions ------------------------------------------------------------

MV_SLOT(long, SetInteractionMode, (int mode), 1, {
  pThis->m_nMode = mode;
  return 0;
})
MV_SLOT(long, SetContextMenuState, (int state), 1, {
  pThis->m_nContextMenuState = state;
  return 0;
})
MV_SLOT(long, GetInteractionMode, (), 0, return pThis->m_nMode;)
MV_SLOT(long, GetContextMenuState, (), 0, return pThis->m_nContextMenuState;)
MV_SLOT(long, StopNewObjIA, (), 1, {
  pThis->StopNewObjIA();
  return 0;
})
MV_SLOT(long, StopNewCxnIA, (), 1, {
  pThis->StopNewCxnIA();
  return 0;
})
MV_SLOT(long, SetClientValue, (int value), 1, {
  pThis->m_nClientValue = value;
  return 0;
})
MV_SLOT(long, GetClientValue, (), 0, return pThis->m_nClientValue;)
MV_SLOT(long, IsEdgeCreateArmed, (), 0, return pThis->m_bEdgeCreateArmed;)

// --- the in-place name edit ----------------------------------------------------------------------

long YModelView::StartDirectEdit() {
  // Opens the editor on the name of the one selected item. The result is 0 when the edit ran or
  // one is already open, and 1 for a refusal. The size test also keeps front() away from an empty
  // list.
  if (m_selection.size() != 1) return 1;
  YHasPlacingRep* owner = m_selection.front();
  auto* text = dynamic_cast<YModelTxtRep*>(owner->FindTxtItem(1));
  // The null test comes first because typeid throws on a dereferenced null pointer. A class
  // derived from YModelTxtRep is refused.
  if (text == nullptr || typeid(*text) != typeid(YModelTxtRep)) return 1;
  // This must stay ahead of the assignment to m_pEditTxtRep. Further down, the call would replace
  // the text of the running edit and then clear it on return.
  if (m_directEdit.IsEditing()) return 0;  // the open edit is committed by its editor, not reopened
  if (m_pDocContext == nullptr) return 1;
  B_User user;
  m_pDocContext->GetUser(user);
  const B_AttrOcc occ = text->GetOcc();
  IUnknown* method = m_pDocContext->GetMethodUnknown();
  IAttr* attr = nullptr;
  if (method == nullptr || FAILED(method->QueryInterface(IID_IAttr, reinterpret_cast<void**>(&attr))) || !attr)
    return 1;
  // Gives the IAttr reference back on each return from here on, and when an exception passes
  // through.
  struct AttrBack {
    IAttr* a;
    ~AttrBack() { a->Release(); }
  } attrBack{attr};

  // The record is zeroed first and then filled by GetAttrType; its maxLength later limits the
  // typed text.
  AttrTypeRecord record{};
  long recordOf = 0;
  // Chooses the number whose attribute record is loaded: 1 for an object, 9 for a free text,
  // otherwise the type number of the text itself. An item without a select object enters the
  // switch with 0.
  switch (owner->GetSafeSelectObject() != nullptr ? owner->GetSafeSelectObject()->GetClassID() : 0) {
    case kSelObjOcc: {
      ISelectDbObject* dbSel = owner->GetSafeSelectDbObject();
      B_DbObject held;
      B_ObjOcc objOcc;
      // The path from the selection to the definition: the held database object is turned into an
      // occurrence, and the occurrence leads to the definition whose group decides on the rights.
      // A step that fails ends the edit without a message.
      if (dbSel == nullptr || dbSel->GetDbObject(held) != 0 || !objOcc.transform(held)) return 1;
      B_ObjDef def;
      if (!def.transform(objOcc.Definition(0))) return 1;
      // Users for whom isSystem holds skip the test. For others the bit of value 2 must be set in
      // their right on the definition's group: a right of 3 gives 3 & 2 = 2 and passes, a right of
      // 1 gives 0 and is refused with a message.
      if (!user.isSystem() && (def.Group(0).GetAbsolutRight(user) & 2) == 0) {
        AfxMessageBox(3378, MB_OK, 3378);
        return 1;
      }
      recordOf = 1;
      break;
    }
    case kSelFreeTextOcc: recordOf = 9; break;
    default: recordOf = occ.AttrTypeNum(); break;  // the text's own attribute type
  }
  if (FAILED(attr->GetAttrType(recordOf, &record))) return 1;

  // The editor works in client coordinates, so the bounds are converted. They are normalised
  // because the half extents below must be positive for the port offsets to point the right way.
  CRect rect = text->GetBoundingRect();
  TransformToClientKoords(rect);
  rect.NormalizeRect();
  // Names the text that the end of the edit writes to, so it has to be set before StartEdit.
  m_pEditTxtRep = text;
  // Every refusal from here on, an exception included, leaves no edited text
  // behind: a later commit of another edit (a new object's name) would
  // otherwise be written into this one.
  struct EditedBack {
    YModelView* view;
    // This also runs after a successful edit. StartEdit returns once the edit has ended, so the
    // pointer is cleared after the name has been written.
    ~EditedBack() { view->m_pEditTxtRep = nullptr; }
  } editedBack{this};
  // Only supplies the result 1 as a long; the clearing is done by editedBack when the function is
  // left.
  auto refuse = [] { return 1L; };
  B_Language language;
  if (m_pDocContext->GetLanguage(language) != 0) return refuse();
  // The value is looked up in the document's language, and a lock on it refuses the edit with a
  // message. When there is no valid value, the lock test is skipped and the edit goes on.
  const B_AttrDef value = occ.AttrDef(language);
  if (value.IsValid() && value.Lockmode() != 0) {
    AfxMessageBox(33023, MB_OK, 33023);
    return refuse();
  }
  // Stays null when the text has no valid style sheet or font; the editor is then started with a
  // null font.
  CFont* font = nullptr;
  const B_FontStyleSheet fss = occ.FontStyleSheet(0);
  if (fss.IsValid()) {
    B_Font f = fss.GetDefaultFont(language, 0);
    if (f.IsValid()) {
      bLogfont_t lf = f.Logfont();
      CString face = f.FaceName().c_str();
      // Scales the font to the view's zoom so that the edited text matches the drawn one. A height
      // of -20 becomes -30 at 150 percent and -10 at 50; the sign is kept. lf is a local copy, so
      // the stored font is not changed.
      lf.lfHeight = MulDiv(lf.lfHeight, GetAktZoom(), 100);
      DWORD colour = lf.lfColor;
      font = YResourceCache::GetFontPtr(face, lf, colour, 1.0f);
    }
  }
  // Starts from the centre of the text's bounds; the port then moves the anchor to an edge or a
  // corner.
  CPoint anchor((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  const int w2 = (rect.right - rect.left) / 2, h2 = (rect.bottom - rect.top) / 2;
  const short port = occ.Port();
  // Indexed by port, with entry 0 as a filler because ports count from 1. Ports 1 to 3 lie on the
  // edge with the larger y, 4 to 6 at mid-height and 7 to 9 on the edge with the smaller y, in
  // each row from right to left.
  static const int dx[] = {0, 1, 0, -1, 1, 0, -1, 1, 0, -1}, dy[] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
  // For bounds of 100 to 160 by 40 to 60 the centre is (130, 50) with half extents 30 and 10: port
  // 1 gives (160, 60), port 5 stays at the centre and port 9 gives (100, 40). The range test
  // guards the table index; another port keeps the centre.
  if (port >= 1 && port <= 9) anchor.Offset(dx[port] * w2, dy[port] * h2);
  // Font and anchor are stored before the editor starts, because StartEdit does not return until
  // the edit is over.
  m_pNewNameFont = font;
  m_ptNewNameAnchor = anchor;
  // The editor runs until the edit has ended; its end message has written the name.
  return m_directEdit.StartEdit(anchor, this, font, record.maxLength, port, text->GetValueText(), 50) ? 0 : 1;
}
