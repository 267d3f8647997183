// Kernel objects behind HANDLE values: files, find searches and mutexes share
// one table, so CloseHandle finds each of them.
#pragma once

#include <winbase.h>

#include <kest/handletable.h>

#include <memory>

namespace kest {

struct KernelObject {
  enum Kind { kFile, kFind, kMutex };
  explicit KernelObject(Kind k) : kind(k) {}
  virtual ~KernelObject() = default;
  const Kind kind;
};

HandleTable<KernelObject>& KernelObjects();

inline HANDLE AddObject(std::shared_ptr<KernelObject> o) {
  return HandleTable<KernelObject>::ToHandle<HANDLE>(KernelObjects().Add(std::move(o)));
}

// The object of the given kind behind a handle, or null (last error set).
template <class T>
std::shared_ptr<T> GetObject(HANDLE h, KernelObject::Kind kind) {
  auto o = h == INVALID_HANDLE_VALUE ? nullptr : KernelObjects().Get(h);
  if (!o || o->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(o);
}

// The Win32 error for an errno value.
DWORD ErrorFromErrno(int err);

// FILETIME (100 ns since 1601) from Unix seconds and nanoseconds.
FILETIME FileTimeFromUnix(int64_t sec, int64_t nsec);

}  // namespace kest
