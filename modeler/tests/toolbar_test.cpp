// The main frame's bars: ids of plug-in toolbars, symbol toolbars and their
// combo boxes, hiding and showing the custom toolbars, the stored dock state.
#include <afxres.h>
#include <doccore/IBaseDoc.h>
#include <shell/IAtriumNotify.h>

#include <set>
#include <vector>

#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

constexpr const char* kApp = "KEST-Atrium";

class Bars : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    DeleteTree(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\General-ToolBarManager");
  }
  void StartWithToolBars(std::vector<AppSpec::ToolBar> bars) {
    AppSpec spec;
    spec.name = "A";
    spec.toolBars = std::move(bars);
    fakes_.AddApp(spec);
    ASSERT_TRUE(Start());
  }
  YMainFrame* Frame() const { return shell_->GetMainFrame(); }
  static bool Shown(CWnd* bar) { return (bar->GetStyle() & WS_VISIBLE) != 0; }
  static bool IsCustomToolBar(CControlBar* bar) {
    return bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(SECCustomToolBar));
  }
};

TEST_F(Bars, ResourceToolBarIdsAvoidTheFramesBarsAndTheDockBars) {
  std::vector<AppSpec::ToolBar> bars(25, AppSpec::ToolBar{IDR_FAKE_TOOLS, false});
  StartWithToolBars(bars);
  std::set<UINT> ids;
  for (const TBInfo* info : Frame()->GetResourceToolBars()) {
    ids.insert(info->nID);
    EXPECT_FALSE(info->nID >= AFX_IDW_DOCKBAR_TOP && info->nID <= AFX_IDW_DOCKBAR_FLOAT) << info->nID;
    EXPECT_STREQ(info->strTitle, "Tools");
  }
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
  StartWithToolBars({{AFX_IDW_STATUS_BAR, true}, {59397, true}, {YOutputWindow::kBarID, true}, {IDR_FAKE_SYMBOLS, true}});
  // The first three would take the places of the status bar, the General
  // toolbar and the output window.
  EXPECT_THAT(Calls("A:toolbar"), ::testing::ElementsAre("A:toolbar 3 made"));
  EXPECT_EQ(Frame()->GetControlBar(YOutputWindow::kBarID), Frame()->GetOutputWindow());
  EXPECT_TRUE(Frame()->GetControlBar(AFX_IDW_STATUS_BAR)->IsKindOf(RUNTIME_CLASS(CStatusBar)));
  EXPECT_TRUE(IsCustomToolBar(Frame()->GetControlBar(59397)));
  ASSERT_EQ(Frame()->GetSymbolToolBars().size(), 1u);
  YToolBar* symbols = Frame()->GetSymbolToolBars()[0];
  EXPECT_EQ(symbols->GetDlgCtrlID(), IDR_FAKE_SYMBOLS);
  EXPECT_EQ(symbols->GetButtonCount(), 4);
  CString title;
  symbols->GetWindowText(title);
  EXPECT_STREQ(title, "Symbols");
}

TEST_F(Bars, ComboBoxesGoOnlyBetweenButtonsOfASymbolToolBar) {
  StartWithToolBars({{IDR_FAKE_SYMBOLS, true}});
  IAtriumNotify* notify = shell_->GetAtriumNotify();
  YToolBar* bar = Frame()->GetSymbolToolBars().at(0);
  struct Case {
    const char* what;
    CWnd* window;
    int index;
  };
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
    EXPECT_EQ(bar->GetButtonCount(), 4) << k.what;
    EXPECT_EQ(bar->GetItemID(0), 33001u) << k.what;
  }
  CComboBox* combo = notify->AddToolBarCombo(bar, 1, 4000, 80, 100);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(::IsWindow(combo->m_hWnd));
  EXPECT_EQ(combo->GetDlgCtrlID(), 4000);
  EXPECT_EQ(combo->GetParent(), bar);
  EXPECT_EQ(bar->GetButtonCount(), 4);
  EXPECT_EQ(bar->GetItemID(0), 33001u);
  EXPECT_EQ(bar->GetItemID(1), static_cast<UINT>(ID_SEPARATOR));
  EXPECT_EQ(bar->GetItemID(3), 33004u);
}

TEST_F(Bars, ShowingHiddenToolBarsPassesOverOneDeletedMeanwhile) {
  StartWithToolBars({});
  YToolBarManager* manager = Frame()->GetToolBarManager();
  static const UINT buttons[] = {ID_FILE_NEW, ID_FILE_OPEN};
  SECCustomToolBar* first = manager->CreateUserToolBar(59460, "First", buttons, 2);
  SECCustomToolBar* second = manager->CreateUserToolBar(59461, "Second", buttons, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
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
  EXPECT_TRUE(manager->GetHiddenToolBars().empty());
}

TEST_F(Bars, ADamagedDockStateGivesTheDefaultLayout) {
  ASSERT_TRUE(Start());
  Frame()->ShowControlBar(Frame()->GetControlBar(59397), FALSE, FALSE);
  Frame()->SendMessage(WM_CLOSE);
  Stop();
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(YRegistry::GetProfileBinary(kApp, "General-ToolBarManager", "0", &data, &bytes));
  const std::vector<BYTE> good(data, data + bytes);
  ::operator delete(data);
  ASSERT_GT(good.size(), 40u);

  // The stored state is used: the General toolbar stays hidden.
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Shown(Frame()->GetControlBar(59397)));
  Stop();

  struct Case {
    const char* what;
    std::vector<BYTE> value;
  };
  std::vector<BYTE> wrongCount = good;
  wrongCount[12] = 0xFF;  // the record count
  wrongCount[13] = 0x7F;
  const Case cases[] = {
      {"cut inside a bar record", std::vector<BYTE>(good.begin(), good.begin() + 30)},
      {"cut after the header", std::vector<BYTE>(good.begin(), good.begin() + 14)},
      {"more records than data", wrongCount},
      {"two bytes", {2, 0}},
  };
  for (const Case& k : cases) {
    YRegistry::WriteProfileBinary(kApp, "General-ToolBarManager", "0", k.value.data(),
                                  static_cast<UINT>(k.value.size()));
    ASSERT_TRUE(Start()) << k.what;
    CControlBar* general = Frame()->GetControlBar(59397);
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
    auto* k = new FakeKey(GUID{key, 0, 0, {0}});
    shell_->GetAtriumNotify()->OpenDocument(static_cast<long>(type), k, TRUE, TRUE, &doc, &view, &created);
    k->Release();
  };
  open(IDR_FAKE_DIAGRAM, 1);
  EXPECT_EQ(frame->GetCurrentDocType(), static_cast<long>(IDR_FAKE_DIAGRAM));
  EXPECT_TRUE(Shown(toolBar));
  ASSERT_NE(frame->FindToolBarState(0, 59397), nullptr);
  EXPECT_EQ(frame->FindToolBarState(IDR_FAKE_DIAGRAM, 59397), nullptr);

  // The user hides the General toolbar for diagrams; a report then shows it
  // again by default, and going back to the diagram applies its record.
  frame->ShowControlBar(general, FALSE, FALSE);
  open(IDR_FAKE_REPORT, 2);
  ASSERT_NE(frame->FindToolBarState(IDR_FAKE_DIAGRAM, 59397), nullptr);
  EXPECT_FALSE(frame->FindToolBarState(IDR_FAKE_DIAGRAM, 59397)->bVisible);
  EXPECT_EQ(frame->GetCurrentDocType(), static_cast<long>(IDR_FAKE_REPORT));
  frame->MDINext();
  EXPECT_EQ(frame->GetCurrentDocType(), static_cast<long>(IDR_FAKE_DIAGRAM));
  EXPECT_FALSE(Shown(general));
}

TEST_F(Bars, TileArrangesIconsWhileTheActiveFrameIsMinimised) {
  AppSpec spec;
  spec.name = "A";
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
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
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  CMDIChildWnd* child = Frame()->MDIGetActive();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(update(ID_WINDOW_CASCADE).enabled);
  child->ShowWindow(SW_MINIMIZE);
  EXPECT_STREQ(update(ID_WINDOW_TILE_HORZ).shown, "&Arrange Icons");
  EXPECT_FALSE(update(ID_WINDOW_CASCADE).enabled);
  EXPECT_FALSE(update(ID_WINDOW_NEW).enabled);
  Frame()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
  EXPECT_TRUE(child->IsIconic());  // arranged, not restored by a tile

  // Close all closes every child frame.
  EXPECT_TRUE(Frame()->CloseAllChildren());
  EXPECT_EQ(Frame()->MDIGetActive(), nullptr);
}

}  // namespace
}  // namespace shelltest
