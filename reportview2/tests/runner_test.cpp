// The report runner on a real report definition and generator: the form
// fitted to its frame, the run to its end, End, Cancel, and the fixed
// answers of its layout operations.
#include <YRegistry.h>
#include <commctrl.h>

#include "../../reportview/tests/viewfixture.h"
#include "YReportView2.h"

using namespace reportviewtest;

namespace {

const char* kScript = "Sub Main\n  TextLine \"Run by the runner\"\nEnd Sub\n";

class ReportRunnerTest : public ReportViewFixture {
 protected:
  void SetUp() override {
    ReportViewFixture::SetUp();
    InitCommonControls();
    YRegistry::WriteProfileString("KEST-Atrium", "Report", "Script Directory", kest::testing::TestDir().c_str());
    definition_->SetScript(kScript);
  }
  YReportView2* Open() { return dynamic_cast<YReportView2*>(OpenClass(RUNTIME_CLASS(YReportView2))); }
};

TEST_F(ReportRunnerTest, ARunThatEndsByItselfClosesTheRunnerWithoutTheCommand) {
  YReportView2* view = Open();
  ASSERT_NE(view, nullptr);
  HWND frame = view->GetParentFrame()->m_hWnd;
  IReportRun* run = Part<IReportRun>(view, IID_IReportRun);
  ASSERT_NE(run->GetGenerator(), nullptr);
  EXPECT_EQ(long(strlen(kScript)), long(view->EngineMessage(BEM_GETTEXT, 0, 0))) << "the script is in the engine";
  long before = definition_->GetObjectCount();
  EXPECT_EQ(0, run->Start());
  for (int i = 0; i < 40 && ::IsWindow(frame); ++i) kest::wm::AdvanceAndPump(500);
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_EQ(0, main_.ended);
  EXPECT_GT(definition_->GetObjectCount(), before);
}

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
    reportDoc_.definition = c.definition ? definition_ : nullptr;
    YReportView2* view = Open();
    ASSERT_NE(view, nullptr);
    HWND frame = view->GetParentFrame()->m_hWnd;
    IReportGenerator* generator = Part<IReportRun>(view, IID_IReportRun)->GetGenerator();
    EXPECT_EQ(c.definition, generator != nullptr);
    if (generator) generator->AddRef();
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
  EXPECT_EQ(0, rv->SetActiveTab(1));
  EXPECT_EQ(0, rv->GetActiveTab());
  EXPECT_EQ(1, rv->ApplyScript());
  EXPECT_EQ(0, rv->HasSelection());
  EXPECT_EQ(0, rv->GetSelBold());
  EXPECT_EQ(-1, rv->GetSelAlignment());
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
  EXPECT_EQ(file.size() - strlen("reportrn.avi"), file.rfind("reportrn.avi"));
  EXPECT_EQ('/', file[file.size() - strlen("reportrn.avi") - 1]) << file;
  EXPECT_NE(nullptr, view->GetAnimation().m_hWnd);

  CFrameWnd* frame = view->GetParentFrame();
  EXPECT_FALSE(frame->GetStyle() & WS_THICKFRAME);
  EXPECT_TRUE(frame->GetStyle() & WS_MINIMIZEBOX);
  // The frame fits the form: every control of the form is in view.
  CRect client;
  view->GetClientRect(&client);
  for (CWnd* child = view->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    child->GetWindowRect(&r);
    view->ScreenToClient(&r);
    EXPECT_LE(r.right, client.right) << child->GetDlgCtrlID();
    EXPECT_LE(r.bottom, client.bottom) << child->GetDlgCtrlID();
  }
}

}  // namespace
