// The session fixture: the program started as `make run` starts it, driven
// through XTest input, and what it keeps read from its database. Each
// session test file includes it once.
#pragma once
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

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

inline int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// What a command writes to its standard output.
inline std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline std::string Caption(Display* d, Window w) {
  XTextProperty p{};
  std::string out;
  if (XGetWMName(d, w, &p) && p.value) {
    out.assign(reinterpret_cast<char*>(p.value), p.nitems);
    XFree(p.value);
  }
  return out;
}

// The windows the test has enumerated: the program may destroy any of them
// between the listing and the next request on it, which the server answers
// with BadWindow. That is the program at work, not a fault of the session.
inline std::set<XID>& Enumerated() {
  static std::set<XID> windows;
  return windows;
}

inline XErrorHandler& DefaultHandler() {
  static XErrorHandler handler = nullptr;
  return handler;
}

inline int IgnoreVanishedWindows(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow && Enumerated().count(e->resourceid)) return 0;
  return DefaultHandler() ? DefaultHandler()(d, e) : 0;
}

// The mapped windows below the root (and one level down, where a window
// manager reparents), with their captions.
inline std::vector<std::pair<Window, std::string>> TopLevels(Display* d) {
  std::vector<std::pair<Window, std::string>> out;
  std::function<void(Window, int)> walk = [&](Window w, int depth) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return;
    Enumerated().insert(kids, kids + n);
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

// What the database holds of one model: its objects' occurrences with their
// English names, and its connections. Read afresh each time, as another
// program reads what the one under test committed.
struct Shown {
  uint32_t oid = 0;
  std::string name;
  long symbol = 0;
  int x = 0, y = 0, w = 0, h = 0;  // top-left and size, in model units
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

struct Link {
  uint32_t from = 0, to = 0;
  std::vector<bPosition_t> points;
};

struct ModelState {
  std::vector<Shown> objects;
  std::vector<Link> links;
  const Shown* Named(const std::string& name) const {
    for (const Shown& o : objects)
      if (o.name == name) return &o;
    return nullptr;
  }
  const Shown* Of(uint32_t oid) const {
    for (const Shown& o : objects)
      if (o.oid == oid) return &o;
    return nullptr;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const Shown& o : objects) n += o.name == name;
    return n;
  }
};

// One connection, opened once while the program has no change open and kept:
// each read answers what the program committed since.
inline B_Database& Db() {
  static B_Database* db = [] {
    auto* opened = new B_Database;
    opened->OpenDb("LOCAL", "Demo");
    return opened;
  }();
  return *db;
}

inline ModelState ReadModel(const std::string& modelName) {
  ModelState state;
  B_Database& db = Db();
  B_Language en = B_KestRoot::GetKestRoot(db, 0).GetLanguage(1033, 0);
  auto text = [&](const B_AttrDefObject& holder) {
    B_AttrDef v = holder.FindAttrDef(1, en);
    return v.IsValid() ? v.ValueAsString() : std::string();
  };
  std::list<B_Model> models;
  db.GetModels(models);
  for (B_Model& m : models) {
    if (text(m) != modelName) continue;
    std::list<B_DbObject> occs;
    m.GetOccs(occs, 0);
    for (B_DbObject& o : occs) {
      B_ObjOcc occ;
      B_CxnOcc cxn;
      if (occ.transform(o)) {
        Shown s;
        s.oid = occ.GetOID().Value();
        s.name = text(occ.Definition(0));
        s.symbol = occ.SymbolNum();
        s.x = occ.Position().x;
        s.y = occ.Position().y;
        s.w = occ.Size().x;
        s.h = occ.Size().y;
        state.objects.push_back(s);
      } else if (cxn.transform(o)) {
        Link l;
        l.from = cxn.Source(0).GetOID().Value();
        l.to = cxn.Target(0).GetOID().Value();
        std::list<bPosition_t> points;
        cxn.GetPoints(points);
        l.points.assign(points.begin(), points.end());
        state.links.push_back(l);
      }
    }
  }
  return state;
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
    XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindows);
    if (previous != IgnoreVanishedWindows) DefaultHandler() = previous;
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

  // Letters, digits, spaces and what paths hold; capitals with Shift held.
  void Type(const std::string& text) {
    for (char ch : text) {
      const std::pair<char, std::pair<KeySym, KeySym>> marks[] = {{' ', {XK_space, 0}},
                                                                  {'/', {XK_slash, 0}},
                                                                  {'.', {XK_period, 0}},
                                                                  {'-', {XK_minus, 0}},
                                                                  {'_', {XK_minus, XK_Shift_L}}};
      const auto* mark = std::find_if(std::begin(marks), std::end(marks), [ch](const auto& m) { return m.first == ch; });
      if (mark != std::end(marks)) {
        Key(mark->second.first, mark->second.second);
        continue;
      }
      const KeySym sym = XStringToKeysym(std::string(1, static_cast<char>(std::tolower(ch))).c_str());
      Key(sym, std::isupper(static_cast<unsigned char>(ch)) ? XK_Shift_L : 0);
    }
  }

  void Click(int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
  }

  // A press, a move in steps and a release, as a hand drags.
  void Drag(int x0, int y0, int x1, int y1, int steps = 8) {
    XTestFakeMotionEvent(d, -1, x0, y0, 0);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(d, 1, True, 0);
    XSync(d, False);
    std::this_thread::sleep_for(200ms);
    for (int i = 1; i <= steps; ++i) {
      XTestFakeMotionEvent(d, -1, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, 0);
      XSync(d, False);
      std::this_thread::sleep_for(480ms / steps);
    }
    std::this_thread::sleep_for(150ms);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
  }

  void ShiftClick(int x, int y) {
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Shift_L), True, 0);
    Click(x, y);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Shift_L), False, 0);
    XSync(d, False);
  }

  // The colour of one pixel of the screen.
  unsigned long Pixel(int x, int y) {
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return 0;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }

  // A small window (a message box) whose caption is exactly the text.
  Window WaitForBox(const std::string& caption, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && Running()) {
      for (auto& [w, c] : TopLevels(d))
        if (c == caption && !Large(w)) return w;
      std::this_thread::sleep_for(100ms);
    }
    return 0;
  }

  // The window's pixels on the screen, row by row; empty when they cannot be
  // read. A maximised window reaches past the screen's edges by its border.
  std::vector<unsigned long> Pixels(Window w) {
    int x, y, cx, cy;
    Rect(w, x, y, cx, cy);
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    cx = std::min(x + cx, sw) - std::max(x, 0);
    cy = std::min(y + cy, sh) - std::max(y, 0);
    x = std::max(x, 0);
    y = std::max(y, 0);
    std::vector<unsigned long> out;
    if (cx <= 0 || cy <= 0) return out;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, cx, cy, AllPlanes, ZPixmap);
    if (img == nullptr) return out;
    for (int j = 0; j < cy; ++j)
      for (int i = 0; i < cx; ++i) out.push_back(XGetPixel(img, i, j) & 0xFFFFFF);
    XDestroyImage(img);
    return out;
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

  // File > Print (Ctrl+P) of the active view on the platform's PDF printer,
  // to the file named in the print dialog (its picture shot as `shot`): the
  // number of pages pdfinfo reads once the file is written, 0 when none came.
  int PrintToPdf(const std::string& pdf, const std::string& shot) {
    Key(XK_p, XK_Control_L);
    Window dialog = WaitForBox("Print");
    if (dialog == 0) return 0;
    Key(XK_End);  // the file's name, the dialog's first field
    Key(XK_Home, XK_Shift_L);
    Type(pdf);
    Shot(shot, dialog);
    Key(XK_Return);
    // The printer writes the file at the job's end.
    std::string info;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end && Running() &&
           (info = Output("pdfinfo '" + pdf + "' 2>/dev/null")).find("Pages:") == std::string::npos)
      std::this_thread::sleep_for(200ms);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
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

  void LogInAndOpenTheProcessChain(Window main, const std::string& prefix, const std::string& user = "demo",
                                   const std::string& password = "demo") {
    CloseTheTip(prefix);
    int x, y, cx, cy;
    Rect(main, x, y, cx, cy);
    Click(x + 16, y + 30);  // the menu "File"
    Shot(prefix + "02-file-menu", main);
    Key(XK_l);  // "Log in..."
    Window login = WaitFor("Log in", 10s);
    ASSERT_NE(login, 0u) << "windows: " << Captions();
    Key(XK_Tab);  // the database: "Demo" is chosen, not the configuration database
    Key(XK_Tab);
    Type(user);
    Key(XK_Tab);
    Type(password);
    Shot(prefix + "03-login", login);
    Key(XK_Return);
    for (int i = 0; i < 50 && WaitFor("Log in", 100ms); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(WaitFor("Log in", 100ms), 0u) << "the login was refused; windows: " << Captions();
    EXPECT_EQ(WaitFor("atriumapp", 100ms), 0u) << "a message after the login";

    Key(XK_o, XK_Control_L);  // "Open...": with several document types, the chooser first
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

  // Started, logged in and the process chain open; 0 when a step failed.
  Window OpenTheProcessChain(const std::string& prefix) {
    Start();
    Window main = MainWindow();
    EXPECT_NE(main, 0u) << "windows: " << Captions();
    if (main == 0) return 0;
    LogInAndOpenTheProcessChain(main, prefix);
    return HasFatalFailure() ? 0 : main;
  }

  Display* d = nullptr;
  pid_t pid = -1;
  std::string shots;
};

// Waits until the database shows what the test waits for; the program
// commits each change as it makes it.
template <class Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred(ReadModel("Order handling"))) return true;
    std::this_thread::sleep_for(150ms);
  }
  return pred(ReadModel("Order handling"));
}

}  // namespace
