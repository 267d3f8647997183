// Administration of model database servers: servers, databases, users, groups.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cfgstore.h"
#include "modeldb.h"
#include "seed.h"

namespace {

// Command-line front end to the model database library: main turns the arguments into a list, Run
// picks the branch for the first word and calls B_Database, and exceptions carry failures back to
// main, which prints them and sets the exit status. Branches that change or check something on an
// existing server pass through CheckAdmin first, and only then open a database. Passwords come in
// through Secret, from the environment or standard input, and are handed to Wipe after use. Seed
// builds up a server, its databases and the demonstration contents step by step, skipping what is
// there already.
const char* kHelp = R"(usage: modeldb-admin COMMAND [ARGUMENTS]

Commands:
  root                                   print the data root (the directory of the servers)
  create-server SERVER                   create a server and set its administrator password
  set-admin-password SERVER              replace the administrator password
  create-db SERVER DATABASE              create and initialise a database
  seed SERVER                            create the server if needed, its CFGSTORE database
                                         and a demonstration database "Demo" with a few models,
                                         and the demonstration report in the reports folder
                                         beside the servers; a second run changes nothing
  add-user SERVER DATABASE USER [--system]
                                         add a user with a password
  set-password SERVER DATABASE USER      replace a user's password
  add-group SERVER DATABASE NAME [PARENT]
                                         add a group under PARENT (default: the main group)
  grant SERVER DATABASE GROUP USER RIGHTS
                                         set a user's rights in a group (1 read, 2 change)
  list-servers | list-dbs SERVER | list-users SERVER DATABASE | list-groups SERVER DATABASE
  check SERVER DATABASE                  check the file's integrity, its journal and the owners
                                         of open changes; exit status 1 when damage is found
  repair SERVER DATABASE                 roll back what dead sessions left, discard journal
                                         entries that cannot be undone, rebuild the indexes;
                                         says what could not be mended (exit status 1)

Passwords are never taken from the command line. The administrator password is
read from the environment variable KEST_ADMIN_PASSWORD, a user's password from
KEST_USER_PASSWORD; when the variable is not set, the tool asks for it on the
terminal (without echo). Every command but create-server, seed of a new server,
root and the list commands checks the administrator password.

The data root is $KEST_DATA_DIR/servers when KEST_DATA_DIR is set, else the
registry value HKEY_CURRENT_USER\Software\KEST-Atrium\modeldb "DataRoot",
else $XDG_DATA_HOME/kest-atrium/servers (~/.local/share/kest-atrium/servers).
)";

// Answers the variable's value as it stands, so one that is set but empty counts as an answer and
// nothing is asked. Otherwise it reads one line; prompt and echo handling apply only to a
// terminal, so input can also be piped, with a command's two passwords on successive lines.
std::string Secret(const char* envName, const char* prompt) {
  if (const char* e = std::getenv(envName)) return e;
  std::string line;
  bool tty = isatty(STDIN_FILENO);
  termios old{};
  if (tty) {
    // Standard error keeps the prompt out of the command's own output.
    std::fprintf(stderr, "%s: ", prompt);
    tcgetattr(STDIN_FILENO, &old);
    // Only the echo bit changes, and in a copy; old keeps the settings to put back after the read.
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::getline(std::cin, line);
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fprintf(stderr, "\n");
  }
  return line;
}

void Wipe(std::string& s) {
  // The bytes have to be overwritten before clear(), after which size() is 0. A plain memset here
  // could be optimised away; explicit_bzero is not.
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

void CheckAdmin(const char* server) {
  std::string pw = Secret("KEST_ADMIN_PASSWORD", "administrator password");
  long rc = B_Database::isAdminUserOk(server, pw.c_str());
  Wipe(pw);
  if (rc != 0) throw ex_Db(ex_Db::LoginRefused, "administrator password");
}

void CreateDatabase(const char* server, const char* name) {
  B_Database db;
  db.CreateDb(server, name);
  db.InitializeDatabase(0, 0);
  db.CloseDb();
}

void Seed(const char* server) {
  std::list<std::string> names;
  try {
    // An UnknownServer error in this block means there is no server yet, and the handler creates
    // it. Other errors, such as LoginRefused after a wrong password, are passed on.
    B_Database::ExistSrv(server);
    CheckAdmin(server);
  } catch (const ex_Db& e) {
    if (e.GetErrorCode() != ex_Db::UnknownServer) throw;
    std::string pw = Secret("KEST_ADMIN_PASSWORD", "new administrator password");
    B_Database::CreateSrv(server, pw.c_str());
    Wipe(pw);
  }
  // has() works on this one snapshot, so databases created further down do not show up in it.
  B_Database::GetDbList(server, names);
  auto has = [&](const char* n) {
    for (auto& x : names)
      if (x == n) return true;
    return false;
  };
  if (!has(kCfgStoreDb)) CreateDatabase(server, kCfgStoreDb);
  // The contents go in as one change: a seed cut short leaves an empty
  // database, which the next seed fills.
  B_Database db;
  if (has("Demo")) {
    db.OpenDb(server, "Demo");
  } else {
    db.CreateDb(server, "Demo");
    db.InitializeDatabase(0, 0);
  }
  std::list<B_Model> models;
  db.GetModels(models);
  // A single model of any origin is enough to stop the filling.
  if (models.empty()) {
    db.BeginBracket();
    try {
      seed::CreateDemo(db);
    } catch (...) {
      db.CancelBracket();
      throw;
    }
    db.EndBracket();
  }
  db.CloseDb();
  // Also reached when Demo was filled by an earlier run, so a deleted report is written again.
  seed::WriteReport();
}

// The caller owns the result. Run puts it straight into a unique_ptr declared before any group or
// user handles, so those are destroyed ahead of the database.
B_Database* OpenDb(const char* server, const char* name) {
  auto* db = new B_Database();
  db->OpenDb(server, name);
  return db;
}

// Needs at least the command word in a, which main ensures. Only check and repair answer 1; other
// failures leave as exceptions.
int Run(const std::vector<std::string>& a) {
  auto need = [&](size_t n) {
    // a[0] is the command, hence n + 1: "create-db SERVER" has size 2, below the 3 that need(2)
    // asks for, and is refused before a[2] is touched.
    if (a.size() < n + 1) throw std::runtime_error("missing arguments; see --help");
  };
  const std::string& cmd = a[0];
  if (cmd == "root") {
    std::cout << B_Database::DataRoot() << "\n";
  } else if (cmd == "create-server") {
    need(1);
    std::string pw = Secret("KEST_ADMIN_PASSWORD", "new administrator password");
    B_Database::CreateSrv(a[1].c_str(), pw.c_str());
    Wipe(pw);
  } else if (cmd == "set-admin-password") {
    need(1);
    CheckAdmin(a[1].c_str());
    // A variable of its own, because KEST_ADMIN_PASSWORD has just supplied the old password;
    // sharing it would make old and new the same.
    std::string pw = Secret("KEST_NEW_ADMIN_PASSWORD", "new administrator password");
    B_Database::SetAdminPassword(a[1].c_str(), pw.c_str());
    Wipe(pw);
  } else if (cmd == "create-db") {
    need(2);
    CheckAdmin(a[1].c_str());
    CreateDatabase(a[1].c_str(), a[2].c_str());
  } else if (cmd == "seed") {
    need(1);
    Seed(a[1].c_str());
  } else if (cmd == "add-user" || cmd == "set-password") {
    need(3);
    CheckAdmin(a[1].c_str());
    std::unique_ptr<B_Database> db(OpenDb(a[1].c_str(), a[2].c_str()));
    // Asked for after the database is open, so a wrong database name fails before the user's
    // password is typed.
    std::string pw = Secret("KEST_USER_PASSWORD", "user password");
    if (cmd == "add-user") {
      db->CreateUser(a[3].c_str(), pw.c_str(), a.size() > 4 && a[4] == "--system");
    } else {
      B_User u = db->FindUser(a[3].c_str());
      if (!u.IsValid()) throw ex_Db(ex_Db::BadArgument, "no such user");
      u.SetPassword(pw.c_str());
    }
    Wipe(pw);
  } else if (cmd == "add-group") {
    need(3);
    CheckAdmin(a[1].c_str());
    std::unique_ptr<B_Database> db(OpenDb(a[1].c_str(), a[2].c_str()));
    B_Group parent = B_KestRoot::GetKestRoot(*db, 0).RootGroup(0);
    if (a.size() > 4) {
      std::list<B_Group> groups;
      db->GetGroups(groups);
      // Emptied first so that an unknown name is refused instead of falling back to the main
      // group. The loop has no break: of several groups with this name, the last one listed is
      // taken.
      parent = B_Group();
      for (auto& g : groups)
        if (g.Name() == a[4]) parent = g;
      if (!parent.IsValid()) throw ex_Db(ex_Db::BadArgument, "no such parent group");
    }
    db->CreateGroup(a[3].c_str(), parent);
  } else if (cmd == "grant") {
    need(5);
    CheckAdmin(a[1].c_str());
    std::unique_ptr<B_Database> db(OpenDb(a[1].c_str(), a[2].c_str()));
    std::list<B_Group> groups;
    db->GetGroups(groups);
    B_Group group;
    for (auto& g : groups)
      if (g.Name() == a[3]) group = g;
    B_User user = db->FindUser(a[4].c_str());
    if (!group.IsValid() || !user.IsValid()) throw ex_Db(ex_Db::BadArgument, "no such group or user");
    // stol throws when the argument does not start with a number, so SetRight is not reached and
    // main prints the error.
    group.SetRight(user, std::stol(a[5]));
  } else if (cmd == "check" || cmd == "repair") {
    need(2);
    CheckAdmin(a[1].c_str());
    std::vector<std::string> report;
    // One call serves both commands, with the flag asking for repair. The report is printed
    // whatever the outcome; ok only decides the exit status.
    bool ok = B_Database::CheckDb(a[1].c_str(), a[2].c_str(), cmd == "repair", report);
    for (auto& line : report) std::cout << line << "\n";
    return ok ? 0 : 1;
  } else if (cmd == "list-servers") {
    std::list<std::string> names;
    B_Database::GetSrvList(names);
    for (auto& n : names) std::cout << n << "\n";
  } else if (cmd == "list-dbs") {
    need(1);
    std::list<std::string> names;
    B_Database::GetDbList(a[1].c_str(), names);
    for (auto& n : names) std::cout << n << "\n";
  } else if (cmd == "list-users" || cmd == "list-groups") {
    need(2);
    std::unique_ptr<B_Database> db(OpenDb(a[1].c_str(), a[2].c_str()));
    if (cmd == "list-users") {
      std::list<B_User> users;
      db->GetUsers(users);
      for (auto& u : users) std::cout << u.Name() << (u.isSystem() ? " (system)" : "") << "\n";
    } else {
      std::list<B_Group> groups;
      db->GetGroups(groups);
      for (auto& g : groups) {
        B_Group p = g.Parent(0);
        // A group "Processes" under "Main" prints as "Processes < Main", one without a parent as
        // its name alone.
        std::cout << g.Name() << (p.IsValid() ? " < " + p.Name() : std::string()) << "\n";
      }
    }
  } else {
    throw std::runtime_error("unknown command " + cmd + "; see --help");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << kHelp;
    return args.empty() ? 2 : 0;
  }
  try {
    return Run(args);
  } catch (const ex_Db& e) {
    std::cerr << "modeldb-admin: " << e.GetErrorText() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "modeldb-admin: " << e.what() << "\n";
  }
  // Reached only after an exception. A check that finds damage also ends with 1, so only the
  // message on standard error tells the two apart.
  return 1;
}
