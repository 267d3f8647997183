// The tab beam in a parent window: tabs, measuring and hit tests, what a click
// and a double click tell the parent, deletion, and the in-place edit.
#include <gtest/gtest.h>
#include <gxtabbeam.h>
#include <kest/wmtest.h>

#include <vector>

namespace {

// Records the beam's messages; refuses switching to the tabs in `refuse`.
class Parent : public CWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> got;
  std::vector<WPARAM> refuse;
  // Takes the beam's messages before the message map sees them. Only a listed tab gets a nonzero
  // answer, which is a refusal; all the other recorded messages return 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == GX_WM_TABSWITCH || message == GX_WM_TABDBLCLK || message == GX_WM_CANSELECTTAB ||
        message == GX_WM_EDITEND || message == GX_WM_EDITCANCEL) {
      got.emplace_back(message, wParam);
      if (message == GX_WM_CANSELECTTAB)
        for (WPARAM r : refuse)
          if (r == wParam) return 1;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The beam is 20 pixels high at the bottom part of the parent, with three tabs. No fonts are
// created, so the labels use the stock GUI font.
class TabBeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 600, 100, NULL,
                                 NULL));
    ASSERT_TRUE(beam_.Create(WS_VISIBLE, CRect(0, 60, 600, 80), &parent_, 1));
    for (const char* label : {"Script", "Layout", "Third"}) beam_.InsertTab(FALSE, label, Extra(label));
  }
  void TearDown() override {
    // Destroys the beam's window too, as it is a child of this one.
    parent_.DestroyWindow();
    kest::wm::ResetForTest();
    AfxLockTempMaps();
    // TRUE deletes the temporary MFC objects made for bare handles, such as the one FromHandle
    // returns for the stock font.
    AfxUnlockTempMaps(TRUE);
  }
  // The address of the label serves as a unique mark. The beam stores and compares it but never
  // uses it as an object, so the cast must stay limited to that.
  CObject* Extra(const char* label) { return reinterpret_cast<CObject*>(const_cast<char*>(label)); }
  // Client coordinates of the beam; 10 is half its height.
  CPoint Middle(int tab) { return CPoint(beam_.GetTabX(tab) + beam_.GetTab(tab).nWidth / 2, 10); }

  Parent parent_;
  CGXTabBeam beam_;
};

TEST_F(TabBeamTest, TabsLieSideBySideAfterTheArrowsAndAreFoundByPositionAndExtra) {
  ASSERT_EQ(beam_.GetCount(), 3);
  EXPECT_EQ(beam_.GetCurSel(), 0);
  EXPECT_EQ(beam_.GetTabX(0), beam_.m_nBaseWidth);
  EXPECT_EQ(beam_.GetTabX(1), beam_.GetTabX(0) + beam_.GetTab(0).nWidth);
  // More than the minimum width of 20, so the label itself was measured.
  EXPECT_GT(beam_.GetTab(0).nWidth, 20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(beam_.TabHit(Middle(i).x), i);
  EXPECT_EQ(beam_.TabHit(2), -1);  // the arrows
  EXPECT_EQ(beam_.FindTab(beam_.GetTab(1).pExtra), 1);
  EXPECT_EQ(beam_.FindTab(nullptr), -1);
  // A longer label measures wider; scrolling the tabs moves them left.
  int before = beam_.GetTab(1).nWidth;
  beam_.GetTab(1).sLabel = "A much longer label";
  // Changing the label alone leaves the old width in the record.
  beam_.AdjustTabSize(1);
  EXPECT_GT(beam_.GetTab(1).nWidth, before);
  beam_.m_nFirstTab = 1;
  EXPECT_EQ(beam_.GetTabX(1), beam_.m_nBaseWidth);
  EXPECT_LT(beam_.GetTabX(0), beam_.m_nBaseWidth);
}

TEST_F(TabBeamTest, AClickAsksTheParentThenMakesTheTabCurrentAndPostsTheSwitch) {
  parent_.refuse = {2};
  kest::wm::Click(beam_.m_hWnd, Middle(1));
  // The question reaches the parent during the click, but the switch is posted and arrives only
  // when the messages are pumped.
  kest::wm::PumpMessages();
  EXPECT_EQ(beam_.GetCurSel(), 1);
  EXPECT_TRUE(beam_.GetTab(1).bSel);
  EXPECT_EQ(parent_.got, (std::vector<std::pair<UINT, WPARAM>>{{GX_WM_CANSELECTTAB, 1}, {GX_WM_TABSWITCH, 1}}));
  parent_.got.clear();
  kest::wm::Click(beam_.m_hWnd, Middle(2));  // refused
  kest::wm::PumpMessages();
  EXPECT_EQ(beam_.GetCurSel(), 1);
  // A refusal leaves the question as the only message: no switch follows and the current tab
  // stays.
  EXPECT_EQ(parent_.got, (std::vector<std::pair<UINT, WPARAM>>{{GX_WM_CANSELECTTAB, 2}}));
  parent_.got.clear();
  kest::wm::DoubleClick(beam_.m_hWnd, Middle(0));
  kest::wm::PumpMessages();
  ASSERT_FALSE(parent_.got.empty());
  // Only the last message is compared, because the first press of the double click asks and
  // switches like any other click.
  EXPECT_EQ(parent_.got.back(), (std::pair<UINT, WPARAM>{GX_WM_TABDBLCLK, 0}));
  // The right arrow scrolls the tabs, the left one back.
  beam_.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(beam_.m_nBaseWidth - 3, 10));
  // The press was at 32 - 3 = 29, in the right half of the base area; the next one, at 3, falls in
  // the left half.
  EXPECT_EQ(beam_.m_nFirstTab, 1);
  beam_.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(3, 10));
  EXPECT_EQ(beam_.m_nFirstTab, 0);
}

TEST_F(TabBeamTest, DeletingATabKeepsTheCurrentOneWherePossible) {
  struct Case {
    int current, removed, expected;
  } cases[] = {{1, 0, 0}, {1, 2, 1}, {2, 2, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    while (beam_.GetCount() > 0) beam_.DeleteTab(0);
    // Emptying the beam clears the selection, so the first tab inserted next becomes current
    // again.
    EXPECT_EQ(beam_.GetCurSel(), -1);
    for (const char* label : {"A", "B", "C"}) beam_.InsertTab(FALSE, label, Extra(label));
    beam_.SetCurSel(c.current);
    beam_.DeleteTab(c.removed);
    EXPECT_EQ(beam_.GetCurSel(), c.expected) << c.current << " " << c.removed;
    EXPECT_EQ(beam_.GetCount(), 2);
  }
}

TEST_F(TabBeamTest, TheInPlaceEditEndsOrCancelsOnce) {
  struct Case {
    UINT key;
    UINT expected;
  } cases[] = {{VK_RETURN, GX_WM_EDITEND}, {VK_ESCAPE, GX_WM_EDITCANCEL}};
  for (const Case& c : cases) {
    parent_.got.clear();
    // Each case needs a new edit, as a finished one posts nothing more.
    auto* edit = new CGXTabBeamEdit;
    ASSERT_TRUE(edit->Create(CRect(40, 10, 200, 30), &parent_, 23001));
    // The key press is meant for the edit, so it must have the focus first.
    edit->SetFocus();
    edit->SetWindowText("New name");
    kest::wm::PressKey(c.key);
    kest::wm::PumpMessages();
    parent_.SetFocus();  // leaving it afterwards adds nothing
    kest::wm::PumpMessages();
    EXPECT_EQ(parent_.got, (std::vector<std::pair<UINT, WPARAM>>{{c.expected, 0}}));
    CString text;
    edit->GetWindowText(text);
    // Escape does not bring back an earlier text; the edit only reports the cancel and leaves the
    // rest to its parent.
    EXPECT_STREQ(text, "New name");
    edit->DestroyWindow();
    delete edit;
  }
}

}  // namespace
