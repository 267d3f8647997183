// The explorer tree and a page on the display with real data: the tree open
// down to a model, the page listing the model's objects; the frame's picture
// is written as controls.png into the test's directory (KEST_KEEP_TESTDIR
// keeps it).
#include <kest/wmtest.h>

#include <kest/nlshooks.h>

#include "attrstandins.h"

namespace ctltest {
namespace {

// Places the controls side by side in the frame, fills them from the seeded database and pumps
// messages so they can paint before the frame is written to a PNG. The checks cover visibility and
// row counts; how things look is left to the picture.
class OnScreen : public ControlFixture {};

// Empties the message queue 50 times with a 10 ms sleep after each round, so it takes at least
// about half a second. It waits for no condition, only for time to pass.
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
  // The tree's current item is what the page is given below, so the path must be set first.
  ctl().InvokeHelper(dispidTreeCurrentItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, &item);
  ASSERT_TRUE(item);
  CWnd page;
  ASSERT_TRUE(page.CreateControl(CLSID_ExplorerPage6, "", WS_CHILD | WS_VISIBLE, CRect(304, 0, 704, 360), frame, 2));
  IUnknown* d = doc.get();
  page.InvokeHelper(dispidPageInit, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, d,
                    static_cast<IUnknown*>(nullptr));
  page.InvokeHelper(dispidPageSetItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL VTS_I2, item, TRUE,
                    short{1});
  // Ends the test's own reference; the page must still show its rows afterwards.
  item->Release();
  frame->UpdateWindow();
  Pump();
  EXPECT_TRUE(::IsWindowVisible(Inner()));
  // The page's first child window is its list. The two rows are Customer and Invoice.
  EXPECT_EQ(2, ::SendMessage(::GetWindow(page.m_hWnd, GW_CHILD), LVM_GETITEMCOUNT, 0, 0));
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, kest::testing::TestDir() + "/controls.png"));
}

TEST_F(OnScreen, TheAttributeControlAndTheComboShowValues) {
  // Fixes the locale so that a value such as 1250 does not depend on the machine's settings.
  kest::SetUserDefaultLCID(0x0409);
  frame->MoveWindow(0, 0, 720, 300);
  customer.CreateAttrDef(kest::testing::kCount, english, kAttrLong);
  B_AttrLongDef count(customer.FindAttrDef(kest::testing::kCount, english));
  // Set and stored before the control is hosted, so the value is there when the items are added.
  count.Value(1250);
  count.Store();
  Method method;
  Item first(customer, english), second(invoice, english);
  ASSERT_TRUE(Host(CLSID_AttrControl, 0, CRect(0, 40, 700, 260)));
  ctl().SetProperty(dispidAttrMethod, VT_UNKNOWN, method.Unknown());
  ctl().InvokeHelper(dispidAttrSetItemType, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, kExplObjDef, kObjType);
  BOOL ok = FALSE;
  // Both are cast to IItem* because a braced list needs one element type.
  for (IItem* item : {static_cast<IItem*>(&first), static_cast<IItem*>(&second)})
    ctl().InvokeHelper(dispidAttrAddItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL,
                       static_cast<IUnknown*>(item), TRUE);
  ::SendMessage(ctl().m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(170, 30));
  CWnd combo;
  ASSERT_TRUE(combo.CreateControl(CLSID_ExplorerComboBox, "", WS_CHILD | WS_VISIBLE, CRect(0, 4, 300, 28), frame, 4));
  IUnknown* d = doc.get();
  combo.InvokeHelper(dispidComboInit, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, d,
                     static_cast<IUnknown*>(nullptr));
  // The kinds go in before the path: 10003 is the kind the tree reports for a database, and the
  // path set below names one.
  for (long kind : {120L, 10001L, 10003L})
    combo.InvokeHelper(dispidComboAddKind, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, kind);
  combo.SetProperty(dispidComboPath, VT_BSTR, dbPath.c_str());
  frame->UpdateWindow();
  Pump();
  long rows = 0;
  ctl().InvokeHelper(dispidAttrGetItemCount, DISPATCH_METHOD, VT_I4, &rows, VTS_NONE);
  EXPECT_EQ(2, rows);
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, kest::testing::TestDir() + "/attributes.png"));
  // The control lets go of the items and the method with its container, before they go.
  frame->DestroyWindow();
  // The items and the method are locals, destroyed at the closing brace, after the frame and its
  // control.
  frame = nullptr;
}

}  // namespace
}  // namespace ctltest
