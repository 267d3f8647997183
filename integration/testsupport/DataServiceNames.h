// What the tests of object lists between programs share: the data service by
// its ProgID, and an object's name as a program reads it from the database.
#pragma once

#include <dragdata/IDataSource.h>
#include <modeldb.h>
#include <objbase.h>

#include <memory>
#include <string>

namespace kest::testing {

inline IDataSource* DataService() {
  CLSID clsid;
  IDataSource* svc = nullptr;
  if (CLSIDFromProgID(u"KEST.DATASOURCE", &clsid) != S_OK) return nullptr;
  if (CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IDataSource, reinterpret_cast<void**>(&svc)) != S_OK)
    return nullptr;
  return svc;
}

// The name attribute's text in the locale, "<none>" for no object and
// "<unnamed>" without a name.
inline std::string NameOf(B_Database& db, const B_OID& oid, long nameAttr = 1, long locale = 1033) {
  B_AttrDefObject holder;
  if (!holder.transform(db.GetObject(oid))) return "<none>";
  B_Language language = B_KestRoot::GetKestRoot(db, 0).GetLanguage(locale, 0);
  B_AttrDef value = holder.FindAttrDef(nameAttr, language);
  if (!value.IsValid()) return "<unnamed>";
  return B_AttrTextDef(value).String();
}

// A new server with one database "models" holding two named definitions,
// "Order" and "Invoice".
struct NamedModels {
  std::unique_ptr<B_Database> db;
  B_Language language;
  B_Group group;
  B_ObjDef order, invoice;
};
inline NamedModels NewNamedModels(const std::string& server, const char* passphrase, long nameAttr = 1,
                                  long locale = 1033) {
  NamedModels m;
  B_Database::CreateSrv(server.c_str(), passphrase);
  m.db = std::make_unique<B_Database>();
  m.db->CreateDb(server.c_str(), "models");
  m.db->InitializeDatabase(0, 0);
  B_KestRoot root = B_KestRoot::GetKestRoot(*m.db, 0);
  m.language = root.GetLanguage(locale, 0);
  m.group = root.RootGroup(0);
  m.order = m.db->CreateObjDef(1, m.group);
  m.invoice = m.db->CreateObjDef(2, m.group);
  m.order.CreateAttrTextDef(nameAttr, m.language, "Order");
  m.invoice.CreateAttrTextDef(nameAttr, m.language, "Invoice");
  return m;
}

}  // namespace kest::testing
