// The run protocol on the virtual clock, with a scripted engine: start,
// poll, the end found by polling, End, Stop and the global report script,
// as tables of timer events and engine answers.
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <YRegistry.h>
#include <reportview/ReportViewIds.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "YReportRunProtocol.h"
#include "YScriptEdit.h"
#include "mainwindow.h"

namespace {

using reportviewtest::MainWindow;

// Stands in for the application, the view and the main window around a YReportRunProtocol and
// moves the virtual clock by exact amounts. ViewWindow receives the timers and hands them to the
// protocol, and it relays the protocol's engine messages to a YScriptEdit whose answers the tests
// set. The outcome is read from the protocol's state, the scripts the editor loaded, the closes
// counted by ViewWindow and the announcements counted by MainWindow. A test must hook its protocol
// into view_ before the clock moves, or the timers reach nobody.
CWinApp theApp;

// The view's part: its window with the timers, the editor, the output lines.
class ViewWindow : public CWnd, public YReportRunOwner {
 public:
  YScriptEdit edit;
  bool generator = true;
  std::vector<std::string> problems;
  int closes = 0;
  // Not owned: it points to a local of the running test. While it is null, timer messages get the
  // default handling alone.
  YReportRunProtocol* protocol = nullptr;
  CWnd* RunWindow() override { return this; }
  LRESULT EngineMessage(UINT m, WPARAM w, LPARAM l) override {
    // Before the editor's window exists, and after it is gone, the engine answers 0.
    return edit.m_hWnd ? edit.SendMessage(m, w, l) : 0;
  }
  bool HasGenerator() override { return generator; }
  void ReportRunProblem(const CString& text) override { problems.emplace_back(static_cast<LPCTSTR>(text)); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && protocol) {
      LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      // A true answer asks the view to close. It is counted and not carried out, so the window
      // lives on and a second request would show up.
      if (protocol->OnTimer(wParam)) ++closes;
      return r;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class RunProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The end of a run is announced to the application's main window, so main_ has to be in place
    // for its count to move.
    theApp.m_pMainWnd = &main_;
    ASSERT_TRUE(view_.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    ASSERT_TRUE(view_.edit.Create(WS_CHILD, CRect(0, 0, 1, 1), &view_, 0));
    view_.edit.SetScripted(true);
    scripts_ = kest::testing::MakeTempSubdir("scripts");
    // An absolute directory without the script in it: runs in these tests report a problem for
    // that and go on.
    YRegistry::WriteProfileString("KEST-Atrium", "Report", "Script Directory", scripts_.c_str());
  }
  void TearDown() override {
    // The test's protocol has already been destroyed here, so the pointer is cleared before the
    // windows go and a late timer cannot reach it.
    view_.protocol = nullptr;
    view_.DestroyWindow();
    main_.DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    kest::wm::ResetForTest();
  }
  int Runs() {
    int n = 0;
    for (auto& c : view_.edit.m_commands) n += c.first == BEC_RUN;
    return n;
  }
  MainWindow main_;
  ViewWindow view_;
  std::string scripts_;
};

TEST_F(RunProtocol, ARunThatEndsByItselfIsAnnouncedOnceAndClosesTheView) {
  struct Case {
    const char* name;
    // postAtEnd by itself brings no announcement when polling finds the end: the runner case has
    // it set and still expects 0. Both cases close the view.
    bool postAtEnd, announcePollEnd;
    int ended;
  } cases[] = {{"report view", false, true, 1}, {"runner", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YReportRunProtocol protocol(view_, c.postAtEnd, c.announcePollEnd);
    view_.protocol = &protocol;
    main_.ended = 0;
    view_.closes = 0;
    view_.edit.m_loaded.clear();
    view_.edit.SetScriptedPolls(2);
    EXPECT_EQ(0, protocol.Start());
    // Stopping at 1999 and then adding 1 pins the start delay to exactly 2000 ms.
    kest::wm::AdvanceAndPump(1999);
    EXPECT_TRUE(view_.edit.m_loaded.empty()) << "not before the start delay";
    kest::wm::AdvanceAndPump(1);
    ASSERT_EQ(1u, view_.edit.m_loaded.size());
    EXPECT_NE(std::string::npos, view_.edit.m_loaded[0].find("zns_glob.bas"));
    EXPECT_EQ(YReportRunProtocol::State::Running, protocol.GetState());
    // Far more time than the two scripted polls take, so a second announcement or a second close
    // would have time to appear.
    kest::wm::AdvanceAndPump(3000);
    EXPECT_EQ(YReportRunProtocol::State::Closed, protocol.GetState());
    EXPECT_EQ(c.ended, main_.ended);
    EXPECT_EQ(1, view_.closes);
  }
}

TEST_F(RunProtocol, StartAndEndAnswerByStateAndNothingRunsTwice) {
  YReportRunProtocol protocol(view_, false, true);
  view_.protocol = &protocol;

  // Start twice within the delay: one run, 2000 ms after the second call.
  EXPECT_EQ(0, protocol.Start());
  // The second Start comes at 1500 and moves the due time from 2000 to 3500. At 3000 nothing may
  // be loaded yet; the last 500 ms bring the one load.
  kest::wm::AdvanceAndPump(1500);
  EXPECT_EQ(0, protocol.Start());
  kest::wm::AdvanceAndPump(1500);
  EXPECT_TRUE(view_.edit.m_loaded.empty());
  view_.edit.SetScriptedRunning(true);
  kest::wm::AdvanceAndPump(500);
  EXPECT_EQ(1u, view_.edit.m_loaded.size());

  // Start during a run changes nothing.
  EXPECT_EQ(1, protocol.Start());
  kest::wm::AdvanceAndPump(5000);
  EXPECT_EQ(1u, view_.edit.m_loaded.size());
  EXPECT_EQ(1, protocol.IsRunning());

  // End with an idle engine: announced, the view stays; a second End again.
  view_.edit.SetScriptedBusy(false);
  EXPECT_EQ(0, protocol.End());
  EXPECT_EQ(1, main_.ended);
  EXPECT_EQ(0, protocol.End());
  EXPECT_EQ(2, main_.ended);
  // Leaves time for a leftover timer to fire; after an End that was answered with 0 none may ask
  // the view to close.
  kest::wm::AdvanceAndPump(2000);
  EXPECT_EQ(0, view_.closes);
}

TEST_F(RunProtocol, EndBeforeTheStartTickCancelsTheStart) {
  YReportRunProtocol protocol(view_, false, true);
  view_.protocol = &protocol;
  EXPECT_EQ(0, protocol.Start());
  kest::wm::AdvanceAndPump(1000);
  EXPECT_EQ(0, protocol.End());
  // Runs well past the 2000 ms at which the cancelled start was due.
  kest::wm::AdvanceAndPump(5000);
  EXPECT_TRUE(view_.edit.m_loaded.empty()) << "no run after its end was announced";
  EXPECT_EQ(1, main_.ended);
  EXPECT_EQ(0, view_.closes);
}

TEST_F(RunProtocol, EndWithABusyEngineClosesLaterWithoutAnnouncing) {
  YReportRunProtocol protocol(view_, false, true);
  view_.protocol = &protocol;
  view_.edit.SetScriptedRunning(true);
  protocol.Start();
  kest::wm::AdvanceAndPump(2000);
  view_.edit.SetScriptedBusy(true);
  // The answer 1 means that the engine is still busy. The close then follows 500 ms later, which
  // the steps of 499 and 1 pin down.
  EXPECT_EQ(1, protocol.End());
  kest::wm::AdvanceAndPump(499);
  EXPECT_EQ(0, view_.closes);
  kest::wm::AdvanceAndPump(1);
  EXPECT_EQ(1, view_.closes);
  EXPECT_EQ(0, main_.ended);
}

TEST_F(RunProtocol, StopSendsTheStopCommandAndThePollFindsTheEnd) {
  YReportRunProtocol protocol(view_, false, true);
  view_.protocol = &protocol;
  view_.edit.SetScriptedRunning(true);
  protocol.Start();
  kest::wm::AdvanceAndPump(2000);
  protocol.Stop();
  ASSERT_FALSE(view_.edit.m_commands.empty());
  // Stop merely sends the request to the engine. The protocol learns of the end at its next poll,
  // once the engine no longer reports a run.
  EXPECT_EQ(std::make_pair(WPARAM(BEC_STOP), LPARAM(1)), view_.edit.m_commands.back());
  view_.edit.SetScriptedRunning(false);
  kest::wm::AdvanceAndPump(500);
  EXPECT_EQ(1, main_.ended);
  EXPECT_EQ(1, view_.closes);
}

TEST_F(RunProtocol, WithoutAGeneratorNothingIsArmedOrAnnounced) {
  YReportRunProtocol protocol(view_, false, true);
  view_.protocol = &protocol;
  view_.generator = false;
  EXPECT_EQ(1, protocol.Start());
  kest::wm::AdvanceAndPump(5000);
  EXPECT_EQ(0, main_.ended);
  EXPECT_EQ(0, view_.closes);
  EXPECT_TRUE(view_.edit.m_loaded.empty());
}

TEST_F(RunProtocol, TheGlobalScriptComesOnlyFromAnAbsoluteDirectoryAndFailuresAreReported) {
  const std::string withScript = kest::testing::MakeTempSubdir("withscript");
  // The doubled backslashes leave a plain \n for the shell's printf, which turns it into a line
  // break.
  ASSERT_EQ(0, system(("mkdir -p " + withScript + "/Basic && printf 'Sub Helper\\nEnd Sub\\n' > " + withScript +
                       "/Basic/zns_glob.bas").c_str()));
  struct Case {
    const char* name;
    std::string directory;
    // loaded counts the attempts to load. A missing file in an absolute directory is tried and
    // then reported, 1 and 1, while an empty or relative directory is reported without a try, 0
    // and 1.
    size_t loaded, problems;
  } cases[] = {
      {"empty", "", 0, 1},
      {"relative", "Reports", 0, 1},
      {"absolute, script missing", scripts_, 1, 1},
      {"absolute with the script", withScript, 1, 0},
      {"absolute with the script and a final separator", withScript + "/", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YRegistry::WriteProfileString("KEST-Atrium", "Report", "Script Directory", c.directory.c_str());
    YReportRunProtocol protocol(view_, false, true);
    view_.protocol = &protocol;
    view_.edit.m_loaded.clear();
    view_.problems.clear();
    // The command list is not cleared between cases, so the check compares with its length at the
    // start of this one.
    size_t runs = view_.edit.m_commands.size();
    protocol.Start();
    kest::wm::AdvanceAndPump(2000);
    EXPECT_EQ(c.loaded, view_.edit.m_loaded.size());
    EXPECT_EQ(c.problems, view_.problems.size());
    EXPECT_EQ(runs, view_.edit.m_commands.size()) << "the run goes on through BEM_RUN, not a command";
    EXPECT_EQ(YReportRunProtocol::State::Running, protocol.GetState()) << "the run goes on";
    // Ends the run while this case's protocol still exists; the next case puts a new one on the
    // same window.
    protocol.End();
  }
  EXPECT_EQ("/r\\Basic\\zns_glob.bas", std::string(YReportRunProtocol::GlobalScriptPath("/r")));
  // A final separator is kept and no second one is added, so "/r/" leads to a path with mixed
  // separators. A lone backslash does not count as an absolute directory and gives an empty path.
  EXPECT_EQ("/r/Basic\\zns_glob.bas", std::string(YReportRunProtocol::GlobalScriptPath("/r/")));
  EXPECT_EQ("", std::string(YReportRunProtocol::GlobalScriptPath("\\")));
}

}  // namespace
