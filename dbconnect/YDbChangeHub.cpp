/*
 * Registers COM sinks under a pair of keys, either for single objects or for the whole database,
 * and hands each one the changes its mask selects. Every registration owns one reference to its
 * sink, and advising again only widens the mask. Removal first takes the entries out of the maps
 * and collects the pointers, then releases them, because a release can run foreign code that calls
 * back in. Delivery follows the same idea: it sorts the changes into one batch per sink before the
 * first callback, so callbacks are free to alter the registrations.
 */
#include "YDbChangeHub.h"

#include <dbconnect/IDatabaseConnect.h>

YDbChangeHub::~YDbChangeHub() {
  // Taken out first: a sink released here may still call the hub.
  auto objects = std::move(m_objectSinks);
  auto databases = std::move(m_databaseSinks);
  // A moved-from map is valid but its content is unspecified, so the clear makes sure a call from
  // a sink finds it empty.
  m_objectSinks.clear();
  m_databaseSinks.clear();
  Released released;
  // A sink is listed once per registration: one registered for two objects and for the database
  // appears three times and gets three releases.
  for (auto& [key, objs] : objects)
    for (auto& [oid, sinks] : objs)
      for (auto& [sink, mask] : sinks) released.push_back(sink);
  for (auto& [key, sinks] : databases)
    for (auto& [sink, mask] : sinks) released.push_back(sink);
  ReleaseAll(released);
}

// Repeated pointers are expected, as each stands for a separate reference.
void YDbChangeHub::ReleaseAll(const Released& released) {
  for (IUnknown* sink : released) sink->Release();
}

// Bits are only added: advising with 1 and later with 4 leaves the mask 5 and a single reference.
// To narrow a mask, the sink has to be removed and registered again.
void YDbChangeHub::AddObject(ObjectMap& objects, IUnknown* sink, DWORD mask, const B_OID& object) {
  SinkMap& sinks = objects[object];
  auto it = sinks.find(sink);
  if (it == sinks.end()) {
    sink->AddRef();
    it = sinks.emplace(sink, 0).first;
  }
  it->second |= mask;
}

// A sink that is not registered adds nothing to the list, which keeps releases equal to the
// references taken. An emptied map is left for the caller to prune.
void YDbChangeHub::RemoveSink(SinkMap& sinks, IUnknown* sink, Released& released) {
  auto it = sinks.find(sink);
  if (it == sinks.end()) return;
  sinks.erase(it);
  released.push_back(sink);
}

HRESULT YDbChangeHub::AdviseObjects(IUnknown* sink, const CString& keyB, const CString& keyA, DWORD mask,
                                    const ostk::list<B_OID>& objects) {
  if (!sink) return KEST_DBC_FAILED;
  ObjectMap& objs = m_objectSinks[MakeKey(keyB, keyA)];
  for (const B_OID& oid : objects) AddObject(objs, sink, mask, oid);
  return S_OK;
}

HRESULT YDbChangeHub::AdviseObject(IUnknown* sink, const CString& keyB, const CString& keyA, DWORD mask,
                                   const B_OID& object) {
  if (!sink) return KEST_DBC_FAILED;
  AddObject(m_objectSinks[MakeKey(keyB, keyA)], sink, mask, object);
  return S_OK;
}

HRESULT YDbChangeHub::AdviseDatabase(IUnknown* sink, const CString& keyB, const CString& keyA, DWORD mask) {
  if (!sink) return KEST_DBC_FAILED;
  SinkMap& sinks = m_databaseSinks[MakeKey(keyB, keyA)];
  auto it = sinks.find(sink);
  if (it == sinks.end()) {
    sink->AddRef();
    it = sinks.emplace(sink, 0).first;
  }
  it->second |= mask;
  return S_OK;
}

// Objects without registrations are skipped and the result is still S_OK; only a null sink or
// unknown keys fail. UnadviseObject, in contrast, also fails for an unknown object.
HRESULT YDbChangeHub::UnadviseObjects(IUnknown* sink, const CString& keyB, const CString& keyA,
                                      const ostk::list<B_OID>& objects) {
  if (!sink) return KEST_DBC_FAILED;
  auto k = m_objectSinks.find(MakeKey(keyB, keyA));
  if (k == m_objectSinks.end()) return KEST_DBC_FAILED;
  Released released;
  for (const B_OID& oid : objects) {
    auto o = k->second.find(oid);
    if (o == k->second.end()) continue;
    RemoveSink(o->second, sink, released);
    if (o->second.empty()) k->second.erase(o);
    // Erasing the entry invalidates k, so the loop must stop here; the remaining objects could
    // have no registrations anyway.
    if (k->second.empty()) {
      m_objectSinks.erase(k);
      break;
    }
  }
  ReleaseAll(released);
  return S_OK;
}

HRESULT YDbChangeHub::UnadviseObject(IUnknown* sink, const CString& keyB, const CString& keyA,
                                     const B_OID& object) {
  if (!sink) return KEST_DBC_FAILED;
  auto k = m_objectSinks.find(MakeKey(keyB, keyA));
  if (k == m_objectSinks.end()) return KEST_DBC_FAILED;
  auto o = k->second.find(object);
  if (o == k->second.end()) return KEST_DBC_FAILED;
  Released released;
  RemoveSink(o->second, sink, released);
  if (o->second.empty()) k->second.erase(o);
  if (k->second.empty()) m_objectSinks.erase(k);
  ReleaseAll(released);
  return S_OK;
}

// Collects without releasing, so that UnadviseAll can work through several keys before any sink
// code runs.
void YDbChangeHub::UnadviseDatabase(IUnknown* sink, const Key& key, Released& released) {
  auto k = m_objectSinks.find(key);
  if (k != m_objectSinks.end()) {
    for (auto o = k->second.begin(); o != k->second.end();) {
      RemoveSink(o->second, sink, released);
      // Erasing returns the next iterator; advancing o after its own erasure would be invalid.
      o = o->second.empty() ? k->second.erase(o) : std::next(o);
    }
    if (k->second.empty()) m_objectSinks.erase(k);
  }
  auto d = m_databaseSinks.find(key);
  if (d != m_databaseSinks.end()) {
    RemoveSink(d->second, sink, released);
    if (d->second.empty()) m_databaseSinks.erase(d);
  }
}

HRESULT YDbChangeHub::UnadviseDatabase(IUnknown* sink, const CString& keyB, const CString& keyA) {
  Released released;
  UnadviseDatabase(sink, MakeKey(keyB, keyA), released);
  ReleaseAll(released);
  return S_OK;
}

HRESULT YDbChangeHub::UnadviseAll(IUnknown* sink) {
  if (!sink) return KEST_DBC_FAILED;
  Released released;
  // The keys are copied because UnadviseDatabase erases map entries, which would break a loop
  // running over the maps themselves.
  std::vector<Key> keys;
  for (auto& [key, objs] : m_objectSinks) keys.push_back(key);
  for (auto& [key, sinks] : m_databaseSinks)
    if (!m_objectSinks.count(key)) keys.push_back(key);
  for (const Key& key : keys) UnadviseDatabase(sink, key, released);
  ReleaseAll(released);
  return S_OK;
}

HRESULT YDbChangeHub::NotifyChange(IUnknown* sender, CString* keyB, CString* keyA,
                                   const ostk::list<DbChangeRecord>& changes) {
  // Null keys are looked up as empty strings, but the sinks still receive the original pointers.
  const Key key = MakeKey(keyB ? *keyB : CString(), keyA ? *keyA : CString());
  std::map<IUnknown*, ostk::list<DbChangeRecord>> collected;

  auto k = m_objectSinks.find(key);
  if (k != m_objectSinks.end()) {
    for (const DbChangeRecord& rec : changes) {
      auto o = k->second.find(rec.Object.Oid);
      // The owner is tried only when the object itself has no registrations. With one sink on
      // object 1 and another on its owner 9, a change to object 1 reaches the first sink here,
      // while a change to an unregistered object 2 of owner 9 reaches the second.
      if (o == k->second.end()) o = k->second.find(rec.Owner.Oid);
      if (o == k->second.end()) continue;
      for (auto& [sink, mask] : o->second)
        if (mask & rec.Bits) collected[sink].push_back(rec);
    }
  }
  auto d = m_databaseSinks.find(key);
  // Database matches are appended after the object matches, so a sink registered both ways can
  // find the same record twice in its batch.
  if (d != m_databaseSinks.end()) {
    for (const DbChangeRecord& rec : changes)
      for (auto& [sink, mask] : d->second)
        if (mask & rec.Bits) collected[sink].push_back(rec);
  }
  // Compares plain pointers: the sender is left out only if it passes the same interface pointer
  // it registered with.
  collected.erase(sender);

  // A callback may unregister or release any sink, this one included: every
  // collected sink is kept alive until the round is over.
  for (auto& [sink, records] : collected) sink->AddRef();
  for (auto& [sink, records] : collected) {
    // Registered through any interface: reached only through its sink interface.
    IDatabaseWatchSink* target = nullptr;
    if (sink->QueryInterface(IID_IDatabaseWatchSink, reinterpret_cast<void**>(&target)) != S_OK || !target)
      continue;
    // The record list belongs to this sink alone, while the key strings are shared by the whole
    // round. The callback's result does not stop delivery to the others.
    target->OnDatabaseChange(keyB, keyA, &records);
    target->Release();
  }
  for (auto& [sink, records] : collected) sink->Release();
  return S_OK;
}

// Uses find rather than the index operator, since a query must not create entries.
DWORD YDbChangeHub::ObjectMask(IUnknown* sink, const CString& keyB, const CString& keyA,
                               const B_OID& object) const {
  auto k = m_objectSinks.find(MakeKey(keyB, keyA));
  if (k == m_objectSinks.end()) return 0;
  auto o = k->second.find(object);
  if (o == k->second.end()) return 0;
  auto s = o->second.find(sink);
  return s == o->second.end() ? 0 : s->second;
}

DWORD YDbChangeHub::DatabaseMask(IUnknown* sink, const CString& keyB, const CString& keyA) const {
  auto d = m_databaseSinks.find(MakeKey(keyB, keyA));
  if (d == m_databaseSinks.end()) return 0;
  auto s = d->second.find(sink);
  return s == d->second.end() ? 0 : s->second;
}
