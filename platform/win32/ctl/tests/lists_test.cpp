// List boxes and combo boxes: the LB_*/CB_* answers, selection styles and the order
// of their notifications.
#include "ctltest.h"

#include <tuple>

using namespace ctltest;

namespace {

// Drives list box and combo box windows with messages, clicks and keys, then compares the answers,
// the selection and the recorded notifications. The steps of a test build on one another: an
// insertion, deletion or selection decides the indexes expected further down, so rows and calls
// cannot be reordered freely. Notes() collects over a whole test, which is why it is cleared
// before a part whose notifications are compared by themselves.
constexpr int kList = 200;
constexpr int kCombo = 300;

class Lists : public Fixture {
 protected:
  // Works for both kinds of control, because LB_ADDSTRING and CB_ADDSTRING take the string in
  // lParam alike. The returned indexes are dropped, so a failed insertion shows only in later
  // checks.
  static void Add(HWND h, UINT msg, std::initializer_list<const char*> items) {
    for (const char* s : items) SendMessageA(h, msg, 0, reinterpret_cast<LPARAM>(s));
  }
  // Gives a click point in the list's client coordinates, which is what LB_GETITEMRECT answers in.
  // The index must name an existing item, as the rectangle is filled only then.
  static POINT ItemPoint(HWND lb, int i) {
    RECT r;
    SendMessageA(lb, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    // Five pixels in from the left and half-way down: a row from 16 to 32 gives y = 24.
    return {r.left + 5, (r.top + r.bottom) / 2};
  }
  static std::vector<int> Selected(HWND lb) {
    // The same 16 goes along as wParam and keeps the control from writing past the array; the
    // longest list read this way has five items.
    int items[16];
    LRESULT n = SendMessageA(lb, LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(items));
    // LB_ERR is negative and becomes an empty vector, so a refused query looks the same as no
    // selection.
    return n < 0 ? std::vector<int>{} : std::vector<int>(items, items + n);
  }
  static LPARAM S(const char* s) { return reinterpret_cast<LPARAM>(s); }
};

TEST_F(Lists, ListBoxAnswers) {
  HWND lb = Child("ListBox", "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, kList, {10, 10, 210, 110});
  // LBS_SORT decides each returned index: Apple goes in before pear (0), banana between them (1),
  // and apple pie right after Apple (1). The list is then Apple, apple pie, banana, pear.
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, S("pear")), 0);
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, S("Apple")), 0);
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, S("banana")), 1);
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, S("apple pie")), 1);
  struct Case {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT result;
  };
  // The rows run from top to bottom on one list. A search begins after the index in wParam and
  // wraps round: "app" from 1 tries 2 and 3, then finds Apple at 0. LB_INSERTSTRING ignores the
  // sort order, so zulu lands at 0 and makes five items; deleting it restores four, and "ban" is
  // found at 2 again.
  const Case cases[] = {
      {LB_GETCOUNT, 0, 0, 4},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), S("APP"), 0},
      {LB_FINDSTRING, 0, S("app"), 1},
      {LB_FINDSTRING, 1, S("app"), 0},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), S("kiwi"), LB_ERR},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("APPLE"), 0},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("app"), LB_ERR},
      {LB_GETTEXTLEN, 2, 0, 6},
      {LB_GETTEXTLEN, 9, 0, LB_ERR},
      {LB_GETCURSEL, 0, 0, LB_ERR},
      {LB_SETCURSEL, 9, 0, LB_ERR},
      {LB_GETSELCOUNT, 0, 0, LB_ERR},
      {LB_GETSEL, 7, 0, LB_ERR},
      {LB_DELETESTRING, 7, 0, LB_ERR},
      {LB_GETITEMDATA, 7, 0, LB_ERR},
      {LB_SETITEMDATA, 2, 0x1234, 0},
      {LB_GETITEMDATA, 2, 0, 0x1234},
      {LB_INSERTSTRING, 9, S("x"), LB_ERR},
      {LB_INSERTSTRING, 0, S("zulu"), 0},
      {LB_GETCOUNT, 0, 0, 5},
      {LB_DELETESTRING, 0, 0, 4},
      {LB_SELECTSTRING, static_cast<WPARAM>(-1), S("ban"), 2},
      {LB_GETCURSEL, 0, 0, 2},
      {LB_GETTOPINDEX, 0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SendMessageA(lb, c.msg, c.wp, c.lp), c.result) << std::hex << c.msg;
  char buf[32];
  // The answer is the length without the terminating zero, nine for "apple pie", which is back at
  // index 1 now that zulu is gone.
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), 9);
  EXPECT_STREQ(buf, "apple pie");
  EXPECT_TRUE(Notes().empty()) << "messages select without notifying";
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

// Sorting and searching ignore case as the national language support folds it,
// beyond ASCII too, in the list box and in the combo box's list alike.
TEST_F(Lists, SortAndSearchIgnoreCaseAsTheLocaleFoldsIt) {
  HWND lb = Child("ListBox", "", LBS_SORT | LBS_HASSTRINGS, kList, {10, 10, 210, 150});
  HWND cb = Child("ComboBox", "", CBS_DROPDOWN | CBS_SORT, kCombo, {220, 10, 420, 150});
  // Each window is paired with its own add message, since the LB_ and CB_ numbers differ. The
  // strings go in unsorted, so the order checked below is the controls' own work.
  for (auto [h, add] : {std::pair{lb, LB_ADDSTRING}, std::pair{cb, CB_ADDSTRING}})
    Add(h, add, {"\xC3\x96l", "apfel", "\xC3\x84rger", "Zebra", "\xC3\xA4sche"});  // Öl, Ärger, äsche
  struct Case {
    const char* key;
    bool exact;
    const char* found;  // the item found, nullptr for none
  } cases[] = {
      {"\xC3\xB6L", true, "\xC3\x96l"},           // öL finds Öl
      {"\xC3\xA4RGER", true, "\xC3\x84rger"},     // äRGER finds Ärger
      {"\xC3\x84S", false, "\xC3\xA4sche"},       // the prefix ÄS finds äsche
      {"ZEB", false, "Zebra"},
      {"\xC3\xB6lig", true, nullptr},
  };
  for (auto [h, exactMsg, prefixMsg, textMsg] :
       {std::tuple{lb, LB_FINDSTRINGEXACT, LB_FINDSTRING, LB_GETTEXT},
        std::tuple{cb, CB_FINDSTRINGEXACT, CB_FINDSTRING, CB_GETLBTEXT}}) {
    for (const Case& c : cases) {
      // Starting from -1 means before the first item, so the whole list is searched.
      LRESULT i = SendMessageA(h, c.exact ? exactMsg : prefixMsg, static_cast<WPARAM>(-1), S(c.key));
      if (!c.found) {
        // CB_ERR has the same value as LB_ERR, so one check serves both controls.
        EXPECT_EQ(i, LB_ERR) << c.key;
        continue;
      }
      char buf[64] = {};
      // Stops the test before a negative index is turned into a huge WPARAM for the text query.
      ASSERT_GE(i, 0) << c.key;
      SendMessageA(h, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      EXPECT_STREQ(buf, c.found) << c.key;
    }
    // Sorted with the folded letters among the others: apfel, Ärger, äsche, Öl, Zebra.
    char first[64] = {}, last[64] = {};
    // Plain byte order would put Zebra first and äsche last, so the two ends are enough to tell a
    // folded sort from a bytewise one.
    SendMessageA(h, textMsg, 0, reinterpret_cast<LPARAM>(first));
    SendMessageA(h, textMsg, 4, reinterpret_cast<LPARAM>(last));
    EXPECT_STREQ(first, "apfel");
    EXPECT_STREQ(last, "Zebra");
  }
}

TEST_F(Lists, ListBoxNotifiesUserSelection) {
  HWND lb = Child("ListBox", "", LBS_NOTIFY | WS_BORDER, kList, {10, 10, 210, 110});
  Add(lb, LB_ADDSTRING, {"a", "b", "c", "d"});
  ClickAt(lb, ItemPoint(lb, 1));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  ClickAt(lb, ItemPoint(lb, 2));  // no change, no notification
  // Lets time pass so that the next press is not paired with the click just before it.
  kest::wm::AdvanceAndPump(1000);
  // The first press selects item 3 and reports a change; the second press reports the double
  // click.
  kest::wm::DoubleClick(lb, ItemPoint(lb, 3));
  Pump();
  // The focus note and the first change come from the click on item 1, the second change from the
  // Down key, and the last two notes from the double click.
  EXPECT_EQ(Notes(), (std::vector<Note>{{kList, LBN_SETFOCUS},
                                        {kList, LBN_SELCHANGE},
                                        {kList, LBN_SELCHANGE},
                                        {kList, LBN_SELCHANGE},
                                        {kList, LBN_DBLCLK}}));
  HWND quiet = Child("ListBox", "", WS_BORDER, kList + 1, {220, 10, 400, 110});
  Add(quiet, LB_ADDSTRING, {"a", "b"});
  Notes().clear();
  // The click also moves the focus. Both focus notes are expected although this list lacks
  // LBS_NOTIFY; only the change of selection goes unreported.
  ClickAt(quiet, ItemPoint(quiet, 1));
  EXPECT_EQ(Notes(), (std::vector<Note>{{kList, LBN_KILLFOCUS}, {kList + 1, LBN_SETFOCUS}}))
      << "selection changes are told only with LBS_NOTIFY";
}

TEST_F(Lists, MultipleAndExtendedSelection) {
  HWND multi = Child("ListBox", "", LBS_MULTIPLESEL | WS_BORDER, kList, {10, 10, 210, 110});
  Add(multi, LB_ADDSTRING, {"a", "b", "c", "d"});
  // With LBS_MULTIPLESEL a plain click toggles its item and leaves the others alone, so two clicks
  // give {0, 2} and a second click on 0 leaves {2}.
  ClickAt(multi, ItemPoint(multi, 0));
  ClickAt(multi, ItemPoint(multi, 2));
  EXPECT_EQ(Selected(multi), (std::vector<int>{0, 2}));
  kest::wm::AdvanceAndPump(1000);
  ClickAt(multi, ItemPoint(multi, 0));
  EXPECT_EQ(Selected(multi), (std::vector<int>{2}));
  // LB_SETCURSEL belongs to single-selection lists and is refused here.
  EXPECT_EQ(SendMessageA(multi, LB_SETCURSEL, 1, 0), LB_ERR);
  // An index of -1 addresses all items, so the count becomes 4 although "c" was selected already.
  SendMessageA(multi, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 4);

  HWND ext = Child("ListBox", "", LBS_EXTENDEDSEL | WS_BORDER, kList + 1, {220, 10, 400, 110});
  Add(ext, LB_ADDSTRING, {"a", "b", "c", "d", "e"});
  // This plain click sets the anchor from which the Shift click extends: from 1 to 3 selects 1, 2
  // and 3.
  ClickAt(ext, ItemPoint(ext, 1));
  kest::wm::AdvanceAndPump(1000);
  // The key state has to surround the click. If Shift stayed down, the later clicks would extend
  // the range too.
  kest::wm::InjectKey(VK_SHIFT, true);
  ClickAt(ext, ItemPoint(ext, 3));
  kest::wm::InjectKey(VK_SHIFT, false);
  EXPECT_EQ(Selected(ext), (std::vector<int>{1, 2, 3}));
  kest::wm::AdvanceAndPump(1000);
  kest::wm::InjectKey(VK_CONTROL, true);
  // Ctrl toggles one item and keeps the rest, turning {1, 2, 3} into {1, 3}; the plain click on 4
  // further down replaces them all.
  ClickAt(ext, ItemPoint(ext, 2));
  kest::wm::InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(Selected(ext), (std::vector<int>{1, 3}));
  kest::wm::AdvanceAndPump(1000);
  ClickAt(ext, ItemPoint(ext, 4));
  EXPECT_EQ(Selected(ext), (std::vector<int>{4}));
}

TEST_F(Lists, ComboBoxMirrorsTheListAndItsEditField) {
  HWND cb = Child("ComboBox", "", CBS_DROPDOWN | WS_VSCROLL, kCombo, {10, 10, 210, 150});
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  Add(cb, CB_ADDSTRING, {"red", "green", "blue"});
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 3);
  // The box is unsorted, so cyan at the front shifts the others by one: cyan, red, green, blue.
  // That puts green at 2 and blue at 3.
  EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 0, S("cyan")), 0);
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("GREEN")), 2);
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 3, 0), 3);
  HWND edit = ChildWindowFromPoint(cb, POINT{4, 4});
  // ChildWindowFromPoint answers the parent itself where no child lies, which would mean there is
  // no edit field.
  ASSERT_NE(edit, cb);
  char cls[16];
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
  EXPECT_EQ(Text(edit), "blue");
  EXPECT_EQ(Text(cb), "blue");
  char buf[16];
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_STREQ(buf, "red");
  // An index out of range is an error but still clears the selection, and the edit field empties
  // with it.
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(Text(edit), "");
  RECT rc;
  GetWindowRect(cb, &rc);
  // The box was created 140 pixels high, from 10 to 150; that height includes the room for the
  // dropped list.
  EXPECT_LT(rc.bottom - rc.top, 140) << "the window is the field; the rest is the dropped list";
  EXPECT_TRUE(Notes().empty());
  SendMessageA(cb, CB_LIMITTEXT, 3, 0);
  SetFocus(cb);
  Pump();
  // Drops the notes of the focus change, so the first entry below comes from the first typed
  // character.
  Notes().clear();
  Type("abcd");
  EXPECT_EQ(Text(cb), "abc");
  EXPECT_EQ(Notes().front(), (Note{kCombo, CBN_EDITUPDATE}));
  EXPECT_EQ(Notes()[1], (Note{kCombo, CBN_EDITCHANGE}));
}

TEST_F(Lists, DropDownNotificationOrder) {
  HWND cb = Child("ComboBox", "", CBS_DROPDOWN | WS_VSCROLL, kCombo, {10, 10, 210, 150});
  Add(cb, CB_ADDSTRING, {"red", "green", "blue"});
  SetFocus(cb);
  Pump();
  Notes().clear();

  // Picking an item with the mouse.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  RECT rc;
  GetWindowRect(cb, &rc);
  // The dropped list lies directly under the field, so a point five pixels below the box, in
  // screen coordinates, hits it.
  HWND list = WindowFromPoint(POINT{rc.left + 5, rc.bottom + 5});
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(IsWindowVisible(list));
  ClickAt(list, ItemPoint(list, 0));
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  // With the mouse the choice is accepted and the list closed before the change of selection is
  // told.
  EXPECT_EQ(Notes(), (std::vector<Note>{{kCombo, CBN_DROPDOWN},
                                        {kCombo, CBN_SELENDOK},
                                        {kCombo, CBN_CLOSEUP},
                                        {kCombo, CBN_SELCHANGE}}));
  EXPECT_EQ(Text(cb), "red");

  // Arrow keys on the closed box, then F4 and Escape.
  Notes().clear();
  Key(VK_DOWN);
  EXPECT_EQ(Text(cb), "green");
  // F4 drops the list and Escape abandons it, so green, chosen by the arrow key before, stays
  // selected.
  Key(VK_F4);
  Key(VK_ESCAPE);
  EXPECT_EQ(Notes(), (std::vector<Note>{{kCombo, CBN_SELCHANGE},
                                        {kCombo, CBN_DROPDOWN},
                                        {kCombo, CBN_SELENDCANCEL},
                                        {kCombo, CBN_CLOSEUP}}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(Lists, DropDownListShowsTheSelectedItem) {
  HWND cb = Child("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, kCombo, {10, 10, 210, 150});
  Add(cb, CB_ADDSTRING, {"one", "two", "three"});
  EXPECT_EQ(ChildWindowFromPoint(cb, POINT{4, 4}), cb) << "no edit field";
  RECT wr, cr;
  GetWindowRect(cb, &wr);
  GetClientRect(cb, &cr);
  EXPECT_EQ(cr.right, wr.right - wr.left) << "no scroll bar of its own beside the field";
  // Without an edit field, setting the text means selecting the item of that name. An unknown text
  // is refused, and "TWO" selects index 1 and shows the item's own spelling.
  EXPECT_EQ(SendMessageA(cb, WM_SETTEXT, 0, S("four")), CB_ERR);
  EXPECT_TRUE(SendMessageA(cb, WM_SETTEXT, 0, S("TWO")));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(cb), "two");
  ClickAt(cb, Center(cb));
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0)) << "a click anywhere drops the list";
  // Removes the notes from the click that took the focus and dropped the list.
  Notes().clear();
  Key(VK_DOWN);
  Key(VK_RETURN);
  // An arrow key in the dropped list changes the selection at once, so here CBN_SELCHANGE comes
  // first, whereas a mouse pick reports it last.
  EXPECT_EQ(Notes(), (std::vector<Note>{{kCombo, CBN_SELCHANGE}, {kCombo, CBN_SELENDOK}, {kCombo, CBN_CLOSEUP}}));
  EXPECT_EQ(Text(cb), "three");
}

}  // namespace
