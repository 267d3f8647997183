// Holds a key's critical section for a scope.
#pragma once

#include <afxserver.h>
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

// What a key's list operations answer: 0 done, 1 not, E_OUTOFMEMORY when
// memory ran out.
constexpr long kKeyDone = 0;
constexpr long kKeyFailed = 1;
inline constexpr AfxServerResults<long> kKeyResults{E_OUTOFMEMORY, kKeyFailed};
