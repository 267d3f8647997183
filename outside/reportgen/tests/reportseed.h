// A small model database for report tests: the group "Processes" with the
// models "Order handling" (two objects joined by a connection) and
// "Billing" (one object), and the group "Other" with the model "Elsewhere".
// Names are attribute 1, descriptions attribute 9, in English.
#pragma once

#include <modeldb.h>

#include <memory>
#include <string>

namespace reporttest {

class ReportSeed {
 public:
  explicit ReportSeed(B_Database& db) : m_db(db) {
    B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
    m_en = root.GetLanguage(1033, 0);
    B_Group top = root.RootGroup(0);
    B_Group processes = db.CreateGroup("Processes", top);
    B_Group other = db.CreateGroup("Other", top);
    B_Model orders = Model(processes, "Order handling");
    B_ObjOcc receive = Object(orders, processes, "Receive order", {100, 100});
    B_ObjOcc check = Object(orders, processes, "Check stock", {600, 100});
    B_ObjDef rd, cd;
    rd.transform(receive.Definition(0));
    cd.transform(check.Definition(0));
    B_CxnDef flow = db.CreateCxnDef(50, rd, cd, processes);
    db.CreateCxnOcc(orders, flow, receive, check, {{400, 175}, {600, 175}});
    B_Model billing = Model(processes, "Billing");
    Object(billing, processes, "Write invoice", {100, 100});
    Model(other, "Elsewhere");
  }

  B_Model Model(const B_Group& group, const char* name) {
    B_Model m = m_db.CreateModel(1, group);
    m.CreateAttrTextDef(1, m_en, name);
    return m;
  }
  B_ObjOcc Object(const B_Model& model, const B_Group& group, const char* name, bPosition_t at) {
    B_ObjDef def = m_db.CreateObjDef(7, group);
    def.CreateAttrTextDef(1, m_en, name);
    def.CreateAttrTextDef(9, m_en, std::string(name) + " (description)");
    return m_db.CreateObjOcc(model, def, 12, at, {300, 150});
  }

 private:
  B_Database& m_db;
  B_Language m_en;
};

// Opens a new server and database "Demo" with the seed.
inline std::unique_ptr<B_Database> SeededDatabase(const std::string& server) {
  B_Database::CreateSrv(server.c_str(), "Report-Admin-Passphrase-1");
  auto db = std::make_unique<B_Database>();
  db->CreateDb(server.c_str(), "Demo");
  db->InitializeDatabase(0, 0);
  ReportSeed seed(*db);
  return db;
}

}  // namespace reporttest
