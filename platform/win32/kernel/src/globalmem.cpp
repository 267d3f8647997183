// Global memory blocks. A movable block's handle comes from a handle table, so a
// freed handle is refused; a fixed block is handed out as its address, as in Win32,
// and is known by that address.
#include <winbase.h>

#include <kest/handletable.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Block {
  char* data = nullptr;
  SIZE_T size = 0;
  UINT flags = 0;
  int locks = 0;
  ~Block() { std::free(data); }
};

struct Heap {
  std::mutex lock;
  kest::HandleTable<Block> movable{kest::HandleKind::GlobalMemory};
  std::map<const void*, std::shared_ptr<Block>> fixed;
};

Heap& H() {
  static auto* h = new Heap;
  return *h;
}

// Handle values of the table stay below 2^31; heap addresses never do.
bool IsTableHandle(HGLOBAL h) { return reinterpret_cast<uintptr_t>(h) < 0x80000000u; }

std::shared_ptr<Block> Find(HGLOBAL h) {
  if (!h) return nullptr;
  if (IsTableHandle(h)) return H().movable.Get(h);
  std::lock_guard<std::mutex> g(H().lock);
  auto it = H().fixed.find(h);
  return it == H().fixed.end() ? nullptr : it->second;
}

char* Allocate(SIZE_T n, bool zero) {
  // Never a null block, even for 0 bytes; the requested size is kept separately.
  char* p = static_cast<char*>(zero ? std::calloc(n ? n : 1, 1) : std::malloc(n ? n : 1));
  return p;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T n) {
  auto b = std::make_shared<Block>();
  b->data = Allocate(n, flags & GMEM_ZEROINIT);
  if (!b->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->size = n;
  b->flags = flags;
  if (flags & GMEM_MOVEABLE) {
    uint32_t v = H().movable.Add(b);
    if (!v) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    return kest::HandleTable<Block>::ToHandle<HGLOBAL>(v);
  }
  std::lock_guard<std::mutex> g(H().lock);
  H().fixed[b->data] = b;
  return b->data;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL h, SIZE_T n, UINT flags) {
  auto b = Find(h);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) return h;  // only attribute changes: nothing to do here
  bool movable = IsTableHandle(h);
  if (!movable && !(flags & GMEM_MOVEABLE) && n > b->size) {
    // A fixed block may not move unless the caller allows it.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  char* p = static_cast<char*>(std::realloc(b->data, n ? n : 1));
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) && n > b->size) std::memset(p + b->size, 0, n - b->size);
  if (movable) {
    b->data = p;
    b->size = n;
    return h;
  }
  std::lock_guard<std::mutex> g(H().lock);
  H().fixed.erase(h);
  b->data = p;
  b->size = n;
  H().fixed[p] = b;
  return p;
}

LPVOID WINAPI GlobalLock(HGLOBAL h) {
  auto b = Find(h);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (IsTableHandle(h)) ++b->locks;
  return b->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL h) {
  auto b = Find(h);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!IsTableHandle(h) || b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;  // Win32: FALSE with NO_ERROR once unlocked
  }
  return TRUE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  if (IsTableHandle(h)) {
    if (H().movable.Remove(h)) return nullptr;
  } else {
    std::lock_guard<std::mutex> g(H().lock);
    if (H().fixed.erase(h)) return nullptr;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return h;
}

SIZE_T WINAPI GlobalSize(HGLOBAL h) {
  auto b = Find(h);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}
