// Critical sections (recursive) and mutex objects.
#include "objects.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <new>
#include <string>

// Builds Win32 critical sections on recursive pthread mutexes placed inside the caller's
// structure, which is why size and alignment are checked here. Mutex objects live behind handles
// instead: CreateMutexA makes or finds one, WaitForSingleObject takes it, and ReleaseMutex gives
// it back. Owner and count are kept beside the real lock so that a release by a thread that
// doesn't own it can be refused.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(pthread_mutex_t) <= 8);

namespace {
pthread_mutex_t* Impl(LPCRITICAL_SECTION cs) { return reinterpret_cast<pthread_mutex_t*>(cs->opaque); }
}  // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  // Win32 lets the owning thread enter again; a default mutex could deadlock there.
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(Impl(cs), &a);
  pthread_mutexattr_destroy(&a);
  cs->RecursionCount = 0;
  cs->OwningThread = 0;
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutex_lock(Impl(cs));
  // Both fields are written only while the mutex is held, so they need no lock of their own.
  ++cs->RecursionCount;
  cs->OwningThread = GetCurrentThreadId();
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (pthread_mutex_trylock(Impl(cs)) != 0) return FALSE;
  ++cs->RecursionCount;
  cs->OwningThread = GetCurrentThreadId();
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  // Must come before the unlock, after which another thread may already be writing these fields.
  if (--cs->RecursionCount == 0) cs->OwningThread = 0;
  pthread_mutex_unlock(Impl(cs));
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_destroy(Impl(cs)); }

namespace kest {
namespace {

struct Mutex : KernelObject {
  Mutex() : KernelObject(kMutex) {}
  ~Mutex() override {
    // Closing the last handle of an owned mutex abandons it; never destroy it locked.
    if (owner == GetCurrentThreadId())
      while (count-- > 0) m.unlock();
  }
  std::recursive_timed_mutex m;
  std::mutex stateLock;
  DWORD owner = 0;
  int count = 0;
  std::string name;
};

// Named mutexes of this process: the same name gives the same object.
std::mutex g_namesLock;
// Weak pointers let a mutex die with its last user; the next create under that name finds an
// expired slot and fills it anew.
std::map<std::string, std::weak_ptr<Mutex>>& Names() {
  static auto* m = new std::map<std::string, std::weak_ptr<Mutex>>;
  return *m;
}

}  // namespace
}  // namespace kest

using namespace kest;

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  std::shared_ptr<Mutex> m;
  bool existed = false;
  if (name && *name) {
    std::lock_guard<std::mutex> g(g_namesLock);
    auto& slot = Names()[name];
    m = slot.lock();
    existed = m != nullptr;
    if (!m) {
      m = std::make_shared<Mutex>();
      m->name = name;
      slot = m;
    }
  } else {
    m = std::make_shared<Mutex>();
  }
  // An existing mutex isn't taken even if asked for; the caller learns this from
  // ERROR_ALREADY_EXISTS and has to wait for it.
  if (initialOwner && !existed) {
    m->m.lock();
    std::lock_guard<std::mutex> g(m->stateLock);
    m->owner = GetCurrentThreadId();
    m->count = 1;
  }
  HANDLE h = AddObject(m);
  // Set on success too, so an older error isn't mistaken for an existing name.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL WINAPI ReleaseMutex(HANDLE h) {
  auto m = GetObject<Mutex>(h, KernelObject::kMutex);
  if (!m) return FALSE;
  {
    std::lock_guard<std::mutex> g(m->stateLock);
    if (m->owner != GetCurrentThreadId() || m->count == 0) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    // After two waits the first release only lowers count to 1 and the thread stays owner. The
    // state is cleared before the unlock so that it can't overwrite the next owner's entry.
    if (--m->count == 0) m->owner = 0;
  }
  m->m.unlock();
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE h, DWORD ms) {
  auto m = GetObject<Mutex>(h, KernelObject::kMutex);
  if (!m) return WAIT_FAILED;
  // Waits without holding stateLock, since the owner needs that lock to release. A time of 0 just
  // tries once.
  bool got = ms == INFINITE ? (m->m.lock(), true) : m->m.try_lock_for(std::chrono::milliseconds(ms));
  if (!got) return WAIT_TIMEOUT;
  std::lock_guard<std::mutex> g(m->stateLock);
  m->owner = GetCurrentThreadId();
  ++m->count;
  return WAIT_OBJECT_0;
}
