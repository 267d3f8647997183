// Two model views of one model in a test database, with a document that writes
// through to the database inside real change brackets, passes every hint to
// the views (each rebuilds its picture from the model, as a view does for a
// change it cannot apply on its own), and refuses what a test asks it to: a
// lock kind, or one model operation by slot, always or on its nth call.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <FakeMethod.h>
#include <YModelCxnRep.h>
#include <YModelFFTRep.h>
#include <YModelObjRep.h>
#include <YModelTxtRep.h>
#include <YModelView.h>
#include <YSymbol.h>
#include <doccore/IBaseDoc.h>
#include <modeldoc/IDocExtra.h>
#include <modeldoc/UpdateHints.h>
#include <view/IViewInteraction.h>

#include "doubles.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace edittest {

// Sets up two views over one model so a test can check what an edit does to the stored data, the
// pictures, the locks and the change brackets. SetUp opens a database, wires one document into
// both views and counts their prototypes. A test then puts items straight into the database, calls
// Build to turn them into pictures, and edits through a view. Model operations reach the document,
// which counts them by slot, applies or refuses them, and passes hints on to the view that did not
// send them. TearDown clears both pictures, then checks the living representations and the held
// locks.
constexpr long kObjType = 7;
constexpr long kCxnType = 3;
constexpr long kSymbol = 12;
constexpr long kNameAttr = 1;
constexpr long kDescAttr = 50;  // a second text the method places at objects

// Declared ahead because EditDoc lists its views. UpdateAllViews needs the complete class, so its
// body stands below EditView.
class EditView;

// One UpdateAllViews call as the document received it; oid is 0 when the call carried no object.
struct Hint {
  IBaseView* sender;
  long hint;
  uint32_t oid;
};

// Two answer conventions meet here: the model operations give 0 for success and 1 for refusal,
// while Lock gives 1 when the lock is granted and 0 when it is not.
class EditDoc final : public IModelDoc, public IDocContext, public IBaseDoc, public IDocExtra {
 public:
  EditDoc(B_Database* db, B_Model model, B_Language language, B_Group group, IUnknown* method)
      : m_db(db), m_model(model), m_language(language), m_group(group), m_method(method) {}

  std::set<int> refuse;              // these slots answer 1
  // With slot -> 2 the first call is carried out, the second answers 1 and the third is carried
  // out again. A slot that is also in refuse fails on every call.
  std::map<int, int> refuseNth;      // slot -> the call (1-based) that answers 1
  // Counts attempts, refused ones included, and nothing here resets it. A test that sets refuseNth
  // late must add the calls already made: after 3 calls, the next one is number 4.
  std::map<int, int> callCount;
  std::set<long> refuseLock;         // lock kinds refused
  std::map<long, long> held;         // document locks by kind
  std::vector<Hint> hints;
  std::vector<EditView*> views;
  int begun = 0, ended = 0, cancelled = 0, failedNotes = 0;
  // Filled before the refusal check, so a delete that was refused appears here too.
  std::vector<std::string> deletes;  // which delete operation ran

  // Brackets still open: 2 begun, 1 ended and 1 cancelled gives 0. A negative result means that
  // more were closed than begun.
  int Depth() const { return begun - ended - cancelled; }
  int Hints(long hint) const {
    int n = 0;
    for (const Hint& h : hints) n += h.hint == hint;
    return n;
  }

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    // Each base has its own part of the object, so the pointer must be cast to the interface asked
    // for before it goes into the untyped out. IUnknown is reachable through several bases;
    // answering it through IModelDoc gives one fixed identity.
    if (IsEqualGUID(iid, IID_IModelDoc) || IsEqualGUID(iid, IID_IUnknown)) *out = static_cast<IModelDoc*>(this);
    else if (IsEqualGUID(iid, IID_IDocContext)) *out = static_cast<IDocContext*>(this);
    else if (IsEqualGUID(iid, IID_IBaseDoc)) *out = static_cast<IBaseDoc*>(this);
    else if (IsEqualGUID(iid, IID_IDocExtra)) *out = static_cast<IDocExtra*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // No reference counting: the fixture's unique_ptr decides how long the document lives, and the
  // constant answers keep a Release from destroying it.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }

// Fills an interface slot these tests do not use. It answers 1, the same value as a refused
// operation; the number just completes the method name.
#define EDIT_NOTIMPL(n) \
  STDMETHOD_(long, Reserved##n)() override { return 1; }
  // IModelDoc
  STDMETHOD_(long, AttrValueCreated)(B_AttrOcc&) override { return 0; }
  // Looks up the value in the document's one language. When there is none, out still receives the
  // invalid definition and the answer is 1.
  STDMETHOD_(long, GetAttrDef)(const B_AttrOcc& occ, B_AttrDef& out) override {
    out = occ.AttrDef(m_language);
    return out.IsValid() ? 0 : 1;
  }
  STDMETHOD_(long, GetModelObjects)(ostk::list<B_DbObject>& out) override {
    std::list<B_DbObject> occs;
    m_model.GetOccs(occs, 0);
    out.assign(occs.begin(), occs.end());
    return 0;
  }
  EDIT_NOTIMPL(6) EDIT_NOTIMPL(7) EDIT_NOTIMPL(8) EDIT_NOTIMPL(9) EDIT_NOTIMPL(10) EDIT_NOTIMPL(11)
  EDIT_NOTIMPL(12) EDIT_NOTIMPL(13)
  STDMETHOD_(B_Model*, GetModel)() override { return &m_model; }
  STDMETHOD_(long, GetModelTypeNum)() override { return m_model.TypeNum(); }
  EDIT_NOTIMPL(16)
  STDMETHOD_(long, CreateObjOcc)(B_ObjOcc& out, long type, ObjOccPlacement* p) override {
    return Write(kSlotCreateObjOcc, [&] {
      // A new object needs a definition first, which the occurrence then places in the model. Both
      // calls sit inside the write, so a refusal leaves neither behind.
      B_ObjDef def = m_db->CreateObjDef(type, m_group);
      out = m_db->CreateObjOcc(m_model, def, p->symbol, {p->x, p->y}, {p->width, p->height});
    });
  }
  STDMETHOD_(long, DeleteObjOcc)(B_ObjOcc& occ) override { return Delete(kSlotDeleteObjOcc, occ, "obj"); }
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
  EDIT_NOTIMPL(25)
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc&, long, B_ObjOcc&, B_ObjOcc&, ostk::list<CPoint>&) override { return 1; }
  STDMETHOD_(long, DeleteCxnOcc)(B_CxnOcc& occ) override { return Delete(kSlotDeleteCxnOcc, occ, "cxn"); }
  STDMETHOD_(long, SetCxnOccPoints)(B_CxnOcc& occ, ostk::list<CPoint>& points) override {
    return Write(kSlotSetCxnOccPoints, [&] {
      // The whole list of points is converted in order and handed over at once, so the caller must
      // pass the full route and not just the points that moved.
      std::list<bPosition_t> p;
      for (const CPoint& c : points) p.push_back({c.x, c.y});
      occ.SetPoints(p);
    });
  }
  STDMETHOD_(long, SetCxnOccPen)(B_CxnOcc& occ, bPen_t* p) override {
    return Write(kSlotSetCxnOccPen, [&] { occ.Pen(*p); });
  }
  STDMETHOD_(long, CreateAttrOcc)(B_AttrOcc& out, long type, B_Occ& owner, B_FontStyleSheet& fss,
                                  AttrOccPlacement* p) override {
    return Write(kSlotCreateAttrOcc,
                 [&] { out = m_db->CreateAttrOcc(owner, type, fss, 0, p->place, p->alignment, p->orderNum); });
  }
  STDMETHOD_(long, CreateAttrOccWithText)(B_AttrOcc& out, long type, CString text, B_Occ& owner,
                                          B_FontStyleSheet& fss, AttrOccPlacement* p) override {
    return Write(kSlotCreateAttrOccWithText, [&] {
      // The text is stored before the occurrence that shows it is made. The owner's definition is
      // tried first, then the owner itself; if neither converts, no text is stored but the
      // occurrence is still created.
      B_AttrDefObject def;
      // A free text holds its own values.
      if (def.transform(owner.Definition(0)) || def.transform(owner)) {
        B_AttrTextDef value = def.CreateAttrTextDef(type, m_language, text.GetString());
        value.Store();
      }
      out = m_db->CreateAttrOcc(owner, type, fss, 0, p->place, p->alignment, p->orderNum);
    });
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
  EDIT_NOTIMPL(35) EDIT_NOTIMPL(36) EDIT_NOTIMPL(37) EDIT_NOTIMPL(38) EDIT_NOTIMPL(39)
  STDMETHOD_(long, CreateComObjOcc)(B_ComObjOcc&, const void*, long, CSize, CPoint, int) override { return 1; }
  STDMETHOD_(long, DeleteComObjOcc)(B_ComObjOcc& occ) override { return Delete(kSlotDeleteComObjOcc, occ, "ole"); }
  STDMETHOD_(long, SetComObjOccPosition)(B_ComObjOcc& occ, CPoint p) override {
    return Write(kSlotSetComObjOccPosition, [&] { occ.Position({p.x, p.y}); });
  }
  STDMETHOD_(long, SetComObjOccSize)(B_ComObjOcc& occ, CSize s) override {
    return Write(kSlotSetComObjOccSize, [&] { occ.Size({s.cx, s.cy}); });
  }
  EDIT_NOTIMPL(44)
  STDMETHOD_(long, CreateTextOcc)(B_TextOcc& out, B_FontStyleSheet& fss, CPoint c, int) override {
    return Write(kSlotCreateTextOcc, [&] { out = m_db->CreateTextOcc(m_model, fss, {c.x, c.y}); });
  }
  STDMETHOD_(long, DeleteTextOcc)(B_TextOcc& occ) override { return Delete(kSlotDeleteTextOcc, occ, "text"); }
  STDMETHOD_(long, SetTextOccPosition)(B_TextOcc& occ, CPoint c) override {
    return Write(kSlotSetTextOccPosition, [&] { occ.Position({c.x, c.y}); });
  }
  EDIT_NOTIMPL(48) EDIT_NOTIMPL(49) EDIT_NOTIMPL(50) EDIT_NOTIMPL(51) EDIT_NOTIMPL(52)
  STDMETHOD_(long, BeginChange)() override {
    // Counts the bracket and opens a real one in the database, so each call must be matched by one
    // EndChange or CancelChange for Depth to return to 0.
    ++begun;
    m_db->BeginBracket();
    return 0;
  }
  STDMETHOD_(long, EndChange)() override {
    ++ended;
    m_db->EndBracket();
    return 0;
  }
  // Counted apart from EndChange, so a test can tell a change that was given up from one that was
  // completed.
  STDMETHOD_(long, CancelChange)() override {
    ++cancelled;
    m_db->CancelBracket();
    return 0;
  }
  // The four moves share one slot. Their calls are numbered together: a forward followed by a
  // to-back are calls 1 and 2 of kSlotMoveOcc.
  STDMETHOD_(long, BringOccForward)(B_Occ& occ) override { return Move(occ, B_Database::kForward); }
  STDMETHOD_(long, SendOccBackward)(B_Occ& occ) override { return Move(occ, B_Database::kBackward); }
  STDMETHOD_(long, BringOccToFront)(B_Occ& occ) override { return Move(occ, B_Database::kToFront); }
  STDMETHOD_(long, SendOccToBack)(B_Occ& occ) override { return Move(occ, B_Database::kToBack); }
  // Keeps the records of successive calls in one list, in the order they arrived.
  STDMETHOD_(long, AnnounceChanges)(ostk::list<DbChangeRecord>& c) override {
    announced.insert(announced.end(), c.begin(), c.end());
    return 0;
  }
  std::vector<DbChangeRecord> announced;

  // IDocContext
  STDMETHOD_(long, GetServerName)(CString&) override { return 1; }
  STDMETHOD_(long, GetDatabaseName)(CString&) override { return 1; }
  STDMETHOD_(long, GetDatabase)(B_Database** out) override {
    *out = m_db;
    return 0;
  }
  STDMETHOD_(long, GetUser)(B_User&) override { return 1; }
  STDMETHOD_(long, GetLanguage)(B_Language& out) override {
    // On refusal out is left as the caller had it, so the answer must be checked before the
    // language is used.
    if (noLanguage) return 1;
    out = m_language;
    return 0;
  }
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return m_method; }
  bool noLanguage = false;

  // IBaseDoc
  EDIT_NOTIMPL(3) EDIT_NOTIMPL(4)
  STDMETHOD_(long, GetPathName)(CString&) override { return 1; }
  STDMETHOD_(BOOL, IsModified)() override { return FALSE; }
  STDMETHOD_(long, SaveDocument)(CString) override { return 1; }
  STDMETHOD_(long, UpdateAllViews)(IBaseView* sender, long hint, void* data) override;
  EDIT_NOTIMPL(15)
  STDMETHOD_(long, RegisterView)(IBaseView*) override { return 0; }
  STDMETHOD_(long, UnregisterView)(IBaseView*) override { return 0; }
  // Locks are counted per kind and no kind excludes another; only refuseLock turns a request down.
  // A refused request leaves held unchanged, so it needs no Unlock.
  STDMETHOD_(long, Lock)(DocLockType kind, long) override {
    if (refuseLock.count(kind)) return 0;
    ++held[kind];
    return 1;
  }
  STDMETHOD_(long, Unlock)(DocLockType kind, long) override {
    // The count stops at 0, so a surplus Unlock passes without an error and does not cancel out a
    // later Lock.
    if (held[kind] > 0) --held[kind];
    return 0;
  }
  bool NoLocksHeld() const {
    // Looks at the counts and not at whether the map is empty, because an entry stays with count 0
    // after its lock is released.
    for (auto& [k, n] : held)
      if (n != 0) return false;
    return true;
  }

  // IDocExtra
  STDMETHOD_(long, ChangeFailed)() override {
    ++failedNotes;
    return 0;
  }
#undef EDIT_NOTIMPL

 private:
  // The call is counted before either rule is looked at, which keeps the numbering right for slots
  // that are refused all the time.
  bool Refused(int slot) {
    const int n = ++callCount[slot];
    if (refuse.count(slot)) return true;
    auto it = refuseNth.find(slot);
    return it != refuseNth.end() && it->second == n;
  }
  // The common path of the changing operations: f touches the database only after the slot has
  // passed Refused, so an answer of 1 means that nothing was written.
  template <class F>
  long Write(int slot, F f) {
    if (Refused(slot)) return 1;
    f();
    return 0;
  }
  long Delete(int slot, B_DbObject const& occ, const char* what) {
    deletes.push_back(what);
    return Write(slot, [&] { m_db->DeleteObject(occ); });
  }
  long Move(B_Occ& occ, B_Database::ZMove how) {
    return Write(kSlotMoveOcc, [&] { m_db->MoveOcc(occ, how); });
  }

  // Borrowed from the fixture, which must keep the database alive longer than this document.
  B_Database* m_db;
  B_Model m_model;
  B_Language m_language;
  B_Group m_group;
  IUnknown* m_method;
};

// The method of these tests: one symbol with a name place and a description
// place, connection types between symbols, and what the filter hides.
class Method : public kest::testing::FakeMethod {
 public:
  std::map<long, int32_t> namePlace{{kSymbol, 8}};  // symbol -> place code of its name (none: no name text)
  std::map<std::pair<long, long>, int32_t> symbolPlaces;  // (symbol, attr) -> place (symbol 0: any)
  std::vector<long> objAllocs{kNameAttr, kDescAttr}, cxnAllocs;
  std::map<long, int32_t> cxnPlaces;  // attr -> place at connections
  std::map<std::pair<long, long>, std::vector<long>> cxnTypes;  // (from symbol, to symbol) -> types
  std::set<long> filteredCxnTypes;
  std::vector<long> destSymbols;
  const char* defaultName = "New function";

  STDMETHOD(IsAttrInFilter)(long, long, long) override { return 0; }
  STDMETHOD(IsObjTypeInFilter)(long) override { return 0; }
  STDMETHOD(GetCxnRuleStyle)(long, long, long, long, long* style) override {
    *style = 1;
    return S_OK;
  }
  STDMETHOD(GetLineStyle)(long id, LineStyleRecord* r) override {
    *r = LineStyleRecord{static_cast<int32_t>(id), 0, 1, 0, 0, 0};
    return S_OK;
  }
  STDMETHOD(GetSymbol)(long symbol, SymbolRecord* r) override {
    *r = SymbolRecord{static_cast<int32_t>(symbol), MethName{reinterpret_cast<std::uintptr_t>(defaultName)}, 0,
                      static_cast<int32_t>(kObjType), 0, 0};
    return METH_FOUND;
  }
  // The name attribute takes its place from namePlace when the symbol has an entry there.
  // Otherwise the pair of symbol and attribute is looked up in symbolPlaces, and without a hit the
  // record is left unfilled and the answer is METH_NOT_FOUND.
  STDMETHOD(GetModelSymbolProps)(long objType, long symbol, long attr, SymbolAttrDefaultRecord* r) override {
    int32_t place = 0;
    if (attr == kNameAttr && namePlace.count(symbol)) place = namePlace[symbol];
    else if (symbolPlaces.count({symbol, attr})) place = symbolPlaces[{symbol, attr}];
    else return METH_NOT_FOUND;
    *r = SymbolAttrDefaultRecord{static_cast<int32_t>(objType), static_cast<int32_t>(symbol),
                                 static_cast<int32_t>(attr), 0, 0, place};
    return METH_FOUND;
  }
  STDMETHOD(GetAttrAllocs)(long kind, long, ostk::list<long>* out) override {
    // Kind 10009 selects the object list and any other kind the connection list. The latter starts
    // empty, so it answers METH_NOT_FOUND until a test fills it.
    const auto& l = kind == 10009 ? objAllocs : cxnAllocs;
    out->assign(l.begin(), l.end());
    return l.empty() ? METH_NOT_FOUND : METH_FOUND;
  }
  STDMETHOD(GetCxnAuxRows)(long cxnType, long attr, CxnAuxRecord* r) override {
    if (!cxnPlaces.count(attr)) return METH_NOT_FOUND;
    *r = CxnAuxRecord{static_cast<int32_t>(cxnType), static_cast<int32_t>(attr), cxnPlaces[attr], 0, 0};
    return METH_FOUND;
  }
  STDMETHOD(GetCxnTypes)(long, long from, long to, long, long, ostk::list<long>* out) override {
    // The pair has a direction: types entered for (12, 13) are not found for (13, 12). An unknown
    // pair leaves out as it was and still answers S_OK.
    auto it = cxnTypes.find({from, to});
    if (it != cxnTypes.end()) out->assign(it->second.begin(), it->second.end());
    return S_OK;
  }
  STDMETHOD(IsCxnInFilter)(long, long type, long, long) override { return filteredCxnTypes.count(type) ? 1 : 0; }
  STDMETHOD(GetValidDestSymbols)(long, long, long, ostk::list<long>* out) override {
    out->assign(destSymbols.begin(), destSymbols.end());
    return S_OK;
  }
};

// Counts the representations alive, so a test sees that none leaks.
struct Live {
  static int count;
};
// Defined inline so that several test sources can include this header and still share one counter.
inline int Live::count = 0;
// Each constructor adds one and the destructor takes one away, so prototypes and the
// representations made from them are counted alike.
class CountedObj : public YModelObjRep {
 public:
  CountedObj(CView* v, IUnknown* m, IModelDoc* d) : YModelObjRep(v, m, d) { ++Live::count; }
  CountedObj(CView* v, B_ObjOcc const& occ, IUnknown* m, IModelDoc* d) : YModelObjRep(v, occ, m, d) { ++Live::count; }
  ~CountedObj() override { --Live::count; }
  // Builds the counted class again for a real occurrence, so that the new item is in the count
  // too. It is loaded from the database before it is handed back.
  YModelObjRep* CreateFromPrototype(B_ObjOcc const& occ) override {
    auto* rep = new CountedObj(m_pView, occ, m_pMethod, m_pModelDoc);
    rep->UpdateFromDb(-1);
    return rep;
  }
};
class CountedCxn : public YModelCxnRep {
 public:
  CountedCxn(CView* v, IUnknown* m, IModelDoc* d) : YModelCxnRep(v, m, d) { ++Live::count; }
  CountedCxn(CView* v, B_CxnOcc const& occ, IUnknown* m, IModelDoc* d) : YModelCxnRep(v, occ, m, d) { ++Live::count; }
  ~CountedCxn() override { --Live::count; }
  YModelCxnRep* CreateFromPrototype(B_CxnOcc const& occ) override {
    auto* rep = new CountedCxn(m_pView, occ, m_pMethod, m_pModelDoc);
    rep->UpdateFromDb(-1);
    return rep;
  }
};
class CountedFFT : public YModelFFTRep {
 public:
  CountedFFT(CView* v, IModelDoc* d) : YModelFFTRep(v, d) { ++Live::count; }
  CountedFFT(CView* v, B_TextOcc const& occ, IModelDoc* d) : YModelFFTRep(v, occ, d) { ++Live::count; }
  ~CountedFFT() override { --Live::count; }
  YModelFFTRep* CreateFromPrototype(B_TextOcc const& occ) override {
    auto* rep = new CountedFFT(m_pView, occ, m_pModelDoc);
    rep->UpdateFromDb(-1);
    return rep;
  }
};

// An editor box with a typed text, as the in-place editor hands it over.
class TypedEdit : public CDirectEdit {
 public:
  explicit TypedEdit(const char* text) { m_strText = text; }
};

class EditView : public YModelView {
 public:
  using YModelView::CalcPortsAndComputeEdgeNew;
  using YModelView::ConvertGraph;
  using YModelView::DeleteGraph;
  // The stock MFC view deletes itself here. These views are members of the fixture, so that must
  // not happen.
  void PostNcDestroy() override {}

  // The user's part of a name edit; without one the editor does not open.
  std::function<void(EditView&)> editor;
  CRect tracker;  // the tracker's rectangle after a resize
  int rebuilds = 0;

  // The base class fills its lists first and the counted prototypes go behind them. Attribute
  // texts get no counted prototype, so Live says nothing about them.
  void CreateRepPrototypes() override {
    IUnknown* method = m_pDocContext->GetMethodUnknown();
    YModelView::CreateRepPrototypes();
    m_objProtos.push_back(new CountedObj(this, method, m_pModelDoc));
    m_cxnProtos.push_back(new CountedCxn(this, method, m_pModelDoc));
    m_fftProtos.push_back(new CountedFFT(this, m_pModelDoc));
  }
  int GetTrackerRect(CRect& rect) override {
    rect = tracker;
    return 1;
  }
  // The editor callback runs inside this call and is finished before TRUE goes back, so a test can
  // type its text there through Type.
  BOOL RunNameEditor(CPoint, CFont*, int, short, CString const&) override {
    if (!editor) return FALSE;
    editor(*this);
    return TRUE;
  }
  // A change this view did not make: the picture is built anew from the model.
  void OnHint(long hint) {
    // Hint codes above kHintItemChanged3 change neither the picture nor the counter. Every code up
    // to it leads to a full rebuild, whatever item was meant.
    if (hint <= kHintItemChanged3) {
      ++rebuilds;
      ConvertGraph();
    }
  }
  // Hands the text over as the finished edit box would. The box lives on the stack, so its address
  // is good for the length of this call only.
  LRESULT Type(const char* text, WPARAM commit = 1) {
    TypedEdit box(text);
    return OnEditFinish(commit, reinterpret_cast<LPARAM>(&box));
  }

  // The index counts object representations alone, in picture order: with a connection, an object
  // and another object in m_reps, ObjAt(1) is the third entry. Past the last one the result is
  // null.
  YModelObjRep* ObjAt(size_t i) {
    size_t n = 0;
    for (YHasPlacingRep* r : m_reps)
      if (auto* o = dynamic_cast<YModelObjRep*>(r))
        if (n++ == i) return o;
    return nullptr;
  }
  YModelObjRep* ObjOf(B_ObjOcc const& occ) {
    for (YHasPlacingRep* r : m_reps)
      if (auto* o = dynamic_cast<YModelObjRep*>(r))
        if (o->GetOcc() == occ) return o;
    return nullptr;
  }
  YModelCxnRep* CxnOf(B_CxnOcc const& occ) {
    for (YHasPlacingRep* r : m_reps)
      if (auto* c = dynamic_cast<YModelCxnRep*>(r))
        if (c->GetOcc().GetOID() == occ.GetOID()) return c;
    return nullptr;
  }
  // Adds to the present selection without clearing it, and sets the state along with the list so
  // that the two agree. The representations must belong to this view.
  void Select(std::initializer_list<YHasPlacingRep*> reps) {
    for (YHasPlacingRep* r : reps) {
      m_selection.push_back(r);
      r->SetBaseState(bsSelected);
    }
  }
};

// The hint is recorded before any view reacts, so hints raised during a rebuild come later in the
// list. A null sender reaches both views. The data pointer is read as a B_DbObject, so a caller
// must pass one or null.
inline long EditDoc::UpdateAllViews(IBaseView* sender, long hint, void* data) {
  auto* obj = static_cast<B_DbObject*>(data);
  hints.push_back({sender, hint, obj ? obj->GetOID().Value() : 0});
  for (EditView* v : views)
    if (v->m_pBaseView != sender) v->OnHint(hint);
  return 0;
}

// Stands for the controller's interactions: answers the name check of a new item.
class Interactions : public viewtest::FakeController {
 public:
  // The base class is built before log, so at this point it receives just the address of a member
  // that does not exist yet.
  Interactions() : FakeController(&log) {}
  std::vector<std::string> log;
  std::function<void(YNameUniqueCheck&)> onCheck;
  int checks = 0;
  // Every notification raises checks, whatever its type, while onCheck sees name checks alone. It
  // runs before the base class gets the notification, so the answer is already in it by then.
  STDMETHOD(NotifyIA)(IBaseView* v, YAbsNotifyIA* notify) override {
    ++checks;
    if (notify->GetNotifyType() == kNotifyNameUnique && onCheck) onCheck(*static_cast<YNameUniqueCheck*>(notify));
    return FakeController::NotifyIA(v, notify);
  }
};

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    // The process number keeps parallel test runs apart and the counter keeps tests of one run
    // apart, as in edit4711_1 and edit4711_2.
    const std::string server = "edit" + std::to_string(getpid()) + "_" + std::to_string(++n);
    B_Database::CreateSrv(server.c_str(), "Edit-Admin-Passphrase-5");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    root = B_KestRoot::GetKestRoot(*db, 0);
    group = root.RootGroup(0);
    language = root.GetLanguage(1033, 0);
    fss = root.GetDefaultFontStyleSheet(0);
    model = db->CreateModel(1, group);
    method.attrTypes[kNameAttr].maxLength = 20;
    doc = std::make_unique<EditDoc>(db.get(), model, language, group, method.Unknown());
    for (EditView* v : {&v1, &v2}) {
      v->m_pModelDoc = doc.get();
      v->m_pDocContext = doc.get();
      v->m_pBaseDoc = doc.get();
      doc->views.push_back(v);
    }
    // These addresses serve as identities for the sender comparison in UpdateAllViews. They point
    // at plain integers, so nothing may call through them.
    v1.m_pBaseView = reinterpret_cast<IBaseView*>(&tag1);
    v2.m_pBaseView = reinterpret_cast<IBaseView*>(&tag2);
    // Taken anew for each test, so that a leak in one test does not make the following ones fail.
    // The prototypes then add three for each view, which makes protos 6.
    base = Live::count;
    v1.CreateRepPrototypes();
    v2.CreateRepPrototypes();
    protos = Live::count - base;
    // The same size as NewObject uses by default, so items a view creates and items a test
    // prepares can be compared.
    YSymbol* sym = YSymbol::GetSymbolStatic(kSymbol, nullptr);
    sym->m_nDefaultWidth = 400;
    sym->m_nDefaultHeight = 200;
  }
  void TearDown() override {
    // Only the prototypes may remain after this, since they live as long as the views. A higher
    // count means something was not freed, a lower one that something was freed too often.
    v1.DeleteGraph();
    v2.DeleteGraph();
    EXPECT_EQ(base + protos, Live::count) << "a representation leaked or was freed twice";
    EXPECT_TRUE(doc->NoLocksHeld());
  }
  // Call it after the items are in the database; what is added later directly through db raises no
  // hint and stays out of the pictures.
  void Build() {
    v1.ConvertGraph();
    v2.ConvertGraph();
  }

  // Writes past the document, so no slot is counted, no bracket opened and no hint sent. The name
  // text is placed with code 8, which Method also gives for kSymbol.
  B_ObjOcc NewObject(const char* name, bPosition_t at, bPosition_t size = {400, 200}, long symbol = kSymbol) {
    B_ObjDef def = db->CreateObjDef(kObjType, group);
    def.CreateAttrTextDef(kNameAttr, language, name);
    B_ObjOcc occ = db->CreateObjOcc(model, def, symbol, at, size);
    db->CreateAttrOcc(occ, kNameAttr, fss, 0, 8, 1, 0);
    return occ;
  }
  // The connection is made twice over: its definition joins the two object definitions, and its
  // occurrence joins the two placed objects along the given points.
  B_CxnOcc NewCxn(B_ObjOcc const& from, B_ObjOcc const& to, std::list<bPosition_t> points) {
    B_ObjDef a, b;
    a.transform(from.Definition(0));
    b.transform(to.Definition(0));
    return db->CreateCxnOcc(model, db->CreateCxnDef(kCxnType, a, b, group), from, to, points);
  }
  size_t Occurrences() {
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    return occs.size();
  }
  static CPoint Pos(B_ObjOcc const& occ) { return CPoint(occ.Position().x, occ.Position().y); }
  static std::vector<CPoint> Points(B_CxnOcc const& occ) {
    std::list<bPosition_t> p;
    occ.GetPoints(p);
    std::vector<CPoint> out;
    for (auto& q : p) out.emplace_back(q.x, q.y);
    return out;
  }
  // The route as the picture has it, against the overload above that reads it from the database;
  // comparing the two shows whether a view is up to date.
  static std::vector<CPoint> Points(YEdgeRepresentation* rep) {
    return {rep->GetEdgePointList().begin(), rep->GetEdgePointList().end()};
  }

  int tag1 = 1, tag2 = 2;
  std::unique_ptr<B_Database> db;
  B_KestRoot root;
  B_Group group;
  B_Language language;
  B_FontStyleSheet fss;
  B_Model model;
  Method method;
  std::unique_ptr<EditDoc> doc;
  // Members are destroyed from the last to the first: the views go before the document they point
  // at, and the document before the method and the database it borrows.
  EditView v1, v2;
  int base = 0, protos = 0;
};

}  // namespace edittest
