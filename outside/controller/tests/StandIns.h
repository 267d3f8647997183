// The stand-ins the controller is driven against: drawn items over a test
// database, a model view that answers from a small table of hit regions
// (client x 10 = model) and notes every slot called with its arguments, and a
// model document that notes and can refuse writes.
#pragma once

#include <controller/IInteractionTools.h>
#include <modeldoc/IDocContext.h>
#include <modelview/IViewSelection.h>
#include <modelview/ModelViewNotify.h>
#include <modelview/SelectionCodes.h>
#include <select/IRepresentationSelect.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>
#include <view/IBaseView.h>
#include <view/IViewInteraction.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "SilentDoc.h"
#include "SilentModelView.h"

namespace ctrltest {

// Turns the controller's calls into text lines and feeds it chosen answers, so that a gesture can
// be checked by comparing a log. View finds Items through its regions, keeps the selection and
// counts locks, while Doc notes writes and can refuse them or throw. Both append to SilentLog's
// log, which has to point at a container before a noted call is made. A new connection passes
// through both: Doc's CreateCxnOcc stores the route, and View's NewCxn later builds a hit region
// from it. The test owns the objects, since their Release does not delete anything.
inline std::string Pt(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
// Joins the points with single spaces and no trailing one: (1,1) and (2,2) give "1,1 2,2", and an
// empty list gives an empty string.
inline std::string Route(const std::list<CPoint>& points) {
  std::string s;
  for (const CPoint& p : points) s += (s.empty() ? "" : " ") + Pt(p);
  return s;
}

// One drawn item that offers three interfaces over a single object. View casts each ISelectObject
// it is given straight to this type, so no other implementation may be passed to it.
class Item final : public ISelectObject, public ISelectDbObject, public IRepresentationSelect {
 public:
  Item(std::string name, const B_DbObject& obj, long symbol = 0) : m_name(std::move(name)), m_obj(obj), m_symbol(symbol) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_ISelectObject) || IsEqualGUID(iid, IID_IUnknown))
      *out = static_cast<ISelectObject*>(this);
    else if (IsEqualGUID(iid, IID_ISelectDbObject))
      *out = static_cast<ISelectDbObject*>(this);
    else if (IsEqualGUID(iid, IID_IRepresentationSelect))
      *out = static_cast<IRepresentationSelect*>(this);
    else
      return *out = nullptr, E_NOINTERFACE;
    // The count rises on success alone, so a failed query leaves the caller with nothing to
    // release.
    AddRef();
    return S_OK;
  }
  // The count starts at 1 for the test and is never used to delete the item. A test can therefore
  // read m_refs after a gesture: 1 means that each reference taken was given back.
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override { return --m_refs; }
  STDMETHOD_(long, GetClassID)() override { return m_obj.ClassID(); }
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) override {
    out = m_obj;
    return 0;
  }
  STDMETHOD_(long, SetBaseState)(BaseState state) override {
    m_state = state;
    return 0;
  }
  STDMETHOD_(BaseState, GetBaseState)() override { return m_state; }
  STDMETHOD_(YRepresentation*, GetRepresentation)() override { return nullptr; }
  STDMETHOD_(void*, GetGraphElem)(short& kind) override {
    kind = 0;
    return nullptr;
  }
  // Three bases lead to IUnknown, so an Item does not convert to it directly. Going through
  // ISelectObject picks one of them and matches what QueryInterface returns for IUnknown.
  ISelectObject* Sel() { return this; }

  std::string m_name;
  B_DbObject m_obj;
  long m_symbol;
  BaseState m_state = bsNormal;
  std::list<CPoint> m_route;  // a connection's drawn route
  ULONG m_refs = 1;
};

// Every write slot of the model interface the gestures use, noted with its
// arguments; one can be refused by name.
class Doc final : public SilentBaseDoc, public SilentModelDoc, public IDocContext {
 public:
  explicit Doc(B_Model model) : m_model(model) {}
  // The document's count is constant, so no AddRef is needed here, unlike in Item and View, where
  // the counts are real.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IBaseDoc) || IsEqualGUID(iid, IID_IUnknown))
      *out = static_cast<IBaseDoc*>(this);
    else if (IsEqualGUID(iid, IID_IModelDoc))
      *out = static_cast<IModelDoc*>(this);
    else if (IsEqualGUID(iid, IID_IDocContext))
      *out = static_cast<IDocContext*>(this);
    else
      return *out = nullptr, E_NOINTERFACE;
    return S_OK;
  }
  // IDocContext: the names keys are made of.
  STDMETHOD_(long, GetServerName)(CString& out) override { return out = "srv", 0; }
  STDMETHOD_(long, GetDatabaseName)(CString& out) override { return out = "main", 0; }
  STDMETHOD_(long, GetDatabase)(B_Database**) override { return 1; }
  STDMETHOD_(long, GetUser)(B_User&) override { return 1; }
  STDMETHOD_(long, Reserved7)() override { return 1; }
  STDMETHOD_(long, GetLanguage)(B_Language&) override { return 1; }
  STDMETHOD_(long, Reserved9)() override { return 1; }
  STDMETHOD_(long, Reserved10)() override { return 1; }
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return nullptr; }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }

  // The call is logged first, so a refused or failing write still appears. The slot is the text up
  // to the first space: "SetObjOccPosition A 10,20" is looked up as SetObjOccPosition, and a call
  // without a space is looked up whole. A slot in fail throws before refuse is consulted, so fail
  // wins when a name is in both.
  long Note(const std::string& call) {
    SilentLog::log->push_back(call);
    const std::string slot = call.substr(0, call.find(' '));
    if (fail.count(slot)) throw std::runtime_error("database error in " + slot);
    return refuse.count(slot) ? 1 : 0;
  }
  // The count is tested first because operator[] on a map would insert an empty name for an
  // unknown id. An object without a name shows as "?".
  std::string Name(const B_DbObject& obj) { return names.count(obj.GetOID().Value()) ? names[obj.GetOID().Value()] : "?"; }

  STDMETHOD_(long, UpdateAllViews)(IBaseView* sender, long hint, void* data) override {
    // With hint 5 the data pointer is not read, so it may be null. With other hints it is
    // dereferenced as a B_DbObject and has to point at one.
    std::string what = hint == 5 ? "" : " " + Name(*static_cast<B_DbObject*>(data));
    return Note("UpdateAllViews " + std::to_string(hint) + (sender ? " own" : " all") + what);
  }
  // The occurrences are collected in a standard list and then copied, because the interface asks
  // for the other list type. What the output held before is replaced.
  STDMETHOD_(long, GetModelObjects)(ostk::list<B_DbObject>& out) override {
    std::list<B_DbObject> occs;
    m_model.GetOccs(occs, 0);
    out.assign(occs.begin(), occs.end());
    return 0;
  }
  STDMETHOD_(long, SetObjOccPosition)(B_ObjOcc& occ, CPoint at) override {
    return Note("SetObjOccPosition " + Name(occ) + " " + Pt(at));
  }
  STDMETHOD_(long, SetTextOccPosition)(B_TextOcc& occ, CPoint at) override {
    return Note("SetTextOccPosition " + Name(occ) + " " + Pt(at));
  }
  STDMETHOD_(long, SetCxnOccPoints)(B_CxnOcc& occ, ostk::list<CPoint>& points) override {
    return Note("SetCxnOccPoints " + Name(occ) + " " + Route({points.begin(), points.end()}));
  }
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc& out, long type, B_ObjOcc& source, B_ObjOcc& target,
                                 ostk::list<CPoint>& points) override {
    // The occurrence and the route are stored before the call is noted, so both are in place even
    // when Note answers 1 or throws. Without a valid created, the output is left as it was passed.
    if (created.IsValid()) out = created;
    lastRoute.assign(points.begin(), points.end());
    return Note("CreateCxnOcc " + std::to_string(type) + " " + Name(source) + ">" + Name(target) + " " +
                Route({points.begin(), points.end()}));
  }
  // These three only note the call and may be refused or made to fail like the writes. No nesting
  // is tracked and nothing is rolled back, so the pairing has to be read from the log.
  STDMETHOD_(long, BeginChange)() override { return Note("BeginChange"); }
  STDMETHOD_(long, EndChange)() override { return Note("EndChange"); }
  STDMETHOD_(long, CancelChange)() override { return Note("CancelChange"); }

  B_Model m_model;
  B_CxnOcc created;  // what CreateCxnOcc hands out
  std::list<CPoint> lastRoute;  // the route it was given
  std::map<uint32_t, std::string> names;
  std::set<std::string> refuse;  // these answer 1
  std::set<std::string> fail;    // these throw, as the database does
};

// An area in client coordinates, the item found there and the hit code to report for it. The item
// is borrowed and has to outlive the region.
struct Region {
  CRect client;
  Item* item;
  UINT hit;
};

// The model view: hit regions, selection states, locks that can be refused,
// and the route building slots as simple appends.
class View final : public IBaseView, public IViewSelection, public SilentModelView {
 public:
  explicit View(Doc* doc) : m_doc(doc) {}
  // Clearing modelView makes the view deny IModelView while its other interfaces still answer,
  // which lets a test play a view that is not a model view.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IBaseView) || IsEqualGUID(iid, IID_IUnknown))
      *out = static_cast<IBaseView*>(this);
    else if (IsEqualGUID(iid, IID_IModelView) && modelView)
      *out = static_cast<IModelView*>(this);
    else if (IsEqualGUID(iid, IID_IViewSelection))
      *out = static_cast<IViewSelection*>(this);
    else
      return *out = nullptr, E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }

  long Note(const std::string& call, long answer = 0) {
    log->push_back(call);
    return answer;
  }
  static std::string Name(ISelectObject* item) { return item ? static_cast<Item*>(item)->m_name : "null"; }
  // Lets a caller holding a bare IUnknown share the naming above. The reference from the query is
  // released before the pointer is used, which works because releasing an Item does not destroy
  // it. A null pointer or an object that is not selectable gives "null".
  static std::string Name(IUnknown* item) {
    ISelectObject* sel = nullptr;
    if (!item || FAILED(item->QueryInterface(IID_ISelectObject, reinterpret_cast<void**>(&sel)))) return "null";
    sel->Release();
    return Name(sel);
  }

  // IBaseView
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() override { return realDoc ? realDoc : m_doc; }
  STDMETHOD_(long, Update)(IBaseView* sender, long hint, void* data) override {
    return Note("Update " + std::to_string(hint) + (sender ? " from" : "") + " " + m_doc->Name(*static_cast<B_DbObject*>(data)));
  }
  STDMETHOD_(UINT, GetResourceID)() override { return 0; }
  STDMETHOD_(long, Close)() override { return 0; }
  // As the explorer delivers its selection: each item with a reference.
  STDMETHOD_(long, QuerySelection)(long*, ostk::list<ISelectObject*>* out) override {
    // The comma keeps both steps inside the loop, so each item handed out carries its own
    // reference, which the caller must release.
    for (Item* item : selection) out->push_back(item), item->AddRef();
    return 0;
  }
  STDMETHOD_(long, QuerySelectionType)(long*) override { return 1; }
  // IViewSelection: the selected items in selection order.
  STDMETHOD_(long, QuerySelectedTypes)(ostk::set<long>&) override { return 0; }
  STDMETHOD_(long, QuerySelectedObjects)(long lo, long hi, ostk::list<ISelectObject*>& out) override {
    // Both ends of the class id range count as inside, and the items come out in the order they
    // were selected. References are added as in QuerySelection.
    for (Item* item : selection)
      if (item->GetClassID() >= lo && item->GetClassID() <= hi) out.push_back(item), item->AddRef();
    return 0;
  }
  STDMETHOD_(long, QuerySelectedObjectsOfType)(long, ostk::list<ISelectObject*>&) override { return 0; }

  // hit tests and selection
  STDMETHOD_(ISelectObject*, GetSafeOccHit)(CPoint const& at, UINT& hit) override {
    // The first region that contains the point wins, so the front of the list acts as the top of
    // the drawing. PtInRect leaves out the right and bottom edges: a region from 0 to 10 contains
    // 9 but not 10.
    for (const Region& r : regions)
      if (r.client.PtInRect(at)) return hit = r.hit, r.item;
    return hit = 0, nullptr;
  }
  STDMETHOD_(long, SelectionHit)(CPoint const& at) override { return frame.PtInRect(at); }
  // 0 means the point is on the handle, the opposite of SelectionHit. The default rectangle is
  // empty and contains no point, so the answer is 1 until a test sets one.
  STDMETHOD_(long, TrackerHandleHit)(CPoint const& at) override { return handle.PtInRect(at) ? 0 : 1; }
  STDMETHOD_(long, ActivateTracking)(POINT const& at) override { return Note("ActivateTracking " + Pt(at), 1); }
  STDMETHOD_(long, AddSelectedRep)(ISelectObject* item) override {
    Item* it = static_cast<Item*>(item);
    // The item's state decides whether it is added, which keeps the selection free of duplicates.
    // A second call for the same item is still noted but answers 0. A test that fills the
    // selection by hand has to set the state as well.
    const bool fresh = it->m_state != bsSelected;
    if (fresh) it->m_state = bsSelected, selection.push_back(it);
    return Note("AddSelectedRep " + it->m_name, fresh);
  }
  STDMETHOD_(long, RemoveSelectedRep)(ISelectObject* item) override {
    Item* it = static_cast<Item*>(item);
    const bool was = it->m_state == bsSelected;
    it->m_state = bsNormal;
    selection.remove(it);
    return Note("RemoveSelectedRep " + it->m_name, was);
  }
  STDMETHOD_(long, ClearSelectedReps)() override {
    // The states are reset while the list still names the items. Clearing the list first would
    // leave them marked as selected, and a later AddSelectedRep would not add them again.
    for (Item* it : selection) it->m_state = bsNormal;
    selection.clear();
    return Note("ClearSelectedReps");
  }
  STDMETHOD_(long, GroupSelect)(CRect r) override {
    return Note("GroupSelect " + Pt(r.TopLeft()) + " " + Pt(r.BottomRight()));
  }
  STDMETHOD_(long, IsEdgeCreateArmed)() override { return armed; }
  STDMETHOD_(ISelectObject*, GetButtonDownItem)(UINT* hit) override {
    // The code is 1 whether or not buttonDown is set, so a caller should test the returned item. A
    // null pointer is accepted for callers that do not want the code.
    if (hit) *hit = 1;
    return buttonDown;
  }
  // rubber band and lines
  STDMETHOD_(long, InitRubberMode)(CPoint at) override { return Note("InitRubberMode " + Pt(at)); }
  STDMETHOD_(long, DrawRubberRect)(CPoint at, BOOL undraw) override {
    return Note("DrawRubberRect " + Pt(at) + (undraw ? " undraw" : ""));
  }
  STDMETHOD_(long, EndRubberMode)() override { return Note("EndRubberMode"); }
  STDMETHOD_(long, EndFreeZooming)(CPoint at, BOOL cancel) override {
    return Note("EndFreeZooming " + Pt(at) + (cancel ? " cancel" : ""));
  }
  STDMETHOD_(long, DrawRubberLines)(PointList const& points, int kind) override {
    return Note("DrawRubberLines " + std::to_string(kind) + " " + Route(points));
  }
  // The frames of a move are drawn into the view's window when it has one.
  STDMETHOD_(long, GetHDC)(HDC& out) override {
    // Without a window the handle is null and the caller has nothing to draw into. With one, GetDC
    // supplies a context that the caller has to give back with ReleaseDC.
    out = window ? GetDC(window) : nullptr;
    return Note("GetHDC");
  }
  STDMETHOD_(long, CaptureMouse)() override {
    if (window) SetCapture(window);
    return Note("CaptureMouse");
  }
  STDMETHOD_(long, SetInteractionMode)(int mode) override { return Note("SetInteractionMode " + std::to_string(mode)); }
  // coordinates and grid
  STDMETHOD_(long, TransformToModelKoords)(CRect& r, CDC*) override {
    // Model coordinates are ten times the client ones, so client 12,7 becomes model 120,70. The
    // fixed factor lets expected log lines be worked out by hand.
    r = CRect(r.left * 10, r.top * 10, r.right * 10, r.bottom * 10);
    return 0;
  }
  STDMETHOD_(long, TransformToModelKoords)(CPoint& p, CDC*) override {
    p = CPoint(p.x * 10, p.y * 10);
    return 0;
  }
  STDMETHOD_(long, TransformToClientKoords)(CPoint& p, CDC*) override {
    // Integer division drops the remainder: model 57 becomes client 5, which converts back to 50.
    // Only multiples of 10 survive the round trip unchanged.
    p = CPoint(p.x / 10, p.y / 10);
    return 0;
  }
  STDMETHOD_(long, GetUseGrid)() override { return useGrid; }
  STDMETHOD_(UINT, GetGrid)() override { return 40; }
  STDMETHOD_(long, SnapPointToGrid)(CPoint const& in, CPoint& out, int const& grid) override {
    // Adding half a step before the division rounds to the nearest multiple. With a grid of 40,
    // half is 20, so 59 gives 79 / 40 = 1 and snaps to 40, while 60 gives 80 / 40 = 2 and snaps to
    // 80. A grid of 0 gives half 0 and step 1, which leaves the point as it is.
    const int half = static_cast<int>(grid / 2.0 + 0.5);
    const int step = grid > 0 ? grid : 1;
    out = CPoint((in.x + half) / step * step, (in.y + half) / step * step);
    return 0;
  }
  STDMETHOD_(long, IsOrthogonalCxns)() override { return 1; }
  // locks: counted, one kind can be refused
  STDMETHOD_(long, InitLock)(DocLockType kind) override {
    // The kind a test refuses is checked first, so a real document is not asked for it. Otherwise
    // a real document decides, and without one the lock is granted.
    const bool granted = kind != refuseLock && (!realDoc || realDoc->Lock(kind, 0));
    // Only granted locks are counted, so a refused InitLock must not be followed by ResetLock, or
    // the count falls below zero. A count of 0 after a gesture shows that the locks balance.
    if (granted) ++held[kind];
    return Note("InitLock " + std::to_string(kind), granted);
  }
  STDMETHOD_(long, ResetLock)(DocLockType kind) override {
    --held[kind];
    if (realDoc) realDoc->Unlock(kind, 0);
    return Note("ResetLock " + std::to_string(kind));
  }
  // routes
  STDMETHOD_(long, GetNearestPort)(IUnknown* obj, CPoint client, CPoint& port, int, int, long, int) override {
    // The port is simply the given client point in model units, with no regard to the object's
    // shape, so a test knows the first point of a route in advance.
    port = CPoint(client.x * 10, client.y * 10);
    return Note("GetNearestPort " + Name(obj), 1);
  }
  STDMETHOD_(long, LeaveObject)(IUnknown*, PointList& route, CPoint to) override {
    route.push_back(to);
    return 0;
  }
  STDMETHOD_(long, AddPoint)(PointList& route, CPoint p) override {
    route.push_back(p);
    return 0;
  }
  STDMETHOD_(long, AddLastPoint)(PointList& route, IUnknown* from, IUnknown* to, CPoint p, BOOL) override {
    route.push_back(p);
    return Note("AddLastPoint " + Name(from) + ">" + Name(to));
  }
  STDMETHOD_(long, ComputeEdgeNew)(IUnknown* from, IUnknown* to, PointList& route, BOOL) override {
    // The route passed in is replaced, not extended. The two fixed points make a computed route
    // easy to tell from one the gesture put together itself.
    route = {CPoint(1, 1), CPoint(2, 2)};
    return Note("ComputeEdgeNew " + Name(from) + ">" + Name(to));
  }
  STDMETHOD_(long, GetValidDestSymbolNums)(ISelectObject*, std::list<long>& out) override {
    out = validSymbols;
    return 0;
  }
  STDMETHOD_(long, IsDestObjectValid)(ISelectObject* target, std::list<long>& symbols) override {
    // The target has to be an Item and not null. It is valid when its symbol is in the caller's
    // list, so an empty list rejects each target.
    const long symbol = static_cast<Item*>(target)->m_symbol;
    return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
  }
  STDMETHOD_(long, GetCxnStyleFromMethod)(IUnknown*, IUnknown*, std::list<long>& types, long&, long&) override {
    // The list is replaced by the types the test chose, and the two numbers passed by reference
    // are not touched. The answer comes from reverseOnly, not from the two objects.
    types = cxnTypes;
    return reverseOnly;
  }
  STDMETHOD_(long, CreateDefaultAttrOccs)(B_Occ&) override { return Note("CreateDefaultAttrOccs"); }
  // A connection shown is drawn on top, over the route it was created with.
  STDMETHOD_(long, NewCxn)(IUnknown* from, IUnknown* to, B_CxnOcc&) override {
    // The region is added only when the connection is reported as created. With a non-zero
    // newCxnAnswer the call is noted but the hit regions stay as they were.
    if (shownCxn && newCxnAnswer == 0) {
      CRect around(0, 0, 0, 0);
      // Each route point becomes a client square one unit wide, because UnionRect ignores empty
      // rectangles, which also lets the start value drop out. Points 120,70 and 200,70 give the
      // squares at 12,7 and 20,7, and their union runs from 12,7 to 21,8.
      for (const CPoint& p : m_doc->lastRoute) around.UnionRect(around, CRect(p.x / 10, p.y / 10, p.x / 10 + 1, p.y / 10 + 1));
      // Placed at the front so that GetSafeOccHit finds the connection before the items beneath
      // it.
      regions.push_front({around, shownCxn, 3});
    }
    return Note("NewCxn " + Name(from) + ">" + Name(to), newCxnAnswer);
  }
  STDMETHOD_(long, ComputeNewEdgeRoute)(IUnknown* cxn) override { return Note("ComputeNewEdgeRoute " + Name(cxn)); }
  STDMETHOD_(PointList*, GetEdgePointList)(IUnknown* cxn) override {
    ISelectObject* sel = nullptr;
    cxn->QueryInterface(IID_ISelectObject, reinterpret_cast<void**>(&sel));
    sel->Release();
    // The address of the item's own list is returned, so a change the caller makes through it
    // alters the drawn route at once. A caller that wants to try out a route has to copy it first.
    return &static_cast<Item*>(sel)->m_route;
  }
  STDMETHOD_(long, CalcEdgeWithOneMovedBend)(IUnknown*, CPoint const& to, CPoint const& from, PointList& route) override {
    // Each point equal to the old position is moved, not just the first, and the route stays as it
    // was when none matches.
    std::replace(route.begin(), route.end(), from, to);
    return 0;
  }
  STDMETHOD_(long, AddEdgeLastPoint)(PointList& route, IUnknown*, CPoint p, BOOL reverse) override {
    route.push_back(p);
    return Note(std::string("AddEdgeLastPoint") + (reverse ? " reverse" : ""));
  }
  STDMETHOD_(long, SetNewEdgeListWithLock)(IUnknown* cxn, PointList& route) override {
    Note("SetNewEdgeListWithLock " + Name(cxn) + " " + Route(route));
    // An unknown connection answers 1 with the lock still held, so the caller has to reset it. On
    // success the count drops below, and a further ResetLock by the caller would take it one too
    // low.
    if (!cxnKnown) return 1;
    --held[kDocLockChange];  // the view gives lock 1 back
    return 0;
  }
  STDMETHOD_(long, CompEdgeWithOneMovedNode)(B_DbObject& cxn, PointList& out, int sourceMoved, CSize, CPoint old,
                                            CRect, CRect after) override {
    // The first point is the corner of the node's new rectangle, so a test can tell from the
    // written route that the position after the move was used.
    out = {after.TopLeft(), CPoint(7, 7)};
    return Note("CompEdgeWithOneMovedNode " + m_doc->Name(cxn) + (sourceMoved ? " source " : " target ") + Pt(old));
  }
  // at once
  STDMETHOD_(long, NewNode)(UINT symbol, POINT& at) override {
    Note("NewNode " + std::to_string(symbol) + " " + Pt(at));
    // The callback runs after the call is noted and before it returns, so whatever it triggers is
    // logged after the NewNode line while the gesture is still inside the call. An unset function
    // is skipped.
    if (onNewNode) onNewNode();  // what happens inside the view's name editor
    return 0;
  }
  STDMETHOD_(long, NewFFT)(POINT& at) override { return Note("NewFFT " + Pt(at)); }
  STDMETHOD_(long, StartDirectEdit)() override { return Note("StartDirectEdit"); }
  STDMETHOD_(long, StartServer)(ISelectObject* item) override { return Note("StartServer " + Name(item)); }
  STDMETHOD_(long, DeleteSelectedItems)() override { return Note("DeleteSelectedItems"); }
  // The view ends its tools by telling the controller, as the model view does.
  STDMETHOD_(long, StopNewObjIA)() override {
    Note("StopNewObjIA");
    YSelectNotifyIA end(kNotifyNewObjectEnd);
    // The notification is delivered before this slot returns, so the controller is re-entered
    // while it may still be handling the gesture that called it. The controller pointer has to be
    // set beforehand, as it is not tested here or in StopNewCxnIA.
    return controller->NotifyIA(this, &end);
  }
  STDMETHOD_(long, StopNewCxnIA)() override {
    Note("StopNewCxnIA");
    YSelectNotifyIA end(kNotifyNewCxnEnd);
    return controller->NotifyIA(this, &end);
  }

  Doc* m_doc;              // names the occurrences in the log
  IBaseDoc* realDoc = nullptr;  // a real document: its locks and writes instead of the stand-in's
  HWND window = nullptr;  // the view's window, when a test needs one
  std::function<void()> onNewNode;
  IViewInteraction* controller = nullptr;  // for the notifications the view sends back
  bool modelView = true;
  // Ordered from top to bottom, as the hit test takes the first match.
  std::list<Region> regions;
  std::list<Item*> selection;
  CRect frame{0, 0, 0, 0};   // the tracker's rectangle, client
  CRect handle{0, 0, 0, 0};  // one of its handles
  BOOL armed = FALSE;
  ISelectObject* buttonDown = nullptr;
  BOOL useGrid = FALSE;
  // The start value of -1 refuses nothing, as long as no lock kind has that number.
  long refuseLock = -1;
  // Locks currently held by kind, raised by InitLock and lowered by ResetLock or by a successful
  // SetNewEdgeListWithLock.
  std::map<long, int> held;
  std::list<long> validSymbols;
  std::list<long> cxnTypes;
  long reverseOnly = 0;
  long newCxnAnswer = 0;
  Item* shownCxn = nullptr;  // what NewCxn puts on top, when set
  bool cxnKnown = true;
  ULONG refs = 1;
};

}  // namespace ctrltest
