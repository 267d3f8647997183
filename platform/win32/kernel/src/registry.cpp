// The Reg* functions over the two trees. A key handle names a tree and a path;
// each call finds the key again, so a key deleted meanwhile is reported, and
// changes made by another process are seen.
#include <winbase.h>
#include <winreg.h>

#include <kest/handletable.h>
#include <kest/registry.h>

#include "reghive.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace kest::reg {
namespace {

// Serves the Win32 registry calls from two in-memory trees. A call turns its handle into a tree id
// and a list of key names through Resolve, then runs a lambda under ReadHive or WriteHive, where
// Walk goes down from the root to the key. Handles hold no Key pointers, so a tree may be dropped
// or re-read between calls, and a Key or Value pointer must not leave the lambda that found it.
// Changing calls set `changed` only when the tree really differs, which decides whether it is
// saved.
struct OpenKey {
  HiveId hive;
  std::vector<std::string> path;
};

// Allocated once and never freed, so a registry call made while static objects are being destroyed
// still finds the table.
HandleTable<OpenKey>& Keys() {
  static auto* t = new HandleTable<OpenKey>(HandleKind::RegistryKey);
  return *t;
}

// The tree and path of a handle, predefined ones included.
std::optional<OpenKey> Resolve(HKEY h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  if (v == reinterpret_cast<uintptr_t>(HKEY_CURRENT_USER)) return OpenKey{kUserHive, {}};
  if (v == reinterpret_cast<uintptr_t>(HKEY_LOCAL_MACHINE)) return OpenKey{kMachineHive, {}};
  // This root is a path inside the machine tree, not a tree of its own: "txt" opened below it is
  // the key Software\Classes\txt.
  if (v == reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT)) return OpenKey{kMachineHive, {"Software", "Classes"}};
  // The entry is copied out, so closing the handle on another thread can't take the path away from
  // a call in progress.
  if (auto k = Keys().Get(h)) return *k;
  return std::nullopt;
}

bool IsPredefined(HKEY h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  return v >= 0x80000000u && v <= 0x80000003u;
}

// Empty parts are dropped, so leading, trailing and doubled backslashes don't matter: "\A\\B\"
// gives {A, B}. A null or empty text gives an empty list, which leaves the base path unchanged
// when joined to it.
std::vector<std::string> Split(const char* sub) {
  std::vector<std::string> out;
  if (!sub) return out;
  std::string cur;
  // The loop has no end condition because the terminator takes the same branch as a backslash: the
  // last part must be pushed before the break.
  for (const char* p = sub;; ++p) {
    if (*p == '\\' || *p == 0) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      if (!*p) break;
    } else {
      cur += *p;
    }
  }
  return out;
}

// An empty path gives the root itself. The result points into the tree, so it holds only while the
// hive callback runs.
Key* Walk(Key& root, const std::vector<std::string>& path) {
  Key* k = &root;
  for (auto& c : path)
    if (!(k = k->FindSubkey(c))) return nullptr;
  return k;
}

HKEY NewHandle(HiveId hive, std::vector<std::string> path) {
  auto k = std::make_shared<OpenKey>();
  k->hive = hive;
  k->path = std::move(path);
  return HandleTable<OpenKey>::ToHandle<HKEY>(Keys().Add(k));
}

// Runs a read on the key of a handle.
LONG OnKey(HKEY h, const std::function<LONG(Key&)>& fn) {
  auto ok = Resolve(h);
  if (!ok) return ERROR_INVALID_HANDLE;
  // The path is walked under the lock on each call. A good handle whose path no longer exists
  // gives ERROR_KEY_DELETED, as opposed to ERROR_INVALID_HANDLE for a handle that isn't known.
  return ReadHive(ok->hive, [&](Key& root) -> long {
    Key* k = Walk(root, ok->path);
    return k ? fn(*k) : ERROR_KEY_DELETED;
  });
}

// Runs a change on the key of a handle.
LONG ChangeKey(HKEY h, const std::function<LONG(Key&, bool&)>& fn) {
  auto ok = Resolve(h);
  if (!ok) return ERROR_INVALID_HANDLE;
  // `changed` is handed through to fn, so a change that fails or turns out to be needless leaves
  // it false and nothing is saved.
  return WriteHive(ok->hive, [&](Key& root, bool& changed) -> long {
    Key* k = Walk(root, ok->path);
    return k ? fn(*k, changed) : ERROR_KEY_DELETED;
  });
}

std::vector<std::string> Join(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// The names of the path as stored (the case they were first written with).
std::vector<std::string> StoredNames(Key& root, const std::vector<std::string>& path) {
  // The result has as many names as `path`: once a part isn't found, k stays null and the
  // remaining parts keep the caller's spelling.
  std::vector<std::string> out;
  Key* k = &root;
  for (auto& c : path) {
    k = k ? k->FindSubkey(c) : nullptr;
    out.push_back(k ? k->name : c);
  }
  return out;
}

// Type and size follow the Win32 rules. With data null the call is a size query and succeeds. With
// a buffer that is too small, such as *cb = 2 for a four-byte value, *cb becomes 4 and no data is
// copied, but the type is still reported. Callers must refuse data without cb beforehand, since a
// null cb returns success here with nothing copied.
LONG CopyValue(const Value& v, LPDWORD type, LPBYTE data, LPDWORD cb) {
  if (type) *type = v.type;
  DWORD need = static_cast<DWORD>(v.data.size());
  if (!cb) return ERROR_SUCCESS;
  if (data && *cb < need) {
    *cb = need;
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, v.data.data(), need);
  *cb = need;
  return ERROR_SUCCESS;
}

// Opens sub below h (or h itself): the default-value helpers share it.
LONG OpenOrSame(HKEY h, LPCSTR sub, HKEY* out, bool& opened) {
  // `opened` tells the caller whether *out is a new handle it has to close. When it is false, *out
  // is the caller's own h, which must stay open.
  opened = false;
  if (!sub || !*sub) {
    *out = h;
    return Resolve(h) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }
  LONG rc = RegOpenKeyExA(h, sub, 0, KEY_READ, out);
  opened = rc == ERROR_SUCCESS;
  return rc;
}

}  // namespace
}  // namespace kest::reg

using namespace kest::reg;

LONG WINAPI RegOpenKeyExA(HKEY h, LPCSTR sub, DWORD, REGSAM, PHKEY out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  auto base = Resolve(h);
  if (!base) return ERROR_INVALID_HANDLE;
  auto rel = Split(sub);
  std::vector<std::string> names;
  LONG rc = ReadHive(base->hive, [&](Key& root) -> long {
    // The base is checked separately so that a deleted base key is told apart from a subkey that
    // was never there.
    if (!Walk(root, base->path)) return ERROR_KEY_DELETED;
    auto full = Join(base->path, rel);
    if (!Walk(root, full)) return ERROR_FILE_NOT_FOUND;
    // The handle keeps the stored spelling, so opening "SOFTWARE" when the tree has "Software"
    // records "Software".
    names = StoredNames(root, full);
    return ERROR_SUCCESS;
  });
  if (rc == ERROR_SUCCESS) *out = NewHandle(base->hive, std::move(names));
  return rc;
}

LONG WINAPI RegOpenKeyA(HKEY h, LPCSTR sub, PHKEY out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  if (!sub || !*sub) {
    // Win32: the same handle comes back.
    *out = h;
    return Resolve(h) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }
  return RegOpenKeyExA(h, sub, 0, KEY_ALL_ACCESS, out);
}

LONG WINAPI RegCreateKeyExA(HKEY h, LPCSTR sub, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY out,
                            LPDWORD disposition) {
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  auto base = Resolve(h);
  if (!base) return ERROR_INVALID_HANDLE;
  auto full = Join(base->path, Split(sub));
  // The limit counts the base path too. ParseRegistryText treats a key line with more names than
  // this as damaged, so a deeper key could be saved but not read back.
  if (full.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  bool created = false;
  std::vector<std::string> names;
  LONG rc = WriteHive(base->hive, [&](Key& root, bool& changed) -> long {
    // Without this check the loop below, which starts at the root, would silently bring a deleted
    // base key back to life.
    if (!Walk(root, base->path)) return ERROR_KEY_DELETED;
    Key* k = &root;
    // Walks from the root and adds each missing level on the way, so "A\B\C" creates up to three
    // keys in one call. If every level exists, `changed` stays false and the file isn't rewritten.
    for (auto& c : full) {
      Key* next = k->FindSubkey(c);
      if (!next) {
        next = k->AddSubkey(c);
        created = changed = true;
      }
      names.push_back(next->name);
      k = next;
    }
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  *out = NewHandle(base->hive, std::move(names));
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG WINAPI RegCreateKeyA(HKEY h, LPCSTR sub, PHKEY out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  if (!sub || !*sub) {
    *out = h;
    return Resolve(h) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }
  return RegCreateKeyExA(h, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, out, nullptr);
}

LONG WINAPI RegCloseKey(HKEY h) {
  // Predefined handles have no entry in the table, so they must be answered before Remove looks
  // for one.
  if (IsPredefined(h)) return ERROR_SUCCESS;
  return Keys().Remove(h) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegFlushKey(HKEY h) {
  // Every change is already on disk.
  return Resolve(h) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegQueryValueExA(HKEY h, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cb) {
  if (data && !cb) return ERROR_INVALID_PARAMETER;
  return OnKey(h, [&](Key& k) -> LONG {
    Value* v = k.FindValue(name ? name : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    return CopyValue(*v, type, data, cb);
  });
}

LONG WINAPI RegSetValueExA(HKEY h, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD cb) {
  if (!data && cb) return ERROR_INVALID_PARAMETER;
  // The data is copied before the hive lock is taken. Null data with a zero size is allowed and
  // stores an empty value.
  std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), cb) : std::string();
  return ChangeKey(h, [&](Key& k, bool& changed) -> LONG {
    Value* v = k.FindValue(name ? name : "");
    // Setting what is already there leaves `changed` false, which spares a save of the whole tree.
    if (v && v->type == type && v->data == bytes) return ERROR_SUCCESS;
    k.SetValue(name ? name : "", type, bytes);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegQueryValueA(HKEY h, LPCSTR sub, LPSTR data, PLONG cb) {
  if (data && !cb) return ERROR_INVALID_PARAMETER;
  HKEY k;
  bool opened;
  LONG rc = OpenOrSame(h, sub, &k, opened);
  if (rc != ERROR_SUCCESS) return rc;  // the size stays as the caller set it
  rc = OnKey(k, [&](Key& key) -> LONG {
    Value* v = key.FindValue("");
    // A key without a default value answers an empty text, as in Win32.
    std::string text = v ? v->data : std::string(1, '\0');
    if (v && v->type != REG_SZ && v->type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // Stored data may lack its terminator, so one is added for the reply: "abc" stored as three
    // bytes is answered as four. The size reported below includes it.
    if (text.empty() || text.back() != '\0') text += '\0';
    LONG need = static_cast<LONG>(text.size());
    if (!cb) return ERROR_SUCCESS;
    if (data && *cb < need) {
      *cb = need;
      return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, text.data(), text.size());
    *cb = need;
    return ERROR_SUCCESS;
  });
  // Reached on failure of the read as well, so the temporary handle doesn't leak; the caller's own
  // handle is left alone.
  if (opened) RegCloseKey(k);
  return rc;
}

LONG WINAPI RegSetValueA(HKEY h, LPCSTR sub, DWORD type, LPCSTR data, DWORD) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  HKEY k = h;
  bool opened = false;
  if (sub && *sub) {
    LONG rc = RegCreateKeyExA(h, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    opened = true;
  }
  // The text with its terminator, whatever size the caller gave.
  LONG rc = RegSetValueExA(k, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                           static_cast<DWORD>(std::strlen(data) + 1));
  if (opened) RegCloseKey(k);
  return rc;
}

LONG WINAPI RegEnumKeyExA(HKEY h, DWORD index, LPSTR name, LPDWORD cch, LPDWORD, LPSTR cls, LPDWORD cchCls,
                          PFILETIME written) {
  if (!name || !cch) return ERROR_INVALID_PARAMETER;
  return OnKey(h, [&](Key& k) -> LONG {
    // The index is a position in the sorted subkey list. Deleting a key moves the later ones down
    // by one, so a caller that deletes while counting up skips keys.
    if (index >= k.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& n = k.subkeys[index]->name;
    // On input *cch counts the terminator, on output it doesn't: "Fonts" needs at least 6 and sets
    // 5. When the buffer is too small *cch is left as it was.
    if (n.size() + 1 > *cch) return ERROR_MORE_DATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    *cch = static_cast<DWORD>(n.size());
    if (cls && cchCls && *cchCls) *cls = 0;
    if (cchCls) *cchCls = 0;
    if (written) *written = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegEnumKeyA(HKEY h, DWORD index, LPSTR name, DWORD cch) {
  // The size came by value, so the length that RegEnumKeyExA writes back ends in this local and is
  // dropped.
  DWORD n = cch;
  return RegEnumKeyExA(h, index, name, &n, nullptr, nullptr, nullptr, nullptr);
}

LONG WINAPI RegEnumValueA(HKEY h, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD, LPDWORD type, LPBYTE data,
                          LPDWORD cb) {
  if (!name || !cchName || (data && !cb)) return ERROR_INVALID_PARAMETER;
  return OnKey(h, [&](Key& k) -> LONG {
    // Values are kept in the order they were first set, and overwriting one keeps its position.
    if (index >= k.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k.values[index];
    // The name buffer counts the terminator.
    if (v.name.size() + 1 > *cchName) return ERROR_MORE_DATA;
    std::memcpy(name, v.name.c_str(), v.name.size() + 1);
    *cchName = static_cast<DWORD>(v.name.size());
    return CopyValue(v, type, data, cb);
  });
}

LONG WINAPI RegDeleteValueA(HKEY h, LPCSTR name) {
  return ChangeKey(h, [&](Key& k, bool& changed) -> LONG {
    if (!k.RemoveValue(name ? name : "")) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegDeleteKeyA(HKEY h, LPCSTR sub) {
  auto rel = Split(sub);
  // Null, "" and "\" all end here, so the handle's own key can't be deleted through this call and
  // full.back() below has an element to return.
  if (rel.empty()) return ERROR_INVALID_PARAMETER;
  auto base = Resolve(h);
  if (!base) return ERROR_INVALID_HANDLE;
  auto full = Join(base->path, rel);
  return WriteHive(base->hive, [&](Key& root, bool& changed) -> long {
    if (!Walk(root, base->path)) return ERROR_KEY_DELETED;
    // Removal has to go through the parent, which owns the key, so the path is walked without its
    // last name.
    std::vector<std::string> parentPath(full.begin(), full.end() - 1);
    Key* parent = Walk(root, parentPath);
    Key* k = parent ? parent->FindSubkey(full.back()) : nullptr;
    if (!k) return ERROR_FILE_NOT_FOUND;
    // As on the NT family: only a key without subkeys is deleted.
    if (!k->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->RemoveSubkey(full.back());
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegQueryInfoKeyA(HKEY h, LPSTR cls, LPDWORD cchCls, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                             LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                             LPDWORD securityDescriptor, PFILETIME written) {
  return OnKey(h, [&](Key& k) -> LONG {
    if (cls && cchCls && *cchCls) *cls = 0;
    if (cchCls) *cchCls = 0;
    // Lengths are in bytes. The name maxima leave out the terminator, so a caller adds one for its
    // buffer; the data maximum is the stored size, including a text's own terminator.
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (auto& s : k.subkeys) maxSub = std::max<DWORD>(maxSub, static_cast<DWORD>(s->name.size()));
    for (auto& v : k.values) {
      maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
      maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (subKeys) *subKeys = static_cast<DWORD>(k.subkeys.size());
    if (maxSubKeyLen) *maxSubKeyLen = maxSub;
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = static_cast<DWORD>(k.values.size());
    if (maxValueNameLen) *maxValueNameLen = maxName;
    if (maxValueLen) *maxValueLen = maxData;
    if (securityDescriptor) *securityDescriptor = 0;
    if (written) *written = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}
