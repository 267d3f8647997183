// The change-notification hub: sinks registered for single objects of a
// database or for the whole database, each with a mask of change kinds, and
// the delivery of a batch of changes to every interested sink but the sender.
#pragma once

#include <afx.h>
#include <dbconnect/IDatabaseWatch.h>

#include <cstring>
#include <map>
#include <vector>

class YDbChangeHub {
 public:
  YDbChangeHub() = default;
  // Releases the reference of every registration still held.
  ~YDbChangeHub();
  YDbChangeHub(const YDbChangeHub&) = delete;
  YDbChangeHub& operator=(const YDbChangeHub&) = delete;

  HRESULT AdviseObjects(IUnknown* sink, const CString& keyB, const CString& keyA, DWORD mask,
                        const ostk::list<B_OID>& objects);
  HRESULT AdviseObject(IUnknown* sink, const CString& keyB, const CString& keyA, DWORD mask, const B_OID& object);
  HRESULT AdviseDatabase(IUnknown* sink, const CString& keyB, const CString& keyA, DWORD mask);
  HRESULT UnadviseObjects(IUnknown* sink, const CString& keyB, const CString& keyA,
                          const ostk::list<B_OID>& objects);
  HRESULT UnadviseObject(IUnknown* sink, const CString& keyB, const CString& keyA, const B_OID& object);
  HRESULT UnadviseAll(IUnknown* sink);
  HRESULT UnadviseDatabase(IUnknown* sink, const CString& keyB, const CString& keyA);
  // keyB and keyA are handed to the sinks as given.
  HRESULT NotifyChange(IUnknown* sender, CString* keyB, CString* keyA, const ostk::list<DbChangeRecord>& changes);

  // Registrations held, for tests: the mask of one, 0 when there is none.
  DWORD ObjectMask(IUnknown* sink, const CString& keyB, const CString& keyA, const B_OID& object) const;
  DWORD DatabaseMask(IUnknown* sink, const CString& keyB, const CString& keyA) const;
  bool IsEmpty() const { return m_objectSinks.empty() && m_databaseSinks.empty(); }

 private:
  struct Key {
    CString a, b;
    friend bool operator<(const Key& x, const Key& y) {
      int c = std::strcmp(x.a, y.a);
      return c != 0 ? c < 0 : std::strcmp(x.b, y.b) < 0;
    }
  };
  using SinkMap = std::map<IUnknown*, DWORD>;
  using ObjectMap = std::map<B_OID, SinkMap>;
  // Sinks whose registration went away; released once the maps are settled, so
  // that a sink's own release cannot reach maps in the middle of a change.
  using Released = std::vector<IUnknown*>;

  static Key MakeKey(const CString& keyB, const CString& keyA) { return Key{keyA, keyB}; }
  static void AddObject(ObjectMap& objects, IUnknown* sink, DWORD mask, const B_OID& object);
  static void RemoveSink(SinkMap& sinks, IUnknown* sink, Released& released);
  void UnadviseDatabase(IUnknown* sink, const Key& key, Released& released);
  static void ReleaseAll(const Released& released);

  std::map<Key, ObjectMap> m_objectSinks;
  std::map<Key, SinkMap> m_databaseSinks;
};
