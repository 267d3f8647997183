// Invalidation and painting into the window's picture.
#include "recorder.h"

#include <gtest/gtest.h>

namespace {
struct Paints {
  static std::vector<RECT>& Got() {
    static std::vector<RECT> v;
    return v;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Got().push_back(ps.rcPaint);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      RECT r{10, 10, 30, 20};
      FillRect(dc, &r, red);
      DeleteObject(red);
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProcA(h, m, wp, lp);
  }
};

class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Paints::Proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Painter";
    RegisterClassA(&wc);
    rec::Reset();
    Paints::Got().clear();
    h = CreateWindowExA(0, "Painter", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 80, nullptr, nullptr, nullptr, nullptr);
    kest::wm::PumpMessages();
    Paints::Got().clear();
  }
  void TearDown() override { rec::Reset(); }
  HWND h = nullptr;
};
}  // namespace

// Several invalidations give one WM_PAINT whose rectangle is their union.
TEST_F(Painting, InvalidationGivesOneWmPaintWithTheUnion) {
  RECT a{5, 5, 10, 10}, b{40, 30, 50, 60};
  InvalidateRect(h, &a, TRUE);
  InvalidateRect(h, &b, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(kest::wm::PumpMessages(), 1);
  ASSERT_EQ(Paints::Got().size(), 1u);
  RECT expect{5, 5, 50, 60};
  EXPECT_TRUE(EqualRect(&Paints::Got()[0], &expect));
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(kest::wm::PumpMessages(), 0);
  // Validated before painting: nothing comes.
  InvalidateRect(h, nullptr, TRUE);
  ValidateRect(h, nullptr);
  EXPECT_EQ(kest::wm::PumpMessages(), 0);
  // UpdateWindow paints at once.
  InvalidateRect(h, &a, FALSE);
  UpdateWindow(h);
  EXPECT_EQ(Paints::Got().size(), 2u);
}

// WM_PAINT comes only when no other message waits.
TEST_F(Painting, PaintWaitsForPostedMessages) {
  static std::vector<UINT> order;
  order.clear();
  SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                      if (m == WM_PAINT || m == WM_USER) order.push_back(m);
                      return Paints::Proc(w, m, wp, lp);
                    }));
  InvalidateRect(h, nullptr, TRUE);
  PostMessageA(h, WM_USER, 0, 0);
  kest::wm::PumpMessages();
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT}));
}

// The window's picture shows what it painted over its erased background.
TEST_F(Painting, PictureShowsWhatWasPainted) {
  InvalidateRect(h, nullptr, TRUE);
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::ClientPixel(h, {15, 15}), RGB(255, 0, 0));
  EXPECT_EQ(kest::wm::ClientPixel(h, {50, 50}), RGB(255, 255, 255));
  std::string png = ::testing::TempDir() + "/painted.png";
  EXPECT_TRUE(kest::wm::WriteWindowPng(h, png));
}

// ScrollWindowEx moves the pixels and invalidates only the uncovered strip.
TEST_F(Painting, ScrollWindowMovesPixelsAndInvalidatesTheRest) {
  InvalidateRect(h, nullptr, TRUE);
  kest::wm::PumpMessages();
  RECT upd;
  ScrollWindowEx(h, 0, 20, nullptr, nullptr, nullptr, &upd, SW_INVALIDATE);
  RECT strip{0, 0, 100, 20};
  EXPECT_TRUE(EqualRect(&upd, &strip));
  EXPECT_EQ(kest::wm::ClientPixel(h, {15, 35}), RGB(255, 0, 0));
  RECT u;
  ASSERT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_TRUE(EqualRect(&u, &strip));
}

// Children paint after their parent; without WS_CLIPCHILDREN the parent's
// invalidation reaches them.
TEST_F(Painting, ChildrenPaintAfterTheirParent) {
  HWND child = CreateWindowExA(0, "Painter", "", WS_CHILD | WS_VISIBLE, 40, 40, 40, 30, h, nullptr, nullptr, nullptr);
  kest::wm::PumpMessages();
  Paints::Got().clear();
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_EQ(kest::wm::PumpMessages(), 2);
  EXPECT_EQ(kest::wm::ClientPixel(child, {15, 15}), RGB(255, 0, 0));
  EXPECT_EQ(kest::wm::ClientPixel(h, {45, 45}), RGB(255, 255, 255));
}

// A child frozen (WM_SETREDRAW) while its parent's area was invalidated, then
// unfrozen and drawn at once, is painted over by its parent, which does not
// clip its children: it paints again after the parent.
TEST_F(Painting, AChildFrozenWhenItsParentWasInvalidatedPaintsAgainAfterIt) {
  HWND child = CreateWindowExA(0, "Painter", "", WS_CHILD | WS_VISIBLE, 40, 40, 40, 30, h, nullptr, nullptr, nullptr);
  kest::wm::PumpMessages();
  SendMessageA(child, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(h, nullptr, TRUE);
  SendMessageA(child, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::ClientPixel(child, {15, 15}), RGB(255, 0, 0)) << "the child's own picture, not the parent's";
  EXPECT_EQ(kest::wm::ClientPixel(child, {2, 2}), RGB(255, 255, 255));
}

// The message box icons differ and show their sign on their own shape; the
// corners stay transparent.
TEST(SystemIcons, EachShowsItsColoursOnATransparentGround) {
  struct Case {
    int id;
    COLORREF shape, sign;
    POINT signAt;
  } cases[] = {
      {32513, RGB(200, 0, 0), RGB(255, 255, 255), {16, 16}},  // hand: white cross on red
      {32514, RGB(255, 255, 255), RGB(0, 0, 200), {15, 23}},  // question: blue mark on white
      {32515, RGB(255, 210, 0), RGB(0, 0, 0), {16, 15}},      // warning: black mark on yellow
      {32516, RGB(255, 255, 255), RGB(0, 0, 200), {16, 18}},  // information: blue "i" on white
  };
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(mem, bmp);
  const COLORREF ground = RGB(0, 128, 128);
  for (const Case& c : cases) {
    HBRUSH brush = CreateSolidBrush(ground);
    RECT all{0, 0, 32, 32};
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(c.id));
    ASSERT_NE(icon, nullptr) << c.id;
    ASSERT_TRUE(DrawIconEx(mem, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE)) << c.id;
    EXPECT_EQ(GetPixel(mem, 0, 0), ground) << c.id;
    EXPECT_EQ(GetPixel(mem, 31, 0), ground) << c.id;
    EXPECT_EQ(GetPixel(mem, 16, 5), c.shape) << c.id;
    EXPECT_EQ(GetPixel(mem, c.signAt.x, c.signAt.y), c.sign) << c.id;
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}
