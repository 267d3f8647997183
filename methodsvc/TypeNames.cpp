#include "TypeNames.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The ids behind the loaded texts, so that unloading can restore the
// stored state (a module loaded again in the same process finds its ids).
std::map<const MethName*, std::int32_t>& Stored() {
  static std::map<const MethName*, std::int32_t> ids;
  return ids;
}

template <class F>
void EachNameCell(MethodTables& t, F f) {
  for (auto& r : t.dataTypes) f(r.name);
  for (auto& r : t.attrTypes) f(r.name);
  for (auto& r : t.attrValues) f(r.name);
  for (auto& r : t.cxnTypes) {
    f(r.name);
    f(r.name2);
  }
  for (auto& r : t.namedGroups) f(r.name);
  for (auto& r : t.itemKinds) f(r.name);
  for (auto& r : t.modelTypes) {
    f(r.name);
    f(r.name2);
  }
  for (auto& r : t.objTypes) f(r.name);
  for (auto& r : t.symbols) f(r.name);
  for (auto& r : t.auxNames) f(r.name);
  for (auto& r : t.objRelations) f(r.name);
}

}  // namespace

void LoadTypeNames(MethodTables& t, const std::function<std::string(int)>& text) {
  EachNameCell(t, [&](MethName& cell) {
    const std::int32_t id = cell.Id();
    char* copy = strdup(text(id).c_str());
    Stored()[&cell] = id;
    cell.cell = reinterpret_cast<std::uintptr_t>(copy);
  });
}

void FreeTypeNames(MethodTables& t) {
  EachNameCell(t, [&](MethName& cell) {
    auto it = Stored().find(&cell);
    if (it == Stored().end()) return;  // never loaded: the cell still holds its id
    std::free(reinterpret_cast<void*>(cell.cell));
    cell.cell = static_cast<std::uintptr_t>(it->second);
    Stored().erase(it);
  });
}
