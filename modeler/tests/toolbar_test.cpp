// The main frame's bars: ids of plug-in toolbars, symbol toolbars and their
// combo boxes, hiding and showing the custom toolbars, the stored dock state.
#include <afxres.h>
#include <doccore/IBaseDoc.h>
#include <shell/IAtriumNotify.h>

#include <set>
#include <vector>

#include <YSymbol.h>

#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

// The registry section that the dock state is read from and written to. It has to name the same
// application key that SetUp deletes, or a stored layout would pass from one test to the next.
constexpr const char* kApp = "KEST-Atrium";

// Starts the shell with chosen plug-in toolbars and checks the frame's bars directly, through the
// frame, the manager and the plug-in's notify interface. A test describes its plug-in in an
// AppSpec before Start, and the fake records the calls made to it, which Calls reads back.
class Bars : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Runs before the shell starts, so a test begins with the default layout unless it stores
    // another itself.
    DeleteTree(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\General-ToolBarManager");
  }
  // For tests that need no document: the spec has no document types. Tests that open documents
  // build their own AppSpec.
  void StartWithToolBars(std::vector<AppSpec::ToolBar> bars) {
    AppSpec spec;
    spec.name = "A";
    spec.toolBars = std::move(bars);
    fakes_.AddApp(spec);
    ASSERT_TRUE(Start());
  }
  YMainFrame* Frame() const { return shell_->GetMainFrame(); }
  // Reads the bar's own style bit, so the answer does not depend on whether the frame is on the
  // screen. The bar must exist; unlike IsCustomToolBar, this does not take null.
  static bool Shown(CWnd* bar) { return (bar->GetStyle() & WS_VISIBLE) != 0; }
  static bool IsCustomToolBar(CControlBar* bar) {
    return bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(SECCustomToolBar));
  }
};

TEST_F(Bars, ResourceToolBarIdsAvoidTheFramesBarsAndTheDockBars) {
  // Enough to run into the dock bars' ids. From 59398 up to the first dock bar,
  // AFX_IDW_DOCKBAR_TOP at 59419, there are 21 ids, so 25 toolbars cannot all fit below and some
  // have to go past AFX_IDW_DOCKBAR_FLOAT, 59423.
  std::vector<AppSpec::ToolBar> bars(25, AppSpec::ToolBar{IDR_FAKE_TOOLS, false});
  StartWithToolBars(bars);
  std::set<UINT> ids;
  for (const TBInfo* info : Frame()->GetResourceToolBars()) {
    ids.insert(info->nID);
    EXPECT_FALSE(info->nID >= AFX_IDW_DOCKBAR_TOP && info->nID <= AFX_IDW_DOCKBAR_FLOAT) << info->nID;
    EXPECT_STREQ(info->strTitle, "Tools");
  }
  // The set drops duplicates, so a size of 25 means that no two toolbars share an id.
  EXPECT_EQ(ids.size(), 25u);
  EXPECT_EQ(*ids.begin(), 59398u);
  EXPECT_EQ(ids.count(AFX_IDW_STATUS_BAR), 0u);
  // Resource toolbars are not handed to the plug-in.
  EXPECT_TRUE(Calls("A:toolbar").empty());
  // The default layout made every one of them without taking a dock bar's place.
  for (UINT id : ids) EXPECT_TRUE(IsCustomToolBar(Frame()->GetControlBar(id))) << id;
  for (UINT dock = AFX_IDW_DOCKBAR_TOP; dock <= AFX_IDW_DOCKBAR_RIGHT; ++dock)
    EXPECT_TRUE(Frame()->GetControlBar(dock)->IsKindOf(RUNTIME_CLASS(CDockBar))) << dock;
}

TEST_F(Bars, ASymbolToolBarNeverTakesAnIdTheFrameHolds) {
  StartWithToolBars({{AFX_IDW_STATUS_BAR, true}, {59397, true}, {YOutputWindow::kBarID, true}, {IDR_FAKE_SYMBOLS, true, {1, 2, 3}}});
  // The first three would take the places of the status bar, the General
  // toolbar and the output window.
  EXPECT_THAT(Calls("A:toolbar"), ::testing::ElementsAre("A:toolbar 3 made"));
  EXPECT_EQ(Frame()->GetControlBar(YOutputWindow::kBarID), Frame()->GetOutputWindow());
  EXPECT_TRUE(Frame()->GetControlBar(AFX_IDW_STATUS_BAR)->IsKindOf(RUNTIME_CLASS(CStatusBar)));
  EXPECT_TRUE(IsCustomToolBar(Frame()->GetControlBar(59397)));
  ASSERT_EQ(Frame()->GetSymbolToolBars().size(), 1u);
  YToolBar* symbols = Frame()->GetSymbolToolBars()[0];
  EXPECT_EQ(symbols->GetDlgCtrlID(), IDR_FAKE_SYMBOLS);
  // The resource's own first button and one for each of the three symbols.
  EXPECT_EQ(symbols->GetButtonCount(), 4);
  CString title;
  symbols->GetWindowText(title);
  EXPECT_STREQ(title, "Symbols");
}

TEST_F(Bars, ComboBoxesGoOnlyBetweenButtonsOfASymbolToolBar) {
  StartWithToolBars({{IDR_FAKE_SYMBOLS, true, {1, 2, 3}}});
  IAtriumNotify* notify = shell_->GetAtriumNotify();
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  struct Case {
    const char* what;
    CWnd* window;
    int index;
  };
  // A combo box replaces the item at its index and the one after it, so the last button, index 3
  // of 4, has nothing behind it to give up. The status bar and the General toolbar are real
  // windows but not symbol toolbars, so they are refused like a null window.
  const Case refused[] = {
      {"index -1", bar, -1},
      {"the last button", bar, 3},
      {"past the end", bar, 9},
      {"the status bar", Frame()->GetControlBar(AFX_IDW_STATUS_BAR), 0},
      {"the General toolbar", Frame()->GetControlBar(59397), 0},
      {"no window", nullptr, 0},
  };
  for (const Case& k : refused) {
    EXPECT_EQ(notify->AddToolBarCombo(k.window, k.index, 4000, 80, 100), nullptr) << k.what;
    // The symbol toolbar is checked after each refusal, including those aimed at another window: a
    // refused call must leave it with its 4 items and its first button.
    EXPECT_EQ(bar->GetButtonCount(), 4) << k.what;
    EXPECT_EQ(bar->GetItemID(0), 33001u) << k.what;
  }
  // Index 1 has a button on both sides. The buttons 2001 and 2002 give way to the place and the
  // gap, and 2003 stays at index 3.
  CComboBox* combo = notify->AddToolBarCombo(bar, 1, 4000, 80, 100);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(::IsWindow(combo->m_hWnd));
  EXPECT_EQ(combo->GetDlgCtrlID(), 4000);
  EXPECT_EQ(combo->GetParent(), bar);
  EXPECT_EQ(bar->GetButtonCount(), 4);
  EXPECT_EQ(bar->GetItemID(0), 33001u);
  // The combo box's place keeps its id.
  EXPECT_EQ(bar->GetItemID(1), 4000u);
  EXPECT_TRUE(bar->IsSeparator(1));
  EXPECT_TRUE(bar->IsSeparator(2));
  EXPECT_EQ(bar->GetItemID(3), 2003u);
}

TEST_F(Bars, ShowingHiddenToolBarsPassesOverOneDeletedMeanwhile) {
  StartWithToolBars({});
  YToolBarManager* manager = Frame()->GetToolBarManager();
  static const UINT buttons[] = {ID_FILE_NEW, ID_FILE_OPEN};
  // Made through the manager, as no sheet is open. Both ids lie above those the frame gave its own
  // bars, so neither lookup can find another bar.
  SECCustomToolBar* first = manager->CreateUserToolBar(59460, "First", buttons, 2);
  SECCustomToolBar* second = manager->CreateUserToolBar(59461, "Second", buttons, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Shown explicitly, so that hiding has three visible bars to remember: General, First and
  // Second.
  Frame()->ShowControlBar(first, TRUE, FALSE);
  Frame()->ShowControlBar(second, TRUE, FALSE);
  CControlBar* general = Frame()->GetControlBar(59397);
  ASSERT_TRUE(Shown(general));

  shell_->GetAtriumNotify()->HideToolBars(TRUE);
  EXPECT_FALSE(Shown(general));
  EXPECT_FALSE(Shown(first));
  EXPECT_EQ(manager->GetHiddenToolBars().size(), 3u);
  // The customisation dialog deletes one of them.
  first->DestroyWindow();
  EXPECT_EQ(Frame()->GetControlBar(59460), nullptr);

  shell_->GetAtriumNotify()->HideToolBars(FALSE);
  EXPECT_TRUE(Shown(general));
  EXPECT_TRUE(Shown(second));
  // The list is emptied although one of its bars could not be shown, so the next hide starts
  // afresh.
  EXPECT_TRUE(manager->GetHiddenToolBars().empty());
}

TEST_F(Bars, ADamagedDockStateGivesTheDefaultLayout) {
  ASSERT_TRUE(Start());
  // Makes the stored state differ from the default. From here on a hidden General toolbar means
  // that the stored state was used, and a shown one that the default layout was.
  Frame()->ShowControlBar(Frame()->GetControlBar(59397), FALSE, FALSE);
  Frame()->SendMessage(WM_CLOSE);
  Stop();
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(YRegistry::GetProfileBinary(kApp, "General-ToolBarManager", "0", &data, &bytes));
  // Copied so that the buffer can be freed at once and each case can cut or change its own
  // version.
  const std::vector<BYTE> good(data, data + bytes);
  ::operator delete(data);
  // The cases cut the data at 30 and 14 bytes and overwrite bytes 12 and 13, so it has to be
  // longer than that for them to be real damage.
  ASSERT_GT(good.size(), 40u);

  // The stored state is used: the General toolbar stays hidden.
  ASSERT_TRUE(Start());
  // The counter-check: undamaged data is obeyed. Without it the cases below could pass with a
  // shell that never reads its stored state.
  EXPECT_FALSE(Shown(Frame()->GetControlBar(59397)));
  Stop();

  struct Case {
    const char* what;
    std::vector<BYTE> value;
  };
  std::vector<BYTE> wrongCount = good;
  // With the low byte first, 0xFF and 0x7F make 32767, far more records than the data can hold.
  wrongCount[12] = 0xFF;  // the record count
  wrongCount[13] = 0x7F;
  const Case cases[] = {
      {"cut inside a bar record", std::vector<BYTE>(good.begin(), good.begin() + 30)},
      {"cut after the header", std::vector<BYTE>(good.begin(), good.begin() + 14)},
      {"more records than data", wrongCount},
      {"two bytes", {2, 0}},
  };
  for (const Case& k : cases) {
    // Written anew for each case, so no case depends on what an earlier run of the shell left in
    // the registry.
    YRegistry::WriteProfileBinary(kApp, "General-ToolBarManager", "0", k.value.data(),
                                  static_cast<UINT>(k.value.size()));
    ASSERT_TRUE(Start()) << k.what;
    CControlBar* general = Frame()->GetControlBar(59397);
    // Fatal before the visibility check, because Shown needs a bar that exists.
    ASSERT_TRUE(IsCustomToolBar(general)) << k.what;
    EXPECT_TRUE(Shown(general)) << k.what;
    Stop();
  }
}

TEST_F(Bars, ToolBarsFollowTheActiveDocumentType) {
  AppSpec spec;
  spec.name = "A";
  spec.toolBars = {{IDR_FAKE_TOOLS, false}};
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll"),
                   DocType(IDR_FAKE_REPORT, "shtestview1.dll", "shtestdoc01.dll")};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
  YMainFrame* frame = Frame();
  // Taken from the frame's list and not written as a number, since the frame chooses the ids of
  // resource toolbars.
  const UINT tools = frame->GetResourceToolBars().at(0)->nID;
  CControlBar* toolBar = frame->GetControlBar(tools);
  CControlBar* general = frame->GetControlBar(59397);
  ASSERT_TRUE(IsCustomToolBar(toolBar));

  // First activation of a type without records: resource toolbars of type 0
  // take their default (shown), and type 0's states are recorded.
  auto open = [&](UINT type, uint32_t key) {
    IBaseDoc* doc = nullptr;
    IBaseView* view = nullptr;
    BOOL created = FALSE;
    // Different numbers make different keys, so the two calls open two documents and not the same
    // one again.
    auto* k = new FakeKey(GUID{key, 0, 0, {0}});
    shell_->GetAtriumNotify()->OpenDocument(static_cast<long>(type), k, TRUE, TRUE, &doc, &view, &created);
    // Gives up the reference that came with new; the key lives on after this just if the shell
    // holds one of its own.
    k->Release();
  };
  open(IDR_FAKE_DIAGRAM, 1);
  EXPECT_EQ(frame->GetCurrentDocType(), static_cast<long>(IDR_FAKE_DIAGRAM));
  EXPECT_TRUE(Shown(toolBar));
  ASSERT_NE(frame->FindToolBarState(0, 59397), nullptr);
  // A type's states are recorded when it is left, not when it is entered. Type 0 has been left and
  // has a record; the diagram type is still active and has none yet.
  EXPECT_EQ(frame->FindToolBarState(IDR_FAKE_DIAGRAM, 59397), nullptr);

  // The user hides the General toolbar for diagrams; a report then shows it
  // again by default, and going back to the diagram applies its record.
  frame->ShowControlBar(general, FALSE, FALSE);
  open(IDR_FAKE_REPORT, 2);
  // Opening the report left the diagram type, and that wrote the record with the General toolbar
  // hidden.
  ASSERT_NE(frame->FindToolBarState(IDR_FAKE_DIAGRAM, 59397), nullptr);
  EXPECT_FALSE(frame->FindToolBarState(IDR_FAKE_DIAGRAM, 59397)->bVisible);
  EXPECT_EQ(frame->GetCurrentDocType(), static_cast<long>(IDR_FAKE_REPORT));
  // With two child frames open the next one is the diagram, so this activates it without opening
  // anything.
  frame->MDINext();
  EXPECT_EQ(frame->GetCurrentDocType(), static_cast<long>(IDR_FAKE_DIAGRAM));
  EXPECT_FALSE(Shown(general));
}

// A new child frame is activated before its view is: the symbols of the
// active model are asked for again once the view is there.
TEST_F(Bars, ANewDocumentsSymbolsAreOnItsSymbolToolBar) {
  AppSpec spec;
  spec.name = "A";
  // The last member makes the difference here: toolbars given without it have their symbol buttons
  // right after the start, while this one has to wait for a document.
  spec.toolBars = {{IDR_FAKE_SYMBOLS, true, {4, 6}, {}, true}};
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  EXPECT_EQ(bar->GetButtonCount(), 1);  // its own first button only
  IBaseDoc* doc = nullptr;
  IBaseView* view = nullptr;
  BOOL created = FALSE;
  auto* key = new FakeKey(GUID{3, 0, 0, {0}});
  shell_->GetAtriumNotify()->OpenDocument(IDR_FAKE_DIAGRAM, key, TRUE, TRUE, &doc, &view, &created);
  key->Release();
  ASSERT_TRUE(created);
  // The first button stays and the symbols 4 and 6 follow it as 2004 and 2006, that is 2000 plus
  // the number.
  ASSERT_EQ(bar->GetButtonCount(), 3);
  EXPECT_EQ(bar->GetItemID(1), 2004u);
  EXPECT_EQ(bar->GetItemID(2), 2006u);
  EXPECT_TRUE(Shown(bar));
}

TEST_F(Bars, TileArrangesIconsWhileTheActiveFrameIsMinimised) {
  AppSpec spec;
  spec.name = "A";
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
  // Catches the text and the enabled state that a menu item would get. The base class would need a
  // real menu to write to.
  struct TextUI : CCmdUI {
    void SetText(LPCTSTR text) override { shown = text; }
    void Enable(BOOL on) override { enabled = on; }
    CString shown;
    BOOL enabled = -1;
  };
  auto update = [&](UINT id) {
    TextUI ui;
    ui.m_nID = id;
    Frame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  };
  // No child frame: tiling (nothing to tile).
  EXPECT_STREQ(update(ID_WINDOW_TILE_HORZ).shown, "&Tile");
  // Routed through the application with no menu involved. One document type is registered, so
  // there is nothing to choose between.
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  CMDIChildWnd* child = Frame()->MDIGetActive();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(update(ID_WINDOW_CASCADE).enabled);
  child->ShowWindow(SW_MINIMIZE);
  // Same command id as before: the item changes its text with the state of the active frame, and
  // the command sent below must act as the text now says.
  EXPECT_STREQ(update(ID_WINDOW_TILE_HORZ).shown, "&Arrange Icons");
  EXPECT_FALSE(update(ID_WINDOW_CASCADE).enabled);
  EXPECT_FALSE(update(ID_WINDOW_NEW).enabled);
  Frame()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
  EXPECT_TRUE(child->IsIconic());  // arranged, not restored by a tile

  // Close all closes every child frame.
  EXPECT_TRUE(Frame()->CloseAllChildren());
  EXPECT_EQ(Frame()->MDIGetActive(), nullptr);
}

// --- symbol buttons ---------------------------------------------------------------------

bool HasColour(HBITMAP bitmap, int left, int width, int height, COLORREF colour) {
  // Looks at the columns from left to left + width - 1 and the rows from 0 to height - 1, and
  // stops at the first match. For example, 17, 6, 21 covers columns 17 to 22, the right edge of a
  // 23 by 21 picture.
  for (int x = left; x < left + width; ++x)
    for (int y = 0; y < height; ++y)
      if (PixelOf(bitmap, x, y) == colour) return true;
  return false;
}

ostk::list<YSymbol*> Symbols(std::initializer_list<long> numbers) {
  ostk::list<YSymbol*> list;
  // The symbols are shared, one for a number, so the list holds pointers it does not own, and a
  // number given twice puts the same pointer in twice.
  for (long n : numbers) list.push_back(YSymbol::GetSymbolStatic(n, nullptr));
  return list;
}

TEST_F(Bars, SymbolButtonsFollowTheSymbolList) {
  StartWithToolBars({{IDR_FAKE_SYMBOLS, true, {3, 4}}});
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  // The toolbar resource's first button, then one per symbol.
  ASSERT_EQ(bar->GetButtonCount(), 3);
  EXPECT_EQ(bar->GetItemID(0), 33001u);
  EXPECT_EQ(bar->GetItemID(1), 2003u);
  EXPECT_EQ(bar->GetItemID(2), 2004u);
  EXPECT_EQ(bar->m_sizeButton, CSize(23, 21));
  EXPECT_EQ(bar->m_sizeImage, CSize(16, 15));
  struct Case {
    const char* what;
    std::initializer_list<long> symbols;
    std::vector<UINT> ids;
  };
  const Case cases[] = {
      {"none", {}, {33001}},
      {"one", {9}, {33001, 2009}},
      {"three in list order", {7, 5, 6}, {33001, 2007, 2005, 2006}},
      {"a number twice", {5, 5}, {33001, 2005, 2005}},
  };
  for (const Case& k : cases) {
    ostk::list<YSymbol*> list = Symbols(k.symbols);
    // Each call replaces the symbol buttons of the call before but leaves the resource's first
    // button, so 33001 leads every expected list, even the one for no symbols.
    bar->BuildSymbolButtons(list, Frame(), nullptr, 0);
    std::vector<UINT> ids;
    for (int i = 0; i < bar->GetButtonCount(); ++i) ids.push_back(bar->GetItemID(i));
    EXPECT_EQ(ids, k.ids) << k.what;
    // Starts at 1, because button 0 comes from the toolbar resource and not from a symbol.
    for (int i = 1; i < bar->GetButtonCount(); ++i) EXPECT_GE(bar->ImageOfButton(i), 0) << k.what << " " << i;
  }
}

TEST_F(Bars, ASymbolsPictureIsDrawnOncePerToolBar) {
  StartWithToolBars({{IDR_FAKE_SYMBOLS, true, {11, 12}}});
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  ASSERT_EQ(bar->GetImageCount(), 2);
  // Symbol 11 is button 1 now. Its picture's handle is kept to see whether the same picture is
  // used again once the button has moved.
  const HBITMAP first = bar->GetImage(bar->ImageOfButton(1));
  ostk::list<YSymbol*> same = Symbols({12, 11});
  bar->BuildSymbolButtons(same, Frame(), nullptr, 0);
  EXPECT_EQ(bar->GetImageCount(), 2);
  EXPECT_EQ(bar->GetImage(bar->ImageOfButton(2)), first);  // 11, now second
  ostk::list<YSymbol*> more = Symbols({11, 13});
  bar->BuildSymbolButtons(more, Frame(), nullptr, 0);
  // 13 is new and gets the next image, index 2. The picture of 12 stays although no button shows
  // it any more, so the images already given out keep their indexes.
  EXPECT_EQ(bar->GetImageCount(), 3);
  EXPECT_EQ(bar->ImageOfButton(2), 2);
}

TEST_F(Bars, ASymbolButtonShowsTheSymbolOnTheButtonFace) {
  YSymbol* red = YSymbol::GetSymbolStatic(21, nullptr);
  // Set before the start, as the picture is drawn when the toolbar is built and then kept. It
  // reaches the button because GetSymbolStatic gives the shell the same object for 21.
  red->m_crFill = RGB(200, 0, 0);
  StartWithToolBars({{IDR_FAKE_SYMBOLS, true, {21}}});
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  ASSERT_EQ(bar->GetButtonCount(), 2);
  const HBITMAP picture = bar->GetImage(bar->ImageOfButton(1));
  BITMAP info = {};
  ASSERT_NE(::GetObject(picture, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 23);
  EXPECT_EQ(info.bmHeight, 21);
  // The face colour around the drawing, the symbol's colour inside it, and
  // nothing past the 15 x 14 the symbol is scaled to.
  EXPECT_EQ(PixelOf(picture, 0, 0), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelOf(picture, 20, 18), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(HasColour(picture, 0, 16, 15, RGB(200, 0, 0)));
  // Columns 17 to 22 over the full height of 21: the strip to the right of the drawing must be
  // free of the symbol's colour.
  EXPECT_FALSE(HasColour(picture, 17, 6, 21, RGB(200, 0, 0)));
}

TEST(SymbolPicture, TheShorterSideIsCentred) {
  struct Case {
    int width, height;
    CPoint origin;
  };
  // Each half is rounded on its own: 40 x 21 moves by 20 - 10, not by 19 / 2.
  const Case cases[] = {{40, 20, {0, -10}}, {20, 40, {-10, 0}}, {30, 30, {0, 0}}, {21, 40, {-10, 0}}, {40, 21, {0, -10}}};
  for (const Case& k : cases)
    EXPECT_EQ(YToolBar::SymbolOrigin(k.width, k.height), k.origin) << k.width << " x " << k.height;
}

TEST_F(Bars, ClickingASymbolButtonSendsItsCommandToThePlugIn) {
  AppSpec spec;
  spec.name = "A";
  spec.toolBars = {{IDR_FAKE_SYMBOLS, true, {4, 6}}};
  // The plug-in takes 2006 and not 2004, so the recorded call also shows that the click hit the
  // intended button.
  spec.handles = {2006};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  bar->ShowWindow(SW_SHOW);
  CRect item;
  bar->GetItemRect(bar->CommandToIndex(2006), &item);
  const LPARAM at = MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y);
  // Press and release go to the same point inside the button, in the bar's client coordinates; the
  // command comes with the release, and moving off the button first would cancel it.
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  bar->SendMessage(WM_LBUTTONUP, 0, at);
  EXPECT_THAT(Calls("A:command"), ::testing::ElementsAre("A:command 2006"));
}

TEST_F(Bars, SymbolButtonsAreAskedForAgainWhenTheDocumentTypeChanges) {
  StartWithToolBars({{IDR_FAKE_SYMBOLS, true, {1, 2}}});
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  // AddApp was given a copy of the spec, so a change has to go to the fake's own one to alter its
  // next answer.
  AppSpec& app = fakes_.LastApp();
  app.toolBars[0].symbols = {8};
  // The change of type is what makes the frame ask again. The two old symbol buttons give way to
  // the one for 8.
  Frame()->SetCurrentDocType(IDR_FAKE_DIAGRAM);
  ASSERT_EQ(bar->GetButtonCount(), 2);
  EXPECT_EQ(bar->GetItemID(1), 2008u);
  // A plug-in that answers zero keeps the buttons.
  app.toolBars[0].symbol = false;
  // Back to another type and not the same one again, so that the frame has a reason to ask.
  Frame()->SetCurrentDocType(0);
  ASSERT_EQ(bar->GetButtonCount(), 2);
  EXPECT_EQ(bar->GetItemID(1), 2008u);
}

}  // namespace
}  // namespace shelltest
