// The process clipboard: format -> block, in the order the formats were set.
#include <winbase.h>
#include <winclipboard.h>

#include <kest/clipboard.h>
#include <kest/hooks.h>

#include <mutex>
#include <vector>

namespace {

struct Entry {
  UINT format;
  HANDLE data;  // null: announced, rendered on demand
};

struct Clipboard {
  // Recursive because the renderer's calls and Bridge::Opened run with the lock held and may call
  // clipboard functions on the same thread.
  std::recursive_mutex lock;
  // Kept apart from openWindow, since the clipboard may be opened with a null window.
  bool open = false;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<Entry> entries;
  kest::clip::Renderer* renderer = nullptr;
  kest::clip::Bridge* bridge = nullptr;
  DWORD sequence = 1;
  bool changed = false;
};

Clipboard& C() {
  // Never deleted, so it can still be used while other static objects are being destroyed at exit.
  static auto* c = new Clipboard;
  return *c;
}

// Handles of these formats are drawing objects, not global memory; the
// drawing layer keeps their lifetime.
bool IsGdiFormat(UINT f) {
  return f == CF_BITMAP || f == CF_DSPBITMAP || f == CF_PALETTE || f == CF_ENHMETAFILE || f == CF_DSPENHMETAFILE ||
         (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}
// Private formats stay the owner's business, as in Win32.
bool IsPrivateFormat(UINT f) { return f >= CF_PRIVATEFIRST && f <= CF_PRIVATELAST; }

bool IsMemoryFormat(UINT f) { return !IsGdiFormat(f) && !IsPrivateFormat(f) && f != CF_OWNERDISPLAY; }

void FreeData(UINT format, HANDLE h) {
  if (h && IsMemoryFormat(format)) GlobalFree(h);
}

// The pointer leads into the vector and is valid only until entries are added or removed.
Entry* Find(Clipboard& c, UINT format) {
  for (auto& e : c.entries)
    if (e.format == format) return &e;
  return nullptr;
}

// The sequence number only counts up, while the flag is cleared at each close and decides whether
// the bridge is told.
void Changed(Clipboard& c) {
  ++c.sequence;
  c.changed = true;
}

// Detaches the renderer outside the entries' loop; formats it never rendered go.
void DropRenderer(Clipboard& c, kest::clip::Renderer* next) {
  kest::clip::Renderer* old = c.renderer;
  // The new renderer is in place before the old one hears Detached, so a callback that looks at
  // the clipboard no longer finds the old one.
  c.renderer = next;
  if (!next) {
    // An owner-display entry has a null handle by nature, so null does not mean unrendered there.
    std::erase_if(c.entries, [](const Entry& e) { return e.data == nullptr && e.format != CF_OWNERDISPLAY; });
  }
  if (old && old != next) old->Detached();
}

bool RequireOpen(Clipboard& c) {
  if (c.open) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

}  // namespace

BOOL WINAPI OpenClipboard(HWND hwnd) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (kest::ShouldFail("OpenClipboard")) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The same window may open again, null included. Opens are not counted, so one close ends them
  // all.
  if (c.open && c.openWindow != hwnd) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.openWindow = hwnd;
  // Called once the clipboard counts as open, so the bridge can set formats through the ordinary
  // calls.
  if (c.bridge) c.bridge->Opened();
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Clipboard& c = C();
  kest::clip::Bridge* tell = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!RequireOpen(c)) return FALSE;
    c.open = false;
    c.openWindow = nullptr;
    // The bridge is only noted here and told after the lock is released and the clipboard is
    // closed, so it can open the clipboard itself. The flag is cleared first, so a bridge that
    // only reads causes no further notice.
    if (c.changed) tell = c.bridge;
    c.changed = false;
  }
  if (tell) tell->ContentChanged();
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!RequireOpen(c)) return FALSE;
  std::vector<Entry> old;
  old.swap(c.entries);
  for (const auto& e : old) FreeData(e.format, e.data);
  DropRenderer(c, nullptr);
  // Ownership comes from emptying the clipboard, not from opening it.
  c.owner = c.openWindow;
  Changed(c);
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE h) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!RequireOpen(c)) return nullptr;
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (h && IsMemoryFormat(format)) {
    // Locking serves as a test that h is a real block. On refusal nothing has been stored and the
    // block stays with the caller.
    if (!GlobalLock(h)) {
      SetLastError(ERROR_INVALID_HANDLE);  // not a global memory block
      return nullptr;
    }
    GlobalUnlock(h);
  }
  if (Entry* e = Find(c, format)) {
    // Setting the same handle again must not free it. A replaced format keeps its place in the
    // enumeration order.
    if (e->data != h) FreeData(format, e->data);
    e->data = h;
  } else {
    c.entries.push_back({format, h});
  }
  Changed(c);
  return h;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!RequireOpen(c)) return nullptr;
  Entry* e = Find(c, format);
  if (!e) {
    SetLastError(0);
    return nullptr;
  }
  // The rendered block is stored in the entry, so later reads return the same handle. A null
  // result leaves the entry announced, and the next read asks again.
  if (!e->data && c.renderer) {
    HANDLE h = c.renderer->Render(format);
    e = Find(c, format);  // the renderer may have touched the clipboard
    if (!e) {
      FreeData(format, h);
      return nullptr;
    }
    e->data = h;
  }
  return e->data;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  return Find(c, format) ? TRUE : FALSE;
}

int WINAPI CountClipboardFormats() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  return static_cast<int>(c.entries.size());
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!RequireOpen(c)) return 0;
  // A return of 0 with no error means the end of the list; with ERROR_CLIPBOARD_NOT_OPEN it means
  // the call was refused.
  SetLastError(0);
  if (format == 0) return c.entries.empty() ? 0 : c.entries.front().format;
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (c.entries[i].format == format) return i + 1 < c.entries.size() ? c.entries[i + 1].format : 0;
  return 0;
}

HWND WINAPI GetClipboardOwner() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  return c.owner;
}

HWND WINAPI GetOpenClipboardWindow() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  // Null can also mean that the clipboard is open without a window.
  return c.open ? c.openWindow : nullptr;
}

DWORD WINAPI GetClipboardSequenceNumber() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  return c.sequence;
}

namespace kest::clip {

BOOL SetRenderer(Renderer* r) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!RequireOpen(c)) return FALSE;
  DropRenderer(c, r);
  return TRUE;
}

Renderer* GetRenderer() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  return c.renderer;
}

void SetBridge(Bridge* b) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  c.bridge = b;
}

void ResetForTests() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  // Marked open by force, because EmptyClipboard refuses a closed clipboard. Blocks are freed and
  // the renderer is detached on that path; the bridge stays set and the sequence number goes on
  // counting.
  c.open = true;
  c.openWindow = nullptr;
  EmptyClipboard();
  c.open = false;
  c.changed = false;
  c.owner = nullptr;
}

}  // namespace kest::clip
