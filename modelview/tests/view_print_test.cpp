// Printing the model view to the platform's PDF printer: the page tiles at
// the print scale, a two-page job with the model's name and the page numbers
// another program reads from the file, and the preview stepping its pages.
#include <afxprint.h>
#include <afxstdres.h>
#include <kest/testenv.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "ShellRun.h"
#include "ViewFixture.h"
#include "YModelViewPrintPreview.h"

namespace viewtest2 {
namespace {

// Holds the open view and the path of the PDF for the tests here. A test calls Build first, or
// sets v itself as the empty model's test does, because Tiles works on v.
class PrintTest : public ModelViewTest {
 protected:
  // farRight is where the second object begins, so it sets how wide the model is and with it how
  // many pages stand side by side.
  void Build(int farRight) {
    model.CreateAttrTextDef(1, language, "Order\r\nhandling");
    NewObject("Order received", 12, {200, 200});
    NewObject("Check order", 13, {farRight, 600});
    v = Open();
    ASSERT_NE(nullptr, v);
    // The running test's name goes into the path, so the tests do not write over each other's PDF.
    output = kest::testing::TestDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
    kest::afx::SetDefaultPrintOutput(output.c_str());
  }
  void TearDown() override {
    // The print output is set outside the fixture, so it is taken back here; otherwise it would
    // outlast the test that chose it.
    kest::afx::SetDefaultPrintOutput(NULL);
    ModelViewTest::TearDown();
  }
  // The tiles StartPrinting makes on the printer at a scale.
  std::vector<YModelView::PrintPage> Tiles(int scale, UINT* maxPage, CSize* usable) {
    // The scale has to be set before StartPrinting, which cuts the tiles by it.
    v->SetPrintScaling(scale);
    CPrintDialog pd(FALSE);
    pd.m_pd.Flags |= PD_RETURNDC;
    // GetDefaults takes the default printer without showing the dialog, so the test needs no user.
    EXPECT_TRUE(pd.GetDefaults());
    CDC dc;
    // The device gives its size in millimetres; times 10 makes tenths, from which 40 are taken
    // across and 180 down. A printable area of 200 x 287 mm leaves 1960 x 2690.
    dc.Attach(pd.CreatePrinterDC());
    *usable = CSize(dc.GetDeviceCaps(HORZSIZE) * 10 - 40, dc.GetDeviceCaps(VERTSIZE) * 10 - 180);
    CPrintInfo info;
    v->StartPrinting(&info, &dc);
    *maxPage = info.GetMaxPage();
    ::DeleteDC(dc.Detach());
    // Returned as a copy, so the caller's tiles remain when OnEndPrinting empties the view's list.
    return v->m_printPages;
  }
  YModelView* v = nullptr;
  std::string output;
};

TEST_F(PrintTest, PagesAreTilesOfTheModelInRowsAtThePrintScale) {
  Build(3000);
  const int width = v->GetModelledRegion().Width();
  for (int scale : {100, 50, 200}) {
    SCOPED_TRACE(scale);
    UINT maxPage = 0;
    CSize usable;
    auto tiles = Tiles(scale, &maxPage, &usable);
    // Rounds the scaled width plus 1 up to whole pages. With a width of 3400 and 1960 usable,
    // scale 50 gives 3660 / 1960 = 1 column and scale 200 gives 8760 / 1960 = 4. Because of the
    // added 1, a width of exactly 1960 at scale 100 needs a second column.
    const long cols = (width * scale / 100 + 1 + usable.cx - 1) / usable.cx;
    ASSERT_EQ(tiles.size(), static_cast<size_t>(maxPage));
    ASSERT_GE(tiles.size(), static_cast<size_t>(cols));
    // No remainder means that each row of tiles is full, which the column and row arithmetic below
    // relies on.
    EXPECT_EQ(tiles.size() % cols, 0u);
    // Tiles run left to right, then down: k % cols is the column and k / cols the row, while page
    // numbers start at 1.
    for (size_t k = 0; k < tiles.size(); ++k) {
      EXPECT_EQ(tiles[k].page, static_cast<short>(k + 1));
      // The tile's corner is in model units, so the paper width is scaled back. With 1960 usable,
      // the second column starts at 980 at scale 200 and at 3920 at scale 50. Fractions are cut
      // off, not rounded.
      EXPECT_EQ(tiles[k].left, std::trunc(double(usable.cx) * (k % cols) * 100 / scale));
      EXPECT_EQ(tiles[k].top, std::trunc(double(usable.cy) * (k / cols) * 100 / scale));
    }
    if (scale == 200) {
      EXPECT_GE(cols, 2) << "twice the size runs past one page";
    }
  }
  v->OnEndPrinting(nullptr, nullptr);
  EXPECT_TRUE(v->m_printPages.empty());
}

TEST_F(PrintTest, AnEmptyModelPrintsOnePage) {
  v = Open();
  ASSERT_NE(nullptr, v);
  UINT maxPage = 0;
  CSize usable;
  EXPECT_EQ(Tiles(100, &maxPage, &usable).size(), 1u);
  EXPECT_EQ(maxPage, 1u);
}

// Two pages side by side at the scale; the file read by another program.
TEST_F(PrintTest, DirectPrintWritesEachPageWithNameAndNumber) {
  Build(2600);
  v->SetPrintScaling(100);
  Iface(v)->SetPrintFlag(1);
  // SendMessage returns only after the command has been handled, so the file can be read straight
  // afterwards.
  v->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
  const std::string text = Shell("pdftotext -layout " + output + " -");
  // The name was set with a line break between its words; the page is expected to carry it joined,
  // with neither break nor space.
  EXPECT_NE(text.find("Orderhandling"), std::string::npos) << text;
  EXPECT_NE(text.find("Seite 1"), std::string::npos);
  EXPECT_NE(text.find("Seite 2"), std::string::npos);
  // Together with the two checks above, this pins the job to exactly two pages.
  EXPECT_EQ(text.find("Seite 3"), std::string::npos);
  EXPECT_NE(text.find("Order received"), std::string::npos);
  EXPECT_NE(text.find("Check order"), std::string::npos);
  EXPECT_TRUE(v->m_printPages.empty()) << "the job's end empties the list";
  Shell(std::string("pdftoppm -r 40 -png ") + output + " " + KEST_PRINT_PAGES);
}

TEST_F(PrintTest, PreviewShowsPageOneAndStepsToTwo) {
  Build(2600);
  v->SetPrintScaling(100);
  // The preview takes the program's main frame, as the framework's does.
  auto* frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  v->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
  // While the preview is open it is the frame's active view, so it is found there and not through
  // v.
  auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(1, Iface(v)->IsInPreviewMode());
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);
  EXPECT_EQ(preview->GetCurrentPage(), 2u) << "no third page";
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
  EXPECT_TRUE(v->IsWindowVisible());
  EXPECT_EQ(0, Iface(v)->IsInPreviewMode());
}

// The preview's bar with the model view's own controls, driven as the user does.
class PreviewBarTest : public PrintTest {
 protected:
  // A failed assertion leaves only this function, so tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void OpenPreview() {
    Build(2600);
    v->SetPrintScaling(100);
    frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    v->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    preview = dynamic_cast<CCustomPreview*>(frame->GetActiveView());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->m_pToolBar, nullptr);
    bar = preview->m_pToolBar->GetSafeHwnd();
    combo = ::GetDlgItem(bar, CCustomPreview::kZoomId);
    check = ::GetDlgItem(bar, CCustomPreview::kColourId);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(check, nullptr);
  }
  void TearDown() override {
    // The preview is closed before the base class takes the rest down. A test that closes it
    // itself must set preview to null, or the command would be sent a second time.
    if (preview != nullptr) frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
    PrintTest::TearDown();
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    const int n = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[32] = {};
      ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  std::string Chosen() {
    // CB_ERR means that no entry is selected, which is reported as a text of its own so that a
    // comparison fails readably.
    const LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR) return "<none>";
    char text[32] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Typed into the zoom field, then Enter.
  void Type(const char* text) {
    // The combo box's edit field is its child window near the top left corner. If no child lies
    // there, the call returns the combo box itself, which the next line rules out.
    HWND edit = ::ChildWindowFromPoint(combo, POINT{4, 4});
    ASSERT_NE(edit, combo);
    ::SetWindowTextA(edit, text);
    ::SendMessageA(edit, WM_CHAR, '\r', 0);
  }
  // Screen coordinates, so the places of different controls can be compared directly.
  CRect Rect(UINT id) {
    CRect r;
    ::GetWindowRect(::GetDlgItem(bar, static_cast<int>(id)), &r);
    return r;
  }
  CFrameWnd* frame = nullptr;
  CCustomPreview* preview = nullptr;
  HWND bar = nullptr, combo = nullptr, check = nullptr;
};

TEST_F(PreviewBarTest, BarCarriesTheZoomListAndTheColourBoxAfterItsButtons) {
  ASSERT_NO_FATAL_FAILURE(OpenPreview());
  EXPECT_EQ(1, Iface(v)->IsInPreviewMode());
  EXPECT_EQ((std::vector<std::string>{"50%", "75%", "100%", "125%", "150%", "200%"}), Entries());
  EXPECT_EQ("100%", Chosen());
  EXPECT_EQ(BST_UNCHECKED, ::SendMessageA(check, BM_GETCHECK, 0, 0)) << "black and white to begin with";
  EXPECT_LT(Rect(AFX_ID_PREVIEW_PREV).left, Rect(AFX_ID_PREVIEW_NEXT).left);
  const CRect close = Rect(AFX_ID_PREVIEW_CLOSE), zoom = Rect(CCustomPreview::kZoomId),
              colour = Rect(CCustomPreview::kColourId);
  EXPECT_GT(zoom.left, close.right);
  EXPECT_EQ(close.top, zoom.top);
  EXPECT_GT(colour.left, zoom.right);
  EXPECT_TRUE(::IsWindowEnabled(combo));
  EXPECT_TRUE(::IsWindowEnabled(check));
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
  preview = nullptr;
  EXPECT_EQ(0, Iface(v)->IsInPreviewMode());
}

TEST_F(PreviewBarTest, TypedScaleIsTakenWithinTheZoomRangeAndOthersRestored) {
  ASSERT_NO_FATAL_FAILURE(OpenPreview());
  // The rows build on each other: a refused entry must leave the scale of the row before, so 300
  // still gives the 130 typed earlier.
  const struct {
    const char* typed;
    int scale;        // the print scale afterwards
    const char* chosen;
  } cases[] = {
      {"150", 150, "150%"},
      {" 130 % ", 130, "130%"},  // put in its place in the list
      {"300", 130, "130%"},      // beyond the zoom range
      {"5", 130, "130%"},
      {"abc", 130, "130%"},
      {"", 130, "130%"},
      {"130", 130, "130%"},      // unchanged
      {"200%", 200, "200%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    EXPECT_EQ(c.scale, v->GetPrintScaling());
    EXPECT_EQ(c.chosen, Chosen());
  }
  // The typed 130 stays in the list in numeric order even after 200 is chosen, and typing 150 or
  // 200 adds no second entry.
  EXPECT_EQ((std::vector<std::string>{"50%", "75%", "100%", "125%", "130%", "150%", "200%"}), Entries());
  // Twice the size: the pages are cut anew.
  EXPECT_GT(preview->m_pPreviewInfo->GetMaxPage(), 2u);
}

TEST_F(PreviewBarTest, ListChoiceSetsTheScaleAndTheBoxSwitchesColour) {
  ASSERT_NO_FATAL_FAILURE(OpenPreview());
  const UINT pagesBefore = preview->m_pPreviewInfo->GetMaxPage();
  // Goes to page two first, so that a smaller page count at 50% would leave the current page out
  // of range. CB_SETCURSEL sends no notification, so CBN_SELENDOK is then sent by hand.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);
  ::SendMessageA(combo, CB_SETCURSEL, 0, 0);  // "50%", as the list reports a choice
  ::SendMessageA(bar, WM_COMMAND, MAKEWPARAM(CCustomPreview::kZoomId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(50, v->GetPrintScaling());
  EXPECT_LE(preview->m_pPreviewInfo->GetMaxPage(), pagesBefore);
  EXPECT_LE(preview->GetCurrentPage(), preview->m_pPreviewInfo->GetMaxPage()) << "the page stays in the new range";

  // A checked box means colour, the opposite of the view's black and white flag. BM_CLICK acts
  // like a real click, so the bar is notified without a message sent by hand.
  EXPECT_EQ(1, v->IsPrintBlackWhite());
  ::SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(0, v->IsPrintBlackWhite());
  EXPECT_EQ(BST_CHECKED, ::SendMessageA(check, BM_GETCHECK, 0, 0));
  ::SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(1, v->IsPrintBlackWhite());
}

}  // namespace
}  // namespace viewtest2
