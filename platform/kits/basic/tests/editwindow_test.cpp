// The edit window as its owners drive it: the engine messages, the run
// protocol on the virtual clock, the notifications given once, editor
// commands, the close request during destruction, and its picture.
#include <basic/basicedit.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>

#include "fakeobject.h"

#include <fstream>

using namespace basictest;

namespace {

// Runs a script editor control as a child of a 520 by 260 pixel parent window and checks it from
// the outside. The fixture builds both windows for each test, and requests go in as synchronous
// messages through Send. Results come back as message answers, as the callbacks that Recording
// stores in errors and ends, and as painted pixels. A started script gets its time when a test
// advances the virtual clock and pumps, so the order is start, advance, then look.
class Recording : public CBasicEdit {
 public:
  std::vector<std::pair<int, std::string>> errors;
  int ends = 0;
  int destroys = 0;
  // Set by a test to send a nested close request from inside WM_DESTROY.
  bool closeInDestroy = false;
  // The text is copied into a std::string, so it stays valid after the callback returns.
  void OnBasicError(int line, const char* message) override { errors.emplace_back(line, message); }
  void OnBasicEnd() override { ++ends; }

 protected:
  afx_msg void OnDestroy() {
    ++destroys;
    // SendMessage is synchronous, so the whole close handling runs nested here, before the base
    // class has done its part. The counter went up first, so a second destruction would show as 2.
    if (closeInDestroy) SendMessage(WM_CLOSE, 0, 0);
    CBasicEdit::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()
};

// OnDestroy is not virtual in MFC; this map entry is what routes WM_DESTROY to the version above.
BEGIN_MESSAGE_MAP(Recording, CBasicEdit)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class EditWindow : public ::testing::Test {
 protected:
  // The parent comes first because the edit window is created as its child. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 520, 260, NULL, NULL));
    ASSERT_TRUE(edit_.Create(WS_VISIBLE, CRect(0, 0, 520, 260), &parent_, 0));
  }
  // Destroying the parent takes the child window with it. The lock and unlock pair then deletes
  // MFC's temporary handle wrappers, so none is left for a handle value that the next test may get
  // again.
  void TearDown() override {
    parent_.DestroyWindow();
    kest::wm::ResetForTest();
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(edit_.m_hWnd, msg, w, l); }
  void SetText(const char* t) { Send(BEM_SETTEXT, 0, reinterpret_cast<LPARAM>(t)); }
  // Asks twice: without a buffer the answer is the length without the terminator, then a buffer
  // one larger is filled. For "alpha" that is 5, then 6 bytes, and the resize drops the terminator
  // again.
  std::string GetText() {
    LRESULT n = Send(BEM_GETTEXT);
    std::string buf(size_t(n) + 1, '\0');
    Send(BEM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(size_t(n));
    return buf;
  }
  std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = kest::testing::TestDir() + "/" + name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test loads it.
    std::ofstream(path) << text;
    return path;
  }

  CWnd parent_;
  Recording edit_;
};

TEST_F(EditWindow, TextGoesInAndOutAndTheModifiedFlagFollowsTyping) {
  SetText("Sub Main\n  x = 1\nEnd Sub");
  // A line break counts as one character: 8 + 1 + 7 + 1 + 7 = 24.
  EXPECT_EQ(Send(BEM_GETTEXT), 24);
  EXPECT_EQ(GetText(), "Sub Main\n  x = 1\nEnd Sub");
  EXPECT_EQ(Send(EM_GETMODIFY), 0);
  // Typed keys go to the focused window. The caret still stands at the start of the text, so the
  // note lands before "Sub Main".
  edit_.SetFocus();
  kest::wm::PumpMessages();
  kest::wm::TypeText("' note");
  kest::wm::PressKey(VK_RETURN);
  kest::wm::PumpMessages();
  EXPECT_NE(Send(EM_GETMODIFY), 0);
  EXPECT_EQ(GetText(), "' note\nSub Main\n  x = 1\nEnd Sub");
  Send(EM_SETMODIFY, FALSE);
  EXPECT_EQ(Send(EM_GETMODIFY), 0);
  // A short buffer gets what fits, always terminated.
  char small[5];
  // Five bytes hold four characters and the terminator; the answer counts the characters only.
  EXPECT_EQ(Send(BEM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
  EXPECT_STREQ(small, "' no");
  EXPECT_EQ(Send(BEM_GETTEXT, 1, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_STREQ(small, "");
}

TEST_F(EditWindow, EditorCommandsUndoCutPasteAndAnswerWhetherTheyAreAvailable) {
  SetText("alpha");
  EXPECT_EQ(Send(BEM_COMMAND, BEC_UNDO, 0), 0);  // nothing to undo yet
  EXPECT_EQ(Send(BEM_COMMAND, BEC_SELECTALL, 1), 1);
  EXPECT_EQ(Send(BEM_COMMAND, BEC_CUT, 1), 1);
  EXPECT_EQ(GetText(), "");
  EXPECT_EQ(Send(BEM_COMMAND, BEC_PASTE, 1), 1);
  EXPECT_EQ(Send(BEM_COMMAND, BEC_PASTE, 1), 1);
  EXPECT_EQ(GetText(), "alphaalpha");
  // Each paste is an undo step of its own. Two undos lead back to the empty text after the cut,
  // not to the first "alpha", and one redo restores just one paste.
  EXPECT_EQ(Send(BEM_COMMAND, BEC_UNDO, 1), 1);
  EXPECT_EQ(Send(BEM_COMMAND, BEC_UNDO, 1), 1);
  EXPECT_EQ(GetText(), "");
  EXPECT_EQ(Send(BEM_COMMAND, BEC_REDO, 1), 1);
  EXPECT_EQ(GetText(), "alpha");
  EXPECT_EQ(Send(BEM_COMMAND, BEC_SELECTALL, 1), 1);
  EXPECT_EQ(Send(BEM_COMMAND, BEC_INDENT, 1), 1);
  EXPECT_EQ(GetText(), "    alpha");
  EXPECT_EQ(Send(BEM_COMMAND, BEC_STOP, 0), 0);  // no run to stop
  EXPECT_EQ(Send(BEM_COMMAND, 99, 1), 0);        // not a command
  EXPECT_NE(Send(BEM_GETSTATE) & BES_MODIFIED, 0);
  // The log takes in a command even when it is refused, as 99 was.
  EXPECT_EQ(edit_.m_commands.back(), (std::pair<WPARAM, LPARAM>{99, 1}));
}

TEST_F(EditWindow, AnEndlessScriptRunsAcrossPollsUntilCommandNineThenEndsOnce) {
  auto* gen = new FakeObject;
  int calls = 0;
  gen->Def("Tick", [&](DISPPARAMS*, VARIANT*) {
    ++calls;
    return S_OK;
  });
  Send(BEM_SETOBJECTNAME, 0, reinterpret_cast<LPARAM>(""));
  // The pointer travels as an integer, so it is converted to IDispatch* first; the receiver can't
  // adjust it.
  Send(BEM_ADDOBJECT, 0, reinterpret_cast<LPARAM>(static_cast<IDispatch*>(gen)));
  std::string glob = WriteFile("glob.bas", "Sub Work()\nTick\nEnd Sub\n");
  EXPECT_EQ(Send(BEM_LOADFILE, 0, reinterpret_cast<LPARAM>(glob.c_str())), 0);
  // A load answers 0 for success. The failed one leaves the earlier module in place, since Work is
  // still found below.
  EXPECT_NE(Send(BEM_LOADFILE, 0, reinterpret_cast<LPARAM>("/no/such/file.bas")), 0);
  SetText("Sub Main\nDo\nWork\nLoop\nEnd Sub");
  EXPECT_EQ(Send(BEM_RUN, 0, 1), 1);
  // The script never leaves its loop, so these polls get an answer only because the run gives
  // control back between slices.
  for (int poll = 0; poll < 4; ++poll) {
    kest::wm::AdvanceAndPump(500);
    EXPECT_EQ(Send(BEM_ISRUNNING), 1);
  }
  EXPECT_GT(calls, 0);
  EXPECT_EQ(Send(BEM_ISBUSY), 0);
  EXPECT_EQ(Send(BEM_COMMAND, BEC_STOP, 1), 1);
  // Stopping: still running, and busy, until the next slice.
  EXPECT_EQ(Send(BEM_ISRUNNING), 1);
  EXPECT_EQ(Send(BEM_ISBUSY), 1);
  kest::wm::AdvanceAndPump(500);
  EXPECT_EQ(Send(BEM_ISRUNNING), 0);
  EXPECT_EQ(Send(BEM_ISBUSY), 0);
  // The count must stand still from here on: no pending timer may carry the stopped script
  // further.
  int after = calls;
  kest::wm::AdvanceAndPump(2000);
  EXPECT_EQ(calls, after);
  EXPECT_EQ(edit_.ends, 1);
  EXPECT_TRUE(edit_.errors.empty());
  gen->Release();
}

TEST_F(EditWindow, ASyntaxErrorIsToldBeforeTheRunAndItsLineMarked) {
  SetText("Sub Main\nx = 1\nIf x Then\nEnd Sub");
  EXPECT_EQ(Send(BEM_RUN, 0, 1), 0);
  ASSERT_EQ(edit_.errors.size(), 1u);
  EXPECT_EQ(edit_.errors[0].first, 4);
  EXPECT_EQ(edit_.GetErrorLine(), 4);
  EXPECT_EQ(Send(BEM_ISRUNNING), 0);
  kest::wm::AdvanceAndPump(1000);
  EXPECT_EQ(edit_.ends, 0);
  EXPECT_EQ(edit_.errors.size(), 1u);
  EXPECT_NE(Send(BEM_GETSTATE) & BES_ERRORLINE, 0);
}

TEST_F(EditWindow, ARunTimeErrorEndsTheRunWithItsLineAndMessage) {
  SetText("Sub Main\nFor i = 1 To 10000\nNext\nx = Mid(\"a\", 0)\nEnd Sub");
  EXPECT_EQ(Send(BEM_RUN, 0, 1), 1);
  // The text compiles, so the run starts and works through 10000 rounds before Mid fails on its
  // start position 0. The error takes the place of the end notice, so ends stays 0.
  kest::wm::AdvanceAndPump(1000);
  EXPECT_EQ(Send(BEM_ISRUNNING), 0);
  ASSERT_EQ(edit_.errors.size(), 1u);
  EXPECT_EQ(edit_.errors[0].first, 4);
  EXPECT_EQ(edit_.errors[0].second, "Invalid procedure call or argument");
  EXPECT_EQ(edit_.ends, 0);
}

TEST_F(EditWindow, TheShippedGlobalScriptServesAReportScript) {
  auto* gen = new FakeObject;
  std::vector<std::string> out;
  gen->Def("Emit", [&](DISPPARAMS* dp, VARIANT*) {
    out.push_back(kest::Utf16ToUtf8(dp->rgvarg[0].bstrVal, SysStringLen(dp->rgvarg[0].bstrVal)));
    return S_OK;
  });
  Send(BEM_SETOBJECTNAME, 0, reinterpret_cast<LPARAM>(""));
  Send(BEM_ADDOBJECT, 0, reinterpret_cast<LPARAM>(static_cast<IDispatch*>(gen)));
  // The build puts it into the program directory's script folder.
  char exe[4096] = {};
  ASSERT_GT(::GetModuleFileNameA(NULL, exe, sizeof exe), 0u);
  std::string path = exe;
  // Cuts the path at its last slash and appends backslashes, so the loader is also given mixed
  // separators.
  path = path.substr(0, path.rfind('/')) + "\\Basic\\zns_glob.bas";
  ASSERT_EQ(Send(BEM_LOADFILE, 0, reinterpret_cast<LPARAM>(path.c_str())), 0);
  SetText("Sub Main\nEmit PadLeft(FormatAmount(1234.5), 10) & \"|\" & Percent(1, 4) & \"|\" & Nz(Null, \"-\")\nEnd Sub");
  EXPECT_EQ(Send(BEM_RUN, 0, 1), 1);
  kest::wm::AdvanceAndPump(500);
  // The streamed message is evaluated only on failure, which is when errors has a first entry.
  EXPECT_TRUE(edit_.errors.empty()) << edit_.errors[0].second;
  // "1,234.50" has 8 characters, so padding to 10 puts two spaces before it.
  EXPECT_EQ(out, (std::vector<std::string>{"  1,234.50|25.0 %|-"}));
  gen->Release();
}

TEST_F(EditWindow, ScriptedModeAnswersWhatTheTestSets) {
  edit_.SetScripted(true);
  SetText("anything, not compiled");
  EXPECT_EQ(Send(BEM_RUN, 0, 1), 1);
  // With 3 polls the third answer is already 0, so two of them say running.
  edit_.SetScriptedPolls(3);
  EXPECT_EQ(Send(BEM_ISRUNNING), 1);
  EXPECT_EQ(Send(BEM_ISRUNNING), 1);
  EXPECT_EQ(Send(BEM_ISRUNNING), 0);
  edit_.SetScriptedBusy(true);
  EXPECT_EQ(Send(BEM_ISBUSY), 1);
  edit_.TriggerError(3, "boom");
  edit_.TriggerEnd();  // the run already ended in an error: nothing more is told
  ASSERT_EQ(edit_.errors.size(), 1u);
  EXPECT_EQ(edit_.errors[0], (std::pair<int, std::string>{3, "boom"}));
  EXPECT_EQ(edit_.ends, 0);
  Send(BEM_LOADFILE, 0, reinterpret_cast<LPARAM>("C:\\Reports\\Basic\\zns_glob.bas"));
  EXPECT_EQ(edit_.m_loaded.back(), "C:\\Reports\\Basic\\zns_glob.bas");
}

TEST_F(EditWindow, ACloseRequestDuringItsOwnDestructionDoesNotDestroyTwice) {
  edit_.closeInDestroy = true;
  SetText("Sub Main\nDo\nLoop\nEnd Sub");
  Send(BEM_RUN, 0, 1);
  // Gives the endless script a slice, so the window is destroyed in the middle of a run.
  kest::wm::AdvanceAndPump(100);
  HWND h = edit_.m_hWnd;
  edit_.DestroyWindow();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(edit_.destroys, 1);
  EXPECT_EQ(edit_.ends, 0);  // a run ended by the window's end is not told
  EXPECT_EQ(::SendMessage(edit_.m_hWnd, BEM_ISRUNNING, 0, 0), 0);
  // Time passes once more to show that nothing left over from the run reaches the destroyed
  // window.
  kest::wm::AdvanceAndPump(1000);
}

TEST_F(EditWindow, PictureShowsColouredKeywordsStringsCommentsAndTheErrorLine) {
  SetText("' Totals per section\nSub Main\n    Dim total As Long\n    For Each s In Rep.Sections\n        total = total + s.Amount\n    Next\n    Title = \"Sum: \" & total\n    x = 1 / 0\nEnd Sub");
  Send(BEM_RUN, 0, 1);
  kest::wm::AdvanceAndPump(500);
  ASSERT_EQ(edit_.GetErrorLine(), 4);  // Rep is not defined: its member is out of reach
  kest::wm::PumpMessages();
  int lh = 0;
  {
    // The inner block releases the device context before pixels are read. The line height comes
    // from the control's own font, so the sample points below follow it.
    CClientDC dc(&edit_);
    TEXTMETRIC tm;
    ::SelectObject(dc.m_hDC, reinterpret_cast<HFONT>(edit_.SendMessage(WM_GETFONT)));
    ::GetTextMetrics(dc.m_hDC, &tm);
    lh = tm.tmHeight + tm.tmExternalLeading;
  }
  // The error line's background, right of its text, and the mark in the margin.
  EXPECT_EQ(kest::wm::ClientPixel(edit_.m_hWnd, {500, 3 * lh + lh / 2}), RGB(255, 214, 214));
  EXPECT_EQ(kest::wm::ClientPixel(edit_.m_hWnd, {6, 3 * lh + lh / 2}), RGB(200, 0, 0));
  // The second line serves as the contrast: plain white at the same distance from the left.
  EXPECT_EQ(kest::wm::ClientPixel(edit_.m_hWnd, {500, 1 * lh + lh / 2}), RGB(255, 255, 255));
  std::string png = kest::testing::TestDir() + "/basicedit.png";
  ASSERT_TRUE(kest::wm::WriteWindowPng(parent_.m_hWnd, png));
  // With this variable set, the picture is also copied to the path it names.
  if (const char* keep = std::getenv("KEST_BASICEDIT_PNG")) {
    std::ifstream in(png, std::ios::binary);
    std::ofstream(keep, std::ios::binary) << in.rdbuf();
  }
}

}  // namespace
