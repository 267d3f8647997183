// A model document for the representation tests: the model interface, the
// document context and the base document over one open test database. Writes
// go straight to the database; a test can refuse one operation by its slot,
// make the object list throw, and see the document locks.
#pragma once

#include <compare>
#include <doccore/IBaseDoc.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IModelDoc.h>

#include <map>
#include <vector>

namespace repstest {

// Lets representations write to a test database through the document interfaces they expect,
// without the rest of a document. The changes of position, size, symbol, look, points and text
// placement pass through Write, which logs the slot, then refuses it or applies it. Creating,
// deleting and restacking items are turned down at once, and change brackets and view updates
// succeed without doing anything. Reads come from the one model handed to the constructor. The
// document locks are kept as counts by kind that a test can inspect.
#define REPS_NOTIMPL(n) \
  STDMETHOD_(long, Reserved##n)() override { return 1; }

// Holds no references and frees nothing: the database, the method and the document itself belong
// to the test.
class StandInDoc : public IModelDoc, public IDocContext, public IBaseDoc {
 public:
  StandInDoc(B_Database* db, B_Model model, B_Language language, IUnknown* method)
      : m_db(db), m_model(model), m_language(language), m_method(method) {}
  virtual ~StandInDoc() = default;

  // Refuses every call of that slot, not just the first, until the test changes the value.
  int refuseSlot = 0;              // that operation answers 1
  bool throwOnObjects = false;     // GetModelObjects throws a database error
  // A refused write is listed as well, so this shows what was attempted and in which order.
  std::vector<int> calls;          // slots of the writes, in order
  std::map<long, long> held;       // document locks by kind

  // Hands out the part of the object that belongs to the interface asked for, without counting a
  // reference. An unknown interface sets out to null, so a caller does not keep an old pointer.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IModelDoc) || IsEqualGUID(iid, IID_IUnknown))
      *out = static_cast<IModelDoc*>(this);
    else if (IsEqualGUID(iid, IID_IDocContext))
      *out = static_cast<IDocContext*>(this);
    else if (IsEqualGUID(iid, IID_IBaseDoc))
      *out = static_cast<IBaseDoc*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }

  // IModelDoc
  STDMETHOD_(long, AttrValueCreated)(B_AttrOcc&) override { return 0; }
  STDMETHOD_(long, GetAttrDef)(const B_AttrOcc& occ, B_AttrDef& out) override {
    out = occ.AttrDef(m_language);
    return out.IsValid() ? 0 : 1;
  }
  STDMETHOD_(long, GetModelObjects)(ostk::list<B_DbObject>& out) override {
    // Thrown before out is touched, so a test can see how a caller copes with an exception in
    // place of an error answer.
    if (throwOnObjects) throw ex_Db(ex_Db::StorageFailure, "test");
    std::list<B_DbObject> occs;
    m_model.GetOccs(occs, 0);
    out.assign(occs.begin(), occs.end());
    return 0;
  }
  REPS_NOTIMPL(6) REPS_NOTIMPL(7) REPS_NOTIMPL(8) REPS_NOTIMPL(9) REPS_NOTIMPL(10) REPS_NOTIMPL(11)
  REPS_NOTIMPL(12) REPS_NOTIMPL(13)
  STDMETHOD_(B_Model*, GetModel)() override { return &m_model; }
  STDMETHOD_(long, GetModelTypeNum)() override { return m_model.TypeNum(); }
  REPS_NOTIMPL(16)
  STDMETHOD_(long, CreateObjOcc)(B_ObjOcc&, long, ObjOccPlacement*) override { return 1; }
  // Answers 1 without going through Write, so the attempt does not show up in calls. The other
  // create and delete operations do the same.
  STDMETHOD_(long, DeleteObjOcc)(B_ObjOcc&) override { return 1; }
  STDMETHOD_(long, SetObjOccPosition)(B_ObjOcc& occ, CPoint p) override {
    return Write(kSlotSetObjOccPosition, [&] { occ.Position({p.x, p.y}); });
  }
  STDMETHOD_(long, SetObjOccSize)(B_ObjOcc& occ, CSize s) override {
    return Write(kSlotSetObjOccSize, [&] { occ.Size({s.cx, s.cy}); });
  }
  STDMETHOD_(long, SetObjOccSymbol)(B_ObjOcc& occ, long symbol) override {
    return Write(kSlotSetObjOccSymbol, [&] { occ.SymbolNum(symbol); });
  }
  STDMETHOD_(long, SetObjOccBrush)(B_ObjOcc& occ, bBrush_t* b) override {
    return Write(kSlotSetObjOccBrush, [&] { occ.Brush(*b); });
  }
  STDMETHOD_(long, SetObjOccPen)(B_ObjOcc& occ, bPen_t* p) override {
    return Write(kSlotSetObjOccPen, [&] { occ.Pen(*p); });
  }
  STDMETHOD_(long, SetObjOccShaded)(B_ObjOcc& occ, int on) override {
    return Write(kSlotSetObjOccShaded, [&] { occ.Shaded(on); });
  }
  REPS_NOTIMPL(25)
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc&, long, B_ObjOcc&, B_ObjOcc&, ostk::list<CPoint>&) override { return 1; }
  STDMETHOD_(long, DeleteCxnOcc)(B_CxnOcc&) override { return 1; }
  // Replaces the whole route: the points are copied in order into the database's type and set in
  // one go.
  STDMETHOD_(long, SetCxnOccPoints)(B_CxnOcc& occ, ostk::list<CPoint>& points) override {
    return Write(kSlotSetCxnOccPoints, [&] {
      std::list<bPosition_t> p;
      for (const CPoint& c : points) p.push_back({c.x, c.y});
      occ.SetPoints(p);
    });
  }
  STDMETHOD_(long, SetCxnOccPen)(B_CxnOcc& occ, bPen_t* p) override {
    return Write(kSlotSetCxnOccPen, [&] { occ.Pen(*p); });
  }
  STDMETHOD_(long, CreateAttrOcc)(B_AttrOcc&, long, B_Occ&, B_FontStyleSheet&, AttrOccPlacement*) override {
    return 1;
  }
  STDMETHOD_(long, CreateAttrOccWithText)(B_AttrOcc&, long, CString, B_Occ&, B_FontStyleSheet&,
                                          AttrOccPlacement*) override {
    return 1;
  }
  STDMETHOD_(long, SetAttrOccPort)(B_AttrOcc& occ, short v) override {
    return Write(kSlotSetAttrOccPort, [&] { occ.Port(v); });
  }
  STDMETHOD_(long, SetAttrOccOrderNum)(B_AttrOcc& occ, short v) override {
    return Write(kSlotSetAttrOccOrderNum, [&] { occ.OrderNum(v); });
  }
  STDMETHOD_(long, SetAttrOccAlignment)(B_AttrOcc& occ, short v) override {
    return Write(kSlotSetAttrOccAlignment, [&] { occ.Alignment(v); });
  }
  REPS_NOTIMPL(35) REPS_NOTIMPL(36) REPS_NOTIMPL(37) REPS_NOTIMPL(38) REPS_NOTIMPL(39)
  STDMETHOD_(long, CreateComObjOcc)(B_ComObjOcc&, const void*, long, CSize, CPoint, int) override { return 1; }
  STDMETHOD_(long, DeleteComObjOcc)(B_ComObjOcc&) override { return 1; }
  STDMETHOD_(long, SetComObjOccPosition)(B_ComObjOcc& occ, CPoint p) override {
    return Write(kSlotSetComObjOccPosition, [&] { occ.Position({p.x, p.y}); });
  }
  STDMETHOD_(long, SetComObjOccSize)(B_ComObjOcc& occ, CSize s) override {
    return Write(kSlotSetComObjOccSize, [&] { occ.Size({s.cx, s.cy}); });
  }
  REPS_NOTIMPL(44)
  STDMETHOD_(long, CreateTextOcc)(B_TextOcc&, B_FontStyleSheet&, CPoint, int) override { return 1; }
  STDMETHOD_(long, DeleteTextOcc)(B_TextOcc&) override { return 1; }
  STDMETHOD_(long, SetTextOccPosition)(B_TextOcc& occ, CPoint c) override {
    return Write(kSlotSetTextOccPosition, [&] { occ.Position({c.x, c.y}); });
  }
  REPS_NOTIMPL(48) REPS_NOTIMPL(49) REPS_NOTIMPL(50) REPS_NOTIMPL(51) REPS_NOTIMPL(52)
  STDMETHOD_(long, BeginChange)() override { return 0; }
  STDMETHOD_(long, EndChange)() override { return 0; }
  // Takes nothing back. Writes went to the database at once, so those made before a cancel remain
  // there.
  STDMETHOD_(long, CancelChange)() override { return 0; }
  STDMETHOD_(long, BringOccForward)(B_Occ&) override { return 1; }
  STDMETHOD_(long, SendOccBackward)(B_Occ&) override { return 1; }
  STDMETHOD_(long, BringOccToFront)(B_Occ&) override { return 1; }
  STDMETHOD_(long, SendOccToBack)(B_Occ&) override { return 1; }
  STDMETHOD_(long, AnnounceChanges)(ostk::list<DbChangeRecord>&) override { return 0; }

  // IDocContext
  STDMETHOD_(long, GetServerName)(CString&) override { return 1; }
  STDMETHOD_(long, GetDatabaseName)(CString&) override { return 1; }
  STDMETHOD_(long, GetDatabase)(B_Database** out) override {
    *out = m_db;
    // A document built without a database answers 1, with out set to null.
    return m_db ? 0 : 1;
  }
  STDMETHOD_(long, GetUser)(B_User&) override { return 1; }
  STDMETHOD_(long, GetLanguage)(B_Language& out) override {
    out = m_language;
    return 0;
  }
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return m_method; }

  // IBaseDoc: lock kind 0 excludes the change locks, as the document core does.
  STDMETHOD_(long, Reserved3)() override { return 1; }
  STDMETHOD_(long, Reserved4)() override { return 1; }
  STDMETHOD_(long, GetPathName)(CString&) override { return 1; }
  STDMETHOD_(BOOL, IsModified)() override { return FALSE; }
  STDMETHOD_(long, SaveDocument)(CString) override { return 1; }
  // Reports success but tells no view, so a test must refresh the representations itself.
  STDMETHOD_(long, UpdateAllViews)(IBaseView*, long, void*) override { return 0; }
  STDMETHOD_(long, Reserved15)() override { return 1; }
  STDMETHOD_(long, RegisterView)(IBaseView*) override { return 0; }
  STDMETHOD_(long, UnregisterView)(IBaseView*) override { return 0; }
  STDMETHOD_(long, Lock)(DocLockType kind, long) override {
    // The graph lock and the other kinds shut each other out, while locks on the same side add up.
    // With one graph lock held, a request for another kind gives 0 and a second graph lock gives
    // 1. Entries that have gone back to 0 no longer block.
    for (auto& [k, n] : held)
      if (n > 0 && (k == kDocLockGraph) != (kind == kDocLockGraph)) return 0;
    ++held[kind];
    return 1;
  }
  STDMETHOD_(long, Unlock)(DocLockType kind, long) override {
    // Stops at 0, so an Unlock without a lock leaves no negative count behind.
    if (held[kind] > 0) --held[kind];
    return 0;
  }

 private:
  // Logs first, then checks for refusal, and runs f last; an answer of 1 therefore means that the
  // database was not changed.
  template <class F>
  long Write(int slot, F f) {
    calls.push_back(slot);
    if (slot == refuseSlot) return 1;
    f();
    return 0;
  }

  B_Database* m_db;
  // GetModel gives out the address of this member, so that pointer is good for as long as the
  // document lives.
  B_Model m_model;
  B_Language m_language;
  IUnknown* m_method;
};

#undef REPS_NOTIMPL

}  // namespace repstest
