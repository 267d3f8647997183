// The module loader: dlopen with the Win32 name rules, load counts, and the
// attach/detach step (a module's own DllMain).
#include <winbase.h>

#include <kest/handletable.h>
#include <kest/hooks.h>
#include <kest/modules.h>
#include <kest/paths.h>
#include <kest/text.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace kest {
namespace {

// Loads shared objects with dlopen and presents them as Win32 modules. LoadLibraryExA turns a name
// into a path, opens it and either raises the count of a known module or registers a new one and
// runs its DllMain; FreeLibrary reverses this when the count reaches zero. The handle table and
// the map from dlopen handles form one shared state under one lock. The program itself is
// registered on first use, and libraries linked at start are registered when an address inside
// them is looked up.
typedef BOOL (*DllMainProc)(HINSTANCE, DWORD, LPVOID);

struct Module {
  void* dl = nullptr;
  std::string path;
  // Counts successful loads, not dlopen references; the module holds one of those however often it
  // is loaded.
  int refs = 0;
  bool data = false;     // loaded as data: no attach step ran
  bool program = false;  // the executable
  bool pinned = false;   // linked at start: never unloaded
  // Null when the module has no DllMain of its own, and then neither attach nor detach runs.
  DllMainProc entry = nullptr;
};

struct Loader {
  // Recursive because DllMain runs with the lock held and may load or free modules itself, and
  // because ModuleFromAddress calls ProgramHandle while holding it.
  std::recursive_mutex lock;
  HandleTable<Module> table{HandleKind::Module};
  // dlopen returns the same handle for an object that is already open, so this map recognises a
  // repeated load.
  std::map<void*, uint32_t> byDl;  // dlopen handle -> module handle
  uint32_t program = 0;
};

Loader& L() {
  static Loader* l = new Loader;  // outlives every static destructor that frees a module
  return *l;
}

std::string ExePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink does not terminate its result; the buffer kept one byte free for this.
  buf[n] = 0;
  return buf;
}

uint32_t ProgramHandle() {
  Loader& l = L();
  std::lock_guard<std::recursive_mutex> g(l.lock);
  if (!l.program) {
    auto m = std::make_shared<Module>();
    m->dl = dlopen(nullptr, RTLD_NOW | RTLD_GLOBAL);
    m->program = m->pinned = true;
    m->refs = 1;
    m->path = ExePath();
    // The program is in the table but not in byDl, so searches over byDl do not meet it.
    l.program = l.table.Add(m);
  }
  return l.program;
}

HMODULE ToH(uint32_t v) { return HandleTable<Module>::ToHandle<HMODULE>(v); }

std::shared_ptr<Module> Get(HMODULE h) {
  // As in Win32, a null handle stands for the program.
  if (!h) return L().table.Get(ProgramHandle());
  return L().table.Get(h);
}

// The link map is unique to a loaded object, so comparing these pointers tells whether two handles
// or addresses belong to the same one.
link_map* LinkMapOf(void* dl) {
  link_map* lm = nullptr;
  if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0) return nullptr;
  return lm;
}

// True when the symbol lies in the object of `dl` itself, not in a dependency.
bool OwnSymbol(void* dl, void* sym) {
  Dl_info info;
  link_map* symMap = nullptr;
  // dlsym also searches dependencies. Without this check a module lacking a DllMain could run the
  // one of a library it links to.
  if (!sym || !dladdr1(sym, &info, reinterpret_cast<void**>(&symMap), RTLD_DL_LINKMAP)) return false;
  return symMap && symMap == LinkMapOf(dl);
}

bool HasExtension(const std::string& base) {
  size_t dot = base.rfind('.');
  return dot != std::string::npos;
}

}  // namespace

std::string ProgramDir() {
  const char* env = std::getenv("KEST_PROGRAM_DIR");
  std::string dir = env && *env ? NativePath(env) : DirName(ExePath());
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir.empty() ? "." : dir;
}

// "foo" becomes "foo.dll", then "foo.so" in the program directory, while "foo." loses its dot and
// gets no extension. Another extension stays as it is, and a name with a slash keeps its
// directory.
std::string ResolveModulePath(const char* name) {
  std::string p = NativePath(name);
  std::string base = BaseName(p);
  if (!base.empty() && base.back() == '.') {
    p.pop_back();  // a trailing dot means "no extension"
  } else if (!HasExtension(base)) {
    p += ".dll";
  }
  if (p.size() >= 4 && EqualNoCase(std::string_view(p).substr(p.size() - 4), ".dll")) p.replace(p.size() - 4, 4, ".so");
  if (p.find('/') == std::string::npos) p = ProgramDir() + "/" + p;
  return FindFileCaseInsensitive(p);
}

void* ModuleDlHandle(HMODULE h) {
  auto m = Get(h);
  return m ? m->dl : nullptr;
}

std::string ModulePath(HMODULE h) {
  auto m = Get(h);
  if (!m) return {};
  if (m->program) {
    const char* env = std::getenv("KEST_PROGRAM_DIR");
    // When the directory is overridden, the program reports itself there under its real base name.
    if (env && *env) return ProgramDir() + "/" + BaseName(m->path);
  }
  return m->path;
}

bool IsDataModule(HMODULE h) {
  auto m = Get(h);
  return m && m->data;
}

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info;
  link_map* lm = nullptr;
  if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP) || !lm) return nullptr;
  Loader& l = L();
  std::lock_guard<std::recursive_mutex> g(l.lock);
  uint32_t prog = ProgramHandle();
  if (lm == LinkMapOf(l.table.Get(prog)->dl)) return ToH(prog);
  for (auto& [dl, h] : l.byDl)
    if (LinkMapOf(dl) == lm) return ToH(h);
  // A library linked at start (or opened by someone else): register it, pinned.
  void* dl = dlopen(lm->l_name, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD yields a handle only for objects that are already loaded.
  if (!dl) return nullptr;
  auto m = std::make_shared<Module>();
  m->dl = dl;
  m->path = lm->l_name;
  m->refs = 1;
  // Loaded by someone else, so FreeLibrary must not unload it.
  m->pinned = true;
  uint32_t h = l.table.Add(m);
  l.byDl[dl] = h;
  return ToH(h);
}

}  // namespace kest

using namespace kest;

HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE, DWORD flags) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (ShouldFail("LoadLibrary")) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  bool asData = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                          LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
  std::string path = ResolveModulePath(name);
  // Separates a missing file from one that exists but cannot be loaded, which gives
  // ERROR_BAD_EXE_FORMAT below.
  if (access(path.c_str(), F_OK) != 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Loader& l = L();
  std::lock_guard<std::recursive_mutex> g(l.lock);
  // Resource-only modules stay local, so the same symbol names in several of them
  // never bind to each other.
  void* dl = dlopen(path.c_str(), asData ? (RTLD_NOW | RTLD_LOCAL) : (RTLD_NOW | RTLD_GLOBAL));
  if (!dl) {
    fprintf(stderr, "LoadLibrary: %s\n", dlerror());
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto found = l.byDl.find(dl);
  if (found != l.byDl.end()) {
    auto m = l.table.Get(found->second);
    dlclose(dl);  // the module keeps its own reference
    if (m->data && !asData) {
      // First real load of a module opened as data so far: make it global and attach.
      dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
      // The RTLD_NOLOAD open served to make the symbols global; its extra reference goes back
      // here.
      dlclose(m->dl);
      void* sym = dlsym(m->dl, "DllMain");
      m->entry = OwnSymbol(m->dl, sym) ? reinterpret_cast<DllMainProc>(sym) : nullptr;
      // If attaching fails, the module stays registered as data with its old count, so the earlier
      // data loads remain valid.
      if (m->entry && !m->entry(ToH(found->second), DLL_PROCESS_ATTACH, nullptr)) {
        m->entry = nullptr;
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
      }
      m->data = false;
    }
    ++m->refs;
    return ToH(found->second);
  }
  auto m = std::make_shared<Module>();
  m->dl = dl;
  m->path = path;
  m->refs = 1;
  m->data = asData;
  // Registered before DllMain runs, so that code can already use its own handle. A failed attach
  // undoes both entries.
  uint32_t h = l.table.Add(m);
  l.byDl[dl] = h;
  if (!asData) {
    void* sym = dlsym(dl, "DllMain");
    m->entry = OwnSymbol(dl, sym) ? reinterpret_cast<DllMainProc>(sym) : nullptr;
    if (m->entry && !m->entry(ToH(h), DLL_PROCESS_ATTACH, nullptr)) {
      l.byDl.erase(dl);
      l.table.Remove(h);
      dlclose(dl);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  return ToH(h);
}

HMODULE WINAPI LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, nullptr, 0); }

BOOL WINAPI FreeLibrary(HMODULE h) {
  Loader& l = L();
  std::lock_guard<std::recursive_mutex> g(l.lock);
  auto m = h ? l.table.Get(h) : nullptr;
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Succeeds without counting down, since pinned modules stay loaded.
  if (m->pinned) return TRUE;
  if (--m->refs > 0) return TRUE;
  // Detach comes first, while the handle is still valid and the code still mapped; dlclose has to
  // be last.
  if (m->entry && !m->data) m->entry(h, DLL_PROCESS_DETACH, nullptr);
  l.byDl.erase(m->dl);
  l.table.Remove(h);
  dlclose(m->dl);
  return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE h, LPCSTR name) {
  auto m = Get(h);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Ordinals are refused because dlsym knows names only. Data modules export nothing, since their
  // attach step has not run.
  if (!name || IS_INTRESOURCE(name) || m->data) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* sym = dlsym(m->dl, name);
  // A module answers only for its own exports, as on Windows; the program for
  // everything loaded globally.
  if (!sym || (!m->program && !OwnSymbol(m->dl, sym))) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

// Does not raise the load count, so the result must not be passed to FreeLibrary on its own
// account.
HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  if (!name) return ToH(ProgramHandle());
  std::string path = ResolveModulePath(name);
  std::string base = BaseName(path);
  Loader& l = L();
  std::lock_guard<std::recursive_mutex> g(l.lock);
  uint32_t byBase = 0;
  for (auto& [dl, h] : l.byDl) {
    auto m = l.table.Get(h);
    if (m->path == path) return ToH(h);
    // A full path match wins at once; the first match by base name is kept as second choice.
    if (!byBase && EqualNoCase(BaseName(m->path), base)) byBase = h;
  }
  if (byBase) return ToH(byBase);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE h, LPSTR buf, DWORD size) {
  auto m = Get(h);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::string path = ModulePath(h);
  if (!buf || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // With size 5, "/a/bc.so" is cut to "/a/b" plus terminator and 5 is returned. A result equal to
  // size therefore means a cut path.
  if (path.size() >= size) {
    std::memcpy(buf, path.data(), size - 1);
    buf[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buf, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}
