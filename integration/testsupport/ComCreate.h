// Creating a server's object by ProgID and asking another interface of it,
// for the tests and benchmarks that reach the servers as their clients do.
#pragma once

#include <objbase.h>

namespace kest::testing {

template <class I>
I* CreateByProgId(const char16_t* progId, REFIID iid) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return nullptr;
  void* out = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

}  // namespace kest::testing
