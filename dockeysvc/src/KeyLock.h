// Holds a key's critical section for a scope.
#pragma once

#include <winbase.h>

class KeyLock {
 public:
  explicit KeyLock(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
  ~KeyLock() { LeaveCriticalSection(m_cs); }
  KeyLock(const KeyLock&) = delete;
  KeyLock& operator=(const KeyLock&) = delete;

 private:
  CRITICAL_SECTION* m_cs;
};

// The start of every interface operation of a key: the server's module state,
// then the key's own lock.
#define KEY_OPERATION(theClass, localClass) \
  METHOD_PROLOGUE(theClass, localClass)     \
  KeyLock _keyLock(&pThis->m_lock);

// Forwards a part's IUnknown to the object's count and interface map.
#define KEY_IUNKNOWN_PART(theClass, localClass)                                      \
  STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef() {                           \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return pThis->ExternalAddRef();                                                  \
  }                                                                                  \
  STDMETHODIMP_(ULONG) theClass::X##localClass::Release() {                          \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return pThis->ExternalRelease();                                                 \
  }                                                                                  \
  STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) { \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));        \
  }
