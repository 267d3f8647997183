// The headless back end: windows live only as surfaces in memory. Input comes
// from the window manager's injection calls, time from the virtual clock.
#include <kest/backend.h>

namespace kest::display {
namespace {
HeadlessStats g_stats;

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  void WindowCreated(HWND, const RECT&, DWORD, DWORD, const std::string&) override { ++g_stats.windows; }
  void WindowDestroyed(HWND) override { --g_stats.windows; }
  void SurfaceChanged(HWND, cairo_surface_t*, const RECT&) override { ++g_stats.surfaceChanges; }
  void CursorChanged(int id) override { g_stats.lastCursorId = id; }
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(BackendSink*) { return std::make_unique<HeadlessBackend>(); }
HeadlessStats GetHeadlessStats() { return g_stats; }

}  // namespace kest::display
