// The shell on the x11 back end: started with a fake plug-in, a new document
// opened through File New, the main window's picture written out with a
// toolbar button's prompt; the small windows and Print Setup.
#include <afxres.h>
#include <kest/dialogs.h>
#include <kest/wmhooks.h>
#include <kest/wmtest.h>
#include <seccustomize.h>

#include <cstdlib>
#include <fstream>

#include <YSymbol.h>
#include <shell/IOutputWnd.h>

#include "../YAboutDlg.h"
#include "../YKestDocTemplate.h"
#include "../YPropertySheet.h"
#include "../YSplashWnd.h"
#include "../YTipDlg.h"
#include "../res/resource.h"
#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

// Shoot gives its dialog the main window as parent, so Start must have succeeded before a test
// calls it.
class ShellGui : public ShellFixture {
 protected:
  // Shows a dialog modeless over the main window and writes its picture.
  void Shoot(CDialog& dialog, UINT templateId, const char* name);
};

// KEST_SCREENSHOT_DIR wins over the test directory when it is set: with the value shots,
// modeler-tip.png becomes shots/modeler-tip.png. The directory is not created here.
std::string ShotPath(const char* name) {
  const char* dir = std::getenv("KEST_SCREENSHOT_DIR");
  return (dir != nullptr ? std::string(dir) : kest::testing::TestDir()) + "/" + name;
}

// A failed ASSERT leaves this helper alone and its caller runs on, so Shoot still destroys its
// dialog after a failed picture.
void ExpectPng(HWND window, const char* name) {
  const std::string path = ShotPath(name);
  ASSERT_TRUE(kest::wm::WriteWindowPng(window, path)) << name;
  std::ifstream png(path, std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  // A PNG file starts with the byte 0x89 and then the letters PNG, hence the comparison from magic
  // + 1. A file that is too short leaves zeros in magic and fails here.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG") << name;
}

void Pump(YAtrium* shell) {
  // The count is fixed, so a window that asks for updates on each idle round cannot hold the test
  // here.
  for (int i = 0; i < 3; ++i) shell->GetAtriumNotify()->PumpIdle();
}

void ShellGui::Shoot(CDialog& dialog, UINT templateId, const char* name) {
  ASSERT_TRUE(dialog.Create(templateId, shell_->m_pMainWnd)) << name;
  dialog.ShowWindow(SW_SHOW);
  Pump(shell_.get());
  ExpectPng(dialog.m_hWnd, name);
  dialog.DestroyWindow();
}

TEST_F(ShellGui, ShowsTheMainWindowWithANewDocument) {
  AppSpec spec;
  spec.mainMenu = IDM_FAKE_MAIN;
  spec.docMenu = IDM_FAKE_DOC;
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  // Symbols of no method: framed rectangles in their fill colours.
  const COLORREF fills[] = {RGB(220, 60, 60), RGB(60, 160, 60), RGB(60, 90, 220), RGB(230, 190, 40)};
  spec.toolBars = {{IDR_FAKE_SYMBOLS, true, {31, 32, 33, 34}}};
  // Symbol n takes fills[n - 31], so 33 gets the blue at index 2. The colours are set before Start
  // brings up the toolbar.
  for (long n = 31; n <= 34; ++n) YSymbol::GetSymbolStatic(n, nullptr)->m_crFill = fills[n - 31];
  spec.pageKinds = {1};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  CWnd* main = shell_->m_pMainWnd;
  ASSERT_NE(main, nullptr);
  main->MoveWindow(0, 0, 800, 560);
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  shell_->GetAtriumNotify()->PumpIdle();
  EXPECT_TRUE(main->IsWindowVisible());
  CString title;
  main->GetWindowText(title);
  EXPECT_STREQ(title, "Diagram1 - KEST Atrium");

  // The output window with a page of lines of every kind.
  void* unknown = nullptr;
  ASSERT_EQ(shell_->GetAtriumNotify()->QueryInterface(IID_IOutputWnd, &unknown), S_OK);
  // The cast must name the interface whose IID was asked for, as a void pointer carries no type to
  // adjust. Release below gives the reference back.
  auto* output = static_cast<IOutputWnd*>(unknown);
  const long page = output->AddPage("Check", "");
  output->AddLine(page, 0, 1001, "M-", "The model was checked.", "Diagram1");
  output->AddLine(page, 1, 1002, "M-", "Two objects have no name.", "Diagram1");
  output->AddLine(page, 2, 1003, "M-", "A connection has no target.", "Diagram1");
  output->AddPage("Report", "");
  // Called after the second AddPage, so Check is in front whichever page that call leaves there.
  output->ShowPage(page);
  output->Release();
  Pump(shell_.get());
  // The pointer on the General toolbar's Open button: its prompt in the status bar.
  auto* general = dynamic_cast<SECToolBar*>(static_cast<CFrameWnd*>(main)->GetControlBar(59397));
  // Covers a missing bar and a bar of another class, since dynamic_cast gives null for both.
  ASSERT_NE(general, nullptr);
  CRect open;
  // GetItemRect wants a position, not a command, and answers in the toolbar's client coordinates,
  // which is why the move below names the toolbar's window.
  general->GetItemRect(general->CommandToIndex(ID_FILE_OPEN), &open);
  kest::wm::MouseMove(general->m_hWnd, open.CenterPoint());
  kest::wm::PumpMessages();
  Pump(shell_.get());
  auto* status = dynamic_cast<CStatusBar*>(static_cast<CFrameWnd*>(main)->GetControlBar(AFX_IDW_STATUS_BAR));
  ASSERT_NE(status, nullptr);
  EXPECT_STREQ(status->GetPaneText(0), "Opens a document");
  ExpectPng(main->m_hWnd, "modeler-main.png");
}

TEST_F(ShellGui, ShowsTheOptionsSheetTheAboutBoxTheTipAndTheSplash) {
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  CWnd* main = shell_->m_pMainWnd;
  main->MoveWindow(0, 0, 800, 560);
  Pump(shell_.get());

  YRegistry::WriteProfileString("KEST-Atrium", "Languages", "English", "en");
  YRegistry::WriteProfileString("KEST-Atrium", "Languages", "Deutsch", "de");
  YPropertySheet sheet(shell_.get(), "Options", 1, 0);
  // Set before Create, which reads the flags; the OR keeps those the constructor chose.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  ASSERT_TRUE(sheet.Create(main));
  Pump(shell_.get());
  ExpectPng(sheet.m_hWnd, "modeler-options.png");
  sheet.DestroyWindow();

  YAboutDlg about;
  Shoot(about, IDD_ABOUT, "modeler-about.png");
  YModuleDlg modules;
  Shoot(modules, IDD_MODULES, "modeler-modules.png");
  YTipDlg tip(main);
  Shoot(tip, IDD_TIP, "modeler-tip.png");

  // Print Setup, the framework's modal dialog, pictured from the dialog hook.
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    // This runs inside the SendMessage below. Returning true makes IDCANCEL the dialog's answer,
    // so its own loop does not wait for a user.
    Pump(shell_.get());
    ExpectPng(dlg, "modeler-print-setup.png");
    *result = IDCANCEL;
    return true;
  });
  // Sent rather than posted: the hook has run when this returns and can be removed on the next
  // line.
  main->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
  kest::SetModalDialogHook(nullptr);

  YRegistry::WriteProfileInt("KEST-Atrium", "Tip", "StartUp", 1);
  YSplashWnd::SetSplashRequested(TRUE);
  YSplashWnd::ShowSplashScreen(main);
  ASSERT_NE(YSplashWnd::GetSplash(), nullptr);
  Pump(shell_.get());
  ExpectPng(YSplashWnd::GetSplash()->m_hWnd, "modeler-splash.png");
  YSplashWnd::GetSplash()->CloseSplash();
}

TEST_F(ShellGui, ShowsAComboBoxOnAToolBarTheBarMenuAndTheCustomisationSheet) {
  AppSpec spec;
  // The two bars land in separate lists: the symbol bar is read back from GetSymbolToolBars, the
  // command bar from GetResourceToolBars.
  spec.toolBars = {{IDR_FAKE_SYMBOLS, true, {41, 42, 43, 44}}, {IDR_FAKE_TOOLS, false, {}, {33002, 0, 33004}}};
  const COLORREF fills[] = {RGB(220, 60, 60), RGB(60, 160, 60), RGB(60, 90, 220), RGB(230, 190, 40)};
  for (long n = 41; n <= 44; ++n) YSymbol::GetSymbolStatic(n, nullptr)->m_crFill = fills[n - 41];
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  auto* frame = shell_->GetMainFrame();
  frame->MoveWindow(0, 0, 800, 560);
  YToolBar* symbols = frame->GetSymbolToolBars().at(0);
  frame->DockControlBar(symbols, AFX_IDW_DOCKBAR_TOP);
  CComboBox* combo = shell_->GetAtriumNotify()->AddToolBarCombo(symbols, 1, 4000, 120, 120);
  ASSERT_NE(combo, nullptr);
  combo->AddString("Process chain");
  // Adding a string does not select it; without this the box would be pictured blank.
  combo->SetCurSel(0);
  // The plug-in's resource toolbar, shown and docked, with its own images.
  const UINT tools = frame->GetResourceToolBars().at(0)->nID;
  frame->SendMessage(WM_COMMAND, tools);
  frame->DockControlBar(frame->GetControlBar(tools), AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  Pump(shell_.get());
  ExpectPng(frame->m_hWnd, "modeler-toolbars.png");

  // The bar context menu, shot from inside its own loop.
  const UINT shoot = WM_APP + 77;
  bool menuShot = false;
  kest::MessageFilterHook before = kest::SetMessageFilterHook([&](MSG* msg, int code) {
    // The hook sees other messages of the menu's loop too, and false lets them take their normal
    // course.
    if (code != MSGF_MENU || msg->message != shoot) return false;
    // #32768 is the system's window class for popup menus. If none is found the menu is still
    // ended, so the test fails on menuShot instead of hanging.
    if (HWND menu = ::FindWindowA("#32768", nullptr)) {
      ::UpdateWindow(menu);
      ExpectPng(menu, "modeler-barmenu.png");
      menuShot = true;
    }
    ::EndMenu();
    return true;
  });
  // Posted, so it waits in the queue until the loop of TrackPopupMenu fetches it. Sent, it would
  // arrive before the menu is open.
  frame->PostMessage(shoot);
  CRect general;
  frame->GetControlBar(YMainFrame::kGeneralBarID)->GetWindowRect(&general);
  // Both coordinates are screen ones, as GetWindowRect gives them: a bar with left 4 and bottom 50
  // puts the menu at 44, 50.
  frame->GetBarContextMenu()->TrackPopupMenu(TPM_RIGHTBUTTON, general.left + 40, general.bottom, frame);
  // The hook's lambda refers to locals of this test, so it must be gone before they are.
  kest::SetMessageFilterHook(before);
  EXPECT_TRUE(menuShot);

  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    ::UpdateWindow(dlg);
    Pump(shell_.get());
    ExpectPng(dlg, "modeler-customize.png");
    *result = IDCANCEL;
    return true;
  });
  frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS);
  kest::SetModalDialogHook(nullptr);
}

}  // namespace
}  // namespace shelltest
