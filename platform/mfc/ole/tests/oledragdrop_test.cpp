// Drag and drop through the framework: a data source dragged onto a window's
// drop target, the handlers called in order with client points and the data,
// a drop taken by OnDropEx or handed to OnDrop, and Escape.
#include <gtest/gtest.h>

#include <afxoledata.h>
#include <afxwin.h>
#include <kest/wmtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes each handler call down as one string and answers with values the test sets. Comparing the
// whole vector checks the order, the arguments and the absence of further calls at once.
class LoggingTarget : public COleDropTarget {
 public:
  // The answer to both enter and over. The source's allowed effects still limit it.
  DROPEFFECT wants = DROPEFFECT_COPY;
  // -1 says that OnDropEx did not handle the drop, so the framework goes on to OnDrop. Another
  // value is the final effect, and OnDrop is not called.
  DROPEFFECT dropEx = static_cast<DROPEFFECT>(-1);
  BOOL dropResult = TRUE;
  std::vector<std::string> calls;

  // Gives "-" when the source has no text. GetGlobalData returns a copy, so it is freed here; the
  // string is read up to its zero, which the cached block must contain.
  static std::string Text(COleDataObject* data) {
    HGLOBAL h = data->GetGlobalData(CF_TEXT);
    if (h == NULL) return "-";
    std::string s(static_cast<const char*>(GlobalLock(h)));
    GlobalUnlock(h);
    GlobalFree(h);
    return s;
  }
  static std::string At(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint p) override {
    calls.push_back("enter " + Text(data) + " " + At(p));
    return wants;
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint p) override {
    calls.push_back("over " + At(p));
    return wants;
  }
  void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
  // Logs the effect settled on while dragging, then all the source allows: "1 3" is copy chosen
  // out of copy and move (1 | 2).
  DROPEFFECT OnDropEx(CWnd*, COleDataObject*, DROPEFFECT chosen, DROPEFFECT list, CPoint) override {
    calls.push_back("dropex " + std::to_string(chosen) + " " + std::to_string(list));
    return dropEx;
  }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint p) override {
    calls.push_back("drop " + Text(data) + " " + std::to_string(effect) + " " + At(p));
    return dropResult;
  }
};

class FrameworkDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::wm::ResetForTest();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "FrameworkDragTest";
    RegisterClassA(&wc);
    from_ = CreateWindowExA(0, "FrameworkDragTest", "from", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
    // The target's left edge is at x = 200, so screen and client points differ: screen 260,10 is
    // client 60,10. The source window covers 50,50, where the drag is pressed.
    to_ = CreateWindowExA(0, "FrameworkDragTest", "to", WS_POPUP | WS_VISIBLE, 200, 0, 200, 200, nullptr, nullptr,
                          nullptr, nullptr);
  }
  void TearDown() override {
    // The target is revoked while its window still exists; the reset comes after.
    target_.Revoke();
    kest::wm::ResetForTest();
  }
  // Presses in the source window, queues the moves and the release, and drags.
  DROPEFFECT Drag(const std::vector<POINT>& moves, bool escape, DWORD allowed) {
    COleDataSource source;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
    // Six bytes take in the terminating zero that Text relies on.
    memcpy(GlobalLock(h), "order", 6);
    GlobalUnlock(h);
    source.CacheGlobalData(CF_TEXT, h);
    // The press is pumped before the drag so that the button is already down when DoDragDrop
    // starts. What follows stays queued for the drag's own loop to read.
    kest::wm::InjectMouse({50, 50}, WM_MOUSEMOVE);
    kest::wm::InjectMouse({50, 50}, WM_LBUTTONDOWN);
    kest::wm::PumpMessages();
    // At least one move is required, because the release below happens at the last one.
    for (POINT p : moves) kest::wm::InjectMouse(p, WM_MOUSEMOVE);
    // Queued ahead of the release, so the drag meets Escape first and ends without a drop.
    if (escape) kest::wm::InjectKey(VK_ESCAPE, true), kest::wm::InjectKey(VK_ESCAPE, false);
    kest::wm::InjectMouse(moves.back(), WM_LBUTTONUP);
    DROPEFFECT done = source.DoDragDrop(allowed);
    // Lets input still queued, such as the release after Escape, run out before the next drag.
    kest::wm::AdvanceAndPump(1000);
    return done;
  }
  HWND from_ = nullptr, to_ = nullptr;
  LoggingTarget target_;
};

TEST_F(FrameworkDrag, HandlersSeeClientPointsAndTheDropEndsAsTheyAnswer) {
  ASSERT_TRUE(target_.Register(CWnd::FromHandle(to_)));
  EXPECT_FALSE(target_.Register(CWnd::FromHandle(to_))) << "one window per target";
  const DWORD copyMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  struct Case {
    const char* name;
    DROPEFFECT dropEx;
    BOOL dropResult;
    bool escape;
    DROPEFFECT effect;
    std::vector<std::string> calls;
  } cases[] = {
      {"handed to OnDrop", static_cast<DROPEFFECT>(-1), TRUE, false, DROPEFFECT_COPY,
       {"enter order 60,10", "over 70,20", "dropex 1 3", "drop order 1 70,20"}},
      {"OnDrop refuses", static_cast<DROPEFFECT>(-1), FALSE, false, DROPEFFECT_NONE,
       {"enter order 60,10", "over 70,20", "dropex 1 3", "drop order 1 70,20"}},
      {"taken by OnDropEx", DROPEFFECT_MOVE, TRUE, false, DROPEFFECT_MOVE,
       {"enter order 60,10", "over 70,20", "dropex 1 3"}},
      {"Escape leaves", static_cast<DROPEFFECT>(-1), TRUE, true, DROPEFFECT_NONE,
       {"enter order 60,10", "over 70,20", "leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target_.calls.clear();
    target_.dropEx = c.dropEx;
    target_.dropResult = c.dropResult;
    // The first move enters at 60,10 and the second is reported as over at 70,20, both less the
    // window's 200.
    EXPECT_EQ(Drag({{260, 10}, {270, 20}}, c.escape, copyMove), c.effect);
    EXPECT_EQ(target_.calls, c.calls);
  }
  // What the handler wants beyond what the source allows is not offered.
  target_.calls.clear();
  target_.wants = DROPEFFECT_MOVE;
  // The handler wants move (2) but the source allows copy (1). They share no bit, so the release
  // ends in a leave, and OnDropEx is not asked.
  EXPECT_EQ(Drag({{260, 10}}, false, DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_EQ(target_.calls, (std::vector<std::string>{"enter order 60,10", "leave"}));
  // Revoked, the window takes no drops.
  target_.Revoke();
  target_.calls.clear();
  EXPECT_EQ(Drag({{260, 10}}, false, copyMove), DROPEFFECT_NONE);
  EXPECT_TRUE(target_.calls.empty());
}

}  // namespace
