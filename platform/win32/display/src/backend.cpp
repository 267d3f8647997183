// Back-end selection and the default surface.
#include <kest/backend.h>
#include <kest/hooks.h>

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

std::unique_ptr<Backend> OpenBackend(BackendSink* sink) {
  if (!kest::IsHeadless()) {
    auto it = Factories().find("x11");
    if (it != Factories().end()) {
      if (auto b = it->second(sink)) return b;
    }
  }
  return CreateHeadlessBackend(sink);
}

}  // namespace kest::display
