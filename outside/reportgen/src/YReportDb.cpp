/*
 * Lets a report script walk the database through automation objects. A YReportDbItem wraps one
 * database object, or an empty one that stands for the database itself. Its properties read on
 * demand and answer with plain values, further items or a YReportDbCollection, whose entries turn
 * into items only when they are fetched. They share one YReportContext with the database, the
 * locale and the method that supplies type names. Failed reads and properties that do not fit the
 * item's kind end as OLE dispatch exceptions, which the script sees as its own errors.
 */
#include "YReportDb.h"

#include <basic/enumvariant.h>
#include <method/IModel.h>
#include <method/IObj.h>
#include <oleauto.h>

#include <algorithm>
#include <set>

YReportContext::~YReportContext() { SetMethod(nullptr); }

// The new pointer is counted before the old one is released. If the same method is set again and
// the context holds its last reference, the other order would destroy it.
void YReportContext::SetMethod(IUnknown* method) {
  if (method) method->AddRef();
  if (m_pMethod) m_pMethod->Release();
  m_pMethod = method;
}

void YReportContext::Set(B_Database* database, long localeId, IUnknown* method) {
  m_pDb = database;
  m_lLocale = localeId;
  SetMethod(method);
}

// Gives an empty language when no database is open, so it can be asked at any time.
B_Language YReportContext::Language() const {
  if (!m_pDb || !m_pDb->IsOpen()) return {};
  return B_KestRoot::GetKestRoot(*m_pDb, 0).GetLanguage(m_lLocale, 0);
}

// Asks the method for IObj and releases that interface again before returning. The name stays
// empty if there is no method, if it lacks the interface, or if the call gives anything but S_OK
// with a text.
CString YReportContext::ObjTypeName(long type) const {
  IObj* obj = nullptr;
  CString name;
  if (m_pMethod && SUCCEEDED(m_pMethod->QueryInterface(IID_IObj, reinterpret_cast<void**>(&obj)))) {
    ObjTypeRecord rec{};
    if (obj->GetObjTypeName(type, &rec) == S_OK && rec.name.Text()) name = rec.name.Text();
    obj->Release();
  }
  return name;
}

CString YReportContext::ModelTypeName(long type) const {
  IModel* model = nullptr;
  CString name;
  if (m_pMethod && SUCCEEDED(m_pMethod->QueryInterface(IID_IModel, reinterpret_cast<void**>(&model)))) {
    ModelTypeRecord rec{};
    if (model->GetModelType(type, &rec) == S_OK && rec.name.Text()) name = rec.name.Text();
    model->Release();
  }
  return name;
}

void ThrowReportDbError(const std::exception& e) { AfxThrowOleDispatchException(1000, e.what()); }

namespace {

// Runs a database read; its failure becomes the script's error.
template <class F>
auto DbRead(F&& f) -> decltype(f()) {
  // Only std::exception is caught. MFC's dispatch exceptions are not derived from it, so a 438 or
  // "No database is open" raised inside f reaches the script with its own number and text.
  try {
    return f();
  } catch (const std::exception& e) {
    ThrowReportDbError(e);
  }
}

B_DbObject AsObject(const B_DbObject& o) { return o; }

// An enumerator over a collection's entries, keeping the collection alive.
class YReportDbEnum final : public IEnumVARIANT {
 public:
  // The external reference keeps the collection alive while the script holds only the enumerator;
  // the destructor gives it back.
  explicit YReportDbEnum(YReportDbCollection* coll) : m_coll(coll) { m_coll->ExternalAddRef(); }
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumVARIANT)) {
      *ppv = static_cast<IEnumVARIANT*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  // Hands out up to celt values and moves the position on. With 5 entries, a position of 3 and a
  // celt of 4, it gives 2 values, sets fetched to 2 and returns S_FALSE, which tells the caller
  // that the end was reached.
  STDMETHOD(Next)(ULONG celt, VARIANT* out, ULONG* fetched) override {
    if (!out && celt) return E_POINTER;
    ULONG k = 0;
    try {
      for (; k < celt && m_at < m_coll->Size(); ++k, ++m_at) out[k] = m_coll->EntryValue(m_at);
    } catch (...) {
      // Exceptions must not cross the COM boundary. The values already made own objects or
      // strings, so they are cleared and none is reported.
      for (ULONG i = 0; i < k; ++i) VariantClear(&out[i]);
      if (fetched) *fetched = 0;
      return E_FAIL;
    }
    if (fetched) *fetched = k;
    return k == celt ? S_OK : S_FALSE;
  }
  STDMETHOD(Skip)(ULONG celt) override {
    m_at = std::min(m_coll->Size(), m_at + celt);
    return m_at < m_coll->Size() ? S_OK : S_FALSE;
  }
  STDMETHOD(Reset)() override {
    m_at = 0;
    return S_OK;
  }
  STDMETHOD(Clone)(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    auto* e = new YReportDbEnum(m_coll);
    e->m_at = m_at;
    *out = e;
    return S_OK;
  }

 private:
  ~YReportDbEnum() { m_coll->ExternalRelease(); }
  YReportDbCollection* m_coll;
  size_t m_at = 0;
  ULONG m_refs = 1;
};

}  // namespace

// --- collections

BEGIN_DISPATCH_MAP(YReportDbCollection, CCmdTarget)
  DISP_FUNCTION_ID(YReportDbCollection, "Item", DISPID_VALUE, DispItem, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION_ID(YReportDbCollection, "_NewEnum", DISPID_NEWENUM, DispNewEnum, VT_UNKNOWN, VTS_NONE)
  DISP_PROPERTY_EX(YReportDbCollection, "Count", DispCount, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

YReportDbCollection::YReportDbCollection(YReportContextPtr context, std::vector<YReportDbEntry> entries)
    : m_context(std::move(context)), m_entries(std::move(entries)) {
  EnableAutomation();
  // Counts the object as in use, so that the application does not shut down while a script still
  // holds it. The destructor undoes this, and items do the same.
  AfxOleLockApp();
}

YReportDbCollection::~YReportDbCollection() { AfxOleUnlockApp(); }

// Builds a fresh value on each call, which the caller must clear: an entry with a valid object
// becomes a new item, any other a copy of its text. The index must be below the size, which
// DispItem and the enumerator's Next see to.
VARIANT YReportDbCollection::EntryValue(size_t index) const {
  VARIANT v;
  VariantInit(&v);
  const YReportDbEntry& e = m_entries[index];
  if (e.m_obj.IsValid()) {
    v.vt = VT_DISPATCH;
    v.pdispVal = YReportDbItem::Make(m_context, e.m_obj);
  } else {
    v.vt = VT_BSTR;
    v.bstrVal = e.m_strText.AllocSysString();
  }
  return v;
}

long YReportDbCollection::DispCount() { return static_cast<long>(m_entries.size()); }

VARIANT YReportDbCollection::DispItem(const VARIANT& index) {
  VARIANT i;
  VariantInit(&i);
  if (FAILED(VariantChangeType(&i, const_cast<VARIANT*>(&index), 0, VT_I4)))
    AfxThrowOleDispatchException(13, "Type mismatch");
  // Scripts count from 1: of three entries, 3 gives the last one at index 2, while 0 and 4 raise
  // error 9.
  if (i.lVal < 1 || static_cast<size_t>(i.lVal) > m_entries.size())
    AfxThrowOleDispatchException(9, "Subscript out of range");
  return EntryValue(static_cast<size_t>(i.lVal - 1));
}

LPUNKNOWN YReportDbCollection::DispNewEnum() { return new YReportDbEnum(this); }

// --- objects

BEGIN_DISPATCH_MAP(YReportDbItem, CCmdTarget)
  DISP_PROPERTY_EX(YReportDbItem, "Name", DispName, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(YReportDbItem, "Kind", DispKind, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(YReportDbItem, "Id", DispId, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(YReportDbItem, "TypeNum", DispTypeNum, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(YReportDbItem, "TypeName", DispTypeName, SetNotSupported, VT_BSTR)
  DISP_FUNCTION(YReportDbItem, "Attribute", DispAttribute, VT_BSTR, VTS_I4)
  DISP_PROPERTY_EX(YReportDbItem, "Group", DispGroup, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Parent", DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Models", DispModels, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Groups", DispGroups, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Objects", DispObjects, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Connections", DispConnections, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Occurrences", DispOccurrences, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Definition", DispDefinition, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Model", DispModel, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Source", DispSource, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "Target", DispTarget, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportDbItem, "X", DispX, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(YReportDbItem, "Y", DispY, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(YReportDbItem, "Width", DispWidth, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(YReportDbItem, "Height", DispHeight, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(YReportDbItem, "Symbol", DispSymbol, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(YReportDbItem, "Server", DispServer, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(YReportDbItem, "Login", DispLogin, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(YReportDbItem, "RootGroup", DispRootGroup, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

YReportDbItem::YReportDbItem(YReportContextPtr context, const B_DbObject& obj)
    : m_context(std::move(context)), m_obj(obj) {
  EnableAutomation();
  AfxOleLockApp();
}

YReportDbItem::~YReportDbItem() { AfxOleUnlockApp(); }

// An invalid object gives null, so a missing parent or connection end reaches the script as
// Nothing instead of as an item.
LPDISPATCH YReportDbItem::Make(const YReportContextPtr& context, const B_DbObject& obj) {
  if (!obj.IsValid()) return nullptr;
  auto* item = new YReportDbItem(context, obj);
  return item->GetIDispatch(FALSE);  // the one reference of the new object
}

LPDISPATCH YReportDbItem::MakeCollection(const YReportContextPtr& context, std::vector<YReportDbEntry> entries) {
  auto* coll = new YReportDbCollection(context, std::move(entries));
  return coll->GetIDispatch(FALSE);
}

namespace {
// A free function, so that the item's methods and OfObjOcc raise the same error. It does not
// return, which is why callers have no value to give after it.
[[noreturn]] void ThrowNotHere(const char* member) {
  CString text;
  text.Format("Object doesn't support this property or method: %s", member);
  AfxThrowOleDispatchException(438, text);
}
}  // namespace

void YReportDbItem::NotHere(const char* member) const { ThrowNotHere(member); }

LPDISPATCH YReportDbItem::MakeDatabase(const YReportContextPtr& context) {
  // Built directly because Make refuses an invalid object. The empty object has class 0, which is
  // how IsDatabase knows this item.
  auto* item = new YReportDbItem(context, B_DbObject());
  return item->GetIDispatch(FALSE);
}

bool YReportDbItem::IsDatabase() const { return m_obj.ClassID() == 0; }

B_Database& YReportDbItem::Db() const {
  if (!m_context->m_pDb || !m_context->m_pDb->IsOpen()) AfxThrowOleDispatchException(1000, "No database is open");
  return *m_context->m_pDb;
}

BSTR YReportDbItem::DispServer() {
  if (!IsDatabase()) NotHere("Server");
  B_Database* db = m_context->m_pDb;
  // A closed database gives an empty text here and in Name, while RootGroup, Models and Groups
  // raise an error through Db().
  return CString(db && db->IsOpen() ? db->SrvName() : "").AllocSysString();
}

BSTR YReportDbItem::DispLogin() {
  if (!IsDatabase()) NotHere("Login");
  return m_context->m_strLogin.AllocSysString();
}

LPDISPATCH YReportDbItem::DispRootGroup() {
  if (!IsDatabase()) NotHere("RootGroup");
  return DbRead([&] { return Make(m_context, B_KestRoot::GetKestRoot(Db(), 0).RootGroup(0)); });
}

CString ReportDbName(const YReportContext& context, const B_DbObject& obj) {
  // Attribute type 1 holds the name.
  return ReportDbAttribute(context, obj, 1);
}

// An occurrence is answered from its definition. A group returns its own name before attrType is
// looked at. Anything else is looked up by type in the context's language, and a missing value or
// an object that cannot hold attributes gives an empty text.
CString ReportDbAttribute(const YReportContext& context, const B_DbObject& obj, long attrType) {
  B_DbObject owner = obj;
  B_Occ occ;
  if (occ.transform(obj)) owner = occ.Definition(0);
  B_Group group;
  if (group.transform(owner)) return group.Name().c_str();
  B_AttrDefObject holder;
  if (!holder.transform(owner)) return CString();
  B_AttrDef value = holder.FindAttrDef(attrType, context.Language());
  return value.IsValid() ? CString(value.ValueAsString().c_str()) : CString();
}

CString YReportDbItem::NameOf(const B_DbObject& obj) const { return ReportDbName(*m_context, obj); }

BSTR YReportDbItem::DispName() {
  if (IsDatabase()) {
    B_Database* db = m_context->m_pDb;
    return CString(db && db->IsOpen() ? db->DbName() : "").AllocSysString();
  }
  return DbRead([&] { return NameOf(m_obj).AllocSysString(); });
}

// Has an answer for each kind of item, so a script can ask it before using a property that might
// raise error 438. Definitions are plain "Object" and "Connection", while their appearances in a
// model carry "Occurrence".
BSTR YReportDbItem::DispKind() {
  const char* kind = "Object";
  switch (m_obj.ClassID()) {
    case kClsModel: kind = "Model"; break;
    case kClsGroup: kind = "Group"; break;
    case kClsObjDef: kind = "Object"; break;
    case kClsCxnDef: kind = "Connection"; break;
    case kClsObjOcc: kind = "ObjectOccurrence"; break;
    case kClsCxnOcc: kind = "ConnectionOccurrence"; break;
    case 0: kind = "Database"; break;
    default: kind = "Item"; break;
  }
  return CString(kind).AllocSysString();
}

BSTR YReportDbItem::DispId() {
  CString id;
  id.Format("#%u", static_cast<unsigned>(m_obj.GetOID().Value()));
  return id.AllocSysString();
}

long YReportDbItem::DispTypeNum() {
  return DbRead([&]() -> long {
    // Objects with attributes are tried first, then occurrences. Both know a type number; the rest
    // raise 438.
    B_AttrDefObject holder;
    if (holder.transform(m_obj)) return holder.TypeNum();
    B_Occ occ;
    if (occ.transform(m_obj)) return occ.TypeNum();
    NotHere("TypeNum");
  });
}

BSTR YReportDbItem::DispTypeName() {
  // Asked first, so an item without a type number fails here before any name lookup. Model types
  // have their own lookup in the method.
  long type = DispTypeNum();
  CString name = m_obj.ClassID() == kClsModel ? m_context->ModelTypeName(type) : m_context->ObjTypeName(type);
  return name.AllocSysString();
}

BSTR YReportDbItem::DispAttribute(long attrType) {
  return DbRead([&] { return ReportDbAttribute(*m_context, m_obj, attrType).AllocSysString(); });
}

LPDISPATCH YReportDbItem::DispGroup() {
  return DbRead([&]() -> LPDISPATCH {
    B_Model model;
    if (model.transform(m_obj)) return Make(m_context, model.Group(0));
    B_Definition def;
    if (def.transform(m_obj)) return Make(m_context, def.Group(0));
    NotHere("Group");
  });
}

LPDISPATCH YReportDbItem::DispParent() {
  return DbRead([&]() -> LPDISPATCH {
    B_Group group;
    if (!group.transform(m_obj)) NotHere("Parent");
    return Make(m_context, group.Parent(0));
  });
}

namespace {
// Turns typed handles into object entries in the same order, with the text left empty.
template <class T>
std::vector<YReportDbEntry> Entries(const std::list<T>& list) {
  std::vector<YReportDbEntry> out;
  for (const T& o : list) out.push_back({AsObject(o), {}});
  return out;
}
}  // namespace

LPDISPATCH YReportDbItem::DispModels() {
  return DbRead([&] {
    B_Group group;
    bool ofGroup = group.transform(m_obj);
    if (!ofGroup && !IsDatabase()) NotHere("Models");
    std::list<B_Model> all;
    Db().GetModels(all);
    // Only models directly in the group stay; those of its subgroups are dropped. Groups filters
    // its list in the same way by parent.
    if (ofGroup) all.remove_if([&](const B_Model& m) { return !(m.Group(0) == group); });
    return MakeCollection(m_context, Entries(all));
  });
}

LPDISPATCH YReportDbItem::DispGroups() {
  return DbRead([&] {
    B_Group group;
    bool ofGroup = group.transform(m_obj);
    if (!ofGroup && !IsDatabase()) NotHere("Groups");
    std::list<B_Group> all;
    Db().GetGroups(all);
    if (ofGroup) all.remove_if([&](const B_Group& g) { return !(g.Parent(0) == group); });
    return MakeCollection(m_context, Entries(all));
  });
}

LPDISPATCH YReportDbItem::DispObjects() {
  return DbRead([&] {
    std::vector<YReportDbEntry> out;
    B_Model model;
    B_Group group;
    if (model.transform(m_obj)) {
      // The definitions of the model's object occurrences, each once, in drawing order.
      std::list<B_DbObject> occs;
      model.GetOccs(occs, 0);
      std::set<uint32_t> seen;
      for (const B_DbObject& o : occs) {
        if (o.ClassID() != kClsObjOcc) continue;
        B_Occ occ;
        occ.transform(o);
        B_Definition def = occ.Definition(0);
        // The second part of insert's result is true only the first time an id appears, so
        // occurrences of A, B and A give A and B.
        if (def.IsValid() && seen.insert(def.GetOID().Value()).second) out.push_back({def, {}});
      }
    } else if (group.transform(m_obj)) {
      std::list<B_DbObject> defs;
      // A group's objects are found by going through the object definitions of the whole database,
      // so the cost grows with the database and not with the group.
      Db().GetDefinitions(defs, kClsObjDef);
      for (const B_DbObject& d : defs) {
        B_Definition def;
        if (def.transform(d) && def.Group(0) == group) out.push_back({d, {}});
      }
    } else {
      NotHere("Objects");
    }
    return MakeCollection(m_context, std::move(out));
  });
}

LPDISPATCH YReportDbItem::DispConnections() {
  return DbRead([&] {
    B_Model model;
    if (!model.transform(m_obj)) NotHere("Connections");
    // Connection definitions are collected the same way as the objects in DispObjects, each once
    // and in the order of the occurrences.
    std::vector<YReportDbEntry> out;
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    std::set<uint32_t> seen;
    for (const B_DbObject& o : occs) {
      if (o.ClassID() != kClsCxnOcc) continue;
      B_Occ occ;
      occ.transform(o);
      B_Definition def = occ.Definition(0);
      if (def.IsValid() && seen.insert(def.GetOID().Value()).second) out.push_back({def, {}});
    }
    return MakeCollection(m_context, std::move(out));
  });
}

LPDISPATCH YReportDbItem::DispOccurrences() {
  return DbRead([&] {
    B_Model model;
    if (!model.transform(m_obj)) NotHere("Occurrences");
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    std::vector<YReportDbEntry> out;
    // Repeats stay: two boxes of one definition are two entries here but one in Objects. Other
    // classes in the list are left out.
    for (const B_DbObject& o : occs)
      if (o.ClassID() == kClsObjOcc || o.ClassID() == kClsCxnOcc) out.push_back({o, {}});
    return MakeCollection(m_context, std::move(out));
  });
}

LPDISPATCH YReportDbItem::DispDefinition() {
  return DbRead([&]() -> LPDISPATCH {
    B_Occ occ;
    if (!occ.transform(m_obj)) NotHere("Definition");
    return Make(m_context, occ.Definition(0));
  });
}

LPDISPATCH YReportDbItem::DispModel() {
  return DbRead([&]() -> LPDISPATCH {
    B_Occ occ;
    if (!occ.transform(m_obj)) NotHere("Model");
    return Make(m_context, occ.Model(0));
  });
}

// Works on both levels: a connection gives the source of its definition, a connection occurrence
// the object occurrence that its line starts from.
LPDISPATCH YReportDbItem::DispSource() {
  return DbRead([&]() -> LPDISPATCH {
    B_CxnDef def;
    if (def.transform(m_obj)) return Make(m_context, def.Source(0));
    B_CxnOcc occ;
    if (occ.transform(m_obj)) return Make(m_context, occ.Source(0));
    NotHere("Source");
  });
}

LPDISPATCH YReportDbItem::DispTarget() {
  return DbRead([&]() -> LPDISPATCH {
    B_CxnDef def;
    if (def.transform(m_obj)) return Make(m_context, def.Target(0));
    B_CxnOcc occ;
    if (occ.transform(m_obj)) return Make(m_context, occ.Target(0));
    NotHere("Target");
  });
}

namespace {
// Shared by the members below, which exist only for object occurrences. The member's name is
// passed along for the error text, and f runs inside DbRead so that its read errors are converted
// too.
template <class F>
long OfObjOcc(const B_DbObject& obj, const char* member, F&& f) {
  return DbRead([&]() -> long {
    B_ObjOcc occ;
    if (!occ.transform(obj)) ThrowNotHere(member);
    return f(occ);
  });
}
}  // namespace

// Positions and sizes are in the model's units of 0.1 mm, so 250 means 25 mm.
long YReportDbItem::DispX() { return OfObjOcc(m_obj, "X", [](B_ObjOcc& o) { return long(o.Position().x); }); }
long YReportDbItem::DispY() { return OfObjOcc(m_obj, "Y", [](B_ObjOcc& o) { return long(o.Position().y); }); }
long YReportDbItem::DispWidth() { return OfObjOcc(m_obj, "Width", [](B_ObjOcc& o) { return long(o.Size().x); }); }
long YReportDbItem::DispHeight() { return OfObjOcc(m_obj, "Height", [](B_ObjOcc& o) { return long(o.Size().y); }); }
long YReportDbItem::DispSymbol() { return OfObjOcc(m_obj, "Symbol", [](B_ObjOcc& o) { return o.SymbolNum(); }); }
