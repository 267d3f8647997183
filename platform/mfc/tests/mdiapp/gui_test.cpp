// The sample application on the x11 back end (under a virtual X server): the
// frame shows its menu bar, tool bar, status bar and the view's drawing, in
// the window manager's picture of it and on the display.
#include <cairo.h>
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "mdiapp.h"

using namespace mdiapp;

namespace {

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
