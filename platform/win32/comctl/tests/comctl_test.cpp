// The common controls: image lists, status bar, tool tips, toolbar, list view, tab
// control, animation control and property sheets.
#include <windows.h>
#include <commctrl.h>
#include <kest/comctl.h>
#include <kest/dialogs.h>
#include <kest/gdiinternal.h>
#include <kest/wmtest.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One recorded WM_NOTIFY, reduced to what the tests compare. The list view and tab tests match
// whole sequences with ==, so an extra, missing or reordered notification fails the test.
struct Note {
  int id;
  int code;
  int item;
  int sub;
  bool operator==(const Note& o) const { return id == o.id && code == o.code && item == o.item && sub == o.sub; }
};
// Lets gtest print a Note as its four numbers when a comparison fails, instead of as raw bytes.
// The codes appear as negative ints.
std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.id << "," << n.code << "," << n.item << "," << n.sub << "}";
}
// ParentProc and the tests share these four globals, since a window procedure has no access to the
// fixture. SetUp resets all but g_tipText, so a test must set that one before the tool tip can ask
// for it.
std::vector<Note> g_notes;
std::vector<int> g_commands;
std::string g_tipText;
bool g_refuseTabChange = false;

// Window procedure of the parent window, which records what the controls send it. Notifications go
// to g_notes and are answered here; commands go to g_commands and then on to DefWindowProcA like
// other messages.
LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    int code = static_cast<int>(hdr->code);
    if (hdr->code == TTN_NEEDTEXTA) {
      auto* t = reinterpret_cast<TOOLTIPTEXTA*>(lp);
      // szText holds 80 chars, so the 100-char text of the tool tip test fills it completely with
      // no terminating null. That makes the control find the end of the text by itself.
      strncpy(t->szText, g_tipText.c_str(), sizeof t->szText);  // may leave it unterminated
      t->lpszText = t->szText;
      g_notes.push_back({static_cast<int>(hdr->idFrom), code, 0, 0});
      return 0;
    }
    int item = 0, sub = 0;
    // Notification codes are unsigned values counted down from zero, so LVN_KEYDOWN is the smaller
    // bound and LVN_FIRST the larger. Only inside this range is lp read as an NMLISTVIEW; for
    // other codes item and sub stay 0.
    if (hdr->code >= LVN_KEYDOWN && hdr->code <= LVN_FIRST) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
      item = nm->iItem, sub = nm->iSubItem;
    }
    g_notes.push_back({static_cast<int>(hdr->idFrom), code, item, sub});
    // A nonzero answer to TCN_SELCHANGING forbids the change of tab, which is how
    // g_refuseTabChange takes effect.
    if (hdr->code == TCN_SELCHANGING) return g_refuseTabChange;
    return 0;
  }
  // A nonzero lp means that a control sent the command, not a menu or accelerator. The control id
  // stays in the low word and the notification code in the high word, so a plain click with code 0
  // is recorded as the id alone.
  if (m == WM_COMMAND && lp) g_commands.push_back(LOWORD(wp) | (HIWORD(wp) << 16));
  return DefWindowProcA(h, m, wp, lp);
}

void Pump() { kest::wm::PumpMessages(); }

// Gives each test a fresh visible 640 x 480 parent whose procedure records notifications and
// commands.
class Comctl : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::ForceTestFont(true);
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ComctlTestParent";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "ComctlTestParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
    // Creating the window may queue messages. They are handled before the records are cleared, so
    // that a test starts with empty lists.
    Pump();
    g_notes.clear();
    g_commands.clear();
    g_refuseTabChange = false;
  }
  void TearDown() override {
    kest::wm::ResetForTest();
    kest::ForceTestFont(false);
  }
  // Creates a visible child of parent_ that reports to ParentProc under the given id. The
  // rectangle holds edges, not a size: the default {10, 10, 410, 210} makes a control of 400 x
  // 200. A failure is reported but does not stop the test.
  HWND Child(const char* cls, DWORD style, int id, RECT rc = {10, 10, 410, 210}) {
    // For a child window the menu parameter carries the control id, hence the cast of id to HMENU.
    HWND h = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, rc.left, rc.top, rc.right - rc.left,
                             rc.bottom - rc.top, parent_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             nullptr, nullptr);
    EXPECT_NE(h, nullptr) << cls;
    return h;
  }
  HWND parent_ = nullptr;
};

TEST_F(Comctl, InitCommonControlsExChecksItsSize) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  // Four bytes cover only dwSize itself and not dwICC, so the structure is refused.
  icc.dwSize = 4;
  EXPECT_FALSE(InitCommonControlsEx(&icc));
}

TEST_F(Comctl, ImageListCutsBitmapsAndDrawsThroughTheMask) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 5);
  ASSERT_NE(il, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateBitmap(48, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT all{0, 0, 48, 16};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT dot{20, 4, 24, 8};  // a black square in image 1
  FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A bitmap must not be selected into a DC while an image list reads it, so the strip is taken
  // out first.
  SelectObject(dc, old);
  // The strip is 48 wide and the images 16, so one call adds three pictures and returns the index
  // of the first, 0.
  EXPECT_EQ(ImageList_AddMasked(il, strip, RGB(255, 255, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(il), 3);

  HBITMAP canvas = CreateBitmap(16, 16, 1, 32, nullptr);
  old = SelectObject(dc, canvas);
  RECT c{0, 0, 16, 16};
  // Red occurs nowhere in the strip, so a red pixel after drawing can only be the background
  // showing through.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &c, red);
  EXPECT_TRUE(ImageList_Draw(il, 1, dc, 0, 0, ILD_TRANSPARENT));
  // The black square covers x 20 to 23 of the strip. Image 1 starts at x 16, so the square lies at
  // 4 to 7 within it and (5, 5) is inside, while (1, 1) is white and therefore masked out.
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0)) << "the mask colour lets the background through";
  // With three images the valid indexes are 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(ImageList_Draw(il, 3, dc, 0, 0, ILD_NORMAL));
  SelectObject(dc, old);

  EXPECT_TRUE(ImageList_Remove(il, 0));
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  // Index -1 removes all the images but keeps the list itself, which still has to be destroyed.
  EXPECT_TRUE(ImageList_Remove(il, -1));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  EXPECT_TRUE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Destroy(il)) << "a destroyed list is refused";
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  DeleteObject(red);
  DeleteObject(strip);
  DeleteObject(canvas);
  DeleteDC(dc);
}

TEST_F(Comctl, AnIconOfAnotherSizeIsOnePictureScaledToTheList) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
  // A 32 x 32 icon: black left half, white right half, nothing clear.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateBitmap(32, 32, 1, 32, nullptr), mask = CreateBitmap(32, 32, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  RECT all{0, 0, 32, 32}, left{0, 0, 16, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A black mask pixel makes the icon opaque at that point, so filling the whole mask with black
  // leaves nothing transparent.
  SelectObject(dc, mask);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  // The icon is twice the list's size in each direction. Cut up like a strip it would give more
  // than one image, so index 0 and a count of 1 show that it was taken whole.
  EXPECT_EQ(ImageList_AddIcon(il, icon), 0);
  EXPECT_EQ(ImageList_GetImageCount(il), 1);
  EXPECT_EQ(ImageList_ReplaceIcon(il, 0, icon), 0) << "replaced in place";
  EXPECT_EQ(ImageList_GetImageCount(il), 1);
  HBITMAP canvas = CreateBitmap(16, 16, 1, 32, nullptr);
  old = SelectObject(dc, canvas);
  EXPECT_TRUE(ImageList_Draw(il, 0, dc, 0, 0, ILD_TRANSPARENT));
  // Halving maps x 3 to about x 6 of the icon, in the black half, and x 12 to about x 24, in the
  // white half. Had only the top left 16 x 16 been copied, both pixels would be black.
  EXPECT_EQ(GetPixel(dc, 3, 8), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 12, 8), RGB(255, 255, 255)) << "the whole icon, halved";
  SelectObject(dc, old);
  DestroyIcon(icon);
  // CreateIconIndirect copies the two bitmaps, so the originals still belong to the test and are
  // deleted separately from the icon.
  for (HBITMAP b : {colour, mask, canvas}) DeleteObject(b);
  DeleteDC(dc);
  ImageList_Destroy(il);
}

TEST_F(Comctl, StatusBarPartsAndTexts) {
  HWND sb = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Ready", parent_, 59393);
  ASSERT_NE(sb, nullptr);
  RECT pc, wr;
  GetClientRect(parent_, &pc);
  GetWindowRect(sb, &wr);
  // A RECT is two points in a row, so a count of 2 converts both corners from screen to parent
  // coordinates, which makes them comparable with the client rectangle.
  MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&wr), 2);
  EXPECT_EQ(wr.bottom, pc.bottom) << "the bar sits at the bottom of its parent";
  EXPECT_EQ(wr.right - wr.left, pc.right);
  // Each number is the right edge of a part, not its width, and -1 runs the last part to the end
  // of the bar. Part 1 therefore spans 100 to 200, as SB_GETRECT confirms below.
  int edges[] = {100, 200, -1};
  EXPECT_TRUE(SendMessageA(sb, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 0, 0), 3);
  // The part index is in the low byte of wParam and the drawing style is combined with it above
  // that. SB_GETTEXTA gives the style back in its high word, with the length 3 in the low word.
  SendMessageA(sb, SB_SETTEXTA, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("two"));
  char buf[32] = {};
  EXPECT_EQ(SendMessageA(sb, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(buf)), MAKELONG(3, SBT_POPOUT));
  EXPECT_STREQ(buf, "two");
  EXPECT_EQ(LOWORD(SendMessageA(sb, SB_GETTEXTLENGTHA, 0, 0)), 5u) << "the creation text is part 0";
  // Only parts 0 to 2 exist, so text for part 7 is refused.
  EXPECT_FALSE(SendMessageA(sb, SB_SETTEXTA, 7, reinterpret_cast<LPARAM>("x")));
  RECT r;
  EXPECT_TRUE(SendMessageA(sb, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 200);
  SendMessageA(sb, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageA(sb, SB_ISSIMPLE, 0, 0));
}

TEST_F(Comctl, ToolTipAsksItsOwnerAndCutsTheTextTo79) {
  HWND button = CreateWindowExA(0, "Button", "b", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, parent_,
                                reinterpret_cast<HMENU>(77), nullptr, nullptr);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, parent_, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  // With this flag uId is the handle of the tool's window rather than a number chosen by the
  // program. The notification then carries that handle and not the button's control id 77.
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = parent_;
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  // No text is stored with the tool. The control sends TTN_NEEDTEXTA to ti.hwnd, the parent,
  // whenever it needs the text.
  ti.lpszText = LPSTR_TEXTCALLBACKA;
  EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  g_tipText = std::string(100, 'x');
  char buf[128] = {};
  ti.lpszText = buf;
  // The buffer has room for 128 chars, so it is not what limits the result: the owner's 80-char
  // field is, with one place kept for the terminator. The exact note count below also shows that
  // the owner was asked once.
  EXPECT_EQ(SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&ti)), 79);
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0].code, static_cast<int>(TTN_NEEDTEXTA));
  EXPECT_EQ(g_notes[0].id, static_cast<int>(reinterpret_cast<UINT_PTR>(button))) << "the id is the tool's window";

  // The owner's answer changes between the two requests. The tip showing "Open" later proves that
  // it asks again instead of keeping the 79 chars.
  g_tipText = "Open";
  MSG move{button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
  // The move alone shows nothing; the text appears only once time has been advanced. A relayed
  // button press then hides the tip again.
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  EXPECT_EQ(kest::ToolTipShownText(tip), "");
  kest::wm::AdvanceAndPump(600);
  EXPECT_EQ(kest::ToolTipShownText(tip), "Open");
  EXPECT_TRUE(IsWindowVisible(tip));
  MSG down{button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, {}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&down));
  EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(Comctl, ToolbarButtonsStatesAndCommands) {
  HWND tb = Child(TOOLBARCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE, 5);
  // The toolbar has to know the size of TBBUTTON before any buttons are added, so this message
  // comes first.
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Four entries: a plain button, a separator, a check button and a button that starts out
  // disabled because its state is 0. A separator counts as a button, so command 102 has index 2.
  TBBUTTON buttons[] = {
      {0, 101, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
      {12, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
      {1, 102, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 0, 0},
      {2, 103, 0, TBSTYLE_BUTTON, {}, 0, 0},
  };
  EXPECT_TRUE(SendMessageA(tb, TB_ADDBUTTONSA, 4, reinterpret_cast<LPARAM>(buttons)));
  SendMessageA(tb, TB_SETBUTTONSIZE, 0, MAKELONG(23, 22));
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 102, 0), 2);
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 999, 0), -1);
  RECT sep, check;
  SendMessageA(tb, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&sep));
  SendMessageA(tb, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&check));
  EXPECT_EQ(sep.right - sep.left, 12) << "a separator is as wide as its iBitmap";
  // Button 0 is 23 wide and the separator 12, so the check button starts at x 35.
  EXPECT_EQ(check.left, 23 + 12);
  kest::wm::Click(tb, POINT{check.left + 5, check.top + 5});
  kest::wm::AdvanceAndPump(1000);
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONCHECKED, 102, 0));
  RECT disabled;
  SendMessageA(tb, TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&disabled));
  kest::wm::Click(tb, POINT{disabled.left + 5, disabled.top + 5});
  Pump();
  // Only the click on the enabled button reached the parent. Its notification code is 0, so the
  // recorded value is just 102.
  EXPECT_EQ(g_commands, (std::vector<int>{102}));
  SendMessageA(tb, TB_ENABLEBUTTON, 103, TRUE);
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 103, 0), TBSTATE_ENABLED);
  // Deleting button 0 moves the others down by one: the separator becomes index 0 and command 102
  // index 1.
  EXPECT_TRUE(SendMessageA(tb, TB_DELETEBUTTON, 0, 0));
  TBBUTTON got{};
  EXPECT_TRUE(SendMessageA(tb, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.idCommand, 102);
}

// Comparison callback for LVM_SORTITEMS, which passes the lParam values of two items, not their
// indexes. A negative result puts the first one ahead, so the order is ascending. The difference
// must fit in an int, as it does for the 8 to 10 used here.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }

TEST_F(Comctl, ListViewReportColumnsItemsAndNotifications) {
  HWND lv = Child(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS, 1027);
  // Columns keep their sub-items; a position past the end appends.
  auto column = [&](int pos, const char* text, int sub) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = const_cast<char*>(text);
    c.cx = 80;
    c.iSubItem = sub;
    return SendMessageA(lv, LVM_INSERTCOLUMNA, pos, reinterpret_cast<LPARAM>(&c));
  };
  // Name goes to 0. Size asks for position 2 while only one column exists, so it is appended at 1.
  // Kind is then inserted at 1 and pushes Size to 2. Reading from the left gives the sub-items 1,
  // 0, 2.
  EXPECT_EQ(column(0, "Name", 1), 0);
  EXPECT_EQ(column(2, "Size", 2), 1);
  EXPECT_EQ(column(1, "Kind", 0), 1);
  std::vector<int> subs;
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA c{};
    c.mask = LVCF_SUBITEM;
    SendMessageA(lv, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
    subs.push_back(c.iSubItem);
  }
  EXPECT_EQ(subs, (std::vector<int>{1, 0, 2}));

  for (int k = 0; k < 3; ++k) {
    std::string name = "row" + std::to_string(k);
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = 0;
    it.pszText = name.data();
    it.lParam = 10 - k;  // rows are inserted at 0: data 8, 9, 10 from the top
    EXPECT_EQ(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)), 0);
    LVITEMA sub{};
    sub.iSubItem = 2;
    std::string size = std::to_string(k * 100);
    sub.pszText = size.data();
    // Item 0 is the row just inserted, so its size text is set before the next insertion moves it
    // down.
    SendMessageA(lv, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&sub));
  }
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 3);
  // The data already ascends from the top, so row2 with data 8 stays first and must still carry
  // its own size text "200".
  SendMessageA(lv, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(ByData));
  char text[200] = {};
  LVITEMA get{};
  get.mask = LVIF_TEXT | LVIF_PARAM;
  get.iItem = 0;
  get.pszText = text;
  get.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get)));
  EXPECT_STREQ(text, "row2");
  EXPECT_EQ(get.lParam, 8);
  get.iSubItem = 2;
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&get)), 3);
  EXPECT_STREQ(text, "200");

  g_notes.clear();
  LVITEMA st{};
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessageA(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  // The search begins after the given item, so -1 includes item 0, while starting from 1 skips the
  // selected row itself and finds nothing.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, 1, LVNI_SELECTED), -1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(g_notes, (std::vector<Note>{{1027, static_cast<int>(LVN_ITEMCHANGING), 1, 0},
                                        {1027, static_cast<int>(LVN_ITEMCHANGED), 1, 0}}));
  g_notes.clear();
  // Columns are 80 wide, so x 100 falls in the second one, Kind. The click also brings the focus,
  // which is reported first. LVN_COLUMNCLICK has item -1 and the column's index 1, not Kind's own
  // sub-item number 0.
  kest::wm::Click(lv, POINT{100, 5});  // the header of the second column
  Pump();
  EXPECT_EQ(g_notes, (std::vector<Note>{{1027, static_cast<int>(NM_SETFOCUS), 0, 0},
                                        {1027, static_cast<int>(LVN_COLUMNCLICK), -1, 1}}));
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(Comctl, TabControlAsksBeforeChanging) {
  HWND tab = Child(WC_TABCONTROLA, 0, 9);
  for (const char* t : {"One", "Two", "Three"}) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<char*>(t);
    // Inserting at the current count appends, so the tabs keep the order of the list. The first
    // one inserted becomes the selected tab.
    SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&it));
  }
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  // The return value is the tab selected before, 0, not the new one.
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 1, 0), 0);
  EXPECT_TRUE(g_notes.empty()) << "TCM_SETCURSEL does not notify";
  RECT r;
  SendMessageA(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  kest::wm::Click(tab, POINT{r.left + 3, r.top + 3});
  Pump();
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(g_notes, (std::vector<Note>{{9, static_cast<int>(TCN_SELCHANGING), 0, 0},
                                        {9, static_cast<int>(TCN_SELCHANGE), 0, 0}}));
  g_refuseTabChange = true;
  SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  kest::wm::AdvanceAndPump(1000);
  kest::wm::Click(tab, POINT{r.left + 3, r.top + 3});
  Pump();
  // The parent refused the change, so the click on the first tab leaves the third selected.
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  RECT area{0, 0, 200, 100};
  // FALSE turns the outer rectangle into the area left for the page, so its top moves down below
  // the row of tabs.
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  EXPECT_GT(area.top, 0);
}

TEST_F(Comctl, TabsWiderThanTheControlScrollWithArrowsAndShowTheSelectedOne) {
  // The control is 200 wide, the figure used in the checks below.
  HWND tab = Child(WC_TABCONTROLA, 0, 9, RECT{10, 10, 210, 110});
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  HBITMAP pic = CreateBitmap(16, 16, 1, 32, nullptr);
  ImageList_Add(il, pic, nullptr);
  SendMessageA(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(il));
  auto add = [&](const char* text, int image) {
    TCITEMA it{};
    it.mask = TCIF_TEXT | TCIF_IMAGE;
    it.pszText = const_cast<char*>(text);
    it.iImage = image;
    SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&it));
  };
  auto rect = [&](int i) {
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  };
  // Image -1 means no picture. Both tabs have the same text, so any difference in width comes from
  // the 16-wide picture.
  add("Page", -1);
  add("Page", 0);
  EXPECT_GE(rect(1).right - rect(1).left, rect(0).right - rect(0).left + 16) << "room for the picture";
  for (int i = 2; i < 10; ++i) add("Page", 0);
  ASSERT_GT(rect(9).right, 200) << "the row is wider than the control";
  // The last tab selected: the row scrolls it into view, left of the arrows.
  SendMessageA(tab, TCM_SETCURSEL, 9, 0);
  // The two arrows take up the last 32 pixels, so a tab in full view must end at 168 or before.
  EXPECT_LE(rect(9).right, 200 - 32);
  EXPECT_LT(rect(0).right, 2) << "the first tabs went out of view";
  // The left arrow brings one back at each click; a click there selects nothing.
  RECT before = rect(0);
  // x 172 lies 4 pixels inside the left arrow. Scrolling back moves the row to the right, so the
  // left edge of the first tab grows, while the selection and the notes stay as they were.
  kest::wm::Click(tab, POINT{200 - 32 + 4, 6});
  Pump();
  EXPECT_GT(rect(0).left, before.left);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 9);
  EXPECT_TRUE(g_notes.empty());
  // Wide enough again: all tabs from the first.
  SetWindowPos(tab, nullptr, 0, 0, 2000, 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(rect(0).left, 2);
  // The tab control does not own its image list. The list is detached before being destroyed, so
  // the control is not left with a dead handle.
  SendMessageA(tab, TCM_SETIMAGELIST, 0, 0);
  ImageList_Destroy(il);
  DeleteObject(pic);
}

TEST_F(Comctl, AnimationOnlyRecords) {
  HWND an = Child(ANIMATE_CLASSA, ACS_CENTER | ACS_TRANSPARENT, 1169);
  EXPECT_FALSE(SendMessageA(an, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, -1))) << "nothing open";
  EXPECT_TRUE(Animate_Open(an, "/prog/search.avi"));
  EXPECT_TRUE(Animate_Play(an, 0, static_cast<UINT>(-1), static_cast<UINT>(-1)));
  kest::AnimationState st;
  ASSERT_TRUE(kest::GetAnimationState(an, &st));
  EXPECT_TRUE(st.playing);
  EXPECT_EQ(st.file, "/prog/search.avi");
  // A second play while the file is open also succeeds, but the parent still gets just one
  // ACN_START and one ACN_STOP.
  EXPECT_TRUE(Animate_Play(an, 0, 0, 0));  // rewinds
  Animate_Stop(an);
  ASSERT_TRUE(kest::GetAnimationState(an, &st));
  EXPECT_FALSE(st.playing);
  // The play refused before anything was open does not appear among the recorded calls.
  EXPECT_EQ(st.calls, (std::vector<std::string>{"open /prog/search.avi", "play 0 -1 -1", "play 0 0 0", "stop"}));
  EXPECT_EQ(g_commands, (std::vector<int>{1169 | (ACN_START << 16), 1169 | (ACN_STOP << 16)}));
}

// Filled by PageProc. The fixture does not clear it, so each property sheet test does so before it
// runs.
std::vector<std::pair<int, int>> g_pageNotes;  // (page, code)

// Dialog procedure shared by both pages. At creation it keeps the page's lParam, which is its
// index, in DWLP_USER; later notifications read it back to record which page they were sent to.
INT_PTR CALLBACK PageProc(HWND h, UINT m, WPARAM, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    SetWindowLongPtrA(h, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEA*>(lp)->lParam);
    return TRUE;
  }
  if (m == WM_NOTIFY) {
    int page = static_cast<int>(GetWindowLongPtrA(h, DWLP_USER));
    g_pageNotes.push_back({page, static_cast<int>(reinterpret_cast<NMHDR*>(lp)->code)});
    // A dialog procedure gives its real answer through DWLP_MSGRESULT, and TRUE only says that the
    // message was handled. Zero accepts each step here: leaving the page, applying and cancelling.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, 0);
    return TRUE;
  }
  return FALSE;
}

// Runs a modal sheet of two pages, from templates 200 and 201, and returns the result of
// PropertySheetA. The hook calls inside with the sheet's window; both callers press OK or Cancel
// there to end the sheet.
INT_PTR RunSheet(DWORD flags, std::function<void(HWND)> inside) {
  PROPSHEETPAGEA pages[2]{};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEA);
    pages[i].pszTemplate = MAKEINTRESOURCE(200 + i);
    pages[i].pfnDlgProc = PageProc;
    pages[i].lParam = i;
  }
  PROPSHEETHEADERA hdr{};
  hdr.dwSize = sizeof hdr;
  // This flag makes the sheet read its pages from the ppsp array rather than from an array of page
  // handles.
  hdr.dwFlags = PSH_PROPSHEETPAGE | flags;
  hdr.pszCaption = "Options";
  hdr.nPages = 2;
  hdr.ppsp = pages;
  kest::SetModalDialogHook([&](HWND sheet, INT_PTR*) {
    inside(sheet);
    return false;
  });
  INT_PTR r = PropertySheetA(&hdr);
  // The hook captures the local parameter inside by reference, so it must be removed before this
  // function returns.
  kest::SetModalDialogHook(nullptr);
  return r;
}

TEST_F(Comctl, PropertySheetOkAppliesTheCreatedPages) {
  g_pageNotes.clear();
  // Starts as true so that the check for false below passes only if the callback really ran.
  bool applyShown = true;
  INT_PTR r = RunSheet(PSH_NOAPPLYNOW, [&](HWND sheet) {
    applyShown = IsWindowVisible(GetDlgItem(sheet, 0x3021));
    EXPECT_NE(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  });
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(applyShown);
  // OK first asks the active page whether it may be left, then tells it to apply. Page 1 was never
  // opened, so it receives nothing.
  EXPECT_EQ(g_pageNotes, (std::vector<std::pair<int, int>>{{0, static_cast<int>(PSN_SETACTIVE)},
                                                             {0, static_cast<int>(PSN_KILLACTIVE)},
                                                             {0, static_cast<int>(PSN_APPLY)}}))
      << "the page never shown is not created";
}

TEST_F(Comctl, PropertySheetSwitchesPagesAndCancels) {
  g_pageNotes.clear();
  INT_PTR r = RunSheet(0, [&](HWND sheet) {
    SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  });
  EXPECT_EQ(r, 0);
  // Changing the page deactivates page 0 before page 1 becomes active. Only the active page is
  // asked about cancelling, but then both are told to reset, since both have been created by now.
  EXPECT_EQ(g_pageNotes, (std::vector<std::pair<int, int>>{{0, static_cast<int>(PSN_SETACTIVE)},
                                                             {0, static_cast<int>(PSN_KILLACTIVE)},
                                                             {1, static_cast<int>(PSN_SETACTIVE)},
                                                             {1, static_cast<int>(PSN_QUERYCANCEL)},
                                                             {0, static_cast<int>(PSN_RESET)},
                                                             {1, static_cast<int>(PSN_RESET)}}));
}

}  // namespace
