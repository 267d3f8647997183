// Rows an open bracket has written belong to it until it ends: other
// connections and processes may read them but not write, delete or point at
// them, so a cancel or a recovery never takes back anyone else's work.
#include <sched.h>
#include <sys/mount.h>

#include <functional>
#include <map>
#include <random>

#include "fixture.h"

using namespace modeldb_test;

namespace {

struct Ids {
  B_OID model, d, o, e, p;  // two committed objects: definition and occurrence each
  B_OID x, q;               // what A creates in its bracket
};

B_Language English(B_Database& db) { return B_KestRoot::GetKestRoot(db, 0).GetLanguage(1033, 0); }
B_ObjOcc OccOf(B_Database& db, B_OID id) {
  B_ObjOcc occ;
  occ.transform(db.GetObject(id));
  return occ;
}
template <class H>
H Handle(B_Database& db, B_OID id) {
  H h;
  h.transform(db.GetObject(id));
  return h;
}
void Rename(B_Database& db, B_OID def, const char* name) {
  B_AttrDef v = Handle<B_AttrDefObject>(db, def).FindAttrDef(1, English(db));
  v.ValueAsString(name);
  v.Store();
}
std::string NameOf(B_Database& db, B_OID def) {
  return Handle<B_AttrDefObject>(db, def).FindAttrDef(1, English(db)).ValueAsString();
}
// Writes whatever the connection has queued, so other processes see it.
void Settle(B_Database& db) {
  std::list<B_Model> models;
  db.GetModels(models);
}

struct Case {
  const char* name;
  std::function<void(B_Database&, Ids&)> a;        // inside A's bracket
  std::function<void(B_Database&, const Ids&)> b;  // must be refused while A's bracket is open
  bool killA;                                      // A's process dies instead of cancelling
  std::function<void(B_Database&, const Ids&)> retry;  // B's step again once A is gone
  std::function<void(B_Database&, const Ids&)> check;  // after the retry, on a fresh connection
};

const Case kCases[] = {
    {"B moves what A moved, A cancels",
     [](B_Database& a, Ids& ids) { OccOf(a, ids.o).Position({1, 1}); },
     [](B_Database& b, const Ids& ids) { OccOf(b, ids.o).Position({2, 2}); }, false,
     [](B_Database& b, const Ids& ids) { OccOf(b, ids.o).Position({2, 2}); },
     [](B_Database& v, const Ids& ids) { EXPECT_EQ(OccOf(v, ids.o).Position(), (bPosition_t{2, 2})); }},
    {"B deletes the definition A renamed, A cancels",
     [](B_Database& a, Ids& ids) { Rename(a, ids.d, "A's name"); },
     [](B_Database& b, const Ids& ids) { b.DeleteObject(b.GetObject(ids.d)); }, false,
     [](B_Database& b, const Ids& ids) { b.DeleteObject(b.GetObject(ids.d)); },
     [](B_Database& v, const Ids& ids) { EXPECT_FALSE(v.GetObject(ids.d).IsValid()); }},
    {"document 1 deletes what document 2 touched and ends, document 2 cancels",
     [](B_Database& a, Ids& ids) { OccOf(a, ids.o).Position({3, 3}); },
     [](B_Database& b, const Ids& ids) {
       b.BeginBracket(1);
       try {
         b.DeleteObject(b.GetObject(ids.o));
       } catch (...) {
         b.EndBracket(1);
         throw;
       }
       b.EndBracket(1);
     },
     false,
     [](B_Database& b, const Ids& ids) {
       b.BeginBracket(1);
       b.DeleteObject(b.GetObject(ids.o));
       b.EndBracket(1);
     },
     [](B_Database& v, const Ids& ids) {
       EXPECT_FALSE(v.GetObject(ids.o).IsValid());
       std::list<B_DbObject> occs;
       Handle<B_Model>(v, ids.model).GetOccs(occs, 0);
       for (auto& o : occs) EXPECT_NE(o.GetOID(), ids.o);
     }},
    {"B renames what C renamed, C is killed",
     [](B_Database& a, Ids& ids) { Rename(a, ids.d, "C's name"); },
     [](B_Database& b, const Ids& ids) { Rename(b, ids.d, "B's name"); }, true,
     [](B_Database& b, const Ids& ids) { Rename(b, ids.d, "B's name"); },
     [](B_Database& v, const Ids& ids) { EXPECT_EQ(NameOf(v, ids.d), "B's name"); }},
    {"B connects to what A created, A cancels",
     [](B_Database& a, Ids& ids) {
       B_Group g = B_KestRoot::GetKestRoot(a, 0).RootGroup(0);
       B_ObjDef x = a.CreateObjDef(7, g);
       x.CreateAttrTextDef(1, English(a), "new in A");
       ids.x = x.GetOID();
       ids.q = a.CreateObjOcc(Handle<B_Model>(a, ids.model), x, 12, {9, 9}, {10, 10}).GetOID();
     },
     [](B_Database& b, const Ids& ids) {
       B_Group g = B_KestRoot::GetKestRoot(b, 0).RootGroup(0);
       b.CreateCxnDef(5, Handle<B_ObjDef>(b, ids.d), Handle<B_ObjDef>(b, ids.x), g);
     },
     false, nullptr,
     [](B_Database& v, const Ids& ids) {
       std::list<B_DbObject> cxns;
       EXPECT_EQ(v.GetDefinitions(cxns, kClsCxnDef), 0);
       EXPECT_FALSE(v.GetObject(ids.x).IsValid());
       EXPECT_FALSE(v.GetObject(ids.q).IsValid());
     }},
};

enum class Where { Connections, Processes };

}  // namespace

class Ownership : public DbTest, public ::testing::WithParamInterface<Where> {
 protected:
  Ids Fresh() {
    Ids ids;
    ids.model = model().GetOID();
    B_ObjOcc o = NewObject("orig");
    B_ObjOcc p = NewObject("other", 7, {500, 600});
    ids.o = o.GetOID();
    ids.p = p.GetOID();
    ids.d = o.Definition(0).GetOID();
    ids.e = p.Definition(0).GetOID();
    return ids;
  }
};

TEST_P(Ownership, AnotherBracketsRowsAreRefusedAndNothingCommittedIsLost) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    B_TestHooks::Clear();
    Ids ids = Fresh();
    std::unique_ptr<B_Database> a;
    Peer peer;
    if (GetParam() == Where::Connections) {
      a = Open();
      a->BeginBracket(2);
      k.a(*a, ids);
    } else {
      std::string srv = server;
      peer = Peer::Start([&](Peer& self) {
        B_Database mine;
        mine.OpenDb(srv.c_str(), "main");
        mine.BeginBracket(2);
        k.a(mine, ids);
        Settle(mine);
        self.Put(ids.x.Value());
        self.Put(ids.q.Value());
        if (self.Get() == 'C') mine.CancelBracket(2);
        self.Put('D');
        self.Get();  // until the test lets go
      });
      uint32_t x = peer.Get(), q = peer.Get();
      ASSERT_NE(x, Peer::kFailed);
      ids.x = B_OID(x);
      ids.q = B_OID(q);
    }

    auto b = Open();
    EXPECT_EQ(ErrorCode([&] { k.b(*b, ids); }), ex_Db::Locked);
    // B's work on other rows is never blocked and survives A's end.
    OccOf(*b, ids.p).Position({5, 5});
    Rename(*b, ids.e, "other by B");

    if (GetParam() == Where::Connections) {
      if (k.killA)
        a->CloseDb();  // closing with the bracket open is this process's crash
      else
        a->CancelBracket(2);
    } else if (k.killA) {
      peer.Kill();
    } else {
      peer.Put('C');
      EXPECT_EQ(peer.Get(), static_cast<uint32_t>('D'));
    }
    {
      auto v = Open();  // recovers what a killed A left
      EXPECT_EQ(OccOf(*v, ids.o).Position(), (bPosition_t{100, 200}));
      EXPECT_EQ(NameOf(*v, ids.d), "orig");
      EXPECT_EQ(OccOf(*v, ids.p).Position(), (bPosition_t{5, 5}));
      EXPECT_EQ(NameOf(*v, ids.e), "other by B");
      if (!ids.x.IsNull()) {
        EXPECT_FALSE(v->GetObject(ids.x).IsValid());
      }
    }
    if (k.retry) {
      EXPECT_NO_THROW(k.retry(*b, ids));
    }
    b.reset();
    if (!k.killA && GetParam() == Where::Processes) peer.Kill();
    auto v = Open();
    k.check(*v, ids);
    EXPECT_EQ(Dangling(Path()), std::vector<std::string>());
    EXPECT_EQ(B_TestHooks::JournalRows(*v), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, Ownership, ::testing::Values(Where::Connections, Where::Processes),
                         [](const auto& info) {
                           return info.param == Where::Connections ? "TwoConnections" : "TwoProcesses";
                         });

TEST_F(DbTest, ObjectLocksRefuseOtherWritersAndAnotherBracketOnOtherRowsIsNeverBlocked) {
  B_ObjOcc mine = NewObject("locked");
  B_ObjOcc free = NewObject("free", 7, {10, 10});
  mine.Lock(1);
  auto other = Open();
  other->BeginBracket(4);
  EXPECT_EQ(ErrorCode([&] { OccOf(*other, mine.GetOID()).Position({1, 1}); }), ex_Db::Locked);
  EXPECT_EQ(ErrorCode([&] { other->DeleteObject(other->GetObject(mine.GetOID())); }), ex_Db::Locked);
  EXPECT_NO_THROW(OccOf(*other, free.GetOID()).Position({20, 20}));
  // Our own bracket on our own rows goes on while the other's is open.
  db->BeginBracket(3);
  EXPECT_NO_THROW(mine.Position({30, 30}));
  EXPECT_EQ(ErrorCode([&] { free.Position({40, 40}); }), ex_Db::Locked);
  db->EndBracket(3);
  other->CancelBracket(4);
  EXPECT_EQ(free.Position(), (bPosition_t{10, 10}));
  EXPECT_EQ(mine.Position(), (bPosition_t{30, 30}));
  mine.Unlock(1);
  EXPECT_NO_THROW(OccOf(*other, mine.GetOID()).Position({1, 1}));
}

// A second document works on the first's rows while the first's process
// is killed at random points of its bracket; afterwards every row holds the
// second document's last committed value or the value before both.
TEST_F(DbTest, KilledBracketNeverTakesBackAnotherDocumentsCommittedRows) {
  constexpr int kObjects = 10;
  std::vector<B_OID> defs, occs;
  std::map<uint32_t, bPosition_t> pos;
  std::map<uint32_t, std::string> names;
  for (int i = 0; i < kObjects; ++i) {
    std::string n = "obj " + std::to_string(i);
    B_ObjOcc o = NewObject(n.c_str(), 7, {i, i});
    occs.push_back(o.GetOID());
    defs.push_back(o.Definition(0).GetOID());
    pos[occs.back().Value()] = {i, i};
    names[defs.back().Value()] = n;
  }
  std::list<B_DbObject> before;
  const long defsBefore = db->GetDefinitions(before, 0);
  std::string srv = server;
  std::mt19937 rng(4711);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    unsigned seed = rng();
    Peer first = Peer::Start([&](Peer& self) {
      std::mt19937 r(seed);
      B_Database mine;
      mine.OpenDb(srv.c_str(), "main");
      B_Group g = B_KestRoot::GetKestRoot(mine, 0).RootGroup(0);
      mine.BeginBracket(1);
      for (int step = 0;; ++step) {
        int k = static_cast<int>(r() % kObjects);
        try {
          switch (r() % 3) {
            case 0: OccOf(mine, occs[k]).Position({1000 + step, 1000}); break;
            case 1: Rename(mine, defs[k], ("first " + std::to_string(step)).c_str()); break;
            default: {
              B_ObjDef x = mine.CreateObjDef(7, g);
              mine.CreateCxnDef(5, Handle<B_ObjDef>(mine, defs[k]), x, g);
              Settle(mine);
            }
          }
        } catch (const ex_Db&) {
          // refused by the second document's bracket: go on elsewhere
        }
        self.Put(static_cast<uint32_t>(step));
        usleep(300);  // leaves the second document room to write between steps
      }
    });
    auto second = Open();
    int steps = 3 + static_cast<int>(rng() % 30);
    for (int s = 0; s < steps; ++s) {
      if (first.Get() == Peer::kGone) break;
      int k = static_cast<int>(rng() % kObjects);
      bPosition_t p{2000 + round, s};
      std::string n = "second " + std::to_string(round) + "." + std::to_string(s);
      second->BeginBracket(2);
      bool moved = ErrorCode([&] { OccOf(*second, occs[k]).Position(p); }) == 0;
      bool renamed = ErrorCode([&] { Rename(*second, defs[k], n.c_str()); }) == 0;
      second->EndBracket(2);
      if (moved) pos[occs[k].Value()] = p;
      if (renamed) names[defs[k].Value()] = n;
    }
    first.Kill();
    second.reset();
    auto v = Open();
    for (auto& [id, p] : pos) EXPECT_EQ(OccOf(*v, B_OID(id)).Position(), p) << "occurrence " << id;
    for (auto& [id, n] : names) EXPECT_EQ(NameOf(*v, B_OID(id)), n) << "definition " << id;
    std::list<B_DbObject> now;
    EXPECT_EQ(v->GetDefinitions(now, 0), defsBefore);
    EXPECT_EQ(Dangling(Path()), std::vector<std::string>());
    EXPECT_EQ(B_TestHooks::JournalRows(*v), 0);
  }
}

// Process ids mean nothing across PID namespaces: a holder that sees itself
// as process 1 keeps its locks and its bracket while it lives.
TEST_F(DbTest, HolderInItsOwnPidNamespaceKeepsLocksAndBracket) {
  B_ObjOcc occ = NewObject("before");
  B_OID occId = occ.GetOID(), defId = occ.Definition(0).GetOID();
  std::string srv = server;
  Peer outer = Peer::Start([&](Peer& self) {
    // A namespace of its own with its own /proc, as in a container: there
    // the holder is process 1 with a start time of its own.
    if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
      self.Put('S');
      return;
    }
    pid_t inner = fork();  // the first child in the new namespace
    if (inner == 0) {
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("proc", "/proc", "proc", MS_NOSUID | MS_NOEXEC | MS_NODEV, nullptr) != 0) {
        self.Put('S');
        _exit(0);
      }
      B_Database mine;
      mine.OpenDb(srv.c_str(), "main");
      B_ObjOcc held = OccOf(mine, occId);
      held.Lock(1);
      mine.BeginBracket(1);
      Rename(mine, defId, "in the namespace");
      self.Put(getpid() == 1 ? 'R' : 'P');
      if (self.Get() != 'E') _exit(1);
      mine.EndBracket(1);
      self.Put('D');
      self.Get();
      _exit(0);
    }
    waitpid(inner, nullptr, 0);
  });
  uint32_t ready = outer.Get();
  if (ready == 'S') {
    outer.Wait();
    GTEST_SKIP() << "no new PID and mount namespace here (needs root)";
  }
  ASSERT_EQ(ready, static_cast<uint32_t>('R'));
  auto other = Open();  // its recovery must take the holder for alive
  EXPECT_EQ(OccOf(*other, occId).Lockmode(), 1);
  EXPECT_EQ(ErrorCode([&] { OccOf(*other, occId).Lock(1); }), ex_Db::Locked);
  EXPECT_EQ(ErrorCode([&] { Rename(*other, defId, "outside"); }), ex_Db::Locked);
  EXPECT_GT(B_TestHooks::JournalRows(*other), 0);
  EXPECT_EQ(NameOf(*other, defId), "in the namespace");
  outer.Put('E');
  EXPECT_EQ(outer.Get(), static_cast<uint32_t>('D'));
  outer.Kill();
  auto after = Open();
  EXPECT_EQ(NameOf(*after, defId), "in the namespace");  // the ended bracket stays
  EXPECT_EQ(B_TestHooks::JournalRows(*after), 0);
}
