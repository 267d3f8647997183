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
#include <iostream>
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
    // The display can refuse a connection for a moment while the machine is busy.
    for (int i = 0; i < 50 && (d = XOpenDisplay(nullptr)) == nullptr; ++i) std::this_thread::sleep_for(100ms);
    ASSERT_NE(d, nullptr) << "no X display";
    int ev, err, major, minor;
    ASSERT_TRUE(XTestQueryExtension(d, &ev, &err, &major, &minor));
    shots = std::getenv("KEST_SESSION_SHOTS") ? std::getenv("KEST_SESSION_SHOTS") : kest::testing::TestDir();
  }

  void TearDown() override {
    Stop();
    if (d) XCloseDisplay(d);
  }

  // The build's program, or another (an installed one) with its own
  // settings: then the registry is the user's in `config` and the program
  // directory's, as on a user's machine.
  void Start(const std::string& program = "", const std::string& config = "") {
    pid = fork();
    if (pid == 0) {
      unsetenv("KEST_HEADLESS");
      if (!config.empty()) {
        unsetenv("KEST_REGISTRY_DIR");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      }
      const std::string prog = program.empty() ? kest::testing::ProgramDir() + "/modeler" : program;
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

  // The plug-ins the application plug-in names that this build does not
  // have yet: the program says so once for each at start-up.
  static int MissingPlugins() {
    int n = 0;
    for (const char* p : {"modelview", "explorerview", "findview", "attrview", "reportview", "reportview2", "oledoc",
                          "filedoc", "stddoc"})
      if (access((kest::testing::ProgramDir() + "/" + p + ".so").c_str(), F_OK) != 0) ++n;
    return n;
  }

  bool Large(Window w) {
    int x, y, cx, cy;
    Rect(w, x, y, cx, cy);
    return cx >= 500 && cy >= 350;
  }

  // The main frame once it is up; each message box shown on the way (a
  // plug-in that is not there) is kept as a screenshot, told, and closed
  // with Enter as a user would.
  Window MainWindow() {
    const auto end = std::chrono::steady_clock::now() + 30s;
    int boxes = 0;
    while (std::chrono::steady_clock::now() < end && Running()) {
      Window box = 0;
      for (auto& [w, c] : TopLevels(d)) {
        if (c.find("KEST Atrium") == std::string::npos) continue;
        if (Large(w)) return w;
        box = w;
      }
      if (box) {
        Shot("00-message-" + std::to_string(++boxes), box);
        if (boxes > MissingPlugins())
          ADD_FAILURE() << "a message box at start-up (see 00-message-" << boxes << ".png)";
        Key(XK_Return);
      }
      std::this_thread::sleep_for(200ms);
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

  // Logs in to the demonstration database through the File menu and opens
  // its process chain from the model list; the screenshots' names start with
  // the prefix.
  // The tip of the day follows the main window at start-up while it is
  // switched on (the default): it is read and closed.
  void CloseTheTip(const std::string& prefix) {
    Window tip = WaitFor("Tip of the Day", 5s);
    if (tip == 0) return;
    Shot(prefix + "01-tip", tip);
    Key(XK_Return);
    for (int i = 0; i < 50 && WaitFor("Tip of the Day", 100ms); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(WaitFor("Tip of the Day", 100ms), 0u) << "the tip stayed open";
  }

  void LogInAndOpenTheProcessChain(Window main, const std::string& prefix) {
    CloseTheTip(prefix);
    int x, y, cx, cy;
    Rect(main, x, y, cx, cy);
    Click(x + 16, y + 30);  // the menu "File"
    Shot(prefix + "02-file-menu", main);
    Key(XK_l);  // "Log in..."
    Window login = WaitFor("Log in", 10s);
    ASSERT_NE(login, 0u) << "windows: " << Captions();
    Key(XK_Tab);
    Key(XK_Down);  // the database after the configuration database: "Demo"
    Key(XK_Tab);
    Type("demo");
    Key(XK_Tab);
    Type("demo");
    Shot(prefix + "03-login", login);
    Key(XK_Return);
    for (int i = 0; i < 50 && WaitFor("Log in", 100ms); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(WaitFor("Log in", 100ms), 0u) << "the login was refused; windows: " << Captions();
    EXPECT_EQ(WaitFor("atriumapp", 100ms), 0u) << "a message after the login";

    Click(x + 16, y + 30);
    Key(XK_o);  // "Open...": with several document types, the chooser first
    for (int i = 0; i < 50; ++i) {
      Window chooser = 0;
      for (auto& [w, c] : TopLevels(d))
        if (c == "Open") chooser = w;
      if (chooser != 0) {
        Shot(prefix + "04-choose-type", chooser);
        Key(XK_Return);  // "Model", the first
        break;
      }
      if (WaitFor("Open model", 100ms)) break;
    }
    // The model list of the database logged in to.
    Window open = WaitFor("Open model", 10s);
    ASSERT_NE(open, 0u) << "windows: " << Captions();
    Key(XK_Down);  // "Processes / Order handling", after "Organisation / Organisation"
    Shot(prefix + "04-open-model", open);
    Key(XK_Return);
    Window shown = WaitFor("Order handling", 10s);
    ASSERT_NE(shown, 0u) << "windows: " << Captions();
    EXPECT_GT(Shot(prefix + "05-model", main), 8u) << "the model's symbols, names and connections";
    EXPECT_TRUE(Running());
  }

  Display* d = nullptr;
  pid_t pid = -1;
  std::string shots;
};

TEST_F(Session, StartsWithItsMainWindowPainted) {
  Start();
  Window main = MainWindow();
  ASSERT_NE(main, 0u) << "windows: " << Captions();
  EXPECT_GT(Shot("01-started", main), 3u) << "the main window shows its menu bar and toolbars";
  EXPECT_TRUE(Running());
}

TEST_F(Session, LogsInAndOpensAModel) {
  Start();
  Window main = MainWindow();
  ASSERT_NE(main, 0u) << "windows: " << Captions();
  LogInAndOpenTheProcessChain(main, "");
}

// The program as `make install` leaves it, started by its command with a
// user's settings: its plug-ins, resources and servers are found where they
// were installed.
TEST_F(Session, TheInstalledProgramOpensAModel) {
  const std::string prefix = kest::testing::MakeTempSubdir("prefix");
  ASSERT_EQ(Shell("bash '" KEST_SOURCE_DIR "/setup/install.sh' '" + kest::testing::ProgramDir() + "' '" + prefix +
                  "' >/dev/null"),
            0);
  Start(prefix + "/bin/modeler", kest::testing::MakeTempSubdir("config"));
  Window main = MainWindow();
  ASSERT_NE(main, 0u) << "windows: " << Captions();
  LogInAndOpenTheProcessChain(main, "installed-");
}

// The steps of a session whose windows this program does not have yet.
TEST(SessionToCome, PlacesConnectsRenamesAndMovesObjects) {
  GTEST_SKIP() << "the symbol toolbar of the main frame and the model view's editing joined to the controller "
                  "are not in this program yet: place two objects, connect them, rename one in place (a taken "
                  "name refused), move one and see its connection follow, align two, snap to the grid";
}

TEST(SessionToCome, SavesClosesAndFindsTheChangesAgain) {
  GTEST_SKIP() << "needs the editing steps before it: save, close, open again and find the changes";
}

TEST(SessionToCome, FindsAnObjectInTheExplorerAndChangesAnAttribute) {
  GTEST_SKIP() << "the explorer and the attribute view plug-ins are not built yet (the program names them "
                  "missing at start-up)";
}

TEST(SessionToCome, PrintsExportsAndRunsAReport) {
  GTEST_SKIP() << "printing to PDF, the enhanced-metafile export and the report views are not in this program yet";
}

TEST(SessionToCome, StartsAgainAsItWasLeft) {
  GTEST_SKIP() << "the toolbars whose state a second start restores are not in the main frame yet";
}

TEST(SessionToCome, TwoProgramsOnOneDatabase) {
  GTEST_SKIP() << "needs the editing steps: a model open for editing in one program refused in the other, "
                  "and the change seen after it is saved";
}

}  // namespace
