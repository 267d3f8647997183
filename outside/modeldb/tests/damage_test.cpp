// Files that are not model databases, damaged journals and damaged files:
// opening never writes to a file it has not recognised, and recovery never
// makes a database unopenable.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixture.h"

using namespace modeldb_test;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so that two calls can be compared byte for byte; a file that cannot be opened
// gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Changes the file through plain SQLite, past the model library. ASSERT_EQ needs a void function,
// and when it fails it leaves only this helper, not the calling test.
void Sql(const std::string& path, const char* sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
}

// The admin tool beside the test program; its output and exit status.
std::pair<int, std::string> Admin(const std::string& args) {
  // Found through the running binary, so the tool is reached whatever the working directory is.
  std::string dir = fs::read_symlink("/proc/self/exe").parent_path().string();
  // The password travels in the environment of this one command. The arguments are pasted in as
  // shell words, so one string can hold several, such as "check srv1 main".
  std::string cmd = "KEST_ADMIN_PASSWORD='" + std::string(kAdminPassword) + "' " + dir + "/modeldb-admin " + args;
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Called once the output has been read to its end, since a tool blocked on a full pipe would
  // never exit. A tool ended by a signal has no exit status and gives -1.
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

bool Mentions(const std::vector<std::string>& lines, const std::string& what) {
  for (auto& l : lines)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(DbTest, FilesThatAreNoModelDatabaseAreNeitherWrittenNorListed) {
  std::string dir = B_Database::DataRoot() + "/" + server + "/";
  // Each entry sets exactly one of sql and content, and the loop picks the way to make the file by
  // whether sql is null.
  struct Foreign {
    const char* name;
    const char* sql;      // made by SQLite when set
    const char* content;  // else these bytes
  } files[] = {
      {"text", nullptr, "just some text, not a database\n"},
      {"empty", nullptr, ""},
      {"notes", "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", nullptr},
      {"walnotes", "PRAGMA journal_mode=WAL; CREATE TABLE meta(k TEXT, v INTEGER); INSERT INTO meta VALUES('schema', 1);",
       nullptr},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    // Placed in the server's own directory with the ending of a database, so that both OpenDb and
    // GetDbList come across it.
    std::string path = dir + f.name + ".kdb";
    if (f.sql)
      Sql(path, f.sql);
    else
      std::ofstream(path, std::ios::binary) << f.content;
    std::string before = Bytes(path);
    B_Database other;
    EXPECT_EQ(ErrorCode([&] { other.OpenDb(server.c_str(), f.name); }), ex_Db::UnknownDatabase);
    EXPECT_EQ(Bytes(path), before);
    // SQLite may create an empty log just by opening a file in WAL mode, so only a log with bytes
    // in it counts as a write.
    EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0);
  }
  std::list<std::string> names;
  B_Database::GetDbList(server.c_str(), names);
  EXPECT_EQ(names, (std::list<std::string>{"main"}));
}

TEST_F(DbTest, DamagedJournalEntriesAreSetAsideAndTheRestIsUndone) {
  B_ObjOcc first = NewObject("first", 7, {100, 200});
  B_ObjOcc second = NewObject("second", 7, {300, 400});
  B_OID a = first.GetOID(), b = second.GetOID();
  std::string srv = server;
  // The child opens its own connection, because an SQLite connection must not be used across a
  // fork. It moves both occurrences in a bracket that is never ended, so its journal entries
  // outlive it.
  Peer dying = Peer::Start([&](Peer& self) {
    B_Database mine;
    mine.OpenDb(srv.c_str(), "main");
    mine.BeginBracket();
    B_ObjOcc x, y;
    x.transform(mine.GetObject(a));
    y.transform(mine.GetObject(b));
    x.Position({1, 1});
    y.Position({2, 2});
    self.Put('R');
    self.Get();
  });
  // Waiting for the R makes sure both positions were written before the kill; an exception in the
  // child would arrive as kFailed instead.
  ASSERT_EQ(dying.Get(), static_cast<uint32_t>('R'));
  dying.Kill();
  db->CloseDb();
  // One entry cut short, one naming a table that does not exist.
  std::string cut = "UPDATE journal SET image=substr(image, 1, 9) WHERE tbl='occs' AND rid=" +
                    std::to_string(b.Value());
  Sql(Path(), cut.c_str());
  // Copies pid, start, conn and bracket from a real entry, so the made-up one belongs to the same
  // dead session and only its table and row are wrong.
  Sql(Path(),
      "INSERT INTO journal(pid, start, conn, bracket, tbl, rid, existed, image)"
      " SELECT pid, start, conn, bracket, 'no_such_table', 5, 1, image FROM journal LIMIT 1");

  auto opened = Open();  // opens, and says what it could not undo
  std::vector<std::string> report = opened->RecoveryReport();
  // One line for the cut image and one for the unknown table; the entry for the first object is
  // undone without a line.
  EXPECT_EQ(report.size(), 2u);
  EXPECT_TRUE(Mentions(report, "set aside: row image cut")) << ::testing::PrintToString(report);
  EXPECT_TRUE(Mentions(report, "set aside: names an unknown table"));
  B_ObjOcc x, y;
  x.transform(opened->GetObject(a));
  y.transform(opened->GetObject(b));
  EXPECT_EQ(x.Position(), (bPosition_t{100, 200}));  // undone
  EXPECT_EQ(y.Position(), (bPosition_t{2, 2}));      // its image was lost
  EXPECT_EQ(B_TestHooks::JournalRows(*opened), 0);
  EXPECT_NO_THROW(Open());  // and every later open works
  opened.reset();

  std::vector<std::string> lines;
  // With false the check only reports. It still fails after a successful open, because the entries
  // set aside are kept until a repair discards them.
  EXPECT_FALSE(B_Database::CheckDb(server.c_str(), "main", false, lines));
  EXPECT_TRUE(Mentions(lines, "set aside")) << ::testing::PrintToString(lines);
  auto [checkRc, checkOut] = Admin("check " + server + " main");
  EXPECT_EQ(checkRc, 1);
  EXPECT_NE(checkOut.find("set aside: row image cut"), std::string::npos) << checkOut;
  auto [repairRc, repairOut] = Admin("repair " + server + " main");
  EXPECT_EQ(repairRc, 0) << repairOut;
  EXPECT_NE(repairOut.find("discarded: names an unknown table"), std::string::npos) << repairOut;
  auto [againRc, againOut] = Admin("check " + server + " main");
  EXPECT_EQ(againRc, 0) << againOut;
  EXPECT_EQ(againOut, "ok\n");
}

TEST_F(DbTest, CheckNamesTheOpenChangesOfLivingAndDeadSessions) {
  B_ObjOcc occ = NewObject("x");
  std::string srv = server;
  B_OID id = occ.GetOID();
  auto changer = [&](Peer& self) {
    B_Database mine;
    mine.OpenDb(srv.c_str(), "main");
    mine.BeginBracket();
    B_ObjOcc o;
    o.transform(mine.GetObject(id));
    o.Position({5, 5});
    self.Put('R');
    self.Get();
  };
  Peer living = Peer::Start(changer);
  ASSERT_EQ(living.Get(), static_cast<uint32_t>('R'));
  std::vector<std::string> lines;
  // An open change of a session that still runs is named in the lines but does not fail the check.
  EXPECT_TRUE(B_Database::CheckDb(server.c_str(), "main", false, lines));
  EXPECT_TRUE(Mentions(lines, "open change of a living session")) << ::testing::PrintToString(lines);
  // Kill also waits for the process, which matters because a killed child that has not been waited
  // for still holds its pid.
  living.Kill();
  lines.clear();
  EXPECT_FALSE(B_Database::CheckDb(server.c_str(), "main", false, lines));
  EXPECT_TRUE(Mentions(lines, "left by a dead session")) << ::testing::PrintToString(lines);
  lines.clear();
  // With true the check also repairs: the dead session's move to {5, 5} is undone, and the handle
  // of the fixture's own connection reads the old position.
  EXPECT_TRUE(B_Database::CheckDb(server.c_str(), "main", true, lines)) << ::testing::PrintToString(lines);
  EXPECT_EQ(occ.Position(), (bPosition_t{100, 200}));
}

TEST_F(DbTest, DamagedFilesOpenOrFailWithAReportAndCheckSaysWhat) {
  for (int i = 0; i < 300; ++i) NewObject(("object " + std::to_string(i)).c_str(), 7, {i, i});
  db->CloseDb();  // the last connection writes everything into the file
  const std::string clean = Bytes(Path());
  // The file must be longer than 32768 bytes, so that the block from 12288 to 16383, which the
  // first damage overwrites, lies well inside it and apart from the last block.
  ASSERT_GT(clean.size(), 8 * 4096u);
  struct Damage {
    const char* name;
    std::function<std::string(std::string)> apply;
  } damages[] = {
      {"a page overwritten",
       [](std::string s) {
         for (size_t i = 3 * 4096; i < 4 * 4096; ++i) s[i] = static_cast<char>(0xA5);
         return s;
       }},
      {"an index page overwritten",
       [](std::string s) {
         for (size_t i = s.size() - 4096; i < s.size(); ++i) s[i] = static_cast<char>(i * 7);
         return s;
       }},
      {"the file cut in half", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"the header damaged",
       [](std::string s) {
         // Byte 16 is the high byte of SQLite's page size, and 0x7F there can never give a power
         // of two; byte 21 is a fixed value of the header that 0x11 breaks.
         s[16] = 0x7F;
         s[21] = 0x11;
         return s;
       }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    // Each damage is applied to the undamaged bytes, so neither an earlier damage nor an earlier
    // repair carries over.
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << d.apply(clean);
    long code = ErrorCode([&] {
      B_Database other;
      other.OpenDb(server.c_str(), "main");
      // Listing the definitions reads further than opening does, so damage in later pages can show
      // here; ErrorCode lets anything but an ex_Db escape and fail the test.
      std::list<B_DbObject> defs;
      other.GetDefinitions(defs, 0);
    });
    // Zero is allowed because the damaged bytes may lie where neither call reads; the check below
    // must find the damage all the same.
    EXPECT_TRUE(code == 0 || code == ex_Db::StorageFailure || code == ex_Db::UnknownDatabase) << code;
    std::vector<std::string> lines;
    EXPECT_FALSE(B_Database::CheckDb(server.c_str(), "main", false, lines));
    EXPECT_FALSE(lines.empty());
    lines.clear();
    // The result of the repair is left open here; it only has to report something.
    B_Database::CheckDb(server.c_str(), "main", true, lines);
    EXPECT_FALSE(lines.empty());
  }
}
