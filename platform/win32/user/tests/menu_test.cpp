// Menus from a resource script, driven by injected clicks and keys; shared
// submenus; accelerators; scripted popup menus.
#include "recorder.h"

#include <gtest/gtest.h>
#include <kest/wmhooks.h>

#include <cstring>

namespace {
constexpr int IDM_MAIN = 100, IDA_MAIN = 101, ID_NEW = 1001, ID_OPEN = 1002, ID_GRAY = 1003, ID_ABOUT = 1010;

std::vector<std::string>& Commands() {
  static std::vector<std::string> v;
  return v;
}
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) Commands().push_back("cmd " + std::to_string(LOWORD(wp)) + " src " + std::to_string(HIWORD(wp)));
  if (m == WM_INITMENUPOPUP) Commands().push_back("initpopup");
  if (m == WM_ENTERIDLE)
    Commands().push_back("idle " + std::to_string(wp) + (lp == reinterpret_cast<LPARAM>(h) ? " owner" : " other"));
  return DefWindowProcA(h, m, wp, lp);
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "MenuFrame";
    RegisterClassA(&wc);
    rec::Reset();
    Commands().clear();
  }
  void TearDown() override {
    kest::SetPopupMenuHook(nullptr);
    rec::Reset();
  }
  HWND Frame(HMENU menu) {
    HWND h = CreateWindowExA(0, "MenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, nullptr, menu,
                             nullptr, nullptr);
    kest::wm::PumpMessages();
    return h;
  }
  static POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};
}  // namespace

TEST_F(Menus, ResourceMenuHasItsItems) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCE(IDM_MAIN));
  ASSERT_TRUE(m);
  ASSERT_EQ(GetMenuItemCount(m), 2);
  char buf[256];
  GetMenuStringA(m, 0, buf, 256, MF_BYPOSITION);
  EXPECT_STREQ(buf, "&File");
  EXPECT_EQ(GetMenuItemID(m, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuItemID(m, 1), static_cast<UINT>(ID_ABOUT));
  HMENU file = GetSubMenu(m, 0);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_NEW));
  EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(m, ID_GRAY, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(CheckMenuItem(m, ID_OPEN, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, ID_OPEN, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(m, 4242, MF_GRAYED), -1);
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(file));
}

// Clicking the menu bar item, then the item in the popup, posts its WM_COMMAND
// (source 0) to the window.
TEST_F(Menus, ClickingAnItemSendsItsCommand) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCE(IDM_MAIN));
  HWND h = Frame(m);
  RECT file;
  ASSERT_TRUE(GetMenuItemRect(h, m, 0, &file));
  kest::wm::ClickScreen(Center(file));
  kest::wm::PumpMessages();
  HWND popup = kest::wm::OpenMenuWindow();
  ASSERT_TRUE(popup);
  EXPECT_EQ(Commands(), std::vector<std::string>{"initpopup"});
  RECT open;
  ASSERT_TRUE(GetMenuItemRect(h, GetSubMenu(m, 0), 1, &open));
  kest::wm::ClickScreen(Center(open));
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::OpenMenuWindow(), nullptr);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"initpopup", "cmd 1002 src 0"}));

  // A grayed item sends nothing; a click outside closes the menu.
  Commands().clear();
  kest::wm::ClickScreen(Center(file));
  kest::wm::PumpMessages();
  RECT gray;
  ASSERT_TRUE(GetMenuItemRect(h, GetSubMenu(m, 0), 3, &gray));
  kest::wm::ClickScreen(Center(gray));
  kest::wm::PumpMessages();
  EXPECT_TRUE(kest::wm::OpenMenuWindow());
  kest::wm::ClickScreen(POINT{1000, 900});
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::OpenMenuWindow(), nullptr);
  EXPECT_EQ(Commands(), std::vector<std::string>{"initpopup"});
}

// The keyboard drives the menu bar too: Alt, then the mnemonic, then Enter.
TEST_F(Menus, KeyboardOpensAndChooses) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCE(IDM_MAIN));
  HWND h = Frame(m);
  SetFocus(h);
  kest::wm::PressKey(VK_MENU);
  kest::wm::PumpMessages();
  kest::wm::PressKey('F');
  EXPECT_TRUE(kest::wm::OpenMenuWindow());
  kest::wm::PressKey(VK_DOWN);  // from New to Open
  kest::wm::PressKey(VK_RETURN);
  kest::wm::PumpMessages();
  EXPECT_EQ(Commands().back(), "cmd 1002 src 0");
}

// A popup opened from the keyboard has its first item highlighted, however
// it was opened: Enter chooses that item, Down moves to the second.
TEST_F(Menus, KeyboardOpenedPopupHighlightsItsFirstItem) {
  const struct {
    const char* opening;
    void (*open)();
  } openings[] = {
      {"Alt+F held together",
       [] {
         kest::wm::InjectKey(VK_MENU, true);
         kest::wm::PressKey('F');
         kest::wm::InjectKey(VK_MENU, false);
       }},
      {"Alt, then F",
       [] {
         kest::wm::PressKey(VK_MENU);
         kest::wm::PumpMessages();
         kest::wm::PressKey('F');
       }},
      {"Alt, then Down",
       [] {
         kest::wm::PressKey(VK_MENU);
         kest::wm::PumpMessages();
         kest::wm::PressKey(VK_DOWN);
       }},
  };
  const struct {
    std::vector<UINT> keys;
    int command;
  } moves[] = {{{VK_RETURN}, ID_NEW}, {{VK_DOWN, VK_RETURN}, ID_OPEN}};
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCE(IDM_MAIN));
  HWND h = Frame(m);
  for (const auto& o : openings) {
    for (const auto& mv : moves) {
      SCOPED_TRACE(std::string(o.opening) + ", " + std::to_string(mv.keys.size()) + " keys");
      SetFocus(h);
      Commands().clear();
      o.open();
      kest::wm::PumpMessages();
      ASSERT_TRUE(kest::wm::OpenMenuWindow());
      for (UINT k : mv.keys) kest::wm::PressKey(k);
      kest::wm::PumpMessages();
      EXPECT_EQ(kest::wm::OpenMenuWindow(), nullptr);
      ASSERT_FALSE(Commands().empty());
      EXPECT_EQ(Commands().back(), "cmd " + std::to_string(mv.command) + " src 0");
    }
  }
}

// Keys typed before the menu opened, all queued at once, are the menu's once
// it is open: they choose the item rather than reach the frame.
TEST_F(Menus, KeysTypedAheadOfTheMenuAreTheMenus) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCE(IDM_MAIN));
  HWND h = Frame(m);
  SetFocus(h);
  kest::wm::InjectKey(VK_MENU, true);
  kest::wm::PressKey('F');
  kest::wm::InjectKey(VK_MENU, false);
  kest::wm::PressKey('O');  // Open
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::OpenMenuWindow(), nullptr);
  ASSERT_FALSE(Commands().empty());
  EXPECT_EQ(Commands().back(), "cmd 1002 src 0");
  EXPECT_GE(GetKeyState(VK_MENU), 0);
}

// Alt held for the mnemonic and let go while the menu is open: the menu takes
// the release, and the key state read from the queue must still see Alt up, or
// every later Ctrl accelerator reads as Ctrl+Alt and never matches.
TEST_F(Menus, AltLetGoInsideTheMenuIsUpAfterwards) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCE(IDM_MAIN));
  HWND h = Frame(m);
  SetFocus(h);
  kest::wm::InjectKey(VK_MENU, true);
  kest::wm::PumpMessages();
  kest::wm::PressKey('F');
  kest::wm::PumpMessages();
  ASSERT_TRUE(kest::wm::OpenMenuWindow());
  kest::wm::InjectKey(VK_MENU, false);
  kest::wm::PressKey(VK_ESCAPE);
  kest::wm::PressKey(VK_ESCAPE);
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::OpenMenuWindow(), nullptr);
  EXPECT_GE(GetKeyState(VK_MENU), 0);
}

// A submenu held by two menus survives the first one's destruction and is
// destroyed with the last; stale handles are refused.
TEST_F(Menus, SharedSubmenuIsDestroyedOnce) {
  HMENU shared = CreatePopupMenu();
  AppendMenuA(shared, MF_STRING, 7, "Seven");
  HMENU a = CreateMenu(), b = CreateMenu();
  AppendMenuA(a, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), "Shared");
  InsertMenuA(b, 5, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(shared), "Shared");  // appends
  EXPECT_EQ(GetSubMenu(b, 0), shared);
  EXPECT_TRUE(DestroyMenu(a));
  EXPECT_TRUE(IsMenu(shared));
  EXPECT_TRUE(DestroyMenu(b));
  EXPECT_FALSE(IsMenu(shared));
  EXPECT_FALSE(DestroyMenu(shared));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  // RemoveMenu keeps the submenu, DeleteMenu destroys it.
  HMENU sub = CreatePopupMenu(), bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "S");
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "S");
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  DestroyMenu(bar);
}

// Accelerators from the resource script and built ones translate key messages
// into WM_COMMAND with source 1, matching modifiers exactly.
TEST_F(Menus, AcceleratorsTranslate) {
  HACCEL acc = LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(IDA_MAIN));
  ASSERT_TRUE(acc);
  ASSERT_EQ(CopyAcceleratorTableA(acc, nullptr, 0), 3);
  ACCEL copy[3];
  ASSERT_EQ(CopyAcceleratorTableA(acc, copy, 3), 3);
  EXPECT_EQ(copy[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(copy[0].key, 'N');
  EXPECT_EQ(copy[0].cmd, ID_NEW);
  HWND h = Frame(nullptr);
  SetFocus(h);
  auto run = [&] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorA(h, acc, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  };
  kest::wm::PressKey('N');  // no Ctrl: no command, but 'n' is typed
  run();
  EXPECT_TRUE(Commands().empty());
  kest::wm::InjectKey(VK_CONTROL, true);
  kest::wm::PressKey('N');
  kest::wm::InjectKey(VK_CONTROL, false);
  kest::wm::PressKey(VK_F5);
  kest::wm::InjectChar('a');
  run();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"cmd 1001 src 1", "cmd 1002 src 1", "cmd 1010 src 1"}));
  HACCEL made = CreateAcceleratorTableA(copy, 2);
  EXPECT_EQ(CopyAcceleratorTableA(made, nullptr, 0), 2);
  EXPECT_TRUE(DestroyAcceleratorTable(made));
  EXPECT_FALSE(DestroyAcceleratorTable(made));
  DestroyAcceleratorTable(acc);
}

// TrackPopupMenu asks the script hook: the chosen command is posted to the
// owner, which also sees WM_INITMENUPOPUP and WM_ENTERIDLE(MSGF_MENU).
TEST_F(Menus, TrackPopupMenuThroughTheHook) {
  HWND h = Frame(nullptr);
  HMENU pop = CreatePopupMenu();
  AppendMenuA(pop, MF_STRING, 33, "Thirty-three");
  HMENU seen = nullptr;
  kest::SetPopupMenuHook([&](HMENU m, UINT, POINT, HWND) {
    seen = m;
    return 33;
  });
  EXPECT_TRUE(TrackPopupMenu(pop, TPM_RIGHTBUTTON, 50, 50, 0, h, nullptr));
  EXPECT_EQ(seen, pop);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"initpopup", "idle 2 owner"}));
  kest::wm::PumpMessages();
  EXPECT_EQ(Commands().back(), "cmd 33 src 0");
  kest::SetPopupMenuHook([](HMENU, UINT, POINT, HWND) { return 0; });
  EXPECT_FALSE(TrackPopupMenu(pop, TPM_RIGHTBUTTON | TPM_RETURNCMD, 50, 50, 0, h, nullptr));
  // Without a hook, headless and with no input waiting, the menu ends unchosen.
  kest::SetPopupMenuHook(nullptr);
  EXPECT_FALSE(TrackPopupMenu(pop, TPM_RETURNCMD, 50, 50, 0, h, nullptr));
  EXPECT_EQ(kest::wm::OpenMenuWindow(), nullptr);
  DestroyMenu(pop);
}

// Every modal loop of the platform shows each message to the filter hook.
TEST_F(Menus, ModalLoopsCallTheMessageFilter) {
  HWND h = Frame(nullptr);
  std::vector<UINT> filtered;
  auto old = kest::SetMessageFilterHook([&](MSG* m, int code) {
    if (code == MSGF_MENU) filtered.push_back(m->message);
    return m->message == WM_USER + 1;  // eaten
  });
  PostMessageA(h, WM_USER, 0, 0);
  PostMessageA(h, WM_USER + 1, 0, 0);
  HMENU pop = CreatePopupMenu();
  AppendMenuA(pop, MF_STRING, 1, "One");
  TrackPopupMenu(pop, 0, 10, 10, 0, h, nullptr);
  EXPECT_NE(std::find(filtered.begin(), filtered.end(), static_cast<UINT>(WM_USER)), filtered.end());
  EXPECT_NE(std::find(filtered.begin(), filtered.end(), static_cast<UINT>(WM_USER + 1)), filtered.end());
  kest::SetMessageFilterHook(old);
  DestroyMenu(pop);
}

// The frame draws its caption, menu bar and scroll bars in the classic look.
TEST_F(Menus, FramePictureHasCaptionAndMenuBar) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCE(IDM_MAIN));
  HWND h = CreateWindowExA(WS_EX_CLIENTEDGE, "MenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 20,
                           20, 300, 200, nullptr, m, nullptr, nullptr);
  kest::wm::PumpMessages();
  RECT where;
  cairo_surface_t* s = kest::wm::WindowSurface(h, &where);
  ASSERT_TRUE(s);
  auto px = [&](int x, int y) {
    uint32_t v;
    memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return RGB((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
  };
  EXPECT_EQ(px(100, 10), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(px(250, 30), GetSysColor(COLOR_MENU));
  if (const char* out = getenv("KEST_WM_PICTURE")) kest::wm::WriteWindowPng(h, out);
}

// The MDI client keeps the window menu's list of its children: one item per
// child in the order they were made, the active one checked, ids without
// gaps when one goes, titles as they change; a new window menu takes the
// list over, and an item's command, passed to the frame's default procedure,
// activates its child.
TEST_F(Menus, TheWindowMenuListsTheMdiChildren) {
  HMENU bar = CreateMenu(), window = CreatePopupMenu();
  AppendMenuA(window, MF_STRING, 2001, "&Cascade");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
  HWND frame = Frame(bar);
  constexpr UINT kFirst = 0xFF00;
  CLIENTCREATESTRUCT ccs{window, kFirst};
  HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 380, 250, frame, nullptr, nullptr, &ccs);
  ASSERT_NE(client, nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefMDIChildProcA;
  wc.lpszClassName = "MenuDoc";
  RegisterClassA(&wc);
  auto make = [&](const char* title) {
    MDICREATESTRUCTA mcs{"MenuDoc", title, nullptr, 10, 10, 200, 150, 0, 0};
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  };
  auto items = [](HMENU m) {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      const UINT state = GetMenuState(m, i, MF_BYPOSITION);
      if (state & MF_SEPARATOR) {
        out.push_back("-");
        continue;
      }
      char text[64] = {};
      GetMenuStringA(m, i, text, sizeof text, MF_BYPOSITION);
      out.push_back(std::string(text) + " " + std::to_string(GetMenuItemID(m, i) - (GetMenuItemID(m, i) >= kFirst ? kFirst : 0)) +
                    ((state & MF_CHECKED) ? " *" : ""));
    }
    return out;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(items(window), (L{"&Cascade 2001"})) << "no child, no list";
  HWND a = make("Orders"), b = make("Stock");
  HWND c = make("Staff");
  EXPECT_EQ(items(window), (L{"&Cascade 2001", "-", "&1 Orders 0", "&2 Stock 1", "&3 Staff 2 *"}));
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  SetWindowTextA(b, "Stock *");
  EXPECT_EQ(items(window), (L{"&Cascade 2001", "-", "&1 Orders 0 *", "&2 Stock * 1", "&3 Staff 2"}));
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(items(window), (L{"&Cascade 2001", "-", "&1 Orders 0 *", "&2 Staff 1"}));
  EXPECT_EQ(GetDlgCtrlID(c), static_cast<int>(kFirst + 1)) << "the ids close up";

  HMENU bar2 = CreateMenu(), window2 = CreatePopupMenu();
  AppendMenuA(window2, MF_STRING, 2002, "&Tile");
  AppendMenuA(bar2, MF_POPUP, reinterpret_cast<UINT_PTR>(window2), "&Window");
  SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar2), reinterpret_cast<LPARAM>(window2));
  EXPECT_EQ(items(window), (L{"&Cascade 2001"})) << "the old window menu gives the list up";
  EXPECT_EQ(items(window2), (L{"&Tile 2002", "-", "&1 Orders 0 *", "&2 Staff 1"}));

  DefFrameProcA(frame, client, WM_COMMAND, kFirst + 1, 0);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), c);
  EXPECT_EQ(items(window2), (L{"&Tile 2002", "-", "&1 Orders 0", "&2 Staff 1 *"}));
  DestroyWindow(frame);
  DestroyMenu(bar);
}

// DrawMenuBar computes the frame again only when the bar needs another row
// or one fewer; a bar of the same height is drawn again in place.
namespace {
int g_frameChanges = 0;
LRESULT CALLBACK BarFrameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCALCSIZE) ++g_frameChanges;
  return DefWindowProcA(h, m, wp, lp);
}
}  // namespace

TEST_F(Menus, DrawMenuBarMovesTheClientOnlyForAnotherRow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = BarFrameProc;
  wc.lpszClassName = "BarFrame";
  RegisterClassA(&wc);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  AppendMenuA(bar, MF_STRING, 2, "&Edit");
  HWND frame = CreateWindowExA(0, "BarFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr, bar,
                               nullptr, nullptr);
  kest::wm::PumpMessages();
  auto clientTop = [&] {
    POINT p{0, 0};
    ClientToScreen(frame, &p);
    RECT r;
    GetWindowRect(frame, &r);
    return p.y - r.top;
  };
  const int oneRow = clientTop();
  g_frameChanges = 0;
  ModifyMenuA(bar, 1, MF_BYCOMMAND | MF_STRING, 1, "&Files");
  EXPECT_TRUE(DrawMenuBar(frame));
  EXPECT_EQ(g_frameChanges, 0) << "the same height: only the bar is drawn";
  EXPECT_EQ(clientTop(), oneRow);
  for (UINT id = 10; id < 30; ++id) AppendMenuA(bar, MF_STRING, id, "&Window");
  EXPECT_TRUE(DrawMenuBar(frame));
  EXPECT_GT(g_frameChanges, 0);
  EXPECT_GT(clientTop(), oneRow) << "the bar wraps to more rows";
  for (UINT id = 10; id < 30; ++id) DeleteMenu(bar, id, MF_BYCOMMAND);
  EXPECT_TRUE(DrawMenuBar(frame));
  EXPECT_EQ(clientTop(), oneRow);
  DestroyWindow(frame);
}
