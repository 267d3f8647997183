// Two overlapping children of the sample application, each activated in turn:
// the active one must show whole and in front. Its pixels are taken once with
// nothing over it (the other child moved clear) and again with the other child
// moved back under it; the two must match. Shared by the headless and the
// display tests, which differ in how they let the program settle.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <kest/wmtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mdiapp.h"

namespace mdiapp {

// The pixels of a rectangle of a top-level window's picture (window coordinates).
inline std::vector<uint32_t> PicturePixels(HWND top, const RECT& rc) {
  std::vector<uint32_t> px;
  RECT where{};
  cairo_surface_t* s = kest::wm::WindowSurface(top, &where);
  if (s == nullptr) return px;
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (LONG y = rc.top; y < rc.bottom; ++y)
    for (LONG x = rc.left; x < rc.right; ++x)
      px.push_back(reinterpret_cast<const uint32_t*>(data + (y + where.top) * stride)[x + where.left] & 0xFFFFFF);
  return px;
}

// A child's window rectangle in its top-level window's coordinates.
inline RECT RectInTop(HWND top, HWND w) {
  RECT wr, tr;
  ::GetWindowRect(w, &wr);
  ::GetWindowRect(top, &tr);
  ::OffsetRect(&wr, -tr.left, -tr.top);
  return wr;
}

// Opens two documents, lays their frames over each other and checks each in
// front in turn. `settle` runs the program until it has painted; `check` may
// look further at the state (the display test compares the screen). Pictures
// go to <pngPrefix>-<n>.png.
inline void CheckOverlappingChildren(MainFrame* main, const std::function<void()>& command,
                                     const std::function<void()>& settle, const std::string& pngPrefix,
                                     const std::function<void(HWND front)>& check = {}) {
  command();
  CMDIChildWnd* first = main->MDIGetActive();
  command();
  CMDIChildWnd* second = main->MDIGetActive();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  RECT client;
  ::GetClientRect(main->m_hWndMDIClient, &client);
  int cx = client.right / 2 - 10, cy = client.bottom / 2 - 10;
  const POINT at[2] = {{10, 10}, {10 + cx / 2, 10 + cy / 2}};  // the second covers the first's lower right
  const POINT clear = {client.right - cx - 5, client.bottom - cy - 5};
  CMDIChildWnd* kids[2] = {first, second};
  for (int i = 0; i < 2; ++i) kids[i]->MoveWindow(at[i].x, at[i].y, cx, cy);
  HWND top = main->m_hWnd;
  for (int i = 0; i < 2; ++i) {
    CMDIChildWnd* front = kids[i];
    CMDIChildWnd* back = kids[1 - i];
    main->MDIActivate(front);
    settle();
    ASSERT_EQ(main->MDIGetActive(), front);
    // What the front child shows with nothing over it...
    back->SetWindowPos(nullptr, clear.x, clear.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    settle();
    RECT frontRc = RectInTop(top, front->m_hWnd);
    std::vector<uint32_t> alone = PicturePixels(top, frontRc);
    // ...it still shows with the other child back under it.
    back->SetWindowPos(nullptr, at[1 - i].x, at[1 - i].y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    settle();
    EXPECT_TRUE(kest::wm::WriteWindowPng(top, pngPrefix + "-" + std::to_string(i + 1) + ".png"));
    RECT both;
    RECT backRc = RectInTop(top, back->m_hWnd);
    ASSERT_TRUE(::IntersectRect(&both, &frontRc, &backRc));
    std::vector<uint32_t> over = PicturePixels(top, frontRc);
    ASSERT_EQ(over.size(), alone.size());
    size_t differ = 0;
    for (size_t k = 0; k < over.size(); ++k) differ += over[k] != alone[k];
    EXPECT_EQ(differ, 0u) << "child " << i + 1 << " in front";
    // The one behind still shows outside the one in front.
    POINT backOnly = i == 0 ? POINT{backRc.right - 5, backRc.bottom - 5} : POINT{backRc.left + 4, backRc.top + 4};
    ASSERT_FALSE(::PtInRect(&frontRc, backOnly));
    POINT screen = backOnly;
    RECT tr;
    ::GetWindowRect(top, &tr);
    screen.x += tr.left, screen.y += tr.top;
    HWND hit = ::WindowFromPoint(screen);
    EXPECT_TRUE(hit == back->m_hWnd || ::IsChild(back->m_hWnd, hit));
    if (check) check(front->m_hWnd);
  }
}

}  // namespace mdiapp
