// Keyboard navigation of dialogs: IsDialogMessage, the tab and group order, and
// radio groups.
#include "ctl.h"

#include <cctype>
#include <vector>

using namespace kest::ctl;

namespace {

// The controls of a dialog in tab order, with the controls of nested control
// parents (child dialogs such as property pages) in place of their parent.
void Collect(HWND parent, std::vector<HWND>* out) {
  // Children are taken in z-order, which serves as the tab order. A control parent that is hidden
  // or disabled is not entered: it goes into the list itself, where Usable() rejects it, so its
  // controls drop out of navigation with it.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if ((GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsWindowVisible(c) && IsWindowEnabled(c)) {
      Collect(c, out);
    } else {
      out->push_back(c);
    }
  }
}

bool Usable(HWND c) { return IsWindowVisible(c) && IsWindowEnabled(c); }
DWORD StyleOf(HWND c) { return static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE)); }

// The focus window's control in the dialog (the focus may sit in a control's child,
// such as the edit field of a combo box).
HWND ControlOf(HWND dlg, HWND w) {
  // The climb ends at a direct child of dlg or at a child of a control parent, the same level at
  // which Collect() lists controls. A focus outside the dialog ends at a window that is not in
  // that list, which the callers treat as having no current control.
  while (w && GetParent(w) && GetParent(w) != dlg) {
    HWND p = GetParent(w);
    if (GetWindowLongA(p, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) break;
    w = p;
  }
  return w;
}

// A disabled button swallows the key with a beep. A missing button does not stop the command: the
// dialog still gets WM_COMMAND with a null lParam, so Escape works in a dialog that has no Cancel
// button.
bool Command(HWND dlg, int id) {
  HWND btn = GetDlgItem(dlg, id);
  if (btn && !IsWindowEnabled(btn)) {
    MessageBeep(0);
    return true;
  }
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(btn));
  return true;
}

// The control whose text carries the mnemonic ch; a static label gives the control
// after it.
bool Mnemonic(HWND dlg, HWND focus, char ch) {
  ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // m below starts at 0, so a zero ch could match a control that has no mnemonic.
  if (!ch) return false;
  std::vector<HWND> all;
  Collect(dlg, &all);
  // The search begins after the focus and wraps, so pressing a shared mnemonic again moves on to
  // the next control that has it. With four controls and the focus at index 2 the order is 3, 0,
  // 1, 2.
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == focus) start = i + 1;
  for (size_t k = 0; k < all.size(); ++k) {
    HWND c = all[(start + k) % all.size()];
    if (!Usable(c)) continue;
    LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
    // The text of other controls, such as an edit field, is content and not a label, so it must
    // not be searched for a mnemonic.
    if (!(code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_STATIC | DLGC_RADIOBUTTON)))
      continue;
    if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX)) continue;
    int n = GetWindowTextLengthA(c);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(c, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    char m = 0;
    StripPrefix(text, &m);
    if (m != ch) continue;
    if (code & DLGC_STATIC) {
      HWND next = GetNextDlgTabItem(dlg, c, FALSE);
      if (next) SetDlgFocus(dlg, next);
      return true;
    }
    // This test has to follow the static one, because the low style bits differ by class:
    // SS_BLACKFRAME has the same value as BS_GROUPBOX.
    if ((StyleOf(c) & BS_TYPEMASK) == BS_GROUPBOX) {
      HWND next = GetNextDlgTabItem(dlg, c, FALSE);
      if (next) SetDlgFocus(dlg, next);
      return true;
    }
    SetDlgFocus(dlg, c);
    SendMessageA(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace

HWND WINAPI GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL prev) {
  if (!IsWindow(dlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> all;
  Collect(dlg, &all);
  if (all.empty()) return nullptr;
  auto eligible = [](HWND c) { return Usable(c) && (StyleOf(c) & WS_TABSTOP); };
  size_t n = all.size(), at = n;
  for (size_t i = 0; i < n; ++i)
    if (all[i] == ctl) at = i;
  // A null or unknown ctl gives the first tab stop, or the last one when going backwards.
  if (at == n) {
    for (size_t k = 0; k < n; ++k) {
      HWND c = prev ? all[n - 1 - k] : all[k];
      if (eligible(c)) return c;
    }
    return nullptr;
  }
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n = 5, at
  // = 1 and k = 3 going back, (1 + 5 - 3) % 5 is 3. Step n lands on ctl itself.
  for (size_t k = 1; k <= n; ++k) {
    HWND c = prev ? all[(at + n - k) % n] : all[(at + k) % n];
    if (eligible(c)) return c;
  }
  return ctl;
}

HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL prev) {
  if (!IsWindow(dlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> all;
  Collect(dlg, &all);
  size_t n = all.size(), at = n;
  for (size_t i = 0; i < n; ++i)
    if (all[i] == ctl) at = i;
  if (at == n) {
    for (HWND c : all)
      if (Usable(c)) return c;
    return nullptr;
  }
  // The group runs from the nearest WS_GROUP control at or before ctl to the control
  // before the next WS_GROUP control.
  size_t first = at;
  while (first > 0 && !(StyleOf(all[first]) & WS_GROUP)) --first;
  // The scan starts after ctl so that a WS_GROUP on ctl itself does not end its own group; last is
  // one past the end.
  size_t last = at + 1;
  while (last < n && !(StyleOf(all[last]) & WS_GROUP)) ++last;
  size_t len = last - first;
  for (size_t k = 1; k <= len; ++k) {
    // Positions wrap inside the group. For indexes 3 to 6 (len 4), going back from 3 gives 3 + (0
    // + 4 - 1) % 4 = 6.
    size_t i = prev ? first + (at - first + len - k) % len : first + (at - first + k) % len;
    if (Usable(all[i])) return all[i];
  }
  return ctl;
}

BOOL WINAPI CheckRadioButton(HWND dlg, int first, int last, int check) {
  if (!IsWindow(dlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Ids without a control are skipped, and a check outside first..last clears the whole range.
  for (int id = first; id <= last; ++id) {
    HWND c = GetDlgItem(dlg, id);
    if (c) SendMessageA(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

// TRUE means the message is finished with, either used for navigation or dispatched at the end, so
// the message loop must not dispatch it again.
BOOL WINAPI IsDialogMessageA(HWND dlg, LPMSG msg) {
  if (!dlg || !msg || !IsWindow(dlg)) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  HWND focus = ControlOf(dlg, GetFocus());
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      // Leaving the switch leads to the dispatch at the end, so the control gets the key itself.
      // The breaks for DLGC_WANTTAB and DLGC_WANTARROWS end there too.
      if (code & DLGC_WANTMESSAGE) break;
      switch (msg->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          bool back = GetKeyState(VK_SHIFT) < 0;
          HWND next = GetNextDlgTabItem(dlg, focus, back);
          if (next) SetDlgFocus(dlg, next);
          return TRUE;
        }
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dlg, focus, back);
          if (next && next != focus) {
            SetDlgFocus(dlg, next);
            LRESULT ncode = SendMessageA(next, WM_GETDLGCODE, 0, 0);
            // The click makes the check follow the focus. Other radio buttons just take the focus.
            if ((ncode & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              SendMessageA(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          int id = IDOK;
          // A focused button that is the default one wins; next comes the id the dialog reports,
          // and IDOK remains if it reports none.
          if (focus && IsChild(dlg, focus) && (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            id = GetDlgCtrlID(focus);
          } else {
            LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
          }
          return Command(dlg, id) ? TRUE : FALSE;
        }
        case VK_ESCAPE: return Command(dlg, IDCANCEL) ? TRUE : FALSE;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (msg->wParam == '\t' && (code & DLGC_WANTTAB)) break;
      // The range test must come first, since isalnum is defined just for unsigned char values and
      // EOF.
      if (msg->wParam < 0x80 && std::isalnum(static_cast<int>(msg->wParam)) &&
          Mnemonic(dlg, focus, static_cast<char>(msg->wParam)))
        return TRUE;
      if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 27) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      // Unlike WM_CHAR, this neither asks the control what it wants nor limits the mnemonic to
      // letters and digits.
      if (msg->wParam < 0x80 && Mnemonic(dlg, focus, static_cast<char>(msg->wParam))) return TRUE;
      break;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
