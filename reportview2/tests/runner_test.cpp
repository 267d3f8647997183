// The report runner on a real report definition and generator: the form
// fitted to its frame, the run to its end, End, Cancel, and the fixed
// answers of its layout operations.
#include <YRegistry.h>
#include <commctrl.h>
#include <shell/IOutputWnd.h>

#include <algorithm>

#include "../../reportview/tests/viewfixture.h"
#include "YReportView2.h"

using namespace reportviewtest;

namespace {

// SetScript makes the definition run the script itself, so the report already holds this line's
// output when a runner opens.
const char* kScript = "Sub Main\n  TextLine \"Run by the runner\"\nEnd Sub\n";

class ReportRunnerTest : public ReportViewFixture {
 protected:
  void SetUp() override {
    // The base fixture creates definition_, which the last line here uses.
    ReportViewFixture::SetUp();
    // Registers the animation control's window class, which the form needs before it can be
    // created.
    InitCommonControls();
    // Points the script directory at the test's own folder, so a global script from the user's
    // settings can't take part in the run.
    YRegistry::WriteProfileString("KEST-Atrium", "Report", "Script Directory", kest::testing::TestDir().c_str());
    definition_->SetScript(kScript);
  }
  // Null when the frame holds no view of this class, so the tests check the result before they use
  // it.
  YReportView2* Open() { return dynamic_cast<YReportView2*>(OpenClass(RUNTIME_CLASS(YReportView2))); }
};

// Covers the run that stops by itself: the frame closes, and the main window gets no
// ID_REPORT_RUN_ENDED. EndPostsTheCommandAndTheRunnerStaysOpen shows the opposite pair.
TEST_F(ReportRunnerTest, ARunThatEndsByItselfClosesTheRunnerWithoutTheCommand) {
  YReportView2* view = Open();
  ASSERT_NE(view, nullptr);
  HWND frame = view->GetParentFrame()->m_hWnd;
  IReportRun* run = Part<IReportRun>(view, IID_IReportRun);
  ASSERT_NE(run->GetGenerator(), nullptr);
  EXPECT_EQ(long(strlen(kScript)), long(view->EngineMessage(BEM_GETTEXT, 0, 0))) << "the script is in the engine";
  EXPECT_NE(view->GetBaseView(), nullptr) << "the shell finds the runner by its IBaseView";
  // Taken before the run, while the report holds the output of the definition's own run. Had the
  // runner added to that output, the final count would be higher than this one.
  long before = definition_->GetObjectCount();
  IReportGenerator* generator = run->GetGenerator();
  // The view drops its generator when it closes, and the call record is read after that, so the
  // test holds a reference of its own.
  generator->AddRef();
  EXPECT_EQ(0, run->Start());
  // Stops as soon as the frame is gone; a run that hangs gives up after 40 steps of 500, or 20000
  // on the test clock.
  for (int i = 0; i < 40 && ::IsWindow(frame); ++i) kest::wm::AdvanceAndPump(500);
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_EQ(0, main_.ended);
  CString calls;
  generator->GetCallRecord(&calls);
  generator->Release();
  EXPECT_NE(-1, calls.Find("TextLine")) << "the run wrote into the report";
  EXPECT_EQ(definition_->GetObjectCount(), before) << "in place of what the report held";
}

// An output window that keeps its lines, in a shell that offers it.
class RecordingOutput : public viewtest::Counted<IOutputWnd> {
 public:
  RecordingOutput() : Counted(IID_IOutputWnd) {}
  std::vector<std::string> lines;
  STDMETHOD_(long, AddPage)(CString, CString) override { return 0; }
  STDMETHOD_(void, RemovePage)(long) override {}
  STDMETHOD_(long, AddLine)(long, long, long, CString, CString text, CString) override {
    lines.push_back(static_cast<LPCTSTR>(text));
    return 0;
  }
  STDMETHOD_(void, ClearPage)(long) override {}
  STDMETHOD_(void, ShowPage)(long) override {}
};
// Documents opened on this shell keep a plain pointer to it, so it has to outlive their views.
class OutputShell : public viewtest::FakeShell {
 public:
  RecordingOutput output;
  STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
    if (IsEqualGUID(riid, IID_IOutputWnd)) return output.QueryInterface(riid, out);
    return FakeShell::QueryInterface(riid, out);
  }
};

// The runner's output replaces what the report held (there, the output of
// the definition's own run of the script); a failing run leaves none of its
// output and says where it stopped on the output window.
TEST_F(ReportRunnerTest, ARunReplacesTheReportsOutputAndAnErrorIsToldOnTheOutputWindow) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<std::string> texts;
    std::string line;
  } cases[] = {
      {"a run to its end", "Sub Main\n  TextLine \"First\"\n  TextLine \"Second\"\nEnd Sub\n", {"First", "Second"}, ""},
      {"a run stopped by an error", "Sub Main\n  TextLine \"Before\"\n  x = 1 / 0\nEnd Sub\n", {},
       "The report stopped at an error in line 3: Division by zero"},
      {"a script that does not compile", "Sub Main\n  TextLine (\nEnd Sub\n", {},
       "The report stopped at an error in line 2: "},
  };
  OutputShell shell;
  shell.controller = &controller_;
  // OpenClass copies this pointer into the document it creates, so it must be set before Open.
  docShell_ = &shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.output.lines.clear();
    definition_->SetScript(c.script);
    // Without earlier output, the empty lists expected of the failing scripts would prove nothing
    // about clearing.
    ASSERT_GT(definition_->GetObjectCount(), 0) << "the definition's own run wrote output";
    YReportView2* view = Open();
    ASSERT_NE(view, nullptr);
    HWND frame = view->GetParentFrame()->m_hWnd;
    EXPECT_EQ(0, Part<IReportRun>(view, IID_IReportRun)->Start());
    for (int i = 0; i < 40 && ::IsWindow(frame); ++i) kest::wm::AdvanceAndPump(500);
    EXPECT_FALSE(::IsWindow(frame));
    std::vector<std::string> texts;
    for (long i = 0; i < definition_->GetObjectCount(); ++i) {
      IReportText* text = nullptr;
      // Objects that are not text are passed over; a successful query adds a reference, released
      // after the text is copied.
      if (SUCCEEDED(definition_->GetObject(i)->QueryInterface(IID_IReportText, reinterpret_cast<void**>(&text)))) {
        texts.push_back(static_cast<LPCTSTR>(text->GetText(0)));
        text->Release();
      }
    }
    EXPECT_EQ(c.texts, texts);
    // The missing global script's line comes first whatever the run does.
    const bool told = std::any_of(shell.output.lines.begin(), shell.output.lines.end(),
                                  [&](const std::string& l) { return !c.line.empty() && l.rfind(c.line, 0) == 0; });
    EXPECT_EQ(!c.line.empty(), told) << ::testing::PrintToString(shell.output.lines);
  }
  // The shell is a local of this test, while the fixture's pointer lives on until TearDown.
  docShell_ = nullptr;
}

// End is called here without a Start. The command waits in the queue, so the count goes from 0 to
// 1 when the messages are pumped.
TEST_F(ReportRunnerTest, EndPostsTheCommandAndTheRunnerStaysOpen) {
  YReportView2* view = Open();
  ASSERT_NE(view, nullptr);
  IReportRun* run = Part<IReportRun>(view, IID_IReportRun);
  EXPECT_EQ(0, run->End());
  EXPECT_EQ(0, main_.ended) << "posted, not sent";
  kest::wm::PumpMessages();
  EXPECT_EQ(1, main_.ended);
  EXPECT_TRUE(::IsWindow(view->m_hWnd));
}

TEST_F(ReportRunnerTest, CancelEndsTheRunAsCancelledAndClosesEvenWithoutAGenerator) {
  struct Case {
    const char* name;
    bool definition;
  } cases[] = {{"with a generator", true}, {"without a definition, so no generator", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With null, GetDefinition answers 1, ConnectReport fails, and OnInitialUpdate returns with
    // neither a generator nor an editor. The form itself is still there to be cancelled.
    reportDoc_.definition = c.definition ? definition_ : nullptr;
    YReportView2* view = Open();
    ASSERT_NE(view, nullptr);
    HWND frame = view->GetParentFrame()->m_hWnd;
    IReportGenerator* generator = Part<IReportRun>(view, IID_IReportRun)->GetGenerator();
    EXPECT_EQ(c.definition, generator != nullptr);
    // Keeps the generator past the view's end, so that its last run code can be read.
    if (generator) generator->AddRef();
    // Sent, not posted: the frame is already gone when the call returns, with no pumping.
    view->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(frame));
    if (generator) {
      EXPECT_EQ(kReportRunCancelled, generator->GetLastRunCode());
      generator->Release();
    }
  }
}

TEST_F(ReportRunnerTest, TheLayoutOperationsAnswerFixedResultsAndTheFormFitsItsFrame) {
  YReportView2* view = Open();
  ASSERT_NE(view, nullptr);
  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  // The tab change is accepted but has no effect, as the next answer of 0 shows.
  EXPECT_EQ(0, rv->SetActiveTab(1));
  EXPECT_EQ(0, rv->GetActiveTab());
  EXPECT_EQ(1, rv->ApplyScript());
  EXPECT_EQ(0, rv->HasSelection());
  EXPECT_EQ(0, rv->GetSelBold());
  EXPECT_EQ(-1, rv->GetSelAlignment());
  // Starts as null to show that the refused call, which answers 1, leaves the pointer untouched.
  IRtfCharacter* format = nullptr;
  EXPECT_EQ(1, rv->GetSelCharFormat(&format));
  EXPECT_EQ(nullptr, format);
  EXPECT_EQ(0, rv->SetSelCharFormat(nullptr));
  EXPECT_EQ(kScript, [&] {
    CString s;
    definition_->GetScript(&s);
    return std::string(static_cast<LPCTSTR>(s));
  }()) << "the runner never hands a script over";

  // The animation file is looked for beside the program, whatever separator
  // the program's path uses.
  std::string file = static_cast<LPCTSTR>(view->GetAnimationFile());
  // The name has 12 characters and must be the end of the path. If it were missing, rfind would
  // give npos and the comparison would fail.
  EXPECT_EQ(file.size() - strlen("reportrn.avi"), file.rfind("reportrn.avi"));
  EXPECT_EQ('/', file[file.size() - strlen("reportrn.avi") - 1]) << file;
  // A window here means that the form has the animation control and DoDataExchange attached it.
  EXPECT_NE(nullptr, view->GetAnimation().m_hWnd);

  CFrameWnd* frame = view->GetParentFrame();
  EXPECT_FALSE(frame->GetStyle() & WS_THICKFRAME);
  EXPECT_TRUE(frame->GetStyle() & WS_MINIMIZEBOX);
  // The frame fits the form: every control of the form is in view.
  CRect client;
  view->GetClientRect(&client);
  // The walk also meets the script editor, a child of one pixel at the top left corner.
  for (CWnd* child = view->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    child->GetWindowRect(&r);
    view->ScreenToClient(&r);
    // Equality is allowed because the right and bottom edges are exclusive.
    EXPECT_LE(r.right, client.right) << child->GetDlgCtrlID();
    EXPECT_LE(r.bottom, client.bottom) << child->GetDlgCtrlID();
  }
}

}  // namespace
