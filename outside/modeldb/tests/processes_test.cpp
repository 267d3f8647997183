// Two processes on one database: locks, visibility, a killed owner, crashes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "fixture.h"

using namespace modeldb_test;

namespace {
// Runs fn in a child process that reports one byte through a pipe and then
// waits (for a kill) or exits.
struct Child {
  pid_t pid = -1;
  int fromChild = -1;

  template <class F>
  static Child Start(F&& fn) {
    int p[2];
    if (pipe(p) != 0) std::abort();
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
      close(p[0]);
      char code = 'E';
      try {
        code = fn(p[1]);
      } catch (...) {
      }
      if (write(p[1], &code, 1) != 1) _exit(3);
      for (;;) pause();
    }
    close(p[1]);
    c.fromChild = p[0];
    return c;
  }
  char Read() {
    char c = 0;
    return read(fromChild, &c, 1) == 1 ? c : 0;
  }
  void Kill() {
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    close(fromChild);
  }
};
}  // namespace

class Processes : public DbTest {};

TEST_F(Processes, LocksExcludeAcrossProcessesAndDieWithTheirOwner) {
  B_ObjOcc occ = NewObject("shared");
  B_OID id = occ.GetOID();
  B_ObjDef def;
  def.transform(occ.Definition(0));
  B_OID defId = def.GetOID();
  std::string srv = server;

  Child child = Child::Start([&](int) -> char {
    // Never closed: the process is killed holding it.
    B_Database& other = *new B_Database();
    other.OpenDb(srv.c_str(), "main");
    B_ObjOcc theirs;
    theirs.transform(other.GetObject(id));
    static B_ObjOcc held;  // keeps the lock while the child waits to be killed
    held = theirs;
    held.Lock(1);
    B_AttrDefObject owner;
    owner.transform(other.GetObject(defId));
    B_Language en2 = B_KestRoot::GetKestRoot(other, 0).GetLanguage(1033, 0);
    B_AttrDef name = owner.FindAttrDef(1, en2);
    name.ValueAsString("written by the child");
    name.Store();
    other.BeginBracket();
    name.ValueAsString("unfinished");
    name.Store();
    (new B_Database())->OpenDb(srv.c_str(), "main");  // a second connection, never closed
    return 'L';
  });
  ASSERT_EQ(child.Read(), 'L');
  EXPECT_EQ(occ.Lockmode(), 1);
  EXPECT_EQ(ErrorCode([&] { occ.Lock(1); }), ex_Db::Locked);
  EXPECT_EQ(def.FindAttrDef(1, en).ValueAsString(), "unfinished");  // every write commits at once

  child.Kill();
  // The next open clears the dead process's locks and rolls back its bracket.
  auto again = Open();
  EXPECT_TRUE(B_TestHooks::Locks(*again).empty());
  EXPECT_EQ(B_TestHooks::JournalRows(*again), 0);
  EXPECT_EQ(def.FindAttrDef(1, en).ValueAsString(), "written by the child");
  EXPECT_NO_THROW(occ.Lock(1));
}

TEST_F(Processes, LockOfALiveProcessIsRefusedAndItsValueSeen) {
  B_ObjOcc occ = NewObject("x");
  occ.Lock(2);
  B_AttrDefObject def;
  ASSERT_TRUE(def.transform(occ.Definition(0)));
  std::list<B_DbObject> occs;
  model().GetOccs(occs, 0);  // brings positions and values along
  std::list<B_AttrDef> values;
  ASSERT_EQ(def.GetAttrDefs(values, {1}, {en}, 0), 1);
  EXPECT_EQ(occ.Position(), (bPosition_t{100, 200}));
  B_OID valueId = values.front().GetOID();
  B_OID id = occ.GetOID();
  std::string srv = server;
  Child child = Child::Start([&](int) -> char {
    B_Database other;
    other.OpenDb(srv.c_str(), "main");
    B_ObjOcc theirs;
    theirs.transform(other.GetObject(id));
    if (theirs.Lockmode() != 2) return 'M';
    try {
      theirs.Lock(1);
      return 'G';  // granted: wrong
    } catch (const ex_Db& e) {
      if (e.GetErrorCode() != ex_Db::Locked) return 'C';
    }
    // The lock also refuses the other process's writes of the locked object,
    // not of its definition's values.
    try {
      theirs.Position({777, 888});
      return 'W';
    } catch (const ex_Db& e) {
      if (e.GetErrorCode() != ex_Db::Locked) return 'w';
    }
    B_AttrDef value;
    if (!value.transform(other.GetObject(valueId))) return 'V';
    value.ValueAsString("changed");
    value.Store();
    return 'R';
  });
  EXPECT_EQ(child.Read(), 'R');
  child.Kill();
  EXPECT_EQ(occ.Position(), (bPosition_t{100, 200}));
  EXPECT_EQ(values.front().ValueAsString(), "changed");
  EXPECT_EQ(B_TestHooks::Locks(*db).size(), 1u);  // ours is untouched by the child's death
}

TEST_F(Processes, KilledWritersLeaveEveryBracketWholeOrAbsent) {
  const long kType = 77;
  std::string srv = server;
  std::mt19937 rng(12345);
  model();
  long lastWhole = 0;
  for (int round = 0; round < 6; ++round) {
    Child child = Child::Start([&](int fd) -> char {
      B_Database w;
      w.OpenDb(srv.c_str(), "main");
      B_KestRoot r = B_KestRoot::GetKestRoot(w, 0);
      B_Group g = r.RootGroup(0);
      B_Language l = r.GetLanguage(1033, 0);
      std::list<B_Model> models;
      w.GetModels(models);
      B_Model m = models.front();
      char ready = 'S';
      if (write(fd, &ready, 1) != 1) return 'E';
      for (int i = 0;; ++i) {
        w.BeginBracket();
        B_ObjDef d = w.CreateObjDef(kType, g);
        d.CreateAttrTextDef(1, l, "item " + std::to_string(i));
        B_ObjOcc o = w.CreateObjOcc(m, d, 1, {i, i}, {10, 10});
        w.CreateAttrOcc(o, 1, r.GetDefaultFontStyleSheet(0), 2, 0, 0, 0);
        w.EndBracket();
      }
    });
    ASSERT_EQ(child.Read(), 'S');
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(2000, 40000)(rng)));
    child.Kill();

    B_Database check;
    check.OpenDb(server.c_str(), "main");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(h);

    // Each bracket made a definition, its name, an occurrence and a label.
    std::list<B_DbObject> defs;
    check.GetDefinitions(defs, kClsObjDef);
    B_Language l = B_KestRoot::GetKestRoot(check, 0).GetLanguage(1033, 0);
    long whole = 0;
    for (auto& d : defs) {
      B_ObjDef od;
      od.transform(d);
      if (od.TypeNum() != kType) continue;
      EXPECT_FALSE(od.FindAttrDef(1, l).ValueAsString().empty());
      ++whole;
    }
    std::list<B_Model> models;
    check.GetModels(models);
    std::list<B_DbObject> occs;
    models.front().GetOccs(occs, 0);
    long labelled = 0;
    for (auto& o : occs) {
      B_ObjOcc oo;
      oo.transform(o);
      std::list<B_AttrOcc> labels;
      if (oo.TypeNum() == kType && oo.GetAttrOccs(labels, 0) == 1) ++labelled;
    }
    EXPECT_EQ(labelled, whole) << "round " << round;
    lastWhole = whole;
    EXPECT_EQ(B_TestHooks::JournalRows(check), 0);
    EXPECT_TRUE(B_TestHooks::Locks(check).empty());
  }
  EXPECT_GT(lastWhole, 0);  // the writer did get to work between the kills
}

namespace {
// This program again, running only the test "Opener.*" below: it opens the
// database MODELDB_OPEN names ("data root|server|oid") and exits 0 when the object oid
// is there (any oid when it is 0) and the journal holds no open change, 1 when not.
int RunOpener(const std::string& server, uint32_t oid) {
  const char* root = std::getenv("KEST_DATA_DIR");
  const std::string args = std::string(root ? root : "") + "|" + server + "|" + std::to_string(oid);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("MODELDB_OPEN", args.c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execl("/proc/self/exe", "modeldb-opener", "--gtest_filter=Opener.*", static_cast<char*>(nullptr));
    _exit(4);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
}  // namespace

TEST(Opener, OpensTheDatabaseAndLooksForAnObject) {
  const char* args = std::getenv("MODELDB_OPEN");
  if (args == nullptr) GTEST_SKIP() << "run by the tests of another process opening the database only";
  const std::string s = args;
  const size_t a = s.find('|'), b = s.rfind('|');
  setenv("KEST_DATA_DIR", s.substr(0, a).c_str(), 1);
  B_Database other;
  other.OpenDb(s.substr(a + 1, b - a - 1).c_str(), "main");
  const uint32_t oid = static_cast<uint32_t>(std::stoul(s.substr(b + 1)));
  bool found = oid == 0 || B_TestHooks::JournalRows(other) == 0;
  if (oid != 0 && found) {
    try {
      found = other.GetObject(B_OID(oid)).IsValid();
    } catch (const ex_Db&) {
    }
  }
  other.CloseDb();
  std::_Exit(found ? 0 : 1);
}

// Opening a second connection of this process on the file, then another
// process opening and closing it, before a change and while one is open,
// must leave this process's connections writing into the one log every
// process reads: the later change is there and its bracket is closed.
TEST_F(Processes, WritesAfterAnotherProcessOpenedTheDatabaseAreKept) {
  B_ObjOcc before = NewObject("before");
  std::unique_ptr<B_Database> second = Open();
  ASSERT_EQ(0, RunOpener(server, 0));
  B_ObjOcc after;
  db->BeginBracket();
  after = NewObject("after");
  after.Position({5, 5});  // the bracket's rows and journal are written now
  ASSERT_EQ(0, RunOpener(server, 0));
  db->EndBracket();
  std::unique_ptr<B_Database> third = Open();
  EXPECT_EQ(0, RunOpener(server, before.GetOID().Value()));
  EXPECT_EQ(0, RunOpener(server, after.GetOID().Value())) << "the later write reached the file others read";
  B_ObjOcc seen;
  EXPECT_TRUE(seen.transform(third->GetObject(after.GetOID())));
  EXPECT_TRUE(seen.transform(second->GetObject(after.GetOID()))) << "the connection opened before sees it too";
}
