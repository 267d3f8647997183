// Helpers shared by the handle classes and the database handle.
#pragma once

#include <cstring>
#include <functional>
#include <list>
#include <string>

#include "conn.h"

namespace mdb {

inline bool IsOccCls(long c) { return c >= kClsCxnOcc && c <= kClsTextOcc; }
inline bool IsDefCls(long c) { return c == kClsObjDef || c == kClsCxnDef || c == kClsComObjDef; }

inline std::string PackPoints(const std::list<bPosition_t>& pts) {
  std::string s;
  s.reserve(pts.size() * 8);
  for (const auto& p : pts) s.append(reinterpret_cast<const char*>(&p), sizeof p);
  return s;
}
inline long UnpackPoints(const void* data, size_t size, std::list<bPosition_t>& out) {
  const auto* b = static_cast<const unsigned char*>(data);
  long n = 0;
  for (size_t i = 0; i + sizeof(bPosition_t) <= size; i += sizeof(bPosition_t), ++n) {
    bPosition_t p;
    std::memcpy(&p, b + i, sizeof p);
    out.push_back(p);
  }
  return n;
}
template <class T>
T UnpackFixed(const void* data, size_t size) {
  T v{};
  if (data && size == sizeof(T)) std::memcpy(&v, data, sizeof(T));
  return v;
}
template <class T>
T UnpackFixed(const std::vector<unsigned char>& b) {
  return UnpackFixed<T>(b.data(), b.size());
}

// Inserts the class-table row of a new object.
using RowInsert = std::function<void(Conn&, uint32_t)>;

// A creation: queued while a bracket is open, else one journalled
// transaction. prepare checks the arguments and gives the row's insertion.
template <class P>
uint32_t Create(Conn& c, long cls, const char* table, P&& prepare) {
  if (c.CanDefer()) {
    Hook("Write");
    RowInsert row = prepare();
    uint32_t id = c.ReserveOid();
    c.Defer(id, cls, table, [row = std::move(row), id](Conn& k) { row(k, id); });
    return id;
  }
  uint32_t id = 0;
  c.Write([&] {
    RowInsert row = prepare();
    id = c.NewOid(cls);
    c.Touch(table, id);
    row(c, id);
  });
  return id;
}

// The next id of a table whose rows are no objects (rights, links, filter sets).
int64_t NextRowId(Conn& c, const char* table);
// Deletes an object with everything that depends on it (inside Conn::Write).
void DeleteCascade(Conn& c, uint32_t oid);
// Deletes one row of a class table together with the object's registry row.
void KillRow(Conn& c, const char* table, int64_t id);
// The object id of a handle of this connection, checked for its class.
uint32_t OidIn(Conn& c, const B_DbObject& h, bool (*accept)(long), const char* what);
// The same for an object a new row will point at: refused while another
// open bracket owns it.
uint32_t RefIn(Conn& c, const B_DbObject& h, bool (*accept)(long), const char* what);
// The attribute value of an owner, 0 when there is none.
uint32_t FindValue(Conn& c, uint32_t owner, long type, uint32_t lang);
// Creates or finds a value of the owner (inside Conn::Write).
uint32_t EnsureValue(Conn& c, uint32_t owner, long type, uint32_t lang, int dtype);

}  // namespace mdb
