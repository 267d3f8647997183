// The sample application driven headless through its message loop: commands
// are posted to the main frame as the menu and the accelerators would, then
// the application's loop runs until the queue is empty.
#include <afxstdres.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <kest/dialogs.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "mdiapp.h"
#include "overlap.h"

using namespace mdiapp;

namespace {

// Checks, without a display, what commands do to the windows, the documents and the printed pages.
// The fixture builds a fresh application for each test; a command is posted and the loop is run
// until it drains, so its results can be asserted on the next line. A modal dialog is answered by
// a hook that must be installed before the command that opens it, since that command does not
// return until the dialog is over. Printing goes to a PDF file that command line tools read back,
// and the preview is compared with it pixel by pixel.
class MdiAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<App>();
    ASSERT_TRUE(app_->InitInstance());
    main_ = dynamic_cast<MainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    // Runs first because hooks capture the test's locals by reference. The dialog tests leave
    // theirs installed, and those locals are gone once the test body has ended.
    kest::SetModalDialogHook(nullptr);
    kest::afx::SetDefaultPrintOutput(NULL);
    // Goes through the application's pointer rather than main_, which is still null when SetUp
    // stopped early.
    if (app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    kest::wm::ResetForTest();
    // Unlocking with TRUE deletes the temporary wrapper objects, such as those CWnd::FromHandle
    // makes, once the lock count is back to zero. Otherwise a wrapper for a dead window could be
    // found again when a later test gets the same handle value.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  // The loop runs the posted commands and its idle time.
  void Command(UINT id) {
    main_->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    RunLoop();
  }
  // Headless, GetMessage answers as for WM_QUIT once nothing is left to do.
  void RunLoop() { app_->Run(); }
  // File Print into a PDF file, the print dialog answered with OK.
  void PrintTo(const std::string& pdf) {
    // Returning true tells the framework that the dialog is answered, so its own loop does not
    // run. The IDOK is still sent to the dialog, after the file name is set, so that its OK
    // handling finds the name in the field.
    kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
      SetDlgItemTextA(dlg, AFX_IDC_PRINT_FILE, pdf.c_str());
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
      *result = IDOK;
      return true;
    });
    Command(ID_FILE_PRINT);
    // The hook holds a reference to pdf, which ends with this call, and a later dialog must not be
    // answered as a print dialog.
    kest::SetModalDialogHook(nullptr);
  }
  CMDIChildWnd* Child() { return main_->MDIGetActive(); }
  ShapeView* View() {
    // Looked up anew on each call, because the active child changes as documents open and close.
    // Gives null when there is no child or its view is of another class.
    CMDIChildWnd* child = Child();
    return child == nullptr ? nullptr : dynamic_cast<ShapeView*>(child->GetActiveView());
  }

  std::unique_ptr<App> app_;
  MainFrame* main_ = nullptr;
};

TEST_F(MdiAppTest, TheBarsTakeTheirSidesFromTheStart) {
  // Laid out at the frame's first size, before the frame is shown.
  CRect tool, status, mdi;
  main_->m_wndToolBar.GetWindowRect(&tool);
  main_->m_wndStatusBar.GetWindowRect(&status);
  ::GetWindowRect(main_->m_hWndMDIClient, &mdi);
  // Without these two checks, bars of no height could still pass the order comparisons below.
  EXPECT_GT(tool.Height(), 0);
  EXPECT_GT(status.Height(), 0);
  EXPECT_LE(tool.bottom, mdi.top);
  EXPECT_GE(status.top, mdi.bottom);
  // Once the loop ran, the status bar shows the idle prompt.
  RunLoop();
  EXPECT_EQ(main_->m_wndStatusBar.GetPaneText(0), "Ready");
}

TEST_F(MdiAppTest, FileNewOpensAChildWithTheViewAndClosingTheLastLeavesTheFrame) {
  // Taken before a child exists, so the test can show that the menu is swapped for the child's and
  // that the same handle comes back after the last close.
  HMENU frameMenu = ::GetMenu(main_->m_hWnd);
  Command(ID_FILE_NEW);
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(View()->GetDocument()->IsKindOf(RUNTIME_CLASS(ShapeDoc)));
  EXPECT_EQ(View()->GetDocument()->GetTitle(), "Shape1");
  EXPECT_NE(::GetMenu(main_->m_hWnd), frameMenu);  // the template's menu
  EXPECT_EQ(app_->GetOpenDocumentCount(), 1);
  // Made with the default rectangle, a child still gets a size inside the client.
  CRect mdi, first, second;
  ::GetClientRect(main_->m_hWndMDIClient, &mdi);
  Child()->GetWindowRect(&first);
  EXPECT_GT(first.Width(), mdi.Width() / 2);
  EXPECT_GT(first.Height(), mdi.Height() / 2);
  CRect viewRect;
  View()->GetClientRect(&viewRect);
  EXPECT_FALSE(viewRect.IsRectEmpty());
  Command(ID_FILE_NEW);
  EXPECT_EQ(View()->GetDocument()->GetTitle(), "Shape2");
  Child()->GetWindowRect(&second);
  EXPECT_GT(second.top, first.top);  // cascaded
  EXPECT_EQ(app_->GetOpenDocumentCount(), 2);

  // Each close acts on the child that is active at that time: the first takes Shape2, the second
  // Shape1. The application must keep running with no document open.
  Command(ID_FILE_CLOSE);
  Command(ID_FILE_CLOSE);
  EXPECT_EQ(Child(), nullptr);
  EXPECT_EQ(app_->GetOpenDocumentCount(), 0);
  EXPECT_EQ(app_->m_pMainWnd, main_);
  EXPECT_TRUE(::IsWindow(main_->m_hWnd));
  EXPECT_EQ(::GetMenu(main_->m_hWnd), frameMenu);
}

TEST_F(MdiAppTest, TheActiveOfTwoOverlappingChildrenShowsWholeAndInFront) {
  CheckOverlappingChildren(
      main_, [&] { Command(ID_FILE_NEW); }, [&] { RunLoop(); }, kest::testing::TestDir() + "/overlap");
}

TEST_F(MdiAppTest, ACommandGoesToTheViewThenTheDocumentThenTheApplication) {
  Command(ID_FILE_NEW);
  // Takers are the objects willing to handle the command, and expected is who ends up doing so.
  // With doc and app willing, the view passes the command on, the document takes it and the
  // application is not reached, so the log holds just "doc".
  struct Case {
    std::set<std::string> takers;
    std::vector<std::string> expected;
  } cases[] = {
      {{"view", "doc", "app"}, {"view"}},
      {{"doc", "app"}, {"doc"}},
      {{"app"}, {"app"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    app_->routeTakers = c.takers;
    // Cleared for each case, so that the comparison sees only what this case's command logged.
    app_->routeLog.clear();
    Command(ID_SHAPE_ROUTE);
    EXPECT_EQ(app_->routeLog, c.expected) << c.takers.size() << " takers";
  }
  // The accelerator of the child's template sends the same command.
  app_->routeTakers = {"view"};
  app_->routeLog.clear();
  // Control goes down before R and up after it, so that it counts as held when the R key press is
  // translated. One log entry is expected, so the key releases must not send the command again.
  kest::wm::InjectKey(VK_CONTROL, true);
  kest::wm::InjectKey('R', true);
  kest::wm::InjectKey('R', false);
  kest::wm::InjectKey(VK_CONTROL, false);
  RunLoop();
  EXPECT_EQ(app_->routeLog, std::vector<std::string>{"view"});
}

TEST_F(MdiAppTest, CommandsWithoutAHandlerAreDisabledInTheMenuAndTheToolBar) {
  Command(ID_FILE_NEW);  // idle time updates the bars
  CToolBar& bar = main_->m_wndToolBar;
  EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(ID_SHAPE_UNHANDLED)) & TBBS_DISABLED);
  EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(ID_SHAPE_ROUTE)) & TBBS_DISABLED);
  EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(ID_FILE_NEW)) & TBBS_DISABLED);
  // The buttons show the tool bar's bitmap; the disabled one is embossed in the
  // shadow and highlight colours, without its own colour.
  auto count = [&](UINT id, COLORREF colour) {
    RECT r;
    // The button's rectangle is in the tool bar's client coordinates, while the picture is read in
    // the frame's window coordinates. It is mapped to the frame's client area first, then shifted
    // by the client origin's offset in the window: with the frame at (10, 10) and its client
    // origin at (14, 60), by (4, 50).
    bar.GetItemRect(bar.CommandToIndex(id), &r);
    ::MapWindowPoints(bar.m_hWnd, main_->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    RECT frame;
    ::GetWindowRect(main_->m_hWnd, &frame);
    POINT client{0, 0};
    ::ClientToScreen(main_->m_hWnd, &client);
    ::OffsetRect(&r, client.x - frame.left, client.y - frame.top);
    // A COLORREF keeps red in the low byte, the picture's pixels keep blue there, so the channels
    // are swapped. RGB(0, 0, 160) is 0xA00000 as a COLORREF and 0x0000A0 here.
    uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    int n = 0;
    for (uint32_t p : PicturePixels(main_->m_hWnd, r)) n += p == want;
    return n;
  };
  struct Case {
    UINT id;
    COLORREF colour;
    bool shown;
  } cases[] = {
      {ID_FILE_NEW, RGB(255, 255, 255), true},           // the page
      {ID_SHAPE_ROUTE, RGB(0, 0, 160), true},            // the blue arrow
      {ID_SHAPE_UNHANDLED, RGB(0, 128, 0), false},       // the diamond's green, disabled
      {ID_SHAPE_UNHANDLED, GetSysColor(COLOR_BTNSHADOW), true},
      {ID_FILE_PRINT, RGB(0, 0, 0), true},
  };
  // A colour counts as shown from 21 matching pixels on, so a few stray ones do not decide a case.
  for (const Case& c : cases) EXPECT_EQ(count(c.id, c.colour) > 20, c.shown) << c.id << " " << std::hex << c.colour;

  HMENU menu = ::GetMenu(main_->m_hWnd);
  HMENU shape = ::GetSubMenu(menu, 1);
  ASSERT_NE(shape, nullptr);
  // MFC updates a popup's items when it is about to open. Sending this message runs that update
  // without showing the menu; the 1 is the popup's position in the menu bar, as above.
  main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(shape), MAKELPARAM(1, FALSE));
  EXPECT_TRUE(::GetMenuState(shape, ID_SHAPE_UNHANDLED, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(::GetMenuState(shape, ID_SHAPE_ROUTE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MdiAppTest, ScrollingGivesLogicalPositionsWithYAtOrBelowZero) {
  Command(ID_FILE_NEW);
  ShapeView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));

  // Device sizes are those of a screen DC in MM_LOMETRIC.
  CClientDC dc(view);
  dc.SetMapMode(MM_LOMETRIC);
  // Only lengths are compared, so abs below drops whatever sign the y-up mapping mode gives them.
  CSize totalDev(kTotal.cx, kTotal.cy);
  dc.LPtoDP(&totalDev);
  int mode;
  SIZE total, page, line;
  view->GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(mode, MM_LOMETRIC);
  EXPECT_EQ(total.cx, std::abs(totalDev.cx));
  EXPECT_EQ(total.cy, std::abs(totalDev.cy));

  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, line.cy));
  // Device positions grow downwards while logical y falls, so one line down is a negative y. This
  // dc never went through OnPrepareDC and has no scroll offset, so converting the position back
  // must give exactly the line height.
  CPoint pos = view->GetScrollPosition();
  CPoint back(pos);
  dc.LPtoDP(&back);
  EXPECT_LT(pos.y, 0);
  EXPECT_EQ(back.y, line.cy);

  view->ScrollToPosition(CPoint(100, -500));
  CPoint at = view->GetScrollPosition();
  // The position is kept in whole device pixels, so the round trip rounds. At 96 dpi a pixel is
  // about 2.6 units of 0.1 mm, which the tolerance of 3 covers.
  EXPECT_NEAR(at.x, 100, 3);
  EXPECT_NEAR(at.y, -500, 3);

  // Beyond the end the position stops at total - client.
  view->ScrollToPosition(CPoint(100000, -100000));
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(total.cx - client.Width(), total.cy - client.Height()));
  EXPECT_LT(view->GetScrollPosition().y, 0);
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
}

TEST_F(MdiAppTest, TheSettingsDialogExchangesItsFieldsBothWays) {
  CString shownName, shownCount;
  UINT shownGrid = 0;
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    char buf[64];
    // The fields are read before they are overwritten: this shows what the dialog was filled with,
    // and the IDOK sent afterwards makes it store the new values.
    GetDlgItemTextA(dlg, IDC_NAME, buf, sizeof buf);
    shownName = buf;
    GetDlgItemTextA(dlg, IDC_COUNT, buf, sizeof buf);
    shownCount = buf;
    shownGrid = IsDlgButtonChecked(dlg, IDC_FLAG);
    SetDlgItemTextA(dlg, IDC_NAME, "Process map");
    SetDlgItemTextA(dlg, IDC_COUNT, "42");
    CheckDlgButton(dlg, IDC_FLAG, BST_UNCHECKED);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    *result = IDOK;
    return true;
  });
  Command(ID_APP_SETTINGS);
  EXPECT_EQ(shownName, "Untitled");
  EXPECT_EQ(shownCount, "3");
  EXPECT_EQ(shownGrid, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(app_->m_name, "Process map");
  EXPECT_EQ(app_->m_count, 42);
  EXPECT_EQ(app_->m_grid, 0);

}

TEST_F(MdiAppTest, ThePropertySheetKeepsWhatItsPagesEdit) {
  std::set<std::string> buttons;
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    // Walks the sheet's direct children and collects their texts. The tabs are found here by
    // caption.
    for (HWND c = ::GetWindow(dlg, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      char text[64] = "";
      ::GetWindowTextA(c, text, sizeof text);
      buttons.insert(text);
    }
    // FromHandle returns the program's own sheet object if the handle belongs to one. For any
    // other window the cast gives null, nothing is edited, and the check for "changed" fails.
    CWnd* sheetWnd = CWnd::FromHandle(dlg);
    auto* sheet = dynamic_cast<CPropertySheet*>(sheetWnd);
    if (sheet != nullptr) {
      CPropertyPage* active = sheet->GetActivePage();
      if (active != nullptr) active->SetDlgItemText(IDC_PAGE_TEXT, "changed");
    }
    *result = IDOK;
    return true;
  });
  Command(ID_APP_OPTIONS);
  // Each page's tab reads its template's caption, also for the page not shown yet.
  EXPECT_TRUE(buttons.count("General"));
  EXPECT_TRUE(buttons.count("View"));
  EXPECT_FALSE(buttons.count("Page"));
  EXPECT_EQ(app_->m_general, "changed");
  EXPECT_EQ(app_->m_view, "view");  // never shown, never applied
}

// Returns the page count that pdfinfo prints, or -1 if the tool cannot be run or prints no such
// line, for instance because the file is missing. A failed match leaves pages at -1.
int PdfPages(const std::string& path) {
  std::string cmd = "pdfinfo '" + path + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char line[256];
  int pages = -1;
  while (fgets(line, sizeof line, p) != nullptr)
    if (sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(p);
  return pages;
}

TEST_F(MdiAppTest, FilePrintWritesThePagesOnPreparePrintingSet) {
  Command(ID_FILE_NEW);
  std::string out = kest::testing::TestDir() + "/shapes.pdf";
  PrintTo(out);
  EXPECT_EQ(PdfPages(out), static_cast<int>(kPrintPages));
}

// The preview's page inside its black frame, in the preview's client coordinates.
RECT PreviewPage(HWND view) {
  RECT client;
  ::GetClientRect(view, &client);
  auto black = [&](int x, int y) { return kest::wm::ClientPixel(view, {x, y}) == RGB(0, 0, 0); };
  int midX = client.right / 2, midY = client.bottom / 2;
  RECT page{0, 0, 0, 0};
  // Scans inwards from the edges along the middle row and column until it meets black. Left and
  // top are set one past the black pixel, right and bottom on it, since a RECT excludes them:
  // lines at x 10 and 210 give 11 and 210, a width of 199. Zero means not found yet, so with no
  // black at all the page stays empty and the caller's size check fails.
  for (int x = 0; x < client.right && !page.left; ++x)
    if (black(x, midY)) page.left = x + 1;
  for (int x = client.right - 1; x > 0 && !page.right; --x)
    if (black(x, midY)) page.right = x;
  for (int y = 0; y < client.bottom && !page.top; ++y)
    if (black(midX, y)) page.top = y + 1;
  for (int y = client.bottom - 1; y > 0 && !page.bottom; --y)
    if (black(midX, y)) page.bottom = y;
  return page;
}

TEST_F(MdiAppTest, PrintPreviewShowsPageOneAsPrintingDrawsIt) {
  Command(ID_FILE_NEW);
  std::string pdf = kest::testing::TestDir() + "/preview.pdf";
  PrintTo(pdf);
  ASSERT_EQ(PdfPages(pdf), static_cast<int>(kPrintPages));

  Command(ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(main_->GetActiveView());
  ASSERT_NE(preview, nullptr);
  ::UpdateWindow(main_->m_hWnd);
  EXPECT_TRUE(kest::wm::WriteWindowPng(main_->m_hWnd, kest::testing::TestDir() + "/preview.png"));
  RECT page = PreviewPage(preview->m_hWnd);
  int cx = page.right - page.left, cy = page.bottom - page.top;
  ASSERT_GT(cx, 100);
  ASSERT_GT(cy, 100);

  // The printed page 1, rendered by an independent reader at the preview's size.
  std::string png = kest::testing::TestDir() + "/printed";
  // Scaled to the preview's exact size so that pixel (x, y) means the same spot in both. With
  // -singlefile the output name gets no page number, only ".png".
  std::string cmd = "pdftoppm -f 1 -l 1 -singlefile -png -scale-to-x " + std::to_string(cx) + " -scale-to-y " +
                    std::to_string(cy) + " '" + pdf + "' '" + png + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  cairo_surface_t* printed = cairo_image_surface_create_from_png((png + ".png").c_str());
  ASSERT_EQ(cairo_surface_status(printed), CAIRO_STATUS_SUCCESS);
  // The loop below indexes the image by cx and cy, so the sizes must match before any pixel is
  // read.
  ASSERT_EQ(cairo_image_surface_get_width(printed), cx);
  ASSERT_EQ(cairo_image_surface_get_height(printed), cy);
  const unsigned char* data = cairo_image_surface_get_data(printed);
  int stride = cairo_image_surface_get_stride(printed);
  // Pixel by pixel within the antialiasing of either side; a black page, or a
  // page drawn at another place or scale, differs in far more.
  int differ = 0, dark = 0, red = 0;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels,
      // which hold red in bits 16 to 23.
      uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      COLORREF shown = kest::wm::ClientPixel(preview->m_hWnd, {page.left + x, page.top + y});
      int dr = std::abs(static_cast<int>((p >> 16) & 0xFF) - GetRValue(shown));
      int dg = std::abs(static_cast<int>((p >> 8) & 0xFF) - GetGValue(shown));
      int db = std::abs(static_cast<int>(p & 0xFF) - GetBValue(shown));
      // Takes the largest difference of the three channels: 255 against 200 on a blended edge
      // passes, 255 against 0 counts.
      differ += std::max({dr, dg, db}) > 96;
      dark += GetRValue(shown) + GetGValue(shown) + GetBValue(shown) < 3 * 0x40;
      red += shown == kShapeColour;
    }
  cairo_surface_destroy(printed);
  // The limits scale with the page. At 400 by 500 pixels, fewer than 2000 may differ, fewer than
  // 10000 may be dark and more than 4000 must have the shape's colour. The last one keeps two
  // equally blank pages from passing.
  EXPECT_LT(differ, cx * cy / 100) << "of " << cx * cy;
  EXPECT_LT(dark, cx * cy / 20);
  EXPECT_GT(red, cx * cy / 50);  // the view's rectangle is on the page
  main_->PostMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
  RunLoop();
}

TEST_F(MdiAppTest, PrintPreviewShowsPageOneAndStepsToPageTwo) {
  Command(ID_FILE_NEW);
  // Kept from before the preview, to show at the end that the same child and view are active
  // again, not new ones.
  CMDIChildWnd* child = Child();
  ShapeView* view = View();
  Command(ID_FILE_PRINT_PREVIEW);
  // The preview takes over the main frame.
  auto* preview = dynamic_cast<CPreviewView*>(main_->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  EXPECT_NE(main_->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
  main_->PostMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, 0), 0);
  RunLoop();
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  main_->PostMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
  RunLoop();
  EXPECT_EQ(main_->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(child->GetActiveView(), view);
  EXPECT_EQ(main_->MDIGetActive(), child);
}

}  // namespace
