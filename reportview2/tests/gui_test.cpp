// The report runner's form on the display while a report runs: the form's
// text and its Cancel button in a frame fitted to the form.
#include <YRegistry.h>
#include <commctrl.h>
#include <kest/hooks.h>
#include <kest/x11backend.h>

#include "../../reportview/tests/viewfixture.h"
#include "YReportView2.h"

using namespace reportviewtest;

namespace {

class ReportRunnerGui : public ReportViewFixture {};

TEST_F(ReportRunnerGui, TheFormShowsWhileTheReportRuns) {
  ASSERT_FALSE(kest::IsHeadless());
  InitCommonControls();
  definition_->SetScript("Sub Main\n  TextLine \"Run\"\nEnd Sub\n");
  auto* view = dynamic_cast<YReportView2*>(OpenClass(RUNTIME_CLASS(YReportView2), CRect(0, 0, 600, 400)));
  ASSERT_NE(view, nullptr);
  CWnd* frame = view->GetParentFrame();
  for (int i = 0; i < 50 && kest::wm::PumpMessages() != 0; ++i) kest::display::x11::Sync();
  kest::display::x11::Sync();
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, kest::testing::TestDir() + "/reportrunner.png"));
  CWnd* cancel = view->GetDlgItem(IDCANCEL);
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(cancel->IsWindowVisible());
  CRect button, client;
  cancel->GetWindowRect(&button);
  view->ScreenToClient(&button);
  view->GetClientRect(&client);
  EXPECT_TRUE(client.PtInRect(button.BottomRight() - CSize(1, 1))) << "the whole form is in view";
}

}  // namespace
