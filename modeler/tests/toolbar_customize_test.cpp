// The toolbars as the user changes them: the bar context menu and the
// toolbar list of the menus, the customisation sheet, the plug-ins' images in
// the manager's bitmap, combo boxes, and the buttons' tool tips.
#include <afxres.h>
#include <kest/dialogs.h>
#include <kest/wmtest.h>
#include <kest/wmhooks.h>
#include <seccustomize.h>
#include <secres.h>

#include <functional>
#include <string>
#include <vector>

#include <YSymbol.h>

#include "../YToolBarPage.h"
#include "../res/resource.h"
#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

// Runs the shell against a fake plug-in and works its toolbars by the routes a user has: menu
// commands, command-UI updates and the customisation sheet. Nothing waits for input, as kest hooks
// stand in for the modal loop and for popup menus. A test calls StartWithTools first, because
// Frame() and the helpers built on it need a running shell.
class Customize : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A layout stored by an earlier test would change which bars exist and which are shown, so the
    // stored state goes before the shell starts. A test that restarts the shell keeps its own
    // state, since SetUp does not run again between its two starts.
    DeleteTree(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\General-ToolBarManager");
  }
  void TearDown() override {
    // The hooks go before the shell does. A popup hook set by a test holds references to that
    // test's locals, which no longer exist when TearDown runs, so it must not be called while the
    // base class shuts down.
    kest::SetModalDialogHook(nullptr);
    kest::SetPopupMenuHook(nullptr);
    ShellFixture::TearDown();
  }
  // Two resource toolbars ("Tools", type 0) and the shell shown, so the bars'
  // visibility is what the user sees.
  void StartWithTools(std::vector<AppSpec::ToolBar> bars = {{IDR_FAKE_TOOLS, false, {}, {33002, 0, 33004}},
                                                            {IDR_FAKE_TOOLS, false}}) {
    // The default gives the same resource twice, so two toolbars share the title "Tools" and
    // differ by id, 59398 and 59399. That is why the tests look bars up by id or content and not
    // by title.
    AppSpec spec;
    spec.name = "A";
    spec.toolBars = std::move(bars);
    spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
    fakes_.AddApp(spec);
    // A fatal assertion leaves just the function it stands in. If the start fails here, the
    // calling test still goes on to its next line.
    ASSERT_TRUE(Start(SW_SHOW));
  }
  YMainFrame* Frame() const { return shell_->GetMainFrame(); }
  CMenu* BarMenu() const { return Frame()->GetBarContextMenu(); }

  // The bar context menu's items as "id text", separators as "-".
  std::vector<std::string> MenuItems() const {
    std::vector<std::string> out;
    for (UINT i = 0; i < BarMenu()->GetMenuItemCount(); ++i) {
      // GetMenuItemID gives 0 for a separator, which is what the "-" below is made from. The text
      // keeps its ampersand, so the expected strings need it too, as in "32805 &Customize...".
      const UINT id = BarMenu()->GetMenuItemID(static_cast<int>(i));
      CString text;
      BarMenu()->GetMenuString(i, text, MF_BYPOSITION);
      out.push_back(id == 0 ? std::string("-") : std::to_string(id) + " " + std::string(text));
    }
    return out;
  }
  struct State {
    // -1 means the handler never made the call. It differs from both FALSE and TRUE, so an item
    // without an update handler cannot pass for a disabled or unchecked one in an EXPECT_EQ.
    BOOL enabled = -1;
    int checked = -1;
  };
  // Asks the frame for a command's state without a menu or control behind it. The overridden
  // Enable and SetCheck write into a local State, whose address must be set before the command is
  // routed, as the handler calls them during OnCmdMsg.
  State Update(UINT id) const {
    struct UI : CCmdUI {
      void Enable(BOOL on) override { state->enabled = on; }
      void SetCheck(int check) override { state->checked = check; }
      State* state = nullptr;
    };
    State state;
    UI ui;
    ui.state = &state;
    ui.m_nID = id;
    Frame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return state;
  }

  // Runs command 32805; `work` acts on the open sheet's toolbars page.
  INT_PTR Customise(const std::function<void(SECToolBarSheet* sheet, YToolBarPage* page)>& work) {
    // The hook gets the sheet's window while the command that opened it is still running. `work`
    // therefore sees the frame in customising mode, and returning true with IDOK ends the sheet as
    // its OK button would.
    kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
      // FromHandlePermanent finds just windows that already have a C++ object and makes no
      // temporary CWnd, so the dynamic_cast tests the real class of the dialog.
      auto* sheet = dynamic_cast<SECToolBarSheet*>(CWnd::FromHandlePermanent(dlg));
      EXPECT_NE(sheet, nullptr);
      if (sheet == nullptr) return false;
      auto* page = dynamic_cast<YToolBarPage*>(sheet->GetPage(0));
      EXPECT_NE(page, nullptr);
      if (page == nullptr) return false;
      // A fatal assertion inside `work` returns from `work` alone. The sheet still ends with IDOK,
      // so tests check afterwards what `work` should have set, such as a toolbar id that is no
      // longer 0.
      work(sheet, page);
      *result = IDOK;
      return true;
    });
    // Sent and not posted: the call returns after the command has been handled, so `work`, which
    // the hook holds by reference, is alive for as long as the hook can use it.
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS);
    kest::SetModalDialogHook(nullptr);
    return 0;
  }
  static void Click(YToolBarPage* page, UINT control) {
    // The notification goes straight to the page and passes by the button. It therefore arrives
    // even when the button is disabled, which lets a test check that the handler itself refuses.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, control)));
  }
  static void Rename(YToolBarPage* page, const char* name) {
    HWND edit = ::GetDlgItem(page->m_hWnd, IDC_SEC_TOOLBARNAME);
    ::SetWindowTextA(edit, name);
    // Setting the text from code moves no focus, so the notification that the user's leaving the
    // edit box would cause is sent by hand.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEC_TOOLBARNAME, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
  }
  // Reads the bar's own WS_VISIBLE bit and not IsWindowVisible, so a hidden parent does not count.
  // A bar that does not exist counts as not shown.
  static bool Shown(CWnd* bar) { return bar != nullptr && (bar->GetStyle() & WS_VISIBLE) != 0; }
};

// --- bar context menu and toolbar list -----------------------------------------------------

TEST_F(Customize, TheBarContextMenuListsTheCustomToolBarsAndTogglesThem) {
  StartWithTools();
  EXPECT_THAT(MenuItems(), ::testing::ElementsAre("59397 General", "59398 Tools", "59399 Tools", "-",
                                                  "32805 &Customize...", "32811 &Output Window", "59393 &Status Bar"));
  // The resource toolbars start hidden until a document type shows them;
  // the items check what is shown.
  struct Case {
    UINT id;
    bool shownAfter;
  };
  // The rows share one shell and their order matters, since each toggles what the rows before it
  // left. 59397 starts shown, so its first row hides it and its second, two rows on, shows it
  // again; 59398 goes on and then off in the same way.
  const Case cases[] = {{59397, false}, {59398, true}, {59397, true}, {59398, false}, {59399, true}};
  for (const Case& k : cases) {
    CControlBar* bar = Frame()->GetControlBar(k.id);
    ASSERT_NE(bar, nullptr) << k.id;
    // Checked before the toggle as well as after it, so that a check mark that lags behind the bar
    // is noticed on both sides of the change.
    EXPECT_EQ(Update(k.id).checked, Shown(bar) ? 1 : 0) << k.id;
    Frame()->SendMessage(WM_COMMAND, k.id);
    EXPECT_EQ(Shown(bar), k.shownAfter) << k.id;
    EXPECT_EQ(Update(k.id).checked, k.shownAfter ? 1 : 0) << k.id;
  }
}

TEST_F(Customize, EveryToolbarCommandOfTheMenusOpensTheToolbarList) {
  StartWithTools();
  // Handles are compared, not texts. One popup shared by the bars and the menus means that an item
  // the sheet adds or renames shows in all of them at once; equal copies would fail here.
  const HMENU list = BarMenu()->m_hMenu;
  // The View popup of the main menu and of the document type's menu.
  auto toolbarItemOf = [&](HMENU menu) -> HMENU {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      HMENU popup = ::GetSubMenu(menu, i);
      // A top-level item that is a plain command has no popup to search.
      if (popup == NULL) continue;
      for (int j = 0; j < ::GetMenuItemCount(popup); ++j) {
        char text[64] = "";
        ::GetMenuStringA(popup, static_cast<UINT>(j), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "&Toolbars") {
          // GetMenuItemID answers -1 for an item that opens a submenu, so this shows that
          // "&Toolbars" is no longer a command with an id.
          EXPECT_EQ(::GetMenuItemID(popup, j), static_cast<UINT>(-1));
          return ::GetSubMenu(popup, j);
        }
      }
    }
    // NULL differs from the shared list, so a menu without a "&Toolbars" item fails the comparison
    // at the caller.
    return NULL;
  };
  EXPECT_EQ(toolbarItemOf(Frame()->m_hMenuDefault), list);
  std::vector<YKestDocTemplate*> templates = Templates();
  // Without a template the loop below would check nothing and still pass.
  ASSERT_FALSE(templates.empty());
  for (YKestDocTemplate* docTemplate : templates) EXPECT_EQ(toolbarItemOf(docTemplate->m_hMenuShared), list);
}

TEST_F(Customize, ARightClickOnABarShowsTheBarContextMenu) {
  StartWithTools();
  std::vector<HMENU> tracked;
  // Records which menu was to be shown and answers 0, so the test need not work a real popup. The
  // hook stays set until TearDown, hence the clearing of `tracked` before each case.
  kest::SetPopupMenuHook([&](HMENU menu, UINT, POINT, HWND owner) {
    tracked.push_back(menu);
    EXPECT_EQ(owner, Frame()->m_hWnd);
    return 0;
  });
  struct Case {
    const char* what;
    HWND window;
    bool menu;
  };
  const Case cases[] = {
      {"the General toolbar", Frame()->GetControlBar(59397)->m_hWnd, true},
      {"the output window", Frame()->GetOutputWindow()->m_hWnd, true},
      {"the MDI client", Frame()->m_hWndMDIClient, false},
  };
  for (const Case& k : cases) {
    tracked.clear();
    // The message is built by hand and given to the frame's PreTranslateMessage, where the frame
    // sees it ahead of the target window. The position, 4 by 4, is in that window's client
    // coordinates.
    MSG msg = {k.window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4), 0, {}};
    Frame()->PreTranslateMessage(&msg);
    // Fatal, because the next check reads tracked[0], which must not be touched when the vector is
    // empty.
    ASSERT_EQ(tracked.size(), k.menu ? 1u : 0u) << k.what;
    if (k.menu) {
      EXPECT_EQ(tracked[0], BarMenu()->m_hMenu) << k.what;
    }
  }
}

// --- the customisation sheet ---------------------------------------------------------------

TEST_F(Customize, TheSheetMakesRenamesAndDeletesToolBarsAndTheMenuFollows) {
  StartWithTools();
  EXPECT_EQ(Update(ID_CUSTOMIZE_TOOLBARS).enabled, TRUE);
  UINT made = 0;
  Customise([&](SECToolBarSheet* sheet, YToolBarPage* page) {
    EXPECT_TRUE(Frame()->IsCustomizing());
    // The command is off while its sheet is open, so a second sheet cannot be started on top of
    // the first. The check after Customise sees it come back.
    EXPECT_EQ(Update(ID_CUSTOMIZE_TOOLBARS).enabled, FALSE);
    // The command page's groups: General, then every resource toolbar.
    auto* commands = dynamic_cast<SECToolBarCmdPage*>(sheet->GetPage(1));
    ASSERT_NE(commands, nullptr);
    // Three groups: General and the two toolbars made from the same resource, which are not merged
    // although their titles are equal.
    ASSERT_EQ(commands->m_groups.size(), 3u);
    EXPECT_STREQ(commands->m_groups[0].strTitle, "General");
    EXPECT_EQ(commands->m_groups[0].btnIDs.size(), 22u);
    EXPECT_STREQ(commands->m_groups[1].strTitle, "Tools");
    EXPECT_EQ(commands->m_groups[1].btnIDs, (std::vector<UINT>{33002, 0, 33004}));

    // A defined toolbar cannot be deleted: it could not be had back.
    page->SelectToolBar(59397);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, IDC_SEC_DELETETOOLBAR)));
    // The button is disabled, but Click reaches the handler all the same, so the toolbar survives
    // because the handler refuses too.
    Click(page, IDC_SEC_DELETETOOLBAR);
    EXPECT_NE(Frame()->GetControlBar(59397), nullptr);

    // New: its own id, sorted among the toolbar items.
    Click(page, IDC_SEC_NEWTOOLBAR);
    // A new toolbar becomes the page's current one, which is how its id is learnt here and for the
    // second one below.
    made = page->m_nCurrentBar;
    EXPECT_EQ(made, YToolBarPage::kFirstUserBarID);
    EXPECT_THAT(MenuItems(), ::testing::ElementsAre("59397 General", "59398 Tools", "59399 Tools", "59424 Toolbar 4",
                                                    "-", "32805 &Customize...", "32811 &Output Window",
                                                    "59393 &Status Bar"));
    Click(page, IDC_SEC_NEWTOOLBAR);
    const UINT second = page->m_nCurrentBar;
    EXPECT_EQ(second, YToolBarPage::kFirstUserBarID + 1);
    // Renaming renames the item; an empty name is refused and the item keeps its text.
    page->SelectToolBar(made);
    Rename(page, "Mine");
    Rename(page, "");
    // Index 3 follows General and the two Tools items. The second new toolbar has the next id,
    // 59425, and so comes after this one.
    EXPECT_EQ(MenuItems()[3], "59424 Mine");
    // Delete takes the toolbar and its item.
    page->SelectToolBar(second);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, IDC_SEC_DELETETOOLBAR)));
    Click(page, IDC_SEC_DELETETOOLBAR);
    EXPECT_EQ(Frame()->GetControlBar(second), nullptr);
    // GetMenuState answers -1 when no item has the id, so this checks that the item is gone and
    // not just greyed.
    EXPECT_EQ(BarMenu()->GetMenuState(second, MF_BYCOMMAND), static_cast<UINT>(-1));
  });
  EXPECT_FALSE(Frame()->IsCustomizing());
  EXPECT_EQ(Update(ID_CUSTOMIZE_TOOLBARS).enabled, TRUE);
  // Still 0 if an assertion ended the work in the sheet early; the lookup below needs a real id.
  ASSERT_NE(made, 0u);
  CString title;
  Frame()->GetControlBar(made)->GetWindowText(title);
  EXPECT_STREQ(title, "Mine");
  // The new toolbar toggles from the menu like the others.
  EXPECT_EQ(Update(made).checked, 1);
}

TEST_F(Customize, CustomToolBarsAreKeptAcrossARestart) {
  StartWithTools();
  UINT made = 0;
  Customise([&](SECToolBarSheet*, YToolBarPage* page) {
    made = page->NewToolBar("Mine");
    auto* bar = dynamic_cast<SECCustomToolBar*>(Frame()->GetControlBar(made));
    ASSERT_NE(bar, nullptr);
    // Buttons of two groups, as dropped from the command page.
    bar->InsertButton(-1, 33004);
    bar->InsertButton(0, ID_FILE_OPEN);
  });
  ASSERT_NE(made, 0u);
  // The frame is closed as a user closes it before Stop ends the shell; the second start then has
  // to find the toolbar in what the first run stored.
  Frame()->SendMessage(WM_CLOSE);
  Stop();

  ASSERT_TRUE(Start(SW_SHOW));
  // The first run's bar objects are gone, so the bar is fetched again. The id from the first run
  // still finds it, because ids are stored with the toolbars.
  auto* bar = dynamic_cast<SECCustomToolBar*>(Frame()->GetControlBar(made));
  ASSERT_NE(bar, nullptr);
  CString title;
  bar->GetWindowText(title);
  EXPECT_STREQ(title, "Mine");
  ASSERT_EQ(bar->GetButtonCount(), 2);
  EXPECT_EQ(bar->GetItemID(0), static_cast<UINT>(ID_FILE_OPEN));
  EXPECT_EQ(bar->GetItemID(1), 33004u);
  EXPECT_THAT(MenuItems(), ::testing::Contains("59424 Mine"));
}

TEST_F(Customize, ShowingHiddenToolBarsAfterOneWasDeletedInTheSheet) {
  // Without resource toolbars the custom bars are General and the two made below, so the last
  // checks cover each one that remains.
  StartWithTools({});
  UINT first = 0;
  UINT second = 0;
  Customise([&](SECToolBarSheet*, YToolBarPage* page) {
    first = page->NewToolBar("First");
    second = page->NewToolBar("Second");
  });
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  // The manager now remembers which bars it hid. Deleting one of them in the sheet while it is
  // hidden must not leave an entry that the later HideToolBars(FALSE) trips over.
  shell_->GetAtriumNotify()->HideToolBars(TRUE);
  ASSERT_FALSE(Shown(Frame()->GetControlBar(first)));
  Customise([&](SECToolBarSheet*, YToolBarPage* page) {
    // Delete works on the selected toolbar, and this is a new sheet, so the selection is made
    // explicitly.
    page->SelectToolBar(first);
    Click(page, IDC_SEC_DELETETOOLBAR);
  });
  ASSERT_EQ(Frame()->GetControlBar(first), nullptr);
  shell_->GetAtriumNotify()->HideToolBars(FALSE);
  EXPECT_TRUE(Shown(Frame()->GetControlBar(second)));
  EXPECT_TRUE(Shown(Frame()->GetControlBar(59397)));
  EXPECT_TRUE(Frame()->GetToolBarManager()->GetHiddenToolBars().empty());
}

// --- the manager's images ------------------------------------------------------------------

TEST_F(Customize, PlugInToolBarImagesFollowTheGeneralOnesInTheManagersBitmap) {
  StartWithTools();
  YToolBarManager* manager = Frame()->GetToolBarManager();
  BITMAP info = {};
  ASSERT_NE(manager->m_bmpBtns.GetObject(sizeof info, &info), 0);
  // General's 15 images, then the Tools resource's 2 for each of its two
  // toolbars; its ids (a separator among them) after General's 15.
  EXPECT_EQ(info.bmWidth, 16 * (15 + 2 + 2));
  // Two more than the 19 images: the id lists of the two toolbars each hold a separator, which has
  // an id slot but no picture.
  EXPECT_EQ(manager->m_nBtnCount, 15 + 3 + 3);
  EXPECT_EQ(manager->m_nLastLoadedID, static_cast<UINT>(IDR_FAKE_TOOLS));
  const HBITMAP images = static_cast<HBITMAP>(manager->m_bmpBtns.m_hObject);
  struct Case {
    UINT id;
    int image;
    COLORREF colour;
  };
  // Images skip separators, so 33004, third in its toolbar, has image 16 and not 17. The resource
  // is loaded twice, and the lookup gives the first copy's images, 15 and 16, not 17 and 18. 33001
  // belongs to no toolbar loaded here, hence -1.
  const Case cases[] = {{33002, 15, RGB(200, 0, 0)}, {33004, 16, RGB(0, 0, 200)}, {ID_FILE_NEW, 0, CLR_INVALID}, {33001, -1, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(manager->ImageOfCommand(k.id), k.image) << k.id;
    if (k.image >= 15) {
      // A point near the middle of a 16 pixel wide image: x is 15 * 16 + 8 = 248 for the red
      // picture and 264 for the blue one. General's images are not compared, so the colour given
      // for ID_FILE_NEW is not used.
      EXPECT_EQ(PixelOf(images, k.image * 16 + 8, 7), k.colour) << k.id;
    }
  }
  // A toolbar resource without a bitmap changes nothing.
  EXPECT_FALSE(manager->AppendToolBarResource(IDR_FAKE_SYMBOLS));
  EXPECT_FALSE(manager->AppendToolBarResource(9999));
  EXPECT_EQ(manager->m_nBtnCount, 15 + 3 + 3);
  EXPECT_EQ(manager->m_nLastLoadedID, static_cast<UINT>(IDR_FAKE_TOOLS));
  // Read again, as BITMAP is a snapshot and says nothing of a later change to the bitmap.
  ASSERT_NE(manager->m_bmpBtns.GetObject(sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 16 * 19);
}

TEST_F(Customize, AButtonMovedToAnotherToolBarKeepsItsImage) {
  StartWithTools();
  auto* general = dynamic_cast<SECCustomToolBar*>(Frame()->GetControlBar(59397));
  ASSERT_NE(general, nullptr);
  ASSERT_TRUE(Shown(general));
  // A plug-in's button put first on the General toolbar shows its own (blue)
  // picture, and General's own first button, now second, still its own.
  auto centre = [&](int index) {
    CRect item;
    general->GetItemRect(index, &item);
    return POINT{item.CenterPoint().x, item.CenterPoint().y};
  };
  // Lets pending paint messages through first; the pixel read next is what the later picture is
  // compared with, so the bar must have been drawn.
  kest::wm::PumpMessages();
  const COLORREF newBefore = kest::wm::ClientPixel(general->m_hWnd, centre(0));
  general->InsertButton(0, 33004);
  general->RedrawWindow();
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::ClientPixel(general->m_hWnd, centre(0)), RGB(0, 0, 200));
  EXPECT_EQ(kest::wm::ClientPixel(general->m_hWnd, centre(1)), newBefore);
}

TEST_F(Customize, APlugInResourceToolBarShowsItsOwnImages) {
  StartWithTools();
  SECCustomToolBar* tools = nullptr;
  POSITION pos = Frame()->m_listControlBars.GetHeadPosition();
  while (pos != NULL && tools == nullptr) {
    auto* bar = dynamic_cast<SECCustomToolBar*>(static_cast<CControlBar*>(Frame()->m_listControlBars.GetNext(pos)));
    // Found by content, three items starting with 33002. Both Tools toolbars match, and the loop
    // stops at the first, which will do because they have the same pictures.
    if (bar != nullptr && bar->GetButtonCount() == 3 && bar->GetItemID(0) == 33002) tools = bar;
  }
  ASSERT_NE(tools, nullptr);
  // Resource toolbars start hidden and no document is open here to show them, so the bar has to be
  // shown before its pixels mean anything.
  Frame()->ShowControlBar(tools, TRUE, FALSE);
  tools->RedrawWindow();
  kest::wm::PumpMessages();
  auto centre = [&](int index) {
    CRect item;
    tools->GetItemRect(index, &item);
    return POINT{item.CenterPoint().x, item.CenterPoint().y};
  };
  // The Tools resource's red and blue pictures, not General's first two.
  EXPECT_EQ(kest::wm::ClientPixel(tools->m_hWnd, centre(0)), RGB(200, 0, 0));
  // Item 1 is the separator, so the second picture is on item 2.
  EXPECT_EQ(kest::wm::ClientPixel(tools->m_hWnd, centre(2)), RGB(0, 0, 200));
}

// --- combo boxes -------------------------------------------------------------------------

TEST_F(Customize, AComboBoxSitsOnASeparatorOfItsOwnWidth) {
  StartWithTools({{IDR_FAKE_SYMBOLS, true, {1, 2, 3}}});
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  Frame()->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  // Kept from before the combo box goes in, to measure how far the button after it moves.
  CRect before;
  bar->GetItemRect(3, &before);
  CComboBox* combo = shell_->GetAtriumNotify()->AddToolBarCombo(bar, 1, 4000, 90, 100);
  ASSERT_NE(combo, nullptr);
  CRect place, gap, next;
  bar->GetItemRect(1, &place);
  bar->GetItemRect(2, &gap);
  bar->GetItemRect(3, &next);
  EXPECT_EQ(bar->GetItemID(1), 4000u);
  EXPECT_TRUE(bar->IsSeparator(1));
  // The combo box uses up two items: item 1 becomes its place, with its id and width, and item 2 a
  // narrow gap behind it. The item count does not change, so the last button is still item 3.
  EXPECT_TRUE(bar->IsSeparator(2));
  EXPECT_EQ(place.Width(), 90);
  EXPECT_EQ(gap.Width(), 12);
  EXPECT_EQ(gap.left, place.right);
  EXPECT_EQ(next.left, gap.right);
  // The last button moves right by the 90 of the combo box and the 12 of the gap, less the two 23
  // pixel buttons they replace: 56 pixels.
  EXPECT_EQ(next.left - before.left, 90 + 12 - 2 * 23);
  CRect window;
  combo->GetWindowRect(&window);
  // GetWindowRect gives screen coordinates and GetItemRect the bar's own, so one has to be
  // converted before they can be compared.
  bar->ScreenToClient(&window);
  EXPECT_EQ(window.left, place.left);
  EXPECT_EQ(window.right, place.right);
  EXPECT_EQ(window.top, 2);
  // The buttons after it keep their pictures.
  EXPECT_GE(bar->ImageOfButton(3), 0);
  EXPECT_EQ(bar->ImageOfButton(1), -1);
}

// --- tool tips --------------------------------------------------------------------

TEST_F(Customize, SymbolButtonsAreNamedInTheirTipsAndOtherButtonsShowTheirShortcut) {
  // A symbol of no method is named by its number.
  StartWithTools({{IDR_FAKE_SYMBOLS, true, {31}}});
  ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'T', ID_OPTIONS}};
  // The frame's own table is put back at the end, so that the frame does not go on with the one
  // destroyed there.
  const HACCEL old = Frame()->m_hAccelTable;
  Frame()->m_hAccelTable = ::CreateAcceleratorTableA(keys, 1);
  struct Case {
    UINT id;
    const char* tip;
  };
  const Case cases[] = {
      {2031, "31"},
      {2099, ""},  // not in the shell's current symbol list
      {ID_OPTIONS, "Options (Ctrl+T)"},
      {ID_SAVE_ALL, "Save all"},
  };
  for (const Case& k : cases) {
    CString tip;
    // The call succeeds for 2099 too: an unknown symbol gives an empty tip, not a failure.
    EXPECT_TRUE(Frame()->GetToolTipText(k.id, tip));
    EXPECT_STREQ(tip, k.tip) << k.id;
  }
  // With tool tips off no button has one.
  Frame()->GetToolBarManager()->m_bToolTips = FALSE;
  // Opens and closes the sheet without doing anything in it, so the tip is read after a full pass
  // through customising with the flag off.
  Customise([](SECToolBarSheet*, YToolBarPage*) {});
  CString tip;
  Frame()->GetToolTipText(2031, tip);
  EXPECT_STREQ(tip, "");
  ::DestroyAcceleratorTable(Frame()->m_hAccelTable);
  Frame()->m_hAccelTable = old;
}

}  // namespace
}  // namespace shelltest
