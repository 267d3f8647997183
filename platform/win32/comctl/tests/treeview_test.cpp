// The tree view: building and walking, expansion and selection with their
// notifications, deletion of branches, stale item handles and hit testing.
#include <windows.h>
#include <commctrl.h>
#include <kest/gdiinternal.h>
#include <kest/wmtest.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a tree view through window messages and simulated input, then checks its structure,
// geometry and notifications. The parent's window procedure turns the watched notifications into
// TvNote records and appends them to g_tv. A test empties that list before the action it measures
// and compares the whole list afterwards, so order and count matter as well as content. After
// simulated clicks and keys, messages are pumped before anything is read back. The fixture builds
// the same five-item tree for every test, and later steps of a test often depend on the expansion
// and caret left by earlier ones.
struct TvNote {
  UINT code;
  UINT action;
  HTREEITEM oldItem, newItem;
  LPARAM param;  // itemOld's for deletions, itemNew's otherwise
  // Handles are compared as plain pointer values and not followed, so a note about an item that
  // has since been deleted can still be matched.
  bool operator==(const TvNote& o) const {
    return code == o.code && action == o.action && oldItem == o.oldItem && newItem == o.newItem && param == o.param;
  }
};
// Lets the test framework print a readable list when a comparison fails. Notification codes are
// negative numbers kept in an unsigned field, so the cast shows NM_CLICK as -2 and not as a value
// above four billion.
std::ostream& operator<<(std::ostream& os, const TvNote& n) {
  return os << "{" << static_cast<int>(n.code) << " a" << n.action << " " << n.oldItem << "->" << n.newItem << " p"
            << n.param << "}";
}
std::vector<TvNote> g_tv;
// A test names an item here to make TreeParent answer TRUE to the matching question, which vetoes
// its expansion or its selection.
HTREEITEM g_refuseExpand = nullptr, g_refuseSelect = nullptr;
bool g_eatDblClk = false;

// Does not look at which control sent the note, so when a test has two trees under this parent,
// both write to the same list.
LRESULT CALLBACK TreeParent(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    UINT c = hdr->code;
    if (c == TVN_SELCHANGING || c == TVN_SELCHANGED || c == TVN_ITEMEXPANDING || c == TVN_ITEMEXPANDED ||
        c == TVN_DELETEITEM) {
      // This cast is valid just for the five codes tested above, which carry the larger structure.
      // The click and return codes below are recorded from the plain header, with empty handles
      // and a zero param.
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(lp);
      LPARAM p = c == TVN_DELETEITEM ? nm->itemOld.lParam : nm->itemNew.lParam;
      // Recorded before the vetoes below, so a refused expansion or selection still leaves its one
      // "about to" note and lacks the "done" note that would follow.
      g_tv.push_back({c, nm->action, nm->itemOld.hItem, nm->itemNew.hItem, p});
      if (c == TVN_ITEMEXPANDING && nm->itemNew.hItem == g_refuseExpand) return TRUE;
      if (c == TVN_SELCHANGING && nm->itemNew.hItem == g_refuseSelect) return TRUE;
    } else if (c == NM_CLICK || c == NM_DBLCLK || c == NM_RCLICK || c == NM_RETURN) {
      g_tv.push_back({c, 0, nullptr, nullptr, 0});
      // A nonzero answer tells the tree that the parent has dealt with the double click, and the
      // tree then leaves the item's expansion alone.
      if (c == NM_DBLCLK) return g_eatDblClk;
    }
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

LPARAM Tv(HTREEITEM h) { return reinterpret_cast<LPARAM>(h); }

class TreeView : public ::testing::Test {
 protected:
  // The order counts: the control classes are registered before Make uses one, and the parent
  // exists before the tree that is created inside it.
  void SetUp() override {
    kest::ForceTestFont(true);
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = TreeParent;
    wc.lpszClassName = "TreeTestParent";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "TreeTestParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
    tv_ = Make(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    // a (a1, a2 (a2x)), b
    a_ = Add(nullptr, "a", 1);
    b_ = Add(nullptr, "b", 2);
    // A child needs its parent's handle, so the roots come first. The params are distinct and
    // follow the path (12 for a2, 121 for a2x), which lets a note be tied to its item by number.
    a1_ = Add(a_, "a1", 11);
    a2_ = Add(a_, "a2", 12);
    a2x_ = Add(a2_, "a2x", 121);
    // Handles whatever creation left in the queue, then drops any notes it caused, so a test
    // starts with an empty list.
    kest::wm::PumpMessages();
    Clear();
  }
  // The switches are globals and outlive the fixture; left set, they could veto something in the
  // next test.
  void TearDown() override {
    g_refuseExpand = g_refuseSelect = nullptr;
    g_eatDblClk = false;
    kest::wm::ResetForTest();
    kest::ForceTestFont(false);
  }
  // For a child window the menu argument carries the control's identifier, here 77. The size
  // matters to the hit tests, which pick points inside and outside the 300 by 200 area.
  HWND Make(DWORD style) {
    return CreateWindowExA(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 200, parent_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(77)), nullptr, nullptr);
  }
  // A null parent means a root item, and a null tv means the fixture's own tree. Returns null when
  // the tree refuses the parent or the item to insert after.
  HTREEITEM Add(HTREEITEM parent, const char* text, LPARAM param, HTREEITEM after = TVI_LAST, HWND tv = nullptr) {
    TVINSERTSTRUCTA in{};
    in.hParent = parent ? parent : TVI_ROOT;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    in.item.pszText = const_cast<char*>(text);
    in.item.lParam = param;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tv ? tv : tv_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
  }
  // Codes such as TVGN_ROOT and TVGN_CARET need no starting item, hence the default. Null means
  // there is no such item, or that the starting handle was refused.
  HTREEITEM Next(UINT code, HTREEITEM from = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tv_, TVM_GETNEXTITEM, code, Tv(from)));
  }
  // Keeps failure apart from text: a refused handle gives "<refused>", while a call that claims
  // success without writing to the buffer would give "?".
  std::string Text(HTREEITEM h) {
    char buf[64] = "?";
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    if (!SendMessageA(tv_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return "<refused>";
    return buf;
  }
  RECT ItemRect(HTREEITEM h, bool label) {
    RECT r{};
    // The message reads the item's handle from the first bytes of the rectangle and then
    // overwrites them with the answer. Copying the bytes avoids writing a handle through a pointer
    // of another type.
    memcpy(&r, &h, sizeof h);
    EXPECT_TRUE(SendMessageA(tv_, TVM_GETITEMRECT, label, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // A point just inside the text, in the tree's client coordinates. The item must be showing,
  // since a hidden one has no rectangle and ItemRect would record a failure.
  POINT LabelPoint(HTREEITEM h) {
    RECT r = ItemRect(h, true);
    return POINT{r.left + 3, (r.top + r.bottom) / 2};
  }
  void Clear() { g_tv.clear(); }
  HWND parent_ = nullptr, tv_ = nullptr;
  HTREEITEM a_{}, b_{}, a1_{}, a2_{}, a2x_{};
};

TEST_F(TreeView, BuildAndWalk) {
  EXPECT_EQ(SendMessageA(tv_, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Next(TVGN_ROOT), a_);
  EXPECT_EQ(Next(TVGN_NEXT, a_), b_);
  EXPECT_EQ(Next(TVGN_NEXT, b_), nullptr);
  EXPECT_EQ(Next(TVGN_PREVIOUS, b_), a_);
  EXPECT_EQ(Next(TVGN_CHILD, a_), a1_);
  EXPECT_EQ(Next(TVGN_CHILD, TVI_ROOT), a_);
  EXPECT_EQ(Next(TVGN_NEXT, a1_), a2_);
  EXPECT_EQ(Next(TVGN_PARENT, a2x_), a2_);
  // The parent of a root is null and not TVI_ROOT, although TVI_ROOT is accepted as a starting
  // point above.
  EXPECT_EQ(Next(TVGN_PARENT, a_), nullptr);
  EXPECT_EQ(Next(TVGN_CHILD, b_), nullptr);
  EXPECT_EQ(Next(TVGN_CARET), nullptr);

  // Collapsed, only the roots are rows; expanding shows the children in order.
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), a_);
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a_), b_);
  // a1 sits under the collapsed a, so it is not a row and has no next row.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a1_), nullptr);
  SendMessageA(tv_, TVM_EXPAND, TVE_EXPAND, Tv(a_));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a_), a1_);
  // a2 is still collapsed, so the walk skips a2x and climbs out of the branch to b.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a2_), b_);
  EXPECT_EQ(Next(TVGN_PREVIOUSVISIBLE, b_), a2_);
  EXPECT_EQ(Next(TVGN_LASTVISIBLE), b_);

  // Placement: first, after a sibling, sorted (case-insensitive), and sorting later.
  HTREEITEM z = Add(b_, "Zed", 0);
  // Ignoring case puts "mid" before "Zed"; comparing bytes would put it after, as capital Z is
  // lower than small m. The next two inserts give first, after-first, mid, Zed.
  HTREEITEM m = Add(b_, "mid", 0, TVI_SORT);
  HTREEITEM first = Add(b_, "first", 0, TVI_FIRST);
  HTREEITEM after = Add(b_, "after-first", 0, first);
  std::vector<std::string> order;
  for (HTREEITEM c = Next(TVGN_CHILD, b_); c; c = Next(TVGN_NEXT, c)) order.push_back(Text(c));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "after-first", "mid", "Zed"}));
  // Sorting now puts after-first ahead of first and leaves mid and Zed at the end, so checking the
  // head and the link from m to z is enough to see it.
  EXPECT_TRUE(SendMessageA(tv_, TVM_SORTCHILDREN, FALSE, Tv(b_)));
  EXPECT_EQ(Next(TVGN_CHILD, b_), after);
  EXPECT_EQ(Next(TVGN_NEXT, m), z);
  (void)first;
  // Sorted placement ignores case as the locale folds it, beyond ASCII too.
  for (const char* t : {"\xC3\x96l", "zebra", "\xC3\xA4sche", "\xC3\x84rger"}) Add(z, t, 0, TVI_SORT);
  order.clear();
  for (HTREEITEM c = Next(TVGN_CHILD, z); c; c = Next(TVGN_NEXT, c)) order.push_back(Text(c));
  // Both cases of the umlaut count as the same letter, so r before s decides the first two. Byte
  // order would instead put zebra first and \xC3\x96l between the other two.
  EXPECT_EQ(order, (std::vector<std::string>{"\xC3\x84rger", "\xC3\xA4sche", "\xC3\x96l", "zebra"}));

  // Items keep what they were given; TVIF_CHILDREN tells whether there are children.
  TVITEMA it{};
  it.mask = TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE | TVIF_IMAGE;
  it.hItem = a_;
  // Limits the answer to this one bit, so the exact comparison below holds whatever other state
  // the item has. The bit is set because a was expanded earlier in this test.
  it.stateMask = TVIS_EXPANDED;
  ASSERT_TRUE(SendMessageA(tv_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.lParam, 1);
  EXPECT_EQ(it.cChildren, 1);
  EXPECT_EQ(it.state, static_cast<UINT>(TVIS_EXPANDED));
  // The structure still names a from the query above; just the mask and the new values are
  // replaced.
  it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.pszText = const_cast<char*>("renamed");
  it.iImage = 3;
  it.iSelectedImage = 4;
  ASSERT_TRUE(SendMessageA(tv_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(Text(a_), "renamed");
  // Cleared so that the 3 and 4 checked below must come from the tree and not from what was just
  // sent.
  it = TVITEMA{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  it.hItem = a1_;
  ASSERT_TRUE(SendMessageA(tv_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.cChildren, 0);
  it.hItem = a_;
  ASSERT_TRUE(SendMessageA(tv_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.iImage, 3);
  EXPECT_EQ(it.iSelectedImage, 4);

  // A short text buffer is cut and terminated.
  char small[3] = {'x', 'x', 'x'};
  it = TVITEMA{};
  it.mask = TVIF_TEXT;
  it.hItem = a2x_;
  it.pszText = small;
  // The size counts the terminator: of the three characters in "a2x", two fit in the three bytes,
  // leaving "a2". The buffer starts full of x, so a missing terminator would show.
  it.cchTextMax = sizeof small;
  ASSERT_TRUE(SendMessageA(tv_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_STREQ(small, "a2");

  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR24, 4, 4);
  // Setting a list returns the previous one, and zero here says there was none.
  EXPECT_EQ(SendMessageA(tv_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(il)), 0);
  EXPECT_EQ(SendMessageA(tv_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), reinterpret_cast<LRESULT>(il));
  UpdateWindow(tv_);  // draws lines, buttons and images without complaint
  // The list belongs to the test, so it is detached before being destroyed; otherwise the tree
  // would keep a dead handle.
  SendMessageA(tv_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  ImageList_Destroy(il);
}

TEST_F(TreeView, ExpandAndCollapseTellTheParentInOrder) {
  using N = TvNote;
  EXPECT_TRUE(SendMessageA(tv_, TVM_EXPAND, TVE_EXPAND, Tv(a_)));
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, a_, 1},
                                  {TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, a_, 1}}));
  // Once expanded, TVM_EXPAND no longer asks; the user's clicks and keys always do.
  Clear();
  EXPECT_TRUE(SendMessageA(tv_, TVM_EXPAND, TVE_COLLAPSE, Tv(a_)));
  EXPECT_TRUE(g_tv.empty());
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a_), b_);
  RECT row = ItemRect(a_, false);
  // The integer division gives x = 9, within the button column at the left of a root's row.
  kest::wm::Click(tv_, POINT{19 / 2, (row.top + row.bottom) / 2});  // the button of a root
  kest::wm::PumpMessages();
  // The click asks the parent again although a has been expanded before, and NM_CLICK arrives
  // after the toggle, not ahead of it.
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, a_, 1},
                                  {TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, a_, 1},
                                  {NM_CLICK, 0, nullptr, nullptr, 0}}));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a_), a1_);
  EXPECT_EQ(Next(TVGN_CARET), nullptr);  // the button toggles without selecting

  // A parent answering TRUE keeps the item as it is; an item without children
  // does not expand.
  Clear();
  g_refuseExpand = a2_;
  EXPECT_FALSE(SendMessageA(tv_, TVM_EXPAND, TVE_EXPAND, Tv(a2_)));
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, a2_, 12}}));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a2_), b_);
  EXPECT_FALSE(SendMessageA(tv_, TVM_EXPAND, TVE_EXPAND, Tv(b_)));

  // Collapsing the branch that holds the caret moves the caret to the collapsed item.
  g_refuseExpand = nullptr;
  EXPECT_TRUE(SendMessageA(tv_, TVM_SELECTITEM, TVGN_CARET, Tv(a2x_)));  // expands a2 to show it
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a2_), a2x_);
  Clear();
  // Key presses go to the window with the focus, so the tree must have it before the first one.
  SetFocus(tv_);
  kest::wm::PressKey(VK_LEFT);  // a2x has no children: to its parent
  kest::wm::PressKey(VK_LEFT);  // a2 is expanded: collapse it
  kest::wm::PumpMessages();
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_SELCHANGING, TVC_BYKEYBOARD, a2x_, a2_, 12},
                                  {TVN_SELCHANGED, TVC_BYKEYBOARD, a2x_, a2_, 12},
                                  {TVN_ITEMEXPANDING, TVE_COLLAPSE, nullptr, a2_, 12},
                                  {TVN_ITEMEXPANDED, TVE_COLLAPSE, nullptr, a2_, 12}}));
  Clear();
  // Selecting a2x expands a2 again, which puts the caret two levels below a. The notes from this
  // are dropped so that the count below covers the collapse alone.
  SendMessageA(tv_, TVM_SELECTITEM, TVGN_CARET, Tv(a2x_));
  Clear();
  SendMessageA(tv_, TVM_EXPAND, TVE_COLLAPSE, Tv(a_));
  EXPECT_EQ(Next(TVGN_CARET), a_);
  EXPECT_EQ(g_tv.size(), 2u);  // the caret's move; a was expanded before, so no expansion notes
}

TEST_F(TreeView, SelectionByClickAndKeys) {
  using N = TvNote;
  SendMessageA(tv_, TVM_EXPAND, TVE_EXPAND, Tv(a_));
  Clear();
  kest::wm::Click(tv_, LabelPoint(a1_));
  kest::wm::PumpMessages();
  EXPECT_EQ(Next(TVGN_CARET), a1_);
  // Stops the test here if notes are missing, because the lines below index the list directly.
  ASSERT_GE(g_tv.size(), 3u);
  EXPECT_EQ(g_tv[0], (N{TVN_SELCHANGING, TVC_BYMOUSE, nullptr, a1_, 11}));
  EXPECT_EQ(g_tv[1], (N{TVN_SELCHANGED, TVC_BYMOUSE, nullptr, a1_, 11}));
  EXPECT_EQ(g_tv[2], (N{NM_CLICK, 0, nullptr, nullptr, 0}));
  TVITEMA it{};
  it.mask = TVIF_STATE;
  it.hItem = a1_;
  it.stateMask = TVIS_SELECTED;
  SendMessageA(tv_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.state, static_cast<UINT>(TVIS_SELECTED));

  // Each key and where the caret goes: a (a1, a2 (a2x)), b with a expanded.
  struct Step {
    UINT vk;
    HTREEITEM* to;
  } steps[] = {{VK_DOWN, &a2_},  {VK_RIGHT, &a2_}, {VK_RIGHT, &a2x_}, {VK_DOWN, &b_},  {VK_DOWN, &b_},
               {VK_UP, &a2x_},   {VK_HOME, &a_},   {VK_UP, &a_},      {VK_END, &b_},   {VK_LEFT, &b_}};
  // Starts with the caret on a1. The first Right expands a2 and stays there, the second enters it.
  // Down on the last row, Up on the first and Left on a childless root leave the caret where it
  // is.
  for (const Step& s : steps) {
    kest::wm::PressKey(s.vk);
    kest::wm::PumpMessages();
    EXPECT_EQ(Text(Next(TVGN_CARET)), Text(*s.to)) << "key " << s.vk;
  }
  Clear();
  kest::wm::PressKey(VK_UP);
  kest::wm::PumpMessages();
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_SELCHANGING, TVC_BYKEYBOARD, b_, a2x_, 121},
                                  {TVN_SELCHANGED, TVC_BYKEYBOARD, b_, a2x_, 121}}));

  // A refusal keeps the caret; selecting the caret again tells nothing.
  Clear();
  g_refuseSelect = a_;
  EXPECT_FALSE(SendMessageA(tv_, TVM_SELECTITEM, TVGN_CARET, Tv(a_)));
  EXPECT_EQ(Next(TVGN_CARET), a2x_);
  EXPECT_TRUE(SendMessageA(tv_, TVM_SELECTITEM, TVGN_CARET, Tv(a2x_)));
  // The single note is the refused TVN_SELCHANGING; choosing the current caret succeeded and added
  // nothing.
  EXPECT_EQ(g_tv.size(), 1u);

  // A double click toggles the item unless the parent takes NM_DBLCLK; Enter tells NM_RETURN.
  Clear();
  kest::wm::DoubleClick(tv_, LabelPoint(a_));
  kest::wm::PumpMessages();
  // a was expanded, so the double click collapsed it and b became the next row.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a_), b_);
  g_eatDblClk = true;
  kest::wm::DoubleClick(tv_, LabelPoint(a_));
  kest::wm::PumpMessages();
  // Had the tree toggled despite the parent's answer, a would be open again and a1 would be next.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a_), b_);
  Clear();
  kest::wm::PressKey(VK_RETURN);
  kest::wm::Click(tv_, LabelPoint(b_), MK_RBUTTON);
  kest::wm::PumpMessages();
  // The right click reports itself but brings no selection notes.
  EXPECT_EQ(g_tv, (std::vector<N>{{NM_RETURN, 0, nullptr, nullptr, 0}, {NM_RCLICK, 0, nullptr, nullptr, 0}}));
}

TEST_F(TreeView, DeletingAParentDeletesItsBranchAndStaleHandlesAreRefused) {
  using N = TvNote;
  SendMessageA(tv_, TVM_SELECTITEM, TVGN_CARET, Tv(a2x_));
  Clear();
  EXPECT_TRUE(SendMessageA(tv_, TVM_DELETEITEM, 0, Tv(a_)));
  // The caret leaves the branch first (to the next sibling), then every item goes,
  // children before their parent.
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_SELCHANGING, TVC_UNKNOWN, a2x_, b_, 2},
                                  {TVN_SELCHANGED, TVC_UNKNOWN, a2x_, b_, 2},
                                  {TVN_DELETEITEM, 0, a1_, nullptr, 11},
                                  {TVN_DELETEITEM, 0, a2x_, nullptr, 121},
                                  {TVN_DELETEITEM, 0, a2_, nullptr, 12},
                                  {TVN_DELETEITEM, 0, a_, nullptr, 1}}));
  EXPECT_EQ(SendMessageA(tv_, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(Next(TVGN_ROOT), b_);
  EXPECT_EQ(Next(TVGN_CARET), b_);

  // Every message taking an item refuses a deleted one, and one of another tree.
  HWND other = Make(0);
  // This handle is alive but belongs to the second tree, so refusing it takes a check of
  // membership in this tree, not merely of whether the item still exists.
  HTREEITEM foreign = Add(nullptr, "x", 0, TVI_LAST, other);
  ASSERT_NE(foreign, nullptr);
  for (HTREEITEM bad : {a_, a2x_, foreign}) {
    EXPECT_EQ(Text(bad), "<refused>");
    EXPECT_FALSE(SendMessageA(tv_, TVM_DELETEITEM, 0, Tv(bad)));
    EXPECT_FALSE(SendMessageA(tv_, TVM_EXPAND, TVE_EXPAND, Tv(bad)));
    EXPECT_FALSE(SendMessageA(tv_, TVM_SELECTITEM, TVGN_CARET, Tv(bad)));
    EXPECT_FALSE(SendMessageA(tv_, TVM_ENSUREVISIBLE, 0, Tv(bad)));
    EXPECT_EQ(Next(TVGN_NEXT, bad), nullptr);
    EXPECT_EQ(Next(TVGN_CHILD, bad), nullptr);
    // Covers both places where an insert takes a handle: as the parent here, and as the item to
    // insert after on the next line.
    EXPECT_EQ(Add(bad, "child", 0), nullptr);
    EXPECT_EQ(Add(nullptr, "after", 0, bad), nullptr);
    RECT r{};
    // Sent directly and not through ItemRect, which expects success.
    memcpy(&r, &bad, sizeof bad);
    EXPECT_FALSE(SendMessageA(tv_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)));
  }
  // Still just b, so none of the refused inserts and deletes changed the tree.
  EXPECT_EQ(SendMessageA(tv_, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(Text(foreign), "<refused>");  // asked of the wrong tree

  // Emptying the tree tells each item; destroying the window frees the rest.
  Clear();
  HTREEITEM b1 = Add(b_, "b1", 21);
  // TVI_ROOT stands for the whole tree. Children still go before their parents, but unlike the
  // branch deletion above, no selection notes come although b held the caret.
  EXPECT_TRUE(SendMessageA(tv_, TVM_DELETEITEM, 0, Tv(TVI_ROOT)));
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_DELETEITEM, 0, b1, nullptr, 21}, {TVN_DELETEITEM, 0, b_, nullptr, 2}}));
  EXPECT_EQ(SendMessageA(tv_, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Next(TVGN_CARET), nullptr);
  Clear();
  DestroyWindow(other);
  EXPECT_EQ(g_tv, (std::vector<N>{{TVN_DELETEITEM, 0, foreign, nullptr, 0}}));
}

TEST_F(TreeView, HitTestFindsThePartUnderThePoint) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
  // Set before anything is measured, because the image takes room to the left of the label.
  // Without it there would be no icon part to hit.
  SendMessageA(tv_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(il));
  SendMessageA(tv_, TVM_EXPAND, TVE_EXPAND, Tv(a_));
  // Taken after the expansion, since a1 has a rectangle only while it is showing.
  RECT rowA = ItemRect(a_, false), labelA1 = ItemRect(a1_, true), rowB = ItemRect(b_, false);
  int yA = (rowA.top + rowA.bottom) / 2, yA1 = (labelA1.top + labelA1.bottom) / 2, yB = (rowB.top + rowB.bottom) / 2;
  EXPECT_GT(labelA1.left, ItemRect(a_, true).left);  // children are indented
  // The same x = 5 means the button on a, but indentation on a1, which is one level deeper, and on
  // b. A point 40 below the last row is still inside the window and hits nothing, while -3, 500
  // and -4 lie outside it and report the direction.
  struct Case {
    POINT pt;
    UINT flags;
    HTREEITEM item;
  } cases[] = {
      {{5, yA}, TVHT_ONITEMBUTTON, a_},
      {{5, yA1}, TVHT_ONITEMINDENT, a1_},
      {{labelA1.left - 5, yA1}, TVHT_ONITEMICON, a1_},
      {{labelA1.left + 2, yA1}, TVHT_ONITEMLABEL, a1_},
      {{labelA1.right + 20, yA1}, TVHT_ONITEMRIGHT, a1_},
      {{5, yB}, TVHT_ONITEMINDENT, b_},  // no children, no button
      {{50, rowB.bottom + 40}, TVHT_NOWHERE, nullptr},
      {{50, -3}, TVHT_ABOVE, nullptr},
      {{50, 500}, TVHT_BELOW, nullptr},
      {{-4, yA}, TVHT_TOLEFT, nullptr},
  };
  for (const Case& c : cases) {
    TVHITTESTINFO ht{};
    ht.pt = c.pt;
    auto got = reinterpret_cast<HTREEITEM>(SendMessageA(tv_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
    // Compared for equality and not by mask, so a second flag set alongside the right one would
    // fail.
    EXPECT_EQ(ht.flags, c.flags) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(ht.hItem, c.item) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(got, c.item);
  }
  // Collapsed away, an item has no rectangle; ensuring it visible expands its parents.
  SendMessageA(tv_, TVM_EXPAND, TVE_COLLAPSE, Tv(a_));
  RECT r{};
  memcpy(&r, &a2x_, sizeof a2x_);
  // The failure is expected here, hence the handle is copied by hand and ItemRect is avoided.
  EXPECT_FALSE(SendMessageA(tv_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)));
  EXPECT_TRUE(SendMessageA(tv_, TVM_ENSUREVISIBLE, 0, Tv(a2x_)));
  // Both ancestors had to open: a was just collapsed and a2 had not been expanded in this test,
  // yet a2x is now the row after a2.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a2_), a2x_);
  SendMessageA(tv_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  ImageList_Destroy(il);
}

}  // namespace
