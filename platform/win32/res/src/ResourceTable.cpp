/*
 * Finds the resource table that a loaded module carries and looks entries up in it by type, name
 * and language. TableOf first consults a mutex-guarded map of registered tables, and otherwise
 * passes the module's dl handle to TableOfDlHandle, which walks the loaded objects' program
 * headers for a note that points at the table. FindEntry then scans the table once, with the
 * caller's type and name turned into keys, and picks among the language variants. Tables and
 * entries are handed out as borrowed pointers, so they are usable only while their owner stays
 * loaded.
 */
#include <kest/modules.h>
#include <kest/resources.h>

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace kest::res {

namespace {

std::recursive_mutex& Lock() {
  static std::recursive_mutex m;
  return m;
}

std::map<HMODULE, const KestResourceTable*>& TestTables() {
  static std::map<HMODULE, const KestResourceTable*> m;
  return m;
}

// An ordinal, a "#123" text, or an upper-cased name.
struct Key {
  bool ordinal = false;
  uint16_t id = 0;
  const char* name = nullptr;
  // False for text that can name no entry, such as "#12x" or an empty string. Check it before
  // calling Matches, which does not look at it.
  bool valid = true;
};

Key MakeKey(LPCSTR s) {
  Key k;
  // This test has to come first: an ordinal is a small number carried in the pointer itself, and
  // reading s[0] through it would fault.
  if (IS_INTRESOURCE(s)) {
    k.ordinal = true;
    k.id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(s));
    return k;
  }
  if (s[0] == '#') {
    char* end = nullptr;
    unsigned long v = std::strtoul(s + 1, &end, 10);
    k.ordinal = true;
    k.id = static_cast<uint16_t>(v);
    // strtoul also accepts leading blanks and a sign, so a digit is demanded right after the '#'.
    // "#128" gives 128; "#12x" stops at the x and "#65536" exceeds 16 bits, so both are invalid.
    k.valid = s[1] >= '0' && s[1] <= '9' && end && *end == 0 && v <= 0xFFFF;
    return k;
  }
  k.name = s;
  k.valid = s[0] != 0;
  return k;
}

bool Matches(const Key& k, uint16_t id, const char* name) {
  // A named entry is not matched by an ordinal even if its id field happens to be equal.
  if (k.ordinal) return !name && id == k.id;
  return name && strcasecmp(name, k.name) == 0;
}

}  // namespace

namespace {

struct NoteSearch {
  const link_map* module;
  const KestResourceTable* table;
};

// The table named by the module's own resource note: the program headers of
// that very object, so a dependency's table is never taken for it.
int FindTableNote(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<NoteSearch*>(data);
  const char* name = info->dlpi_name ? info->dlpi_name : "";
  const char* wanted = search->module->l_name ? search->module->l_name : "";
  // Returning 0 makes dl_iterate_phdr go on to the next object; 1 ends the walk.
  if (info->dlpi_addr != search->module->l_addr || std::strcmp(name, wanted) != 0) return 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const size_t align = ph.p_align == 8 ? 8 : 4;
    // Rounds up to a multiple of align, which must be a power of two: with 4, a length of 5 takes
    // 8 bytes.
    auto pad = [align](size_t n) { return (n + align - 1) & ~(align - 1); };
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    size_t off = 0;
    while (off + sizeof(ElfW(Nhdr)) <= ph.p_memsz) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at + off, sizeof note);
      const size_t nameAt = off + sizeof note;
      const size_t descAt = nameAt + pad(note.n_namesz);
      const size_t next = descAt + pad(note.n_descsz);
      // The whole note must fit in the segment, and the offset must grow, or the loop could read
      // past the end or never finish.
      if (next > ph.p_memsz || next <= off) break;
      if (note.n_type == KEST_RESOURCE_NOTE_TYPE && note.n_namesz == sizeof KEST_RESOURCE_NOTE_OWNER &&
          note.n_descsz == 4 && std::memcmp(at + nameAt, KEST_RESOURCE_NOTE_OWNER, note.n_namesz) == 0) {
        int32_t delta = 0;
        std::memcpy(&delta, at + descAt, sizeof delta);
        // The descriptor is a signed distance from its own address to the table, so it holds
        // wherever the module is loaded.
        search->table = reinterpret_cast<const KestResourceTable*>(reinterpret_cast<uintptr_t>(at + descAt) +
                                                                    static_cast<intptr_t>(delta));
        return 1;
      }
      off = next;
    }
  }
  // The right object was examined and has no such note, so the walk ends with the table still
  // null.
  return 1;
}

}  // namespace

const KestResourceTable* TableOfDlHandle(void* dl) {
  if (!dl) return nullptr;
  link_map* own = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &own) != 0 || !own) return nullptr;
  NoteSearch search{own, nullptr};
  dl_iterate_phdr(FindTableNote, &search);
  const KestResourceTable* t = search.table;
  return t && t->magic == KEST_RESOURCE_MAGIC ? t : nullptr;
}

// The pointer is stored as given, so the table must outlive its registration. Passing null removes
// it.
void RegisterTableForTesting(HMODULE module, const KestResourceTable* table) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (table) TestTables()[module] = table;
  else TestTables().erase(module);
}

const KestResourceTable* TableOf(HMODULE module) {
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto it = TestTables().find(module);
    if (it != TestTables().end()) return it->second;
  }
  return TableOfDlHandle(kest::ModuleDlHandle(module));
}

bool EntryHasType(const KestResourceEntry& entry, LPCSTR type) {
  if (!type) return false;
  Key k = MakeKey(type);
  return k.valid && Matches(k, entry.typeId, entry.typeName);
}

const KestResourceEntry* FindEntry(const KestResourceTable* table, LPCSTR type, LPCSTR name,
                                   WORD language, DWORD* error) {
  auto fail = [&](DWORD e) -> const KestResourceEntry* {
    if (error) *error = e;
    return nullptr;
  };
  if (!type || !name) return fail(ERROR_INVALID_PARAMETER);
  if (!table) return fail(ERROR_RESOURCE_DATA_NOT_FOUND);
  Key tk = MakeKey(type), nk = MakeKey(name);
  if (!tk.valid) return fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
  if (!nk.valid) return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  // Tells a missing type from a missing name once the scan is over.
  bool typeSeen = false;
  const KestResourceEntry* neutral = nullptr;
  const KestResourceEntry* english = nullptr;
  const KestResourceEntry* first = nullptr;
  const KestResourceEntry* exact = nullptr;
  const KestResourceEntry* primary = nullptr;
  for (uint32_t i = 0; i < table->count; ++i) {
    const KestResourceEntry& e = table->entries[i];
    if (!Matches(tk, e.typeId, e.typeName)) continue;
    typeSeen = true;
    if (!Matches(nk, e.nameId, e.name)) continue;
    if (!first) first = &e;
    if (e.language == 0 && !neutral) neutral = &e;
    if (e.language == 0x0409 && !english) english = &e;
    if (e.language == language && !exact) exact = &e;
    // The low 10 bits are the primary language: 0x0409 and 0x0809 both give 0x09, so either can
    // stand in for the other when no exact match exists.
    if ((e.language & 0x3FF) == (language & 0x3FF) && !primary) primary = &e;
  }
  if (!typeSeen) return fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
  if (!first) return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  // A request without a primary language cannot fail here: it takes the neutral entry, then US
  // English, then the first one in table order.
  if ((language & 0x3FF) == 0) return neutral ? neutral : english ? english : first;
  if (exact) return exact;
  if (primary) return primary;
  return fail(ERROR_RESOURCE_LANG_NOT_FOUND);
}

}  // namespace kest::res
