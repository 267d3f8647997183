// Buttons (check states, radio groups, owner drawing), statics and the scroll-bar
// control.
#include "ctltest.h"

#include <kest/testenv.h>

using namespace ctltest;

namespace {

constexpr int kId = 400;

class Buttons : public Fixture {};

// Each style is clicked three times from the unchecked state. The automatic styles change their
// own check; a plain check box just notifies, so its state stays 0 until its owner sets it.
TEST_F(Buttons, ClicksStepTheCheckStateOfEachStyle) {
  struct Case {
    const char* what;
    DWORD style;
    std::vector<LRESULT> states;  // BM_GETCHECK after each click
  };
  const Case cases[] = {
      {"auto check box", BS_AUTOCHECKBOX, {1, 0, 1}},
      {"auto 3-state", BS_AUTO3STATE, {1, 2, 0}},
      {"check box (the owner checks)", BS_CHECKBOX, {0, 0, 0}},
      {"auto radio", BS_AUTORADIOBUTTON, {1, 1, 1}},
      {"push button", BS_PUSHBUTTON, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND b = Child("Button", "b", c.style, kId);
    Notes().clear();
    for (LRESULT want : c.states) {
      // Time has to pass between the clicks, or the second of a pair could count as a double
      // click.
      kest::wm::AdvanceAndPump(1000);
      ClickAt(b, Center(b));
      EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), want);
    }
    // Whether or not the check changes, each click must give exactly one BN_CLICKED.
    EXPECT_EQ(Notes(), std::vector<Note>(c.states.size(), Note{kId, BN_CLICKED}));
    // The next case creates its button with the same id, so this one must be gone by then.
    DestroyWindow(b);
  }
}

// Follows one check box through every way of changing it: set to checked by message, then off by
// the space bar, on by the mouse and off again by BM_CLICK.
TEST_F(Buttons, SetCheckStateAndKeyboard) {
  HWND two = Child("Button", "two", BS_AUTOCHECKBOX, kId);
  HWND three = Child("Button", "three", BS_3STATE, kId + 1, {10, 50, 210, 80});
  SendMessageA(two, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessageA(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(two, BM_GETCHECK, 0, 0), BST_CHECKED) << "two states only";
  EXPECT_EQ(SendMessageA(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  SetFocus(two);
  Pump();
  // BM_GETSTATE joins the check state and the focus flag in one value, so both are compared at
  // once.
  EXPECT_EQ(SendMessageA(two, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
  Key(VK_SPACE);
  EXPECT_EQ(SendMessageA(two, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Pressed while the button is held down.
  POINT c = kest::wm::ClientToScreenPt(two, Center(two));
  kest::wm::InjectMouse(c, WM_MOUSEMOVE);
  kest::wm::InjectMouse(c, WM_LBUTTONDOWN);
  // The press has to be handled before the release is injected, or the pushed state could not be
  // observed.
  Pump();
  EXPECT_TRUE(SendMessageA(two, BM_GETSTATE, 0, 0) & BST_PUSHED);
  kest::wm::InjectMouse(c, WM_LBUTTONUP);
  Pump();
  EXPECT_FALSE(SendMessageA(two, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessageA(two, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(two, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The three notes come from the space bar, the mouse and BM_CLICK; setting the check with
  // BM_SETCHECK notifies nobody.
  EXPECT_EQ(Notes(), std::vector<Note>(3, Note{kId, BN_CLICKED}));
}

// WS_GROUP on the first and third buttons splits them into the groups a, b and c alone. Checking b
// must clear a and leave the third button as it was.
TEST_F(Buttons, AutoRadioButtonsUncheckTheirGroup) {
  HWND a = Child("Button", "a", BS_AUTORADIOBUTTON | WS_GROUP, kId, {10, 10, 110, 30});
  HWND b = Child("Button", "b", BS_AUTORADIOBUTTON, kId + 1, {10, 40, 110, 60});
  HWND other = Child("Button", "c", BS_AUTORADIOBUTTON | WS_GROUP, kId + 2, {10, 70, 110, 90});
  ClickAt(a, Center(a));
  ClickAt(other, Center(other));
  kest::wm::AdvanceAndPump(1000);
  ClickAt(b, Center(b));
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group keeps its check";
  // IsDialogMessageA relies on DLGC_RADIOBUTTON to decide whether an arrow key should also click
  // the button it reaches.
  EXPECT_EQ(SendMessageA(a, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(Buttons, OwnerDrawnButtonIsDrawnByItsParent) {
  HWND b = Child("Button", "", BS_OWNERDRAW, kId);
  // UpdateWindow paints at once, so the parent has recorded a draw request before the list is
  // read.
  UpdateWindow(b);
  ASSERT_FALSE(Draws().empty());
  EXPECT_FALSE(Draws().back() & ODS_SELECTED);
  POINT c = kest::wm::ClientToScreenPt(b, Center(b));
  kest::wm::InjectMouse(c, WM_MOUSEMOVE);
  kest::wm::InjectMouse(c, WM_LBUTTONDOWN);
  Pump();
  UpdateWindow(b);
  EXPECT_TRUE(Draws().back() & ODS_SELECTED);
  // The press also gives the button the focus, and the parent learns of both through the item
  // state.
  EXPECT_TRUE(Draws().back() & ODS_FOCUS);
  kest::wm::InjectMouse(c, WM_LBUTTONUP);
  Pump();
  // No time passes before this second press, so it makes a double click. Its release must not add
  // another BN_CLICKED, as the list of notes shows.
  kest::wm::InjectMouse(c, WM_LBUTTONDOWN);
  kest::wm::InjectMouse(c, WM_LBUTTONUP);
  Pump();
  EXPECT_EQ(Notes(), (std::vector<Note>{{kId, BN_CLICKED}, {kId, BN_DOUBLECLICKED}}));
}

// Samples the raised edge from the outside in: the light outer line at the corner, the highlight
// one pixel further, the dark line at the opposite corner, and the plain face at x = 3, left of
// the caption.
TEST_F(Buttons, PushButtonsAreRaisedAndDefaultOnesFramed) {
  HWND push = Child("Button", "OK", BS_PUSHBUTTON, kId, {10, 10, 110, 40});
  HWND def = Child("Button", "OK", BS_DEFPUSHBUTTON, kId + 1, {10, 50, 110, 80});
  UpdateWindow(parent_);
  Pump();
  RECT rc;
  GetClientRect(push, &rc);
  EXPECT_EQ(kest::wm::ClientPixel(push, {0, 0}), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(kest::wm::ClientPixel(push, {1, 1}), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kest::wm::ClientPixel(push, {rc.right - 1, rc.bottom - 1}), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(kest::wm::ClientPixel(push, {3, rc.bottom / 2}), GetSysColor(COLOR_BTNFACE));
  // The default button has a frame around its edge, so its corner pixel is the frame colour and
  // not the light line.
  EXPECT_EQ(kest::wm::ClientPixel(def, {0, 0}), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(SendMessageA(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // Taking away the default style must also change the dialog code, because IsDialogMessageA looks
  // at DLGC_DEFPUSHBUTTON to decide whether Enter presses the focused button.
  SendMessageA(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(Buttons, CheckBoxesAreSquaresWithATickAndRadioButtonsCirclesWithADot) {
  HWND check = Child("Button", "Check", BS_AUTOCHECKBOX, kId, {10, 10, 110, 30});
  HWND radio = Child("Button", "Radio", BS_AUTORADIOBUTTON, kId + 1, {10, 40, 110, 60});
  HWND third = Child("Button", "Third", BS_AUTO3STATE, kId + 2, {10, 70, 110, 90});
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(third, BM_SETCHECK, BST_INDETERMINATE, 0);
  UpdateWindow(parent_);
  Pump();
  // The picture is for looking at by eye; the checks below read the pixels from the window itself.
  kest::wm::WriteWindowPng(parent_, kest::testing::TestDir() + "/marks.png");
  // The mark's box: 13 pixels from the left edge, centred in the 20-pixel height.
  auto at = [](HWND h, int x, int y) { return kest::wm::ClientPixel(h, {x, 3 + y}); };
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    const char* what;
    HWND h;
    int x, y;
    COLORREF want;
  } cases[] = {
      {"check box corner is its sunken edge", check, 0, 0, shadow},
      {"check box inside, above the tick", check, 3, 2, window},
      {"check box tick", check, 5, 8, text},
      {"radio corner lies outside its circle", radio, 0, 0, face},
      {"radio ring at the top", radio, 6, 0, shadow},
      {"radio inside, off the dot", radio, 3, 6, window},
      {"radio dot", radio, 6, 6, text},
      {"indeterminate box is the face", third, 3, 2, face},
      {"indeterminate tick is grey", third, 5, 8, shadow},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.h, c.x, c.y), c.want) << c.what;
}

// Covers the label text, a picture loaded at creation, click reports and a frame, with one control
// for each.
TEST_F(Buttons, StaticsShowTextIconsAndReportClicksWhenAsked) {
  HWND text = Child("Static", "&Label", SS_LEFT, kId);
  // The ampersand belongs to the window text and must come back unchanged; it is interpreted when
  // the label is drawn or searched for a mnemonic.
  EXPECT_EQ(Text(text), "&Label");
  EXPECT_EQ(SendMessageA(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // The window name is an ordinal here, and the instance is null, so the icon comes from the
  // system's predefined ones.
  HWND icon = CreateWindowExA(0, "Static", MAKEINTRESOURCE(32512), WS_CHILD | WS_VISIBLE | SS_ICON, 10, 50, 32, 32,
                              parent_, reinterpret_cast<HMENU>(kId + 1), nullptr, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
  HWND notify = Child("Static", "click", SS_NOTIFY, kId + 2, {10, 100, 110, 120});
  ClickAt(notify, Center(notify));
  // The control has SS_NOTIFY; without it the hit test would let the click through and no note
  // would arrive.
  EXPECT_EQ(Notes(), (std::vector<Note>{{kId + 2, STN_CLICKED}}));
  HWND frame = Child("Static", "", SS_BLACKFRAME, kId + 3, {200, 100, 240, 140});
  UpdateWindow(frame);
  EXPECT_EQ(kest::wm::ClientPixel(frame, {0, 0}), GetSysColor(COLOR_3DDKSHADOW));
}

TEST_F(Buttons, ScrollBarControlReportsToItsParent) {
  // The bar is 16 pixels thick and 200 long, which gives arrows of 16 pixels and a track of 168
  // between them.
  HWND sb = Child("ScrollBar", "", SBS_VERT | WS_TABSTOP, kId, {10, 10, 26, 210});
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 20, 0};
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 20);
  // SBM_SETPOS returns the position before the change, even when the new one has to be clamped.
  EXPECT_EQ(SendMessageA(sb, SBM_SETPOS, 200, TRUE), 20);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 91) << "at most max - page + 1";
  SetScrollPos(sb, SB_CTL, 20, TRUE);
  int mn = -1, mx = -1;
  GetScrollRange(sb, SB_CTL, &mn, &mx);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 100);

  ClickAt(sb, {8, 200 - 4});  // the down arrow
  // The repeat timer may add further SB_LINEDOWN reports, so just the first and the last entry are
  // fixed.
  ASSERT_GE(Scrolls().size(), 2u);
  EXPECT_EQ(Scrolls()[0], std::make_pair(static_cast<UINT>(WM_VSCROLL), static_cast<WPARAM>(SB_LINEDOWN)));
  EXPECT_EQ(Scrolls().back(), std::make_pair(static_cast<UINT>(WM_VSCROLL), static_cast<WPARAM>(SB_ENDSCROLL)));
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 20) << "the parent moves the bar";

  Scrolls().clear();
  SetFocus(sb);
  Key(VK_NEXT);
  // A key press has no repeat timer of its own, so here the list must match exactly.
  EXPECT_EQ(Scrolls(), (std::vector<std::pair<UINT, WPARAM>>{{WM_VSCROLL, SB_PAGEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}));

  // Dragging the thumb to the end tracks, then ends at the last position.
  Scrolls().clear();
  // With SIF_POS alone, range and page keep their earlier values and the other fields of si are
  // ignored.
  si.fMask = SIF_POS;
  si.nPos = 0;
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  // At position 0 the thumb is 168 * 10 / 101 = 16 pixels long and covers 16 to 31, so y = 20
  // grabs it.
  POINT from = kest::wm::ClientToScreenPt(sb, {8, 20});
  // This point lies well past the end of the bar. The capture still brings the move to the bar,
  // and the position is limited to 100 - 10 + 1 = 91.
  POINT to = kest::wm::ClientToScreenPt(sb, {8, 400});
  kest::wm::InjectMouse(from, WM_MOUSEMOVE);
  kest::wm::InjectMouse(from, WM_LBUTTONDOWN);
  Pump();  // the capture is taken when the press is handled
  kest::wm::InjectMouse(to, WM_MOUSEMOVE);
  kest::wm::InjectMouse(to, WM_LBUTTONUP);
  Pump();
  // The one move gives one SB_THUMBTRACK; the release at the same point adds the final position
  // and the end of scrolling, but no further tracking report.
  ASSERT_EQ(Scrolls().size(), 3u);
  EXPECT_EQ(Scrolls()[0], std::make_pair(static_cast<UINT>(WM_VSCROLL), static_cast<WPARAM>(MAKEWPARAM(SB_THUMBTRACK, 91))));
  EXPECT_EQ(Scrolls()[1], std::make_pair(static_cast<UINT>(WM_VSCROLL), static_cast<WPARAM>(MAKEWPARAM(SB_THUMBPOSITION, 91))));
  EXPECT_EQ(Scrolls()[2], std::make_pair(static_cast<UINT>(WM_VSCROLL), static_cast<WPARAM>(SB_ENDSCROLL)));
}

}  // namespace
