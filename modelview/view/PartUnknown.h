// The IUnknown of one interface part: counted and queried on its owner, so
// every part of an object shares one identity and one count.
#pragma once

#define KEST_PART_IUNKNOWN(owner, part)                                            \
  STDMETHODIMP_(ULONG) owner::X##part::AddRef() {                                  \
    METHOD_PROLOGUE(owner, part)                                                   \
    return pThis->ExternalAddRef();                                                \
  }                                                                                \
  STDMETHODIMP_(ULONG) owner::X##part::Release() {                                 \
    METHOD_PROLOGUE(owner, part)                                                   \
    return pThis->ExternalRelease();                                               \
  }                                                                                \
  STDMETHODIMP owner::X##part::QueryInterface(REFIID iid, LPVOID* ppvObj) {        \
    METHOD_PROLOGUE(owner, part)                                                   \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));      \
  }
