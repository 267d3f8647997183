// Back-end selection and the default surface.
#include <kest/backend.h>
#include <kest/hooks.h>

#include <dlfcn.h>

#include <map>
#include <string>

namespace kest::display {
namespace {
std::map<std::string, BackendFactory>& Factories() {
  static std::map<std::string, BackendFactory> f;
  return f;
}
}  // namespace

cairo_surface_t* Backend::CreateSurface(HWND, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width > 0 ? width : 1, height > 0 ? height : 1);
  return s;
}

void RegisterBackend(const char* name, BackendFactory factory) { Factories()[name] = factory; }

// The x11 back end is a library of its own, so that programs that never show a
// window load no X libraries: it is loaded from beside this library the first
// time a display is wanted, and registers itself as it loads.
static void LoadDisplayBackend() {
  if (Factories().count("x11")) return;
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&LoadDisplayBackend), &info) || !info.dli_fname) return;
  std::string dir = info.dli_fname;
  size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
  dlopen((dir + "/libwin32x11.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}

std::unique_ptr<Backend> OpenBackend(BackendSink* sink) {
  if (!kest::IsHeadless()) {
    LoadDisplayBackend();
    auto it = Factories().find("x11");
    if (it != Factories().end()) {
      if (auto b = it->second(sink)) return b;
    }
  }
  return CreateHeadlessBackend(sink);
}

}  // namespace kest::display
