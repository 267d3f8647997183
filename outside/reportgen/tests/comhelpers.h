// Creating the server's objects by ProgID and querying them, for the tests.
#pragma once

#include <objbase.h>

namespace reporttest {

template <typename I>
I* Create(const char16_t* progId, REFIID iid) {
  CLSID clsid;
  if (CLSIDFromProgID(progId, &clsid) != S_OK) return nullptr;
  IUnknown* unk = nullptr;
  if (CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unk)) != S_OK)
    return nullptr;
  I* out = nullptr;
  unk->QueryInterface(iid, reinterpret_cast<void**>(&out));
  unk->Release();
  return out;
}

template <typename I>
I* Query(IUnknown* p, REFIID iid) {
  I* out = nullptr;
  return p && SUCCEEDED(p->QueryInterface(iid, reinterpret_cast<void**>(&out))) ? out : nullptr;
}

}  // namespace reporttest
