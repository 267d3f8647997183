// Drag and drop between programs on one display: an object list and a text
// dragged from a second program of the system to this one and back (the
// effect chosen by the keys, as between two windows of one program), a drag
// that passes over and leaves, and text to and from a program that speaks the
// protocol with plain Xlib. The pointer moves through XTest.
#include <gtest/gtest.h>

#include <DataServiceNames.h>
#include <displaytest.h>

#include "ForeignPeer.h"

#include <afxoledata.h>
#include <dragdata/IDataSource.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>
#include <modeldb.h>
#include <windows.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kRoleVar = "KEST_DND_ROLE";
constexpr const char* kServerVar = "KEST_DND_SERVER";
constexpr const char* kReportVar = "KEST_DND_REPORT_FD";
constexpr const char* kDataVar = "KEST_DND_DATA_DIR";
constexpr const char* kText = "Order \xE2\x86\x92 Invoice";  // with a character beyond Latin-1

// Where the windows are: this program, the second one, the foreign one.
constexpr RECT kHere{20, 20, 320, 220};
constexpr RECT kPeer{400, 20, 700, 220};
constexpr RECT kForeign{800, 20, 1100, 220};

using Refs = ostk::list<DbObjectRef>;
using kest::x11test::OnDisplay;

POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

using kest::testing::DataService;
using kest::testing::NameOf;

// One program's side: a window that drags the database's definitions and a
// text when pressed, and takes drops, telling each event as a line.
class Program {
 public:
  Program(const RECT& at, std::string server, std::function<void(const std::string&)> say)
      : server_(std::move(server)), say_(std::move(say)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Program::Proc;
    wc.lpszClassName = "KestDragDropTest";
    RegisterClassA(&wc);
    g_self = this;
    hwnd_ = CreateWindowExA(0, "KestDragDropTest", "drag and drop", WS_POPUP | WS_VISIBLE, at.left, at.top,
                            at.right - at.left, at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
    db_.OpenDb(server_.c_str(), "models");
    target_.owner = this;
    target_.Register(CWnd::FromHandle(hwnd_));
  }
  ~Program() {
    target_.Revoke();
    DestroyWindow(hwnd_);
    g_self = nullptr;
  }
  HWND Window() const { return hwnd_; }
  // What the next drag started here offers.
  bool dragObjects = true;
  DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;

 private:
  struct Target : COleDropTarget {
    Program* owner = nullptr;
    DROPEFFECT Choose(DWORD keys) { return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE; }
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD keys, CPoint p) override {
      owner->say_("enter " + std::to_string(p.x >= 0 && p.y >= 0 ? 1 : 0));
      return Choose(keys);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD keys, CPoint) override { return Choose(keys); }
    void OnDragLeave(CWnd*) override { owner->say_("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override {
      std::string text = "-";
      if (HGLOBAL h = data->GetGlobalData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
        GlobalFree(h);
      }
      std::string names;
      if (IDataSource* svc = DataService()) {
        Refs refs;
        CString t1, t2;
        if (svc->GetObjects(data, KEST_FORMAT_CUT, &refs, &t1, &t2) == S_OK && !refs.empty()) {
          std::set<std::string> sorted;
          for (auto& r : refs) {
            B_DbObject o = owner->db_.GetObject(r.Oid);
            // each reference names an object of this program's connection, of the class given
            sorted.insert(o.IsValid() && o.ClassID() == r.ClassId ? NameOf(owner->db_, r.Oid) : "<bad>");
          }
          for (auto& n : sorted) names += (names.empty() ? "" : ",") + n;
          names += std::string("|") + static_cast<const char*>(t1);
        }
        svc->Release();
      }
      owner->say_("drop " + std::to_string(effect) + " " + text + " " + (names.empty() ? "-" : names));
      return TRUE;
    }
  };

  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN && g_self) {
      g_self->Drag();
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }

  void Drag() {
    COleDataSource src;
    if (dragObjects) {
      Refs refs;
      std::list<B_DbObject> defs;
      db_.GetDefinitions(defs);
      for (auto& o : defs) refs.push_back({o.GetOID(), static_cast<int32_t>(o.ClassID())});
      if (IDataSource* svc = DataService()) {
        svc->PutObjects(&src, KEST_FORMAT_CUT, refs, "dragged objects", db_.DbName());
        svc->Release();
      }
    }
    size_t n = std::strlen(kText) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), kText, n);
    GlobalUnlock(h);
    src.CacheGlobalData(CF_TEXT, h);
    DROPEFFECT e = src.DoDragDrop(allowed);
    say_("effect " + std::to_string(e));
  }

  static inline Program* g_self = nullptr;
  std::string server_;
  std::function<void(const std::string&)> say_;
  HWND hwnd_ = nullptr;
  B_Database db_;
  Target target_;
};

void Write(int fd, const std::string& line) {
  std::string l = line + "\n";
  if (write(fd, l.data(), l.size()) < 0) _exit(3);
}

// The second program of the system: drags and takes drops until it is ended.
TEST(DragDropPeer, Run) {
  const char* role = std::getenv(kRoleVar);
  if (!role || std::string(role) != "peer") GTEST_SKIP() << "run by the pair tests";
  int fd = std::atoi(std::getenv(kReportVar));
  CoInitialize(NULL);
  setenv("KEST_DATA_DIR", std::getenv(kDataVar), 1);
  Program p(kPeer, std::getenv(kServerVar), [fd](const std::string& l) { Write(fd, l); });
  p.allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  kest::x11test::Settle();
  Write(fd, "ready");
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Moves the pointer through XTest on a connection of its own, pressed from the
// first point to the last, with Ctrl held when asked.
class PointerDrag {
 public:
  PointerDrag(std::vector<POINT> path, bool ctrl) {
    thread_ = std::thread([this, path = std::move(path), ctrl] {
      Display* d = XOpenDisplay(nullptr);
      if (!d) return done_.store(true);
      KeyCode control = XKeysymToKeycode(d, XK_Control_L);
      auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
      XTestFakeMotionEvent(d, -1, path[0].x, path[0].y, CurrentTime);
      XFlush(d);
      pause();
      if (ctrl) XTestFakeKeyEvent(d, control, True, CurrentTime);
      XTestFakeButtonEvent(d, 1, True, CurrentTime);
      XFlush(d);
      pause();
      for (size_t i = 1; i < path.size(); ++i)
        for (int s = 1; s <= 6; ++s) {
          int x = path[i - 1].x + (path[i].x - path[i - 1].x) * s / 6;
          int y = path[i - 1].y + (path[i].y - path[i - 1].y) * s / 6;
          XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
          XFlush(d);
          pause();
        }
      XTestFakeButtonEvent(d, 1, False, CurrentTime);
      if (ctrl) XTestFakeKeyEvent(d, control, False, CurrentTime);
      XFlush(d);
      XCloseDisplay(d);
      done_.store(true);
    });
  }
  ~PointerDrag() { thread_.join(); }
  bool Done() const { return done_.load(); }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class DragBetweenPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnDisplay()) GTEST_SKIP() << "needs the display";
    CoInitialize(NULL);
    static int n = 0;
    server_ = "dnd" + std::to_string(getpid()) + "_" + std::to_string(++n);
    kest::testing::NewNamedModels(server_, "Dnd-Test-Admin-Passphrase");
    here_ = std::make_unique<Program>(kHere, server_, [this](const std::string& l) { heard_.push_back(l); });
    kest::x11test::Settle();
  }
  void TearDown() override {
    for (pid_t p : children_) {
      kill(p, SIGTERM);
      waitpid(p, nullptr, 0);
    }
    for (int fd : reports_) close(fd);
    here_.reset();
    kest::wm::ResetForTest();
    CoUninitialize();
  }

  // Starts another program (this one in a role, or the foreign peer); its
  // report lines come through the returned descriptor.
  int Start(const std::function<void(int)>& child) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      child(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    children_.push_back(pid);
    reports_.push_back(fds[0]);
    return fds[0];
  }
  int StartPeer() {
    std::string server = server_, data = std::getenv("KEST_DATA_DIR");
    int fd = Start([&](int w) {
      setenv(kRoleVar, "peer", 1);
      setenv(kServerVar, server.c_str(), 1);
      setenv(kDataVar, data.c_str(), 1);
      setenv(kReportVar, std::to_string(w).c_str(), 1);
      execl("/proc/self/exe", "peer", "--gtest_filter=DragDropPeer.Run", static_cast<char*>(nullptr));
      _exit(127);
    });
    EXPECT_EQ(Line(fd), "ready");
    return fd;
  }

  // Keeps this program answering the display until the next line of a
  // report (empty after 10 seconds).
  std::string Line(int fd) {
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) {
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
        continue;
      }
      Pump(5);
    }
    return line;
  }
  void Pump(int ms) {
    kest::display::x11::Sync();
    kest::wm::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  void PumpUntil(const PointerDrag& drag) {
    while (!drag.Done()) Pump(5);
    for (int i = 0; i < 40; ++i) Pump(5);
  }

  std::string server_;
  std::unique_ptr<Program> here_;
  std::vector<std::string> heard_;
  std::vector<pid_t> children_;
  std::vector<int> reports_;
};

TEST_F(DragBetweenPrograms, ObjectListAndTextGoBothWaysWithTheEffectTheKeysChoose) {
  int peer = StartPeer();
  {
    // From the second program to this one: no keys, so the target moves.
    PointerDrag drag({Middle(kPeer), {kHere.right - 40, 120}, Middle(kHere)}, false);
    PumpUntil(drag);
  }
  // The source's own window takes drops too: the drag passes it first.
  EXPECT_EQ(Line(peer), "enter 1");
  EXPECT_EQ(Line(peer), "leave");
  EXPECT_EQ(Line(peer), "effect 2");
  EXPECT_EQ(heard_, (std::vector<std::string>{"enter 1", std::string("drop 2 ") + kText +
                                                             " Invoice,Order|dragged objects"}));

  heard_.clear();
  {
    // Back from this one with Ctrl held: a copy, in either program's eyes.
    PointerDrag drag({Middle(kHere), {kPeer.left + 40, 100}, Middle(kPeer)}, true);
    PumpUntil(drag);
  }
  EXPECT_EQ(Line(peer), "enter 1");
  EXPECT_EQ(Line(peer), std::string("drop 1 ") + kText + " Invoice,Order|dragged objects");
  EXPECT_EQ(heard_, (std::vector<std::string>{"enter 1", "leave", "effect 1"}));
}

TEST_F(DragBetweenPrograms, PassingOverAndLeavingDropsNothing) {
  int peer = StartPeer();
  {
    PointerDrag drag({Middle(kPeer), Middle(kHere), {360, 600}}, false);
    PumpUntil(drag);
  }
  for (const char* line : {"enter 1", "leave", "effect 0"}) EXPECT_EQ(Line(peer), line);
  EXPECT_EQ(heard_, (std::vector<std::string>{"enter 1", "leave"}));
}

TEST_F(DragBetweenPrograms, TextGoesToAndComesFromAnotherXProgram) {
  int foreign = Start([](int w) { dndtest::RunForeignTarget(w, kForeign.left, kForeign.top, 300, 200); });
  ASSERT_EQ(Line(foreign), "ready");
  here_->dragObjects = false;
  {
    PointerDrag drag({Middle(kHere), {600, 300}, Middle(kForeign)}, false);
    PumpUntil(drag);
  }
  EXPECT_EQ(Line(foreign), std::string("text ") + kText);
  EXPECT_EQ(heard_, (std::vector<std::string>{"enter 1", "leave", "effect 1"}));  // the other program copies

  heard_.clear();
  int source = Start([](int w) { dndtest::RunForeignSource(w, Middle(kHere).x, Middle(kHere).y, "from outside \xC3\xA4"); });
  // It proposes a copy and also allows a move, which this program's target takes.
  EXPECT_EQ(Line(source), "status 1 XdndActionMove");
  EXPECT_EQ(Line(source), "finished 1 XdndActionMove");
  EXPECT_EQ(heard_, (std::vector<std::string>{"enter 1", "drop 2 from outside \xC3\xA4 -"}));
}

}  // namespace
