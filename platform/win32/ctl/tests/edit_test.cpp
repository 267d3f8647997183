// The edit control: the text limit, the order of its notifications, styles,
// keyboard and mouse editing, undo, lines of a multi-line edit and the clipboard keys.
#include "ctltest.h"

#include <cstring>
#include <vector>

using namespace ctltest;

namespace {

// Drives "Edit" controls with injected keys, characters and clicks and with EM_ messages, then
// compares the text, the selection and the notifications the parent recorded. The Edit helper
// gives each new control the focus, since key input goes to the focused window, and then empties
// the notes so that a test sees only what it caused. When a test makes several controls, the
// newest one made by that helper gets the keys. Positions are byte offsets into the text, and a
// line break counts as two.
constexpr int kId = 100;

class Edits : public Fixture {
 protected:
  HWND Edit(DWORD style = ES_AUTOHSCROLL, const char* text = "") {
    HWND e = Child("Edit", text, WS_BORDER | style, kId);
    SetFocus(e);
    Pump();
    Notes().clear();
    return e;
  }
  // Uses the pointer form of EM_GETSEL, which gives full 32-bit positions; the packed return value
  // has only 16 bits for each.
  static std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
};

TEST_F(Edits, LimitRefusesExtraCharactersAndUpdateComesBeforeChange) {
  HWND e = Edit();
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 5);
  Type("abcdefg");
  EXPECT_EQ(Text(e), "abcde");
  std::vector<Note> want;
  // Five characters fit and give an update and a change each; the refused "f" and "g" give only
  // EN_MAXTEXT.
  for (int i = 0; i < 5; ++i) {
    want.push_back({kId, EN_UPDATE});
    want.push_back({kId, EN_CHANGE});
  }
  want.push_back({kId, EN_MAXTEXT});
  want.push_back({kId, EN_MAXTEXT});
  EXPECT_EQ(Notes(), want);

  // EM_REPLACESEL is held to the limit too; WM_SETTEXT is not.
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("xyz"));
  SendMessageA(e, EM_SETSEL, 3, 3);
  Notes().clear();
  // "xyz" leaves room for two more characters, so "12" goes in with one update and one change, and
  // EN_MAXTEXT follows for the part that was cut.
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("12345"));
  EXPECT_EQ(Text(e), "xyz12");
  EXPECT_EQ(Notes(), (std::vector<Note>{{kId, EN_UPDATE}, {kId, EN_CHANGE}, {kId, EN_MAXTEXT}}));
  SetWindowTextA(e, "longer than five");
  EXPECT_EQ(Text(e), "longer than five");
  EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0)) << "setting the text clears the modified flag";
}

TEST_F(Edits, StylesFilterWhatIsTyped) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {ES_UPPERCASE, "abC", "ABC"}, {ES_LOWERCASE, "AbC", "abc"}, {ES_NUMBER, "1a2", "12"},
      {ES_READONLY, "ab", ""},      {ES_PASSWORD, "ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND e = Edit(c.style);
    Type(c.typed);
    // The password case reads back the real text; the password character affects only what is
    // drawn.
    EXPECT_EQ(Text(e), c.text);
    DestroyWindow(e);
  }
  HWND pw = Edit(ES_PASSWORD);
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
  HWND single = Edit();
  SendMessageA(single, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("ab\r\ncd"));
  EXPECT_EQ(Text(single), "ab") << "a single line stops at the line break";
}

TEST_F(Edits, KeyboardEditingSelectionAndUndo) {
  HWND e = Edit(ES_AUTOHSCROLL, "hello world");
  Key(VK_HOME);
  KeyWith(VK_SHIFT, VK_END);
  EXPECT_EQ(Sel(e), std::make_pair(0u, 11u));
  // Typing over the selection replaces all eleven characters, and one undo brings them back.
  Type("x");
  EXPECT_EQ(Text(e), "x");
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  KeyWith(VK_CONTROL, 'Z');
  EXPECT_EQ(Text(e), "hello world");
  Key(VK_END);
  Type("\b");
  EXPECT_EQ(Text(e), "hello worl");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Text(e), "ello worl");
  // In "ello worl" the next word starts at offset 5. Left then moves to 4, and Shift+Left extends
  // the selection down to 3.
  KeyWith(VK_CONTROL, VK_RIGHT);
  EXPECT_EQ(Sel(e), std::make_pair(5u, 5u)) << "Ctrl+Right stops at the next word";
  Key(VK_LEFT);
  KeyWith(VK_SHIFT, VK_LEFT);
  EXPECT_EQ(Sel(e), std::make_pair(3u, 4u));
  // Typing a run is undone as one step.
  Key(VK_END);
  Type("abc");
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "ello worl");
}

TEST_F(Edits, SetSelAndReplaceSelFollowTheDocumentedRules) {
  HWND e = Edit(ES_AUTOHSCROLL, "abcdef");
  SendMessageA(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(e), std::make_pair(0u, 6u));
  // Reversed ends are put in order when read back, and further down an end of 99 is cut to the
  // text length, 6.
  SendMessageA(e, EM_SETSEL, 4, 2);
  EXPECT_EQ(Sel(e), std::make_pair(2u, 4u));
  SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Sel(e).first, Sel(e).second) << "-1 removes the selection";
  SendMessageA(e, EM_SETSEL, 1, 99);
  EXPECT_EQ(Sel(e), std::make_pair(1u, 6u));
  // Positions 1 to 6 are replaced, which leaves "aZ" with the caret at 2. FALSE makes the
  // replacement impossible to undo.
  SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Z"));
  EXPECT_EQ(Text(e), "aZ");
  EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
  EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), MAKELONG(2, 2));
}

TEST_F(Edits, UnicodeCharactersAreWholeForTheCaret) {
  HWND e = Edit();
  kest::wm::InjectChar(0xE4);  // ä
  kest::wm::InjectChar(0x20AC);  // €
  Pump();
  EXPECT_EQ(Text(e), "\xC3\xA4\xE2\x82\xAC");
  // The two characters take 2 and 3 bytes in UTF-8, so the caret goes from 5 straight to 2. The
  // backspace then removes both bytes of the first character; stopping inside one would leave
  // broken text.
  Key(VK_LEFT);
  EXPECT_EQ(Sel(e), std::make_pair(2u, 2u));
  Type("\b");
  EXPECT_EQ(Text(e), "\xE2\x82\xAC");
}

TEST_F(Edits, MultiLineLines) {
  HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, "one\r\ntwo\r\nthree");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 3, 0), -1);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 11, 0), 2);
  char buf[16] = {};
  *reinterpret_cast<WORD*>(buf) = sizeof buf;
  // The buffer's first WORD tells the control how much room there is. EM_GETLINE adds no
  // terminating null, so the string is built from the returned length.
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buf)), 5);
  EXPECT_EQ(std::string(buf, 5), "three");
  // Enter breaks the line; Down keeps the column.
  SendMessageA(e, EM_SETSEL, 2, 2);
  Type("\r");
  EXPECT_EQ(Text(e), "on\r\ne\r\ntwo\r\nthree");
  SendMessageA(e, EM_SETSEL, 1, 1);
  // Column 1 of "on" becomes column 1 of "e". That line starts at 4, so the caret lands at 5.
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), MAKELONG(5, 5));

  // A dialog passes the pending message with WM_GETDLGCODE, which lets the control claim one
  // particular key.
  MSG enter{e, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(SendMessageA(e, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
  HWND plain = Edit(ES_MULTILINE);
  enter.hwnd = plain;
  EXPECT_FALSE(SendMessageA(plain, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE)
      << "without ES_WANTRETURN Enter belongs to the dialog";
}

// Word wrap of a multi-line edit without sideways scrolling, at widths of a
// number of characters of the (fixed-advance) test font.
TEST_F(Edits, MultiLineWrapsAtWordsAndFollowsTheWidth) {
  HWND e = Child("Edit", "", ES_MULTILINE, kId, {0, 0, 100, 100});
  HDC dc = GetDC(e);
  // Measures with the edit's own font, as the widths below are multiples of its character advance.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(e, WM_GETFONT, 0, 0)));
  SIZE one{};
  GetTextExtentPoint32A(dc, "W", 1, &one);
  SelectObject(dc, old);
  ReleaseDC(e, dc);
  ASSERT_GT(one.cx, 0);
  DWORD margins = static_cast<DWORD>(SendMessageA(e, EM_GETMARGINS, 0, 0));
  auto setChars = [&](int n) {
    // The control has no border, so its window width equals its client width: n characters plus
    // both margins.
    SetWindowPos(e, nullptr, 0, 0, n * one.cx + LOWORD(margins) + HIWORD(margins), 100, SWP_NOMOVE | SWP_NOZORDER);
  };
  struct Case {
    const char* text;
    int chars;
    std::vector<int> starts;  // EM_LINEINDEX of each line
    const char* formatted;   // WM_GETTEXT after EM_FMTLINES(TRUE)
  } cases[] = {
      {"the quick brown fox jumps over", 12, {0, 10, 20}, "the quick \r\r\nbrown fox \r\r\njumps over"},
      {"the quick brown fox jumps over", 20, {0, 20}, "the quick brown fox \r\r\njumps over"},
      {"abcdefghij", 4, {0, 4, 8}, "abcd\r\r\nefgh\r\r\nij"},  // a word longer than a line
      {"abcde   fg", 5, {0, 8}, "abcde   \r\r\nfg"},             // blanks hang past the edge
      {"ab cd\r\nef", 3, {0, 3, 7}, "ab \r\r\ncd\r\nef"},        // hard and soft breaks
  };
  // At 12 characters "the quick " fills 10 and "brown" no longer fits, so the second line starts
  // at 10. At 20, "the quick brown fox " fits exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.chars));
    SetWindowTextA(e, c.text);
    setChars(c.chars);
    // Switches off the formatting left on by the previous case, or the soft breaks would show up
    // in the plain text.
    SendMessageA(e, EM_FMTLINES, FALSE, 0);
    ASSERT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(c.starts.size()));
    for (size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, i, 0), c.starts[i]) << "line " << i;
      // The offset where a wrapped line starts must map to that line and not to the end of the one
      // before.
      EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, c.starts[i], 0), static_cast<LRESULT>(i)) << "line " << i;
    }
    EXPECT_EQ(Text(e), c.text) << "soft breaks are not part of the text";
    // A soft break reads as two carriage returns and a line feed, which tells it from a hard break
    // with one.
    EXPECT_TRUE(SendMessageA(e, EM_FMTLINES, TRUE, 0));
    EXPECT_EQ(Text(e), c.formatted);
    EXPECT_EQ(GetWindowTextLengthA(e), static_cast<int>(strlen(c.formatted)));
  }
  SendMessageA(e, EM_FMTLINES, FALSE, 0);
  // Sideways scrolling turns wrapping off.
  HWND wide = Child("Edit", "the quick brown fox jumps over", ES_MULTILINE | ES_AUTOHSCROLL, kId + 1, {0, 0, 60, 100});
  EXPECT_EQ(SendMessageA(wide, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(Edits, FocusNotifications) {
  // Created with Child instead of Edit, which would clear the EN_SETFOCUS note this test checks.
  HWND e = Child("Edit", "", WS_BORDER, kId);
  SetFocus(e);
  Pump();
  SetFocus(parent_);
  Pump();
  EXPECT_EQ(Notes(), (std::vector<Note>{{kId, EN_SETFOCUS}, {kId, EN_KILLFOCUS}}));
}

TEST_F(Edits, MouseSetsTheCaretAndDoubleClickSelectsAWord) {
  HWND e = Edit(ES_AUTOHSCROLL, "alpha beta");
  EXPECT_EQ(kest::wm::CursorId(reinterpret_cast<HCURSOR>(GetClassLongPtrA(e, GCLP_HCURSOR))), 32513)
      << "the I-beam over an edit";
  LRESULT at = SendMessageA(e, EM_POSFROMCHAR, 7, 0);
  // The position comes packed as two signed 16-bit values. Two pixels are added to land inside the
  // line instead of on its top edge.
  POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)) + 2};
  ClickAt(e, p);
  EXPECT_EQ(Sel(e), std::make_pair(7u, 7u));
  // Moves the clock on, so the click above does not count as part of the double-click. Offset 7
  // lies in "beta", which spans 6 to 10.
  kest::wm::AdvanceAndPump(1000);
  kest::wm::DoubleClick(e, p);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(6u, 10u));
}

TEST_F(Edits, SelectionIsPaintedWhileFocused) {
  HWND e = Edit(ES_AUTOHSCROLL, "MMMM");
  SendMessageA(e, EM_SETSEL, 0, -1);
  UpdateWindow(e);
  Pump();
  LRESULT at = SendMessageA(e, EM_POSFROMCHAR, 2, 0);
  COLORREF c = kest::wm::ClientPixel(e, {static_cast<short>(LOWORD(at)), 1});
  // The sampled pixel may fall on a letter or between letters, so either selection color is
  // accepted.
  EXPECT_TRUE(c == GetSysColor(COLOR_HIGHLIGHT) || c == GetSysColor(COLOR_HIGHLIGHTTEXT)) << std::hex << c;
  RECT rc;
  GetClientRect(e, &rc);
  EXPECT_EQ(kest::wm::ClientPixel(e, {rc.right - 2, rc.bottom - 2}), GetSysColor(COLOR_WINDOW));
}

TEST_F(Edits, ClipboardKeys) {
  HWND e = Edit(ES_AUTOHSCROLL, "copy");
  KeyWith(VK_CONTROL, 'A');
  KeyWith(VK_CONTROL, 'C');
  // End drops the selection, so the paste appends instead of replacing the text with itself.
  Key(VK_END);
  KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(Text(e), "copycopy");
  KeyWith(VK_CONTROL, 'A');
  KeyWith(VK_CONTROL, 'X');
  EXPECT_EQ(Text(e), "");
  KeyWith(VK_SHIFT, VK_INSERT);
  EXPECT_EQ(Text(e), "copycopy");
  HWND pw = Edit(ES_PASSWORD, "secret");
  SendMessageA(pw, EM_SETSEL, 0, -1);
  SendMessageA(pw, WM_COPY, 0, 0);
  // Creating the password edit moved the focus, so this control is driven by messages. It is
  // emptied first, so the paste shows just the clipboard, which still holds the text cut earlier.
  SendMessageA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "copycopy") << "a password is never copied";
}

}  // namespace
