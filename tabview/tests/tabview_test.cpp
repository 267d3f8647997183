// The tabbed pane view in a frame: attaching panes, switching, removing the
// current and other tabs, renaming by double click, and the split position
// kept when the view is resized.
#include <afxwin.h>

#include <afxframe.h>
#include <gtest/gtest.h>
#include <kest/wmtest.h>
#include <view/ViewMessages.h>

#include <string>
#include <vector>

#include "YTabView.h"

namespace {

// This class exists to give the frame a runtime class from which it can create the view. It
// changes nothing in YTabView.
class PaneView : public YTabView {
  DECLARE_DYNCREATE(PaneView)
};
IMPLEMENT_DYNCREATE(PaneView, YTabView)

// A pane that logs the view's messages ("attached 1") and answers as told.
class Pane : public CWnd {
 public:
  // Holds the notifications in order of arrival, with the number that came in wParam, so a test
  // can compare the whole history or just the last entry.
  std::vector<std::string> log;
  // The answer to WM_TAB_CANRENAME, where zero keeps the edit from opening. The sense is opposite
  // to refuseSwitch, where nonzero is the refusal.
  LRESULT canRename = 1;
  LRESULT refuseSwitch = 0;
  // The tab messages are answered here and never reach CWnd. The two questions return the fields
  // above at the moment of asking, so a test can change the answer between clicks.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_TAB_ATTACHED: log.push_back("attached " + std::to_string(wParam)); return 0;
      case WM_TAB_CANRENAME: return canRename;
      case WM_TAB_LABELCHANGED: log.push_back("label " + std::to_string(wParam)); return 0;
      case WM_TAB_CANSWITCH: return refuseSwitch;
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

// Each test gets a fresh frame whose client area is the view under test. The Pane objects belong
// to panes_, because Pane, unlike a self-deleting window class, outlives its window.
class TabViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PaneView);
    // CFrameWnd deletes itself once its window is destroyed, so it has to come from the heap and
    // TearDown must not delete it.
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(NULL, "panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 360), NULL, NULL, 0,
                               &context));
    // The frame creates the view from the context's class while its own window is being created,
    // and gives it the id AFX_IDW_PANE_FIRST. That id is how the view is found here.
    view_ = dynamic_cast<PaneView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame_->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    // The windows go before the Pane objects. A CWnd deleted while its window is alive would have
    // to destroy that window from its destructor.
    if (::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    for (Pane* p : panes_) delete p;
    kest::wm::ResetForTest();
    // Unlocking with TRUE deletes the temporary wrappers that MFC made for window handles, so none
    // is left over for the next test.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  // The pane is created without WS_VISIBLE, so if it shows later, that is the view's doing.
  // AttachWnd has to hand back the same pointer.
  Pane* Attach(const char* label) {
    auto* pane = new Pane;
    panes_.push_back(pane);
    EXPECT_TRUE(pane->Create(NULL, label, WS_CHILD, CRect(0, 0, 10, 10), view_, view_->GetNextID()));
    EXPECT_EQ(view_->AttachWnd(pane, label), pane);
    return pane;
  }
  // Asks by index from 0 to count - 1. Each index needs a tab, since a null name can't be made
  // into a string.
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (int i = 0; i < view_->GetBeam().GetCount(); ++i) out.push_back(view_->GetTabName(i));
    return out;
  }
  // Counts only panes that still have a window. A result of 1 beside the right active pane shows
  // that the previous pane was hidden.
  int Shown() {
    int n = 0;
    for (Pane* p : panes_)
      if (::IsWindow(p->m_hWnd) && p->IsWindowVisible()) ++n;
    return n;
  }
  // GetDlgItem gives null for an id that has no window, and null isn't visible, so a control that
  // doesn't exist counts as hidden.
  bool Visible(UINT id) { return ::IsWindowVisible(::GetDlgItem(view_->m_hWnd, static_cast<int>(id))) != FALSE; }
  // The point is in the tab bar's client coordinates. A tab starting at x 40 with a width of 60
  // gives (70, 5).
  CPoint TabMiddle(int tab) {
    CGXTabBeam& beam = view_->GetBeam();
    return CPoint(beam.GetTabX(tab) + beam.GetTab(tab).nWidth / 2, 5);
  }

  CFrameWnd* frame_ = nullptr;
  PaneView* view_ = nullptr;
  std::vector<Pane*> panes_;
};

TEST_F(TabViewTest, TheFirstPaneBecomesCurrentAndTheOthersWaitHidden) {
  EXPECT_EQ(view_->GetActivePane(), nullptr);
  EXPECT_FALSE(Visible(YTabView::kBeamId));
  Pane* a = Attach("Script");
  Pane* b = Attach("Layout");
  EXPECT_EQ(view_->GetActivePane(), a);
  EXPECT_EQ(view_->GetActiveIndex(), 0);
  EXPECT_TRUE(a->IsWindowVisible());
  EXPECT_FALSE(b->IsWindowVisible());
  EXPECT_EQ(a->log, std::vector<std::string>{"attached 0"});
  EXPECT_EQ(b->log, std::vector<std::string>{"attached 1"});
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Script", "Layout"}));
  EXPECT_STREQ(view_->GetTabName(b), "Layout");
  // The view is a window but has no tab of its own, so the lookup must give null and not some
  // pane's label.
  EXPECT_EQ(view_->GetTabName(static_cast<CWnd*>(view_)), nullptr);
  EXPECT_TRUE(Visible(YTabView::kBeamId));
  EXPECT_TRUE(Visible(YTabView::kHorzBarId));
  EXPECT_TRUE(Visible(YTabView::kVertBarId));
  // The current pane fills the inside rectangle (a pixel further out on each side).
  CRect inside, pane;
  view_->GetInsideRect(inside);
  a->GetWindowRect(&pane);
  // GetWindowRect answers in screen coordinates, while GetInsideRect works in the view's, so the
  // pane's rectangle is converted before the comparison.
  view_->ScreenToClient(&pane);
  EXPECT_EQ(pane, CRect(0, 0, inside.right, inside.bottom));
}

TEST_F(TabViewTest, AVerticalBarSwitchedOffBeforeThePanesStaysOffAndThePanesGetTheWidth) {
  // The bar is switched off while there is no pane yet, so the choice has to survive the first
  // attach, which brings the controls into sight.
  view_->ShowScrollBar(SB_VERT, FALSE);
  EXPECT_FALSE(view_->m_bVertBar);
  Attach("Only");
  EXPECT_FALSE(Visible(YTabView::kVertBarId));
  CRect inside, client;
  view_->GetInsideRect(inside);
  view_->GetClientRect(&client);
  EXPECT_EQ(inside.right, client.right);
}

TEST_F(TabViewTest, AClickOnATabSwitchesUnlessAPaneRefuses) {
  Pane* a = Attach("A");
  Pane* b = Attach("B");
  Pane* c = Attach("C");
  kest::wm::Click(view_->GetBeam().m_hWnd, TabMiddle(1));
  kest::wm::PumpMessages();
  EXPECT_EQ(view_->GetActivePane(), b);
  EXPECT_EQ(view_->GetActiveIndex(), 1);
  EXPECT_EQ(Shown(), 1);
  // The keyboard focus moves with the switch, to the pane and not to the tab bar.
  EXPECT_EQ(::GetFocus(), b->m_hWnd);
  c->refuseSwitch = 1;  // the pane to be shown refuses
  kest::wm::AdvanceAndPump(2000);
  kest::wm::Click(view_->GetBeam().m_hWnd, TabMiddle(2));
  kest::wm::PumpMessages();
  EXPECT_EQ(view_->GetActivePane(), b);
  EXPECT_EQ(view_->GetActiveIndex(), 1);
  EXPECT_TRUE(b->IsWindowVisible());
  EXPECT_EQ(Shown(), 1);
  // Pane c still refuses, but it is not the target of a move from b to a, so this switch goes
  // through.
  view_->SwitchTab(a);
  EXPECT_EQ(view_->GetActivePane(), a);
}

TEST_F(TabViewTest, SwitchingToAnIndexOrPaneWithoutATabDoesNothing) {
  view_->SwitchTab(0);  // no tabs at all
  EXPECT_EQ(view_->GetActivePane(), nullptr);
  Pane* a = Attach("A");
  Attach("B");
  // This pane lives on the stack, so its window is destroyed explicitly at the end, before the
  // object goes out of scope.
  Pane loose;
  ASSERT_TRUE(loose.Create(NULL, "loose", WS_CHILD, CRect(0, 0, 5, 5), view_, 99));
  // With two tabs the valid indexes are 0 and 1, so -1 and 2 lie just outside either end.
  for (int index : {-1, 2}) view_->SwitchTab(index);
  view_->SwitchTab(&loose);
  view_->RemoveTab(&loose);
  view_->RemoveTab(7);
  EXPECT_EQ(view_->GetActivePane(), a);
  EXPECT_EQ(view_->GetActiveIndex(), 0);
  EXPECT_EQ(view_->GetBeam().GetCount(), 2);
  EXPECT_FALSE(loose.IsWindowVisible());
  loose.DestroyWindow();
}

TEST_F(TabViewTest, RemovingATabLeavesExactlyOnePaneShowing) {
  // When the current tab goes, the rule in the table works on the tabs that remain. With current 2
  // of three, min(2, 1) gives 1, which is B in {A, B}. With current 0, min(0, 1) gives 0, which is
  // B in {B, C}.
  struct Case {
    int current;
    int removed;
    std::vector<std::string> left;
    const char* shown;  // null: none
  } cases[] = {
      {1, 0, {"B", "C"}, "B"},  // another tab: the current pane stays
      {1, 2, {"A", "B"}, "B"},
      {1, 1, {"A", "C"}, "C"},  // the current tab: the next at min(current, count - 2)
      {2, 2, {"A", "B"}, "B"},
      {0, 0, {"B", "C"}, "B"},
  };
  for (const Case& c : cases) {
    while (view_->GetBeam().GetCount() > 0) view_->RemoveTab(0);
    // The tabs are removed first, so the view has no tab left for a Pane that is about to be
    // deleted.
    for (Pane* p : panes_) delete p;
    panes_.clear();
    for (const char* label : {"A", "B", "C"}) Attach(label);
    view_->SwitchTab(c.current);
    view_->RemoveTab(c.removed);
    EXPECT_EQ(Labels(), c.left) << c.current << " " << c.removed;
    EXPECT_EQ(Shown(), 1) << c.current << " " << c.removed;
    ASSERT_NE(view_->GetActivePane(), nullptr);
    EXPECT_STREQ(view_->GetTabName(view_->GetActivePane()), c.shown);
    // Looking up by index as well as by pane checks that the index follows. When A goes while B is
    // current, B moves from index 1 to 0.
    EXPECT_STREQ(view_->GetTabName(view_->GetActiveIndex()), c.shown);
    EXPECT_TRUE(view_->GetActivePane()->IsWindowVisible());
  }
  // The last tab hides the tab bar and the scroll bars.
  while (view_->GetBeam().GetCount() > 1) view_->RemoveTab(0);
  view_->RemoveTab(0);
  EXPECT_EQ(view_->GetActivePane(), nullptr);
  EXPECT_FALSE(Visible(YTabView::kBeamId));
  EXPECT_FALSE(Visible(YTabView::kHorzBarId));
  EXPECT_FALSE(Visible(YTabView::kVertBarId));
  // The next pane brings the controls back and restarts the ids.
  Attach("Again");
  EXPECT_TRUE(Visible(YTabView::kBeamId));
  // GetNextID adds one before it returns, so 0xE901 means the counter stood at 0xE900 after this
  // attach, however many ids the cases above used up.
  EXPECT_EQ(view_->GetNextID(), YTabView::kFirstPaneId + 1);
}

TEST_F(TabViewTest, ADoubleClickRenamesTheTabItWasOn) {
  Pane* a = Attach("Script");
  Pane* b = Attach("Layout");
  b->canRename = 0;
  kest::wm::DoubleClick(view_->GetBeam().m_hWnd, TabMiddle(1));
  kest::wm::PumpMessages();
  EXPECT_EQ(view_->m_pEdit, nullptr);  // the pane refuses renaming
  kest::wm::AdvanceAndPump(2000);
  view_->SwitchTab(0);
  kest::wm::DoubleClick(view_->GetBeam().m_hWnd, TabMiddle(0));
  kest::wm::PumpMessages();
  ASSERT_NE(view_->m_pEdit, nullptr);
  EXPECT_EQ(view_->m_pEdit->GetDlgCtrlID(), static_cast<int>(YTabView::kEditId));
  CString text;
  view_->m_pEdit->GetWindowText(text);
  EXPECT_STREQ(text, "Script");
  view_->m_pEdit->SetWindowText("Basic");
  // The key goes to the window with the focus, so this also relies on the edit having taken the
  // focus when it opened.
  kest::wm::PressKey(VK_RETURN);
  kest::wm::PumpMessages();
  EXPECT_EQ(view_->m_pEdit, nullptr);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Basic", "Layout"}));
  EXPECT_EQ(a->log.back(), "label 0");

  // The current tab changes while the edit is open: the tab double-clicked is renamed.
  b->canRename = 1;
  // Time is moved on before clicking the same tab again, so that these clicks are not counted
  // together with the earlier ones.
  kest::wm::AdvanceAndPump(2000);
  kest::wm::DoubleClick(view_->GetBeam().m_hWnd, TabMiddle(0));
  kest::wm::PumpMessages();
  ASSERT_NE(view_->m_pEdit, nullptr);
  view_->m_pEdit->SetWindowText("Report");
  view_->SwitchTab(1);  // takes the focus, which ends the edit
  kest::wm::PumpMessages();
  EXPECT_EQ(view_->m_pEdit, nullptr);
  // The new text lands on tab 0 although tab 1 is current by the time the edit ends.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Report", "Layout"}));
  EXPECT_EQ(view_->GetActiveIndex(), 1);
  // Escape cancels.
  kest::wm::AdvanceAndPump(2000);
  kest::wm::DoubleClick(view_->GetBeam().m_hWnd, TabMiddle(1));
  kest::wm::PumpMessages();
  ASSERT_NE(view_->m_pEdit, nullptr);
  view_->m_pEdit->SetWindowText("Nothing");
  kest::wm::PressKey(VK_ESCAPE);
  kest::wm::PumpMessages();
  EXPECT_EQ(view_->m_pEdit, nullptr);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Report", "Layout"}));
}

TEST_F(TabViewTest, TheSplitKeepsItsProportionWhenTheViewIsResized) {
  Attach("A");
  struct Case {
    // beam is the tab bar's width when the view is from wide, and expected its width at to. In
    // hundredths of a pixel the second case multiplies 300000 by 8000, which is 2,400,000,000 and
    // above the signed limit of 2,147,483,647.
    int base, beam, from, to, expected;
  } cases[] = {
      {20, 200, 400, 800, 400},
      {20, 3000, 4000, 8000, 6000},  // the product passes 32 bits
      {32, 250, 500, 1000, 488},     // b = 1200: 12 + (250 - 12) * 2
  };
  for (const Case& c : cases) {
    // The fields are set by hand as if the view had been laid out at the old width. m_nSplitPos100
    // holds the same position as m_nBeamWidth in hundredths, so the two must agree.
    view_->GetBeam().m_nBaseWidth = c.base;
    view_->m_nBeamWidth = c.beam;
    view_->m_nSplitPos100 = c.beam * 100;
    view_->m_nLastWidth = c.from;
    // The message is sent without resizing the window, so the new width comes from lParam alone
    // and can exceed the frame's.
    view_->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.to, 300));
    EXPECT_EQ(view_->m_nBeamWidth, c.expected) << c.beam << " at " << c.to;
    EXPECT_EQ(view_->m_nLastWidth, c.to);
  }
}

TEST_F(TabViewTest, DraggingTheSplitterMovesTheTabBarWithinItsLimits) {
  Attach("A");
  CRect client;
  view_->GetClientRect(&client);
  int start = view_->m_nBeamWidth;
  // Three pixels right of the tab bar's width and three above the bottom edge is a point on the
  // splitter.
  CPoint grip(start + 3, client.bottom - 3);
  view_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
  ASSERT_TRUE(view_->m_bDragging);
  view_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start - 50, grip.y));
  EXPECT_EQ(view_->m_nBeamWidth, start - 50);
  CRect beam;
  view_->GetBeam().GetWindowRect(&beam);
  // The tab bar's window is two pixels wider than m_nBeamWidth.
  EXPECT_EQ(beam.Width(), start - 50 + 2);
  // Left of the arrows plus 20 pixels: ignored.
  view_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(view_->GetBeam().m_nBaseWidth + 19, grip.y));
  EXPECT_EQ(view_->m_nBeamWidth, start - 50);
  view_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start - 50, grip.y));
  EXPECT_FALSE(view_->m_bDragging);
}

}  // namespace
