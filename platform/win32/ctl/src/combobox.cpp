// The COMBOBOX class: simple, drop-down and drop-down list, built from an edit
// field (a child at (3, 3)) and a "ComboLBox" list (a child of a simple combo box,
// else a popup shown under the field).
#include "ctl.h"
#include "listbox.h"

#include <algorithm>
#include <vector>

namespace kest::ctl {
namespace {

constexpr int kEditId = 1001;
constexpr int kListId = 1000;

// What a combo box knows beside its two windows. The items and the selection are not here: they
// live in the list, and nearly every CB_ message is passed on to it. The field shows a copy of the
// selected text, which ShowSelection brings up to date.
struct Combo {
  HWND edit = nullptr, list = nullptr;
  // focus covers the combo box with its field and list as one: it stays true while the focus moves
  // between them, so the parent gets one CBN_SETFOCUS and one CBN_KILLFOCUS.
  bool dropped = false, focus = false, extendedUi = false;
  bool showing = false;  // the field is being set from the list
  // Height of field and open list together, taken from the height given at creation. The closed
  // window is only as high as its field.
  int dropHeight = 100;
  // The least width of the open list; 0 leaves it as wide as the combo box.
  int droppedWidth = 0;
  // The selection last settled or reported when the list is open. Cancel goes back to it, and
  // Commit compares with it to decide whether anything changed.
  int selAtDrop = -1;
  HFONT font = nullptr;
  // The edit control's own procedure, to which ComboEditProc passes on what it does not handle.
  // Calling it directly also reaches the field without going through that filter.
  WNDPROC editProc = nullptr;
  DWORD listScroll = 0;  // WS_VSCROLL / WS_HSCROLL asked for: the list's, not the field's
};
StateMap<Combo> g_combos;

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
DWORD Type(HWND h) {
  // The low two bits hold the type: 1 simple, 2 drop-down, 3 drop-down list. A style with none of
  // them set is treated as a drop-down.
  DWORD t = StyleOf(h) & 3;
  return t == 0 ? CBS_DROPDOWN : t;
}

int FieldHeight(HWND h, const Combo& c) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, c.font ? c.font : DefaultGuiFont());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  // The 6 are the 3 pixels above and below the edit field, so other code gets the height of the
  // field itself as this value less 6. A font 16 high gives 22.
  return (tm.tmHeight > 0 ? tm.tmHeight : 16) + 6;
}
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

std::string ListText(const Combo& c, int i) {
  // Callers may pass CurSel straight in: no list, no selection (-1) and an index past the end all
  // give an empty string.
  if (!c.list || i < 0) return {};
  LRESULT n = SendMessageA(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n == LB_ERR || n < 0) return {};
  // LB_GETTEXT writes a terminating zero that the length does not count, hence the extra byte,
  // which is cut off afterwards.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(c.list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}
// LB_ERR is -1, so a list without a selection and a missing list look the same to callers.
int CurSel(const Combo& c) { return c.list ? static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0)) : -1; }

// Brings the visible field in line with the list's selection; with none selected the edit field is
// emptied. A drop-down list has no edit field, so the repaint alone does it, as Paint fetches the
// text itself.
void ShowSelection(HWND h, Combo& c) {
  if (c.edit) {
    std::string s = ListText(c, CurSel(c));
    // The field shows the item without reporting an edit of its own.
    c.showing = true;
    // The edit control may send its change notifications during this call. They arrive at
    // WM_COMMAND while showing is still true and are dropped there, so the flag must enclose the
    // call.
    CallWindowProcA(c.editProc, c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
    c.showing = false;
    // Selects the whole text, so that typing replaces the item shown.
    if (GetFocus() == c.edit) SendMessageA(c.edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(h, nullptr, FALSE);
}

// Places the child windows within the client area. The popup list is not handled here, as its
// place depends on the screen position and is worked out on each opening.
void Layout(HWND h, Combo& c) {
  RECT rc;
  GetClientRect(h, &rc);
  int fh = FieldHeight(h, c);
  bool simple = Type(h) == CBS_SIMPLE;
  int bw = simple ? 0 : ButtonWidth();
  // A combo box 120 wide with a 17 pixel button leaves the field 120 - 17 - 6 = 97. The max keeps
  // a very narrow one from getting a negative width.
  if (c.edit) MoveWindow(c.edit, 3, 3, std::max(0, static_cast<int>(rc.right) - bw - 6), fh - 6, TRUE);
  if (simple && c.list) MoveWindow(c.list, 0, fh, rc.right, std::max(0, static_cast<int>(rc.bottom) - fh), TRUE);
}

// Opens or closes the popup list. Asking for the state it is already in does nothing, so
// CBN_DROPDOWN and CBN_CLOSEUP come in pairs. Closing does not touch the selection; that is up to
// Cancel and Commit.
void ShowDropDown(HWND h, Combo& c, bool show) {
  if (Type(h) == CBS_SIMPLE || !c.list) return;
  if (show && !c.dropped) {
    // The notification goes out before the selection and the height are read, so a program may
    // fill the list in its handler. It may also destroy the combo box, hence the check that
    // follows.
    Notify(h, CBN_DROPDOWN);
    if (!IsWindow(h)) return;
    c.selAtDrop = CurSel(c);
    RECT wr;
    GetWindowRect(h, &wr);
    int fh = wr.bottom - wr.top;
    int ih = static_cast<int>(SendMessageA(c.list, LB_GETITEMHEIGHT, 0, 0));
    // A total of 100 with a field of 22 leaves 78 for the list. One item and its border always
    // fit, even when the height given at creation was just that of the field.
    int height = std::max(ih + 2, c.dropHeight - fh);
    int width = std::max(static_cast<int>(wr.right - wr.left), c.droppedWidth);
    c.dropped = true;
    // The popup is placed in screen coordinates, directly below the combo box, and is shown
    // without being activated so that the keyboard focus stays where it is.
    SetWindowPos(c.list, HWND_TOP, wr.left, wr.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // While open, the list receives the mouse input, including clicks outside it.
    SetCapture(c.list);
    InvalidateRect(h, nullptr, FALSE);
  } else if (!show && c.dropped) {
    // Cleared before the capture is released and the list hidden, so that a Cancel reached from
    // either step finds the list closed and returns.
    c.dropped = false;
    if (GetCapture() == c.list) ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    InvalidateRect(h, nullptr, FALSE);
    Notify(h, CBN_CLOSEUP);
  }
}

// Closes without choosing: the list goes back to selAtDrop and no CBN_SELCHANGE is sent. Safe to
// call on a closed list, where it does nothing.
void Cancel(HWND h, Combo& c) {
  if (!c.dropped) return;
  Notify(h, CBN_SELENDCANCEL);
  if (!IsWindow(h)) return;
  SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.selAtDrop), 0);
  ShowDropDown(h, c, false);
}

// Takes item i as the choice. The parent hears CBN_SELENDOK, CBN_CLOSEUP and then CBN_SELCHANGE,
// and by the last one both list and field already hold the new item. Each notification before that
// may destroy the window, so it is checked again.
void Commit(HWND h, Combo& c, int i) {
  Notify(h, CBN_SELENDOK);
  if (!IsWindow(h)) return;
  ShowDropDown(h, c, false);
  if (!IsWindow(h)) return;
  SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
  ShowSelection(h, c);
  // The comparison is with the selection at opening, not the list's current one: the Enter key
  // passes that very item as i, so it would never seem changed.
  if (i != c.selAtDrop) Notify(h, CBN_SELCHANGE);
}

// Arrow keys on the field: move the selection (and the highlight of a dropped list).
void Step(HWND h, Combo& c, int delta, bool toEnd = false) {
  int n = static_cast<int>(SendMessageA(c.list, LB_GETCOUNT, 0, 0));
  if (n <= 0) return;
  int cur = CurSel(c);
  // Without a selection either direction starts at the first item. Otherwise the move is clamped:
  // 8 down from item 1 of 5 stops at 4. toEnd uses only the sign of delta.
  int to = toEnd ? (delta < 0 ? 0 : n - 1) : (cur < 0 ? 0 : std::clamp(cur + delta, 0, n - 1));
  // At the end of the list nothing moves, so nothing is reported.
  if (to == cur) return;
  SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  ShowSelection(h, c);
  // This move is reported right below, so it becomes the new reference; a later Commit of the same
  // item will not send CBN_SELCHANGE a second time.
  if (c.dropped) c.selAtDrop = to;
  Notify(h, CBN_SELCHANGE);
}

// Keys the combo box takes before its field: true when handled.
bool Key(HWND h, Combo& c, UINT msg, WPARAM vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  // Alt with an arrow key arrives as a system key. Other system keys are left alone so that menus
  // and shortcuts keep working.
  if (msg == WM_SYSKEYDOWN) {
    if ((vk == VK_DOWN || vk == VK_UP) && Type(h) != CBS_SIMPLE) {
      ShowDropDown(h, c, !c.dropped);
      return true;
    }
    return false;
  }
  switch (vk) {
    case VK_F4:
      if (Type(h) == CBS_SIMPLE) return false;
      ShowDropDown(h, c, !c.dropped);
      return true;
    case VK_UP: case VK_DOWN:
      if (alt && Type(h) != CBS_SIMPLE) {
        ShowDropDown(h, c, !c.dropped);
        return true;
      }
      // In the extended interface the down key opens a closed list instead of changing the
      // selection unseen.
      if (c.extendedUi && !c.dropped && vk == VK_DOWN && Type(h) != CBS_SIMPLE) {
        ShowDropDown(h, c, true);
        return true;
      }
      Step(h, c, vk == VK_UP ? -1 : 1);
      return true;
    // A page counts as 8 items, whatever the height of the list.
    case VK_PRIOR: case VK_NEXT: Step(h, c, vk == VK_PRIOR ? -8 : 8); return true;
    case VK_HOME: case VK_END:
      // In an editable field Home and End belong to the caret, so they are passed on to it.
      if (c.edit) return false;
      Step(h, c, vk == VK_HOME ? -1 : 1, true);
      return true;
    case VK_RETURN:
      // With the list closed, Enter and Escape are not taken, which leaves them to whoever handles
      // them next.
      if (!c.dropped) return false;
      Commit(h, c, CurSel(c));
      return true;
    case VK_ESCAPE:
      if (!c.dropped) return false;
      Cancel(h, c);
      return true;
  }
  return false;
}

// Called with the window that gets the focus, which may be null when it goes to another program. A
// move between the combo box and its own parts does not count as losing it.
void LoseFocus(HWND h, Combo& c, HWND to) {
  if (to && (to == h || to == c.edit || to == c.list)) return;
  // The open list is cancelled first, so that CBN_CLOSEUP precedes CBN_KILLFOCUS.
  if (c.dropped) Cancel(h, c);
  if (!IsWindow(h)) return;
  if (c.focus) {
    c.focus = false;
    InvalidateRect(h, nullptr, FALSE);
    Notify(h, CBN_KILLFOCUS);
  }
}

void GainFocus(HWND h, Combo& c) {
  if (c.focus) return;
  c.focus = true;
  InvalidateRect(h, nullptr, FALSE);
  Notify(h, CBN_SETFOCUS);
}

// Stands in front of the edit field's own procedure: it offers keys to the combo box first and
// turns the field's focus changes into those of the whole control. Everything else passes through
// unchanged.
LRESULT CALLBACK ComboEditProc(HWND e, UINT m, WPARAM wp, LPARAM lp) {
  HWND h = GetParent(e);
  auto c = g_combos.Get(h);
  if (!c) return DefWindowProcA(e, m, wp, lp);
  WNDPROC orig = c->editProc;
  switch (m) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Key(h, *c, m, wp)) return 0;
      break;
    case WM_CHAR:
      if (c->dropped && (wp == '\r' || wp == 27)) return 0;
      break;
    case WM_GETDLGCODE: {
      LRESULT code = CallWindowProcA(orig, e, m, wp, lp);
      // While the list is open the field claims all keys, as a dialog would otherwise use Enter
      // and Escape for its own default and cancel buttons.
      return c->dropped ? (code | DLGC_WANTALLKEYS) : code;
    }
    case WM_SETFOCUS: {
      // The edit control handles the focus first, so its caret is in order before the parent is
      // told. That notification may destroy the combo box, so h is checked but not used
      // afterwards.
      LRESULT r = CallWindowProcA(orig, e, m, wp, lp);
      if (IsWindow(h)) GainFocus(h, *c);
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProcA(orig, e, m, wp, lp);
      if (IsWindow(h)) LoseFocus(h, *c, reinterpret_cast<HWND>(wp));
      return r;
    }
  }
  return CallWindowProcA(orig, e, m, wp, lp);
}

// Draws the field's frame, the arrow button and, for a drop-down list, the selected text. In the
// other types an edit child covers the text area and paints itself.
void Paint(HWND h, Combo& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  int fh = FieldHeight(h, c);
  // Only the field is painted; in a simple combo box the rest of the client area belongs to the
  // list child.
  RECT field{0, 0, rc.right, std::min(static_cast<int>(rc.bottom), fh)};
  bool list = Type(h) == CBS_DROPDOWNLIST;
  HBRUSH br = CtlColor(h, dc, list ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &field, list ? GetSysColorBrush(COLOR_WINDOW) : br);
  RECT edge = field;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (Type(h) != CBS_SIMPLE) {
    RECT btn{edge.right - ButtonWidth(), edge.top, edge.right, edge.bottom};
    DrawFrameControl(dc, &btn, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (c.dropped ? DFCS_PUSHED : 0) |
                                               (IsWindowEnabled(h) ? 0 : DFCS_INACTIVE));
    // The text area ends where the button begins.
    edge.right = btn.left;
  }
  if (list) {
    std::string s = ListText(c, CurSel(c));
    RECT tr = edge;
    InflateRect(&tr, -1, -1);
    HGDIOBJ old = SelectObject(dc, c.font ? c.font : DefaultGuiFont());
    SetBkMode(dc, TRANSPARENT);
    // The highlight marks the focus on a closed drop-down list. Once open, the list shows the
    // selection itself.
    if (c.focus && !c.dropped) {
      FillRect(dc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    RECT text = tr;
    text.left += 2;
    // DT_NOPREFIX keeps an ampersand in an item as it is, where it would otherwise underline the
    // next letter.
    DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (c.focus && !c.dropped) DrawFocusRect(dc, &tr);
    SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

}  // namespace

// The list's way of handing over a chosen item. A simple combo box has nothing to close, so it
// compares with the selection just before the change instead of selAtDrop.
void ComboListCommit(HWND combo, int i) {
  auto c = g_combos.Get(combo);
  if (!c) return;
  if (Type(combo) == CBS_SIMPLE) {
    int old = CurSel(*c);
    SendMessageA(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    ShowSelection(combo, *c);
    if (old != i) Notify(combo, CBN_SELCHANGE);
    return;
  }
  Commit(combo, *c, i);
}

void ComboListCancel(HWND combo) {
  if (auto c = g_combos.Get(combo)) Cancel(combo, *c);
}

LRESULT CALLBACK ComboBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_combos.Make(h);
    FixClassCursor(h);
    // Scroll bars belong to the list; on the combo box itself they would stand
    // as a stray bar beside the field.
    DWORD style = StyleOf(h);
    // The scroll bits are kept before they are taken off the window, since WM_CREATE reads them
    // from here to build the list's style.
    if (auto made = g_combos.Get(h)) made->listScroll = style & (WS_VSCROLL | WS_HSCROLL);
    if (style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
  }
  auto cp = g_combos.Get(h);
  if (!cp) return DefWindowProcA(h, m, wp, lp);
  Combo& c = *cp;
  switch (m) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      DWORD style = StyleOf(h), type = Type(h);
      HINSTANCE inst = cs ? cs->hInstance : nullptr;
      // The height given at creation is that of the open control. With 100 and a field of 22, the
      // window shrinks to 22 and the list gets 78.
      c.dropHeight = cs ? cs->cy : 100;
      int fh = FieldHeight(h, c);
      int cx = cs ? cs->cx : 100;
      // This resizing can send WM_SIZE before the children exist; Layout tests both handles for
      // that reason.
      if (type != CBS_SIMPLE) SetWindowPos(h, nullptr, 0, 0, cx, fh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      DWORD lbStyle = LBS_NOTIFY | ((style & CBS_SORT) ? LBS_SORT : 0) | (c.listScroll & WS_VSCROLL) |
                      ((style & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0) |
                      ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) |
                      ((style & CBS_DISABLENOSCROLL) ? LBS_DISABLENOSCROLL : 0);
      if (type != CBS_DROPDOWNLIST) {
        DWORD es = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                   ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) | ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
        // A dialog template may give a resource number instead of a caption, and such a value is
        // no pointer to text. The field then starts empty.
        c.edit = CreateWindowExA(0, "Edit", cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "",
                                 es, 3, 3, std::max(0, cx - ButtonWidth() - 6), fh - 6, h,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), inst, nullptr);
        // Returning -1 from WM_CREATE makes the creation of the whole combo box fail.
        if (!c.edit) return -1;
        // From here on the field's messages go through ComboEditProc, which finds the state
        // through the field's parent.
        c.editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
      }
      if (type == CBS_SIMPLE) {
        c.list = CreateWindowExA(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | lbStyle, 0, fh, cx,
                                 std::max(0, (cs ? cs->cy : 100) - fh), h,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), inst, nullptr);
      } else {
        // The list is a popup, so it can reach beyond the dialog's edge. It starts hidden and does
        // not become active when clicked, which keeps the focus in the combo box.
        c.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ComboLBox", "",
                                 WS_POPUP | WS_BORDER | lbStyle, 0, 0, cx, std::max(fh, c.dropHeight - fh), h,
                                 nullptr, inst, nullptr);
      }
      if (!c.list) return -1;
      AttachListToCombo(c.list, h);
      return 0;
    }
    case WM_DESTROY:
      // The popup is no child window, so it does not go along with the combo box and is destroyed
      // here. In a simple combo box the list is a child and Windows destroys it.
      if (c.list && Type(h) != CBS_SIMPLE && IsWindow(c.list)) DestroyWindow(c.list);
      // Messages may still arrive before WM_NCDESTROY; ListText and CurSel take the null handle as
      // an empty list.
      c.list = nullptr;
      break;
    case WM_NCDESTROY: g_combos.Drop(h); break;
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      WORD code = HIWORD(wp);
      if (from && from == c.edit) {
        // Text put in by ShowSelection or CB_RESETCONTENT is not the user's edit and is not
        // reported.
        if (c.showing) return 0;
        if (code == EN_CHANGE) Notify(h, CBN_EDITCHANGE);
        else if (code == EN_UPDATE) Notify(h, CBN_EDITUPDATE);
        return 0;
      }
      if (from && from == c.list) {
        if (code == LBN_DBLCLK) Notify(h, CBN_DBLCLK);
        return 0;
      }
      break;
    }
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | (c.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Key(h, c, m, wp)) return 0;
      if (c.edit) return SendMessageA(c.edit, m, wp, lp);
      break;
    case WM_CHAR:
      if (c.edit) return SendMessageA(c.edit, m, wp, lp);
      if (wp >= 0x20 && c.list) {
        std::string key = EncodeUtf8(static_cast<UINT>(wp));
        // The search starts after the current item and wraps round, so typing the same letter
        // again goes to the next item that begins with it.
        LRESULT i = SendMessageA(c.list, LB_FINDSTRING, static_cast<WPARAM>(CurSel(c)), reinterpret_cast<LPARAM>(key.c_str()));
        if (i != LB_ERR && i != CurSel(c)) {
          SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
          ShowSelection(h, c);
          Notify(h, CBN_SELCHANGE);
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The focus belongs in the edit field where there is one, even when the click fell on the
      // button.
      HWND target = c.edit ? c.edit : h;
      if (GetFocus() != target) SetFocus(target);
      if (!IsWindow(h)) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The button stands inside the 2 pixel sunken edge: with a width of 120 and a button of 17
      // it starts at 101.
      bool onButton = p.x >= rc.right - ButtonWidth() - 2;
      // A drop-down list opens from a click anywhere on it, an editable one only from its button.
      if (Type(h) == CBS_DROPDOWNLIST || (Type(h) == CBS_DROPDOWN && onButton)) {
        if (c.dropped) Cancel(h, c);
        else ShowDropDown(h, c, true);
      }
      return 0;
    }
    case WM_SETFOCUS:
      if (c.edit) {
        // Passed on to the field, whose procedure then reports the focus through GainFocus; doing
        // it here as well is not needed.
        SetFocus(c.edit);
        SendMessageA(c.edit, EM_SETSEL, 0, -1);
      } else {
        GainFocus(h, c);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!c.edit) LoseFocus(h, c, reinterpret_cast<HWND>(wp));
      return 0;
    // The list's result can be returned as it is, because the error codes of both classes have the
    // same values (-1 for an error, -2 for no space).
    case CB_ADDSTRING: return SendMessageA(c.list, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return SendMessageA(c.list, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: return SendMessageA(c.list, LB_DELETESTRING, wp, lp);
    case CB_GETCOUNT: return SendMessageA(c.list, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT: return SendMessageA(c.list, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return SendMessageA(c.list, LB_GETTEXTLEN, wp, lp);
    case CB_FINDSTRING: return SendMessageA(c.list, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return SendMessageA(c.list, LB_FINDSTRINGEXACT, wp, lp);
    case CB_GETITEMDATA: return SendMessageA(c.list, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return SendMessageA(c.list, LB_SETITEMDATA, wp, lp);
    case CB_GETTOPINDEX: return SendMessageA(c.list, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return SendMessageA(c.list, LB_SETTOPINDEX, wp, 0);
    case CB_INITSTORAGE: return SendMessageA(c.list, LB_INITSTORAGE, wp, lp);
    case CB_GETITEMHEIGHT:
      // Index -1 asks for the text field instead of the list items.
      if (static_cast<INT_PTR>(wp) == -1) return FieldHeight(h, c) - 6;
      return SendMessageA(c.list, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT:
      if (static_cast<INT_PTR>(wp) == -1) return 0;
      return SendMessageA(c.list, LB_SETITEMHEIGHT, 0, lp);
    case CB_GETCURSEL: return CurSel(c);
    case CB_SETCURSEL: {
      LRESULT r = SendMessageA(c.list, LB_SETCURSEL, wp, 0);
      // Runs even when the index was refused or -1, so the field follows whatever the list now has
      // selected. A change made by the program sends no CBN_SELCHANGE.
      ShowSelection(h, c);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = SendMessageA(c.list, LB_SELECTSTRING, wp, lp);
      if (r != LB_ERR) ShowSelection(h, c);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageA(c.list, LB_RESETCONTENT, 0, 0);
      if (c.edit) {
        c.showing = true;
        CallWindowProcA(c.editProc, c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        c.showing = false;
      }
      InvalidateRect(h, nullptr, FALSE);
      return CB_OKAY;
    case CB_SHOWDROPDOWN: ShowDropDown(h, c, wp != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
      if (!c.edit) return CB_ERR;
      SendMessageA(c.edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_SETEDITSEL:
      if (!c.edit) return CB_ERR;
      // Both halves are signed 16-bit numbers. Widening them with the sign keeps 0xFFFF as -1,
      // which the edit control takes as the end of the text or as no selection, and not as
      // position 65535.
      SendMessageA(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<short>(LOWORD(lp)))),
                   static_cast<short>(HIWORD(lp)));
      return TRUE;
    case CB_GETEDITSEL:
      if (!c.edit) return CB_ERR;
      return SendMessageA(c.edit, EM_GETSEL, wp, lp);
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r) return CB_ERR;
      GetWindowRect(h, r);
      // The rectangle covers field and open list, whether it is open or not: a top of 50 and a
      // dropHeight of 100 give a bottom of 150. It is never less than the window itself.
      r->bottom = r->top + std::max(c.dropHeight, static_cast<int>(r->bottom - r->top));
      return TRUE;
    }
    case CB_SETEXTENDEDUI: c.extendedUi = wp != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return c.extendedUi ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(h, &r);
      return std::max(c.droppedWidth, static_cast<int>(r.right - r.left));
    }
    case CB_SETDROPPEDWIDTH: c.droppedWidth = static_cast<int>(wp); return c.droppedWidth;
    case CB_SETHORIZONTALEXTENT: return 0;
    case CB_GETHORIZONTALEXTENT: return 0;
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lp);
      if (c.edit) {
        DefWindowProcA(h, m, wp, lp);
        // Sent as an ordinary message with showing unset, so notifications from the field reach
        // the parent, unlike those from ShowSelection.
        return SendMessageA(c.edit, WM_SETTEXT, 0, lp);
      }
      // Without a field, setting the text means selecting the item that matches it in full.
      // Starting at -1 searches from the first item; with no match the selection stays.
      LRESULT i = SendMessageA(c.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s ? s : ""));
      if (i == LB_ERR) return CB_ERR;
      SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (c.edit) return SendMessageA(c.edit, WM_GETTEXT, wp, lp);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      std::string s = ListText(c, CurSel(c));
      // The buffer size in wp includes the terminating zero: "apple" into 4 bytes gives "app" and
      // returns 3. The zero size was turned away above, so the subtraction cannot wrap.
      size_t n = std::min(s.size(), static_cast<size_t>(wp) - 1);
      s.copy(buf, n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      if (c.edit) return SendMessageA(c.edit, WM_GETTEXTLENGTH, 0, 0);
      return static_cast<LRESULT>(ListText(c, CurSel(c)).size());
    case WM_SETFONT:
      c.font = reinterpret_cast<HFONT>(wp);
      if (c.edit) SendMessageA(c.edit, WM_SETFONT, wp, lp);
      if (c.list) SendMessageA(c.list, WM_SETFONT, wp, lp);
      if (Type(h) != CBS_SIMPLE) {
        RECT r;
        GetWindowRect(h, &r);
        // The closed height follows the font, so the window is fitted again and keeps its width.
        SetWindowPos(h, nullptr, 0, 0, r.right - r.left, FieldHeight(h, c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Needed besides WM_SIZE, which does not come when the window keeps its size, as a simple
      // combo box does here.
      Layout(h, c);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c.font);
    case WM_SIZE: Layout(h, c); break;
    case WM_ENABLE:
      // The children are windows of their own and would still take input if only the combo box
      // were disabled.
      if (c.edit) EnableWindow(c.edit, wp != 0);
      if (c.list) EnableWindow(c.list, wp != 0);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, c); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::ctl
