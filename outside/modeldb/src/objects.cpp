// The handle classes: every accessor reads the current committed row, every
// setter that "writes at once" is one short journalled transaction.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>

#include "handles.h"

using mdb::Conn;
using mdb::Stmt;

namespace {
// Widens an id without a sign, so that 0xFFFFFFFF is bound as 4294967295 and not as -1.
int64_t I(uint32_t v) { return static_cast<int64_t>(v); }

// Reads one row of the object; a missing row is a deleted object.
template <class F>
void ReadRow(Conn& c, const char* sql, uint32_t oid, F&& f) {
  Stmt& s = c.Q(sql);
  s.Bind(1, I(oid));
  if (!s.Step()) throw ex_Db(ex_Db::ObjectDeleted);
  f(s);
}

// The statement must take the id as its one parameter and give the wanted number in column 0. A
// missing row throws through ReadRow, so a returned 0 comes from a row that exists.
int64_t ReadInt(Conn& c, const char* sql, uint32_t oid) {
  int64_t v = 0;
  ReadRow(c, sql, oid, [&](Stmt& s) { v = s.Int(0); });
  return v;
}

// Updates one column of the object's row at once.
void WriteCols(Conn& c, const char* table, uint32_t oid, const char* sql,
               const std::function<void(Stmt&)>& bind) {
  c.Write([&] {
    // An UPDATE that matches no row succeeds silently in SQL, so a deleted object has to be
    // noticed here.
    if (!c.ClassOf(oid)) throw ex_Db(ex_Db::ObjectDeleted);
    // Touch must come before the UPDATE, since the journal needs what the row held before it was
    // written.
    c.Touch(table, oid);
    Stmt& s = c.Q(sql);
    // The callback binds every placeholder, the id of the WHERE clause included; nothing is bound
    // for it here.
    bind(s);
    s.Run();
  });
}

// These class tests are passed as plain function pointers, to TransformIf when a handle is
// converted and to OidIn or RefIn when an argument is checked. They look at the class number alone
// and read no row.
bool Any(long c) { return c != 0; }
// The classes whose objects can own attribute values. Among the occurrences it names just the text
// occurrence, which holds its own values; the others show those of their definition.
bool AttrHolder(long c) {
  return c == kClsModel || mdb::IsDefCls(c) || c == kClsFilter || c == kClsLanguage || c == kClsTextOcc;
}
bool ModelOnly(long c) { return c == kClsModel; }
bool DefCls(long c) { return mdb::IsDefCls(c); }
bool ObjDefOnly(long c) { return c == kClsObjDef; }
bool CxnDefOnly(long c) { return c == kClsCxnDef; }
bool ComDefOnly(long c) { return c == kClsComObjDef; }
bool OccAny(long c) { return mdb::IsOccCls(c); }
// Text occurrences are left out because they stand without a definition.
bool OccWithDef(long c) { return c == kClsObjOcc || c == kClsCxnOcc || c == kClsComObjOcc; }
bool ObjOccOnly(long c) { return c == kClsObjOcc; }
bool CxnOccOnly(long c) { return c == kClsCxnOcc; }
bool ComOccOnly(long c) { return c == kClsComObjOcc; }
bool TextOccOnly(long c) { return c == kClsTextOcc; }
bool AttrOccOnly(long c) { return c == kClsAttrOcc; }
bool AttrDefOnly(long c) { return c == kClsAttrDef; }
bool LanguageOnly(long c) { return c == kClsLanguage; }
bool UserOnly(long c) { return c == kClsUser; }
bool GroupOnly(long c) { return c == kClsGroup; }
bool FontOnly(long c) { return c == kClsFont; }
bool FssOnly(long c) { return c == kClsFontStyleSheet; }
bool RootOnly(long c) { return c == kClsRoot; }

// A new blob waiting for Store. It owns a copy of the bytes, and Apply runs inside the transaction
// that Store opens.
struct BlobPending : mdb::Pending {
  std::vector<unsigned char> data;
  void Apply(Conn& c, uint32_t oid) override {
    if (!c.ClassOf(oid)) throw ex_Db(ex_Db::ObjectDeleted);
    c.Touch("defs", oid);
    c.Q("UPDATE defs SET blob=? WHERE id=?").BindBlob(1, data.data(), data.size()).Bind(2, I(oid)).Run();
  }
};
}  // namespace

// --- B_DbObject --------------------------------------------------------------------

B_DbObject::B_DbObject() = default;
// m_taken is deliberately not copied: a lock belongs to the handle that took it, and a copied list
// would make two destructors release the same token. The pending change is shared by pointer, not
// cloned.
B_DbObject::B_DbObject(const B_DbObject& o)
    : m_conn(o.m_conn), m_oid(o.m_oid), m_cls(o.m_cls), m_pending(o.m_pending) {}

// The target keeps its own m_taken even though it now names another object. Those locks still have
// to be released, which works because each entry carries the object id it was taken for.
B_DbObject& B_DbObject::operator=(const B_DbObject& o) {
  if (this != &o) {
    m_conn = o.m_conn;
    m_oid = o.m_oid;
    m_cls = o.m_cls;
    m_pending = o.m_pending;
  }
  return *this;
}

// Gives back the locks this handle took and has not released, newest first. With the connection
// gone or closed there is nothing to do, and an exception must not leave a destructor.
B_DbObject::~B_DbObject() {
  if (m_taken.empty()) return;
  if (auto c = m_conn.lock(); c && c->IsOpen()) {
    for (auto it = m_taken.rbegin(); it != m_taken.rend(); ++it) {
      try {
        c->UnlockToken(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
      } catch (...) {
        // A lock left over is cleared with its connection.
      }
    }
  }
}

// The gate that most methods pass first: it refuses an empty handle, a vanished connection and a
// closed one. The shared pointer it returns keeps the connection object alive while the caller
// works with it.
std::shared_ptr<Conn> B_DbObject::Conn() const {
  auto c = m_conn.lock();
  if (!c || !c->IsOpen() || m_oid == 0) throw ex_Db(ex_Db::InvalidHandle);
  return c;
}

// Conn() tests just the handle and its connection; this also asks whether the object still exists.
void B_DbObject::CheckAlive() const {
  if (Conn()->ClassOf(m_oid) == 0) throw ex_Db(ex_Db::ObjectDeleted);
}

// Gives null where Conn() would throw, so callers can compare databases without a try block. An id
// of 0 is not tested here, which is why callers check the id separately.
B_Database* B_DbObject::GetDb() const {
  auto c = m_conn.lock();
  return c && c->IsOpen() ? c->Owner() : nullptr;
}

// Does not throw ex_Db: a failed lookup counts as invalid too. The object must also still have the
// class the handle remembers, so an id that now answers with another class gives 0.
int B_DbObject::IsValid() const {
  auto c = m_conn.lock();
  if (!c || !c->IsOpen() || m_oid == 0) return 0;
  try {
    return c->ClassOf(m_oid) == m_cls ? 1 : 0;
  } catch (const ex_Db&) {
    return 0;
  }
}

void B_DbObject::Lock(LockType type) {
  auto c = Conn();
  CheckAlive();
  uint64_t token = c->LockObject(m_oid, type);
  // Recorded after the lock has been granted, so a refused lock leaves nothing to release. Locking
  // twice with one type adds two entries, and each Unlock takes back one.
  m_taken.emplace_back(m_oid, type, token);
}

void B_DbObject::Unlock(LockType type) {
  auto c = m_conn.lock();
  if (!c || !c->IsOpen() || m_oid == 0) return;
  // Its own acquisition if it took one (a copy may have released that
  // already: then nothing), else the connection's oldest.
  for (auto it = m_taken.begin(); it != m_taken.end(); ++it)
    if (std::get<0>(*it) == m_oid && std::get<1>(*it) == type) {
      // The token is copied out first because erase invalidates the iterator. The entry goes
      // before the release, so if that throws the destructor will not try the same token again.
      uint64_t token = std::get<2>(*it);
      m_taken.erase(it);
      c->UnlockToken(m_oid, type, token);
      return;
    }
  c->UnlockObject(m_oid, type);
}

int B_DbObject::Lockmode() const { return Conn()->LockedByOther(m_oid); }

// Writes the change that a setter queued with SetPending. Without one it writes nothing, but still
// reports an object that has been deleted.
void B_DbObject::Store() {
  auto c = Conn();
  mdb::Hook("Store");
  if (!m_pending) {
    CheckAlive();
    return;
  }
  // The local pointer keeps the change alive during the write. m_pending is cleared after Write
  // has returned, so when the write throws the change is still there for another Store.
  auto p = m_pending;
  c->Write([&] { p->Apply(*c, m_oid); });
  m_pending.reset();
}

// Points this handle at the object of another one if the class fits, judged by the class
// remembered in obj and without reading the database. On refusal it returns 0 and leaves this
// handle as it was.
int B_DbObject::TransformIf(const B_DbObject& obj, bool (*accept)(long)) {
  if (obj.m_oid == 0 || !accept(obj.m_cls) || obj.m_conn.expired()) return 0;
  // A change queued for the former object must not be stored into the new one, so it is dropped.
  // Converting a handle to itself keeps its change. The pending change of obj is not taken over.
  if (this != &obj) {
    m_conn = obj.m_conn;
    m_oid = obj.m_oid;
    m_cls = obj.m_cls;
    m_pending.reset();
  }
  return 1;
}

int B_DbObject::transform(const B_DbObject& obj) { return TransformIf(obj, Any); }

// --- attribute holders -------------------------------------------------------------

int B_AttrDefObject::transform(const B_DbObject& obj) { return TransformIf(obj, AttrHolder); }

// Models and definitions have a type number, each in its own table, and a kept type is used before
// either is read. For the other holders the answer is 0, after a check that the object exists.
long B_AttrDefObject::TypeNum() const {
  auto c = Conn();
  long cls = ClassID();
  if (cls == kClsModel || mdb::IsDefCls(cls)) {
    if (const long* t = c->CachedDefType(GetOID().Value())) return *t;
    if (cls == kClsModel)
      return static_cast<long>(ReadInt(*c, "SELECT type FROM models WHERE id=?", GetOID().Value()));
    return static_cast<long>(ReadInt(*c, "SELECT type FROM defs WHERE id=?", GetOID().Value()));
  }
  CheckAlive();
  return 0;
}

namespace {
// The owner and all its values in one read; a missing owner gives no row.
// The values themselves come along and are kept for the reads that follow.
void ReadValuesOf(Conn& c, uint32_t owner, std::map<std::pair<long, uint32_t>, uint32_t>& values) {
  // The LEFT JOIN tells two cases apart: an owner without values gives one row whose value columns
  // are null, while a missing owner gives no row at all and is reported as deleted.
  Stmt& s = c.Q(
      "SELECT a.id, a.attr_type, a.lang, a.dtype, a.has_value, a.vtext, a.vint, a.vreal"
      " FROM objects o LEFT JOIN attrdefs a ON a.owner=o.id WHERE o.id=?");
  bool keep = c.FillBegin();
  s.Bind(1, I(owner));
  bool found = false;
  while (s.Step()) {
    found = true;
    // The single row of an owner that has no values: it proves the owner exists and adds nothing
    // to the map.
    if (s.IsNull(0)) continue;
    uint32_t id = static_cast<uint32_t>(s.Int(0));
    values[{static_cast<long>(s.Int(1)), static_cast<uint32_t>(s.Int(2))}] = id;
    if (keep)
      c.KeepValue(id, static_cast<long>(s.Int(1)), static_cast<int>(s.Int(3)), s.Int(4) != 0, s.TextView(5), s.Int(6),
                  s.Real(7));
  }
  if (!found) throw ex_Db(ex_Db::ObjectDeleted);
}
}  // namespace

// Looks up each pair of type and language and appends the values that exist, ordered by type and
// then by language. Two types and three languages make six lookups but a single read of the owner.
// out is not cleared, and the result counts what this call added.
long B_AttrDefObject::GetAttrDefs(std::list<B_AttrDef>& out, const std::list<long>& types,
                                  const std::list<B_Language>& languages, LockType) const {
  auto c = Conn();
  // A kept list is searched as it is: owners have a handful of values.
  std::span<const Conn::ValueKey> known;
  const bool kept = c->CachedValuesOf(GetOID().Value(), known);
  std::map<std::pair<long, uint32_t>, uint32_t> values;
  if (!kept) ReadValuesOf(*c, GetOID().Value(), values);
  // Hides where the values came from: the kept list is scanned, the freshly read map is searched
  // by key. In both cases 0 means that there is no such value.
  auto find = [&](long type, uint32_t lang) -> uint32_t {
    if (kept) {
      for (const auto& k : known)
        if (k.type == type && k.lang == lang) return k.value;
      return 0;
    }
    auto it = values.find({type, lang});
    return it == values.end() ? 0 : it->second;
  };
  long n = 0;
  for (long t : types)
    for (const auto& l : languages) {
      // Ids are unique within one database only, so an empty language or one from another database
      // is skipped rather than matched by its number.
      if (!l.GetOID().Value() || l.GetDb() != c->Owner()) continue;
      if (uint32_t v = find(t, l.GetOID().Value())) {
        c->Append(out, v, kClsAttrDef);
        ++n;
      }
    }
  return n;
}

// A lookup answers with an empty handle when the value is missing or the language is empty or
// foreign. The Create methods throw for such a language instead.
B_AttrDef B_AttrDefObject::FindAttrDef(long type, const B_Language& language) const {
  auto c = Conn();
  CheckAlive();
  if (!language.GetOID().Value() || language.GetDb() != c->Owner()) return B_AttrDef();
  uint32_t v = mdb::FindValue(*c, GetOID().Value(), type, language.GetOID().Value());
  return v ? c->Make<B_AttrDef>(v, kClsAttrDef) : B_AttrDef();
}

namespace {
// A new value inside a bracket is queued with its owner's other creations;
// 0 when the value exists already (then it is written the usual way).
uint32_t QueueNewValue(Conn& c, uint32_t owner, long type, const B_Language& language, int dataType,
                       const char* text) {
  // The 0 returned here sends the caller on to its ordinary Write, just as for a value that exists
  // already.
  if (!c.CanDefer()) return 0;
  uint32_t lang = mdb::OidIn(c, language, LanguageOnly, "language");
  if (mdb::FindValue(c, owner, type, lang)) return 0;
  c.CheckReferable(owner);
  mdb::Hook("Write");
  uint32_t v = c.ReserveOid();
  // A null text makes a value that is not set yet, whereas "" makes one that is set and empty.
  // CreateAttrDef passes null and CreateAttrTextDef never does.
  c.DeferValue(v, {owner, type, lang, dataType, text != nullptr, text ? text : ""});
  // The row is still queued and not in its table, so the new id is noted under its owner, type and
  // language.
  c.NoteValue(owner, type, lang, v);
  return v;
}
}  // namespace

// Creates the value, or returns the existing one if its data type is the same. An existing value
// of another type is refused, because its content would be read wrongly through the new handle.
B_AttrDef B_AttrDefObject::CreateAttrDef(long type, const B_Language& language, int dataType) {
  auto c = Conn();
  if (dataType < kAttrText || dataType > kAttrDoubleAndLong) throw ex_Db(ex_Db::BadArgument, "data type");
  uint32_t v = 0;
  if (c->CanDefer()) {
    CheckAlive();
    v = QueueNewValue(*c, GetOID().Value(), type, language, dataType, nullptr);
    if (v) return c->Make<B_AttrDef>(v, kClsAttrDef);
  }
  // Reached when nothing can be queued or when the value exists already. The existence check runs
  // inside the transaction, so the search and the creation belong together.
  c->Write([&] {
    CheckAlive();
    uint32_t lang = mdb::OidIn(*c, language, LanguageOnly, "language");
    uint32_t existing = mdb::FindValue(*c, GetOID().Value(), type, lang);
    if (existing) {
      int64_t dt = ReadInt(*c, "SELECT dtype FROM attrdefs WHERE id=?", existing);
      if (dt != dataType) throw ex_Db(ex_Db::AlreadyExists, "a value of another data type");
      v = existing;
      return;
    }
    v = mdb::EnsureValue(*c, GetOID().Value(), type, lang, dataType);
  });
  return c->Make<B_AttrDef>(v, kClsAttrDef);
}

// Creates the text value or overwrites an existing one. Unlike the typed setters it needs no
// Store: the text is queued with the open bracket or written at once. A null text counts as empty.
B_AttrTextDef B_AttrDefObject::CreateAttrTextDef(long type, const B_Language& language, const char* text) {
  auto c = Conn();
  uint32_t v = 0;
  if (c->CanDefer()) {
    CheckAlive();
    v = QueueNewValue(*c, GetOID().Value(), type, language, kAttrText, text ? text : "");
    if (v) return c->Make<B_AttrTextDef>(v, kClsAttrDef);  // known to be text: no read
  }
  c->Write([&] {
    CheckAlive();
    uint32_t lang = mdb::OidIn(*c, language, LanguageOnly, "language");
    v = mdb::FindValue(*c, GetOID().Value(), type, lang);
    // Checked before Touch and the UPDATE, so a number or date that already holds this type and
    // language is not turned into a text.
    if (v && ReadInt(*c, "SELECT dtype FROM attrdefs WHERE id=?", v) != kAttrText)
      throw ex_Db(ex_Db::AlreadyExists, "a value of another data type");
    if (!v) v = mdb::EnsureValue(*c, GetOID().Value(), type, lang, kAttrText);
    c->Touch("attrdefs", v);
    c->Q("UPDATE attrdefs SET has_value=1, vtext=? WHERE id=?").Bind(1, text ? text : "").Bind(2, I(v)).Run();
  });
  return B_AttrTextDef(c->Make<B_AttrDef>(v, kClsAttrDef));
}

// Goes through the C string form, so the text ends at the first zero byte.
B_AttrTextDef B_AttrDefObject::CreateAttrTextDef(long type, const B_Language& language,
                                                 const std::string& text) {
  return CreateAttrTextDef(type, language, text.c_str());
}

// --- models --------------------------------------------------------------------------

int B_GfxAttrDefObject::transform(const B_DbObject& obj) { return TransformIf(obj, ModelOnly); }
// The drawing settings of a model are read from its row at each call, one statement per setting.
int B_GfxAttrDefObject::DiagonalCxns() const {
  return static_cast<int>(ReadInt(*Conn(), "SELECT diagonal FROM models WHERE id=?", GetOID().Value()));
}
int B_GfxAttrDefObject::UseGrid() const {
  return static_cast<int>(ReadInt(*Conn(), "SELECT use_grid FROM models WHERE id=?", GetOID().Value()));
}
long B_GfxAttrDefObject::Grid() const {
  return static_cast<long>(ReadInt(*Conn(), "SELECT grid FROM models WHERE id=?", GetOID().Value()));
}
long B_GfxAttrDefObject::PrintScale() const {
  return static_cast<long>(ReadInt(*Conn(), "SELECT print_scale FROM models WHERE id=?", GetOID().Value()));
}
long B_GfxAttrDefObject::AttrHandling() const {
  return static_cast<long>(ReadInt(*Conn(), "SELECT attr_handling FROM models WHERE id=?", GetOID().Value()));
}
uint32_t B_GfxAttrDefObject::BgColor() const {
  return static_cast<uint32_t>(ReadInt(*Conn(), "SELECT bgcolor FROM models WHERE id=?", GetOID().Value()));
}
// Writes all six settings in one UPDATE, so a reader cannot meet a mixture of old and new ones. A
// caller who wants to change a single setting has to pass the current values of the others.
void B_GfxAttrDefObject::SetGraphics(int diagonal, int useGrid, long grid, long printScale,
                                     long attrHandling, uint32_t bgColor) {
  auto c = Conn();
  WriteCols(*c, "models", GetOID().Value(),
            "UPDATE models SET diagonal=?, use_grid=?, grid=?, print_scale=?, attr_handling=?, bgcolor=?"
            " WHERE id=?",
            [&](Stmt& s) {
              s.Bind(1, diagonal).Bind(2, useGrid).Bind(3, grid).Bind(4, printScale).Bind(5, attrHandling);
              s.Bind(6, static_cast<int64_t>(bgColor)).Bind(7, I(GetOID().Value()));
            });
}

int B_Model::transform(const B_DbObject& obj) { return TransformIf(obj, ModelOnly); }
short B_Model::Scale() const {
  return static_cast<short>(ReadInt(*Conn(), "SELECT scale FROM models WHERE id=?", GetOID().Value()));
}
void B_Model::Scale(short percent) {
  auto c = Conn();
  WriteCols(*c, "models", GetOID().Value(), "UPDATE models SET scale=? WHERE id=?",
            [&](Stmt& s) { s.Bind(1, static_cast<int>(percent)).Bind(2, I(GetOID().Value())); });
}
B_Group B_Model::Group(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_Group>(
      static_cast<uint32_t>(ReadInt(*c, "SELECT grp FROM models WHERE id=?", GetOID().Value())));
}
namespace {
// The attribute occurrences of a model just listed, kept beside it: the
// placed texts of a drawing are read next.
void ListAttrOccs(Conn& c, uint32_t model) {
  // Ordered by occurrence first, so the rows belonging to one occurrence come one after the other.
  Stmt& s = c.Q(
      "SELECT a.id, a.occ, a.attr_type, a.flags, a.port, a.alignment, a.order_num, a.fss"
      " FROM attroccs a JOIN occs o ON o.id=a.occ WHERE o.model=? ORDER BY a.occ, a.id");
  // If the rows may not be kept there is no point in reading them: this function returns nothing
  // and exists to fill the cache.
  if (!c.FillBegin() || !c.ListAttrOccsBegin()) return;
  s.Bind(1, I(model));
  try {
    while (s.Step()) {
      Conn::AttrOccRow r;
      r.occ = static_cast<uint32_t>(s.Int(1));
      r.attrType = static_cast<long>(s.Int(2));
      r.flags = static_cast<long>(s.Int(3));
      r.port = static_cast<short>(s.Int(4));
      r.alignment = static_cast<short>(s.Int(5));
      r.orderNum = static_cast<short>(s.Int(6));
      r.fss = static_cast<uint32_t>(s.Int(7));
      c.ListAttrOcc(static_cast<uint32_t>(s.Int(0)), r);
    }
  } catch (...) {
    // A listing cut off halfway must not pass for complete, or later reads would miss attribute
    // occurrences without any error.
    c.ListAbandon();
    throw;
  }
  c.ListAttrOccsEnd();
}
}  // namespace

// Lists the occurrences of a model in drawing order, by z and then by id. It answers from a kept
// listing if there is one. Otherwise one wide statement fetches the occurrences with their
// definitions and values, and the rows are kept for the accessors that a drawing calls next.
// Handles are appended to out.
long B_Model::GetOccs(std::list<B_DbObject>& out, LockType) const {
  auto c = Conn();
  CheckAlive();
  const uint32_t model = GetOID().Value();
  // Listed again while nobody committed: the rows kept are still the answer.
  std::span<const Conn::Listed> listed;
  if (c->CachedListing(model, listed)) {
    for (const auto& l : listed) c->Append(out, l.oid, l.cls);
    return static_cast<long>(listed.size());
  }
  // Sizes the tables that keep the rows (a count that is off by a commit
  // in between costs only their growth).
  const auto expected = static_cast<size_t>(ReadInt(*c, "SELECT count(*) FROM occs WHERE model=?", model));
  // The rows a drawing reads next come along in the same statement and are
  // kept: every field of the occurrences, their definitions' class and type
  // and all the definitions' values (a row per value, the occurrence's
  // fields repeated). A missing definition or value reads as 0 (no object
  // has id 0), so the rows go without coalesce and null tests.
  Stmt* s = &c->Q(
      "SELECT o.id, o.cls, o.def, f.cls, o.x, o.y, o.w, o.h, o.symbol, f.type,"
      " a.id, a.attr_type, a.lang, a.dtype, a.has_value, a.vtext, a.vint, a.vreal,"
      " o.src, o.dst, o.fss, o.points, o.active, o.shaded, o.diagonal, o.pen, o.brush,"
      " (SELECT count(*) FROM def_models m WHERE m.def=o.def), (SELECT type FROM models WHERE id=?1)"
      " FROM occs o LEFT JOIN defs f ON f.id=o.def LEFT JOIN attrdefs a ON a.owner=o.def"
      " WHERE o.model=?1 ORDER BY o.z, o.id");
  // When the rows cannot be kept, the wide join would be wasted, so a short statement with the
  // same order and the same first two columns takes its place.
  bool keep = c->FillBegin();
  if (!keep)
    s = &c->Q("SELECT id, cls FROM occs WHERE model=? ORDER BY z, id");
  else
    c->ListBegin(expected);
  // The wide statement uses ?1 twice and the short one has a single placeholder, so one bind
  // serves both.
  s->Bind(1, I(model));
  long n = 0;
  // 0 is a usable start value because no object has that id.
  uint32_t last = 0;
  bool values = false;
  long modelType = 0;
  try {
    while (s->Step()) {
      uint32_t id = static_cast<uint32_t>(s->Int(0));
      // An occurrence whose definition has three values arrives as three neighbouring rows. The
      // first makes the handle and the kept row; the other two fall through to ListValue. This
      // relies on the ORDER BY keeping rows of one id together.
      if (id != last) {
        long cls = static_cast<long>(s->Int(1));
        c->Append(out, id, cls);
        ++n;
        last = id;
        if (keep) {
          // The column numbers below follow the SELECT list by position, with the eight value
          // columns at 10 to 17. A column inserted into the statement shifts every number after
          // it.
          Conn::OccRow r;
          r.def = static_cast<uint32_t>(s->Int(2));
          r.defCls = static_cast<long>(s->Int(3));
          r.x = static_cast<int32_t>(s->Int(4));
          r.y = static_cast<int32_t>(s->Int(5));
          r.w = static_cast<int32_t>(s->Int(6));
          r.h = static_cast<int32_t>(s->Int(7));
          r.symbol = static_cast<long>(s->Int(8));
          r.defType = static_cast<long>(s->Int(9));
          r.model = model;
          r.src = static_cast<uint32_t>(s->Int(18));
          r.dst = static_cast<uint32_t>(s->Int(19));
          r.fss = static_cast<uint32_t>(s->Int(20));
          r.active = static_cast<int>(s->Int(22));
          r.shaded = static_cast<int>(s->Int(23));
          r.diagonal = static_cast<int>(s->Int(24));
          r.defLinked = static_cast<uint32_t>(s->Int(27));
          modelType = static_cast<long>(s->Int(28));
          // The blob is taken over only if its size is exactly that of the struct; a null or a
          // blob of another length gives a value-initialised pen. The brush is treated alike.
          r.pen = mdb::UnpackFixed<bPen_t>(sqlite3_column_blob(s->Raw(), 25),
                                           static_cast<size_t>(sqlite3_column_bytes(s->Raw(), 25)));
          r.brush = mdb::UnpackFixed<bBrush_t>(sqlite3_column_blob(s->Raw(), 26),
                                               static_cast<size_t>(sqlite3_column_bytes(s->Raw(), 26)));
          // SQLite owns these bytes and may free them at the next step, so ListOcc has to take
          // what it needs during the call.
          const void* pts = sqlite3_column_blob(s->Raw(), 21);
          const auto ptsLen = static_cast<size_t>(sqlite3_column_bytes(s->Raw(), 21));
          // The answer decides whether the value columns of this occurrence's rows are passed on
          // below.
          values = c->ListOcc(id, cls, r,
                              pts ? std::string_view(static_cast<const char*>(pts), ptsLen) : std::string_view());
        }
      }
      // Also guards the short statement: it has no columns 10 to 17, and there values stays false.
      if (!values) continue;
      // Value id 0 stands for the null of the outer join, a definition without values or an
      // occurrence without a definition.
      if (uint32_t value = static_cast<uint32_t>(s->Int(10)))
        c->ListValue(static_cast<long>(s->Int(11)), static_cast<uint32_t>(s->Int(12)), value,
                     static_cast<int>(s->Int(13)), s->Int(14) != 0, s->TextView(15), s->Int(16), s->Real(17));
    }
  } catch (...) {
    // Discards the partial listing before the error goes on, so a later call cannot take it for
    // the whole model.
    if (keep) c->ListAbandon();
    throw;
  }
  if (keep) {
    // The model's type arrives as a column of the occurrence rows. An empty model yields no row,
    // hence -1 instead of a type that was never read.
    c->ListEnd(model, n ? modelType : -1);
    ListAttrOccs(*c, model);
  }
  return n;
}

// --- definitions ---------------------------------------------------------------------

int B_Definition::transform(const B_DbObject& obj) { return TransformIf(obj, DefCls); }
// Accepts the same three definition classes as B_Definition, so handles of the two kinds convert
// into each other.
int B_HasAttrDef::transform(const B_DbObject& obj) { return TransformIf(obj, DefCls); }
B_Group B_Definition::Group(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_Group>(
      static_cast<uint32_t>(ReadInt(*c, "SELECT grp FROM defs WHERE id=?", GetOID().Value())));
}

int B_ObjDef::transform(const B_DbObject& obj) { return TransformIf(obj, ObjDefOnly); }
// Appends the linked models in the order of their link rows, which need not be the order of the
// model ids.
long B_ObjDef::GetLinkedModels(std::list<B_Model>& out, LockType) const {
  auto c = Conn();
  CheckAlive();
  // Most definitions link no model: a listing that kept the definition knows.
  if (const uint32_t* linked = c->CachedLinkCount(GetOID().Value()); linked && *linked == 0) return 0;
  Stmt& s = c->Q("SELECT model FROM def_models WHERE def=? ORDER BY id");
  s.Bind(1, I(GetOID().Value()));
  long n = 0;
  while (s.Step()) {
    out.push_back(c->Make<B_Model>(static_cast<uint32_t>(s.Int(0)), kClsModel));
    ++n;
  }
  return n;
}
// Links a model to this definition. Both ends are checked inside the transaction, because the new
// row will point at both of them.
void B_ObjDef::LinkModel(const B_Model& model) {
  auto c = Conn();
  c->Write([&] {
    CheckAlive();
    uint32_t m = mdb::RefIn(*c, model, ModelOnly, "model");
    c->CheckReferable(GetOID().Value());
    Stmt& s = c->Q("SELECT 1 FROM def_models WHERE def=? AND model=?");
    s.Bind(1, I(GetOID().Value())).Bind(2, I(m));
    // Linking the same model again changes nothing, so a pair is not entered twice.
    if (s.Step()) return;
    // Link rows are no objects, so their ids come from NextRowId and not from the object ids. The
    // row is touched before it is inserted, while the journal can still see that it is absent.
    int64_t id = mdb::NextRowId(*c, "def_models");
    c->Touch("def_models", id);
    c->Q("INSERT INTO def_models(id, def, model) VALUES(?, ?, ?)").Bind(1, id).Bind(2, I(GetOID().Value()))
        .Bind(3, I(m)).Run();
  });
}
// Removing a link that does not exist does nothing and is no error.
void B_ObjDef::UnlinkModel(const B_Model& model) {
  auto c = Conn();
  c->Write([&] {
    Stmt& s = c->Q("SELECT id FROM def_models WHERE def=? AND model=?");
    s.Bind(1, I(GetOID().Value())).Bind(2, I(model.GetOID().Value()));
    if (!s.Step()) return;
    // The id is needed because the journal works by row id, whereas the caller knows just the
    // pair.
    int64_t id = s.Int(0);
    c->Touch("def_models", id);
    c->Q("DELETE FROM def_models WHERE id=?").Bind(1, id).Run();
  });
}

int B_CxnDef::transform(const B_DbObject& obj) { return TransformIf(obj, CxnDefOnly); }
B_ObjDef B_CxnDef::Source(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_ObjDef>(static_cast<uint32_t>(ReadInt(*c, "SELECT src FROM defs WHERE id=?", GetOID().Value())));
}
B_ObjDef B_CxnDef::Target(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_ObjDef>(static_cast<uint32_t>(ReadInt(*c, "SELECT dst FROM defs WHERE id=?", GetOID().Value())));
}

int B_ComObjDef::transform(const B_DbObject& obj) { return TransformIf(obj, ComDefOnly); }
// A blob that was never set is null in the table and counts as length 0.
long B_ComObjDef::DataBlobLength() const {
  return static_cast<long>(ReadInt(*Conn(), "SELECT coalesce(length(blob), 0) FROM defs WHERE id=?", GetOID().Value()));
}
// Copies the whole stored blob, so buf must have room for DataBlobLength() bytes; its size is not
// passed in. A null buf copies nothing, but a deleted definition is still reported.
void B_ComObjDef::DataBlob(char* buf) const {
  auto c = Conn();
  ReadRow(*c, "SELECT blob FROM defs WHERE id=?", GetOID().Value(), [&](Stmt& s) {
    auto b = s.Blob(0);
    if (buf && !b.empty()) std::memcpy(buf, b.data(), b.size());
  });
}
// Queues the new content; nothing reaches the database before Store. A null pointer is accepted
// with length 0, which empties the blob.
void B_ComObjDef::Blob(const void* data, long length) {
  // Called for its check alone: an unusable handle fails here and not later at Store.
  Conn();
  if (length < 0 || (length > 0 && !data)) throw ex_Db(ex_Db::BadArgument, "blob");
  auto p = std::make_shared<BlobPending>();
  const auto* b = static_cast<const unsigned char*>(data);
  // The bytes are copied, so the caller may free or reuse its buffer before calling Store.
  p->data.assign(b, b + length);
  SetPending(p);
}

// --- occurrences ---------------------------------------------------------------------

namespace {
// The definition of an occurrence with its class in one read.
B_Definition DefinitionOf(Conn& c, uint32_t occ) {
  // Two zeros mean different things here. A definition id of 0 is an occurrence without a
  // definition and gives an empty handle. An id with class 0 points at a definition that no longer
  // exists and throws.
  int64_t def = 0, cls = 0;
  if (const Conn::OccRow* r = c.CachedOcc(occ)) {
    def = r->def;
    cls = r->defCls;
  } else {
    ReadRow(c, "SELECT o.def, coalesce((SELECT cls FROM objects WHERE id=o.def), 0) FROM occs o WHERE o.id=?", occ,
          [&](Stmt& s) {
            def = s.Int(0);
            cls = s.Int(1);
          });
  }
  if (def == 0) return B_Definition();
  if (cls == 0) throw ex_Db(ex_Db::ObjectDeleted);
  return c.Make<B_Definition>(static_cast<uint32_t>(def), static_cast<long>(cls));
}

// A listed occurrence already knows its model, so this needs a statement of its own only when the
// row is not kept.
B_Model ModelOf(Conn& c, uint32_t occ) {
  if (const Conn::OccRow* r = c.CachedOcc(occ)) return c.MakeChecked<B_Model>(r->model);
  return c.MakeChecked<B_Model>(static_cast<uint32_t>(ReadInt(c, "SELECT model FROM occs WHERE id=?", occ)));
}
}  // namespace

int B_Occ::transform(const B_DbObject& obj) { return TransformIf(obj, OccAny); }
// The type number of the definition behind the occurrence, or 0 when there is none. The inner
// SELECT would give null in that case, which coalesce turns into 0.
long B_Occ::TypeNum() const {
  auto c = Conn();
  if (const Conn::OccRow* r = c->CachedOcc(GetOID().Value())) return r->defType;
  return static_cast<long>(ReadInt(
      *c, "SELECT coalesce((SELECT type FROM defs WHERE defs.id=occs.def), 0) FROM occs WHERE id=?",
      GetOID().Value()));
}
// The accessors of occurrences share this pattern: a row kept by GetOccs answers at once,
// otherwise one statement reads the single column.
int B_Occ::Active() const {
  if (const Conn::OccRow* r = Conn()->CachedOcc(GetOID().Value())) return r->active;
  return static_cast<int>(ReadInt(*Conn(), "SELECT active FROM occs WHERE id=?", GetOID().Value()));
}
// Any value but 0 is stored as 1, so the column holds a plain flag.
void B_Occ::Active(int on) {
  auto c = Conn();
  WriteCols(*c, "occs", GetOID().Value(), "UPDATE occs SET active=? WHERE id=?",
            [&](Stmt& s) { s.Bind(1, on ? 1 : 0).Bind(2, I(GetOID().Value())); });
}
// The outer variable is needed because ReadRow hands the row to a callback. A blob of the wrong
// length gives a value-initialised pen, not an error.
bPen_t B_Occ::Pen() const {
  if (const Conn::OccRow* r = Conn()->CachedOcc(GetOID().Value())) return r->pen;
  bPen_t p;
  ReadRow(*Conn(), "SELECT pen FROM occs WHERE id=?", GetOID().Value(),
          [&](Stmt& s) { p = mdb::UnpackFixed<bPen_t>(s.Blob(0)); });
  return p;
}
// The struct is stored byte for byte. Changing the size of bPen_t would make the pens already
// stored unreadable to UnpackFixed, which wants the exact size.
void B_Occ::Pen(const bPen_t& pen) {
  auto c = Conn();
  WriteCols(*c, "occs", GetOID().Value(), "UPDATE occs SET pen=? WHERE id=?",
            [&](Stmt& s) { s.BindBlob(1, &pen, sizeof pen).Bind(2, I(GetOID().Value())); });
}
long B_Occ::GetAttrOccs(std::list<B_AttrOcc>& out, LockType) const {
  auto c = Conn();
  CheckAlive();
  std::span<const uint32_t> kept;
  // A kept list may be empty, and that is a full answer: the occurrence has no attribute
  // occurrences and no query is made.
  if (c->CachedAttrOccsOf(GetOID().Value(), kept)) {
    for (uint32_t a : kept) out.push_back(c->Make<B_AttrOcc>(a, kClsAttrOcc));
    return static_cast<long>(kept.size());
  }
  Stmt& s = c->Q("SELECT id FROM attroccs WHERE occ=? ORDER BY id");
  s.Bind(1, I(GetOID().Value()));
  long n = 0;
  while (s.Step()) {
    out.push_back(c->Make<B_AttrOcc>(static_cast<uint32_t>(s.Int(0)), kClsAttrOcc));
    ++n;
  }
  return n;
}
B_Model B_Occ::Model(LockType) const { return ModelOf(*Conn(), GetOID().Value()); }
B_Definition B_Occ::Definition(LockType) const {
  return DefinitionOf(*Conn(), GetOID().Value());
}

int B_HasDefinition::transform(const B_DbObject& obj) { return TransformIf(obj, OccWithDef); }
B_Definition B_HasDefinition::Definition(LockType) const {
  return DefinitionOf(*Conn(), GetOID().Value());
}
int B_HasModel::transform(const B_DbObject& obj) { return TransformIf(obj, OccAny); }
B_Model B_HasModel::Model(LockType) const { return ModelOf(*Conn(), GetOID().Value()); }

namespace {
// Reads any pair of columns into a point. ReadSize uses it for width and height, so the order of
// the columns in the statement matters.
bPosition_t ReadXY(Conn& c, const char* sql, uint32_t oid) {
  bPosition_t p;
  ReadRow(c, sql, oid, [&](Stmt& s) {
    p.x = static_cast<int32_t>(s.Int(0));
    p.y = static_cast<int32_t>(s.Int(1));
  });
  return p;
}
bPosition_t ReadPosition(Conn& c, uint32_t oid) {
  if (const Conn::OccRow* r = c.CachedOcc(oid)) return {r->x, r->y};
  return ReadXY(c, "SELECT x, y FROM occs WHERE id=?", oid);
}
// The width is returned in x and the height in y.
bPosition_t ReadSize(Conn& c, uint32_t oid) {
  if (const Conn::OccRow* r = c.CachedOcc(oid)) return {r->w, r->h};
  return ReadXY(c, "SELECT w, h FROM occs WHERE id=?", oid);
}
// The statement must name its placeholders in the order first value, second value, id. Both
// coordinates are written together, so no reader sees half a move.
void WriteXY(Conn& c, uint32_t oid, const char* sql, const bPosition_t& p) {
  WriteCols(c, "occs", oid, sql, [&](Stmt& s) { s.Bind(1, p.x).Bind(2, p.y).Bind(3, I(oid)); });
}
}  // namespace

int B_ObjOcc::transform(const B_DbObject& obj) { return TransformIf(obj, ObjOccOnly); }
long B_ObjOcc::SymbolNum() const {
  auto c = Conn();
  if (const Conn::OccRow* r = c->CachedOcc(GetOID().Value())) return r->symbol;
  return static_cast<long>(ReadInt(*c, "SELECT symbol FROM occs WHERE id=?", GetOID().Value()));
}
bPosition_t B_ObjOcc::Position() const { return ReadPosition(*Conn(), GetOID().Value()); }
bPosition_t B_ObjOcc::Size() const { return ReadSize(*Conn(), GetOID().Value()); }
// Works like Pen: the kept struct if there is one, otherwise the stored bytes if their length
// matches.
bBrush_t B_ObjOcc::Brush() const {
  if (const Conn::OccRow* r = Conn()->CachedOcc(GetOID().Value())) return r->brush;
  bBrush_t b;
  ReadRow(*Conn(), "SELECT brush FROM occs WHERE id=?", GetOID().Value(),
          [&](Stmt& s) { b = mdb::UnpackFixed<bBrush_t>(s.Blob(0)); });
  return b;
}
// Gives the stored flag, which the setter below reduces to 0 or 1.
int B_ObjOcc::Shaded() const {
  if (const Conn::OccRow* r = Conn()->CachedOcc(GetOID().Value())) return r->shaded;
  return static_cast<int>(ReadInt(*Conn(), "SELECT shaded FROM occs WHERE id=?", GetOID().Value()));
}
void B_ObjOcc::SymbolNum(long symbol) {
  auto c = Conn();
  WriteCols(*c, "occs", GetOID().Value(), "UPDATE occs SET symbol=? WHERE id=?",
            [&](Stmt& s) { s.Bind(1, symbol).Bind(2, I(GetOID().Value())); });
}
void B_ObjOcc::Position(const bPosition_t& p) {
  WriteXY(*Conn(), GetOID().Value(), "UPDATE occs SET x=?, y=? WHERE id=?", p);
}
void B_ObjOcc::Size(const bPosition_t& p) {
  WriteXY(*Conn(), GetOID().Value(), "UPDATE occs SET w=?, h=? WHERE id=?", p);
}
// Stored as the raw bytes of the struct, so the layout of bBrush_t is part of the stored format.
void B_ObjOcc::Brush(const bBrush_t& b) {
  auto c = Conn();
  WriteCols(*c, "occs", GetOID().Value(), "UPDATE occs SET brush=? WHERE id=?",
            [&](Stmt& s) { s.BindBlob(1, &b, sizeof b).Bind(2, I(GetOID().Value())); });
}
void B_ObjOcc::Shaded(int on) {
  auto c = Conn();
  WriteCols(*c, "occs", GetOID().Value(), "UPDATE occs SET shaded=? WHERE id=?",
            [&](Stmt& s) { s.Bind(1, on ? 1 : 0).Bind(2, I(GetOID().Value())); });
}

int B_CxnOcc::transform(const B_DbObject& obj) { return TransformIf(obj, CxnOccOnly); }
// The two ends are occurrences in the drawing; the objects joined by the definition come from
// B_CxnDef::Source and Target.
B_ObjOcc B_CxnOcc::Source(LockType) const {
  auto c = Conn();
  if (const Conn::OccRow* r = c->CachedOcc(GetOID().Value())) return c->MakeChecked<B_ObjOcc>(r->src);
  return c->MakeChecked<B_ObjOcc>(static_cast<uint32_t>(ReadInt(*c, "SELECT src FROM occs WHERE id=?", GetOID().Value())));
}
B_ObjOcc B_CxnOcc::Target(LockType) const {
  auto c = Conn();
  if (const Conn::OccRow* r = c->CachedOcc(GetOID().Value())) return c->MakeChecked<B_ObjOcc>(r->dst);
  return c->MakeChecked<B_ObjOcc>(static_cast<uint32_t>(ReadInt(*c, "SELECT dst FROM occs WHERE id=?", GetOID().Value())));
}
// Appends the points of the line to out and returns how many were added.
long B_CxnOcc::GetPoints(std::list<bPosition_t>& out) const {
  auto c = Conn();
  // A kept row may be there without its points; then they are read from the table as if nothing
  // were kept.
  if (const Conn::OccRow* r = c->CachedOcc(GetOID().Value()); r && r->hasPoints) {
    std::string_view kept = c->KeptPoints(*r);
    return mdb::UnpackPoints(kept.data(), kept.size(), out);
  }
  long n = 0;
  ReadRow(*c, "SELECT points FROM occs WHERE id=?", GetOID().Value(), [&](Stmt& s) {
    auto b = s.Blob(0);
    n = mdb::UnpackPoints(b.data(), b.size(), out);
  });
  return n;
}
// Replaces the whole line; there is no way to change a single point. The list is packed into bytes
// before the transaction starts.
void B_CxnOcc::SetPoints(const std::list<bPosition_t>& points) {
  auto c = Conn();
  std::string b = mdb::PackPoints(points);
  WriteCols(*c, "occs", GetOID().Value(), "UPDATE occs SET points=? WHERE id=?",
            [&](Stmt& s) { s.BindBlob(1, b.data(), b.size()).Bind(2, I(GetOID().Value())); });
}
int B_CxnOcc::Diagonal() const {
  if (const Conn::OccRow* r = Conn()->CachedOcc(GetOID().Value())) return r->diagonal;
  return static_cast<int>(ReadInt(*Conn(), "SELECT diagonal FROM occs WHERE id=?", GetOID().Value()));
}
void B_CxnOcc::Diagonal(int on) {
  auto c = Conn();
  WriteCols(*c, "occs", GetOID().Value(), "UPDATE occs SET diagonal=? WHERE id=?",
            [&](Stmt& s) { s.Bind(1, on ? 1 : 0).Bind(2, I(GetOID().Value())); });
}

int B_ComObjOcc::transform(const B_DbObject& obj) { return TransformIf(obj, ComOccOnly); }
bPosition_t B_ComObjOcc::Position() const { return ReadPosition(*Conn(), GetOID().Value()); }
bPosition_t B_ComObjOcc::Size() const { return ReadSize(*Conn(), GetOID().Value()); }
void B_ComObjOcc::Position(const bPosition_t& p) {
  WriteXY(*Conn(), GetOID().Value(), "UPDATE occs SET x=?, y=? WHERE id=?", p);
}
void B_ComObjOcc::Size(const bPosition_t& p) {
  WriteXY(*Conn(), GetOID().Value(), "UPDATE occs SET w=?, h=? WHERE id=?", p);
}
// Reads the definition id from the table each time, also when the occurrence is in a kept listing.
B_ComObjDef B_ComObjOcc::ComObjDef(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_ComObjDef>(static_cast<uint32_t>(ReadInt(*c, "SELECT def FROM occs WHERE id=?", GetOID().Value())));
}

int B_TextOcc::transform(const B_DbObject& obj) { return TransformIf(obj, TextOccOnly); }
bPosition_t B_TextOcc::Position() const { return ReadPosition(*Conn(), GetOID().Value()); }
void B_TextOcc::Position(const bPosition_t& p) {
  WriteXY(*Conn(), GetOID().Value(), "UPDATE occs SET x=?, y=? WHERE id=?", p);
}
// The style sheet of a free text hangs on the occurrence itself; placed attributes have their own
// in B_AttrOcc::FontStyleSheet.
B_FontStyleSheet B_TextOcc::FontStyleSheet(LockType) const {
  auto c = Conn();
  if (const Conn::OccRow* r = c->CachedOcc(GetOID().Value())) return c->MakeChecked<B_FontStyleSheet>(r->fss);
  return c->MakeChecked<B_FontStyleSheet>(static_cast<uint32_t>(ReadInt(*c, "SELECT fss FROM occs WHERE id=?", GetOID().Value())));
}

// --- attribute occurrences ---------------------------------------------------------------

int B_AttrOcc::transform(const B_DbObject& obj) { return TransformIf(obj, AttrOccOnly); }
// The accessors here mirror those of the occurrences: the row kept by ListAttrOccs is used first,
// then a statement for the one column.
long B_AttrOcc::AttrTypeNum() const {
  if (const Conn::AttrOccRow* r = Conn()->CachedAttrOcc(GetOID().Value())) return r->attrType;
  return static_cast<long>(ReadInt(*Conn(), "SELECT attr_type FROM attroccs WHERE id=?", GetOID().Value()));
}
long B_AttrOcc::Flags() const {
  if (const Conn::AttrOccRow* r = Conn()->CachedAttrOcc(GetOID().Value())) return r->flags;
  return static_cast<long>(ReadInt(*Conn(), "SELECT flags FROM attroccs WHERE id=?", GetOID().Value()));
}
short B_AttrOcc::Port() const {
  if (const Conn::AttrOccRow* r = Conn()->CachedAttrOcc(GetOID().Value())) return r->port;
  return static_cast<short>(ReadInt(*Conn(), "SELECT port FROM attroccs WHERE id=?", GetOID().Value()));
}
short B_AttrOcc::Alignment() const {
  if (const Conn::AttrOccRow* r = Conn()->CachedAttrOcc(GetOID().Value())) return r->alignment;
  return static_cast<short>(ReadInt(*Conn(), "SELECT alignment FROM attroccs WHERE id=?", GetOID().Value()));
}
short B_AttrOcc::OrderNum() const {
  if (const Conn::AttrOccRow* r = Conn()->CachedAttrOcc(GetOID().Value())) return r->orderNum;
  return static_cast<short>(ReadInt(*Conn(), "SELECT order_num FROM attroccs WHERE id=?", GetOID().Value()));
}
namespace {
// Takes the value as 64 bits, so short, long and unsigned id columns can share this one writer.
void WriteAttrOcc(Conn& c, uint32_t oid, const char* sql, int64_t v) {
  WriteCols(c, "attroccs", oid, sql, [&](Stmt& s) { s.Bind(1, v).Bind(2, I(oid)); });
}
}  // namespace
void B_AttrOcc::Port(short v) { WriteAttrOcc(*Conn(), GetOID().Value(), "UPDATE attroccs SET port=? WHERE id=?", v); }
void B_AttrOcc::Alignment(short v) {
  WriteAttrOcc(*Conn(), GetOID().Value(), "UPDATE attroccs SET alignment=? WHERE id=?", v);
}
void B_AttrOcc::OrderNum(short v) {
  WriteAttrOcc(*Conn(), GetOID().Value(), "UPDATE attroccs SET order_num=? WHERE id=?", v);
}
void B_AttrOcc::Flags(long v) { WriteAttrOcc(*Conn(), GetOID().Value(), "UPDATE attroccs SET flags=? WHERE id=?", v); }
B_Occ B_AttrOcc::Occ(LockType) const {
  auto c = Conn();
  if (const Conn::AttrOccRow* r = c->CachedAttrOcc(GetOID().Value())) return c->MakeChecked<B_Occ>(r->occ);
  return c->MakeChecked<B_Occ>(static_cast<uint32_t>(ReadInt(*c, "SELECT occ FROM attroccs WHERE id=?", GetOID().Value())));
}
// Finds the value this placed attribute shows in the given language. The way leads from the
// attribute occurrence to its occurrence and type, from there to the owner, and then to the
// owner's value. A missing value gives an empty handle.
B_AttrDef B_AttrOcc::AttrDef(const B_Language& language) const {
  auto c = Conn();
  int64_t occ = 0, type = 0;
  if (const Conn::AttrOccRow* r = c->CachedAttrOcc(GetOID().Value())) {
    occ = r->occ;
    type = r->attrType;
  } else {
    ReadRow(*c, "SELECT occ, attr_type FROM attroccs WHERE id=?", GetOID().Value(), [&](Stmt& s) {
      occ = s.Int(0);
      type = s.Int(1);
    });
  }
  if (!language.GetOID().Value() || language.GetDb() != c->Owner()) return B_AttrDef();
  // The value belongs to the occurrence's definition; a free text holds its own.
  int64_t owner = 0;
  // Occurrence 12 with definition 5 gives owner 5; a free text 12 with definition 0 gives owner
  // 12. The SQL below makes the same choice with CASE.
  if (const Conn::OccRow* r = c->CachedOcc(static_cast<uint32_t>(occ)))
    owner = r->def ? r->def : occ;
  else
    owner = ReadInt(*c, "SELECT CASE WHEN def<>0 THEN def ELSE id END FROM occs WHERE id=?",
                    static_cast<uint32_t>(occ));
  uint32_t v = mdb::FindValue(*c, static_cast<uint32_t>(owner), static_cast<long>(type), language.GetOID().Value());
  return v ? c->Make<B_AttrDef>(v, kClsAttrDef) : B_AttrDef();
}
B_FontStyleSheet B_AttrOcc::FontStyleSheet(LockType) const {
  auto c = Conn();
  if (const Conn::AttrOccRow* r = c->CachedAttrOcc(GetOID().Value())) return c->MakeChecked<B_FontStyleSheet>(r->fss);
  return c->MakeChecked<B_FontStyleSheet>(static_cast<uint32_t>(ReadInt(*c, "SELECT fss FROM attroccs WHERE id=?", GetOID().Value())));
}
// Takes effect at once, without Store. WriteAttrOcc opens its own Write inside this one, so
// checking the style sheet and pointing at it happen in one outer transaction.
void B_AttrOcc::ChangeFontStyleSheet(const B_FontStyleSheet& fss) {
  auto c = Conn();
  c->Write([&] {
    uint32_t f = mdb::OidIn(*c, fss, FssOnly, "font style sheet");
    WriteAttrOcc(*c, GetOID().Value(), "UPDATE attroccs SET fss=? WHERE id=?", f);
  });
}

// --- languages, users, groups, fonts, root ---------------------------------------------------

int B_Language::transform(const B_DbObject& obj) { return TransformIf(obj, LanguageOnly); }
long B_Language::LocaleId() const {
  return static_cast<long>(ReadInt(*Conn(), "SELECT locale FROM languages WHERE id=?", GetOID().Value()));
}

int B_User::transform(const B_DbObject& obj) { return TransformIf(obj, UserOnly); }
std::string B_User::Name() const {
  std::string n;
  ReadRow(*Conn(), "SELECT name FROM users WHERE id=?", GetOID().Value(), [&](Stmt& s) { n = s.Text(0); });
  return n;
}
int B_User::isSystem() const {
  return static_cast<int>(ReadInt(*Conn(), "SELECT is_system FROM users WHERE id=?", GetOID().Value()));
}
// Written at once. A null or empty password stores an empty hash. The hash is computed before
// WriteCols, so the transaction is not held open while it is worked out.
void B_User::SetPassword(const char* password) {
  auto c = Conn();
  std::string hash = password && *password ? mdb::HashPassword(password) : std::string();
  WriteCols(*c, "users", GetOID().Value(), "UPDATE users SET hash=? WHERE id=?",
            [&](Stmt& s) { s.Bind(1, hash).Bind(2, I(GetOID().Value())); });
}

int B_Group::transform(const B_DbObject& obj) { return TransformIf(obj, GroupOnly); }
std::string B_Group::Name() const {
  std::string n;
  ReadRow(*Conn(), "SELECT name FROM groups WHERE id=?", GetOID().Value(), [&](Stmt& s) { n = s.Text(0); });
  return n;
}
// A parent of 0 marks a top group and gives an empty handle, so callers can climb until the handle
// is empty.
B_Group B_Group::Parent(LockType) const {
  auto c = Conn();
  int64_t p = ReadInt(*c, "SELECT parent FROM groups WHERE id=?", GetOID().Value());
  return p ? c->MakeChecked<B_Group>(static_cast<uint32_t>(p)) : B_Group();
}
// Collects the user's rights on this group and on the groups above it. Rights 1 here and 4 on the
// parent give 5; a level without an entry adds nothing. An empty user or one from another database
// gets 0.
long B_Group::GetAbsolutRight(const B_User& user) const {
  auto c = Conn();
  if (!user.GetOID().Value() || user.GetDb() != c->Owner()) return 0;
  long rights = 0;
  int64_t g = GetOID().Value();
  for (int depth = 0; g && depth < 1000; ++depth) {  // bounded against a cycle
    Stmt& r = c->Q("SELECT rights FROM rights WHERE grp=? AND usr=?");
    r.Bind(1, g).Bind(2, I(user.GetOID().Value()));
    if (r.Step()) rights |= static_cast<long>(r.Int(0));
    Stmt& p = c->Q("SELECT parent FROM groups WHERE id=?");
    p.Bind(1, g);
    if (!p.Step()) {
      // A missing row on the first round means that this very group is deleted. Further up it just
      // ends the climb, and the rights found so far count.
      if (depth == 0) throw ex_Db(ex_Db::ObjectDeleted);
      break;
    }
    g = p.Int(0);
  }
  return rights;
}
// Replaces the user's rights on this group and does not add to them: 1 followed by 4 leaves 4.
// Rights of 0 stay as a row with 0.
void B_Group::SetRight(const B_User& user, long rights) {
  auto c = Conn();
  c->Write([&] {
    CheckAlive();
    uint32_t u = mdb::OidIn(*c, user, UserOnly, "user");
    Stmt& s = c->Q("SELECT id FROM rights WHERE grp=? AND usr=?");
    s.Bind(1, I(GetOID().Value())).Bind(2, I(u));
    // Reusing the id of an existing entry lets INSERT OR REPLACE overwrite it, so a group and a
    // user keep one row between them.
    int64_t id = s.Step() ? s.Int(0) : mdb::NextRowId(*c, "rights");
    c->Touch("rights", id);
    c->Q("INSERT OR REPLACE INTO rights(id, grp, usr, rights) VALUES(?, ?, ?, ?)").Bind(1, id)
        .Bind(2, I(GetOID().Value())).Bind(3, I(u)).Bind(4, rights).Run();
  });
}

int B_Font::transform(const B_DbObject& obj) { return TransformIf(obj, FontOnly); }
namespace {
// A font's face and record in one read, kept for the reads that follow.
Conn::FontRow ReadFont(Conn& c, uint32_t font) {
  // Returned as a copy, so the caller does not depend on how long the kept row lives.
  if (const Conn::FontRow* f = c.CachedFont(font)) return *f;
  Stmt& s = c.Q("SELECT face, logfont FROM fonts WHERE id=?");
  bool keep = c.FillBegin();
  s.Bind(1, I(font));
  if (!s.Step()) throw ex_Db(ex_Db::ObjectDeleted);
  Conn::FontRow r;
  r.id = font;
  r.face = s.Text(0);
  r.logfont = mdb::UnpackFixed<bLogfont_t>(s.Blob(1));
  // The record comes from stored bytes that may lack a terminator; the last character is forced to
  // zero so the face name can be read as a C string.
  r.logfont.lfFaceName[sizeof r.logfont.lfFaceName - 1] = 0;
  if (keep) c.KeepFont(r);
  return r;
}
}  // namespace

// FaceName and Logfont share one read, so asking for both costs a single statement when the font
// can be kept.
std::string B_Font::FaceName() const { return ReadFont(*Conn(), GetOID().Value()).face; }
bLogfont_t B_Font::Logfont() const { return ReadFont(*Conn(), GetOID().Value()).logfont; }
B_Language B_Font::Language(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_Language>(static_cast<uint32_t>(ReadInt(*c, "SELECT lang FROM fonts WHERE id=?", GetOID().Value())));
}

int B_FontStyleSheet::transform(const B_DbObject& obj) { return TransformIf(obj, FssOnly); }
std::string B_FontStyleSheet::Name() const {
  std::string n;
  ReadRow(*Conn(), "SELECT name FROM fss WHERE id=?", GetOID().Value(), [&](Stmt& s) { n = s.Text(0); });
  return n;
}
// Picks a font even when the asked language has none: first the font of that language, then that
// of the language with locale 1033, then the lowest id. A style sheet without fonts gives an empty
// handle.
B_Font B_FontStyleSheet::GetDefaultFont(const B_Language& language, LockType) const {
  auto c = Conn();
  CheckAlive();
  // An empty or foreign language becomes 0, which matches no language, so the choice falls to the
  // other two rules.
  int64_t lang = language.GetDb() == c->Owner() ? language.GetOID().Value() : 0;
  const uint32_t fss = GetOID().Value();
  if (const uint32_t* f = c->CachedDefaultFont(fss, lang)) return *f ? c->Make<B_Font>(*f, kClsFont) : B_Font();
  // A comparison yields 1 or 0 in SQLite, so DESC puts the match first. Take fonts 4 (some
  // language), 6 (locale 1033) and 9 (the asked one): 9 wins, without it 6, and without both 4.
  Stmt& s = c->Q(
      "SELECT id FROM fonts WHERE fss=?1 ORDER BY (lang=?2) DESC,"
      " (lang=(SELECT id FROM languages WHERE locale=1033)) DESC, id LIMIT 1");
  bool keep = c->FillBegin();
  s.Bind(1, I(fss)).Bind(2, lang);
  const uint32_t font = s.Step() ? static_cast<uint32_t>(s.Int(0)) : 0;
  // A result of 0 is kept as well, so a style sheet known to have no font is not queried again.
  if (keep) c->KeepDefaultFont(fss, lang, font);
  return font ? c->Make<B_Font>(font, kClsFont) : B_Font();
}
// Sets the font of one language, written at once. The handle returned names the same object as
// before if the language already had a font in this style sheet.
B_Font B_FontStyleSheet::SetFont(const B_Language& language, const bLogfont_t& font) {
  auto c = Conn();
  uint32_t id = 0;
  c->Write([&] {
    CheckAlive();
    uint32_t lang = mdb::OidIn(*c, language, LanguageOnly, "language");
    bLogfont_t lf = font;
    // Terminated in a local copy, because the face column below is filled from it as a C string.
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
    Stmt& s = c->Q("SELECT id FROM fonts WHERE fss=? AND lang=?");
    s.Bind(1, I(GetOID().Value())).Bind(2, I(lang));
    if (s.Step()) {
      // Keeping the id matters: handles to the old font then show the new one instead of a deleted
      // object.
      id = static_cast<uint32_t>(s.Int(0));
    } else {
      id = c->NewOid(kClsFont);
    }
    c->Touch("fonts", id);
    c->Q("INSERT OR REPLACE INTO fonts(id, fss, lang, face, logfont) VALUES(?, ?, ?, ?, ?)").Bind(1, I(id))
        .Bind(2, I(GetOID().Value())).Bind(3, I(lang)).Bind(4, std::string(lf.lfFaceName))
        .BindBlob(5, &lf, sizeof lf).Run();
  });
  return c->Make<B_Font>(id, kClsFont);
}

int B_KestRoot::transform(const B_DbObject& obj) { return TransformIf(obj, RootOnly); }
// The entry point to a database: from the root a caller reaches the groups, languages and the
// default style sheet. A closed database and one without a root row raise different errors.
B_KestRoot B_KestRoot::GetKestRoot(B_Database& db, LockType) {
  auto c = db.Connection();
  if (!c || !c->IsOpen()) throw ex_Db(ex_Db::InvalidHandle, "database not open");
  Stmt& s = c->Q("SELECT id FROM root ORDER BY id LIMIT 1");
  if (!s.Step()) throw ex_Db(ex_Db::UnknownDatabase, "the database is not initialised");
  return c->Make<B_KestRoot>(static_cast<uint32_t>(s.Int(0)), kClsRoot);
}
B_FontStyleSheet B_KestRoot::GetDefaultFontStyleSheet(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_FontStyleSheet>(static_cast<uint32_t>(ReadInt(*c, "SELECT fss FROM root WHERE id=?", GetOID().Value())));
}
B_Group B_KestRoot::RootGroup(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_Group>(static_cast<uint32_t>(ReadInt(*c, "SELECT grp FROM root WHERE id=?", GetOID().Value())));
}
// An unknown locale gives an empty handle and no exception. Hidden languages are found here,
// although GetLanguages leaves them out.
B_Language B_KestRoot::GetLanguage(long localeId, LockType) const {
  auto c = Conn();
  Stmt& s = c->Q("SELECT id FROM languages WHERE locale=?");
  s.Bind(1, localeId);
  if (!s.Step()) return B_Language();
  return c->Make<B_Language>(static_cast<uint32_t>(s.Int(0)), kClsLanguage);
}
// Appends the languages that are not hidden, in the order of their ids.
long B_KestRoot::GetLanguages(std::list<B_Language>& out, LockType) const {
  auto c = Conn();
  Stmt& s = c->Q("SELECT id FROM languages WHERE hidden=0 ORDER BY id");
  long n = 0;
  while (s.Step()) {
    out.push_back(c->Make<B_Language>(static_cast<uint32_t>(s.Int(0)), kClsLanguage));
    ++n;
  }
  return n;
}

// --- attribute values -------------------------------------------------------------------------

int B_AttrDef::transform(const B_DbObject& obj) { return TransformIf(obj, AttrDefOnly); }

// A value a listing has kept answers its type and data type from there: a
// picture shows every value through these, one statement each otherwise.
void B_AttrDef::BindTyped(const B_DbObject& obj, int dataType) {
  // Binding fails quietly: for an unusable source, a deleted value or another data type this
  // handle stays as it was, and the caller has to test it.
  if (!obj.GetOID().Value() || obj.ClassID() != kClsAttrDef || !obj.GetDb()) return;
  auto c = obj.GetDb()->Connection();
  if (const Conn::ValueRow* v = c->CachedValue(obj.GetOID().Value())) {
    if (v->dtype == dataType) TransformIf(obj, AttrDefOnly);
    // Also returns when the type differs, since the kept row has settled the question and a query
    // could add nothing.
    return;
  }
  Stmt& s = c->Q("SELECT dtype FROM attrdefs WHERE id=?");
  s.Bind(1, I(obj.GetOID().Value()));
  if (s.Step() && s.Int(0) == dataType) TransformIf(obj, AttrDefOnly);
}

long B_AttrDef::AttrTypeNum() const {
  auto c = Conn();
  if (const Conn::ValueRow* v = c->CachedValue(GetOID().Value())) return v->attrType;
  return static_cast<long>(ReadInt(*c, "SELECT attr_type FROM attrdefs WHERE id=?", GetOID().Value()));
}
int B_AttrDef::DataType() const {
  auto c = Conn();
  if (const Conn::ValueRow* v = c->CachedValue(GetOID().Value())) return v->dtype;
  return static_cast<int>(ReadInt(*c, "SELECT dtype FROM attrdefs WHERE id=?", GetOID().Value()));
}
// The owner may be a model, a definition, a filter, a language or a free text; its class is not
// stored with the value.
B_AttrDefObject B_AttrDef::AttrDefObject(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_AttrDefObject>(static_cast<uint32_t>(ReadInt(*c, "SELECT owner FROM attrdefs WHERE id=?", GetOID().Value())));
}
B_Language B_AttrDef::Language(LockType) const {
  auto c = Conn();
  return c->MakeChecked<B_Language>(static_cast<uint32_t>(ReadInt(*c, "SELECT lang FROM attrdefs WHERE id=?", GetOID().Value())));
}

// The one place where a value's content is read. It gives the stored row and does not look at a
// pending change, so a value that was set shows here after Store and not before.
B_AttrDef::Raw B_AttrDef::ReadRaw() const {
  Raw r;
  auto c = Conn();
  if (const Conn::ValueRow* v = c->CachedValue(GetOID().Value())) {
    r.dtype = v->dtype;
    r.hasValue = v->hasValue;
    r.text = c->KeptText(*v);
    r.i = v->i;
    r.d = v->d;
    return r;
  }
  ReadRow(*c, "SELECT dtype, has_value, vtext, vint, vreal FROM attrdefs WHERE id=?", GetOID().Value(),
          [&](Stmt& s) {
            r.dtype = static_cast<int>(s.Int(0));
            r.hasValue = s.Int(1) != 0;
            r.text = s.Text(2);
            r.i = s.Int(3);
            r.d = s.Real(4);
          });
  return r;
}

// Queues the complete content for Store. All four columns are written together, which is why
// setters that change one field start from ReadRaw. The data type is not written: it is fixed when
// the value is created.
void B_AttrDef::SetRaw(const Raw& raw) {
  // Checks the handle at once, so an invalid one is reported by the setter and not by the later
  // Store.
  Conn();
  struct ValuePending : mdb::Pending {
    Raw r;
    void Apply(mdb::Conn& c, uint32_t oid) override {
      // The value may have been deleted between the setter and Store; the UPDATE would then change
      // nothing without saying so.
      if (!c.ClassOf(oid)) throw ex_Db(ex_Db::ObjectDeleted);
      c.Touch("attrdefs", oid);
      c.Q("UPDATE attrdefs SET has_value=?, vtext=?, vint=?, vreal=? WHERE id=?")
          .Bind(1, r.hasValue ? 1 : 0).Bind(2, r.text).Bind(3, r.i).Bind(4, r.d).Bind(5, I(oid)).Run();
    }
  };
  auto p = std::make_shared<ValuePending>();
  p->r = raw;
  SetPending(p);
}

namespace {
constexpr int64_t kMsDay = os_time_period::kMsPerDay;

// Rounds down where C++ rounds toward zero, which matters before day 0. For -1 and 86400000 the
// quotient is 0, the remainder is not 0 and the signs differ, so the result is -1. b must not be
// 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string FormatDate(int64_t day) {
  os_date d = os_date::from_day_number(static_cast<long>(day));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", d.year(), d.month(), d.day());
  return buf;
}
// Expects milliseconds within one day and drops the part below a second: 3723004 gives 01:02:03.
std::string FormatTime(int64_t ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, ms / 3600000, (ms / 60000) % 60,
                (ms / 1000) % 60);
  return buf;
}
// Writes days, hours, minutes and seconds with one sign in front: 93784000 gives 1:02:03:04. Days
// are not limited or padded.
std::string FormatPeriod(int64_t ms) {
  bool neg = ms < 0;
  // The lowest 64-bit number has no positive counterpart, so 1 is added before the negation and
  // again afterwards, in unsigned arithmetic.
  uint64_t a = neg ? static_cast<uint64_t>(-(ms + 1)) + 1 : static_cast<uint64_t>(ms);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%" PRIu64 ":%02" PRIu64 ":%02" PRIu64 ":%02" PRIu64, neg ? "-" : "",
                a / 86400000, (a / 3600000) % 24, (a / 60000) % 60, (a / 1000) % 60);
  return buf;
}
std::string FormatDouble(double d) {
  char buf[40];
  // 17 significant digits are enough to read back exactly the same double, at the price of forms
  // like 0.10000000000000001 for 0.1.
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// Reads year-month-day and leaves day alone on failure.
bool ParseDate(const char* t, int64_t& day) {
  long y, m, d;
  char tail;
  // The extra character catches trailing text: "2024-01-05x" fills four fields instead of three
  // and is refused.
  if (std::sscanf(t, "%ld-%ld-%ld%c", &y, &m, &d, &tail) != 3) return false;
  // The constructor takes month, day, year, unlike the text.
  os_date dt(m, d, y);
  if (!dt.is_valid()) return false;
  day = dt.day_number();
  return true;
}
// Accepts 0:00:00 to 23:59:59 and nothing after the seconds. "1:02:03" gives ((1 * 60 + 2) * 60 +
// 3) * 1000 = 3723000.
bool ParseTime(const char* t, int64_t& ms) {
  long h, m, s;
  char tail;
  if (std::sscanf(t, "%ld:%ld:%ld%c", &h, &m, &s, &tail) != 3) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  ms = ((h * 60 + m) * 60 + s) * 1000LL;
  return true;
}
}  // namespace

// Gives the value in the text form that the setter below reads back. A value that is not set gives
// an empty text, and so does an unknown data type. Times lose their milliseconds on the way.
std::string B_AttrDef::ValueAsString() const {
  Raw r = ReadRaw();
  if (!r.hasValue) return {};
  switch (r.dtype) {
    case kAttrText: return std::move(r.text);
    case kAttrLong: return std::to_string(r.i);
    case kAttrDouble: return FormatDouble(r.d);
    case kAttrDate: return FormatDate(r.i);
    case kAttrTime: return FormatTime(r.i);
    // Splits with FloorDiv so the time part is never negative: -1 is day -1 with 86399999 ms left,
    // shown as 23:59:59.
    case kAttrTimeAndDate: return FormatDate(FloorDiv(r.i, kMsDay)) + " " + FormatTime(r.i - FloorDiv(r.i, kMsDay) * kMsDay);
    case kAttrPeriod: return FormatPeriod(r.i);
    case kAttrDoubleAndLong: return FormatDouble(r.d) + ";" + std::to_string(r.i);
  }
  return {};
}

// Parses the text by the data type the value already has and queues the result. Null or empty text
// marks the value as not set, whatever its type. Nothing is written before Store.
void B_AttrDef::ValueAsString(const char* text) {
  Raw r = ReadRaw();
  std::string t = text ? text : "";
  r.hasValue = !t.empty();
  // The fields are cleared first, so nothing of the old content is stored beside the new value.
  r.text.clear();
  r.i = 0;
  r.d = 0;
  bool ok = true;
  if (r.hasValue) {
    char* end = nullptr;
    switch (r.dtype) {
      case kAttrText: r.text = t; break;
      case kAttrLong:
        // The whole text must be a number that fits 32 bits. A text too long even for 64 bits
        // comes back from strtoll as the limit and fails the range test as well.
        r.i = std::strtoll(t.c_str(), &end, 10);
        ok = end && *end == 0 && r.i >= INT32_MIN && r.i <= INT32_MAX;
        break;
      case kAttrDouble:
        r.d = std::strtod(t.c_str(), &end);
        // strtod also reads "inf" and "nan" and returns infinity on overflow; isfinite refuses
        // them all.
        ok = end && *end == 0 && std::isfinite(r.d);
        break;
      case kAttrDate: ok = ParseDate(t.c_str(), r.i); break;
      case kAttrTime: ok = ParseTime(t.c_str(), r.i); break;
      case kAttrTimeAndDate: {
        // Split at the first space, so a second space ends up in the time part.
        size_t sp = t.find(' ');
        int64_t day = 0, ms = 0;
        ok = sp != std::string::npos && ParseDate(t.substr(0, sp).c_str(), day) &&
             ParseTime(t.substr(sp + 1).c_str(), ms);
        r.i = day * kMsDay + ms;
        break;
      }
      case kAttrPeriod: {
        long d, h, m, s;
        char tail;
        // The sign is taken off and applied to the whole period. Read with the days it would be
        // lost in "-0:01:00:00", because -0 is just 0.
        bool neg = t[0] == '-';
        ok = std::sscanf(t.c_str() + (neg ? 1 : 0), "%ld:%ld:%ld:%ld%c", &d, &h, &m, &s, &tail) == 4 && d >= 0 &&
             h >= 0 && m >= 0 && s >= 0;
        r.i = os_time_period(d, h, m, s).to_milliseconds() * (neg ? -1 : 1);
        break;
      }
      case kAttrDoubleAndLong: {
        size_t semi = t.find(';');
        ok = semi != std::string::npos;
        if (ok) {
          std::string a = t.substr(0, semi), b = t.substr(semi + 1);
          r.d = std::strtod(a.c_str(), &end);
          // An empty half leaves end on the terminating zero and would pass as a number, so it is
          // refused by name. ";5" and "1.5;" both fail.
          ok = end && *end == 0 && !a.empty() && std::isfinite(r.d);
          r.i = std::strtoll(b.c_str(), &end, 10);
          ok = ok && end && *end == 0 && !b.empty();
        }
        break;
      }
      default: ok = false;
    }
  }
  // Thrown before SetRaw, so a bad text does not replace a change that is already pending.
  if (!ok) throw ex_Db(ex_Db::BadArgument, "not a value of this data type: " + t);
  SetRaw(r);
}

std::string B_AttrTextDef::String() const { return ReadRaw().text; }
// Null or "" sets an empty text that counts as set. ValueAsString with the same argument marks the
// value as not set.
void B_AttrTextDef::String(const char* text) {
  Raw r = ReadRaw();
  r.text = text ? text : "";
  r.hasValue = true;
  SetRaw(r);
}
// Returns the number without looking at hasValue, so a caller who must know whether it was set can
// ask ValueAsString, which is empty then.
long B_AttrLongDef::Value() const { return static_cast<long>(ReadRaw().i); }
// Like the setters that follow, it starts from the stored row, changes its own field, marks the
// value as set and queues it for Store.
void B_AttrLongDef::Value(long v) {
  Raw r = ReadRaw();
  r.i = v;
  r.hasValue = true;
  SetRaw(r);
}
double B_AttrDoubleDef::Value() const { return ReadRaw().d; }
void B_AttrDoubleDef::Value(double v) {
  Raw r = ReadRaw();
  r.d = v;
  r.hasValue = true;
  SetRaw(r);
}
// A value that is not set gives a default os_date; its stored number is not taken for a day.
os_date B_AttrDateDef::Value() const {
  Raw r = ReadRaw();
  return r.hasValue ? os_date::from_day_number(static_cast<long>(r.i)) : os_date();
}
void B_AttrDateDef::Value(const os_date& v) {
  Raw r = ReadRaw();
  // Refused before anything is queued, since an invalid date has no day number worth storing.
  if (!v.is_valid()) throw ex_Db(ex_Db::BadArgument, "invalid date");
  r.i = v.day_number();
  r.hasValue = true;
  SetRaw(r);
}
// The stored milliseconds of the day go in through the fourth argument, and os_time splits them.
os_time B_AttrTimeDef::Value() const {
  Raw r = ReadRaw();
  return os_time(0, 0, 0, static_cast<long>(r.i));
}
void B_AttrTimeDef::Value(const os_time& v) {
  Raw r = ReadRaw();
  r.i = v.to_milliseconds();
  r.hasValue = true;
  SetRaw(r);
}
// The number counts milliseconds with whole days in front. FloorDiv gives the day, and what
// remains lies between 0 and 86399999, also for dates before day 0.
os_time_and_date B_AttrTimeAndDateDef::Value() const {
  Raw r = ReadRaw();
  if (!r.hasValue) return os_time_and_date();
  int64_t day = FloorDiv(r.i, kMsDay);
  return os_time_and_date(os_time(0, 0, 0, static_cast<long>(r.i - day * kMsDay)),
                          os_date::from_day_number(static_cast<long>(day)));
}
void B_AttrTimeAndDateDef::Value(const os_time_and_date& v) {
  Raw r = ReadRaw();
  if (!v.date().is_valid()) throw ex_Db(ex_Db::BadArgument, "invalid date");
  // Widened before the multiplication: where long has 32 bits, day 20000 times 86400000 would
  // overflow it.
  r.i = static_cast<int64_t>(v.date().day_number()) * kMsDay + v.time().to_milliseconds();
  r.hasValue = true;
  SetRaw(r);
}
// A period is stored as one signed count of milliseconds, so negative periods need no field of
// their own.
os_time_period B_AttrPeriodDef::Value() const { return os_time_period::from_milliseconds(ReadRaw().i); }
void B_AttrPeriodDef::Value(const os_time_period& v) {
  Raw r = ReadRaw();
  r.i = v.to_milliseconds();
  r.hasValue = true;
  SetRaw(r);
}
double B_AttrDoubleAndLongDef::DoubleValue() const { return ReadRaw().d; }
long B_AttrDoubleAndLongDef::LongValue() const { return static_cast<long>(ReadRaw().i); }
// Sets both parts in one change. Two separate setters would each start from the stored row, and
// the second would bring back the old other half.
void B_AttrDoubleAndLongDef::Value(double d, long l) {
  Raw r = ReadRaw();
  r.d = d;
  r.i = l;
  r.hasValue = true;
  SetRaw(r);
}
