// The plug-ins' commands, menus and accelerators in the shell: routing of
// common and other commands, merged menus and view menus, merged accelerator
// tables, and the shell interface's odds and ends.
#include <kest/wmtest.h>
#include <oleauto.h>

#include <algorithm>
#include <vector>

#include "../YKestDocTemplate.h"
#include "../YSplashWnd.h"
#include "../res/resource.h"
#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

using Menus = ShellFixture;
using ::testing::ElementsAre;

// The plug-in answers the commands in handles; fields not set here keep the defaults of AppSpec.
// The tests rely on a lower priority number coming first, so A with 1 is asked before B with 2.
AppSpec Handler(const std::string& name, unsigned priority, std::vector<UINT> handles) {
  AppSpec spec;
  spec.name = name;
  spec.priority = priority;
  spec.handles = std::move(handles);
  return spec;
}

// Turns one menu level into strings that can be compared in order: a popup as its text in
// brackets, an item with id 0 as a dash, others as their text, tab and shortcut included. Deeper
// levels need a call of their own.
std::vector<std::string> Texts(HMENU menu) {
  std::vector<std::string> out;
  // An invalid menu handle gives -1, so the loop does not run and the empty result fails the
  // comparison in the test.
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    char text[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    UINT id = GetMenuItemID(menu, i);
    // The popup test comes first because a popup has no command id of its own: GetMenuItemID
    // answers -1 for it, which would pass for a plain item.
    out.push_back(GetSubMenu(menu, i) != NULL ? std::string("[") + text + "]"
                  : id == 0                   ? std::string("-")
                                              : std::string(text));
  }
  return out;
}

TEST_F(Menus, CommonCommandsReachEveryPlugInOthersOnlyTheFirst) {
  // Both plug-ins handle the same two commands, so the logs differ by routing alone: 57634 shows
  // up in both, 33001 just in A, which comes first. 33713 is handled by neither and comes back
  // FALSE.
  fakes_.AddApp(Handler("A", 1, {57634, ID_FAKE_CMD}));
  fakes_.AddApp(Handler("B", 2, {57634, ID_FAKE_CMD}));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(shell_->OnCmdMsg(57634, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(shell_->OnCmdMsg(ID_FAKE_CMD, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(shell_->OnCmdMsg(33713, CN_COMMAND, nullptr, nullptr) == FALSE);
  EXPECT_THAT(Calls("A:command"), ElementsAre("A:command 57634", "A:command 33001"));
  EXPECT_THAT(Calls("B:command"), ElementsAre("B:command 57634"));
}

TEST_F(Menus, CanCloseAllStopsAtTheFirstRefusal) {
  AppSpec refusing = Handler("A", 1, {});
  refusing.canClose = FALSE;
  fakes_.AddApp(refusing);
  fakes_.AddApp(Handler("B", 2, {}));
  ASSERT_TRUE(Start());
  EXPECT_FALSE(shell_->CanCloseAll());
  EXPECT_THAT(Calls("A:CanCloseFrame"), ElementsAre("A:CanCloseFrame"));
  EXPECT_TRUE(Calls("B:CanCloseFrame").empty());
  // Closing the main window and Exit are refused too.
  shell_->m_pMainWnd->SendMessage(WM_CLOSE);
  // TRUE means the command was handled, not that the shell is closing; the window check that
  // follows shows the refusal.
  EXPECT_TRUE(shell_->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(::IsWindow(shell_->m_pMainWnd->m_hWnd));
  // One question for CanCloseAll, one for WM_CLOSE and one for Exit, which makes three.
  EXPECT_EQ(Calls("A:CanCloseFrame").size(), 3u);
}

TEST_F(Menus, ExitClosesTheMainWindowWhenEveryPlugInAgrees) {
  fakes_.AddApp(Handler("A", 1, {}));
  ASSERT_TRUE(Start());
  // The handle is kept because Exit destroys the window, after which it can no longer be fetched
  // through m_pMainWnd.
  HWND main = shell_->m_pMainWnd->m_hWnd;
  shell_->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr);
  EXPECT_FALSE(::IsWindow(main));
  EXPECT_EQ(shell_->GetOutputWindow(), nullptr);
}

TEST_F(Menus, PlugInMenusJoinTheShellsMenusAtTheirPlaces) {
  AppSpec spec = Handler("A", 1, {});
  spec.mainMenu = IDM_FAKE_MAIN;
  spec.docMenu = IDM_FAKE_DOC;
  spec.viewMenu = IDM_FAKE_VIEW;
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());

  // Main menu: "&File" takes its item at position 13 behind a separator (the
  // popup is shorter, so at its end); the new "X" then "Y" stand at 3 as Y, X.
  HMENU main = ::GetMenu(shell_->m_pMainWnd->m_hWnd);
  EXPECT_THAT(Texts(main), ElementsAre("[&File]", "[&View]", "[E&xtras]", "[Y]", "[X]", "[&Help]"));
  // The shell's popup has six items, at 0 to 5. Position 13 lies past its end, so the separator
  // goes to 6 and the plug-in's command to 7.
  EXPECT_THAT(Texts(GetSubMenu(main, 0)), ElementsAre("&New...\tCtrl+N", "&Open...\tCtrl+O", "-",
                                                      "P&rint Setup...", "-", "E&xit", "-", "Fake &file command"));
  EXPECT_THAT(Texts(GetSubMenu(main, 3)), ElementsAre("Y one", "-", "[Y deeper]"));
  EXPECT_THAT(Texts(GetSubMenu(GetSubMenu(main, 3), 2)), ElementsAre("Y two"));

  // The document type's menu is the shell's 129 with the plug-in's items;
  // "&Edit" takes them at position 2.
  YKestDocTemplate* t = Templates().at(0);
  HMENU edit = GetSubMenu(t->m_hMenuShared, 1);
  // The plug-in's separator and command go in at 2 and 3, which moves the shell's own separator
  // from 2 to 4, in front of Cut.
  EXPECT_THAT(Texts(edit), ElementsAre("&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "-", "Fake edit command", "-",
                                       "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "&Delete\tDel",
                                       "Select A&ll\tCtrl+A"));

  // The view menu: the plug-in's popups (appended: the menu starts empty),
  // each closed by Properties.
  ViewMenuInfo info{};
  HMENU viewMenu = t->GetViewMenuHandle();
  EXPECT_THAT(Texts(viewMenu), ElementsAre("[Model]", "[Object]"));
  EXPECT_THAT(Texts(GetSubMenu(viewMenu, 0)), ElementsAre("Model command", "-", "&Properties..."));
  EXPECT_EQ(GetMenuItemID(GetSubMenu(viewMenu, 0), 2), static_cast<UINT>(ID_PROPERTIES));

  // GetViewMenu answers for the template's view class only.
  CCmdTarget plain;
  // The value 1 is a marker, not a menu: finding it unchanged shows that a refused request writes
  // nothing to info.menu.
  info.menu = reinterpret_cast<HMENU>(1);
  EXPECT_EQ(shell_->GetAtriumNotify()->GetViewMenu(&plain, &info), 1);
  EXPECT_EQ(info.menu, reinterpret_cast<HMENU>(1));
  // Made straight from the runtime class, without a window or a document, so a plain delete can
  // dispose of it.
  CObject* view = t->m_pViewClass->CreateObject();
  EXPECT_EQ(shell_->GetAtriumNotify()->GetViewMenu(view, &info), 0);
  EXPECT_EQ(info.menu, viewMenu);
  EXPECT_EQ(info.resourceId, static_cast<UINT>(IDR_FAKE_DIAGRAM));
  delete view;
}

TEST_F(Menus, AcceleratorsOfLaterPlugInsNeverTakeAKeyAlreadyBound) {
  AppSpec first = Handler("A", 1, {});
  first.accel = IDA_FAKE;
  first.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  AppSpec second = Handler("B", 2, {});
  second.accel = IDA_FAKE_SECOND;
  fakes_.AddApp(first);
  fakes_.AddApp(second);
  ASSERT_TRUE(Start());
  // B brings no document type, yet its keys are expected in the table of A's type.
  HACCEL table = Templates().at(0)->m_hAccelTable;
  ASSERT_NE(table, nullptr);
  // With a null buffer the function returns the number of entries, which sizes the vector for the
  // second, copying call.
  std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableA(table, NULL, 0)));
  CopyAcceleratorTableA(table, entries.data(), static_cast<int>(entries.size()));
  std::vector<UINT> commands;
  for (const ACCEL& a : entries) commands.push_back(a.cmd);
  // Ctrl+K of the second is dropped, its Ctrl+Shift+K kept.
  EXPECT_THAT(commands, ElementsAre(ID_FAKE_CMD, ID_FAKE_CMD2, ID_FAKE_CMD3));
  // A's two entries come first, so index 2 is the one left from B. The same letter with other
  // modifiers is a different key and does not clash.
  EXPECT_NE(entries[2].fVirt & FSHIFT, 0);
}

// The keys the File menu shows are the frame's, so they work with no
// document and behind a document type's own table.
TEST_F(Menus, TheFileMenusKeysAreTheFramesAndWorkWithADocumentActive) {
  AppSpec a = Handler("A", 1, {});
  a.accel = IDA_FAKE;
  a.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  a.keyAnswer = 1;  // the key dialogs are cancelled
  fakes_.AddApp(a);
  ASSERT_TRUE(Start());
  auto* frame = static_cast<CMDIFrameWnd*>(shell_->m_pMainWnd);
  ASSERT_NE(frame->m_hAccelTable, nullptr);
  std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableA(frame->m_hAccelTable, NULL, 0)));
  CopyAcceleratorTableA(frame->m_hAccelTable, entries.data(), static_cast<int>(entries.size()));
  for (const std::pair<WORD, UINT>& binding : {std::pair<WORD, UINT>{'N', ID_FILE_NEW}, {'O', ID_FILE_OPEN},
                                                {'S', ID_FILE_SAVE}, {'P', ID_FILE_PRINT}}) {
    // The flags are compared for equality, so Ctrl+Shift+N would not pass for Ctrl+N.
    const bool bound = std::any_of(entries.begin(), entries.end(), [&binding](const ACCEL& e) {
      return e.key == binding.first && e.cmd == binding.second && e.fVirt == (FVIRTKEY | FCONTROL);
    });
    EXPECT_TRUE(bound) << "Ctrl+" << static_cast<char>(binding.first);
  }

  auto* key = new FakeKey(GUID{7, 0, 0, {0}});
  IBaseDoc* doc = nullptr;
  IBaseView* view = nullptr;
  BOOL created = FALSE;
  shell_->GetAtriumNotify()->OpenDocument(IDR_FAKE_DIAGRAM, key, TRUE, TRUE, &doc, &view, &created);
  // The test drops its own reference as soon as the call is over; whatever still needs the key
  // must hold one itself.
  key->Release();
  ASSERT_NE(frame->MDIGetActive(), nullptr);
  // The splash would take the first key.
  if (YSplashWnd* splash = YSplashWnd::GetSplash()) splash->SendMessage(WM_TIMER, YSplashWnd::kCloseTimer);
  // The hand-made WM_KEYDOWN below carries no modifier. Accelerator matching reads Ctrl from the
  // key state, which changes when the injected key is pumped, so both steps must come before
  // PreTranslateMessage.
  kest::wm::InjectKey(VK_CONTROL, true);
  kest::wm::PumpMessages();
  MSG msg = {frame->m_hWnd, WM_KEYDOWN, 'O', 0, 0, {0, 0}};
  EXPECT_TRUE(shell_->PreTranslateMessage(&msg));
  // Ctrl is let go again so that it does not stay down for whatever reads the keyboard next.
  kest::wm::InjectKey(VK_CONTROL, false);
  kest::wm::PumpMessages();
  // The 7 is the type number DocType gives when none is passed, not the 7 in the key's GUID.
  EXPECT_THAT(Calls("A:open"), ElementsAre("A:open key dialog 7"));
}

TEST_F(Menus, OptionPagesAreRegisteredWithTheFirstTitleOfTheirKind) {
  AppSpec a = Handler("A", 1, {});
  // Titles count a plug-in's pages, not their kinds: kind 1 is A page 0 and kind 4 is A page 1. B
  // also offers kind 4, but A came first and its title stays.
  a.pageKinds = {1, 4};
  AppSpec b = Handler("B", 2, {});
  b.pageKinds = {4};
  fakes_.AddApp(a);
  fakes_.AddApp(b);
  ASSERT_TRUE(Start());
  CString title;
  ASSERT_TRUE(shell_->GetOptionTitle(1, &title));
  EXPECT_STREQ(title, "A page 0");
  ASSERT_TRUE(shell_->GetOptionTitle(4, &title));
  EXPECT_STREQ(title, "A page 1");
  EXPECT_TRUE(shell_->HasOptionPage(4));
  EXPECT_FALSE(shell_->HasOptionPage(9));
  EXPECT_FALSE(shell_->GetOptionTitle(9, &title));
  EXPECT_FALSE(shell_->GetAtriumNotify()->ShowPropertySheet("x", 9, 0));
  // Shut-down step 1 lets go of every options interface before the plug-ins go.
  Stop();
  EXPECT_LT(IndexOf("X1"), IndexOf("A:gone"));
  EXPECT_EQ(Calls("A:gone").size(), 1u);
}

TEST_F(Menus, PumpIdlePutsAQuitBackAndStillIdles) {
  ASSERT_TRUE(Start());
  ::PostQuitMessage(3);
  shell_->GetAtriumNotify()->PumpIdle();
  MSG msg;
  // The filter lets through WM_QUIT alone, so this fails if PumpIdle swallowed it. PM_REMOVE takes
  // it off the queue, where it would end the next message loop.
  ASSERT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Menus, RegistryRootAndSectionKeys) {
  ASSERT_TRUE(Start());
  BSTR root = nullptr;
  EXPECT_EQ(shell_->GetAtriumNotify()->GetRegistryRoot(&root), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(root)), u"KEST-Atrium\\");
  // The string belongs to the caller, as does the key opened below, which RegCloseKey gives back.
  SysFreeString(root);
  HKEY key = shell_->GetAtriumNotify()->GetSectionKey(u"ModelApp");
  ASSERT_NE(key, nullptr);
  const DWORD value = 5;
  RegSetValueExA(key, "Probe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  // Written through the raw key and read through YRegistry, so the value matches only if both
  // reach the same section.
  EXPECT_EQ(YRegistry::GetProfileInt("KEST-Atrium", "ModelApp", "Probe", 0), 5u);
}

}  // namespace
}  // namespace shelltest
