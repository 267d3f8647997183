// Both tabs of the report view on the display, with a report generated from
// its script: the script with its colouring in "Script", the formatted
// output with its table in "Layout"; pictures in the test directory.
#include <kest/hooks.h>
#include <kest/x11backend.h>

#include "YReportView.h"
#include "viewfixture.h"

using namespace reportviewtest;

namespace {

void Settle() {
  for (int i = 0; i < 50; ++i) {
    kest::display::x11::Sync();
    if (kest::wm::PumpMessages() == 0) break;
  }
  kest::display::x11::Sync();
}

// Pixels of a window's client area for which the test holds.
template <class Test>
int Count(CWnd* w, Test test) {
  CRect rc;
  w->GetClientRect(&rc);
  int n = 0;
  for (int y = 0; y < rc.bottom; y += 1)
    for (int x = 0; x < rc.right; x += 1) n += test(kest::wm::ClientPixel(w->m_hWnd, CPoint(x, y)));
  return n;
}

class ReportViewGui : public ReportViewFixture {};

TEST_F(ReportViewGui, BothTabsShowTheReportOnTheDisplay) {
  ASSERT_FALSE(kest::IsHeadless());
  definition_->SetScript(
      "Sub Main\n"
      "  ' A small report\n"
      "  FontSize = 16: Bold = True: TextColor = 10502144: Alignment = 16\n"
      "  TextLine \"Process report\"\n"
      "  FontSize = 10: Bold = False: TextColor = 0: Alignment = 8\n"
      "  Table 100, 8\n"
      "  Row\n  Cell 40: Bold = True: Text \"Object\": Cell 60: Text \"Description\": Bold = False\n"
      "  Row\n  Cell 40: Text \"Receive order\": Cell 60: Text \"The order arrives\"\n"
      "  EndTable\n"
      "  TextLine \"End of the report\"\n"
      "End Sub\n");
  auto* view = dynamic_cast<YReportView*>(OpenClass(RUNTIME_CLASS(YReportView), CRect(0, 0, 720, 520)));
  ASSERT_NE(view, nullptr);
  CWnd* frame = view->GetParentFrame();
  Settle();
  ASSERT_TRUE(kest::display::x11::Connected());
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, kest::testing::TestDir() + "/reportview-script.png"));
  int dark = Count(&view->GetScriptEdit(), [](COLORREF p) { return GetRValue(p) + GetGValue(p) + GetBValue(p) < 0x180; });
  EXPECT_GT(dark, 200) << "the script's text";

  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  ASSERT_EQ(0, rv->SetActiveTab(1));
  Settle();
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, kest::testing::TestDir() + "/reportview-layout.png"));
  int title = Count(&view->GetLayout(), [](COLORREF p) { return p == RGB(0, 64, 160); });
  EXPECT_GT(title, 20) << "the blue title";
  EXPECT_FALSE(::IsWindowVisible(view->GetScriptEdit().m_hWnd));
}

}  // namespace
