// Printing a view to the PDF printer: the driver's calls per page, the print
// dialog's page range and cancel, the print setup kept for later prints, and
// print preview paging.
#include "testapp.h"

#include <afxstdres.h>
#include <kest/dialogs.h>
#include <kest/testenv.h>

#include <fstream>
#include <regex>
#include <sstream>

using frametest::Log;

namespace {

// Prints a small view to PDF files and checks the sequence of framework calls, the files written,
// the print and setup dialogs, and preview. PagesView logs its overrides and passes on to CView,
// so the log shows which steps ran for which page. The fixture puts the view in a frame, gives
// each test its own output file and clears the log last, so that creation leaves no entries. Tests
// send the frame's or view's print commands and answer dialogs through a hook; page counts and
// sizes are then read back from the PDF text.
class PagesView : public CView {
  DECLARE_DYNCREATE(PagesView)
 public:
  void OnDraw(CDC* pDC) override { pDC->TextOut(100, 100, "page"); }
  // The pages the view knows before printing; 0 sets none.
  static inline UINT s_nPages = 2;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    Log().push_back("prepare printing");
    // Must come before DoPreparePrinting, which shows the dialog with the range set so far.
    if (s_nPages != 0) pInfo->SetMaxPage(s_nPages);
    return DoPreparePrinting(pInfo);
  }
  // The "?" marks a device context that does not report printing, so the exact log comparisons
  // fail in that case.
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { Log().push_back(pDC->IsPrinting() ? "begin" : "begin?"); }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    CView::OnPrepareDC(pDC, pInfo);
    // The same function runs for screen painting, where there is no print info, and for preview.
    // Neither is logged here, which leaves the entries of real print jobs.
    if (pInfo != nullptr && !pInfo->m_bPreview) Log().push_back("prepare dc " + std::to_string(pInfo->m_nCurPage));
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    // " empty" is added when the page rectangle has not been set up, so a comparison with plain
    // "print 1" or "preview 1" checks the rectangle too.
    Log().push_back(std::string(pInfo->m_bPreview ? "preview " : "print ") + std::to_string(pInfo->m_nCurPage) +
                    (pInfo->m_rectDraw.IsRectEmpty() ? " empty" : ""));
    CView::OnPrint(pDC, pInfo);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { Log().push_back("end"); }
};
IMPLEMENT_DYNCREATE(PagesView, CView)

int PdfPages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  // One more character that is not "s" must follow, so "/Type /Page" counts and the page tree's
  // "/Type /Pages" does not.
  std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), page), std::sregex_iterator()));
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PagesView);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, NULL, &context));
    app_.m_pMainWnd = frame_;
    app_.m_nCmdShow = SW_SHOWNORMAL;  // as the program's start gives it
    frame_->InitialUpdateFrame(NULL, TRUE);
    view_ = dynamic_cast<PagesView*>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
    // The file carries the test's name, so one test does not read the output of another.
    output_ = kest::testing::TestDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
    kest::afx::SetDefaultPrintOutput(output_.c_str());
    Log().clear();
  }
  void TearDown() override {
    // The count is shared by all PagesView objects, so a test that changes it must not affect the
    // next.
    PagesView::s_nPages = 2;
    kest::SetModalDialogHook(nullptr);
    kest::afx::SetDefaultPrintOutput(NULL);
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
  frametest::TestApp app_;
  CFrameWnd* frame_ = nullptr;
  PagesView* view_ = nullptr;
  std::string output_;
};

TEST_F(PrintTest, DirectPrintingCallsOnPrintPerPageIntoAPdf) {
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
  // The context is prepared twice for a page: before the page starts, when the view can still end
  // the job, and again afterwards, because starting a page resets the context's attributes.
  EXPECT_EQ(Log(), (std::vector<std::string>{"prepare printing", "begin", "prepare dc 1", "prepare dc 1", "print 1",
                                             "prepare dc 2", "prepare dc 2", "print 2", "end"}));
  EXPECT_EQ(PdfPages(output_), 2);
}

TEST_F(PrintTest, TheDialogChoosesTheFileAndTheRange) {
  std::string chosen = kest::testing::TestDir() + "/second.pdf";
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    // The range shown is the document's.
    EXPECT_EQ(GetDlgItemInt(dlg, AFX_IDC_PRINT_TO, NULL, FALSE), 2u);
    SetDlgItemTextA(dlg, AFX_IDC_PRINT_FILE, chosen.c_str());
    CheckRadioButton(dlg, AFX_IDC_PRINT_ALL, AFX_IDC_PRINT_RANGE, AFX_IDC_PRINT_RANGE);
    SetDlgItemInt(dlg, AFX_IDC_PRINT_FROM, 2, FALSE);
    // With pages 2 to 9 asked for and 2 in the document, the end is cut to 2. One page is printed,
    // and the log goes straight to "prepare dc 2".
    SetDlgItemInt(dlg, AFX_IDC_PRINT_TO, 9, FALSE);  // beyond the last page
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    *result = IDOK;
    return true;
  });
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"prepare printing", "begin", "prepare dc 2", "prepare dc 2", "print 2", "end"}));
  EXPECT_EQ(PdfPages(chosen), 1);
}

// The dialog's range is the pages the view set before it; a view that set
// none shows the framework's highest page, and a single page cannot be
// chosen as a range.
TEST_F(PrintTest, TheDialogShowsTheRangeTheViewSet) {
  struct Case {
    UINT pages;
    // For a view that sets no page count, the upper end shown is 0xFFFF, or 65535.
    UINT to;
    bool rangeEnabled;
  } cases[] = {{2, 2, true}, {1, 1, false}, {0, 0xFFFF, true}};
  for (const Case& c : cases) {
    PagesView::s_nPages = c.pages;
    UINT from = 0, to = 0;
    bool all = false, range = false, fromEnabled = false;
    kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
      from = GetDlgItemInt(dlg, AFX_IDC_PRINT_FROM, NULL, FALSE);
      to = GetDlgItemInt(dlg, AFX_IDC_PRINT_TO, NULL, FALSE);
      all = IsDlgButtonChecked(dlg, AFX_IDC_PRINT_ALL) == BST_CHECKED;
      range = IsWindowEnabled(GetDlgItem(dlg, AFX_IDC_PRINT_RANGE)) != FALSE;
      fromEnabled = IsWindowEnabled(GetDlgItem(dlg, AFX_IDC_PRINT_FROM)) != FALSE;
      *result = IDCANCEL;
      return true;
    });
    view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    EXPECT_EQ(from, 1u) << c.pages;
    EXPECT_EQ(to, c.to) << c.pages;
    EXPECT_TRUE(all) << c.pages;
    EXPECT_EQ(range, c.rangeEnabled) << c.pages;
    EXPECT_EQ(fromEnabled, c.rangeEnabled) << c.pages;
  }
}

TEST_F(PrintTest, CancellingTheDialogPrintsNothing) {
  kest::SetModalDialogHook([](HWND, INT_PTR* result) {
    *result = IDCANCEL;
    return true;
  });
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
  // The dialog is shown from within OnPreparePrinting. Cancelling it stops the job there, so
  // neither begin nor end is called and no file is made.
  EXPECT_EQ(Log(), std::vector<std::string>{"prepare printing"});
  EXPECT_EQ(GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The first page's size in points, as the PDF gives it.
std::pair<double, double> PdfPageSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string s = ss.str();
  std::smatch m;
  // Takes width and height from a page box that starts at 0 0. Without a match the size is 0 by 0,
  // which no comparison in these tests accepts.
  if (!std::regex_search(s, m, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+))"))) return {0, 0};
  return {std::stod(m[1]), std::stod(m[2])};
}

// Chooses a paper and an orientation in the print setup dialog and answers OK,
// after noting what the dialog showed.
struct SetupChoice {
  short paper;
  bool landscape;
  short shownPaper = 0;
  bool shownLandscape = false;
  // The hook keeps a pointer to this object, so the object must live until the dialog has run.
  void Install(INT_PTR answer) {
    kest::SetModalDialogHook([this, answer](HWND dlg, INT_PTR* result) {
      HWND papers = GetDlgItem(dlg, AFX_IDC_PRINT_PAPER);
      // The list keeps the paper's DMPAPER code as item data, so the choice is read by code and
      // does not depend on order or wording.
      shownPaper = static_cast<short>(SendMessageA(papers, CB_GETITEMDATA, SendMessageA(papers, CB_GETCURSEL, 0, 0), 0));
      shownLandscape = IsDlgButtonChecked(dlg, AFX_IDC_PRINT_LANDSCAPE) == BST_CHECKED;
      EXPECT_EQ(SendMessageA(GetDlgItem(dlg, AFX_IDC_PRINT_PRINTER), CB_GETCOUNT, 0, 0), 1);
      const int count = static_cast<int>(SendMessageA(papers, CB_GETCOUNT, 0, 0));
      // Selects the item whose code matches the wanted paper; without one, the selection stays as
      // it was.
      for (int i = 0; i < count; ++i)
        if (SendMessageA(papers, CB_GETITEMDATA, i, 0) == paper) SendMessageA(papers, CB_SETCURSEL, i, 0);
      CheckRadioButton(dlg, AFX_IDC_PRINT_PORTRAIT, AFX_IDC_PRINT_LANDSCAPE,
                       landscape ? AFX_IDC_PRINT_LANDSCAPE : AFX_IDC_PRINT_PORTRAIT);
      // The answer is both the button pressed and the modal result, so one function serves OK and
      // Cancel.
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, answer)));
      *result = answer;
      return true;
    });
  }
};

TEST_F(PrintTest, PrintSetupChoosesPaperAndOrientationForTheNextPrints) {
  // Without a setup: A4 upright.
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
  auto a4 = PdfPageSize(output_);
  // A4 is 210 x 297 mm. At 72 points to 25.4 mm that is about 595.3 x 841.9.
  EXPECT_NEAR(a4.first, 595.3, 0.5);
  EXPECT_NEAR(a4.second, 841.9, 0.5);

  SetupChoice letter{DMPAPER_LETTER, true};
  letter.Install(IDOK);
  app_.OnFilePrintSetup();
  EXPECT_EQ(letter.shownPaper, DMPAPER_A4);
  EXPECT_FALSE(letter.shownLandscape);
  // The choice is kept by the application in these two handles, from which later print jobs take
  // their paper and orientation.
  ASSERT_NE(app_.m_hDevMode, nullptr);
  ASSERT_NE(app_.m_hDevNames, nullptr);

  struct Case {
    UINT command;
    const char* what;
  };
  for (const Case& k : {Case{ID_FILE_PRINT_DIRECT, "direct"}, Case{ID_FILE_PRINT, "through the print dialog"}}) {
    // Removes the previous PDF, so that a print that writes nothing cannot pass on an old file's
    // size.
    std::remove(output_.c_str());
    kest::SetModalDialogHook([](HWND dlg, INT_PTR* result) {
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
      *result = IDOK;
      return true;
    });
    view_->SendMessage(WM_COMMAND, MAKEWPARAM(k.command, 0), 0);
    auto size = PdfPageSize(output_);
    // Letter is 8.5 x 11 in; on its side it is 11 x 72 = 792 points wide and 8.5 x 72 = 612 high.
    EXPECT_NEAR(size.first, 792, 0.5) << k.what;  // 11 in across
    EXPECT_NEAR(size.second, 612, 0.5) << k.what;
  }

  // The dialog opens on the kept choice; Cancel keeps it.
  SetupChoice cancelled{DMPAPER_A3, false};
  // A3 upright is selected in the dialog and then dropped, so the kept letter landscape must
  // survive both in the dialog and in the stored handle.
  cancelled.Install(IDCANCEL);
  app_.OnFilePrintSetup();
  EXPECT_EQ(cancelled.shownPaper, DMPAPER_LETTER);
  EXPECT_TRUE(cancelled.shownLandscape);
  const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(app_.m_hDevMode));
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(app_.m_hDevMode);
}

TEST_F(PrintTest, PreviewShowsPageOneStepsToTwoAndCloses) {
  // Preview stays open after DoPrintPreview returns, so its state cannot be a local variable.
  CPrintPreviewState* state = new CPrintPreviewState;
  ASSERT_TRUE(view_->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, view_, RUNTIME_CLASS(CPreviewView), state));
  auto* preview = dynamic_cast<CPreviewView*>(frame_->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  EXPECT_NE(frame_->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
  // Clears the entries from opening the preview, so that "preview 1" below must come from the
  // forced repaint.
  Log().clear();
  ::UpdateWindow(preview->m_hWnd);
  ::RedrawWindow(preview->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "preview 1"), Log().end());
  // The bar's buttons are commands of the frame, which reach the preview.
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);  // no page 3
  // The view set two pages, so the second Next has nowhere to go and the page stays 2.
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  Log().clear();
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
  // Closing the preview ends the print job it was drawing from, so the view gets its OnEndPrinting
  // call as after a real print.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "end"), Log().end());
  // The original view was set aside during the preview; it must be the active view again, and
  // visible.
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_TRUE(view_->IsWindowVisible());
  EXPECT_EQ(frame_->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
}

}  // namespace
