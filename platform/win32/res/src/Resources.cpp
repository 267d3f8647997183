// FindResource, LoadResource and LoadString over the modules' resource tables.
#include <kest/handletable.h>
#include <kest/resources.h>
#include <kest/utf.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// What an HRSRC stands for. It is checked against the module's current table
// on every use, so a handle of an unloaded module is refused.
struct ResRef {
  HMODULE module;
  const KestResourceTable* table;
  uint32_t index;
};

struct Handles {
  std::recursive_mutex lock;
  kest::HandleTable<ResRef> table{kest::HandleKind::Resource};
  // Remembers the handle value given out for a table and entry index, so that finding the same
  // resource again returns the same HRSRC.
  std::map<std::pair<const KestResourceTable*, uint32_t>, std::pair<HMODULE, uint32_t>> known;
};

Handles& H() {
  static Handles* h = new Handles;  // outlives every module's destructors
  return *h;
}

HRSRC MakeHandle(HMODULE module, const KestResourceTable* table, const KestResourceEntry* e) {
  // The index comes from pointer subtraction, so e must be an element of this table's entries.
  uint32_t index = static_cast<uint32_t>(e - table->entries);
  Handles& h = H();
  std::lock_guard<std::recursive_mutex> g(h.lock);
  auto key = std::make_pair(table, index);
  auto it = h.known.find(key);
  // The remembered value is reused only for the same module and while the handle table still knows
  // it. A table address alone is not enough, since another module could later be mapped there.
  if (it != h.known.end() && it->second.first == module && h.table.Get(it->second.second))
    return kest::HandleTable<ResRef>::ToHandle<HRSRC>(it->second.second);
  uint32_t v = h.table.Add(std::make_shared<ResRef>(ResRef{module, table, index}));
  // Zero means that no handle could be made, and nothing is remembered for it.
  if (!v) return nullptr;
  h.known[key] = {module, v};
  return kest::HandleTable<ResRef>::ToHandle<HRSRC>(v);
}

const KestResourceEntry* EntryOf(HRSRC res) {
  auto ref = H().table.Get(res);
  if (!ref) return nullptr;
  const KestResourceTable* t = kest::res::TableOf(ref->module);
  // Recorded tables are never null, because handles are made only for found entries. A module
  // without a table therefore fails the first comparison, before t->count is read.
  if (t != ref->table || ref->index >= t->count) return nullptr;
  return &t->entries[ref->index];
}

HRSRC Find(HMODULE module, LPCSTR type, LPCSTR name, WORD lang) {
  const KestResourceTable* t = kest::res::TableOf(module);
  DWORD err = 0;
  // A null table needs no check of its own: FindEntry reports it as ERROR_RESOURCE_DATA_NOT_FOUND.
  const KestResourceEntry* e = kest::res::FindEntry(t, type, name, lang, &err);
  if (!e) {
    SetLastError(err);
    return nullptr;
  }
  return MakeHandle(module, t, e);
}


}  // namespace

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  // This call takes the name before the type, while Find takes the type first, so the two are
  // swapped. Language 0 asks for the neutral entry, with US English and then the first entry as
  // fallbacks.
  return Find(hModule, lpType, lpName, 0);
}

HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  return Find(hModule, lpType, lpName, wLanguage);
}

// The module argument is ignored, because the handle records the module it was found in.
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
  const KestResourceEntry* e = EntryOf(hResInfo);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The data lives in the module's image, as on Windows: the handle is the
  // address and LockResource returns it.
  return const_cast<unsigned char*>(e->data);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
  const KestResourceEntry* e = EntryOf(hResInfo);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return e->size;
}

// LoadResource allocates nothing, so there is nothing to release; FALSE is how this call reports
// success.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

BOOL WINAPI EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam) {
  const KestResourceTable* t = kest::res::TableOf(hModule);
  if (!lpEnumFunc || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!t) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  bool any = false;
  for (uint32_t i = 0; i < t->count; ++i) {
    const KestResourceEntry& e = t->entries[i];
    // Entries of one name in several languages are listed once.
    if (i > 0 && kest::res::EntryHasType(e, lpType)) {
      // Only the preceding entry is compared, so listing a name once depends on its language
      // variants being neighbours in the table.
      const KestResourceEntry& p = t->entries[i - 1];
      bool sameType = p.typeId == e.typeId && (p.typeName == e.typeName ||
                                                (p.typeName && e.typeName && !strcmp(p.typeName, e.typeName)));
      bool sameName = p.nameId == e.nameId && (p.name == e.name || (p.name && e.name && !strcmp(p.name, e.name)));
      if (sameType && sameName) continue;
    }
    if (!kest::res::EntryHasType(e, lpType)) continue;
    any = true;
    // The callback takes a writable string, so it gets a copy instead of the table's text. The
    // copy lasts for this one call; a callback that keeps the name must copy it. An ordinal
    // travels in the pointer value.
    std::string copy = e.name ? e.name : std::string();
    LPSTR arg = e.name ? copy.data() : MAKEINTRESOURCE(e.nameId);
    if (!lpEnumFunc(hModule, lpType, arg, lParam)) {
      SetLastError(15106);  // ERROR_RESOURCE_ENUM_USER_STOP
      return FALSE;
    }
  }
  if (!any) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (cchBufferMax <= 0 || !lpBuffer) {
    // The narrow form has no read-only pointer variant.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Emptied before the lookup, so the failures below leave an empty string in the buffer.
  lpBuffer[0] = 0;
  const KestResourceTable* t = kest::res::TableOf(hInstance);
  DWORD err = 0;
  // Strings are stored in blocks of 16 numbered from 1: id 17 is in block (17 >> 4) + 1 = 2, at
  // slot 17 & 15 = 1.
  const KestResourceEntry* e =
      kest::res::FindEntry(t, RT_STRING, MAKEINTRESOURCE((uID >> 4) + 1), 0, &err);
  // MAKEINTRESOURCE keeps 16 bits, so a large id could wrap onto a real block: 0x100000 gives
  // 0x10001, which is cut to block 1.
  if (!e || uID > 0xFFFF) {
    SetLastError(e ? ERROR_RESOURCE_NAME_NOT_FOUND : err);
    return 0;
  }
  // A block holds 16 counted strings; walk to ours without leaving the data.
  size_t off = 0;
  uint32_t len = 0;
  for (uint32_t i = 0; i <= (uID & 15); ++i) {
    if (off + 2 > e->size) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return 0;
    }
    len = e->data[off] | (e->data[off + 1] << 8);
    off += 2;
    // Skips the text of the slots before ours; for our own slot, off stays at the start of its
    // text.
    if (i < (uID & 15)) off += 2 * static_cast<size_t>(len);
  }
  // An empty slot is reported as a missing string, and a count that runs past the data is refused
  // before conversion.
  if (len == 0 || off + 2 * static_cast<size_t>(len) > e->size) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  std::string s = kest::Utf16LeToUtf8(e->data + off, len);
  size_t n = s.size();
  // s[n] is the first byte left out; while it is a UTF-8 continuation byte the cut lies inside a
  // character and moves back. For "Zwölf" and a buffer of 4, n starts at 3, on the second byte of
  // "ö", and ends at 2.
  if (n > static_cast<size_t>(cchBufferMax - 1)) {
    n = static_cast<size_t>(cchBufferMax - 1);
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // whole characters only
  }
  std::memcpy(lpBuffer, s.data(), n);
  lpBuffer[n] = 0;
  return static_cast<int>(n);
}
