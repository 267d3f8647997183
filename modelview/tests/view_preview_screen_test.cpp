// The print preview of the model view on a real display: page 1 shown, then
// page 2, kept as pictures of what the user sees.
#include <afxprint.h>
#include <afxstdres.h>

#include "ViewFixture.h"
#include "YModelViewPrintPreview.h"

namespace viewtest2 {
namespace {

class PreviewScreenTest : public ModelViewTest {};

// Looks at every second pixel in both directions, about a quarter of the window, and counts pure
// black only. The grey of the preview's surroundings is therefore not taken for ink.
long Ink(HWND wnd) {
  RECT r;
  ::GetClientRect(wnd, &r);
  long ink = 0;
  for (int y = 0; y < r.bottom; y += 2)
    for (int x = 0; x < r.right; x += 2) ink += kest::wm::ClientPixel(wnd, CPoint(x, y)) == RGB(0, 0, 0);
  return ink;
}

TEST_F(PreviewScreenTest, PreviewShowsPageOneThenPageTwo) {
  model.CreateAttrTextDef(1, language, "Order handling");
  // The objects lie 2400 units apart horizontally, and at print scaling 100 the test expects
  // something drawn on both pages.
  NewObject("Order received", 12, {200, 200});
  NewObject("Check order", 13, {2600, 600});
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  v->SetPrintScaling(100);
  auto* frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  // SendMessage returns only when the command has been handled, so the preview is already the
  // frame's active view on the next line.
  v->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
  auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  for (UINT page : {1u, 2u}) {
    SCOPED_TRACE(page);
    if (page == 2) frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);
    EXPECT_EQ(preview->GetCurrentPage(), page);
    ::RedrawWindow(preview->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // The window has to be painted and GDI's batched calls flushed before pixels are read or a
    // picture is taken; otherwise the previous page could still be seen.
    kest::wm::AdvanceAndPump(100);
    GdiFlush();
    EXPECT_GT(Ink(preview->m_hWnd), 50) << "rules, texts and a symbol on the page";
    const std::string path = std::string(KEST_PREVIEW_SCREENSHOT) + "-" + std::to_string(page) + ".png";
    ASSERT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, path.c_str()));
  }
  // Half the scale and colour, chosen on the bar.
  HWND bar = preview->m_pToolBar->GetSafeHwnd();
  // CB_SETCURSEL does not notify the parent window, so the CBN_SELENDOK a user's choice would
  // cause is sent to the bar by hand. Entry 0 is the 50 percent checked below.
  HWND combo = ::GetDlgItem(bar, CCustomPreview::kZoomId);
  ::SendMessageA(::GetDlgItem(bar, CCustomPreview::kColourId), BM_CLICK, 0, 0);
  ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ::SendMessageA(bar, WM_COMMAND, MAKEWPARAM(CCustomPreview::kZoomId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(50, v->GetPrintScaling());
  EXPECT_EQ(0, v->IsPrintBlackWhite());
  ::RedrawWindow(frame->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
  kest::wm::AdvanceAndPump(100);
  GdiFlush();
  ASSERT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, std::string(KEST_PREVIEW_SCREENSHOT) + "-bar.png"));
  // Leaves the preview before the fixture is torn down, so the frame is back to its normal view by
  // then.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
}

}  // namespace
}  // namespace viewtest2
