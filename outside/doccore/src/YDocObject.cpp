/*
 * Implements one document object that stands for a database, a model, a set of items or a report
 * file; Open settles the kind, which decides what QueryInterface hands out. Model edits pass
 * through Write, which checks rights and locks, runs the given step and lets Changed mark the
 * document and keep the change lock until saving or closing. Read wraps queries, turning ex_Db
 * into result 1 and a stored last error. UpdateAllViews carries hints to registered views, among
 * them those for changes announced by other documents. Close, also run by the destructor, gives
 * back what Open took.
 */
#include "YDocObject.h"

#include <objbase.h>

#include "YDocItem.h"

#include <YDocCoreTestHooks.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <modeldoc/UpdateHints.h>
#include <view/IBaseView.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// --- test hooks ---------------------------------------------------------------------

namespace {
// One record serves the whole process, so a refusal that has been set up is used up by whichever
// document makes the nth call. Clear replaces it with an empty one, which also turns recording
// off.
struct Hooks {
  std::map<long, int> lockRefusals;  // kind -> calls left until the refused one
  std::map<int, int> slotRefusals;
  std::vector<YDocCoreTestHooks::Broadcast> broadcasts;
  bool recording = false;  // off in the program: the record would only grow
};
Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}
// Counts calls down and refuses a single one. With nth 3 the stored count falls to 2 and 1 on two
// calls that pass; the third brings it to 0, is refused and removes the entry, so later calls pass
// again.
bool Refused(std::map<long, int>& table, long key) {
  auto it = table.find(key);
  if (it == table.end()) return false;
  if (--it->second > 0) return false;
  table.erase(it);
  return true;
}
// The same countdown for write slots. Write asks here before its other checks, so a call that
// would fail for lack of rights still uses up a count, while a null argument turned away before
// Write does not.
bool RefusedSlot(int slot) {
  auto& t = TheHooks().slotRefusals;
  auto it = t.find(slot);
  if (it == t.end()) return false;
  if (--it->second > 0) return false;
  t.erase(it);
  return true;
}
}  // namespace

namespace YDocCoreTestHooks {
void RefuseLock(DocLockType kind, int nth) { TheHooks().lockRefusals[kind] = nth; }
void RefuseSlot(int slot, int nth) { TheHooks().slotRefusals[slot] = nth; }
const std::vector<Broadcast>& Broadcasts() { return TheHooks().broadcasts; }
// The cast takes for granted that the pointer is a YDocObject; a null one reads as depth 0.
int BracketDepth(IBaseDoc* doc) { return doc ? static_cast<YDocObject*>(doc)->Depth() : 0; }
void RecordBroadcasts(bool on) { TheHooks().recording = on; }
void Clear() { TheHooks() = Hooks(); }
}  // namespace YDocCoreTestHooks

// --- life ---------------------------------------------------------------------------

namespace {
// A non-null result carries the reference QueryInterface added, so the caller has to release it. A
// null source gives null, which lets Open query its arguments without testing them first.
template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (from == nullptr || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

bPosition_t Pos(CPoint p) { return bPosition_t{p.x, p.y}; }
bPosition_t Pos(CSize s) { return bPosition_t{s.cx, s.cy}; }
std::list<bPosition_t> Points(const ostk::list<CPoint>& in) {
  std::list<bPosition_t> out;
  for (const CPoint& p : in) out.push_back(Pos(p));
  return out;
}
}  // namespace

YDocObject::YDocObject() = default;

YDocObject::~YDocObject() { Close(); }

// Fills the members step by step. On false, whatever was gained so far stays in them until Close
// gives it back.
bool YDocObject::Open(IBaseDocKey* key, IUnknown* docManager, bool create, bool items) {
  IDBDocKey* dbKey = Query<IDBDocKey>(key, IID_IDBDocKey);
  if (dbKey == nullptr) return false;
  m_strServer = dbKey->GetServer();
  m_strDatabase = dbKey->GetDatabase();
  dbKey->Release();

  if (m_strServer.IsEmpty()) {
    // A key without a server names a file: its database part is the path.
    if (m_strDatabase.IsEmpty()) return false;
    m_strPath = m_strDatabase;
    m_strDatabase.Empty();
    m_kind = DocKind::File;
    // No group right applies to a file, so saving is allowed at once, and the document gets no
    // connection, model or watch.
    m_bMaySave = true;
    return true;
  }

  m_pConnect = Query<IDatabaseConnect>(docManager, IID_IDatabaseConnect);
  if (m_pConnect == nullptr) return false;
  if (!m_pConnect->IsLoggedIn(&m_strServer, &m_strDatabase)) return false;
  // A failed open puts m_pDb back to null, because Close takes a non-null pointer as a database it
  // must hand to CloseDatabase.
  if (m_pConnect->OpenDatabase(&m_strServer, &m_strDatabase, &m_pDb) != 0 || m_pDb == nullptr) {
    m_pDb = nullptr;
    return false;
  }
  m_kind = DocKind::Database;
  // The method is optional: without one the pointer stays null and opening goes on.
  if (m_pConnect->GetMethod(&m_strServer, &m_strDatabase, &m_pMethod) != 0) m_pMethod = nullptr;
  CString userName;
  m_pConnect->GetLoginUser(&m_strServer, &m_strDatabase, &userName);
  m_user = m_pDb->FindUser(userName);
  B_KestRoot root = B_KestRoot::GetKestRoot(*m_pDb, 0);
  m_language = root.GetLanguage(static_cast<long>(m_pConnect->GetLanguageID()), 0);
  // When the connection's language is not valid in this database, the first one listed takes its
  // place. With an empty list the language stays invalid, and GetLanguage returns 1.
  if (!m_language.IsValid()) {
    std::list<B_Language> all;
    root.GetLanguages(all, 0);
    if (!all.empty()) m_language = all.front();
  }

  B_Group group = root.RootGroup(0);
  if (items) {
    ostk::list<B_OID> ids;
    // A key that can list several ids is asked first, a single id only when it cannot. If neither
    // gives an id, the document does not become an items document and the model branches below
    // still apply. If ids exist but none yields an item, it is an items document with an empty
    // list.
    if (IMultiDocKey* multi = Query<IMultiDocKey>(key, IID_IMultiDocKey)) {
      multi->GetOids(ids);
      multi->Release();
    } else if (ISingleDocKey* one = Query<ISingleDocKey>(key, IID_ISingleDocKey)) {
      if (!one->GetOid().IsNull()) ids.push_back(one->GetOid());
      one->Release();
    }
    if (!ids.empty()) {
      MakeItems(ids);
      m_kind = DocKind::Items;
    }
  }
  ISingleDocKey* single = Query<ISingleDocKey>(key, IID_ISingleDocKey);
  // An items document gets a null id here, so the branches below do not also open or create a
  // model from the id that named an item.
  B_OID oid = single && m_kind != DocKind::Items ? single->GetOid() : B_OID();
  if (single) single->Release();
  if (create && !oid.IsNull()) {
    // A new model: the key's id carries its model type and a second id, when
    // there is one, its group (the root group otherwise). The key then names
    // the new model.
    IMultiDocKey* multi = Query<IMultiDocKey>(key, IID_IMultiDocKey);
    ostk::list<B_OID> ids;
    if (multi) multi->GetOids(ids), multi->Release();
    if (ids.size() > 1) {
      B_Group g;
      if (!g.transform(m_pDb->GetObject(*std::next(ids.begin())))) return false;
      group = g;
    }
    m_pModel = std::make_unique<B_Model>(m_pDb->CreateModel(static_cast<long>(oid.Value()), group));
    ISingleDocKey* named = Query<ISingleDocKey>(key, IID_ISingleDocKey);
    if (named) named->SetOid(m_pModel->GetOID()), named->Release();
    m_kind = DocKind::Model;
  } else if (!oid.IsNull()) {
    B_Model model;
    if (!model.transform(m_pDb->GetObject(oid))) return false;
    m_pModel = std::make_unique<B_Model>(model);
    m_kind = DocKind::Model;
  }
  // The change right is worked out once, for the model's own group or, without a model, the root
  // group. Write relies on the stored answer and does not ask the group again.
  if (m_pModel) group = m_pModel->Group(0);
  m_bMayChange = m_user.IsValid() && (group.GetAbsolutRight(m_user) & B_Group::kRightChange) != 0;
  m_bMaySave = m_bMayChange;

  m_pWatch = Query<IDatabaseWatch>(m_pConnect, IID_IDatabaseWatch);
  // Only a model document signs up for changes, since OnDatabaseChange does nothing without a
  // model.
  if (m_pWatch != nullptr && m_kind == DocKind::Model)
    m_pWatch->AdviseDatabase(static_cast<IDatabaseWatchSink*>(this), &m_strDatabase, &m_strServer, 0xFFFFFFFFu);
  return true;
}

void YDocObject::MakeItems(const ostk::list<B_OID>& ids) {
  for (const B_OID& oid : ids) {
    // An id whose object has gone, or that names no item, is left out.
    try {
      B_DbObject object = m_pDb->GetObject(oid);
      if (!object.IsValid()) continue;
      // The reference Make returns now belongs to m_items, and Close releases it.
      if (YDocItem* item = YDocItem::Make(object, m_language)) m_items.push_back(item);
    } catch (const ex_Db&) {
    }
  }
}

// May run more than once: each pointer is tested and then cleared, so the destructor's call after
// an explicit Close finds nothing left to give back. The order of the steps matters, as later ones
// take away what earlier ones use.
void YDocObject::Close() {
  if (m_pDefinition != nullptr) {
    // The script is fetched while the definition still exists; afterwards CurrentScript falls back
    // on m_strText.
    m_strText = CurrentScript();
    m_pDefinition->Release();
    m_pDefinition = nullptr;
  }
  for (YDocItem* item : m_items) item->Release();
  m_items.clear();
  // The watch ends before the database is closed, so that no announcement is delivered for a
  // database on its way out.
  if (m_pWatch != nullptr) {
    m_pWatch->UnadviseAll(static_cast<IDatabaseWatchSink*>(this));
    m_pWatch->Release();
    m_pWatch = nullptr;
  }
  if (m_pDb != nullptr) {
    try {
      // Closing keeps what the open brackets did.
      while (m_nDepth > 0) {
        m_pDb->SelectBracket(Owner());
        m_pDb->EndBracket(Owner());
        --m_nDepth;
      }
      m_pDb->ReleaseDocumentLocks(Owner());
    } catch (const ex_Db&) {
    }
    // The model, user and language are handles into the database and are dropped before
    // CloseDatabase. The connection is released after it, because the call goes through that
    // pointer.
    m_pModel.reset();
    m_user = B_User();
    m_language = B_Language();
    m_pConnect->CloseDatabase(m_pDb);
    m_pDb = nullptr;
  }
  m_nDepth = 0;
  m_locks.clear();
  m_bHold = false;
  if (m_pMethod != nullptr) m_pMethod->Release(), m_pMethod = nullptr;
  if (m_pConnect != nullptr) m_pConnect->Release(), m_pConnect = nullptr;
  m_kind = DocKind::Closed;
}

// The answer depends on m_kind, so it can differ before and after Open or Close: a closed document
// gives only IUnknown, IBaseDoc, IDocContext and IDatabaseWatchSink. Asking a file document for
// IReportDocument creates the definition as a side effect and fails when that cannot be made.
STDMETHODIMP YDocObject::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseDoc))
    *out = static_cast<IBaseDoc*>(this);
  else if (IsEqualGUID(iid, IID_IDocContext))
    *out = static_cast<IDocContext*>(this);
  else if (IsEqualGUID(iid, IID_IModelDoc) && m_kind == DocKind::Model)
    *out = static_cast<IModelDoc*>(this);
  else if (IsEqualGUID(iid, IID_IDocExtra) && m_kind == DocKind::Model)
    *out = static_cast<IDocExtra*>(this);
  else if (IsEqualGUID(iid, IID_IFileHandler) && m_kind == DocKind::File)
    *out = static_cast<IFileHandler*>(this);
  else if (IsEqualGUID(iid, IID_IItemContainer) && m_kind == DocKind::Items)
    *out = static_cast<IItemContainer*>(this);
  else if (IsEqualGUID(iid, IID_IReportDocument) && m_kind == DocKind::File && MakeDefinition())
    *out = static_cast<IReportDocument*>(this);
  else if (IsEqualGUID(iid, IID_IDatabaseWatchSink))
    *out = static_cast<IDatabaseWatchSink*>(this);
  if (*out == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) YDocObject::AddRef() { return ++m_nRefs; }

STDMETHODIMP_(ULONG) YDocObject::Release() {
  ULONG n = --m_nRefs;
  if (n == 0) delete this;
  return n;
}

// --- IBaseDoc -------------------------------------------------------------------------

STDMETHODIMP_(long) YDocObject::GetPathName(CString& text) {
  if (m_kind == DocKind::File) {
    text = m_strPath;
    return 0;
  }
  if (m_kind == DocKind::Closed) return 1;
  // Starts from the database name, which stays the answer for a document without a model. A model
  // replaces it: one with id 42 and no name text reads as "#42".
  return Read([&] {
    text = m_strDatabase;
    if (m_pModel) {
      // The model's name in the data language (type 1), or its id.
      B_AttrDef name = m_pModel->FindAttrDef(1, m_language);
      std::string s = name.IsValid() ? name.ValueAsString() : std::string();
      if (s.empty()) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "#%u", m_pModel->GetOID().Value());
        s = buf;
      }
      text = s.c_str();
    }
    return 0L;
  });
}

// The script is compared with m_strText, the text as last loaded, stored or set. Without a
// definition CurrentScript returns m_strText itself, so only m_bModified counts.
STDMETHODIMP_(BOOL) YDocObject::IsModified() {
  // A script changed in a report view counts as a change of the document.
  return m_bModified || CurrentScript() != m_strText ? TRUE : FALSE;
}

// Writes no content itself: it clears the flag and gives back the lock Changed kept. A file's
// content goes out through Serialize.
STDMETHODIMP_(long) YDocObject::SaveDocument(CString path) {
  (void)path;
  if (m_kind == DocKind::Closed) return 1;
  m_bModified = false;
  ReleaseHold();
  return 0;
}

STDMETHODIMP_(long) YDocObject::UpdateAllViews(IBaseView* sender, long hint, void* data) {
  if (TheHooks().recording) TheHooks().broadcasts.push_back({static_cast<IBaseDoc*>(this), sender, hint, data});
  // A view may register, unregister or close, or broadcast again, meanwhile:
  // walk a copy, skip those gone, and hold each while it is called.
  AddRef();
  std::vector<IBaseView*> views = m_views;
  for (IBaseView* v : views) v->AddRef();
  for (IBaseView* v : views) {
    // The search is in m_views, not in the copy, so a view that unregistered during an earlier
    // call is passed over. One registered meanwhile is not in the copy and misses this hint. A
    // null sender excludes no view.
    if (v == sender || std::find(m_views.begin(), m_views.end(), v) == m_views.end()) continue;
    try {
      v->Update(sender, hint, data);
    } catch (...) {
      // One failing view does not keep the hint from the others.
    }
  }
  // The references go back only after the whole walk. The document's own comes last, as it may
  // destroy the object, and no member is touched after it.
  for (IBaseView* v : views) v->Release();
  Release();
  return 0;
}

// Finds out by trying: if the lock can be taken, nobody else has it, and it is returned at once.
// The HeldHere test must come first, since the trial ends in UnlockDocument and would otherwise
// act on a lock this document means to keep.
bool YDocObject::OtherHoldsChangeLock() {
  if (!m_pModel || HeldHere(kDocLockChange)) return false;
  if (!m_pDb->LockDocument(m_pModel->GetOID(), kDocLockChange, Owner())) return true;
  m_pDb->UnlockDocument(m_pModel->GetOID(), kDocLockChange, Owner());
  return false;
}

// The change lock has two reasons to be held, the callers' count and the hold for unsaved changes.
// The lookup adds a zero entry for a kind not seen before, so a key in m_locks does not prove a
// held lock.
bool YDocObject::HeldHere(long kind) { return m_locks[kind] > 0 || (kind == kDocLockChange && m_bHold); }

// Every write commits at once, but another program reads its picture of
// the model when it opens it: while this document has changes not saved,
// it keeps the change lock, so nobody writes over them from a picture made
// before them. Saving or closing gives it back.
void YDocObject::Changed() {
  m_bModified = true;
  // The hold is taken once, however many changes follow. If the lock cannot be had, m_bHold stays
  // false and the next change tries again.
  if (m_bHold || !m_pModel || m_pDb == nullptr) return;
  try {
    // When a caller's Lock already has the change lock, only the flag is set and the database is
    // not asked a second time.
    m_bHold = HeldHere(kDocLockChange) || m_pDb->LockDocument(m_pModel->GetOID(), kDocLockChange, Owner());
  } catch (const ex_Db&) {
  }
}

void YDocObject::ReleaseHold() {
  if (!m_bHold) return;
  m_bHold = false;
  // Callers that locked through Lock and have not unlocked still need the database lock, so only
  // the hold's claim ends here; their last Unlock returns it.
  if (m_locks[kDocLockChange] > 0 || m_pDb == nullptr || !m_pModel) return;
  try {
    m_pDb->UnlockDocument(m_pModel->GetOID(), kDocLockChange, Owner());
  } catch (const ex_Db&) {
  }
}

// Returns 1 for a lock granted and 0 for a refusal, the reverse of the 0-for-success results of
// most methods here. The database is asked only for the first claim on a kind; further ones just
// raise the count.
STDMETHODIMP_(long) YDocObject::Lock(DocLockType kind, long reserved) {
  (void)reserved;
  if (kind < kDocLockGraph || kind > kDocLockChangeInner || m_pDb == nullptr || !m_pModel) return 0;
  if (Refused(TheHooks().lockRefusals, kind)) return 0;
  if (HeldHere(kind)) {
    ++m_locks[kind];
    return 1;
  }
  try {
    if (!m_pDb->LockDocument(m_pModel->GetOID(), kind, Owner())) return 0;
  } catch (const ex_Db& e) {
    m_nLastError = e.GetErrorCode();
    m_strLastError = e.GetErrorText();
    return 0;
  }
  m_locks[kind] = 1;
  return 1;
}

STDMETHODIMP_(long) YDocObject::Unlock(DocLockType kind, long reserved) {
  (void)reserved;
  auto it = m_locks.find(kind);
  if (it == m_locks.end() || it->second == 0 || m_pDb == nullptr) return 0;
  // The database lock goes back when the last claim ends. If Changed holds the change lock and a
  // caller locks and unlocks it, the count goes 0, 1, 0, but HeldHere is still true through
  // m_bHold and the lock stays.
  if (--it->second == 0 && !HeldHere(kind)) {
    try {
      m_pDb->UnlockDocument(m_pModel->GetOID(), kind, Owner());
    } catch (const ex_Db&) {
    }
  }
  return 0;
}

// Registering twice has no further effect. The list takes no reference, so a view has to
// unregister before it goes away.
STDMETHODIMP_(long) YDocObject::RegisterView(IBaseView* view) {
  if (view == nullptr) return 1;
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
  return 0;
}

STDMETHODIMP_(long) YDocObject::UnregisterView(IBaseView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return 1;
  m_views.erase(it);
  return 0;
}

// --- IItemContainer ----------------------------------------------------------------------

STDMETHODIMP_(long) YDocObject::GetItems(ostk::list<IItem*>& out) {
  if (m_kind != DocKind::Items) return 1;
  // Each pointer carries a reference the caller has to release. The items are appended, so
  // whatever the list held before stays.
  for (YDocItem* item : m_items) {
    item->AddRef();
    out.push_back(item);
  }
  return 0;
}

// --- IModelDoc -------------------------------------------------------------------------

long YDocObject::Read(const std::function<long()>& read) {
  if (m_pDb == nullptr) return 1;
  try {
    return read();
  } catch (const ex_Db& e) {
    m_nLastError = e.GetErrorCode();
    m_strLastError = e.GetErrorText();
    return 1;
  }
}

// The single way model edits reach the database. A null target means the step creates something,
// so there is no object whose lock could be checked. Result 1 covers refusals and database errors
// alike, but only the errors set the last error, so after a refusal it may still describe an older
// failure.
long YDocObject::Write(int slot, const B_DbObject* target, const std::function<void()>& write) {
  if (RefusedSlot(slot) || m_pDb == nullptr || !m_pModel || !m_bMayChange) return 1;
  try {
    if (OtherHoldsChangeLock()) return 1;
    if (target != nullptr && target->Lockmode() != 0) return 1;
    // With a bracket open, this document's own bracket is selected first, so that the step is
    // counted to it and can be undone by CancelChange.
    if (m_nDepth > 0) m_pDb->SelectBracket(Owner());
    write();
  } catch (const ex_Db& e) {
    m_nLastError = e.GetErrorCode();
    m_strLastError = e.GetErrorText();
    return 1;
  }
  // Reached only when the step did not throw, so a refused or failed write does not mark the
  // document changed.
  Changed();
  return 0;
}

// Writes nothing: the caller reports a value that exists already, and the document takes note of
// it as a change and keeps the lock.
STDMETHODIMP_(long) YDocObject::AttrValueCreated(B_AttrOcc& occ) {
  (void)occ;
  if (!m_pModel) return 1;
  Changed();
  return 0;
}

STDMETHODIMP_(long) YDocObject::GetAttrDef(const B_AttrOcc& occ, B_AttrDef& out) {
  return Read([&] {
    // Looks only in the data language; a value that exists just in another language gives 1 here.
    out = occ.AttrDef(m_language);
    return out.IsValid() ? 0L : 1L;
  });
}

STDMETHODIMP_(long) YDocObject::GetModelObjects(ostk::list<B_DbObject>& out) {
  if (!m_pModel) return 1;
  return Read([&] {
    std::list<B_DbObject> all;
    m_pModel->GetOccs(all, 0);
    // Attribute occurrences are left out, while the other classes GetOccs delivers are appended to
    // the list.
    for (B_DbObject& o : all)
      if (o.ClassID() != kClsAttrOcc) out.push_back(o);
    return 0L;
  });
}

STDMETHODIMP_(B_Model*) YDocObject::GetModel() { return m_pModel.get(); }

// Type 0 stands for no model or a failed read, as the result has no other place for an error.
STDMETHODIMP_(long) YDocObject::GetModelTypeNum() {
  if (!m_pModel) return 0;
  long type = 0;
  Read([&] {
    type = m_pModel->TypeNum();
    return 0L;
  });
  return type;
}

STDMETHODIMP_(long) YDocObject::CreateObjOcc(B_ObjOcc& out, long objectType, ObjOccPlacement* p) {
  if (p == nullptr) return 1;
  return Write(kSlotCreateObjOcc, nullptr, [&] {
    // Each new occurrence gets a fresh definition in the model's group; an existing definition is
    // not looked for.
    B_ObjDef def = m_pDb->CreateObjDef(objectType, m_pModel->Group(0));
    out = m_pDb->CreateObjOcc(*m_pModel, def, p->symbol, bPosition_t{p->x, p->y}, bPosition_t{p->width, p->height});
  });
}

STDMETHODIMP_(long) YDocObject::DeleteObjOcc(B_ObjOcc& occ) {
  // The model database takes the connections and attribute texts at it along;
  // the definition stays.
  return Write(kSlotDeleteObjOcc, &occ, [&] { m_pDb->DeleteObject(occ); });
}

STDMETHODIMP_(long) YDocObject::SetObjOccPosition(B_ObjOcc& occ, CPoint p) {
  // The setters all follow this pattern: the occurrence is passed as target, so Write refuses
  // while its Lockmode is not 0, and the lambda runs before Write returns, so capturing arguments
  // by reference is fine.
  return Write(kSlotSetObjOccPosition, &occ, [&] { occ.Position(Pos(p)); });
}

STDMETHODIMP_(long) YDocObject::SetObjOccSize(B_ObjOcc& occ, CSize s) {
  return Write(kSlotSetObjOccSize, &occ, [&] { occ.Size(Pos(s)); });
}

STDMETHODIMP_(long) YDocObject::SetObjOccSymbol(B_ObjOcc& occ, long symbol) {
  return Write(kSlotSetObjOccSymbol, &occ, [&] { occ.SymbolNum(symbol); });
}

STDMETHODIMP_(long) YDocObject::SetObjOccBrush(B_ObjOcc& occ, bBrush_t* brush) {
  if (brush == nullptr) return 1;
  return Write(kSlotSetObjOccBrush, &occ, [&] { occ.Brush(*brush); });
}

STDMETHODIMP_(long) YDocObject::SetObjOccPen(B_ObjOcc& occ, bPen_t* pen) {
  if (pen == nullptr) return 1;
  return Write(kSlotSetObjOccPen, &occ, [&] { occ.Pen(*pen); });
}

STDMETHODIMP_(long) YDocObject::SetObjOccShaded(B_ObjOcc& occ, int shaded) {
  return Write(kSlotSetObjOccShaded, &occ, [&] { occ.Shaded(shaded); });
}

STDMETHODIMP_(long) YDocObject::CreateCxnOcc(B_CxnOcc& out, long cxnType, B_ObjOcc& source, B_ObjOcc& target,
                                             ostk::list<CPoint>& points) {
  return Write(kSlotCreateCxnOcc, nullptr, [&] {
    // Both ends have to have object definitions, since the connection definition joins those and
    // the occurrence joins the symbols. The test comes before anything is created, and its
    // exception is caught in Write, which returns 1 with the last error set.
    B_ObjDef from, to;
    if (!from.transform(source.Definition(0)) || !to.transform(target.Definition(0)))
      throw ex_Db(ex_Db::WrongClass, "connection ends");
    B_CxnDef def = m_pDb->CreateCxnDef(cxnType, from, to, m_pModel->Group(0));
    out = m_pDb->CreateCxnOcc(*m_pModel, def, source, target, Points(points));
  });
}

STDMETHODIMP_(long) YDocObject::DeleteCxnOcc(B_CxnOcc& occ) {
  return Write(kSlotDeleteCxnOcc, &occ, [&] { m_pDb->DeleteObject(occ); });
}

STDMETHODIMP_(long) YDocObject::SetCxnOccPoints(B_CxnOcc& occ, ostk::list<CPoint>& points) {
  return Write(kSlotSetCxnOccPoints, &occ, [&] { occ.SetPoints(Points(points)); });
}

STDMETHODIMP_(long) YDocObject::SetCxnOccPen(B_CxnOcc& occ, bPen_t* pen) {
  if (pen == nullptr) return 1;
  return Write(kSlotSetCxnOccPen, &occ, [&] { occ.Pen(*pen); });
}

STDMETHODIMP_(long) YDocObject::CreateAttrOcc(B_AttrOcc& out, long attrType, B_Occ& owner, B_FontStyleSheet& fss,
                                              AttrOccPlacement* p) {
  // The placement is copied before the write, and a null pointer selects the fixed default.
  AttrOccPlacement place = p ? *p : AttrOccPlacement{5, 0, 1};
  return Write(kSlotCreateAttrOcc, nullptr, [&] {
    out = m_pDb->CreateAttrOcc(owner, attrType, fss, 0, place.place, place.alignment, place.orderNum);
  });
}

STDMETHODIMP_(long) YDocObject::CreateAttrOccWithText(B_AttrOcc& out, long attrType, CString text, B_Occ& owner,
                                                      B_FontStyleSheet& fss, AttrOccPlacement* p) {
  AttrOccPlacement place = p ? *p : AttrOccPlacement{5, 0, 1};
  return Write(kSlotCreateAttrOccWithText, nullptr, [&] {
    // The value belongs to the definition; a free text holds its own.
    B_AttrDefObject holder;
    // An owner with a valid definition puts the text there, so other occurrences of that
    // definition share it. Only an owner without one holds the value itself.
    B_Definition def = owner.Definition(0);
    if (!(def.IsValid() ? holder.transform(def) : holder.transform(owner)))
      throw ex_Db(ex_Db::WrongClass, "attribute owner");
    holder.CreateAttrTextDef(attrType, m_language, static_cast<const char*>(text));
    out = m_pDb->CreateAttrOcc(owner, attrType, fss, 0, place.place, place.alignment, place.orderNum);
  });
}

STDMETHODIMP_(long) YDocObject::SetAttrOccPort(B_AttrOcc& occ, short port) {
  return Write(kSlotSetAttrOccPort, &occ, [&] { occ.Port(port); });
}

STDMETHODIMP_(long) YDocObject::SetAttrOccOrderNum(B_AttrOcc& occ, short orderNum) {
  return Write(kSlotSetAttrOccOrderNum, &occ, [&] { occ.OrderNum(orderNum); });
}

STDMETHODIMP_(long) YDocObject::SetAttrOccAlignment(B_AttrOcc& occ, short alignment) {
  return Write(kSlotSetAttrOccAlignment, &occ, [&] { occ.Alignment(alignment); });
}

STDMETHODIMP_(long) YDocObject::CreateComObjOcc(B_ComObjOcc& out, const void* bytes, long length, CSize size,
                                                CPoint topLeft, int reserved) {
  (void)reserved;
  // Null bytes are accepted with length 0, which makes an empty object; a negative length is
  // refused before Write is entered.
  if (length < 0 || (length > 0 && bytes == nullptr)) return 1;
  return Write(kSlotCreateComObjOcc, nullptr, [&] {
    B_ComObjDef def = m_pDb->CreateComObjDef(m_pModel->Group(0));
    def.Blob(bytes, length);
    // The content is stored in the definition before an occurrence refers to it.
    def.Store();
    out = m_pDb->CreateComObjOcc(*m_pModel, def, Pos(topLeft), Pos(size));
  });
}

STDMETHODIMP_(long) YDocObject::DeleteComObjOcc(B_ComObjOcc& occ) {
  return Write(kSlotDeleteComObjOcc, &occ, [&] { m_pDb->DeleteObject(occ); });
}

STDMETHODIMP_(long) YDocObject::SetComObjOccPosition(B_ComObjOcc& occ, CPoint p) {
  return Write(kSlotSetComObjOccPosition, &occ, [&] { occ.Position(Pos(p)); });
}

STDMETHODIMP_(long) YDocObject::SetComObjOccSize(B_ComObjOcc& occ, CSize s) {
  return Write(kSlotSetComObjOccSize, &occ, [&] { occ.Size(Pos(s)); });
}

STDMETHODIMP_(long) YDocObject::CreateTextOcc(B_TextOcc& out, B_FontStyleSheet& fss, CPoint centre, int reserved) {
  (void)reserved;
  return Write(kSlotCreateTextOcc, nullptr, [&] { out = m_pDb->CreateTextOcc(*m_pModel, fss, Pos(centre)); });
}

STDMETHODIMP_(long) YDocObject::DeleteTextOcc(B_TextOcc& occ) {
  return Write(kSlotDeleteTextOcc, &occ, [&] { m_pDb->DeleteObject(occ); });
}

STDMETHODIMP_(long) YDocObject::SetTextOccPosition(B_TextOcc& occ, CPoint centre) {
  return Write(kSlotSetTextOccPosition, &occ, [&] { occ.Position(Pos(centre)); });
}

STDMETHODIMP_(long) YDocObject::BeginChange() {
  if (m_pDb == nullptr) return 1;
  try {
    // Brackets nest, and m_nDepth counts those this document has open. It rises only after
    // BeginBracket succeeds, so a failed begin must not be paired with EndChange or CancelChange.
    m_pDb->BeginBracket(Owner());
  } catch (const ex_Db& e) {
    m_nLastError = e.GetErrorCode();
    m_strLastError = e.GetErrorText();
    return 1;
  }
  ++m_nDepth;
  return 0;
}

STDMETHODIMP_(long) YDocObject::EndChange() {
  if (m_pDb == nullptr || m_nDepth == 0) return 1;
  // The count falls before the database is asked, so a call that throws is not repeated when Close
  // ends the brackets still counted.
  --m_nDepth;
  return Read([&] {
    m_pDb->SelectBracket(Owner());
    m_pDb->EndBracket(Owner());
    return 0L;
  });
}

// Counterpart of EndChange for the same innermost bracket, undoing its writes instead of keeping
// them. A BeginChange is closed by one of the two, not both.
STDMETHODIMP_(long) YDocObject::CancelChange() {
  if (m_pDb == nullptr || m_nDepth == 0) return 1;
  --m_nDepth;
  return Read([&] {
    m_pDb->SelectBracket(Owner());
    m_pDb->CancelBracket(Owner());
    return 0L;
  });
}

// The four ordering methods share this step and one refusal slot, so a test's count for that slot
// runs across all of them.
long YDocObject::Move(B_Occ& occ, B_Database::ZMove how) {
  return Write(kSlotMoveOcc, &occ, [&] { m_pDb->MoveOcc(occ, how); });
}
STDMETHODIMP_(long) YDocObject::BringOccForward(B_Occ& occ) { return Move(occ, B_Database::kForward); }
STDMETHODIMP_(long) YDocObject::SendOccBackward(B_Occ& occ) { return Move(occ, B_Database::kBackward); }
STDMETHODIMP_(long) YDocObject::BringOccToFront(B_Occ& occ) { return Move(occ, B_Database::kToFront); }
STDMETHODIMP_(long) YDocObject::SendOccToBack(B_Occ& occ) { return Move(occ, B_Database::kToBack); }

STDMETHODIMP_(long) YDocObject::AnnounceChanges(ostk::list<DbChangeRecord>& changes) {
  // A view announces what it wrote through the handles (a name, a value):
  // that is a change of the model like the writes made here.
  if (m_pModel && !changes.empty()) Changed();
  // Without a watch the changes cannot be passed on and the result is 1, though the document has
  // been marked changed by then. Passing this sink tells the watch who the announcement comes
  // from.
  if (m_pWatch == nullptr) return 1;
  return m_pWatch->NotifyChange(static_cast<IDatabaseWatchSink*>(this), &m_strDatabase, &m_strServer, &changes) == 0
             ? 0
             : 1;
}

// --- IDocContext ------------------------------------------------------------------------

STDMETHODIMP_(long) YDocObject::GetServerName(CString& out) {
  out = m_strServer;
  return 0;
}

STDMETHODIMP_(long) YDocObject::GetDatabaseName(CString& out) {
  out = m_strDatabase;
  return 0;
}

// The pointer is lent, not counted: Close hands the database back, so it must not be used after
// that.
STDMETHODIMP_(long) YDocObject::GetDatabase(B_Database** out) {
  if (out == nullptr) return 1;
  *out = m_pDb;
  return m_pDb ? 0 : 1;
}

STDMETHODIMP_(long) YDocObject::GetUser(B_User& out) {
  out = m_user;
  return m_user.IsValid() ? 0 : 1;
}

STDMETHODIMP_(long) YDocObject::GetLanguage(B_Language& out) {
  out = m_language;
  return m_language.IsValid() ? 0 : 1;
}

// No reference is added here, so the caller must not release the pointer unless it adds one
// itself.
STDMETHODIMP_(IUnknown*) YDocObject::GetMethodUnknown() { return m_pMethod; }

// --- IDocExtra ----------------------------------------------------------------------------

STDMETHODIMP_(long) YDocObject::ChangeFailed() { return UpdateAllViews(nullptr, kHintRebuild, nullptr); }

// --- IFileHandler -------------------------------------------------------------------------
//
// The content file: a first line "KEST-REPORT 1", then two sections, each a
// line "<name> <byte count>" followed by that many bytes and a line end:
// "options" (formatting choices, "name=value" lines) and "script".

namespace {
const char kMagic[] = "KEST-REPORT 1";
// A definition the report generator wrote (the demonstration's is one):
// its script only.
const char kGeneratorMagic[] = "KEST report definition 1";
// 16 MiB, or 16,777,216 bytes. ReadSection checks a count against it before setting memory aside,
// so a damaged count cannot ask for a huge buffer.
constexpr unsigned long kMaxSection = 16ul << 20;

void WriteSection(CArchive& ar, const char* name, const CString& body) {
  char head[64];
  // The count is taken from the body itself, so the text may contain line ends without confusing
  // the reader: a script "a\nb" is written as "script 3", then its three bytes and a line end.
  std::snprintf(head, sizeof head, "%s %d\n", name, body.GetLength());
  ar.WriteString(head);
  ar.Write(static_cast<const char*>(body), static_cast<UINT>(body.GetLength()));
  ar.WriteString("\n");
}

// Errors leave as archive exceptions and not as results, so Serialize stops at the first bad
// section.
CString ReadSection(CArchive& ar, const char* name) {
  CString line;
  if (!ar.ReadString(line)) AfxThrowArchiveException(CArchiveException::endOfFile);
  const int nameLen = static_cast<int>(std::strlen(name));
  // For the name "script" the line must be longer than 7 characters, begin with the name and have
  // a space at index 6. In "script 3" the digits then start at index 7.
  if (line.GetLength() <= nameLen + 1 || std::strncmp(line, name, nameLen) != 0 || line[nameLen] != ' ')
    AfxThrowArchiveException(CArchiveException::badSchema);
  const char* digits = static_cast<const char*>(line) + nameLen + 1;
  char* end = nullptr;
  unsigned long n = std::strtoul(digits, &end, 10);
  // strtoul would accept a minus sign and wrap the number round, so a leading one is refused. Text
  // after the digits, an absent number and a count above the limit are refused as well.
  if (end == digits || *end != '\0' || *digits == '-' || n > kMaxSection)
    AfxThrowArchiveException(CArchiveException::badSchema);
  std::string body(n, '\0');
  if (n > 0 && ar.Read(body.data(), static_cast<UINT>(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
  CString rest;
  ar.ReadString(rest);  // the line end after the bytes
  return CString(body.c_str());
}
}  // namespace

STDMETHODIMP_(long) YDocObject::Serialize(CArchive& ar) {
  if (m_kind != DocKind::File) return 1;
  if (ar.IsStoring()) {
    // The live script is taken over into m_strText before writing, so that IsModified finds no
    // difference afterwards.
    m_strText = CurrentScript();
    ar.WriteString(kMagic);
    ar.WriteString("\n");
    WriteSection(ar, "options", m_strOptions);
    WriteSection(ar, "script", m_strText);
    m_bModified = false;
    return 0;
  }
  CString magic;
  if (!ar.ReadString(magic) || (magic != kMagic && magic != kGeneratorMagic))
    AfxThrowArchiveException(CArchiveException::badSchema);
  // A generator's file has no options section, so its options become empty and the script section
  // follows the first line directly.
  CString options = magic == kMagic ? ReadSection(ar, "options") : CString();
  CString script = ReadSection(ar, "script");
  // Both sections are read before either member is set, so a file that breaks off halfway leaves
  // the document's content as it was.
  m_strOptions = options;
  m_strText = script;
  // An existing definition is the place CurrentScript reads from, so it has to receive the loaded
  // text too.
  if (m_pDefinition != nullptr) m_pDefinition->SetScript(m_strText);
  m_bModified = false;
  return 0;
}

// Shared by SetText and SetOptions, with the member to change passed by reference. Documents that
// are not files keep their content and give 1.
long YDocObject::SetContent(CString& field, const CString& value) {
  if (m_kind != DocKind::File) return 1;
  field = value;
  m_bModified = true;
  return 0;
}

STDMETHODIMP_(long) YDocObject::GetText(CString& out) {
  out = CurrentScript();
  return 0;
}

STDMETHODIMP_(long) YDocObject::SetText(const CString& text) {
  long r = SetContent(m_strText, text);
  // Both copies are set to the same text; with only m_strText changed, CurrentScript would go on
  // returning the definition's old script.
  if (r == 0 && m_pDefinition != nullptr) m_pDefinition->SetScript(text);
  return r;
}

// --- IReportDocument ------------------------------------------------------------------------
//
// The report definition of a file document: the report generator's, made
// when first asked for, with the document's database, data language and
// method as the context its script runs in. The document owns it; the
// script it holds is the document's text.

bool YDocObject::MakeDefinition() {
  // Made once and then reused until Close. A failed attempt leaves m_pDefinition null, so a later
  // request tries again.
  if (m_pDefinition != nullptr) return true;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"" KEST_REPORTDEFINITION_PROGID, &clsid))) return false;
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object))) ||
      object == nullptr)
    return false;
  object->QueryInterface(IID_IReportDefinition, reinterpret_cast<void**>(&m_pDefinition));
  // The query gave the definition a reference of its own, so the first pointer can go, whether or
  // not the interface was found.
  object->Release();
  if (m_pDefinition == nullptr) return false;
  m_pDefinition->SetContext(m_pDb, m_language.IsValid() ? m_language.LocaleId() : 0, m_pMethod);
  m_pDefinition->SetLogin(m_user.IsValid() ? CString(m_user.Name().c_str()) : CString());
  // Text loaded or set before the definition existed goes in now; from here on the definition's
  // copy is the one CurrentScript reads.
  m_pDefinition->SetScript(m_strText);
  return true;
}

// The definition's script wins when there is one, as a report view may have edited it without
// telling the document.
CString YDocObject::CurrentScript() {
  if (m_pDefinition == nullptr) return m_strText;
  CString script;
  m_pDefinition->GetScript(&script);
  return script;
}

// The pointer is handed out without an added reference and stays good only until Close releases
// the definition.
STDMETHODIMP_(long) YDocObject::GetDefinition(IReportDefinition** out) {
  if (out == nullptr) return 1;
  *out = m_kind == DocKind::File && MakeDefinition() ? m_pDefinition : nullptr;
  return *out != nullptr ? 0 : 1;
}

STDMETHODIMP_(long) YDocObject::GetOptions(CString& out) {
  out = m_strOptions;
  return 0;
}

STDMETHODIMP_(long) YDocObject::SetOptions(const CString& options) { return SetContent(m_strOptions, options); }

// --- IDatabaseWatchSink ---------------------------------------------------------------------
//
// Changes other documents announced: a changed or new value of a definition
// shown in this model becomes hint 8 with each occurrence of it; anything
// else this core cannot place makes the views rebuild.

STDMETHODIMP YDocObject::OnDatabaseChange(CString* keyB, CString* keyA, ostk::list<DbChangeRecord>* changes) {
  (void)keyB;
  (void)keyA;
  // Nothing to place without a model. S_OK is returned all the same, since having nothing to do is
  // not a failure.
  if (changes == nullptr || !m_pModel || m_pDb == nullptr) return S_OK;
  AddRef();  // a view may close the document while it hears of the change
  bool rebuild = false;
  try {
    std::list<B_DbObject> occs;
    m_pModel->GetOccs(occs, 0);
    for (const DbChangeRecord& r : *changes) {
      // Either bit is enough: Bits 1, 16 and 17 pass, while 2 leads to a rebuild.
      const bool valueChange = (r.Bits & (1u | 16u)) != 0;
      const bool definition = r.Object.ClassId == kClsObjDef || r.Object.ClassId == kClsCxnDef ||
                              r.Object.ClassId == kClsComObjDef;
      const bool ownerDefinition = r.Owner.ClassId == kClsObjDef || r.Owner.ClassId == kClsCxnDef ||
                                   r.Owner.ClassId == kClsComObjDef;
      // The rebuild is only noted here, so the records after this one still get their own hints,
      // and many unplaced records cost one rebuild.
      if (!valueChange || !(definition || ownerDefinition)) {
        rebuild = true;
        continue;
      }
      // A record may name the definition itself or an attribute whose owner is the definition. The
      // object is preferred when both fit; otherwise the owner's id is the one to look for.
      const B_OID def = definition ? r.Object.Oid : r.Owner.Oid;
      for (B_DbObject& o : occs) {
        // Attribute and free text occurrences are not matched against the definition and get no
        // hint of their own.
        if (o.ClassID() == kClsAttrOcc || o.ClassID() == kClsTextOcc) continue;
        B_Occ occ;
        // The list is searched to its end, so a definition shown three times in the model gives
        // three hints.
        if (!occ.transform(o) || occ.Definition(0).GetOID() != def) continue;
        // The views get the address of this local copy, which is gone after the call; a view that
        // needs the object later has to copy it.
        B_DbObject data = o;
        UpdateAllViews(nullptr, kHintAttrValueChanged, &data);
      }
    }
  } catch (const ex_Db&) {
    // After a database error it is unknown which occurrences were missed, so the views are told to
    // rebuild.
    rebuild = true;
  }
  // The model is tested again because a view may have closed the document during the hints above.
  if (rebuild && m_pModel) UpdateAllViews(nullptr, kHintRebuild, nullptr);
  Release();
  return S_OK;
}
