// Helpers shared by the handle classes and the database handle.
#pragma once

#include <cstring>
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
inline std::list<bPosition_t> UnpackPoints(const std::vector<unsigned char>& b) {
  std::list<bPosition_t> out;
  for (size_t i = 0; i + sizeof(bPosition_t) <= b.size(); i += sizeof(bPosition_t)) {
    bPosition_t p;
    std::memcpy(&p, b.data() + i, sizeof p);
    out.push_back(p);
  }
  return out;
}
template <class T>
T UnpackFixed(const std::vector<unsigned char>& b) {
  T v{};
  if (b.size() == sizeof(T)) std::memcpy(&v, b.data(), sizeof(T));
  return v;
}

// The next id of a table whose rows are no objects (rights, links, filter sets).
int64_t NextRowId(Conn& c, const char* table);
// Deletes an object with everything that depends on it (inside Conn::Write).
void DeleteCascade(Conn& c, uint32_t oid);
// Deletes one row of a class table together with the object's registry row.
void KillRow(Conn& c, const char* table, int64_t id);
// The object id of a handle of this connection, checked for its class.
uint32_t OidIn(Conn& c, const B_DbObject& h, bool (*accept)(long), const char* what);
// The attribute value of an owner, 0 when there is none.
uint32_t FindValue(Conn& c, uint32_t owner, long type, uint32_t lang);
// Creates or finds a value of the owner (inside Conn::Write).
uint32_t EnsureValue(Conn& c, uint32_t owner, long type, uint32_t lang, int dtype);

}  // namespace mdb
