// The kit's application on the x11 back end under a virtual X server: bars
// docked on the frame's sides and one floating in its own tool window, the
// screen written as a picture, a toolbar dragged off to float and back.
#include <cairo.h>
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

#include <commctrl.h>
#include <sectabwnd.h>

#include "dockapp.h"

using namespace dockapp;

namespace {

void Settle() {
  for (int i = 0; i < 50; ++i) {
    kest::display::x11::Sync();
    if (kest::wm::PumpMessages() == 0) break;
  }
  kest::display::x11::Sync();
}

// The whole X screen as a PNG, so the tool windows show beside the frame.
bool WriteScreenPng(const std::string& path) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  Window root = DefaultRootWindow(d);
  XWindowAttributes attrs;
  XGetWindowAttributes(d, root, &attrs);
  XImage* img = XGetImage(d, root, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                          AllPlanes, ZPixmap);
  bool ok = false;
  if (img != nullptr) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attrs.width, attrs.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < attrs.height; ++y)
      for (int x = 0; x < attrs.width; ++x)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
    cairo_surface_mark_dirty(s);
    ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return ok;
}

// Pictures go to the test's folder, or where KEST_SCREENSHOT_DIR says to keep them.
std::string ShotPath(const char* name) {
  const char* keep = std::getenv("KEST_SCREENSHOT_DIR");
  return std::string(keep != nullptr && *keep ? keep : kest::testing::TestDir().c_str()) + "/" + name;
}

bool Viewable(HWND hwnd) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  XWindowAttributes attrs;
  bool ok = XGetWindowAttributes(d, static_cast<Window>(kest::display::x11::XWindowOf(hwnd)), &attrs) &&
            attrs.map_state == IsViewable;
  XCloseDisplay(d);
  return ok;
}

TEST(DockAppGui, DockedAndFloatingBarsShowOnTheDisplay) {
  ASSERT_FALSE(kest::IsHeadless());
  auto app = std::make_unique<App>();
  ASSERT_TRUE(app->InitInstance());
  auto* main = dynamic_cast<MainFrame*>(app->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(kest::display::x11::Connected());
  main->MoveWindow(40, 40, 760, 560);
  auto* general = dynamic_cast<SECCustomToolBar*>(main->GetControlBar(ID_BAR_GENERAL));
  auto* extra = dynamic_cast<SECCustomToolBar*>(main->GetControlBar(ID_BAR_EXTRA));
  ASSERT_NE(general, nullptr);
  ASSERT_NE(extra, nullptr);
  const UINT ids[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
  SECCustomToolBar* side = main->Manager()->CreateUserToolBar(59420, "Side", ids, 3);
  main->DockControlBar(side, AFX_IDW_DOCKBAR_LEFT);
  main->FloatControlBar(extra, CPoint(560, 300));
  Settle();
  ASSERT_TRUE(extra->IsFloating());
  HWND floating = extra->m_pDockBar->GetParent()->m_hWnd;
  EXPECT_TRUE(Viewable(floating));
  EXPECT_TRUE(WriteScreenPng(ShotPath("dockapp.png")));

  // Dragged by its gripper onto the top dock bar, the toolbar docks and its tool window goes.
  CRect bar, top;
  extra->GetWindowRect(&bar);
  main->GetControlBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&top);
  CPoint grip = bar.TopLeft() + CPoint(3, 6);
  kest::wm::InjectMouse(grip, WM_LBUTTONDOWN);
  Settle();
  kest::wm::InjectMouse(CPoint(300, top.top + 4), WM_MOUSEMOVE);
  kest::wm::InjectMouse(CPoint(300, top.top + 4), WM_LBUTTONUP);
  Settle();
  EXPECT_FALSE(extra->IsFloating());
  EXPECT_EQ(extra->m_pDockBar, main->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  EXPECT_FALSE(::IsWindow(floating));
  // Dropped on the row, it joins it to the right of General.
  CRect generalNow, extraNow;
  general->GetWindowRect(&generalNow);
  extra->GetWindowRect(&extraNow);
  EXPECT_EQ(extraNow.top, generalNow.top);
  EXPECT_GT(extraNow.left, generalNow.right);
  EXPECT_TRUE(WriteScreenPng(ShotPath("dockapp_docked.png")));
  main->DestroyWindow();
  Settle();
}

// A toolbar floating as an MDI child inside the frame, the output bar sized
// by its edge, and a 3-D tab window with an icon on each of more tabs than
// fit, scrolled by its arrows.
TEST(DockAppGui, MDIFloatingBarSizedOutputAndTabsWithIcons) {
  auto app = std::make_unique<App>();
  ASSERT_TRUE(app->InitInstance());
  auto* main = dynamic_cast<MainFrame*>(app->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  main->MoveWindow(40, 40, 760, 560);
  Settle();
  auto* extra = dynamic_cast<SECCustomToolBar*>(main->GetControlBar(ID_BAR_EXTRA));
  ASSERT_TRUE(main->FloatControlBarInMDIChild(extra, CPoint(300, 140)));
  main->m_wndOutput.m_szDockHorz.cy = 180;
  main->RecalcLayout();
  Settle();

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, NULL, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), NULL), "Tabs",
                            WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(840, 40, 1180, 240), NULL, 0));
  SEC3DTabWnd tabs;
  ASSERT_TRUE(tabs.Create(&host));
  CRect client;
  host.GetClientRect(&client);
  tabs.MoveWindow(&client);
  std::vector<std::unique_ptr<CWnd>> pages;
  HICON icon = ::LoadIconA(NULL, IDI_APPLICATION);
  for (int i = 0; i < 8; ++i) {
    pages.push_back(std::make_unique<CWnd>());
    pages.back()->CreateEx(0, AfxRegisterWndClass(0, NULL, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), NULL), "",
                           WS_CHILD, CRect(0, 0, 10, 10), &tabs, 100 + i);
    CString label;
    label.Format("Page %d", i + 1);
    tabs.SetTabIcon(tabs.AddTab(pages.back().get(), label), icon);
  }
  tabs.ActivateTab(5);
  Settle();
  ASSERT_TRUE(extra->IsMDIFloating());
  EXPECT_TRUE(extra->m_pDockBar->GetParent()->IsWindowVisible());
  EXPECT_TRUE(WriteScreenPng(ShotPath("dockapp_mdifloat_tabs.png")));
  tabs.DestroyWindow();
  host.DestroyWindow();
  main->DestroyWindow();
  Settle();
}

}  // namespace
