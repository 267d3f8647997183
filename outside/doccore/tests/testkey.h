// A document key for the tests: server, database and a list of object ids,
// answering the base, database, id-list and single-id key interfaces.
#pragma once

#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>

namespace doctest {

// One object behind four interfaces with a single shared count. Its lifetime belongs to the test
// that created it and not to that count.
class TestKey final : public IBaseDocKey, public IDBDocKey, public IMultiDocKey, public ISingleDocKey {
 public:
  TestKey(const char* server, const char* database, B_OID oid = B_OID())
      : m_server(server), m_database(database) {
    // A null id is not stored, so leaving out the last argument makes a key with an empty list.
    if (!oid.IsNull()) m_oids.push_back(oid);
  }
  TestKey(const char* server, const char* database, const ostk::list<B_OID>& oids)
      : m_server(server), m_database(database), m_oids(oids) {}
  // Each interface is a separate base with its own address, so the pointer must be cast to the
  // matching base before it goes out as void. IUnknown is answered through IBaseDocKey, which
  // gives one identity whichever interface asks.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseDocKey))
      *out = static_cast<IBaseDocKey*>(this);
    else if (IsEqualGUID(iid, IID_IDBDocKey))
      *out = static_cast<IDBDocKey*>(this);
    else if (IsEqualGUID(iid, IID_IMultiDocKey))
      *out = static_cast<IMultiDocKey*>(this);
    else if (IsEqualGUID(iid, IID_ISingleDocKey))
      *out = static_cast<ISingleDocKey*>(this);
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }  // lives in the test
  // Equality is identity: two keys with the same server, database and ids are still different.
  STDMETHOD_(BOOL, IsEqual)(IBaseDocKey* other) override { return other == this; }
  STDMETHOD_(BOOL, IsLess)(IBaseDocKey*) override { return FALSE; }
  // Copies nothing and answers 1, while the id-list methods below answer 0.
  STDMETHOD_(long, Assign)(IBaseDocKey*) override { return 1; }
  STDMETHOD_(GUID, GetKeyClass)() override { return GUID{}; }
  STDMETHOD_(void, SetValue)(const GUID&) override {}
  STDMETHOD_(GUID, GetValue)() override { return GUID{}; }
  STDMETHOD_(void, SetServer)(const CString& s) override { m_server = s; }
  STDMETHOD_(CString, GetServer)() override { return m_server; }
  STDMETHOD_(void, SetDatabase)(const CString& d) override { m_database = d; }
  STDMETHOD_(CString, GetDatabase)() override { return m_database; }
  STDMETHOD_(long, GetOids)(ostk::list<B_OID>& out) override {
    out = m_oids;
    return 0;
  }
  STDMETHOD_(long, SetOids)(const ostk::list<B_OID>& in) override {
    m_oids = in;
    return 0;
  }
  // Appends without a check, so duplicates and null ids are kept, unlike in the single-id
  // constructor.
  STDMETHOD_(long, AddOid)(const B_OID& oid) override {
    m_oids.push_back(oid);
    return 0;
  }
  STDMETHOD_(long, ClearOids)() override {
    m_oids.clear();
    return 0;
  }
  // The single-id view of the same list: the first id, or a null one when the list is empty.
  STDMETHOD_(B_OID, GetOid)() override { return m_oids.empty() ? B_OID() : m_oids.front(); }
  // Replaces the whole list by this one id, so ids added earlier are gone.
  STDMETHOD_(void, SetOid)(const B_OID& oid) override { m_oids.assign(1, oid); }
  // Starts at 1 for the test's own hold and is public, so a test can read the balance.
  ULONG refs = 1;

 private:
  CString m_server, m_database;
  ostk::list<B_OID> m_oids;
};

}  // namespace doctest
