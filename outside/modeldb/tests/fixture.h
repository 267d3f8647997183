// A server with one initialised database per test, and a second connection.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "cfgstore.h"
#include "modeldb.h"

namespace modeldb_test {

inline const char* kAdminPassword = "Adm1n-Secret-Passphrase";

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    server = "srv" + std::to_string(++n);
    B_Database::CreateSrv(server.c_str(), kAdminPassword);
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    root = B_KestRoot::GetKestRoot(*db, 0);
    group = root.RootGroup(0);
    en = root.GetLanguage(1033, 0);
    de = root.GetLanguage(1031, 0);
    fss = root.GetDefaultFontStyleSheet(0);
  }
  void TearDown() override { B_TestHooks::Clear(); }

  std::unique_ptr<B_Database> Open() {
    auto other = std::make_unique<B_Database>();
    other->OpenDb(server.c_str(), "main");
    return other;
  }
  std::string Path() const { return B_Database::DataRoot() + "/" + server + "/main.kdb"; }

  // An object definition with one occurrence and a name in English.
  B_ObjOcc NewObject(const char* name, long type = 7, bPosition_t at = {100, 200}) {
    B_ObjDef def = db->CreateObjDef(type, group);
    def.CreateAttrTextDef(1, en, name);
    return db->CreateObjOcc(model(), def, 12, at, {300, 150});
  }
  B_Model& model() {
    if (!m_model.IsValid()) m_model = db->CreateModel(1, group);
    return m_model;
  }

  std::string server;
  std::unique_ptr<B_Database> db;
  B_KestRoot root;
  B_Group group;
  B_Language en, de;
  B_FontStyleSheet fss;

 private:
  B_Model m_model;
};

// Every row of every content table, as text, in id order.
std::string DumpContent(const std::string& path);

template <class F>
long ErrorCode(F&& f) {
  try {
    f();
  } catch (const ex_Db& e) {
    return e.GetErrorCode();
  }
  return 0;
}

}  // namespace modeldb_test
