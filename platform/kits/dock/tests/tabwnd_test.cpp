// Tab windows: pages shown one at a time, the tab-selected message of the
// 3-D window for the user's click and for a call, a derived tab control.
#include <afxwin.h>

#include <afxframe.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <kest/wmtest.h>
#include <sectabwnd.h>

namespace {

// Notes the tab index of each selection message in order of arrival, then lets the frame handle
// the message as usual.
class TabFrame : public CFrameWnd {
 public:
  std::vector<int> selected;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == TWM_TAB_SELECTED) selected.push_back(static_cast<int>(wParam));
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// A derived window choosing its own control, whose fonts follow the style.
class MyTabCtrl : public SEC3DTabControl {
 public:
  // Static, so the test can read the style without a pointer to the control.
  static inline DWORD styleSeen = 0;
  void InitializeFonts(DWORD dwStyle) override {
    styleSeen = dwStyle;
    SEC3DTabControl::InitializeFonts(dwStyle);
  }
};
class MyTabWnd : public SEC3DTabWnd {
 protected:
  // Creates the control with an empty rectangle, as the test sizes the tab window later. A control
  // that fails to create is deleted here and null returned; m_bOwnCtrl is set only for one that
  // exists.
  SEC3DTabControl* CreateTabCtrl(DWORD dwStyle, UINT nID) override {
    auto* p = new MyTabCtrl;
    if (!p->Create(dwStyle, CRect(0, 0, 0, 0), this, nID)) {
      delete p;
      return nullptr;
    }
    m_bOwnCtrl = TRUE;
    return p;
  }
};

class TabWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Allocated with new and not deleted by the fixture, because a CFrameWnd deletes itself when
    // its window is destroyed.
    frame_ = new TabFrame;
    ASSERT_TRUE(frame_->Create(NULL, "tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  }
  void TearDown() override {
    frame_->DestroyWindow();
    kest::wm::ResetForTest();
  }
  // Makes a page without WS_VISIBLE, so it shows only if the tab window shows it. pages_ owns the
  // object until the fixture goes; the test gets a plain pointer.
  CWnd* Page(CWnd* parent, int id) {
    auto* p = new CWnd;
    p->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 10, 10), parent, static_cast<UINT>(id));
    pages_.push_back(std::unique_ptr<CWnd>(p));
    return p;
  }
  TabFrame* frame_ = nullptr;
  std::vector<std::unique_ptr<CWnd>> pages_;
};

TEST_F(TabWndTest, ThreeDTabsShowOnePageAndTellTheFrameOfEverySelection) {
  MyTabWnd tabs;
  // The 0x40 bit is looked for again below, in the style that InitializeFonts received.
  ASSERT_TRUE(tabs.Create(frame_, WS_CHILD | WS_VISIBLE | 0x12 | 0x40));
  EXPECT_EQ(tabs.GetDlgCtrlID(), 0xE900);
  EXPECT_EQ(MyTabCtrl::styleSeen & 0x40, 0x40u);
  tabs.MoveWindow(0, 0, 300, 200);
  CWnd* a = Page(&tabs, 1);
  CWnd* b = Page(&tabs, 2);
  EXPECT_EQ(tabs.AddTab(a, "Objects"), 0);
  EXPECT_EQ(tabs.AddTab(b, "Models"), 1);
  EXPECT_EQ(tabs.GetTabCount(), 2);
  EXPECT_EQ(tabs.GetActiveTabIndex(), 0);
  EXPECT_TRUE(a->IsWindowVisible());
  EXPECT_FALSE(b->IsWindowVisible());

  // Drops whatever adding the tabs reported, so that the list compared below holds just the call
  // and the click.
  frame_->selected.clear();
  ASSERT_TRUE(tabs.ActivateTab(1));
  EXPECT_TRUE(b->IsWindowVisible());
  EXPECT_FALSE(a->IsWindowVisible());
  // The user's click on the first tab.
  RECT item;
  ::SendMessageA(tabs.GetTabCtrl(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  kest::wm::Click(tabs.GetTabCtrl(), CPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2));
  kest::wm::PumpMessages();
  // The 1 comes from ActivateTab and the 0 from the click: both ways of selecting tell the frame,
  // once each.
  EXPECT_EQ(frame_->selected, (std::vector<int>{1, 0}));
  CWnd* active = nullptr;
  ASSERT_TRUE(tabs.GetActiveTab(active));
  EXPECT_EQ(active, a);

  EXPECT_TRUE(tabs.RenameTab(1, "Diagrams"));
  EXPECT_STREQ(tabs.GetTab(1)->strLabel, "Diagrams");
  // The icon is the tab's picture; a new icon takes the same place.
  RECT plain;
  ::SendMessageA(tabs.GetTabCtrl(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&plain));
  EXPECT_TRUE(tabs.SetTabIcon(1, ::LoadIconA(NULL, IDI_APPLICATION)));
  EXPECT_TRUE(tabs.SetTabIcon(1, ::LoadIconA(NULL, IDI_APPLICATION)));
  TCITEMA image{};
  image.mask = TCIF_IMAGE;
  ::SendMessageA(tabs.GetTabCtrl(), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&image));
  EXPECT_EQ(image.iImage, 0);
  HIMAGELIST il = reinterpret_cast<HIMAGELIST>(::SendMessageA(tabs.GetTabCtrl(), TCM_GETIMAGELIST, 0, 0));
  // One image after two SetTabIcon calls shows that the second icon replaced the first instead of
  // being appended.
  EXPECT_EQ(ImageList_GetImageCount(il), 1);
  RECT withIcon;
  ::SendMessageA(tabs.GetTabCtrl(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&withIcon));
  // The plain width was taken after the renaming, so the growth of at least 16 pixels is due to
  // the icon and not to the new label.
  EXPECT_GE(withIcon.right - withIcon.left, plain.right - plain.left + 16);
  // Removing the active tab activates its neighbour.
  EXPECT_TRUE(tabs.RemoveTab(0));
  EXPECT_EQ(tabs.GetTabCount(), 1);
  // With the first tab gone, the second page moves from index 1 to 0 and is the active one.
  // Indexes 5 and -1 then name no tab and are refused.
  EXPECT_EQ(tabs.GetTabWnd(0), b);
  EXPECT_EQ(tabs.GetActiveTabIndex(), 0);
  EXPECT_FALSE(tabs.RemoveTab(5));
  EXPECT_FALSE(tabs.ActivateTab(-1));
  tabs.DestroyWindow();
}

TEST_F(TabWndTest, FlatTabsKeepAValuePerTab) {
  SECTabWnd tabs;
  ASSERT_TRUE(tabs.Create(frame_));
  CWnd* a = Page(&tabs, 1);
  CWnd* b = Page(&tabs, 2);
  tabs.AddTab(a, "Messages");
  tabs.AddTab(b, "Search");
  EXPECT_TRUE(tabs.SetTabExtra(1, 2));
  EXPECT_EQ(tabs.GetTabExtra(1), 2u);
  EXPECT_EQ(tabs.GetTabExtra(0), 0u);
  EXPECT_TRUE(tabs.ScrollToTab(1));
  // Two tabs have the indexes 0 and 1, so 2 is the first one refused.
  EXPECT_FALSE(tabs.SetTabExtra(2, 1));
  frame_->selected.clear();
  tabs.ActivateTab(1);
  // Only the 3-D window tells the frame.
  EXPECT_TRUE(frame_->selected.empty());
  tabs.DestroyWindow();
}

}  // namespace
