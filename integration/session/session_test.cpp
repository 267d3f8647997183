// A user's session in the program under a real X server: the program is
// started as `make run` starts it, driven only through XTest input, and each
// step is checked from what the program shows (its windows and their
// captions, a screenshot) and from what it keeps (the database, the profile).
// The screenshots are kept in $KEST_SESSION_SHOTS when it is set.
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <modeldb.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

std::string Caption(Display* d, Window w) {
  XTextProperty p{};
  std::string out;
  if (XGetWMName(d, w, &p) && p.value) {
    out.assign(reinterpret_cast<char*>(p.value), p.nitems);
    XFree(p.value);
  }
  return out;
}

// The mapped windows below the root (and one level down, where a window
// manager reparents), with their captions.
std::vector<std::pair<Window, std::string>> TopLevels(Display* d) {
  std::vector<std::pair<Window, std::string>> out;
  std::function<void(Window, int)> walk = [&](Window w, int depth) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
      std::string c = Caption(d, kids[i]);
      if (!c.empty()) out.emplace_back(kids[i], c);
      else if (depth < 1) walk(kids[i], depth + 1);
    }
    if (kids) XFree(kids);
  };
  walk(DefaultRootWindow(d), 0);
  return out;
}

class Session : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string bin = kest::testing::ProgramDir();
    // What `make run` does before the program starts.
    ASSERT_EQ(Shell("KEST_DEMO_ADMIN_PASSWORD=admin KEST_DEMO_PASSWORD=demo bash '" KEST_SOURCE_DIR
                    "/modeler/first-run.sh' '" + bin + "' >/dev/null"),
              0);
  }

  void SetUp() override {
    d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "no X display";
    int ev, err, major, minor;
    ASSERT_TRUE(XTestQueryExtension(d, &ev, &err, &major, &minor));
    shots = std::getenv("KEST_SESSION_SHOTS") ? std::getenv("KEST_SESSION_SHOTS") : kest::testing::TestDir();
  }

  void TearDown() override {
    Stop();
    if (d) XCloseDisplay(d);
  }

  void Start() {
    pid = fork();
    if (pid == 0) {
      unsetenv("KEST_HEADLESS");
      const std::string prog = kest::testing::ProgramDir() + "/modeler";
      execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

  bool Running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

  // The first mapped window whose caption contains the text, within the time.
  Window WaitFor(const std::string& text, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && Running()) {
      for (auto& [w, c] : TopLevels(d))
        if (c.find(text) != std::string::npos) return w;
      std::this_thread::sleep_for(100ms);
    }
    return 0;
  }

  std::string Captions() {
    std::string s;
    for (auto& [w, c] : TopLevels(d)) s += "[" + c + "] ";
    return s;
  }

  void Key(KeySym sym, KeySym modifier = 0) {
    if (modifier) XTestFakeKeyEvent(d, XKeysymToKeycode(d, modifier), True, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, 0);
    if (modifier) XTestFakeKeyEvent(d, XKeysymToKeycode(d, modifier), False, 0);
    XSync(d, False);
    std::this_thread::sleep_for(50ms);
  }

  void Type(const std::string& text) {
    for (char ch : text) Key(XStringToKeysym(std::string(1, ch).c_str()));
  }

  void Click(int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
  }

  // The window's rectangle on the screen.
  void Rect(Window w, int& x, int& y, int& cx, int& cy) {
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    cx = a.width;
    cy = a.height;
  }

  // Writes the screen as a PNG and answers how many colours the window shows:
  // a window that painted nothing shows one.
  size_t Shot(const std::string& name, Window w) {
    std::this_thread::sleep_for(500ms);  // the paint after the last input
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, sw, sh, AllPlanes, ZPixmap);
    if (img == nullptr) return 0;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, (shots + "/" + name + ".png").c_str());
    cairo_surface_destroy(s);
    int x, y, cx, cy;
    Rect(w, x, y, cx, cy);
    std::set<unsigned long> colours;
    for (int j = std::max(0, y); j < std::min(sh, y + cy); j += 2)
      for (int i = std::max(0, x); i < std::min(sw, x + cx); i += 2) colours.insert(XGetPixel(img, i, j) & 0xFFFFFF);
    XDestroyImage(img);
    return colours.size();
  }

  Display* d = nullptr;
  pid_t pid = -1;
  std::string shots;
};

TEST_F(Session, StartsWithItsMainWindowPainted) {
  Start();
  Window main = WaitFor("KEST Atrium");
  ASSERT_NE(main, 0u) << "windows: " << Captions();
  EXPECT_GT(Shot("01-started", main), 3u) << "the main window shows its menu bar and toolbars";
  EXPECT_TRUE(Running());
}

}  // namespace
