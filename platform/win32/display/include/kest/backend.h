// The seam between the window manager and what shows its windows. The window
// manager owns the window tree and paints every top-level window into a cairo
// image surface; a back end shows those surfaces (or not) and hands outside
// input back through a BackendSink. The display library depends on nothing of
// the window manager, so the window manager links it and opens a back end on
// first use.
#pragma once

#include <wintypes.h>

#include <cairo.h>

#include <memory>
#include <string>

namespace kest::display {

// What a back end may tell the window manager. Coordinates are screen pixels.
class BackendSink {
 public:
  virtual ~BackendSink() = default;
  // message: WM_MOUSEMOVE, WM_L/R/MBUTTONDOWN, ...UP, or WM_MOUSEWHEEL (wheelDelta
  // in multiples of 120). Double clicks are made by the window manager.
  virtual void MouseInput(POINT screenPt, UINT message, int wheelDelta) = 0;
  virtual void KeyInput(UINT vk, bool down) = 0;
  virtual void CharInput(UINT codePoint) = 0;
  // The user asked to close a top-level window (WM_CLOSE follows).
  virtual void CloseRequest(HWND hwnd) = 0;
  // Part of a top-level window must be shown again (window coordinates).
  virtual void ExposeRequest(HWND hwnd, const RECT& rc) = 0;
  // The user moved or resized a top-level window (its new window rectangle).
  virtual void ConfigureRequest(HWND hwnd, const RECT& screenRect) = 0;
  // The outside window system gave or took the keyboard focus.
  virtual void ActivateRequest(HWND hwnd, bool active) = 0;
  // The user maximised or restored a top-level window through the outside
  // window manager (SC_MAXIMIZE or SC_RESTORE follows as WM_SYSCOMMAND).
  virtual void StateRequest(HWND /*hwnd*/, UINT /*sysCommand*/) {}
};

// Told about every change of a top-level window. All calls have empty defaults.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // The picture of a top-level window; the window manager draws into it and
  // destroys it. Recreated on every size change (the old content copied over).
  virtual cairo_surface_t* CreateSurface(HWND hwnd, int width, int height);
  virtual void WindowCreated(HWND, const RECT& /*screenRect*/, DWORD /*style*/, DWORD /*exStyle*/,
                             const std::string& /*title*/) {}
  virtual void WindowDestroyed(HWND) {}
  virtual void WindowShown(HWND, bool /*visible*/) {}
  virtual void WindowMoved(HWND, const RECT& /*screenRect*/) {}
  virtual void TitleChanged(HWND, const std::string& /*title*/) {}
  // True when an outside window manager frames the top-level windows that have
  // a caption (and overlapped ones): the window manager then draws neither
  // their caption nor their border, and their window rectangle is the part
  // inside the outside frame.
  virtual bool FramesTopLevel() const { return false; }
  // The track sizes a top-level window may be sized within (from WM_GETMINMAXINFO).
  virtual void SizeLimits(HWND, SIZE /*minTrack*/, SIZE /*maxTrack*/) {}
  // Asks the outside window manager to maximise or restore the window; false
  // when it cannot, so the window manager places the window itself.
  virtual bool SetMaximized(HWND, bool /*maximized*/) { return false; }
  // Pixels of the surface changed (window coordinates): show them.
  virtual void SurfaceChanged(HWND, cairo_surface_t*, const RECT& /*dirty*/) {}
  // cursorId is the IDC_* / resource number of the cursor, 0 for none.
  virtual void CursorChanged(int /*cursorId*/) {}
  virtual void CaptureChanged(HWND) {}
  // Delivers pending outside events through the sink without waiting.
  virtual void Poll() {}
  // True when Wait can block for outside input (a real display).
  virtual bool CanWait() const { return false; }
  // Waits up to timeoutMs (-1: without limit) for outside events and delivers
  // them; true when any arrived.
  virtual bool Wait(int /*timeoutMs*/) { return false; }
};

using BackendFactory = std::unique_ptr<Backend> (*)(BackendSink* sink);

// Back ends other than headless register here (from a static initializer of the
// library that holds them). A factory returns null when it cannot start.
void RegisterBackend(const char* name, BackendFactory factory);

// Picks the back end: headless when kest::IsHeadless(), else "x11" when it is
// registered and starts, else headless.
std::unique_ptr<Backend> OpenBackend(BackendSink* sink);

// The headless back end: shows nothing, keeps count of what it was told.
std::unique_ptr<Backend> CreateHeadlessBackend(BackendSink* sink);
struct HeadlessStats {
  int windows = 0;        // live top-level windows
  int surfaceChanges = 0;  // SurfaceChanged calls
  int lastCursorId = 0;
};
HeadlessStats GetHeadlessStats();

}  // namespace kest::display
