// The main window's status-bar prompts (menus, toolbar buttons, toolbar
// toggles, symbols), Print Setup and the About box's picture.
#include <afxprint.h>
#include <afxres.h>
#include <kest/dialogs.h>
#include <kest/wmtest.h>

#include <YSymbol.h>

#include "../YAboutDlg.h"
#include "../res/resource.h"
#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

constexpr UINT kGeneralToolBar = 59397;

class Prompts : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    DeleteTree(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\General-ToolBarManager");
  }
  void TearDown() override {
    kest::SetModalDialogHook(nullptr);
    ShellFixture::TearDown();
  }
  YMainFrame* Frame() const { return shell_->GetMainFrame(); }
  CString StatusText() const {
    auto* status = dynamic_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    return status != nullptr ? status->GetPaneText(0) : CString("(no status bar)");
  }
  static std::string Prompt(const YMainFrame* frame, UINT id) {
    CString text;
    frame->GetMessageString(id, text);
    return std::string(text);
  }
};

TEST_F(Prompts, EachKindOfCommandHasItsPrompt) {
  AppSpec spec;
  spec.name = "A";
  spec.toolBars = {AppSpec::ToolBar{IDR_FAKE_TOOLS, false}};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
  ostk::list<YSymbol*>& symbols = shell_->GetSymbolList();
  symbols.clear();
  symbols.push_back(YSymbol::GetSymbolStatic(12, nullptr));  // a placeholder: its name is its number
  const UINT resourceBar = Frame()->GetResourceToolBars().at(0)->nID;

  struct Case {
    UINT id;
    const char* prompt;
  };
  const Case cases[] = {
      {ID_FILE_NEW, "Creates a new document"},                 // the command's string before "\n"
      {ID_FILE_PRINT_SETUP, "Chooses the printer, the paper and the orientation"},
      {kGeneralToolBar, "Shows or hides the toolbar General"},  // toggles name their toolbar
      {resourceBar, "Shows or hides the toolbar Tools"},
      {59420, "Shows or hides the toolbar "},                  // no bar of that id: an empty name
      {2012, "Places a new 12 in the model"},                  // symbols name their symbol
      {2013, "Places a new  in the model"},                    // not in the list: an empty name
      {3001, ""},                                              // past the symbols: the framework's, none
  };
  for (const Case& k : cases) EXPECT_EQ(Prompt(Frame(), k.id), k.prompt) << k.id;
  symbols.clear();
}

TEST_F(Prompts, TheStatusBarFollowsThePointerInMenusAndOnToolbars) {
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  kest::wm::PumpMessages();
  EXPECT_STREQ(StatusText(), "Ready");

  // The menu item under the pointer, then Ready once the menu closes.
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_FILE_OPEN, MF_HILITE), 0);
  EXPECT_STREQ(StatusText(), "Opens a document");
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_STREQ(StatusText(), "Ready");

  // A toolbar button under the pointer, then Ready once it has left the bar.
  auto* general = dynamic_cast<SECToolBar*>(Frame()->GetControlBar(kGeneralToolBar));
  ASSERT_NE(general, nullptr);
  ASSERT_TRUE(general->IsWindowVisible());
  CRect button;
  general->GetItemRect(general->CommandToIndex(ID_FILE_NEW), &button);
  kest::wm::MouseMove(general->m_hWnd, button.CenterPoint());
  kest::wm::PumpMessages();
  EXPECT_STREQ(StatusText(), "Creates a new document");
  general->GetItemRect(general->CommandToIndex(ID_TIP_OF_THE_DAY), &button);
  kest::wm::MouseMove(general->m_hWnd, button.CenterPoint());
  kest::wm::PumpMessages();
  EXPECT_STREQ(StatusText(), "Shows a tip");
  CRect client;
  Frame()->GetClientRect(&client);
  kest::wm::MouseMove(Frame()->m_hWnd, client.CenterPoint());
  kest::wm::PumpMessages();
  EXPECT_STREQ(StatusText(), "Shows a tip");  // no message says the pointer left
  kest::wm::AdvanceAndPump(500);
  EXPECT_STREQ(StatusText(), "Ready");
}

TEST_F(Prompts, PrintSetupIsTheShellsOwnAndKeepsTheChoice) {
  AppSpec spec;
  spec.name = "A";
  spec.handles = {ID_FILE_PRINT_SETUP};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
  int shown = 0;
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    ++shown;
    CheckRadioButton(dlg, AFX_IDC_PRINT_PORTRAIT, AFX_IDC_PRINT_LANDSCAPE, AFX_IDC_PRINT_LANDSCAPE);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    *result = IDOK;
    return true;
  });
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
  EXPECT_EQ(shown, 1);
  // The shell handles it, so the plug-in is not offered it although it is a common command.
  EXPECT_TRUE(Calls("A:command").empty());
  ASSERT_NE(shell_->m_hDevMode, nullptr);
  const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(shell_->m_hDevMode));
  EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4);
  GlobalUnlock(shell_->m_hDevMode);
}

TEST_F(Prompts, TheAboutBoxShowsTheProgramIconLarge) {
  ASSERT_TRUE(Start());
  YAboutDlg about;
  ASSERT_TRUE(about.Create(IDD_ABOUT, nullptr));
  about.ShowWindow(SW_SHOW);
  kest::wm::PumpMessages();
  CWnd* icon = about.GetDlgItem(IDC_ABOUT_ICON);
  ASSERT_NE(icon, nullptr);
  CRect client;
  icon->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 2 * GetSystemMetrics(SM_CXICON) + 8);
  // The icon's navy frame and teal line, at twice their size; the stand-in
  // picture of a missing icon is black and white only.
  int navy = 0;
  int teal = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = kest::wm::ClientPixel(icon->m_hWnd, {x, y});
      navy += c == RGB(0x1F, 0x3A, 0x68) ? 1 : 0;
      teal += c == RGB(0x2E, 0x8B, 0x8B) ? 1 : 0;
    }
  EXPECT_GT(navy, 4 * 60);  // the frame's four sides, each at least 60 pixels long
  EXPECT_GT(teal, 2 * 40);  // the line, two pixels thick at twice its size
  about.DestroyWindow();
}

}  // namespace
}  // namespace shelltest
