// The administrator's check and repair of one database file.
#include <sqlite3.h>

#include "conn_internal.h"
#include "server.h"

namespace {

// Integrity problems as SQLite states them; empty when the file is sound.
std::vector<std::string> Integrity(sqlite3* db) {
  std::vector<std::string> out;
  mdb::Stmt s(db, "PRAGMA integrity_check(100)");
  while (s.Step()) {
    std::string line = s.Text(0);
    if (line != "ok") out.push_back(line);
  }
  return out;
}

// Journal entries that cannot be undone, with the reason.
void DamagedEntries(sqlite3* db, std::vector<std::string>& report, bool& ok) {
  // Entries of living sessions are examined too. This is a dry run: images are decoded but nothing
  // is written back.
  mdb::Stmt s(db, "SELECT seq, tbl, rid, existed, image FROM journal ORDER BY seq");
  while (s.Step()) {
    std::string tbl = s.Text(1), why;
    std::vector<unsigned char> image = s.Blob(4);
    // Despite its name, the column existed holds the kind of the entry, which decides how image is
    // read.
    int64_t kind = s.Int(3);
    if (!mdb::KnownTable(tbl)) {
      why = "names an unknown table";
    } else if (kind == mdb::kJournalCreated) {
      std::vector<uint32_t> ids;
      // The decoded ids are dropped; only a reason left in why matters here.
      mdb::DecodeCreated(image.data(), image.size(), ids, why);
    } else if (kind == mdb::kJournalImage) {
      std::vector<mdb::ImageValue> values;
      // The first value of a row image must be the integer id of the row it was taken from. An
      // entry with rid 42 whose image starts with 41 is reported, since undoing it would touch the
      // wrong row.
      if (mdb::DecodeRow(image.data(), image.size(), values, why) &&
          (values[0].type != SQLITE_INTEGER || values[0].i != s.Int(2)))
        why = "image of another row";
    } else if (kind != mdb::kJournalAbsent) {
      why = "entry of unknown kind";
    }
    if (why.empty()) continue;
    ok = false;
    report.push_back("journal entry " + std::to_string(s.Int(0)) + " (table '" + tbl + "', row " +
                     std::to_string(s.Int(2)) + ") cannot be undone: " + why);
  }
}

}  // namespace

// Lines are appended to report, which is not cleared first. Without repair the file is opened
// read-only; with repair it is opened like any database, so recovery runs before the checks.
bool B_Database::CheckDb(const char* server, const char* database, bool repair,
                         std::vector<std::string>& report) {
  ExistSrv(server);
  std::string path = mdb::DbPath(server, database);
  std::string why;
  if (mdb::CheckModelFile(path, why) != 0) {
    report.push_back("cannot be opened: " + why);
    return false;
  }
  bool ok = true;
  if (!repair) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      // The message belongs to the handle, so it is copied before the close.
      report.push_back(std::string("cannot be read: ") + sqlite3_errmsg(db));
      sqlite3_close(db);
      return false;
    }
    sqlite3_busy_timeout(db, 10000);
    try {
      for (auto& line : Integrity(db)) {
        ok = false;
        report.push_back("integrity: " + line);
      }
      DamagedEntries(db, report, ok);
      // UNION merges duplicates, so a connection with journal entries, locks and claims gives one
      // row. One that holds only locks shows 0 journal entries.
      mdb::Stmt owners(db,
                       "SELECT pid, start, conn, (SELECT count(*) FROM journal j WHERE j.start=o.start AND "
                       "j.conn=o.conn) FROM (SELECT pid, start, conn FROM journal UNION SELECT pid, start, conn "
                       "FROM locks UNION SELECT pid, start, conn FROM claims) o");
      while (owners.Step()) {
        // Liveness is judged by the session in start; the process id is only printed.
        bool alive = mdb::SessionAlive(path, owners.Int(1));
        // A living session's open change is normal, so the report can list it and still end with
        // "ok".
        if (!alive) ok = false;
        report.push_back(std::string(alive ? "open change of a living session" : "left by a dead session") +
                         " (process " + std::to_string(owners.Int(0)) + ", connection " +
                         std::to_string(owners.Int(2)) + "): " + std::to_string(owners.Int(3)) +
                         " journal entries" + (alive ? "" : ", rolled back by repair"));
      }
      mdb::Stmt aside(db, "SELECT seq, tbl, rid, reason FROM journal_damaged ORDER BY seq");
      while (aside.Step()) {
        ok = false;
        report.push_back("journal entry " + std::to_string(aside.Int(0)) + " (table '" + aside.Text(1) +
                         "', row " + std::to_string(aside.Int(2)) + ") set aside: " + aside.Text(3));
      }
    } catch (const ex_Db& e) {
      ok = false;
      report.push_back(std::string("cannot be read: ") + e.what());
    }
    sqlite3_close(db);
    if (ok) report.push_back("ok");
    return ok;
  }
  // Opening rolls back what dead owners left and sets aside what cannot be.
  B_Database db;
  try {
    db.OpenDb(server, database);
  } catch (const ex_Db& e) {
    report.push_back(std::string("cannot be opened: ") + e.what());
    return false;
  }
  for (auto& line : db.RecoveryReport()) report.push_back(line);
  mdb::Conn& c = *db.Connection();
  try {
    std::vector<std::string> damaged = Integrity(c.Db());
    if (!damaged.empty()) {
      // REINDEX rebuilds indexes from the table rows, so it cures index damage only. The second
      // check decides what remains.
      mdb::Exec(c.Db(), "REINDEX");
      report.push_back("indexes rebuilt");
      damaged = Integrity(c.Db());
    }
    for (auto& line : damaged) {
      ok = false;
      report.push_back("cannot repair: " + line);
    }
    // Listing and deleting share one write transaction, so no other connection can add an entry in
    // between that would be deleted unreported.
    c.Write([&] {
      mdb::Stmt& s = c.Q("SELECT seq, tbl, rid, reason FROM journal_damaged ORDER BY seq");
      while (s.Step())
        report.push_back("journal entry " + std::to_string(s.Int(0)) + " (table '" + s.Text(1) + "', row " +
                         std::to_string(s.Int(2)) + ") discarded: " + s.Text(3));
      // Q resets the statements handed out before, so the loop over s must be finished by now.
      c.Q("DELETE FROM journal_damaged").Run();
    });
  } catch (const ex_Db& e) {
    ok = false;
    report.push_back(std::string("cannot repair: ") + e.what());
  }
  // This also ends the report of a file that needed no repair.
  if (ok) report.push_back("repaired");
  return ok;
}
