// An owned interface reference, released when it goes out of scope.
#pragma once

#include <unknwn.h>

template <class T>
class YRef {
 public:
  YRef() = default;
  // Queries any interface pointer for T; stays empty when it answers no.
  YRef(IUnknown* from, REFIID iid) {
    if (from && FAILED(from->QueryInterface(iid, reinterpret_cast<void**>(&m_p)))) m_p = nullptr;
  }
  YRef(const YRef&) = delete;
  YRef& operator=(const YRef&) = delete;
  ~YRef() { Reset(); }

  void Reset() {
    if (m_p) m_p->Release();
    m_p = nullptr;
  }
  T** Out() {
    Reset();
    return &m_p;
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};
