// The kit's test application driven headless: the default layout, docking on
// every side, floating and docking again by dragging with the mouse, the
// dock state restored after a restart, and the bar notifications.
#include <gtest/gtest.h>
#include <kest/comctl.h>
#include <kest/wmtest.h>

#include <memory>

#include "appfixture.h"

using namespace dockapp;

// Rectangles print as their corners in failure messages.
void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")"; }

namespace {

// Drives the running application through its frame and bars. Restart replaces the application, so
// a bar pointer fetched before it must be looked up again afterwards.
class DockAppTest : public AppTest {
 protected:
  void Restart() {
    // The bytes are taken while the frame still exists; after Stop there is no layout left to
    // read.
    std::vector<BYTE> bytes = main_->SaveDockBytes();
    Stop();
    Start(bytes);
  }
  // The result is null both for an unknown id and for a bar of another class, so a test checks the
  // pointer before using it.
  SECCustomToolBar* Bar(UINT id) { return dynamic_cast<SECCustomToolBar*>(main_->GetControlBar(id)); }
  CDockBar* DockBar(UINT id) { return dynamic_cast<CDockBar*>(main_->GetControlBar(id)); }
  static CRect ScreenRect(CWnd* pWnd) {
    CRect r;
    pWnd->GetWindowRect(&r);
    return r;
  }
  // Measures from the frame's top left corner, so the result does not depend on where the frame
  // opens. With the frame at (100,50), a bar whose corner is at (110,90) gives (10,40).
  CRect InFrame(CWnd* pWnd) {
    CRect r = ScreenRect(pWnd);
    r.OffsetRect(-ScreenRect(main_).TopLeft());
    return r;
  }
  // A press on the bar's gripper, moves to the target, release there.
  void Drag(CControlBar* pBar, CPoint target) {
    // The grip lies 3 right of and 6 below the bar's corner. A dropped bar keeps that offset from
    // the mouse, which is why the floating test expects its left edge near target.x - 3.
    CPoint grip = ScreenRect(pBar).TopLeft() + CPoint(3, 6);
    kest::wm::InjectMouse(grip, WM_LBUTTONDOWN);
    // The press is handled before the moves are queued, so the bar is already being dragged when
    // they arrive.
    kest::wm::PumpMessages();
    CPoint mid((grip.x + target.x) / 2, (grip.y + target.y) / 2);
    kest::wm::InjectMouse(mid, WM_MOUSEMOVE);
    kest::wm::InjectMouse(target, WM_MOUSEMOVE);
    kest::wm::InjectMouse(target, WM_LBUTTONUP);
    kest::wm::PumpMessages();
  }
  // The MDI client gets the space the docked bars leave over, so its edges show how much room each
  // dock bar takes.
  CRect MdiClient() {
    CRect r;
    ::GetWindowRect(main_->m_hWndMDIClient, &r);
    return r;
  }

};

TEST_F(DockAppTest, TheDefaultLayoutPlacesTheDefinedToolbarsAndTheOutputBar) {
  SECCustomToolBar* general = Bar(ID_BAR_GENERAL);
  SECCustomToolBar* extra = Bar(ID_BAR_EXTRA);
  ASSERT_NE(general, nullptr);
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(general->IsKindOf(RUNTIME_CLASS(SECCustomToolBar)));
  CString title;
  general->GetWindowText(title);
  EXPECT_STREQ(title, "General");
  EXPECT_EQ(general->GetButtonCount(), 7);
  // Index 3 is the separator between Save and Cut in kGeneralButtons, and a separator's id is 0.
  EXPECT_EQ(general->GetItemID(3), 0u);

  // Both in the top dock bar's first row, the second right of the first.
  CDockBar* top = DockBar(AFX_IDW_DOCKBAR_TOP);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(general->m_pDockBar, top);
  EXPECT_EQ(extra->m_pDockBar, top);
  // Two toolbars make three entries because MFC starts the array with a null that marks the row. A
  // second row would put a further null between the bars, so general at 1 and extra at 2 also
  // proves that they share a row.
  ASSERT_EQ(top->m_arrBars.size(), 3u);
  EXPECT_EQ(top->m_arrBars[1], general);
  EXPECT_EQ(top->m_arrBars[2], extra);
  EXPECT_EQ(ScreenRect(extra).top, ScreenRect(general).top);
  EXPECT_GT(ScreenRect(extra).left, ScreenRect(general).right);

  // The output bar: bottom dock bar, three quarters of the width, 130 high, above the status bar.
  CRect client;
  main_->GetClientRect(&client);
  CRect output = ScreenRect(&main_->m_wndOutput);
  EXPECT_EQ(main_->m_wndOutput.m_pDockBar, DockBar(AFX_IDW_DOCKBAR_BOTTOM));
  // The cast drops the fraction as the layout does: a client width of 801 gives 600.75 and so 600.
  EXPECT_EQ(output.Width(), static_cast<int>(client.Width() * 0.75f));
  EXPECT_EQ(output.Height(), 130);
  EXPECT_LE(output.bottom, ScreenRect(&main_->m_wndStatusBar).top);
  // The client area fills the height between the top and bottom dock bars, with neither a gap nor
  // an overlap.
  EXPECT_EQ(MdiClient().top, ScreenRect(top).bottom);
  EXPECT_EQ(MdiClient().bottom, ScreenRect(DockBar(AFX_IDW_DOCKBAR_BOTTOM)).top);
}

TEST_F(DockAppTest, ABarDocksOnEverySideInItsOrientation) {
  struct Case {
    UINT dockBar;
    bool horizontal;
  } cases[] = {{AFX_IDW_DOCKBAR_LEFT, false},
               {AFX_IDW_DOCKBAR_RIGHT, false},
               {AFX_IDW_DOCKBAR_BOTTOM, true},
               {AFX_IDW_DOCKBAR_TOP, true}};
  SECCustomToolBar* extra = Bar(ID_BAR_EXTRA);
  // One bar moves through all the cases in turn, so each docking starts from the side before it,
  // and the last one brings the bar back to the top where it began.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dockBar);
    main_->DockControlBar(extra, c.dockBar);
    CDockBar* dock = DockBar(c.dockBar);
    EXPECT_EQ(extra->m_pDockBar, dock);
    // m_pDockBar is the kit's own link and the window parent is the system's; docking has to
    // change both.
    EXPECT_EQ(::GetParent(extra->m_hWnd), dock->m_hWnd);
    CRect bar = ScreenRect(extra), side = ScreenRect(dock);
    // Wider than high means horizontal, so the bar must turn upright at the left and right and lie
    // flat again at the bottom and top.
    EXPECT_EQ(bar.Width() > bar.Height(), c.horizontal);
    // The dock bar holds the bar, and the MDI client leaves room for it.
    EXPECT_TRUE(CRect().IntersectRect(&bar, &side));
    CRect mdi = MdiClient();
    EXPECT_FALSE(CRect().IntersectRect(&bar, &mdi));
  }
}

TEST_F(DockAppTest, DraggingFloatsABarAndDraggingItBackDocksIt) {
  SECCustomToolBar* extra = Bar(ID_BAR_EXTRA);
  CRect mdi = MdiClient();
  Drag(extra, mdi.CenterPoint());
  ASSERT_TRUE(extra->IsFloating());
  // A floating bar still sits in a dock bar, one that belongs to the small frame around it, so the
  // frame is two steps up from the bar.
  CWnd* floating = extra->m_pDockBar->GetParent();
  EXPECT_TRUE(floating->IsKindOf(RUNTIME_CLASS(SECMiniDockFrameWnd)));
  EXPECT_TRUE(floating->IsWindowVisible());
  CString caption;
  floating->GetWindowText(caption);
  EXPECT_STREQ(caption, "Extra");
  // The bar's client lies where the outline was dropped.
  EXPECT_NEAR(ScreenRect(extra).left, mdi.CenterPoint().x - 3, 2);
  // The handle is kept because docking the bar destroys this frame; afterwards IsWindow can be
  // asked about the handle, but the pointer must not be used.
  HWND floatingWnd = floating->m_hWnd;

  // Onto the left edge: docked there, upright, and the tool window is gone.
  Drag(extra, CPoint(mdi.left + 2, mdi.top + 40));
  EXPECT_FALSE(extra->IsFloating());
  EXPECT_EQ(extra->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_GT(ScreenRect(extra).Height(), ScreenRect(extra).Width());
  EXPECT_FALSE(::IsWindow(floatingWnd));

  // Ctrl held floats even over a dock bar.
  kest::wm::InjectKey(VK_CONTROL, true);
  // The target is the same point as before, but the bar docked at the left now covers it. Without
  // Ctrl the drop would dock there again.
  Drag(extra, CPoint(mdi.left + 2, mdi.top + 40));
  // The key goes up after Drag has released the mouse button, so Ctrl is down for the whole drag
  // including the drop.
  kest::wm::InjectKey(VK_CONTROL, false);
  kest::wm::PumpMessages();
  EXPECT_TRUE(extra->IsFloating());
}

TEST_F(DockAppTest, EscapeCancelsADragAndLeavesTheFrameUnmarked) {
  SECCustomToolBar* extra = Bar(ID_BAR_EXTRA);
  // Pending painting is finished first, so that the pixel read below shows the painted client area
  // and can be compared later.
  main_->UpdateWindow();
  CPoint probe = MdiClient().CenterPoint();
  COLORREF before = kest::wm::ClientPixel(main_->m_hWndMDIClient, CPoint(MdiClient().Width() / 2, MdiClient().Height() / 2));
  // The steps of Drag are written out here because Escape has to come between the move and the
  // release.
  CPoint grip = ScreenRect(extra).TopLeft() + CPoint(3, 6);
  kest::wm::InjectMouse(grip, WM_LBUTTONDOWN);
  kest::wm::InjectMouse(probe, WM_MOUSEMOVE);
  kest::wm::PumpMessages();
  EXPECT_TRUE(extra->IsDragging());
  kest::wm::InjectKey(VK_ESCAPE, true);
  kest::wm::InjectKey(VK_ESCAPE, false);
  // The button is still down after Escape. Its release over the client area must not float the
  // bar, since the drag has already ended.
  kest::wm::InjectMouse(probe, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  EXPECT_FALSE(extra->IsDragging());
  EXPECT_FALSE(extra->IsFloating());
  EXPECT_EQ(extra->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_TOP));
  // The pixel is read at the point the bar was dragged to, so marks left there by the drag would
  // show up as a changed colour.
  EXPECT_EQ(kest::wm::ClientPixel(main_->m_hWndMDIClient, CPoint(MdiClient().Width() / 2, MdiClient().Height() / 2)),
            before);
}

TEST_F(DockAppTest, TheDockStateComesBackExactlyAfterARestart) {
  SECCustomToolBar* general = Bar(ID_BAR_GENERAL);
  SECCustomToolBar* extra = Bar(ID_BAR_EXTRA);
  // A layout unlike the default: General on the right, Extra floating,
  // the output bar hidden, a new custom toolbar on the left.
  main_->DockControlBar(general, AFX_IDW_DOCKBAR_RIGHT);
  main_->FloatControlBar(extra, CPoint(300, 260));
  main_->ShowControlBar(&main_->m_wndOutput, FALSE, FALSE);
  const UINT ids[] = {ID_TOOL_TWO, ID_FILE_NEW};
  // OnCreate does not define this toolbar, so after the restart its title and buttons can come
  // from nowhere but the saved bytes.
  SECCustomToolBar* mine = main_->Manager()->CreateUserToolBar(59410, "Mine", ids, 2);
  ASSERT_NE(mine, nullptr);
  main_->DockControlBar(mine, AFX_IDW_DOCKBAR_LEFT);
  // Kit values of the output bar the kit does not read are kept as they are.
  main_->m_wndOutput.m_kit.dwValue[0] = 11;
  // Distinct numbers in separate slots reveal a value that is lost or written to the wrong place.
  main_->m_wndOutput.m_kit.dwPair[2][1] = 0xABCDEF;
  main_->m_wndOutput.m_kit.dwValue[4] = 5;

  std::vector<BYTE> saved = main_->SaveDockBytes();
  // Docked bars keep their place in the frame, floating ones on the screen.
  CRect generalRect = InFrame(general), extraRect = ScreenRect(extra), mineRect = InFrame(mine);
  CRect floatFrame = ScreenRect(extra->m_pDockBar->GetParent());
  Restart();

  // The earlier pointers belonged to the stopped application, so the bars are looked up again by
  // id.
  general = Bar(ID_BAR_GENERAL);
  extra = Bar(ID_BAR_EXTRA);
  mine = Bar(59410);
  ASSERT_NE(mine, nullptr);
  CString title;
  mine->GetWindowText(title);
  EXPECT_STREQ(title, "Mine");
  ASSERT_EQ(mine->GetButtonCount(), 2);
  EXPECT_EQ(mine->GetItemID(0), static_cast<UINT>(ID_TOOL_TWO));
  EXPECT_EQ(general->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_EQ(mine->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_LEFT));
  ASSERT_TRUE(extra->IsFloating());
  // The frame's rectangle is compared as well as the bar's, since a frame of another size could
  // still hold the bar at the same place.
  EXPECT_EQ(ScreenRect(extra->m_pDockBar->GetParent()), floatFrame);
  EXPECT_EQ(InFrame(general), generalRect);
  EXPECT_EQ(ScreenRect(extra), extraRect);
  EXPECT_EQ(InFrame(mine), mineRect);
  EXPECT_FALSE(main_->m_wndOutput.IsWindowVisible());
  // Of the three kit values set above, this one is checked directly. The other two are covered by
  // the byte comparison at the end.
  EXPECT_EQ(main_->m_wndOutput.m_kit.dwPair[2][1], 0xABCDEFu);
  EXPECT_EQ(main_->m_wndOutput.GetExBarStyle(), 49u);
  // Saved again, the state is the same to the byte.
  EXPECT_EQ(main_->SaveDockBytes(), saved);
}

TEST_F(DockAppTest, AFloatFrameIsShownOnlyWhileItHoldsAVisibleBar) {
  // Reads the style bit of the frame around the bar, not of the bar itself. A docked bar gives
  // false at once, because its dock bar's parent is not a float frame.
  auto frameShown = [](CControlBar* pBar) {
    return pBar->IsFloating() && (pBar->m_pDockBar->GetParent()->GetStyle() & WS_VISIBLE) != 0;
  };
  SECCustomToolBar* extra = Bar(ID_BAR_EXTRA);
  main_->FloatControlBar(extra, CPoint(300, 260));
  ASSERT_TRUE(extra->IsFloating());
  EXPECT_TRUE(frameShown(extra));
  main_->ShowControlBar(extra, FALSE, FALSE);
  EXPECT_FALSE(frameShown(extra));
  main_->ShowControlBar(extra, TRUE, FALSE);
  EXPECT_TRUE(frameShown(extra));

  // A default toolbar defined floating and hidden, and the same bar after a restart.
  const UINT ids[] = {ID_TOOL_TWO};
  // Both closing flags are FALSE here where the frame's own toolbars pass TRUE, which yields a bar
  // that floats and is hidden. SetDefaultDockState then builds the layout that contains it.
  main_->Manager()->DefineDefaultToolBar(59412, "Later", 1, ids, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, 0, FALSE, FALSE);
  main_->Manager()->SetDefaultDockState();
  kest::wm::PumpMessages();
  SECCustomToolBar* later = Bar(59412);
  ASSERT_NE(later, nullptr);
  ASSERT_TRUE(later->IsFloating());
  EXPECT_FALSE(later->IsWindowVisible());
  EXPECT_FALSE(frameShown(later));
  // The new application does not define 59412, so the bar and its hidden frame have to be rebuilt
  // from the saved state.
  Restart();
  later = Bar(59412);
  ASSERT_NE(later, nullptr);
  ASSERT_TRUE(later->IsFloating());
  EXPECT_FALSE(frameShown(later));
  // Showing the bar must also bring up the frame that was restored hidden around it.
  main_->ShowControlBar(later, TRUE, FALSE);
  EXPECT_TRUE(frameShown(later));
}

TEST_F(DockAppTest, ABarFloatingAsAnMDIChildIsTheActiveFrameAndComesBackAfterARestart) {
  OutputBar& output = main_->m_wndOutput;
  ASSERT_TRUE(main_->FloatControlBarInMDIChild(&output, CPoint(60, 80)));
  kest::wm::PumpMessages();
  ASSERT_TRUE(output.IsMDIFloating());
  // The cast tells the MDI child frame from the small tool window; a bar floating in the latter
  // would give null.
  auto* pFloat = dynamic_cast<SECMDIFloatWnd*>(output.m_pDockBar->GetParent());
  ASSERT_NE(pFloat, nullptr);
  EXPECT_EQ(::GetParent(pFloat->m_hWnd), main_->m_hWndMDIClient) << "a child of the MDI client";
  EXPECT_EQ(pFloat->GetFramePos(), CPoint(60, 80));
  CString caption;
  pFloat->GetWindowText(caption);
  EXPECT_STREQ(caption, "Output");
  main_->MDIActivate(pFloat);
  EXPECT_EQ(main_->GetActiveFrame(), pFloat);
  // Sized by the user, the bar takes the size.
  CRect outer;
  pFloat->GetWindowRect(&outer);
  // SWP_NOMOVE makes the two zeros ignored, so the window grows by 50 and 30 and stays at (60,80),
  // the position expected after the restart.
  pFloat->SetWindowPos(nullptr, 0, 0, outer.Width() + 50, outer.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  kest::wm::PumpMessages();
  CRect client;
  pFloat->GetClientRect(&client);
  // The bar remembers the client size, not the outer size, so the window's borders do not count
  // towards it.
  EXPECT_EQ(output.m_szFloat, client.Size());

  std::vector<BYTE> saved = main_->SaveDockBytes();
  Restart();
  OutputBar& again = main_->m_wndOutput;
  ASSERT_TRUE(again.IsMDIFloating());
  pFloat = dynamic_cast<SECMDIFloatWnd*>(again.m_pDockBar->GetParent());
  ASSERT_NE(pFloat, nullptr);
  EXPECT_EQ(pFloat->GetFramePos(), CPoint(60, 80));
  // Kit value 3 is 1 while the bar floats in an MDI child and 0 once it floats in a tool window,
  // as the end of this test shows.
  EXPECT_EQ(again.m_kit.dwValue[3], 1u);
  EXPECT_EQ(main_->SaveDockBytes(), saved);

  // Back in a tool window of its own, the record no longer says MDI child. The MDI float
  // window deletes itself with its window, so only its handle is asked afterwards.
  const HWND hFloat = pFloat->GetSafeHwnd();
  again.ToggleMDIFloating();
  kest::wm::PumpMessages();
  EXPECT_TRUE(again.IsFloating());
  EXPECT_FALSE(again.IsMDIFloating());
  EXPECT_FALSE(::IsWindow(hFloat));
  SECDockState state(main_->Manager());
  // The state is collected afresh from the frame, so the record reflects the bar after the toggle
  // and not the bytes saved earlier.
  main_->GetDockState(state);
  for (CControlBarInfo* pInfo : state.m_arrBarInfo)
    if (pInfo->m_nBarID == ID_BAR_OUTPUT) {
      EXPECT_EQ(static_cast<SECControlBarInfo*>(pInfo)->m_kit.dwValue[3], 0u);
    }
  // With the MDI child gone, the main frame itself is the active frame, so callers still get a
  // usable pointer.
  EXPECT_EQ(main_->GetActiveFrame(), main_) << "never absent";
}

TEST_F(DockAppTest, ADockedBarIsSizedByDraggingItsInnerEdge) {
  OutputBar& output = main_->m_wndOutput;
  ASSERT_EQ(ScreenRect(&output).Height(), 130);
  // On the bottom dock bar the edge is the bar's top; toolbars have none.
  CRect edge = output.GetSizingEdge();
  ASSERT_FALSE(edge.IsRectEmpty());
  EXPECT_EQ(edge.top, 0);
  EXPECT_TRUE(Bar(ID_BAR_GENERAL)->GetSizingEdge().IsRectEmpty());
  CRect inside;
  output.GetInsideRect(inside);
  EXPECT_GE(inside.top, edge.bottom) << "the content stays off the edge";
  // Presses 2 pixels inside the top edge, moves by dy and then either releases or sends Escape to
  // the bar. Both endings must finish the sizing. A negative dy moves the edge up and makes the
  // bar higher.
  auto drag = [&](int dy, bool cancel) {
    CRect bar = ScreenRect(&output);
    CPoint from(bar.left + 100, bar.top + 2);
    kest::wm::InjectMouse(from, WM_LBUTTONDOWN);
    kest::wm::PumpMessages();
    EXPECT_TRUE(output.IsSizing());
    kest::wm::InjectMouse(from + CPoint(0, dy), WM_MOUSEMOVE);
    kest::wm::PumpMessages();
    if (cancel) {
      output.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      kest::wm::InjectMouse(from + CPoint(0, dy), WM_LBUTTONUP);
    }
    kest::wm::PumpMessages();
    EXPECT_FALSE(output.IsSizing());
  };
  const int bottom = ScreenRect(&output).bottom;
  // The top edge moves up by 50, so 130 becomes 180 while the bottom stays put.
  drag(-50, false);
  EXPECT_EQ(ScreenRect(&output).Height(), 180);
  EXPECT_EQ(ScreenRect(&output).bottom, bottom) << "the outer edge stays";
  // Without the cancel the height would be 210.
  drag(-30, true);
  EXPECT_EQ(ScreenRect(&output).Height(), 180) << "Escape leaves the size";
  // 180 less 400 would be negative, so the height stops at the minimum of 24.
  drag(400, false);
  EXPECT_EQ(ScreenRect(&output).Height(), 24) << "never below the least size";
  // Docked on the left, the edge is the right one and sizes the width.
  main_->DockControlBar(&output, AFX_IDW_DOCKBAR_LEFT);
  kest::wm::PumpMessages();
  CRect bar = ScreenRect(&output);
  edge = output.GetSizingEdge();
  EXPECT_EQ(edge.right, bar.Width());
  // Two pixels inside the right edge. At the left side of the frame, moving to the right widens
  // the bar, so 60 adds directly to the width.
  CPoint from(bar.right - 2, bar.top + 40);
  kest::wm::InjectMouse(from, WM_LBUTTONDOWN);
  kest::wm::PumpMessages();
  kest::wm::InjectMouse(from + CPoint(60, 0), WM_MOUSEMOVE);
  kest::wm::InjectMouse(from + CPoint(60, 0), WM_LBUTTONUP);
  kest::wm::PumpMessages();
  EXPECT_EQ(ScreenRect(&output).Width(), bar.Width() + 60);
}

TEST_F(DockAppTest, AToolTipNamesTheButtonTheMouseRestsOn) {
  SECCustomToolBar* general = Bar(ID_BAR_GENERAL);
  ASSERT_TRUE(general->m_dwStyle & CBRS_TOOLTIPS);
  // Moves the mouse to the middle of a button and lets the tip's delay pass. The item rectangle is
  // in client coordinates and the injected mouse takes screen coordinates, hence the conversion.
  // The point is returned for a later click.
  auto rest = [&](int index) {
    CRect r;
    general->GetItemRect(index, &r);
    general->ClientToScreen(&r);
    kest::wm::InjectMouse(r.CenterPoint(), WM_MOUSEMOVE);
    kest::wm::PumpMessages();
    kest::wm::AdvanceAndPump(600);
    return r.CenterPoint();
  };
  rest(0);
  // The handle is fetched after the first rest and used for the later buttons too, since the
  // toolbar shows its tips in one window.
  HWND tip = general->GetToolTipWnd();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(kest::ToolTipShownText(tip), "New");
  // A button whose command string has no tip part shows none.
  rest(1);
  EXPECT_FALSE(::IsWindowVisible(tip));
  // Index 2 is Save. The tip must come back with new text after the button that showed none.
  CPoint save = rest(2);
  EXPECT_EQ(kest::ToolTipShownText(tip), "Save");
  // A press hides it.
  kest::wm::InjectMouse(save, WM_LBUTTONDOWN);
  kest::wm::InjectMouse(save, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  EXPECT_FALSE(::IsWindowVisible(tip));
}

TEST_F(DockAppTest, ABrokenStoredStateIsRefusedAndTheDefaultLayoutBuilt) {
  std::vector<BYTE> bytes = main_->SaveDockBytes();
  // The cuts fall inside the first four-byte field, in the middle of the records and one byte
  // before the end. In each case the archive runs out of data, LoadDockBytes returns FALSE and
  // InitInstance builds the default layout.
  for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    Stop();
    Start(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    ASSERT_NE(Bar(ID_BAR_GENERAL), nullptr);
    EXPECT_EQ(Bar(ID_BAR_GENERAL)->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_TOP));
  }
}

// Records what the manager announces.
class Listener : public CWnd {
 public:
  // Pairs of bar id and notification code, in order of arrival.
  std::vector<std::pair<UINT, int>> heard;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message number comes from a call at run time, so it is compared here instead of being
    // listed in a message map.
    if (message == SECControlBarManager::GetBarNotifyMsg()) {
      heard.emplace_back(static_cast<UINT>(wParam), static_cast<int>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(DockAppTest, RegisteredWindowsHearCustomToolbarsComeAndGo) {
  Listener listener;
  ASSERT_TRUE(listener.CreateEx(0, AfxRegisterWndClass(0), "listener", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0));
  SECToolBarManager* manager = main_->Manager();
  // The manager is given a window handle, so the listener's window has to exist before it is
  // registered.
  manager->AddNotify(listener.m_hWnd);
  const UINT ids[] = {ID_FILE_NEW};
  SECCustomToolBar* bar = manager->CreateUserToolBar(59411, "Temp", ids, 1);
  ASSERT_NE(bar, nullptr);
  bar->DestroyWindow();  // deletes itself
  // A plain kit bar is no custom toolbar: nothing is said of it.
  SECControlBar plain;
  plain.Create(main_, "Plain", WS_CHILD, 0, 59412);
  plain.DestroyWindow();
  // From here on the listener must hear nothing. The toolbar created next would add a third entry
  // if the removal failed.
  manager->RemoveNotify(listener.m_hWnd);
  manager->CreateUserToolBar(59413, "Unheard", ids, 1);
  // The comparison covers order and number: creation before destruction, both for 59411, and no
  // entry for the plain bar or for 59413.
  std::vector<std::pair<UINT, int>> expected = {{59411u, SEC_BARNOTIFY_CREATED}, {59411u, SEC_BARNOTIFY_DESTROYING}};
  EXPECT_EQ(listener.heard, expected);
  // Destroyed while the object is still a Listener; in the base class destructor the override of
  // WindowProc would no longer be reached.
  listener.DestroyWindow();
}

TEST_F(DockAppTest, TheToolTipSettingIsSavedAndReadUnderTheNamedSection) {
  SECToolBarManager* manager = main_->Manager();
  manager->EnableToolTips(FALSE);
  manager->SaveState("General");
  // The default of 7 tells a stored 0 from a missing entry. The section is the name given to
  // SaveState followed by "-ToolBarManager".
  EXPECT_EQ(app_->GetProfileInt("General-ToolBarManager", "ToolTips", 7), 0u);
  EXPECT_FALSE(Bar(ID_BAR_GENERAL)->GetBarStyle() & CBRS_TOOLTIPS);
  // Written past the manager, whose own flag is still FALSE, so the TRUE found below must have
  // been read by LoadState.
  app_->WriteProfileInt("General-ToolBarManager", "ToolTips", 1);
  manager->LoadState("General");
  EXPECT_TRUE(manager->m_bToolTips);
  EXPECT_TRUE(Bar(ID_BAR_EXTRA)->GetBarStyle() & CBRS_TOOLTIPS);
}

TEST_F(DockAppTest, TheOutputBarsContextMenuHasTheKitItemsThenItsOwn) {
  CMenu menu;
  main_->m_wndOutput.BuildContextMenu(menu);
  // Three kit items, then the separator and the Clear command that OnExtendContextMenu appends.
  // The separator is at index 3, which is why the ids checked go from 2 to 4.
  ASSERT_EQ(menu.GetMenuItemCount(), 5);
  EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(ID_SEC_ALLOWDOCKING));
  EXPECT_EQ(menu.GetMenuItemID(1), static_cast<UINT>(ID_SEC_HIDE));
  EXPECT_EQ(menu.GetMenuItemID(2), static_cast<UINT>(ID_SEC_MDIFLOAT));
  EXPECT_EQ(menu.GetMenuItemID(4), 1105u);
  menu.DestroyMenu();
}

}  // namespace
