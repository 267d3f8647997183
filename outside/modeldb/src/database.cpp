// B_Database: servers, databases, logins, brackets, document locks and the
// operations that create, delete, list and order the contents.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "conn_internal.h"
#include "handles.h"
#include "server.h"

namespace fs = std::filesystem;
using mdb::Conn;

namespace {
// Carries out the operations of B_Database on one Conn, which Req hands out or refuses with
// InvalidHandle when no database is open. Changes run inside Conn::Write or go through
// mdb::Create, and the handles passed in are checked there by OidIn or RefIn. The row functions
// return inserts that hold plain ids and values, so they do not depend on the caller's handles.
// Deleting starts at DeleteCascade, which removes dependent rows before the object itself. Results
// go back as handles made by Conn::Make.
Conn& Req(const std::shared_ptr<Conn>& c) {
  if (!c || !c->IsOpen()) throw ex_Db(ex_Db::InvalidHandle, "database not open");
  return *c;
}
// These filters are passed to OidIn and RefIn as the classes an argument may have; this one
// refuses only a handle without a class.
bool AnyCls(long c) { return c != 0; }
bool ModelCls(long c) { return c == kClsModel; }
bool GroupCls(long c) { return c == kClsGroup; }
bool ObjDefCls(long c) { return c == kClsObjDef; }
bool CxnDefCls(long c) { return c == kClsCxnDef; }
bool ComDefCls(long c) { return c == kClsComObjDef; }
bool ObjOccCls(long c) { return c == kClsObjOcc; }
bool OccCls(long c) { return mdb::IsOccCls(c); }
bool FssCls(long c) { return c == kClsFontStyleSheet; }

// Pen and brush are stored as the raw bytes of these structures, so their layout is part of the
// file format.
const bPen_t kDefaultPen{{0, 0, 0, 1}};
const bBrush_t kDefaultBrush{{1, 0xFFFFFF, 0, 0}};

// The row of a new occurrence; it goes on top of the model's drawing order
// as it stands when the row is written.
mdb::RowInsert OccRow(long cls, uint32_t model, uint32_t def, long symbol, bPosition_t pos, bPosition_t size,
                      uint32_t src, uint32_t dst, const std::string& points, uint32_t fss) {
  // Everything is captured by value because the insert may run after the caller has returned. The
  // z is asked for only now, so occurrences written one after another stack in the order of
  // writing.
  return [=](Conn& c, uint32_t id) {
    int64_t z = c.NextZ(model);
    // Shaded, active and diagonal are literals, so there are 16 parameters for 19 columns, and src
    // is parameter 13 although it is the fifteenth column.
    mdb::Stmt& s = c.Q(
        "INSERT INTO occs(id, cls, model, def, z, symbol, x, y, w, h, pen, brush, shaded, active, src, dst,"
        " diagonal, points, fss) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,0,1,?,?,1,?,?)");
    s.Bind(1, static_cast<int64_t>(id)).Bind(2, cls).Bind(3, static_cast<int64_t>(model));
    s.Bind(4, static_cast<int64_t>(def)).Bind(5, z).Bind(6, symbol);
    s.Bind(7, pos.x).Bind(8, pos.y).Bind(9, size.x).Bind(10, size.y);
    s.BindBlob(11, &kDefaultPen, sizeof kDefaultPen).BindBlob(12, &kDefaultBrush, sizeof kDefaultBrush);
    s.Bind(13, static_cast<int64_t>(src)).Bind(14, static_cast<int64_t>(dst));
    s.BindBlob(15, points.data(), points.size()).Bind(16, static_cast<int64_t>(fss));
    s.Run();
  };
}
}  // namespace

namespace mdb {

// Tests in this order: the handle has an id and belongs to this database, its class is accepted,
// and the object still exists. The failures are InvalidHandle, WrongClass and ObjectDeleted. The
// class tested is the one in the handle; the database is asked only whether the object is there.
uint32_t OidIn(Conn& c, const B_DbObject& h, bool (*accept)(long), const char* what) {
  if (!h.GetOID().Value() || h.GetDb() != c.Owner())
    throw ex_Db(ex_Db::InvalidHandle, std::string(what) + " of another or no database");
  if (!accept(h.ClassID())) throw ex_Db(ex_Db::WrongClass, what);
  if (c.ClassOf(h.GetOID().Value()) == 0) throw ex_Db(ex_Db::ObjectDeleted, what);
  return h.GetOID().Value();
}

// For objects that a new row will refer to; beyond OidIn, the object must also pass
// CheckReferable. DeleteObject and MoveOcc store no new reference and use OidIn alone.
uint32_t RefIn(Conn& c, const B_DbObject& h, bool (*accept)(long), const char* what) {
  uint32_t oid = OidIn(c, h, accept, what);
  c.CheckReferable(oid);
  return oid;
}

// An empty table gives 1. Use the number in the same write that inserts the row, or another writer
// may get it too. The number of a deleted last row is given out again.
int64_t NextRowId(Conn& c, const char* table) {
  std::string sql = std::string("SELECT coalesce(max(id), 0) + 1 FROM ") + table;
  Stmt s(c.Db(), sql.c_str());
  s.Step();
  return s.Int(0);
}

// Removes the row and its entry in objects, so it fits only tables whose ids are object ids. Touch
// comes before each delete, while the old row is still there. Rows that depend on this one must be
// removed by the caller.
void KillRow(Conn& c, const char* table, int64_t id) {
  c.Touch(table, id);
  std::string sql = std::string("DELETE FROM ") + table + " WHERE id=?";
  Stmt s(c.Db(), sql.c_str());
  s.Bind(1, id).Run();
  c.Touch("objects", id);
  c.Q("DELETE FROM objects WHERE id=?").Bind(1, id).Run();
}

namespace {
// Collects the ids first, so that the caller can delete from the table without a select still
// running over it.
std::vector<int64_t> Ids(Conn& c, const char* sql, int64_t v) {
  std::vector<int64_t> out;
  Stmt s(c.Db(), sql);
  s.Bind(1, v);
  while (s.Step()) out.push_back(s.Int(0));
  return out;
}
void DeleteValuesOf(Conn& c, int64_t owner) {
  for (int64_t v : Ids(c, "SELECT id FROM attrdefs WHERE owner=?", owner)) KillRow(c, "attrdefs", v);
}
void DeleteOcc(Conn& c, int64_t id) {
  // Occurrences that start or end here go first, or their src or dst would name a missing row. One
  // with both ends here is found once. The recursion stops there, because CreateCxnOcc accepts
  // only object occurrences as ends.
  for (int64_t x : Ids(c, "SELECT id FROM occs WHERE (src=?1 OR dst=?1) AND cls=30001", id)) DeleteOcc(c, x);
  for (int64_t a : Ids(c, "SELECT id FROM attroccs WHERE occ=?", id)) KillRow(c, "attroccs", a);
  DeleteValuesOf(c, id);
  KillRow(c, "occs", id);
}
void DeleteDef(Conn& c, int64_t id) {
  for (int64_t o : Ids(c, "SELECT id FROM occs WHERE def=?", id)) {
    // Deleting an earlier entry of the list can already have removed this one.
    if (c.ClassOf(static_cast<uint32_t>(o))) DeleteOcc(c, o);
  }
  // Definitions that have this one as source or target go with it, each with its own occurrences,
  // links and values.
  for (int64_t d : Ids(c, "SELECT id FROM defs WHERE (src=?1 OR dst=?1) AND cls=10008", id)) DeleteDef(c, d);
  c.DeleteWhere("def_models", "def", id);
  DeleteValuesOf(c, id);
  KillRow(c, "defs", id);
}
}  // namespace

// Chooses the deletion by the class in the database, and refuses a class without a branch here
// with BadArgument. Call it inside a Write, because a failure halfway must not leave part of the
// rows deleted.
void DeleteCascade(Conn& c, uint32_t oid) {
  long cls = c.ClassOf(oid);
  if (cls == 0) throw ex_Db(ex_Db::ObjectDeleted);
  int64_t id = oid;
  if (IsOccCls(cls)) {
    DeleteOcc(c, id);
  } else if (IsDefCls(cls)) {
    DeleteDef(c, id);
  } else if (cls == kClsModel) {
    // The list is made before the loop. If it holds object 1200 and connection 1202 that starts
    // there, deleting 1200 removes 1202 as well, and the class test then skips it.
    for (int64_t o : Ids(c, "SELECT id FROM occs WHERE model=? ORDER BY z", id))
      if (c.ClassOf(static_cast<uint32_t>(o))) DeleteOcc(c, o);
    c.DeleteWhere("def_models", "model", id);
    DeleteValuesOf(c, id);
    KillRow(c, "models", id);
  } else if (cls == kClsAttrOcc) {
    KillRow(c, "attroccs", id);
  } else if (cls == kClsAttrDef) {
    KillRow(c, "attrdefs", id);
  } else if (cls == kClsUser) {
    c.DeleteWhere("rights", "usr", id);
    KillRow(c, "users", id);
  } else if (cls == kClsGroup) {
    // The four counts cover subgroups, models, definitions and the root row. The group that root
    // names therefore has a sum of at least 1 and cannot be deleted. The parameter ?1 is used four
    // times but bound once.
    Stmt s(c.Db(),
           "SELECT (SELECT count(*) FROM groups WHERE parent=?1) + (SELECT count(*) FROM models WHERE grp=?1)"
           " + (SELECT count(*) FROM defs WHERE grp=?1) + (SELECT count(*) FROM root WHERE grp=?1)");
    s.Bind(1, id);
    s.Step();
    if (s.Int(0) != 0) throw ex_Db(ex_Db::BadArgument, "the group is not empty");
    // Rights do not count as contents; they go with the group, once it is known to be empty.
    c.DeleteWhere("rights", "grp", id);
    KillRow(c, "groups", id);
  } else if (cls == kClsFilter) {
    c.DeleteWhere("filter_items", "filter", id);
    DeleteValuesOf(c, id);
    KillRow(c, "filters", id);
  } else {
    throw ex_Db(ex_Db::BadArgument, "this object cannot be deleted");
  }
}

// Returns the id of the value, or 0 if there is none. The queue is asked first because its rows
// may not be in the table yet, then the cache, and the table last.
uint32_t FindValue(Conn& c, uint32_t owner, long type, uint32_t lang) {
  if (uint32_t q = c.QueuedValue(owner, type, lang)) return q;
  if (c.IsQueued(owner)) return 0;  // its values are all queued too
  std::span<const Conn::ValueKey> known;
  // When the cache knows the owner, its list is taken as complete, so a value not found there does
  // not exist and no query follows.
  if (c.CachedValuesOf(owner, known)) {
    for (const auto& k : known)
      if (k.type == type && k.lang == lang) return k.value;
    return 0;
  }
  Stmt& s = c.QStored("SELECT id FROM attrdefs WHERE owner=? AND attr_type=? AND lang=?");
  s.Bind(1, static_cast<int64_t>(owner)).Bind(2, type).Bind(3, static_cast<int64_t>(lang));
  return s.Step() ? static_cast<uint32_t>(s.Int(0)) : 0;
}

// A new value starts with has_value 0 and no text, and dtype is used only for it; an existing
// value keeps its own type. Call it inside a Write, since it may insert.
uint32_t EnsureValue(Conn& c, uint32_t owner, long type, uint32_t lang, int dtype) {
  uint32_t id = FindValue(c, owner, type, lang);
  if (id) return id;
  c.CheckReferable(owner);
  id = c.NewOid(kClsAttrDef);
  c.Touch("attrdefs", id);
  c.Q("INSERT INTO attrdefs(id, owner, attr_type, lang, dtype, has_value) VALUES(?,?,?,?,?,0)")
      .Bind(1, static_cast<int64_t>(id)).Bind(2, static_cast<int64_t>(owner)).Bind(3, type)
      .Bind(4, static_cast<int64_t>(lang)).Bind(5, dtype).Run();
  return id;
}

}  // namespace mdb

// --- servers ---------------------------------------------------------------------

B_Database::B_Database() = default;
B_Database::~B_Database() {
  // An exception that left a destructor would end the program, so a failed close is dropped here.
  // Call CloseDb directly to learn of the failure.
  try {
    CloseDb();
  } catch (...) {
  }
}

void B_Database::ExistSrv(const char* server) {
  if (!mdb::ServerExists(server)) throw ex_Db(ex_Db::UnknownServer, server ? server : "");
}

// Appends the names in sorted order and returns how many were added; what the list already held
// stays.
long B_Database::GetDbList(const char* server, std::list<std::string>& names) {
  ExistSrv(server);
  std::vector<std::string> found;
  std::error_code ec;
  // With the error code, a directory that cannot be opened gives an empty loop and not an
  // exception.
  for (const auto& e : fs::directory_iterator(mdb::ServerDir(server), ec)) {
    std::string f = e.path().filename().string();
    std::string suffix = mdb::kDbSuffix;
    // A name that is only the suffix would give an empty database name. The length test also comes
    // first so that the subtraction after it cannot wrap around.
    if (!e.is_regular_file() || f.size() <= suffix.size() ||
        f.compare(f.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // Only model databases, told by reading alone; one of a newer version
    // is one, though it cannot be opened here.
    std::string why;
    long code = mdb::CheckModelFile(e.path().string(), why);
    if (code == 0 || code == ex_Db::NewerSchema) found.push_back(f.substr(0, f.size() - suffix.size()));
  }
  std::sort(found.begin(), found.end());
  for (auto& n : found) names.push_back(n);
  return static_cast<long>(found.size());
}

// A server is a directory directly under the data root that contains the server configuration
// file; other directories are passed over.
long B_Database::GetSrvList(std::list<std::string>& names) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(mdb::DataRoot(), ec))
    if (e.is_directory() && fs::is_regular_file(e.path() / mdb::kServerConf))
      found.push_back(e.path().filename().string());
  std::sort(found.begin(), found.end());
  for (auto& n : found) names.push_back(n);
  return static_cast<long>(found.size());
}

std::string B_Database::DataRoot() { return mdb::DataRoot(); }

// Returns 0 for the right password, 2 for a wrong one and 3 when none is set. An unknown server
// throws.
long B_Database::isAdminUserOk(const char* server, const char* password) {
  ExistSrv(server);
  std::string hash = mdb::ReadAdminHash(server);
  if (hash.empty()) return 3;  // no password set: every check refuses
  return mdb::VerifyPassword(password, hash) ? 0 : 2;
}

void B_Database::CreateSrv(const char* server, const char* adminPassword) {
  std::string dir = mdb::ServerDir(server);
  if (mdb::ServerExists(server)) throw ex_Db(ex_Db::AlreadyExists, server);
  // The hash is made before the directory, so a password that cannot be hashed leaves nothing
  // behind on disk.
  std::string hash = mdb::HashPassword(adminPassword);
  std::error_code ec;
  // A directory that already exists is no error here, so one left without a server in it is used
  // again.
  fs::create_directories(dir, ec);
  if (ec) throw ex_Db(ex_Db::StorageFailure, "cannot create " + dir);
  ::chmod(dir.c_str(), 0700);
  mdb::WriteAdminHash(server, hash);
}

void B_Database::SetAdminPassword(const char* server, const char* adminPassword) {
  ExistSrv(server);
  mdb::WriteAdminHash(server, mdb::HashPassword(adminPassword));
}

// --- databases --------------------------------------------------------------------

void B_Database::CreateDb(const char* server, const char* database) {
  mdb::Hook("CreateDb");
  ExistSrv(server);
  std::string path = mdb::DbPath(server, database);
  // The present database is closed before the test for an existing file, so after AlreadyExists no
  // database is open.
  if (m_conn) CloseDb();
  std::error_code ec;
  if (fs::exists(path, ec)) throw ex_Db(ex_Db::AlreadyExists, database);
  auto c = std::make_shared<Conn>(this, path, true);
  // A constructor cannot get the shared pointer that will own its object, so the connection
  // receives it here.
  c->SetSelf(c);
  ::chmod(path.c_str(), 0600);
  // The members are set only after everything that can throw, so a failed creation leaves this
  // object closed.
  m_conn = c;
  m_server = server;
  m_name = database;
}

void B_Database::OpenDb(const char* server, const char* database) {
  mdb::Hook("OpenDb");
  ExistSrv(server);
  std::string path = mdb::DbPath(server, database);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw ex_Db(ex_Db::UnknownDatabase, database);
  // Unlike in CreateDb, the file was tested before this, so an unknown name leaves the present
  // database open. If the new connection then fails, none is open.
  if (m_conn) CloseDb();
  auto c = std::make_shared<Conn>(this, path, false);
  c->SetSelf(c);
  m_conn = c;
  m_server = server;
  m_name = database;
}

std::vector<std::string> B_Database::RecoveryReport() const {
  return m_conn ? m_conn->RecoveryReport() : std::vector<std::string>();
}

void B_Database::CloseDb() {
  if (!m_conn) return;
  // The connection is taken out of the member first, so this object already counts as closed if
  // Close throws, and a second call does nothing.
  auto c = std::move(m_conn);
  m_conn.reset();
  c->Close();
}

void B_Database::DeleteDb() {
  Conn& c = Req(m_conn);
  // The path is copied because closing may destroy the connection that holds it.
  std::string path = c.Path();
  CloseDb();
  std::error_code ec;
  // The companion files may be missing, so their errors are ignored. They go before the main file;
  // a log left behind would lie beside a later database of the same name.
  fs::remove(path + "-wal", ec);
  fs::remove(path + "-shm", ec);
  fs::remove(mdb::SessionFile(path), ec);
  // Only this removal decides the result. The names are cleared after it, so a failure leaves them
  // set although the connection is closed.
  if (!fs::remove(path, ec) || ec) throw ex_Db(ex_Db::StorageFailure, "cannot delete the database");
  m_server.clear();
  m_name.clear();
}

bool B_Database::IsOpen() const { return m_conn && m_conn->IsOpen(); }
const char* B_Database::SrvName() const { return m_server.c_str(); }
const char* B_Database::DbName() const { return m_name.c_str(); }

// Returns 0 for the right password, 1 for an unknown user, 2 for a wrong password and 3 when the
// user has none.
long B_Database::isUserOk(const char* user, const char* password) {
  Conn& c = Req(m_conn);
  mdb::Stmt& s = c.Q("SELECT hash FROM users WHERE name=?");
  s.Bind(1, user ? user : "");
  if (!s.Step()) return 1;
  std::string hash = s.Text(0);
  if (hash.empty()) return 3;
  return mdb::VerifyPassword(password, hash) ? 0 : 2;
}

// Fills a new database once: a root row means it was done before, and the call changes nothing.
// Both parameters are ignored. The group and the style sheet come first because the root row needs
// their ids.
long B_Database::InitializeDatabase(int, int) {
  Conn& c = Req(m_conn);
  c.Write([&] {
    mdb::Stmt& has = c.Q("SELECT count(*) FROM root");
    has.Step();
    if (has.Int(0)) return;
    uint32_t grp = c.NewOid(kClsGroup);
    c.Q("INSERT INTO groups(id, name, parent) VALUES(?, ?, 0)").Bind(1, static_cast<int64_t>(grp))
        .Bind(2, "Main group").Run();
    uint32_t fss = c.NewOid(kClsFontStyleSheet);
    c.Q("INSERT INTO fss(id, name) VALUES(?, ?)").Bind(1, static_cast<int64_t>(fss)).Bind(2, "Standard").Run();
    uint32_t root = c.NewOid(kClsRoot);
    c.Q("INSERT INTO root(id, fss, grp) VALUES(?, ?, ?)").Bind(1, static_cast<int64_t>(root))
        .Bind(2, static_cast<int64_t>(fss)).Bind(3, static_cast<int64_t>(grp)).Run();
    // Language 0 holds the titles of link targets; it is not listed.
    for (long locale : {0L, 1033L, 1031L}) {
      uint32_t lang = c.NewOid(kClsLanguage);
      c.Q("INSERT INTO languages(id, locale, hidden) VALUES(?, ?, ?)").Bind(1, static_cast<int64_t>(lang))
          .Bind(2, locale).Bind(3, locale == 0 ? 1 : 0).Run();
      // The hidden language gets no font; each of the other two gets one in the standard style
      // sheet.
      if (locale == 0) continue;
      bLogfont_t lf;
      // A point is 1/72 inch, so 10 points are 3.53 mm, rounded to 35 tenths.
      lf.lfHeight = -35;  // 10 points in 0.1 mm
      lf.lfWeight = 400;
      std::strcpy(lf.lfFaceName, "Arial");
      uint32_t font = c.NewOid(kClsFont);
      c.Q("INSERT INTO fonts(id, fss, lang, face, logfont) VALUES(?, ?, ?, ?, ?)")
          .Bind(1, static_cast<int64_t>(font)).Bind(2, static_cast<int64_t>(fss))
          .Bind(3, static_cast<int64_t>(lang)).Bind(4, "Arial").BindBlob(5, &lf, sizeof lf).Run();
    }
    // The system user has no password until the administrator sets one.
    uint32_t sys = c.NewOid(kClsUser);
    // The empty hash makes isUserOk answer 3 for this user, whatever password is given.
    c.Q("INSERT INTO users(id, name, hash, is_system) VALUES(?, 'system', '', 1)")
        .Bind(1, static_cast<int64_t>(sys)).Run();
    // The fixed id 1 fits because the database has just been filled and rights rows do not take
    // object ids.
    c.Q("INSERT INTO rights(id, grp, usr, rights) VALUES(1, ?, ?, 3)")
        .Bind(1, static_cast<int64_t>(grp)).Bind(2, static_cast<int64_t>(sys)).Run();
  });
  return 0;
}

// --- brackets and document locks -----------------------------------------------------

void B_Database::BeginBracket(long owner) { Req(m_conn).Begin(owner); }
void B_Database::EndBracket(long owner) { Req(m_conn).End(owner); }
void B_Database::CancelBracket(long owner) { Req(m_conn).Cancel(owner); }
void B_Database::SelectBracket(long owner) { Req(m_conn).Select(owner); }
// Answers 0 when no database is open, where the other bracket calls throw.
int B_Database::BracketDepth(long owner) const { return m_conn ? m_conn->Depth(owner) : 0; }

int B_Database::LockDocument(const B_OID& model, int kind, long doc) {
  return Req(m_conn).LockDoc(model.Value(), kind, doc) ? 1 : 0;
}
void B_Database::UnlockDocument(const B_OID& model, int kind, long doc) {
  Req(m_conn).UnlockDoc(model.Value(), kind, doc);
}
void B_Database::ReleaseDocumentLocks(long doc) { Req(m_conn).ReleaseDoc(doc); }

// An id without an object gives an empty handle and no exception. The class comes from the
// database, so the caller needs to know only the id.
B_DbObject B_Database::GetObject(const B_OID& oid) {
  Conn& c = Req(m_conn);
  long cls = c.ClassOf(oid.Value());
  if (!cls) return B_DbObject();
  return c.Make<B_DbObject>(oid.Value(), cls);
}

// --- contents -----------------------------------------------------------------------

B_Model B_Database::CreateModel(long type, const B_Group& group) {
  Conn& c = Req(m_conn);
  // The outer callback checks the arguments and returns the insert, which gets the new id when it
  // runs. The return type is spelled out because the inner lambda has a type of its own and must
  // become a RowInsert.
  uint32_t id = mdb::Create(c, kClsModel, "models", [&]() -> mdb::RowInsert {
    uint32_t g = mdb::RefIn(c, group, GroupCls, "group");
    // Captures the group's id and not the handle, which may be gone when the insert runs.
    return [=](Conn& k, uint32_t oid) {
      k.Q("INSERT INTO models(id, type, grp, scale, diagonal, use_grid, grid, print_scale, attr_handling, bgcolor)"
          " VALUES(?, ?, ?, 100, 0, 1, 50, 100, 0, 16777215)")
          .Bind(1, static_cast<int64_t>(oid)).Bind(2, type).Bind(3, static_cast<int64_t>(g)).Run();
    };
  });
  return c.Make<B_Model>(id, kClsModel);
}

namespace {
// The three kinds of definition share one table and differ in cls. Only connections fill src and
// dst; the others pass 0, which DeleteDef never matches against a real id.
mdb::RowInsert DefRow(long cls, long type, uint32_t grp, uint32_t src, uint32_t dst) {
  return [=](Conn& c, uint32_t id) {
    c.Q("INSERT INTO defs(id, cls, type, grp, src, dst, blob) VALUES(?, ?, ?, ?, ?, ?, NULL)")
        .Bind(1, static_cast<int64_t>(id)).Bind(2, cls).Bind(3, type).Bind(4, static_cast<int64_t>(grp))
        .Bind(5, static_cast<int64_t>(src)).Bind(6, static_cast<int64_t>(dst)).Run();
  };
}
}  // namespace

B_ObjDef B_Database::CreateObjDef(long type, const B_Group& group) {
  Conn& c = Req(m_conn);
  uint32_t id = mdb::Create(c, kClsObjDef, "defs", [&] {
    return DefRow(kClsObjDef, type, mdb::RefIn(c, group, GroupCls, "group"), 0, 0);
  });
  return c.Make<B_ObjDef>(id, kClsObjDef);
}

B_CxnDef B_Database::CreateCxnDef(long type, const B_ObjDef& source, const B_ObjDef& target,
                                  const B_Group& group) {
  Conn& c = Req(m_conn);
  // Both ends must be object definitions of this database. They are checked with the group before
  // the row function is built, so a bad argument stops the creation before any row of it is
  // written.
  uint32_t id = mdb::Create(c, kClsCxnDef, "defs", [&] {
    uint32_t s = mdb::RefIn(c, source, ObjDefCls, "source");
    uint32_t t = mdb::RefIn(c, target, ObjDefCls, "target");
    return DefRow(kClsCxnDef, type, mdb::RefIn(c, group, GroupCls, "group"), s, t);
  });
  return c.Make<B_CxnDef>(id, kClsCxnDef);
}

B_ComObjDef B_Database::CreateComObjDef(const B_Group& group) {
  Conn& c = Req(m_conn);
  uint32_t id = mdb::Create(c, kClsComObjDef, "defs", [&] {
    return DefRow(kClsComObjDef, 0, mdb::RefIn(c, group, GroupCls, "group"), 0, 0);
  });
  return c.Make<B_ComObjDef>(id, kClsComObjDef);
}

B_ObjOcc B_Database::CreateObjOcc(const B_Model& model, const B_ObjDef& def, long symbol,
                                  const bPosition_t& position, const bPosition_t& size) {
  Conn& c = Req(m_conn);
  uint32_t id = mdb::Create(c, kClsObjOcc, "occs", [&] {
    uint32_t m = mdb::RefIn(c, model, ModelCls, "model");
    uint32_t d = mdb::RefIn(c, def, ObjDefCls, "definition");
    return OccRow(kClsObjOcc, m, d, symbol, position, size, 0, 0, {}, 0);
  });
  return c.Make<B_ObjOcc>(id, kClsObjOcc);
}

B_CxnOcc B_Database::CreateCxnOcc(const B_Model& model, const B_CxnDef& def, const B_ObjOcc& source,
                                  const B_ObjOcc& target, const std::list<bPosition_t>& points) {
  Conn& c = Req(m_conn);
  uint32_t id = mdb::Create(c, kClsCxnOcc, "occs", [&] {
    uint32_t m = mdb::RefIn(c, model, ModelCls, "model");
    uint32_t d = mdb::RefIn(c, def, CxnDefCls, "definition");
    uint32_t s = mdb::RefIn(c, source, ObjOccCls, "source");
    uint32_t t = mdb::RefIn(c, target, ObjOccCls, "target");
    // A connection has no position or size of its own; its course is in the packed points and its
    // ends are the two occurrence ids.
    return OccRow(kClsCxnOcc, m, d, 0, {}, {}, s, t, mdb::PackPoints(points), 0);
  });
  return c.Make<B_CxnOcc>(id, kClsCxnOcc);
}

B_ComObjOcc B_Database::CreateComObjOcc(const B_Model& model, const B_ComObjDef& def,
                                        const bPosition_t& position, const bPosition_t& size) {
  Conn& c = Req(m_conn);
  uint32_t id = mdb::Create(c, kClsComObjOcc, "occs", [&] {
    uint32_t m = mdb::RefIn(c, model, ModelCls, "model");
    uint32_t d = mdb::RefIn(c, def, ComDefCls, "definition");
    return OccRow(kClsComObjOcc, m, d, 0, position, size, 0, 0, {}, 0);
  });
  return c.Make<B_ComObjOcc>(id, kClsComObjOcc);
}

B_TextOcc B_Database::CreateTextOcc(const B_Model& model, const B_FontStyleSheet& fss,
                                    const bPosition_t& centre) {
  Conn& c = Req(m_conn);
  uint32_t id = mdb::Create(c, kClsTextOcc, "occs", [&] {
    uint32_t m = mdb::RefIn(c, model, ModelCls, "model");
    uint32_t f = mdb::RefIn(c, fss, FssCls, "font style sheet");
    // A text has no definition, so def is 0, and its size is stored as zero. The position is the
    // centre the caller gave, and the style sheet belongs to the occurrence itself.
    return OccRow(kClsTextOcc, m, 0, 0, centre, {}, 0, 0, {}, f);
  });
  return c.Make<B_TextOcc>(id, kClsTextOcc);
}

B_AttrOcc B_Database::CreateAttrOcc(const B_Occ& owner, long attrType, const B_FontStyleSheet& fss,
                                    long flags, short port, short alignment, short orderNum) {
  Conn& c = Req(m_conn);
  uint32_t id = mdb::Create(c, kClsAttrOcc, "attroccs", [&]() -> mdb::RowInsert {
    uint32_t o = mdb::RefIn(c, owner, OccCls, "occurrence");
    uint32_t f = mdb::RefIn(c, fss, FssCls, "font style sheet");
    // The short values are widened to int for binding; their columns are plain integers.
    return [=](Conn& k, uint32_t oid) {
      k.Q("INSERT INTO attroccs(id, occ, attr_type, flags, port, alignment, order_num, fss)"
          " VALUES(?, ?, ?, ?, ?, ?, ?, ?)")
          .Bind(1, static_cast<int64_t>(oid)).Bind(2, static_cast<int64_t>(o)).Bind(3, attrType)
          .Bind(4, flags).Bind(5, static_cast<int>(port)).Bind(6, static_cast<int>(alignment))
          .Bind(7, static_cast<int>(orderNum)).Bind(8, static_cast<int64_t>(f)).Run();
    };
  });
  return c.Make<B_AttrOcc>(id, kClsAttrOcc);
}

B_Group B_Database::CreateGroup(const char* name, const B_Group& parent) {
  Conn& c = Req(m_conn);
  uint32_t id = 0;
  // Groups are written at once and not through mdb::Create. The parent is checked inside the same
  // Write as the insert, so it cannot be deleted in between, and id carries the result out of the
  // callback.
  c.Write([&] {
    uint32_t p = mdb::RefIn(c, parent, GroupCls, "parent group");
    id = c.NewOid(kClsGroup);
    c.Touch("groups", id);
    c.Q("INSERT INTO groups(id, name, parent) VALUES(?, ?, ?)").Bind(1, static_cast<int64_t>(id))
        .Bind(2, name ? name : "").Bind(3, static_cast<int64_t>(p)).Run();
  });
  return c.Make<B_Group>(id, kClsGroup);
}

B_User B_Database::CreateUser(const char* name, const char* password, int isSystem) {
  Conn& c = Req(m_conn);
  if (!name || !*name) throw ex_Db(ex_Db::BadArgument, "empty user name");
  // Hashing is done before the Write, so the database is not held for writing meanwhile. A null or
  // empty password stores an empty hash, and isUserOk then answers 3.
  std::string hash = password && *password ? mdb::HashPassword(password) : std::string();
  uint32_t id = 0;
  c.Write([&] {
    // The name is looked up first so that a duplicate gives AlreadyExists and not a failure of the
    // UNIQUE column.
    mdb::Stmt& s = c.Q("SELECT 1 FROM users WHERE name=?");
    s.Bind(1, name);
    if (s.Step()) throw ex_Db(ex_Db::AlreadyExists, name);
    id = c.NewOid(kClsUser);
    c.Touch("users", id);
    c.Q("INSERT INTO users(id, name, hash, is_system) VALUES(?, ?, ?, ?)").Bind(1, static_cast<int64_t>(id))
        .Bind(2, name).Bind(3, hash).Bind(4, isSystem ? 1 : 0).Run();
  });
  return c.Make<B_User>(id, kClsUser);
}

B_Language B_Database::CreateLanguage(long localeId) {
  Conn& c = Req(m_conn);
  uint32_t id = 0;
  c.Write([&] {
    mdb::Stmt& s = c.Q("SELECT id FROM languages WHERE locale=?");
    s.Bind(1, localeId);
    // Asking again for a locale returns the language that is there, so the call can be repeated.
    // In an initialized database, locale 0 gives the hidden language.
    if (s.Step()) {
      id = static_cast<uint32_t>(s.Int(0));
      return;
    }
    id = c.NewOid(kClsLanguage);
    c.Touch("languages", id);
    c.Q("INSERT INTO languages(id, locale, hidden) VALUES(?, ?, 0)").Bind(1, static_cast<int64_t>(id))
        .Bind(2, localeId).Run();
  });
  return c.Make<B_Language>(id, kClsLanguage);
}

void B_Database::DeleteObject(const B_DbObject& obj) {
  Conn& c = Req(m_conn);
  // The handle is checked inside the Write, so the object cannot vanish between the check and the
  // delete.
  c.Write([&] { mdb::DeleteCascade(c, mdb::OidIn(c, obj, AnyCls, "object")); });
}

// Front and back put the occurrence one beyond the present end; forward and backward swap its z
// with the nearest neighbour. With z values 1, 2 and 5, moving the middle one forward gives it 5
// and its neighbour 2, while moving it to the back gives it 0. Values may have gaps or be
// negative, since only their order counts.
void B_Database::MoveOcc(const B_Occ& occ, ZMove how) {
  Conn& c = Req(m_conn);
  c.Write([&] {
    uint32_t id = mdb::OidIn(c, occ, OccCls, "occurrence");
    mdb::Stmt& s = c.Q("SELECT model, z FROM occs WHERE id=?");
    s.Bind(1, static_cast<int64_t>(id));
    if (!s.Step()) throw ex_Db(ex_Db::ObjectDeleted);
    int64_t model = s.Int(0), z = s.Int(1);
    auto setZ = [&](int64_t oid, int64_t nz) {
      // Touch comes before the update, while the row still has its old z.
      c.Touch("occs", oid);
      c.Q("UPDATE occs SET z=? WHERE id=?").Bind(1, nz).Bind(2, oid).Run();
    };
    const char* sql = nullptr;
    switch (how) {
      case kToFront: sql = "SELECT id, z FROM occs WHERE model=? ORDER BY z DESC LIMIT 1"; break;
      case kToBack: sql = "SELECT id, z FROM occs WHERE model=? ORDER BY z ASC LIMIT 1"; break;
      case kForward: sql = "SELECT id, z FROM occs WHERE model=? AND z>? ORDER BY z ASC LIMIT 1"; break;
      case kBackward: sql = "SELECT id, z FROM occs WHERE model=? AND z<? ORDER BY z DESC LIMIT 1"; break;
      default: throw ex_Db(ex_Db::BadArgument, "z-order move");
    }
    mdb::Stmt& n = c.Q(sql);
    n.Bind(1, model);
    // Only the forward and backward queries have a second placeholder.
    if (how == kForward || how == kBackward) n.Bind(2, z);
    // No neighbour on that side means the occurrence is already at the end, so nothing is written.
    if (!n.Step()) return;
    int64_t other = n.Int(0), oz = n.Int(1);
    // For front and back, finding the occurrence itself means it is already there.
    if (other == id) return;
    if (how == kToFront) {
      setZ(id, oz + 1);
    } else if (how == kToBack) {
      setZ(id, oz - 1);
    } else {
      // Both rows have the same z between the two updates, which the index on model and z allows
      // because it is not unique.
      setZ(other, z);
      setZ(id, oz);
    }
  });
}

// --- lists and searches -------------------------------------------------------------

namespace {
// A nonzero cls is the class of all rows, and the query needs to give only the id; with 0 the
// class is read from the second column. Handles are appended to out, and the result counts only
// the new ones.
template <class H>
long ListOf(Conn& c, const char* sql, long cls, std::list<H>& out, int64_t arg = 0, bool bindArg = false) {
  mdb::Stmt s(c.Db(), sql);
  if (bindArg) s.Bind(1, arg);
  long n = 0;
  while (s.Step()) {
    out.push_back(c.Make<H>(static_cast<uint32_t>(s.Int(0)), cls ? cls : static_cast<long>(s.Int(1))));
    ++n;
  }
  return n;
}
}  // namespace

long B_Database::GetGroups(std::list<B_Group>& out) {
  return ListOf(Req(m_conn), "SELECT id FROM groups ORDER BY id", kClsGroup, out);
}
long B_Database::GetUsers(std::list<B_User>& out) {
  return ListOf(Req(m_conn), "SELECT id FROM users ORDER BY name", kClsUser, out);
}
long B_Database::GetModels(std::list<B_Model>& out) {
  return ListOf(Req(m_conn), "SELECT id FROM models ORDER BY id", kClsModel, out);
}
long B_Database::GetDefinitions(std::list<B_DbObject>& out, long cls) {
  // Class 0 asks for all definitions. The 0 passed on to ListOf makes it take the class from each
  // row, as the kinds are mixed.
  if (cls == 0) return ListOf(Req(m_conn), "SELECT id, cls FROM defs ORDER BY id", 0, out);
  return ListOf(Req(m_conn), "SELECT id, cls FROM defs WHERE cls=? ORDER BY id", 0, out, cls, true);
}

B_User B_Database::FindUser(const char* name) {
  Conn& c = Req(m_conn);
  mdb::Stmt& s = c.Q("SELECT id FROM users WHERE name=?");
  s.Bind(1, name ? name : "");
  // An unknown name gives an empty handle and no exception.
  if (!s.Step()) return B_User();
  return c.Make<B_User>(static_cast<uint32_t>(s.Int(0)), kClsUser);
}

// Finds text values that contain the pattern anywhere, in all languages. instr takes the pattern
// literally, so % and _ are ordinary characters. SQLite's built-in lower changes only ASCII
// letters, so other letters must match in case. An attrType of 0 stands for every type.
long B_Database::SearchNames(const char* pattern, long attrType, std::list<B_AttrDef>& out) {
  Conn& c = Req(m_conn);
  mdb::Stmt& s = c.Q(
      "SELECT id FROM attrdefs WHERE dtype=1 AND has_value=1 AND instr(lower(vtext), lower(?1)) > 0"
      " AND (?2=0 OR attr_type=?2) ORDER BY id");
  s.Bind(1, pattern ? pattern : "").Bind(2, attrType);
  long n = 0;
  while (s.Step()) {
    out.push_back(c.Make<B_AttrDef>(static_cast<uint32_t>(s.Int(0)), kClsAttrDef));
    ++n;
  }
  return n;
}
