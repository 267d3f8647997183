// A temporary model database server for document tests: the connection
// service loaded by ProgID, a database "models" with the users ann (read and
// change) and bob (read), two models, and ann logged in.
#pragma once

#include <map>
#include <docmanager/IDocManager.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <dbconnect/IDatabaseConnect.h>
#include <modeldoc/AtriumInfo.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

#include "testkey.h"

namespace doctest {

inline const char* kAdmin = "Doc-Admin-Passphrase-7";
inline const char* kPassword = "Ann-Doc-Passphrase-3";
constexpr long kModelType = 1;
constexpr long kObjType = 1;

// The pointer comes with a reference the caller must release. A null source or a refused interface
// gives null.
template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

// The document manager as the core sees it: it answers the process's
// connection service and keeps the open documents it is told of.
class Manager final : public IDocManager {
 public:
  // No reference is taken on the service, so the fixture has to keep its own while the manager is
  // in use.
  explicit Manager(IDatabaseConnect* dbc) : m_dbc(dbc) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    // The request goes on to the service itself, so the pointer handed out is counted there,
    // unlike the fixed counts of this class.
    if (IsEqualGUID(iid, IID_IDatabaseConnect)) return m_dbc->QueryInterface(iid, out);
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDocManager)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  // The fixture's unique_ptr owns the manager, so counting would have no effect on its life.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetDatabaseConnect)(IDatabaseConnect** out) override {
    return m_dbc->QueryInterface(IID_IDatabaseConnect, reinterpret_cast<void**>(out));
  }
  STDMETHOD(RegisterDocument)(IBaseDoc* document, IBaseDocKey* key) override {
    // The key is stored as a bare pointer without a reference; the entry is good only while the
    // document is open.
    open[document] = key;
    return S_OK;
  }
  STDMETHOD(UnregisterDocument)(IBaseDoc* document) override { return open.erase(document) ? S_OK : 1; }
  STDMETHOD(GetMethodManager)(IUnknown** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD_(long, GetDocumentCount)() override { return static_cast<long>(open.size()); }
  STDMETHOD(FindDocument)(IBaseDocKey*, IBaseDoc** out) override {
    *out = nullptr;
    return 1;
  }
  std::map<IBaseDoc*, IBaseDocKey*> open;

 private:
  IDatabaseConnect* m_dbc;
};

class DbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the counter together keep servers apart: the second test in process 4711
    // uses docs4711_2, so neither parallel runs nor earlier tests share its data.
    static int n = 0;
    server = ("docs" + std::to_string(getpid()) + "_" + std::to_string(++n)).c_str();
    B_Database::CreateSrv(server, kAdmin);
    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"Kest.DbConnect.4", &clsid));
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDatabaseConnect,
                                     reinterpret_cast<void**>(&dbc)));
    manager = std::make_unique<Manager>(dbc);
    info.pDocManager = manager.get();
    ServerEntry entry{server};
    ASSERT_EQ(0, dbc->AddServer(&entry));
    CString db = "models", admin = kAdmin;
    ASSERT_EQ(0, dbc->CreateDatabase(&server, &db, &admin));
    {
      // This connection lives only in the inner block, so it is gone before ann logs in and
      // documents open.
      B_Database h;
      h.OpenDb(server, "models");
      B_User ann = h.CreateUser("ann", kPassword);
      B_User bob = h.CreateUser("bob", kPassword);
      B_Group root = B_KestRoot::GetKestRoot(h, 0).RootGroup(0);
      root.SetRight(ann, B_Group::kRightRead | B_Group::kRightChange);
      root.SetRight(bob, B_Group::kRightRead);
      modelOid = h.CreateModel(kModelType, root).GetOID();
      otherModelOid = h.CreateModel(kModelType, root).GetOID();
    }
    Login("ann");
  }

  void TearDown() override {
    if (dbc) {
      // Zero shows that every document has given back its reference to the service, so documents
      // must be closed before this runs.
      EXPECT_EQ(0u, dbc->Release());
    }
  }

  void Login(const char* user) {
    // Both users have the same password, so the name alone selects the rights.
    CString db = "models", u = user, p = kPassword;
    ASSERT_EQ(0, dbc->Login(&server, &db, &u, &p, FALSE));
  }

  // What another connection sees now.
  long CountOccs(B_OID model) {
    B_Database h;
    h.OpenDb(server, "models");
    B_Model m;
    m.transform(h.GetObject(model));
    std::list<B_DbObject> occs;
    m.GetOccs(occs, 0);
    long n = 0;
    // The list may hold occurrences of other classes too; the comparison adds 1 for an object
    // occurrence and 0 for the rest.
    for (auto& o : occs) n += o.ClassID() == kClsObjOcc;
    return n;
  }

  TestKey* Key(B_OID oid) {
    // Documents and the manager point at these keys, so they stay until the fixture itself goes.
    // Holding them by unique_ptr keeps their addresses steady when the vector grows.
    keys.push_back(std::make_unique<TestKey>(server, "models", oid));
    return keys.back().get();
  }

  CString server;
  IDatabaseConnect* dbc = nullptr;
  std::unique_ptr<Manager> manager;
  AtriumInfo info;
  B_OID modelOid, otherModelOid;
  std::vector<std::unique_ptr<TestKey>> keys;
};

}  // namespace doctest
