// The customisation sheet run modally over the test application: the
// toolbars page hides, renames and makes toolbars, the command page lists
// its groups, and the manager is in its customisation mode meanwhile.
#include <gtest/gtest.h>
#include <kest/dialogs.h>
#include <kest/wmtest.h>

#include <seccustomize.h>

#include <memory>

#include "appfixture.h"

using namespace dockapp;

namespace {

class CustomizeTest : public AppTest {
 protected:
  // Runs the sheet; `work` acts on the open toolbars page.
  INT_PTR RunSheet(const std::function<void(HWND page, HWND commands)>& work) {
    SECToolBarSheet sheet(IDS_SEC_TOOLBARSHEET, main_);
    sheet.SetManager(main_->Manager());
    SECToolBarsPage bars;
    bars.SetManager(main_->Manager());
    SECToolBarCmdPage commands;
    commands.SetManager(main_->Manager());
    commands.DefineBtnGroup("General", 7, kGeneralButtons);
    commands.DefineBtnGroup("Extra", 3, kExtraButtons);
    sheet.AddPage(&bars);
    sheet.AddPage(&commands);
    kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
      char caption[64] = "";
      ::GetWindowTextA(dlg, caption, sizeof caption);
      EXPECT_STREQ(caption, "Customize");
      EXPECT_EQ(::GetDlgItem(dlg, ID_APPLY_NOW), nullptr);
      EXPECT_TRUE(main_->Manager()->IsConfigMode());
      EXPECT_TRUE(sheet.SetActivePage(1));
      // The sheet out of the way of the toolbars, below the frame.
      CRect frame;
      main_->GetWindowRect(&frame);
      ::SetWindowPos(dlg, NULL, frame.left, frame.bottom + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      work(bars.m_hWnd, commands.m_hWnd);
      // The command page: groups in their order, a group's buttons by their tips.
      HWND groups = ::GetDlgItem(commands.m_hWnd, IDC_SEC_GROUPLIST);
      EXPECT_EQ(::SendMessageA(groups, LB_GETCOUNT, 0, 0), 2);
      HWND buttons = ::GetDlgItem(commands.m_hWnd, IDC_SEC_BUTTONLIST);
      EXPECT_EQ(::SendMessageA(buttons, LB_GETCOUNT, 0, 0), 6);
      char first[64] = "";
      ::SendMessageA(buttons, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
      EXPECT_STREQ(first, "New");
      *result = IDOK;
      return true;
    });
    INT_PTR result = sheet.DoModal();
    EXPECT_FALSE(main_->Manager()->IsConfigMode());
    return result;
  }
  static int ListIndexOf(HWND page, UINT barID) {
    HWND list = ::GetDlgItem(page, IDC_SEC_TOOLBARLIST);
    int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (static_cast<UINT>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == barID) return i;
    return -1;
  }
  static void Select(HWND page, UINT barID) {
    HWND list = ::GetDlgItem(page, IDC_SEC_TOOLBARLIST);
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(ListIndexOf(page, barID)), 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SEC_TOOLBARLIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  static void Rename(HWND page, const char* name) {
    HWND edit = ::GetDlgItem(page, IDC_SEC_TOOLBARNAME);
    ::SetWindowTextA(edit, name);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SEC_TOOLBARNAME, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
  }
};

TEST_F(CustomizeTest, ThePageHidesRenamesAndMakesToolbars) {
  UINT made = 0;
  RunSheet([&](HWND page, HWND) {
    // Listed with the bar id as item data.
    EXPECT_GE(ListIndexOf(page, ID_BAR_GENERAL), 0);
    EXPECT_GE(ListIndexOf(page, ID_BAR_EXTRA), 0);
    Select(page, ID_BAR_EXTRA);
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_SEC_SHOWTOOLBAR), BST_CHECKED);
    ::CheckDlgButton(page, IDC_SEC_SHOWTOOLBAR, BST_UNCHECKED);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SEC_SHOWTOOLBAR, BN_CLICKED), 0);
    Rename(page, "Tools");
    // An empty name is refused and the old one shown again.
    Rename(page, "  ");
    char shown[64] = "";
    ::GetDlgItemTextA(page, IDC_SEC_TOOLBARNAME, shown, sizeof shown);
    EXPECT_STREQ(shown, "Tools");
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SEC_NEWTOOLBAR, BN_CLICKED), 0);
    made = static_cast<SECToolBarsPage*>(CWnd::FromHandlePermanent(page))->m_nCurrentBar;
    // The new toolbar is in the list at once (told through the bar notification).
    EXPECT_GE(ListIndexOf(page, made), 0);
  });
  auto* extra = dynamic_cast<SECCustomToolBar*>(main_->GetControlBar(ID_BAR_EXTRA));
  EXPECT_FALSE(extra->IsWindowVisible());
  CString title;
  extra->GetWindowText(title);
  EXPECT_STREQ(title, "Tools");
  auto* mine = dynamic_cast<SECCustomToolBar*>(main_->GetControlBar(made));
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->IsFloating());
  mine->GetWindowText(title);
  EXPECT_STREQ(title, "Toolbar 3");
  EXPECT_NE(made, static_cast<UINT>(ID_BAR_GENERAL));
  EXPECT_NE(made, static_cast<UINT>(ID_BAR_EXTRA));
  EXPECT_LT(made, static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
}

TEST_F(CustomizeTest, WhileCustomisingButtonsAreDraggedOntoOffAndAlongToolbars) {
  auto* general = dynamic_cast<SECCustomToolBar*>(main_->GetControlBar(ID_BAR_GENERAL));
  auto* extra = dynamic_cast<SECCustomToolBar*>(main_->GetControlBar(ID_BAR_EXTRA));
  auto centre = [](SECToolBar* bar, int i) {
    CRect r;
    bar->GetItemRect(i, &r);
    CPoint p = r.CenterPoint();
    bar->ClientToScreen(&p);
    return p;
  };
  auto drag = [](CPoint from, CPoint to) {
    kest::wm::InjectMouse(from, WM_LBUTTONDOWN);
    kest::wm::PumpMessages();
    kest::wm::InjectMouse(to, WM_MOUSEMOVE);
    kest::wm::InjectMouse(to, WM_LBUTTONUP);
    kest::wm::PumpMessages();
  };
  RunSheet([&](HWND, HWND commands) {
    // From the command page (first group, first button "New") to the front of Extra.
    HWND list = ::GetDlgItem(commands, IDC_SEC_BUTTONLIST);
    RECT item;
    ::SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    CPoint from((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::ClientToScreen(list, &from);
    CPoint front = centre(extra, 0) - CPoint(8, 0);
    drag(from, front);
    // Extra's last button onto General, before its second.
    drag(centre(extra, 3), centre(general, 1) - CPoint(8, 0));
    // General's first button off the toolbars: taken off.
    CRect mdi;
    ::GetWindowRect(main_->m_hWndMDIClient, &mdi);
    drag(centre(general, 0), mdi.CenterPoint());
  });
  EXPECT_EQ(extra->GetButtonCount(), 3);
  EXPECT_EQ(extra->GetItemID(0), static_cast<UINT>(ID_FILE_NEW));
  EXPECT_EQ(extra->GetItemID(1), static_cast<UINT>(ID_TOOL_ONE));
  ASSERT_EQ(general->GetButtonCount(), 7);
  EXPECT_EQ(general->GetItemID(0), static_cast<UINT>(ID_TOOL_TWO));
  EXPECT_EQ(general->GetItemID(1), static_cast<UINT>(ID_FILE_OPEN));
  // Outside the customisation a press on a button is a command, not a drag.
  drag(centre(general, 1), CPoint(0, 0));
  EXPECT_EQ(general->GetButtonCount(), 7);
}

TEST_F(CustomizeTest, DeleteTakesOnlyToolbarsTheUserMade) {
  UINT made = 0;
  RunSheet([&](HWND page, HWND) {
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SEC_NEWTOOLBAR, BN_CLICKED), 0);
    made = static_cast<SECToolBarsPage*>(CWnd::FromHandlePermanent(page))->m_nCurrentBar;
    ASSERT_NE(made, 0u);
    HWND remove = ::GetDlgItem(page, IDC_SEC_DELETETOOLBAR);
    // A defined toolbar stays: nothing could bring it back.
    Select(page, ID_BAR_GENERAL);
    EXPECT_FALSE(::IsWindowEnabled(remove));
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SEC_DELETETOOLBAR, BN_CLICKED), 0);
    EXPECT_GE(ListIndexOf(page, ID_BAR_GENERAL), 0);
    Select(page, made);
    EXPECT_TRUE(::IsWindowEnabled(remove));
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SEC_DELETETOOLBAR, BN_CLICKED), 0);
    EXPECT_EQ(ListIndexOf(page, made), -1);
  });
  EXPECT_EQ(main_->GetControlBar(made), nullptr);
  EXPECT_NE(main_->GetControlBar(ID_BAR_GENERAL), nullptr);
}

}  // namespace
