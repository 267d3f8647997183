// Printing the report view to the platform's PDF printer: the pages hold what
// the active tab shows, the generated output on "Layout" and the script on
// "Script", read back from the file by another program.
#include <afxprint.h>
#include <afxstdres.h>

#include <cstdlib>

#include "../../outside/layoutctl/tests/shell.h"
#include "YReportView.h"
#include "viewfixture.h"

using layouttest::Shell;
using namespace reportviewtest;

namespace {

// Prints the view through its own print command into PDF files and judges them with pdfinfo and
// pdftotext. Each case sets the script, opens a view, picks the tab, names the output file and
// sends the command. The file is read as soon as SendMessage returns, so printing must be complete
// by then. A missing page count becomes 0, which falls below each case's lower bound.
int Pages(const std::string& pdf) {
  const std::string info = Shell("pdfinfo '" + pdf + "'");
  const size_t at = info.find("Pages:");
  // "Pages:" is six characters long and atoi skips the blanks after it, so "Pages:   3" gives 3.
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// 150 lines of output from a short script, or a script of 150 lines.
std::string LongOutput() {
  return "Sub Main\n  TextLine \"Models of the demonstration\"\n  For i = 1 To 150\n    TextLine \"Output line \" & i\n"
         "  Next\nEnd Sub\n";
}
std::string LongScript() {
  std::string s = "Sub Main\n";
  for (int i = 1; i <= 150; ++i) s += "  TextLine \"Script line " + std::to_string(i) + "\"\n";
  return s + "End Sub\n";
}

class ReportPrintTest : public ReportViewFixture {
 protected:
  void TearDown() override {
    kest::afx::SetDefaultPrintOutput(NULL);
    ReportViewFixture::TearDown();
  }
};

TEST_F(ReportPrintTest, PagesShowWhatTheActiveTabShows) {
  struct Case {
    const char* name;
    std::string script;
    long tab;
    // The words in notPrinted occur in the script's source but not in its output; finding one
    // would mean that the wrong tab was printed.
    std::vector<std::string> printed, notPrinted;
    int minPages, maxPages;
  } cases[] = {
      {"output, one page", "Sub Main\n  Bold = True\n  TextLine \"Order handling\"\n  Bold = False\n"
       "  TextLine \"Events and functions\"\nEnd Sub\n",
       YReportView::kLayoutTab, {"Order handling", "Events and functions"}, {"TextLine", "Sub Main"}, 1, 1},
      {"output over pages", LongOutput(), YReportView::kLayoutTab,
       {"Models of the demonstration", "Output line 1", "Output line 150"}, {"For i"}, 2, 10},
      {"script, one page", "Sub Main\n  TextLine \"Order handling\"\nEnd Sub\n", YReportView::kScriptTab,
       {"Sub Main", "TextLine \"Order handling\"", "End Sub"}, {}, 1, 1},
      {"script over pages", LongScript(), YReportView::kScriptTab,
       {"Sub Main", "Script line 1\"", "Script line 150", "End Sub"}, {}, 2, 10},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    definition_->SetScript(c.script.c_str());
    YReportView* view = dynamic_cast<YReportView*>(OpenClass(RUNTIME_CLASS(YReportView)));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(0, view->SetActiveTab(c.tab));
    // A new number per case keeps a print that wrote nothing from being judged by the previous
    // case's file.
    const std::string pdf = kest::testing::TestDir() + "/report-" + std::to_string(++n) + ".pdf";
    kest::afx::SetDefaultPrintOutput(pdf.c_str());
    view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
    const int pages = Pages(pdf);
    EXPECT_GE(pages, c.minPages);
    EXPECT_LE(pages, c.maxPages);
    const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    for (const std::string& want : c.printed) EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    for (const std::string& not_ : c.notPrinted) EXPECT_EQ(text.find(not_), std::string::npos) << not_;
  }
}

}  // namespace
