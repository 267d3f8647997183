// Object and document locks between connections, servers, logins, start-up.
#include <fstream>
#include <iterator>

#include "fixture.h"

using namespace modeldb_test;

// Checks what one connection's locks mean to another: object locks are counted and belong to the
// handle that took them, while document locks come in kinds that are granted or refused by a
// return value. The lock tests open a second connection to the same database and step through
// calls whose order matters, because later expectations rest on the state left by earlier ones.
// The other suites cover server and database names, logins, stored passwords, the schema check,
// forced failures and the counting of start-up calls.
class Locks : public DbTest {};

TEST_F(Locks, ObjectLockExcludesOtherConnectionsUntilUnlocked) {
  B_ObjOcc occ = NewObject("A");
  auto other = Open();
  B_ObjOcc theirs;
  ASSERT_TRUE(theirs.transform(other->GetObject(occ.GetOID())));

  occ.Lock(1);
  occ.Lock(1);  // re-entrant for its own connection
  EXPECT_EQ(occ.Lockmode(), 0);
  EXPECT_EQ(theirs.Lockmode(), 1);
  EXPECT_EQ(ErrorCode([&] { theirs.Lock(1); }), ex_Db::Locked);
  EXPECT_EQ(ErrorCode([&] { theirs.Lock(2); }), ex_Db::Locked);
  // Two Locks need two Unlocks: this one takes the count from 2 to 1, so the other connection is
  // still refused.
  occ.Unlock(1);
  EXPECT_EQ(ErrorCode([&] { theirs.Lock(1); }), ex_Db::Locked);
  occ.Unlock(1);
  EXPECT_NO_THROW(theirs.Lock(1));
  EXPECT_EQ(occ.Lockmode(), 1);
  // Unlock of a lock this connection does not hold: nothing, however often.
  occ.Unlock(1);
  occ.Unlock(2);
  EXPECT_EQ(ErrorCode([&] { occ.Lock(1); }), ex_Db::Locked);
}

TEST_F(Locks, LockGoesWithTheHandleThatTookItNotWithACopy) {
  B_ObjOcc occ = NewObject("A");
  auto other = Open();
  B_ObjOcc theirs;
  theirs.transform(other->GetObject(occ.GetOID()));
  {
    auto locker = std::make_unique<B_ObjOcc>(occ);
    locker->Lock(2);
    { B_ObjOcc copy(*locker); }
    EXPECT_EQ(ErrorCode([&] { theirs.Lock(2); }), ex_Db::Locked);
    // Destroying the handle that took the lock gives it back, although occ, from which it was
    // copied, lives on.
    locker.reset();
  }
  EXPECT_NO_THROW(theirs.Lock(2));
  EXPECT_EQ(B_TestHooks::Locks(*db).size(), 1u);
}

TEST_F(Locks, AnUnlockThroughACopyLeavesLaterLocksToTheirTakers) {
  B_ObjOcc occ = NewObject("A");
  auto other = Open();
  B_ObjOcc theirs;
  theirs.transform(other->GetObject(occ.GetOID()));
  auto first = std::make_unique<B_ObjOcc>(occ);
  first->Lock(1);
  B_ObjOcc(*first).Unlock(1);  // released through a copy
  EXPECT_NO_THROW(theirs.Lock(1));
  theirs.Unlock(1);
  B_ObjOcc second = occ;
  second.Lock(1);  // a later acquisition of the same connection
  first.reset();   // must not release it
  // Had first's destructor given back a lock on the strength of its old Lock call, second's count
  // would be 0 and this would succeed.
  EXPECT_EQ(ErrorCode([&] { theirs.Lock(1); }), ex_Db::Locked);
  second.Unlock(1);
  second.Unlock(1);  // nothing left: nothing happens
  EXPECT_NO_THROW(theirs.Lock(1));
}

TEST_F(Locks, ClosingTheDatabaseReleasesItsLocksAndRefusedLocksHook) {
  B_ObjOcc occ = NewObject("A");
  auto other = Open();
  B_ObjOcc theirs;
  theirs.transform(other->GetObject(occ.GetOID()));
  theirs.Lock(1);
  other.reset();  // a handle outliving its database refers to nothing
  EXPECT_FALSE(theirs.IsValid());
  EXPECT_NO_THROW(theirs.Unlock(1));
  EXPECT_NO_THROW(occ.Lock(1));
  occ.Unlock(1);
  B_TestHooks::RefuseLock(occ.GetOID());
  EXPECT_EQ(ErrorCode([&] { occ.Lock(1); }), ex_Db::Locked);
}

TEST_F(Locks, DocumentLockKinds) {
  B_OID m = model().GetOID();
  auto other = Open();
  struct Step {
    B_Database* who;
    int kind;
    long doc;
    int granted;
  } steps[] = {
      {db.get(), 1, 1, 1},    // document 1 takes kind 1
      {db.get(), 1, 2, 0},    // another document of the same connection is refused
      {other.get(), 1, 9, 0}, // and so is another connection
      {db.get(), 1, 1, 1},    // its owner again: re-entrant
      {other.get(), 0, 9, 1}, // kind 0 is shared while nobody holds kind 2
      {db.get(), 2, 1, 0},    // kind 2 waits for readers of other documents
  };
  // The steps run in order on shared state and leave document 1 with kind 1 and document 9 with
  // kind 0. A refusal is a returned 0, not an exception.
  for (const auto& s : steps) EXPECT_EQ(s.who->LockDocument(m, s.kind, s.doc), s.granted) << s.kind << "/" << s.doc;
  other->UnlockDocument(m, 0, 9);
  EXPECT_EQ(db->LockDocument(m, 2, 1), 1);
  EXPECT_EQ(other->LockDocument(m, 0, 9), 0);
  // One call ends everything document 1 holds, kind 1 granted twice and kind 2, so document 9 can
  // take both kinds next.
  db->ReleaseDocumentLocks(1);
  EXPECT_EQ(other->LockDocument(m, 1, 9), 1);
  EXPECT_EQ(other->LockDocument(m, 2, 9), 1);
}

class Servers : public DbTest {};

TEST_F(Servers, ServersDatabasesAndLogins) {
  EXPECT_NO_THROW(B_Database::ExistSrv(server.c_str()));
  EXPECT_EQ(ErrorCode([] { B_Database::ExistSrv("nowhere"); }), ex_Db::UnknownServer);
  EXPECT_EQ(ErrorCode([] { B_Database::ExistSrv("../etc"); }), ex_Db::BadArgument);
  EXPECT_EQ(ErrorCode([&] { B_Database().OpenDb(server.c_str(), "missing"); }), ex_Db::UnknownDatabase);
  EXPECT_EQ(ErrorCode([&] { B_Database().CreateDb(server.c_str(), "main"); }), ex_Db::AlreadyExists);
  EXPECT_EQ(ErrorCode([&] { B_Database().CreateDb(server.c_str(), "a/b"); }), ex_Db::BadArgument);
  for (const char* name : {"zeta", "Alpha", "beta's; DROP"}) {
    B_Database d;
    d.CreateDb(server.c_str(), name);
    d.InitializeDatabase(0, 0);
    EXPECT_STREQ(d.DbName(), name);
    EXPECT_STREQ(d.SrvName(), server.c_str());
  }
  std::list<std::string> names;
  EXPECT_EQ(B_Database::GetDbList(server.c_str(), names), 4);
  // Three created here plus main, which already existed; capitals sort before small letters, and
  // the quote and semicolon come back unchanged.
  EXPECT_EQ(names, (std::list<std::string>{"Alpha", "beta's; DROP", "main", "zeta"}));
  {
    B_Database d;
    d.OpenDb(server.c_str(), "zeta");
    d.DeleteDb();
  }
  names.clear();
  B_Database::GetDbList(server.c_str(), names);
  EXPECT_EQ(names.size(), 3u);

  EXPECT_EQ(B_Database::isAdminUserOk(server.c_str(), kAdminPassword), 0);
  EXPECT_NE(B_Database::isAdminUserOk(server.c_str(), "wrong"), 0);
  EXPECT_EQ(ErrorCode([] { B_Database::CreateSrv("nopw", ""); }), ex_Db::BadArgument);

  db->CreateUser("bob", "bob's pass");
  struct Login {
    const char* user;
    const char* pw;
    // 0 accepts, 1 is an unknown user, 2 a wrong password. The system user gets 3 for both
    // passwords tried here; once a password is set for it, as a later test does, the right one
    // gives 0.
    long code;
  } logins[] = {{"bob", "bob's pass", 0}, {"bob", "bob's", 2}, {"nobody", "x", 1}, {"system", "", 3},
                {"system", "anything", 3}};
  for (const auto& l : logins) EXPECT_EQ(db->isUserOk(l.user, l.pw), l.code) << l.user << "/" << l.pw;
}

TEST_F(Servers, WithoutAnAdministratorPasswordEveryCheckRefuses) {
  // Truncating replaces the whole configuration with a comment line, so no password is left to
  // compare with; an empty one must not count as a match.
  std::ofstream(B_Database::DataRoot() + "/" + server + "/server.conf", std::ios::trunc) << "# nothing\n";
  EXPECT_NE(B_Database::isAdminUserOk(server.c_str(), ""), 0);
  EXPECT_NE(B_Database::isAdminUserOk(server.c_str(), kAdminPassword), 0);
}

TEST_F(Servers, NoPasswordInClearInAnyStoredFile) {
  const char* userPw = "Us3r-Plaintext-Marker";
  db->CreateUser("carol", userPw);
  db->FindUser("system").SetPassword("Syst3m-Plaintext-Marker");
  // Closed first so that the files are read without this connection open on them. A -wal file that
  // is absent reads as an empty string and holds no secret.
  db->CloseDb();
  for (const std::string& file : {Path(), Path() + "-wal", B_Database::DataRoot() + "/" + server + "/server.conf"}) {
    std::ifstream f(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (const char* secret : {userPw, "Syst3m-Plaintext-Marker", kAdminPassword})
      EXPECT_EQ(bytes.find(secret), std::string::npos) << file << " holds " << secret;
  }
  db->OpenDb(server.c_str(), "main");
  EXPECT_EQ(db->isUserOk("carol", userPw), 0);
  EXPECT_EQ(db->isUserOk("system", "Syst3m-Plaintext-Marker"), 0);
}

TEST_F(Servers, NewerSchemaIsRefusedClearly) {
  db->CloseDb();
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &h), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(h, "UPDATE meta SET v=99 WHERE k='schema'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(h);
  try {
    db->OpenDb(server.c_str(), "main");
    FAIL() << "opened";
  } catch (const ex_Db& e) {
    EXPECT_EQ(e.GetErrorCode(), ex_Db::NewerSchema);
    EXPECT_NE(std::string(e.GetErrorText()).find("newer"), std::string::npos);
  }
  EXPECT_FALSE(db->IsOpen());
}

TEST_F(Servers, ForcedFailuresHitTheNamedCall) {
  // Arms the second OpenDb from here: the first passes, the second fails, and the third passes
  // again because the failure is used up.
  B_TestHooks::FailOnCall("OpenDb", 2);
  EXPECT_NO_THROW(Open());
  EXPECT_EQ(ErrorCode([&] { Open(); }), ex_Db::StorageFailure);
  EXPECT_NO_THROW(Open());
  B_ObjDef def = db->CreateObjDef(1, group);
  B_AttrTextDef v = def.CreateAttrTextDef(1, en, "kept");
  v.ValueAsString("lost");
  B_TestHooks::FailOnCall("Write");
  EXPECT_EQ(ErrorCode([&] { v.Store(); }), ex_Db::StorageFailure);
  EXPECT_EQ(def.FindAttrDef(1, en).ValueAsString(), "kept");
}

TEST(StartUp, CountedUsesAndTheConfigurationServicesDeinit) {
  long base = B_TestHooks::KestInitCount();
  // A connection object's use survives a configuration service's pair.
  InitKestDb("KEST", "en", 1252);
  B_Database::InitDbLayer("ConfAPI", "en");
  // Ends the layer use taken just above, not the connection's use, so the count stays at base + 1.
  DeinitKestDb();
  EXPECT_EQ(B_TestHooks::KestInitCount(), base + 1);
  EXPECT_EQ(B_TestHooks::LayerInitCount(), 0);
  // A failing InitDbLayer followed by its DeinitKestDb changes nothing either.
  B_TestHooks::FailOnCall("InitDbLayer");
  EXPECT_THROW(B_Database::InitDbLayer("ConfAPI", "en"), ex_Db);
  // The failed call still has to be matched with this one; otherwise the connection's use would be
  // given up and the count would fall to base.
  DeinitKestDb();
  EXPECT_EQ(B_TestHooks::KestInitCount(), base + 1);
  DeinitKestDb();
  DeinitKestDb();  // one too many: harmless
  // With base 0, the first of the two calls brings the count from 1 to 0 and the second must not
  // push it below.
  EXPECT_EQ(B_TestHooks::KestInitCount(), 0);
  EXPECT_EQ(B_TestHooks::LayerInitCount(), 0);
}

TEST(StartUp, TextsFollowTheLanguage) {
  InitKestDb("KEST", "de", 1252);
  EXPECT_STREQ(ex_Db(ex_Db::Locked).GetErrorText(), "Von einem anderen Benutzer gesperrt");
  InitKestDb("KEST", "en", 1252);
  EXPECT_STREQ(ex_Db(ex_Db::Locked).GetErrorText(), "locked by another user");
  // Both InitKestDb calls count as uses, even though the second one served to change the language,
  // so two calls balance them.
  DeinitKestDb();
  DeinitKestDb();
}
