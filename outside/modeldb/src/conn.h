// One open database file: the SQLite connection, its schema, the lock table,
// the bracket journal and recovery of what dead processes left behind.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "modeldb.h"
#include "oid_index.h"
#include "sql.h"

namespace mdb {

constexpr int kSchemaVersion = 1;

// A value set through a handle, written at Store.
struct Pending {
  virtual ~Pending() = default;
  virtual void Apply(Conn& c, uint32_t oid) = 0;
};

// Who holds a lock or a journal entry: a connection of a process.
// The process id is kept for the administrator only: liveness is the
// session's (column "start" of the lock table and the journal).
struct Owner {
  int64_t pid = 0;
  int64_t session = 0;
  int64_t conn = 0;
};

// 0 when path is a model database this library can open, else the ex_Db
// code, with the reason in why. Only reads the file.
long CheckModelFile(const std::string& path, std::string& why);

class Conn {
 public:
  Conn(B_Database* db, const std::string& path, bool create);
  ~Conn();

  bool IsOpen() const { return m_db != nullptr; }
  // The raw handle for reads of its own; queued creations are written first.
  sqlite3* Db();
  B_Database* Owner() const { return m_owner; }
  const std::string& Path() const { return m_path; }
  // A cached prepared statement, reset and ready to bind. Outside a write,
  // queued creations are written first, so every read sees them.
  Stmt& Q(const char* sql);
  // The same for a read whose answer queued creations cannot change (rows
  // of objects that are not queued).
  Stmt& QStored(const char* sql);
  // Ends the reads of the statements handed out so far.
  void Flush();

  // Runs fn in one short write transaction (committed at once). Writes of
  // rows inside go through Touch first, so an open bracket can undo them.
  void Write(const std::function<void()>& fn);
  // Before-image of a row about to be written (inside Write).
  void Touch(const char* table, int64_t id);
  // Touches and deletes the rows of table whose column equals v.
  void DeleteWhere(const char* table, const char* column, int64_t v);
  uint32_t NewOid(long cls);  // inside Write; registers the object

  // Creations inside a bracket are queued instead of committed one by one,
  // and written together, with their journal, in one transaction before the
  // next read or write of any connection of this process on this file, and
  // at the end of the bracket. No SQLite lock is held while they wait, so
  // other connections and processes are never blocked by an open bracket; a
  // crash loses them together with the rest of the bracket.
  bool CanDefer() const;
  // Queues a new object: its registry row and the row insertRow makes in table.
  void Defer(uint32_t oid, long cls, const char* table, std::function<void(Conn&)> insertRow);
  // A new value without a row maker: values are written many to a statement.
  struct ValueInsert {
    uint32_t owner;
    long type;
    uint32_t lang;
    int dtype;
    bool hasText;
    std::string text;
  };
  void DeferValue(uint32_t oid, ValueInsert v);
  // An attribute value among the queued objects.
  void NoteValue(uint32_t owner, long type, uint32_t lang, uint32_t value);
  uint32_t QueuedValue(uint32_t owner, long type, uint32_t lang) const;
  bool IsQueued(uint32_t oid) const { return !m_queueWritten && m_queuedCls.count(oid) != 0; }
  // The drawing order of a new occurrence: on top of the model's (inside Write).
  int64_t NextZ(uint32_t model);
  // Writes the queued creations now.
  void Settle();
  // A fresh object id (outside or inside Write).
  uint32_t ReserveOid();

  // Object class of an id, 0 when it does not exist.
  long ClassOf(uint32_t oid);
  // Handle of an object of this connection.
  template <class H>
  H Make(uint32_t oid, long cls) {
    H h;
    Fill(h, oid, cls);
    return h;
  }
  template <class H>
  H MakeChecked(uint32_t oid) {
    H h;
    if (oid == 0) return h;
    long cls = ClassOf(oid);
    if (cls == 0) throw ex_Db(ex_Db::ObjectDeleted);
    Fill(h, oid, cls);
    return h;
  }
  void Fill(B_DbObject& h, uint32_t oid, long cls);
  void SetSelf(const std::shared_ptr<Conn>& self) { m_self = self; }

  // Object locks. Each acquisition has its own token, so releasing one
  // cannot release another acquisition of the same connection.
  uint64_t LockObject(uint32_t oid, int kind);
  // Releases that acquisition; nothing when it is no longer held.
  void UnlockToken(uint32_t oid, int kind, uint64_t token);
  // Releases the oldest acquisition of this connection; nothing when none.
  void UnlockObject(uint32_t oid, int kind);
  int LockedByOther(uint32_t oid);
  // Refuses with ex_Db Locked ("locked by another change") a write of a row
  // that another open bracket has written, or of an object another
  // connection holds an object lock on (inside Write).
  void CheckWritable(const char* table, int64_t id);
  // Refuses a new reference to an object another open bracket has written.
  void CheckReferable(uint32_t oid);
  // Document locks; false when refused.
  bool LockDoc(uint32_t model, int kind, long doc);
  void UnlockDoc(uint32_t model, int kind, long doc);
  void ReleaseDoc(long doc);

  // Brackets.
  void Begin(long owner);
  void End(long owner);
  void Cancel(long owner);
  void Select(long owner);
  int Depth(long owner) const;

  // Rows read outside writes, kept while no connection of any process has
  // committed since: the WAL index header changes with every commit. A
  // statement about to fill the cache calls FillBegin after Q and before
  // its first step; false means nothing of its answer may be kept.
  struct OccRow {
    uint32_t def = 0;
    long defCls = 0;
    long defType = 0;  // the definition's type, 0 without one
    int32_t x = 0, y = 0, w = 0, h = 0;
    long symbol = 0;
    // A connection's ends and the style sheet of a text; the points lie in
    // the text store like the values' texts.
    uint32_t model = 0, src = 0, dst = 0, fss = 0;
    uint32_t pointsAt = 0, pointsLen = 0;
    bool hasPoints = false;
    int active = 0, shaded = 0, diagonal = 0;
    uint32_t defLinked = 0;  // how many models the definition links
    bPen_t pen{};
    bBrush_t brush{};
  };
  // A value's row; its text lies in the connection's text store (KeptText).
  struct ValueRow {
    long attrType = 0;
    int dtype = 0;
    bool hasValue = false;
    int64_t i = 0;
    double d = 0;
    uint32_t textAt = 0, textLen = 0;
  };
  struct ValueKey {
    long type;
    uint32_t lang;
    uint32_t value;
  };
  bool FillBegin();
  void KeepValue(uint32_t oid, long attrType, int dtype, bool hasValue, std::string_view text, int64_t i, double d);
  // The complete list of an owner's values, as a model's listing kept it;
  // false while creations are queued on this file in this process: they may
  // add values the list does not hold.
  bool CachedValuesOf(uint32_t owner, std::span<const ValueKey>& out);
  const OccRow* CachedOcc(uint32_t oid);
  // The class of an object kept above, 0 when none is.
  long CachedClass(uint32_t oid);
  void KeepClass(uint32_t oid, long cls);
  // The type of a definition an occurrence kept above names, or of a listed model.
  const long* CachedDefType(uint32_t def);
  // How many models a definition an occurrence kept above links.
  const uint32_t* CachedLinkCount(uint32_t def);
  const ValueRow* CachedValue(uint32_t oid);
  std::string_view KeptText(const ValueRow& r) const { return {m_texts.data() + r.textAt, r.textLen}; }
  std::string_view KeptPoints(const OccRow& r) const { return {m_texts.data() + r.pointsAt, r.pointsLen}; }

  // An attribute occurrence's row.
  struct AttrOccRow {
    uint32_t occ = 0;
    long attrType = 0, flags = 0;
    short port = 0, alignment = 0, orderNum = 0;
    uint32_t fss = 0;
  };
  // After a listing, its occurrences' attribute occurrences in one more
  // statement: FillBegin, ListAttrOccsBegin (false: nothing may be kept,
  // a commit came in between), ListAttrOcc per row in occurrence order,
  // ListAttrOccsEnd.
  bool ListAttrOccsBegin();
  void ListAttrOcc(uint32_t oid, const AttrOccRow& r);
  void ListAttrOccsEnd();
  const AttrOccRow* CachedAttrOcc(uint32_t oid);
  // The ids of an occurrence's attribute occurrences as the listing kept
  // them; false while creations are queued on this file in this process.
  bool CachedAttrOccsOf(uint32_t occ, std::span<const uint32_t>& out);

  // Fonts read outside writes: a style sheet's font for a language, and a
  // font's face and record. A drawing asks for the same few again and again.
  struct FontRow {
    uint32_t id = 0;
    std::string face;
    bLogfont_t logfont{};
  };
  const uint32_t* CachedDefaultFont(uint32_t fss, int64_t lang);
  void KeepDefaultFont(uint32_t fss, int64_t lang, uint32_t font);
  const FontRow* CachedFont(uint32_t font);
  void KeepFont(FontRow row);

  // A model's listing, kept whole: its occurrences in drawing order with
  // their rows, their definitions' types and value lists. After FillBegin:
  // ListBegin, per occurrence ListOcc (true when the definition's values
  // follow and are kept, through ListValue), then ListEnd.
  struct Listed {
    uint32_t oid;
    long cls;
  };
  void ListBegin(size_t occs);  // about that many occurrences follow
  bool ListOcc(uint32_t oid, long cls, OccRow r, std::string_view points);
  void ListValue(long type, uint32_t lang, uint32_t value, int dtype, bool hasValue, std::string_view text,
                 int64_t i, double d);
  // modelType below 0: the model's type was not read (an empty listing).
  void ListEnd(uint32_t model, long modelType);
  // A listing cut short (a failed step): nothing of it is kept.
  void ListAbandon();
  // The kept listing of the model, once queued creations are written;
  // false when none is current.
  bool CachedListing(uint32_t model, std::span<const Listed>& out);
  // Appends a handle of this connection to a list (no copy of a handle).
  template <class H>
  void Append(std::list<H>& out, uint32_t oid, long cls) {
    out.emplace_back();
    Fill(out.back(), oid, cls);
  }

  void Close();
  ::mdb::Owner Self() const;
  // What recovery at open set aside or left undone, one line each.
  const std::vector<std::string>& RecoveryReport() const { return m_report; }
  // Owners of journal entries, locks and claims in the file, and whether
  // each is alive; the administrator's check and repair use them.
  std::vector<::mdb::Owner> Owners();
  bool Alive(const ::mdb::Owner& o);
  // Rolls back a dead owner's brackets and drops its locks (inside Write).
  void ClearDeadOwner(const ::mdb::Owner& o);
  int64_t ConnId() const { return m_connId; }

 private:
  void Schema(bool create);
  void Recover();
  void Report(const std::string& line);
  void UndoBracket(int64_t bracket, const ::mdb::Owner& o);
  struct JournalEntry {
    int64_t seq;
    std::string tbl;
    int64_t rid;
    int64_t existed;
    std::vector<unsigned char> image;
  };
  void UndoRows(const char* where, const std::function<void(Stmt&)>& bind);
  // Empty when undone, else why the entry cannot be undone.
  std::string UndoEntry(const JournalEntry& e);
  void SetAside(const JournalEntry& e, const std::string& why);
  // Whether a claim of bracket by o is the writer's own.
  bool Mine(const ::mdb::Owner& o, int64_t bracket) const;
  // The row belongs to the bracket until it ends (inside Write).
  void Claim(const char* table, int64_t id, int64_t bracket);
  void Run(const std::function<void()>& fn, bool hook);
  void WriteQueue();
  void ReleaseLockRow(uint32_t oid, int kind);
  const std::vector<int64_t>* TargetStack() const;
  void SettleOthers();
  // Both copies of the WAL index header; false while one is being written.
  bool ReadStamp(std::array<uint32_t, 24>& out);
  // The same from PRAGMA data_version and this connection's transactions.
  bool ReadDataVersion(std::array<uint32_t, 24>& out);
  bool CacheCurrent();
  void KeepStart();
  void DropCache();

  sqlite3* m_db = nullptr;
  B_Database* m_owner;
  std::string m_path;
  int64_t m_connId;
  std::map<const char*, std::unique_ptr<Stmt>> m_cache;
  std::vector<Stmt*> m_handed;
  std::map<long, std::vector<int64_t>> m_brackets;  // owner -> bracket ids, outermost first
  long m_current = 0;
  bool m_hasCurrent = false;
  int m_writeDepth = 0;
  int m_sync = 2;  // 1 NORMAL, 2 FULL
  bool m_forceFull = false;
  std::weak_ptr<Conn> m_self;
  // Rows already journalled per bracket.
  std::map<int64_t, std::set<std::pair<std::string, int64_t>>> m_seen;
  // Objects created per bracket: undoing drops their rows whole.
  std::map<int64_t, std::unordered_set<int64_t>> m_created;
  int64_t m_oidBlock = 64;  // grows while a connection creates much
  int64_t m_oidNext = 0, m_oidEnd = 0;
  struct Queued {
    int64_t bracket;
    uint32_t oid;
    long cls;
    const char* table;
    std::function<void(Conn&)> insertRow;  // empty: the value at index 'value'
    size_t value = 0;
  };
  std::vector<ValueInsert> m_queuedValueRows;
  // While the queue is written nothing else moves occurrences: the top of
  // each model is counted on from the first query.
  bool m_writingQueue = false;
  std::unordered_map<uint32_t, int64_t> m_topZ;
  std::vector<Queued> m_queue;
  std::unordered_map<uint32_t, long> m_queuedCls;
  std::map<std::tuple<uint32_t, long, uint32_t>, uint32_t> m_queuedValues;
  bool m_queueWritten = false;
  int m_openBrackets = 0;
  // Live lock acquisitions per (object, kind), oldest first.
  std::map<std::pair<uint32_t, int>, std::deque<uint64_t>> m_tokens;
  uint64_t m_nextToken = 1;
  uint64_t m_txCount = 0, m_oidTx = 0;
  bool m_wal = false;  // the header can be read
  std::array<uint32_t, 24> m_cacheStamp{}, m_fillStamp{};
  // What is kept of one object: its class and, where a listing read them,
  // its occurrence row, its definition type and the list of its values
  // (a run of m_valueKeys).
  struct Kept {
    long cls = 0;
    bool hasOcc = false, hasType = false, hasValues = false, hasLinks = false;
    long defType = 0;
    uint32_t linkCount = 0;
    OccRow occ;
    uint32_t valuesAt = 0, valueCount = 0;
    bool hasAttrOcc = false, hasAttrOccs = false;
    uint32_t attrOccAt = 0;                      // its row in m_attrOccs
    uint32_t attrOccsAt = 0, attrOccCount = 0;  // its run in m_attrOccIds
  };
  bool QueuedOnFile() const;
  const Kept* Find(uint32_t oid);
  Kept& KeptAt(uint32_t oid);
  ValueRow& ValueAt(uint32_t oid);
  void StoreValue(uint32_t oid, long attrType, int dtype, bool hasValue, std::string_view text, int64_t i, double d);
  size_t KeptCount() const;
  std::vector<Kept> m_kept;
  OidIndex m_keptAt;
  uint32_t m_lastOid = 0;  // the object the last Find answered, at m_lastAt
  uint32_t m_lastAt = 0;
  std::vector<ValueRow> m_values;
  OidIndex m_valueAt;
  std::string m_texts;
  std::vector<ValueKey> m_valueKeys;
  struct DefaultFont {
    uint32_t fss;
    int64_t lang;
    uint32_t font;
  };
  std::vector<DefaultFont> m_defaultFonts;
  std::vector<FontRow> m_fonts;
  std::vector<AttrOccRow> m_attrOccs;
  std::vector<uint32_t> m_attrOccIds;
  uint32_t m_attrOccsFor = 0;  // the occurrence whose run ListAttrOcc fills
  struct Listing {
    uint32_t model;
    uint32_t at, count;
  };
  std::vector<Listing> m_listings;
  std::vector<Listed> m_listed;
  uint32_t m_listAt = 0;     // where the listing being kept starts in m_listed
  uint32_t m_listOwner = 0;  // the definition whose values ListValue keeps
  uint32_t m_listOwnerAt = 0;
  std::vector<std::string> m_report;
  std::unique_ptr<Stmt> m_dataVersion;
  void volatile* m_shm = nullptr;  // the first region of the WAL index
  // Objects no other bracket owned when last asked, while nobody committed.
  std::unordered_set<uint32_t> m_unclaimed;
};

// How read caches learn of commits: 0 the WAL index header in shared
// memory, 1 PRAGMA data_version (see B_TestHooks::CommitDetection).
void SetCommitDetection(int how);

// Process-wide: forced failures and refused locks for tests.
void Hook(const char* op);
bool LockRefused(uint32_t oid);
// Password hashing (salted yescrypt); an empty hash never verifies.
std::string HashPassword(const char* password);
bool VerifyPassword(const char* password, const std::string& hash);
// Names of servers and databases must be plain file names.
void CheckName(const char* name, const char* what);

}  // namespace mdb
