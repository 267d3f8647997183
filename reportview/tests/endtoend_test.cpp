// A report end to end on a seeded model database: its script edited in the
// Script tab, the Layout tab chosen (the script runs and its output shows),
// bold applied to a selected line, and the runner running the same report,
// closing at its end, and its output shown in the report's view.
#include <YRegistry.h>
#include <commctrl.h>
#include <gxtabbeam.h>

#include "../../outside/reportgen/tests/reportseed.h"
#include "../../reportview2/YReportView2.h"
#include "YReportView.h"
#include "viewfixture.h"

using namespace reportviewtest;

namespace {

const char* kScript =
    "Sub Main\n"
    "  FontSize = 14: Bold = True\n"
    "  TextLine \"Models of \" & Database.Name\n"
    "  FontSize = 10: Bold = False\n"
    "  For Each m In Database.Models\n"
    "    TextLine m.Name\n"
    "  Next\n"
    "End Sub\n";

class ReportEndToEnd : public ReportViewFixture {};

TEST_F(ReportEndToEnd, EditRunReadFormatThenRunTheSameReportInTheRunner) {
  auto db = reporttest::SeededDatabase("endtoend");
  definition_->SetContext(db.get(), 1033, nullptr);
  definition_->SetScript(kScript);
  auto* view = dynamic_cast<YReportView*>(OpenClass(RUNTIME_CLASS(YReportView)));
  ASSERT_NE(view, nullptr);
  std::string plain = static_cast<LPCTSTR>(view->GetLayout().GetPlainText());
  for (const char* want : {"Models of Demo", "Order handling", "Billing", "Elsewhere"})
    EXPECT_NE(std::string::npos, plain.find(want)) << want << "\n" << plain;

  // The user adds a line at the end of the loop's output and picks the
  // Layout tab: the changed script runs and its output replaces the old.
  std::string edited = kScript;
  edited.insert(edited.find("End Sub"), "  TextLine \"That is all.\"\n");
  view->EngineMessage(BEM_SETTEXT, 0, reinterpret_cast<LPARAM>(edited.c_str()));
  view->GetScriptEdit().SendMessage(WM_CHAR, ' ', 0);
  view->GetScriptEdit().SendMessage(WM_CHAR, VK_BACK, 0);
  ASSERT_TRUE(view->IsModified());
  // As the tab bar does: the chosen tab is current when its message comes.
  view->GetBeam().SetCurSel(YReportView::kLayoutTab);
  view->SendMessage(GX_WM_TABSWITCH, YReportView::kLayoutTab, 0);
  EXPECT_EQ(YReportView::kLayoutTab, view->GetActiveIndex());
  plain = static_cast<LPCTSTR>(view->GetLayout().GetPlainText());
  EXPECT_NE(std::string::npos, plain.find("That is all.")) << plain;
  CString script;
  definition_->GetScript(&script);
  EXPECT_NE(std::string::npos, std::string(static_cast<LPCTSTR>(script)).find("That is all."));

  // A mouse selection in "Billing" ends in the control; bold goes to it.
  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  YRepViewObject* billing = nullptr;
  for (YRepViewObject* o : *view->GetObjects()) {
    IReportText* t = reporttest::Query<IReportText>(o->GetGeneratedObject(), IID_IReportText);
    if (t && CString(t->GetText(0)) == "Billing") billing = o;
    if (t) t->Release();
  }
  ASSERT_NE(billing, nullptr);
  view->GetLayout().SetSelection(billing->GetOutputPos() + 1, billing->GetOutputPos() + 3);
  view->OnEndSelection();
  ASSERT_EQ(1u, view->GetSelectionList().size());
  EXPECT_EQ(0, rv->GetSelBold());
  rv->SetSelBold(1);
  EXPECT_EQ(1, rv->GetSelBold());

  // The runner on the same document runs the report and closes at its end.
  InitCommonControls();
  YRegistry::WriteProfileString("KEST-Atrium", "Report", "Script Directory", kest::testing::TestDir().c_str());
  auto* runner = dynamic_cast<YReportView2*>(OpenClass(RUNTIME_CLASS(YReportView2)));
  ASSERT_NE(runner, nullptr);
  HWND runnerFrame = runner->GetParentFrame()->m_hWnd;
  IReportRun* run = Part<IReportRun>(runner, IID_IReportRun);
  ASSERT_NE(run->GetGenerator(), nullptr);
  run->GetGenerator()->SetContext(db.get(), 1033, nullptr);
  long before = definition_->GetObjectCount();
  EXPECT_EQ(0, run->Start());
  for (int i = 0; i < 40 && ::IsWindow(runnerFrame); ++i) kest::wm::AdvanceAndPump(500);
  EXPECT_FALSE(::IsWindow(runnerFrame));
  EXPECT_EQ(definition_->GetObjectCount(), before) << "the run wrote the report again, in place of the old output";
  // Active again, the report's view shows the run's output, not the old one.
  IReportObject* first = definition_->GetObject(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(view->GetObjects()->front()->GetGeneratedObject(), first);
  CFrameWnd* frame = view->GetParentFrame();
  frame->SetActiveView(nullptr);
  frame->SetActiveView(view);
  ASSERT_FALSE(view->GetObjects()->empty());
  EXPECT_EQ(view->GetObjects()->front()->GetGeneratedObject(), first);
  plain = static_cast<LPCTSTR>(view->GetLayout().GetPlainText());
  EXPECT_NE(std::string::npos, plain.find("That is all.")) << plain;
  view->GetParentFrame()->DestroyWindow();
}

}  // namespace
