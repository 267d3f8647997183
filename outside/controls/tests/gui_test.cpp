// The explorer tree and a page on the display with real data: the tree open
// down to a model, the page listing the model's objects; the frame's picture
// is written as controls.png into the test's directory (KEST_KEEP_TESTDIR
// keeps it).
#include <kest/wmtest.h>

#include "ctlfixture.h"

namespace ctltest {
namespace {

class OnScreen : public ControlFixture {};

void Pump() {
  MSG msg;
  for (int i = 0; i < 50; ++i) {
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  }
}

TEST_F(OnScreen, TheTreeAndAPageShowTheDatabase) {
  frame->MoveWindow(0, 0, 720, 400);
  ASSERT_TRUE(Host(CLSID_ExplorerTree, dispidTreeInit, CRect(0, 0, 300, 360)));
  SetPath(dbPath + "\\Sales\\Order process");
  IUnknown* item = nullptr;
  BOOL ok = FALSE;
  ctl().InvokeHelper(dispidTreeCurrentItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, &item);
  ASSERT_TRUE(item);
  CWnd page;
  ASSERT_TRUE(page.CreateControl(CLSID_ExplorerPage6, "", WS_CHILD | WS_VISIBLE, CRect(304, 0, 704, 360), frame, 2));
  IUnknown* d = doc.get();
  page.InvokeHelper(dispidPageInit, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, d,
                    static_cast<IUnknown*>(nullptr));
  page.InvokeHelper(dispidPageSetItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL VTS_I2, item, TRUE,
                    short{1});
  item->Release();
  frame->UpdateWindow();
  Pump();
  EXPECT_TRUE(::IsWindowVisible(Inner()));
  EXPECT_EQ(2, ::SendMessage(::GetWindow(page.m_hWnd, GW_CHILD), LVM_GETITEMCOUNT, 0, 0));
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, kest::testing::TestDir() + "/controls.png"));
}

}  // namespace
}  // namespace ctltest
