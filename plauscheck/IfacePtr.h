// Holds one reference of an interface for a scope.
#pragma once

#include <unknwn.h>

template <class T>
class IfacePtr {
 public:
  explicit IfacePtr(IUnknown* p) : m_p(static_cast<T*>(p)) {}
  ~IfacePtr() {
    if (m_p) m_p->Release();
  }
  IfacePtr(const IfacePtr&) = delete;
  IfacePtr& operator=(const IfacePtr&) = delete;
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p;
};
