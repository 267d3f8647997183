// The sample application on the x11 back end (under a virtual X server, with
// no window manager or with the one KEST_TEST_WM names): the frame shows its
// menu bar, tool bar, status bar and the view's drawing, in the window
// manager's picture of it and on the display; overlapping children and a modal
// dialog leave the display showing the picture; under an outside window
// manager the frame has one title bar, and moving, sizing, maximising and
// closing through it reach the program as the usual messages.
#include <cairo.h>
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <afxstdres.h>
#include <kest/dialogs.h>
#include <kest/wmhooks.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "../../../win32/display/x11/tests/xserver.h"
#include "mdiapp.h"
#include "overlap.h"

using namespace mdiapp;

namespace {

// --- an outside window manager, started before the program opens the display ----------------

pid_t g_wm = 0, g_server = 0;

bool RedirectTaken(Display* d) {
  static bool refused;
  refused = false;
  XSync(d, False);
  XErrorHandler prior = XSetErrorHandler([](Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) refused = true;
    return 0;
  });
  XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask);
  XSync(d, False);
  XSelectInput(d, DefaultRootWindow(d), NoEventMask);
  XSync(d, False);
  XSetErrorHandler(prior);
  return refused;
}

class WindowManagerEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* wm = std::getenv("KEST_TEST_WM");
    if (wm == nullptr || *wm == 0) return;
    // A server of its own, so the manager frames only this program's windows.
    std::string display;
    ASSERT_TRUE(kest::x11test::StartServer(display, g_server, "1280x1024x24"));
    setenv("DISPLAY", display.c_str(), 1);
    g_wm = fork();
    if (g_wm == 0) {
      execlp(wm, wm, static_cast<char*>(nullptr));
      _exit(127);
    }
    // A loaded machine may take a moment to let the first client in.
    Display* d = nullptr;
    for (int i = 0; i < 50 && d == nullptr; ++i) {
      d = XOpenDisplay(nullptr);
      if (d == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(d, nullptr);
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {  // it takes the root when it is ready
      up = RedirectTaken(d);
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A manager with extended hints is ready once it names itself on the root;
    // one without them gets a moment after taking the root.
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 40 && up; ++i) {
      Atom type = None;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                         &data);
      if (data) XFree(data);
      if (n > 0 || (i >= 10 && std::string(wm) != "openbox")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(d);
    ASSERT_TRUE(up) << wm << " did not start";
    // Windows mapped while a manager still starts up may be missed by it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  void TearDown() override {
    for (pid_t* p : {&g_wm, &g_server}) {
      if (*p <= 0) continue;
      kill(*p, SIGTERM);
      waitpid(*p, nullptr, 0);
    }
  }
};
[[maybe_unused]] auto* const g_wmEnv = ::testing::AddGlobalTestEnvironment(new WindowManagerEnv);

void Settle() {
  for (int i = 0; i < 50; ++i) {
    kest::display::x11::Sync();
    if (kest::wm::PumpMessages() == 0) break;
  }
  kest::display::x11::Sync();
}

// Pixels of a rectangle of the window's surface (window coordinates) darker than mid-grey.
int DarkPixels(HWND top, const RECT& rcWindow) {
  RECT where{};
  cairo_surface_t* s = kest::wm::WindowSurface(top, &where);
  if (s == nullptr) return -1;
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int n = 0;
  for (int y = rcWindow.top; y < rcWindow.bottom; ++y)
    for (int x = rcWindow.left; x < rcWindow.right; ++x) {
      uint32_t p = reinterpret_cast<const uint32_t*>(data + (y + where.top) * stride)[x + where.left];
      int sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      n += sum < 3 * 0x60;
    }
  return n;
}

// A window's rectangle in the coordinates of its top-level window.
RECT InTop(HWND top, HWND w) {
  RECT wr, tr;
  ::GetWindowRect(w, &wr);
  ::GetWindowRect(top, &tr);
  ::OffsetRect(&wr, -tr.left, -tr.top);
  return wr;
}

// Waits (on the real clock) until the outside window manager's answer arrived.
template <typename Pred>
bool SettleUntil(Pred done) {
  for (int i = 0; i < 200; ++i) {
    Settle();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Pixels of a rectangle of a top-level window (window coordinates) that the
// display shows otherwise than the window's picture.
int ScreenDiffers(HWND top, RECT rc) {
  ::Window xid = kest::display::x11::XWindowOf(top);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr || xid == 0) return -1;
  XImage* img = XGetImage(d, xid, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, AllPlanes, ZPixmap);
  int n = -1;
  if (img != nullptr) {
    std::vector<uint32_t> want = mdiapp::PicturePixels(top, rc);
    n = 0;
    size_t k = 0;
    for (int y = 0; y < rc.bottom - rc.top; ++y)
      for (int x = 0; x < rc.right - rc.left; ++x) n += (XGetPixel(img, x, y) & 0xFFFFFF) != want[k++];
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return n;
}

using kest::x11test::WriteScreenPng;

class MdiAppOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(kest::IsHeadless());
    app_ = std::make_unique<App>();
    ASSERT_TRUE(app_->InitInstance());
    main_ = dynamic_cast<MainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(main_, nullptr);
    Settle();
  }
  void TearDown() override {
    kest::SetModalDialogHook(nullptr);
    if (::IsWindow(top())) main_->DestroyWindow();
    app_.reset();
    kest::wm::ResetForTest();
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  HWND top() const { return main_ != nullptr ? main_->m_hWnd : nullptr; }
  void Command(UINT id) {
    main_->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Settle();
  }
  std::unique_ptr<App> app_;
  MainFrame* main_ = nullptr;
};

TEST_F(MdiAppOnDisplay, TheActiveOfTwoOverlappingChildrenShowsWholeAndInFrontOnTheScreen) {
  HWND frame = top();
  CheckOverlappingChildren(
      main_, [&] { Command(ID_FILE_NEW); }, [] { Settle(); }, kest::testing::TestDir() + "/overlap-x11",
      [&](HWND front) {
        // An outside window manager maps and raises the frame when it gets to it.
        int differ = -1;
        SettleUntil([&] { return (differ = ScreenDiffers(frame, RectInTop(frame, front))) == 0; });
        EXPECT_EQ(differ, 0);
      });
  WriteScreenPng(kest::testing::TestDir() + "/overlap-screen.png");
}

TEST_F(MdiAppOnDisplay, AModalDialogLeavesTheMainWindowShowingItsPicture) {
  Command(ID_FILE_NEW);
  app_->OnIdle(0);
  Settle();
  // Checked from inside the dialog's own loop, once it has had its first messages.
  int menuDiffers = -1, barDiffers = -1, seen = 0;
  HWND dialog = nullptr;
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR*) {
    dialog = dlg;
    return false;  // the loop runs
  });
  kest::MessageFilterHook prior;
  prior = kest::SetMessageFilterHook([&](MSG* msg, int code) {
    if (code == MSGF_DIALOGBOX && dialog != nullptr && ++seen == 1) {
      // Shown over the frame, then moved off it: what it uncovers must come back.
      SettleUntil([] { return true; });
      RECT frame;
      ::GetWindowRect(top(), &frame);
      ::SetWindowPos(dialog, nullptr, frame.right + 10, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      POINT client{0, 0};
      ::ClientToScreen(top(), &client);
      RECT menu{4, 0, frame.right - frame.left - 4, client.y - frame.top};
      menu.top = menu.bottom - ::GetSystemMetrics(SM_CYMENU);
      RECT bar = RectInTop(top(), main_->m_wndToolBar.m_hWnd);
      bar.right = std::min<LONG>(bar.right, 200);
      // An outside window manager moves the dialog when it gets to it.
      SettleUntil([&] {
        menuDiffers = ScreenDiffers(top(), menu);
        barDiffers = ScreenDiffers(top(), bar);
        return menuDiffers == 0 && barDiffers == 0;
      });
      WriteScreenPng(kest::testing::TestDir() + "/modal-screen.png");
      ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return prior ? prior(msg, code) : false;
  });
  Command(ID_APP_SETTINGS);
  kest::SetMessageFilterHook(prior);
  EXPECT_GT(seen, 0);
  EXPECT_EQ(menuDiffers, 0);
  EXPECT_EQ(barDiffers, 0);
}

// Messages the main frame gets from outside, in order.
std::vector<std::pair<UINT, WPARAM>> g_seen;
WNDPROC g_framePrior = nullptr;
LRESULT CALLBACK FrameSpy(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_MOVE || m == WM_SIZE || m == WM_CLOSE || m == WM_SYSCOMMAND) g_seen.push_back({m, wp});
  return ::CallWindowProcA(g_framePrior, h, m, wp, lp);
}
bool Seen(UINT m, WPARAM wp = ~WPARAM{0}) {
  for (auto& [msg, w] : g_seen)
    if (msg == m && (wp == ~WPARAM{0} || w == wp)) return true;
  return false;
}

TEST_F(MdiAppOnDisplay, UnderAWindowManagerTheFrameHasOneTitleBarAndItsMovesReachTheProgram) {
  if (g_wm <= 0) GTEST_SKIP() << "needs an outside window manager (KEST_TEST_WM)";
  HWND frame = top();
  ::Window xid = kest::display::x11::XWindowOf(frame);
  ASSERT_NE(xid, 0u);
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  // The window manager frames the window (it is reparented)...
  ASSERT_TRUE(SettleUntil([&] {
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(d, xid, &root, &parent, &kids, &n);
    if (kids) XFree(kids);
    return parent != root;
  }));
  // ...and the program draws no caption of its own: the menu bar is the top.
  RECT wr;
  ::GetWindowRect(frame, &wr);
  RECT strip{0, 0, wr.right - wr.left, ::GetSystemMetrics(SM_CYCAPTION)};
  int caption = 0;
  for (uint32_t p : PicturePixels(frame, strip))
    caption += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == ::GetSysColor(COLOR_ACTIVECAPTION);
  EXPECT_EQ(caption, 0);
  POINT client{0, 0};
  ::ClientToScreen(frame, &client);
  EXPECT_LE(client.y - wr.top, ::GetSystemMetrics(SM_CYMENU) + 2) << "only the menu bar above the client area";
  WriteScreenPng(kest::testing::TestDir() + "/wm-screen.png");

  g_seen.clear();
  g_framePrior = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameSpy)));
  // Moved and sized as a user does through the window manager (a client asking
  // the window manager, which moves its frame).
  XMoveWindow(d, xid, 300, 200);
  XFlush(d);
  EXPECT_TRUE(SettleUntil([&] {
    RECT r;
    ::GetWindowRect(frame, &r);
    return Seen(WM_MOVE) && r.left >= 290 && r.top >= 190;
  }));
  XResizeWindow(d, xid, 640, 480);
  XFlush(d);
  EXPECT_TRUE(SettleUntil([&] {
    RECT r;
    ::GetWindowRect(frame, &r);
    return Seen(WM_SIZE, SIZE_RESTORED) && r.right - r.left == 640 && r.bottom - r.top == 480;
  }));
  Settle();  // painted at the new size, for the picture
  WriteScreenPng(kest::testing::TestDir() + "/wm-moved.png");

  // Maximised by the window manager (asked as a pager asks, where it knows how).
  Atom vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  Atom horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool ewmh = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &n, &after,
                         &data) == Success && data != nullptr) {
    for (unsigned long i = 0; i < n; ++i) ewmh |= reinterpret_cast<long*>(data)[i] == static_cast<long>(vert);
    XFree(data);
  }
  if (ewmh) {
    kest::x11test::SendClientMessage(d, DefaultRootWindow(d), xid, "_NET_WM_STATE", 1, static_cast<long>(vert),
                                     static_cast<long>(horz), 2, SubstructureRedirectMask | SubstructureNotifyMask);
    RECT r{};
    EXPECT_TRUE(SettleUntil([&] {
      ::GetWindowRect(frame, &r);
      return ::IsZoomed(frame) && Seen(WM_SIZE, SIZE_MAXIMIZED) && r.right - r.left > 640;
    })) << r.right - r.left;
    EXPECT_TRUE(Seen(WM_SYSCOMMAND, SC_MAXIMIZE));
    WriteScreenPng(kest::testing::TestDir() + "/wm-maximised.png");
  }

  // Closed through the window manager: it sends WM_DELETE_WINDOW.
  kest::x11test::SendDeleteWindow(d, xid);
  EXPECT_TRUE(SettleUntil([&] { return !::IsWindow(frame); }));
  EXPECT_TRUE(Seen(WM_SYSCOMMAND, SC_CLOSE));
  EXPECT_TRUE(Seen(WM_CLOSE));
  XCloseDisplay(d);
  if (!::IsWindow(frame)) main_ = nullptr, app_->m_pMainWnd = nullptr;
}

// After the frame is sized and after the child is maximized, the view shows
// its picture again, on the frame's picture and on the display.
TEST_F(MdiAppOnDisplay, AViewShowsItsPictureAfterTheFrameIsSizedAndTheChildMaximized) {
  Command(ID_FILE_NEW);
  CMDIChildWnd* child = main_->MDIGetActive();
  ASSERT_NE(child, nullptr);
  auto* view = dynamic_cast<ShapeView*>(child->GetActiveView());
  ASSERT_NE(view, nullptr);
  auto shapeShows = [&] {
    CPoint centre((kShape.left + kShape.right) / 2, (kShape.top + kShape.bottom) / 2);
    {
      CClientDC dc(view);
      view->OnPrepareDC(&dc);
      dc.LPtoDP(&centre);
    }
    return kest::wm::ClientPixel(view->m_hWnd, centre) == kShapeColour;
  };
  ASSERT_TRUE(shapeShows());
  CRect frame;
  main_->GetWindowRect(&frame);
  main_->SetWindowPos(nullptr, 0, 0, frame.Width() + 80, frame.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
  Settle();
  EXPECT_TRUE(shapeShows()) << "after sizing the frame";
  main_->MDIMaximize(child);
  Settle();
  EXPECT_TRUE(shapeShows()) << "after maximizing the child";
  int differ = -1;
  SettleUntil([&] { return (differ = ScreenDiffers(top(), RectInTop(top(), view->m_hWnd))) == 0; });
  EXPECT_EQ(differ, 0) << "the display shows the view's picture";
}

TEST(MdiAppGui, TheFrameShowsItsBarsAndTheViewOnTheDisplay) {
  ASSERT_FALSE(kest::IsHeadless());
  auto app = std::make_unique<App>();
  ASSERT_TRUE(app->InitInstance());
  auto* main = dynamic_cast<MainFrame*>(app->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  main->PostMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
  Settle();
  app->OnIdle(0);  // the bars' update pass
  Settle();
  ASSERT_TRUE(kest::display::x11::Connected());
  HWND top = main->m_hWnd;
  ASSERT_NE(kest::display::x11::XWindowOf(top), 0u);
  CMDIChildWnd* child = main->MDIGetActive();
  ASSERT_NE(child, nullptr);
  auto* view = dynamic_cast<ShapeView*>(child->GetActiveView());
  ASSERT_NE(view, nullptr);
  std::string png = kest::testing::TestDir() + "/mdiapp.png";
  EXPECT_TRUE(kest::wm::WriteWindowPng(top, png));

  // The view's shape, where its mapping mode puts it.
  CPoint centre((kShape.left + kShape.right) / 2, (kShape.top + kShape.bottom) / 2);
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    dc.LPtoDP(&centre);
  }
  EXPECT_EQ(kest::wm::ClientPixel(view->m_hWnd, centre), kShapeColour);
  CPoint outside(2, 2);
  EXPECT_NE(kest::wm::ClientPixel(view->m_hWnd, outside), kShapeColour);

  // The menu bar lies between the caption and the client area; its titles are text.
  ASSERT_NE(::GetMenu(top), nullptr);
  POINT client0{0, 0};
  ::ClientToScreen(top, &client0);
  RECT tr;
  ::GetWindowRect(top, &tr);
  int clientTop = client0.y - tr.top;
  RECT menuBar{client0.x - tr.left, clientTop - ::GetSystemMetrics(SM_CYMENU), tr.right - tr.left - 4, clientTop};
  EXPECT_GT(DarkPixels(top, menuBar), 20);

  // The tool bar's buttons and the status bar's text.
  RECT toolBar = InTop(top, main->m_wndToolBar.m_hWnd);
  RECT statusBar = InTop(top, main->m_wndStatusBar.m_hWnd);
  EXPECT_FALSE(::IsRectEmpty(&toolBar));
  EXPECT_FALSE(::IsRectEmpty(&statusBar));
  EXPECT_LT(toolBar.bottom, statusBar.top);
  EXPECT_GT(DarkPixels(top, toolBar), 0);
  EXPECT_GT(DarkPixels(top, statusBar), 0);

  // The display shows the same picture.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  POINT screen = centre;
  ::ClientToScreen(view->m_hWnd, &screen);
  XImage* img = XGetImage(d, DefaultRootWindow(d), screen.x, screen.y, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  unsigned long px = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  XCloseDisplay(d);
  EXPECT_EQ(px, static_cast<unsigned long>((GetRValue(kShapeColour) << 16) | (GetGValue(kShapeColour) << 8) |
                                           GetBValue(kShapeColour)));

  main->DestroyWindow();
  app.reset();
  kest::wm::ResetForTest();
  AfxLockTempMaps();
  AfxUnlockTempMaps(TRUE);
}

}  // namespace
