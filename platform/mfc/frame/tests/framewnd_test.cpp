// Frames: creation that fails answers FALSE and leaves the object to its
// caller, a missing framework resource module is reported, the frame's
// OnGetMinMaxInfo bounds its size, and a dialog bar's controls notify it.
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/msgbox.h>
#include <kest/wmtest.h>

#include <afxstdres.h>

#include "testapp.h"

namespace {

// Checks frame windows on creation, sizing and control notifications. Small CFrameWnd subclasses
// refuse creation at a chosen stage, bound their size or count the notifications they get, and the
// tests read those counters afterwards. This counter is raised and lowered by FailingFrame's
// constructor and destructor, so a frame that deletes itself or leaks shows up as a wrong number.
// Message boxes and a failing library load are scripted through the kest hooks, and the fixture
// clears them after each test.
int g_liveFrames = 0;

class FailingFrame : public CFrameWnd {
 public:
  FailingFrame() { ++g_liveFrames; }
  ~FailingFrame() override { --g_liveFrames; }
  static int failAt;  // 0: OnCreate fails; 1: OnCreateClient fails

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    // Answering -1 to WM_CREATE makes window creation fail. It happens before the base class runs,
    // so OnCreateClient is not reached in this case.
    if (failAt == 0) return -1;
    return CFrameWnd::OnCreate(lpcs);
  }
  // Called from within CFrameWnd::OnCreate; FALSE makes that handler fail, so this case fails one
  // stage later than failAt 0.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override { return failAt != 1; }
  DECLARE_MESSAGE_MAP()
};
int FailingFrame::failAt = 0;
BEGIN_MESSAGE_MAP(FailingFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class BoundedFrame : public CFrameWnd {
 public:
  int asked = 0;

 protected:
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi) {
    ++asked;
    mmi->ptMinTrackSize = {300, 200};
    mmi->ptMaxTrackSize = {700, 500};
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BoundedFrame, CFrameWnd)
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

// A list on a dialog bar that handles its own drop-down.
class BarList : public CComboBox {
 public:
  int dropped = 0;

 protected:
  afx_msg void OnDropDown() { ++dropped; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BarList, CComboBox)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

constexpr UINT kBarListId = 111;

class BarFrame : public CFrameWnd {
 public:
  int chosen = 0, droppedHere = 0;

 protected:
  afx_msg void OnChosen() { ++chosen; }
  afx_msg void OnDropped() { ++droppedHere; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
  ON_CBN_SELENDOK(kBarListId, OnChosen)
  ON_CBN_DROPDOWN(kBarListId, OnDropped)
END_MESSAGE_MAP()

class FrameWndTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Done here rather than in the test, so that a test stopped by an ASSERT leaves no forced
    // failure behind.
    kest::ClearForcedFailures();
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
};

TEST_F(FrameWndTest, AFrameWhoseCreationFailsAnswersFalseAndIsLeftToItsCaller) {
  struct Case {
    const char* what;
    int failAt;
    bool load;
  } cases[] = {
      {"OnCreate, LoadFrame", 0, true},
      {"OnCreateClient, LoadFrame", 1, true},
      {"OnCreate, Create", 0, false},
      {"OnCreateClient, Create", 1, false},
  };
  for (const Case& c : cases) {
    // The stage is static and read during creation, so it must be set before the LoadFrame or
    // Create call below.
    FailingFrame::failAt = c.failAt;
    auto* frame = new FailingFrame;
    BOOL ok = c.load ? frame->LoadFrame(IDR_MAINFRAME)
                     : frame->Create(NULL, "failing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200));
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(frame->GetSafeHwnd(), nullptr) << c.what;
    // Still 1 means the frame did not delete itself when its half-made window went, as a CFrameWnd
    // normally does at the end of its window's life. Otherwise the delete below would free it
    // twice.
    EXPECT_EQ(g_liveFrames, 1) << c.what;
    delete frame;  // as application code does after a failed LoadFrame
    EXPECT_EQ(g_liveFrames, 0) << c.what;
  }
}

TEST_F(FrameWndTest, AMissingFrameworkResourceModuleIsToldToTheUser) {
  kest::MessageBoxScript boxes;
  kest::ForceFailure("LoadLibrary");  // as if mfcres.so were not beside the program
  // Frames are made with new because CFrameWnd deletes itself when its window is destroyed;
  // DestroyWindow below is therefore the last use of the pointer.
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_NE(boxes.Calls()[0].text.find("mfcres.so"), std::string::npos) << boxes.Calls()[0].text;
  EXPECT_TRUE(boxes.Calls()[0].type & MB_ICONSTOP);
  frame->DestroyWindow();
  // With the module there, nothing is said.
  frame = new CFrameWnd;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
  // The script counts boxes over both frames, so staying at 1 means that the second frame added
  // none.
  EXPECT_EQ(boxes.Calls().size(), 1u);
  frame->DestroyWindow();
}

TEST_F(FrameWndTest, OnGetMinMaxInfoBoundsTheFramesSize) {
  auto* frame = new BoundedFrame;
  ASSERT_TRUE(frame->Create(NULL, "bounded", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  EXPECT_GT(frame->asked, 0);  // already while it was made
  CRect r;
  frame->GetWindowRect(&r);
  // The requested 100 x 100 is raised to the minimum track size, 300 x 200.
  EXPECT_EQ(r.Size(), CSize(300, 200));
  frame->MoveWindow(0, 0, 2000, 2000);
  frame->GetWindowRect(&r);
  // The requested 2000 x 2000 is cut to the maximum track size, 700 x 500.
  EXPECT_EQ(r.Size(), CSize(700, 500));
  frame->DestroyWindow();
}

TEST_F(FrameWndTest, DialogBarControlsNotifyTheirFrameAfterReflection) {
  auto* frame = new BarFrame;
  ASSERT_TRUE(frame->Create(NULL, "bar", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 300)));
  CDialogBar bar;
  ASSERT_TRUE(bar.Create(frame, AFX_IDD_PREVIEW_TOOLBAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR));
  BarList list;
  ASSERT_TRUE(list.Create(CBS_DROPDOWN | WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 120), &bar, kBarListId));
  const LPARAM ctl = reinterpret_cast<LPARAM>(list.GetSafeHwnd());
  // Notifications go to a control's parent, here the bar. BarList does not reflect CBN_SELENDOK,
  // so the bar passes it on and the frame's map handles it.
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(kBarListId, CBN_SELENDOK), ctl);
  EXPECT_EQ(1, frame->chosen);
  // The list takes its own notification; the frame does not see it.
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(kBarListId, CBN_DROPDOWN), ctl);
  EXPECT_EQ(1, list.dropped);
  // The frame's map does have an entry for CBN_DROPDOWN, so 0 shows that reflection consumed the
  // message rather than that nobody wanted it.
  EXPECT_EQ(0, frame->droppedHere);
  EXPECT_EQ(1, frame->chosen);
  // The list and the bar are locals declared after the frame was made, so their windows are
  // destroyed explicitly, child before parent. The frame goes last and frees itself.
  list.DestroyWindow();
  bar.DestroyWindow();
  frame->DestroyWindow();
}

}  // namespace
