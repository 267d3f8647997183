// Printing a view to the PDF printer: the driver's calls per page, the print
// dialog's page range and cancel, and print preview paging.
#include "testapp.h"

#include <afxstdres.h>
#include <kest/dialogs.h>
#include <kest/testenv.h>

#include <fstream>
#include <regex>
#include <sstream>

using frametest::Log;

namespace {

class PagesView : public CView {
  DECLARE_DYNCREATE(PagesView)
 public:
  void OnDraw(CDC* pDC) override { pDC->TextOut(100, 100, "page"); }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    Log().push_back("prepare printing");
    pInfo->SetMaxPage(2);
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { Log().push_back(pDC->IsPrinting() ? "begin" : "begin?"); }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    CView::OnPrepareDC(pDC, pInfo);
    if (pInfo != nullptr && !pInfo->m_bPreview) Log().push_back("prepare dc " + std::to_string(pInfo->m_nCurPage));
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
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
    output_ = kest::testing::TestDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
    kest::afx::SetDefaultPrintOutput(output_.c_str());
    Log().clear();
  }
  void TearDown() override {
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
    SetDlgItemInt(dlg, AFX_IDC_PRINT_TO, 9, FALSE);  // beyond the last page
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    *result = IDOK;
    return true;
  });
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"prepare printing", "begin", "prepare dc 2", "prepare dc 2", "print 2", "end"}));
  EXPECT_EQ(PdfPages(chosen), 1);
}

TEST_F(PrintTest, CancellingTheDialogPrintsNothing) {
  kest::SetModalDialogHook([](HWND, INT_PTR* result) {
    *result = IDCANCEL;
    return true;
  });
  view_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"prepare printing"});
  EXPECT_EQ(GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PrintTest, PreviewShowsPageOneStepsToTwoAndCloses) {
  CPrintPreviewState* state = new CPrintPreviewState;
  ASSERT_TRUE(view_->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, view_, RUNTIME_CLASS(CPreviewView), state));
  auto* preview = dynamic_cast<CPreviewView*>(frame_->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  EXPECT_NE(frame_->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
  Log().clear();
  ::UpdateWindow(preview->m_hWnd);
  ::RedrawWindow(preview->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "preview 1"), Log().end());
  // The bar's buttons are commands of the frame, which reach the preview.
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);  // no page 3
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  Log().clear();
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "end"), Log().end());
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_TRUE(view_->IsWindowVisible());
  EXPECT_EQ(frame_->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
}

}  // namespace
