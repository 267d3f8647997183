/*
 * Replaces the program's global operator new and delete so that a test can make one allocation
 * fail. The replaced new forms go through two helpers, which look at a per-thread flag before they
 * ask the C heap. Arming sets the flag, the failing helper clears it and notes that it fired, and
 * the query disarms and reports. Both helpers take memory that free releases, so the delete forms
 * need no distinction.
 */
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool t_failNext = false;
thread_local bool t_fired = false;

void* Allocate(std::size_t size) {
  if (t_failNext) {
    // Disarmed before the throw, so that only this allocation fails and the code handling the
    // exception can allocate again.
    t_failNext = false;
    t_fired = true;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would pass for exhausted memory here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (t_failNext) {
    t_failNext = false;
    t_fired = true;
    throw std::bad_alloc();
  }
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment: 100 bytes at 64 give (100 + 63) / 64 *
  // 64 = 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace kest::testing {

void FailNextAllocation() {
  t_fired = false;
  t_failNext = true;
}

bool AllocationFailureFired() {
  t_failNext = false;
  return t_fired;
}

}  // namespace kest::testing

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// An armed failure comes out as null here and still counts as fired.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
