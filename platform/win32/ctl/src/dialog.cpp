// The dialog manager: dialogs from templates, the dialog class's default handling,
// the modal loop and EndDialog.
#include "ctl.h"
#include "dlgtemplate.h"

#include <kest/dialogs.h>
#include <kest/wmhooks.h>

#include <algorithm>
#include <vector>

namespace kest::ctl {
namespace {

// The record is held through shared_ptr, so Create and RunModal can still read it after
// WM_NCDESTROY has dropped it from g_dlgs.
struct DlgInfo {
  HFONT font = nullptr;
  // True only for a font made by Create, which is then deleted with the dialog or when another
  // replaces it. A font received through WM_SETFONT stays the sender's.
  bool ownFont = false;
  // Pixel size of the base units; 0 until Create fills it in, and DialogBaseUnits then uses the
  // system's units.
  int baseX = 0, baseY = 0;
  WORD defId = 0;
  bool modal = false, ended = false;
  INT_PTR result = 0;
  // The result when the modal loop stops before the dialog has ended. Setting it explicitly also
  // skips the Cancel command that RunModal would send first.
  INT_PTR idleAnswer = IDCANCEL;
  bool idleAnswerSet = false;
  // The child to focus when the dialog is activated again. It may have been destroyed since, so
  // the handlers check the handle before using it.
  HWND focusSave = nullptr;
};

StateMap<DlgInfo> g_dlgs;
// Carries the dialog procedure from Create into WM_NCCREATE, which arrives inside CreateWindowExA.
// It is cleared as soon as it is taken, so a dialog created from within that call cannot pick it
// up.
DLGPROC g_pendingProc = nullptr;
ModalDialogHook g_modalHook;
// Dialogs with a running modal loop, innermost last; FilterProc gives keyboard handling to the
// last one.
std::vector<HWND> g_modalStack;
HHOOK g_filterHook = nullptr;

// For these messages the dialog procedure's return value is itself the answer; for others it only
// says "handled" and the answer is in DWLP_MSGRESULT.
bool ReturnsDirectly(UINT m) {
  return (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) || m == WM_COMPAREITEM || m == WM_VKEYTOITEM ||
         m == WM_CHARTOITEM || m == WM_QUERYDRAGICON || m == WM_INITDIALOG;
}

// Asks the control rather than looking at its class, so a custom control that reports a push
// button code counts too.
bool IsPushButton(HWND h) {
  if (!h) return false;
  LRESULT code = SendMessageA(h, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Restyles only a button whose look really changes, which avoids needless redraws. Controls that
// report neither code, such as check boxes, are left alone.
void SetButtonLook(HWND btn, bool def) {
  if (!btn) return;
  LRESULT code = SendMessageA(btn, WM_GETDLGCODE, 0, 0);
  if (def && (code & DLGC_UNDEFPUSHBUTTON)) SendMessageA(btn, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  if (!def && (code & DLGC_DEFPUSHBUTTON)) SendMessageA(btn, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

// The default look goes to `to`; every other push button loses it.
void MoveDefaultLook(HWND dlg, HWND to) {
  // The old look is removed before the new one is given, so two buttons are not default at once. A
  // null `to` just clears them all.
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (c != to) SetButtonLook(c, false);
  SetButtonLook(to, true);
}

// The average width is rounded to nearest: an extent of 390 over 52 letters is 7.5, and (390 / 26
// + 1) / 2 gives 8. The old font is selected back so that `f` can later be deleted.
void SelectFont(HDC dc, HFONT f, int* bx, int* by) {
  HGDIOBJ old = SelectObject(dc, f);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE sz{};
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32A(dc, kAlphabet, 52, &sz);
  *bx = (sz.cx / 26 + 1) / 2;
  *by = tm.tmHeight;
  SelectObject(dc, old);
}

// Handles what the dialog procedure left unhandled. The record can be missing, for instance before
// WM_NCCREATE, so the cases that use it test for null.
LRESULT DefaultHandling(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto info = g_dlgs.Get(h);
  switch (m) {
    case WM_NCCREATE:
      if (!info) info = g_dlgs.Make(h);
      FixClassCursor(h);
      if (g_pendingProc) {
        SetWindowLongPtrA(h, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(g_pendingProc));
        g_pendingProc = nullptr;
      }
      break;
    case WM_NCDESTROY:
      if (info && info->ownFont && info->font) DeleteObject(info->font);
      g_dlgs.Drop(h);
      break;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // The dialog sends this to itself so that its own procedure can choose the background brush.
      HBRUSH br = reinterpret_cast<HBRUSH>(SendMessageA(h, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(h)));
      if (!br) br = GetSysColorBrush(COLOR_BTNFACE);
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(dc, &rc, br);
      return TRUE;
    }
    case WM_SETFONT:
      if (info) {
        if (info->ownFont && info->font && info->font != reinterpret_cast<HFONT>(wp)) DeleteObject(info->font);
        info->font = reinterpret_cast<HFONT>(wp);
        info->ownFont = false;
      }
      return 0;
    case WM_GETFONT: return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      // A disabled Cancel button means the dialog may not be closed now, so the close box only
      // beeps.
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      // Closing is turned into a Cancel command, and the dialog procedure decides what it means.
      // Without a Cancel button the command still goes out, with a null control handle.
      PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (!info) break;
      // Losing activation records the focused child; gaining it restores that child, or takes the
      // first tab stop, unless the focus is already inside the dialog.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(h, f)) info->focusSave = f;
      } else {
        HWND f = GetFocus();
        if (!f || !IsChild(h, f)) {
          HWND to = info->focusSave && IsWindow(info->focusSave) && IsChild(h, info->focusSave)
                        ? info->focusSave
                        : GetNextDlgTabItem(h, nullptr, FALSE);
          if (to) SetDlgFocus(h, to);
        }
      }
      return 0;
    case WM_SETFOCUS: {
      // The dialog window does not keep the focus itself while a child can take it.
      HWND to = info && info->focusSave && IsWindow(info->focusSave) && IsChild(h, info->focusSave)
                    ? info->focusSave
                    : GetNextDlgTabItem(h, nullptr, FALSE);
      if (to) SetDlgFocus(h, to);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND to;
      // The low word of lp selects the meaning of wp: nonzero makes it a control handle, zero
      // makes it a direction where nonzero means the previous tab stop.
      if (LOWORD(lp)) {
        to = reinterpret_cast<HWND>(wp);
      } else {
        to = GetNextDlgTabItem(h, GetFocus(), wp != 0);
      }
      if (to && IsChild(h, to)) SetDlgFocus(h, to);
      return 0;
    }
    case DM_GETDEFID:
      if (info && info->defId) return MAKELONG(info->defId, DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      if (info) {
        info->defId = static_cast<WORD>(wp);
        HWND f = GetFocus();
        // A focused push button keeps the default look. The new id then takes effect visually when
        // SetDlgFocus moves the focus to something that is not a push button.
        if (!(f && IsChild(h, f) && IsPushButton(f))) MoveDefaultLook(h, GetDlgItem(h, info->defId));
      }
      return TRUE;
    case DM_REPOSITION: return 0;
    case WM_GETDLGCODE: return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

// Returning 1 reports the message as consumed by the dialog's keyboard handling, so it is not
// dispatched again; anything else goes on down the hook chain.
LRESULT CALLBACK FilterProc(int code, WPARAM wp, LPARAM lp) {
  if (code == MSGF_DIALOGBOX && !g_modalStack.empty()) {
    HWND d = g_modalStack.back();
    MSG* msg = reinterpret_cast<MSG*>(lp);
    if (msg && IsWindow(d) && IsDialogMessageA(d, msg)) return 1;
  }
  return CallNextHookEx(g_filterHook, code, wp, lp);
}

std::shared_ptr<DlgInfo> InfoOf(HWND h) { return g_dlgs.Get(h); }

// Builds the window hidden, adds the controls, sends WM_INITDIALOG and only then shows it.
// Messages sent on the way run foreign code that may destroy the dialog, hence the repeated
// IsWindow tests. Null means there is no dialog.
HWND Create(HINSTANCE inst, const DlgTpl& t, HWND parent, DLGPROC proc, LPARAM param, bool modal) {
  RegisterControlClasses();
  DWORD style = t.style, ex = t.exStyle;
  if (style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  // Such a dialog is a page inside another one: it loses its caption, and WS_EX_CONTROLPARENT lets
  // Tab navigation reach its controls.
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    style |= WS_CHILD;
    ex |= WS_EX_CONTROLPARENT;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  // The font and the base units it gives.
  HFONT font = nullptr;
  int bx, by;
  {
    LONG units = GetDialogBaseUnits();
    bx = LOWORD(units), by = HIWORD(units);
  }
  if (t.hasFont) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Points become pixels: 8 points at 96 dpi is 10.67, rounded to 11. The minus sign asks for
    // the character height rather than the cell height.
    int height = -MulDiv(t.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    font = CreateFontA(height, 0, 0, 0, t.weight ? static_cast<int>(t.weight) : FW_NORMAL, t.italic ? TRUE : FALSE,
                       FALSE, FALSE, t.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH, t.face.c_str());
    if (font) SelectFont(dc, font, &bx, &by);
    DeleteDC(dc);
    // Measuring may give nothing usable, and units of zero would collapse the whole layout, so the
    // system's units step in.
    if (bx <= 0 || by <= 0) {
      LONG units = GetDialogBaseUnits();
      bx = LOWORD(units), by = HIWORD(units);
    }
  }
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. With bx 7, 50 units are 87.5 pixels, rounded to 88.
  auto mapX = [&](int v) { return MulDiv(v, bx, 4); };
  auto mapY = [&](int v) { return MulDiv(v, by, 8); };

  // Position and size are rounded separately, so equal sizes stay equal wherever they stand: with
  // bx 7, x 2 and cx 2 give 4 to 8, though mapping 4 directly gives 7. Negative sizes count as 0.
  RECT rc{mapX(t.x), mapY(t.y), mapX(t.x) + mapX(std::max<int>(0, t.cx)), mapY(t.y) + mapY(std::max<int>(0, t.cy))};
  HMENU menu = nullptr;
  if (t.menu.present && !(style & WS_CHILD))
    menu = LoadMenuA(inst, t.menu.isOrd ? MAKEINTRESOURCE(t.menu.ord) : t.menu.text.c_str());
  if (!(style & WS_CHILD)) {
    // The template states the client size, so the frame is added here. The menu has to be loaded
    // by now because its bar counts too.
    AdjustWindowRectEx(&rc, style, menu != nullptr, ex);
    // A window larger than the screen cannot be shown; keep it to the largest track size.
    int maxW = GetSystemMetrics(SM_CXMAXTRACK), maxH = GetSystemMetrics(SM_CYMAXTRACK);
    if (rc.right - rc.left > maxW) rc.right = rc.left + maxW;
    if (rc.bottom - rc.top > maxH) rc.bottom = rc.top + maxH;
    // Template coordinates are relative to the parent's client area unless the style says they are
    // absolute.
    if (parent && !(style & DS_ABSALIGN)) {
      POINT o{0, 0};
      ClientToScreen(parent, &o);
      OffsetRect(&rc, o.x, o.y);
    }
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
      RECT over;
      // Centring replaces the position worked out above. A hidden parent is no useful reference,
      // so the screen is used then.
      if (parent && IsWindowVisible(parent)) {
        GetWindowRect(parent, &over);
      } else {
        over = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      }
      int w = rc.right - rc.left, hgt = rc.bottom - rc.top;
      int x = over.left + (over.right - over.left - w) / 2, y = over.top + (over.bottom - over.top - hgt) / 2;
      rc = {x, y, x + w, y + hgt};
    }
  }
  const char* cls = "#32770";
  if (t.cls.present) cls = t.cls.isOrd ? MAKEINTRESOURCE(t.cls.ord) : t.cls.text.c_str();

  g_pendingProc = proc;
  // WS_VISIBLE is held back so that the dialog does not appear before its controls exist.
  HWND h = CreateWindowExA(ex, cls, t.caption.c_str(), style & ~WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                           rc.bottom - rc.top, parent, menu, inst, nullptr);
  // A template may name a class whose window procedure does not take the pending value; it must
  // not leak into the next dialog.
  g_pendingProc = nullptr;
  if (!h) {
    // A created window owns its menu, but after a failure both menu and font are still ours to
    // free.
    if (menu) DestroyMenu(menu);
    if (font) DeleteObject(font);
    return nullptr;
  }
  // Covers a template's own class that did not pick up the procedure in WM_NCCREATE; the record is
  // likewise made below if it is absent.
  if (proc && GetWindowLongPtrA(h, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(proc))
    SetWindowLongPtrA(h, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  auto info = g_dlgs.Get(h);
  if (!info) info = g_dlgs.Make(h);
  info->baseX = bx, info->baseY = by;
  info->modal = modal;
  if (font) {
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!IsWindow(h)) return nullptr;
    // Must follow WM_SETFONT, whose default handling marks the font as not owned.
    info->font = font;
    info->ownFont = true;
  }

  for (const DlgItemTpl& it : t.items) {
    std::string name;
    const char* ccls;
    if (it.cls.isOrd) {
      static const char* const kAtoms[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
      // Class ordinals 0x80 to 0x85 stand for the standard controls: 0x82 picks entry 2, "Static".
      // Other ordinals are passed on as class atoms.
      if (it.cls.ord >= 0x80 && it.cls.ord <= 0x85) {
        ccls = kAtoms[it.cls.ord - 0x80];
      } else {
        ccls = MAKEINTRESOURCE(it.cls.ord);
      }
    } else {
      // The copy lives in `name`, outside this branch, so that `ccls` stays valid until the
      // control is created.
      name = it.cls.text;
      ccls = name.c_str();
      // A control given by its class id: a window class of that name if one is
      // registered, else a placeholder until hosted controls exist.
      if (name.size() > 2 && name.front() == '{' && name.back() == '}') {
        WNDCLASSEXA have{};
        have.cbSize = sizeof have;
        if (!GetClassInfoExA(inst, ccls, &have)) ccls = "Static";
      }
    }
    const char* text = "";
    if (it.text.present) text = it.text.isOrd ? MAKEINTRESOURCE(it.text.ord) : it.text.text.c_str();
    DWORD cstyle = (it.style | WS_CHILD) & ~WS_POPUP;
    int x = mapX(it.x), y = mapY(it.y);
    HWND c = CreateWindowExA(it.exStyle | WS_EX_NOPARENTNOTIFY, ccls, text, cstyle, x, y, mapX(it.cx), mapY(it.cy),
                             h, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it.id)), inst,
                             it.data.empty() ? nullptr : const_cast<uint8_t*>(it.data.data()));
    // Tested before `c`, because a control's creation can take the whole dialog down, and then
    // there is nothing left to destroy.
    if (!IsWindow(h)) return nullptr;
    if (!c) {
      // DS_NOFAILCREATE accepts a dialog with controls missing; otherwise one failed control fails
      // the whole dialog.
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(h);
      return nullptr;
    }
    if (font) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!IsWindow(h)) return nullptr;
    // The default id comes from what the control reports. If several report the default look, the
    // last one wins.
    if (IsWindow(c) && SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) info->defId = static_cast<WORD>(it.id);
  }

  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  // A nonzero answer lets the dialog manager focus `first`; zero means the procedure has placed
  // the focus itself.
  LRESULT r = SendMessageA(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(h)) return nullptr;
  // EndDialog was called during WM_INITDIALOG. The window is returned unshown, and RunModal skips
  // its loop and only collects the result.
  if (info->ended && modal) return h;
  if (r && first && IsWindow(first)) {
    info->focusSave = first;
    if (t.style & WS_VISIBLE || modal) {
      ShowWindow(h, SW_SHOWNORMAL);
      if (!IsWindow(h)) return nullptr;
      SetDlgFocus(h, first);
    }
  }
  if ((t.style & WS_VISIBLE) && IsWindow(h) && !IsWindowVisible(h)) ShowWindow(h, SW_SHOWNORMAL);
  return IsWindow(h) ? h : nullptr;
}

// Returns -1 when the dialog could not be made, otherwise the value given to EndDialog.
INT_PTR RunModal(HINSTANCE inst, const DlgTpl& t, HWND parent, DLGPROC proc, LPARAM param) {
  // Owners are top-level windows, and disabling the root blocks input to everything inside it.
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  if (owner && !IsWindow(owner)) owner = nullptr;
  DlgTpl tt = t;
  tt.style &= ~WS_CHILD;
  tt.style |= WS_POPUP;
  HWND h = Create(inst, tt, owner, proc, param, true);
  if (!h) return -1;
  auto info = InfoOf(h);
  if (!info) return -1;
  bool ownerDisabled = false;
  if (!info->ended) {
    // Only an owner that was enabled is disabled and later restored, so one already disabled by an
    // outer dialog stays that way.
    if (owner && IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      ownerDisabled = true;
    }
    if (IsWindow(h) && !IsWindowVisible(h)) ShowWindow(h, SW_SHOWNORMAL);
    if (IsWindow(h)) {
      HWND f = GetFocus();
      if (!f || (f != h && !IsChild(h, f))) {
        HWND to = info->focusSave ? info->focusSave : GetNextDlgTabItem(h, nullptr, FALSE);
        if (to) SetDlgFocus(h, to);
        else SetFocus(h);
      }
    }
    if (g_modalHook && IsWindow(h)) {
      INT_PTR r = 0;
      // A copy is called, so the hook may replace itself through SetModalDialogHook while it is
      // running.
      ModalDialogHook hook = g_modalHook;
      if (hook(h, &r) && IsWindow(h)) EndDialog(h, r);
    }
    if (IsWindow(h) && !info->ended) {
      // One filter hook serves all nested loops on the stack; the last loop to finish removes it.
      if (!g_filterHook) g_filterHook = SetWindowsHookExA(WH_MSGFILTER, FilterProc, nullptr, 0);
      g_modalStack.push_back(h);
      bool done = kest::wm::RunModalLoop(owner, MSGF_DIALOGBOX, [&] { return !IsWindow(h) || info->ended; });
      g_modalStack.erase(std::find(g_modalStack.begin(), g_modalStack.end(), h));
      if (g_modalStack.empty() && g_filterHook) {
        UnhookWindowsHookEx(g_filterHook);
        g_filterHook = nullptr;
      }
      if (!done && IsWindow(h) && !info->ended) {
        // Nothing more can come (or the application quits): the dialog is cancelled
        // through its own handling, unless it named its answer for this case.
        if (!info->idleAnswerSet)
          SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
        // The dialog's own handling may have ignored the Cancel command, so it is ended here
        // regardless.
        if (IsWindow(h) && !info->ended) EndDialog(h, info->idleAnswer);
      }
    }
  }
  // Still valid if the window is gone. A dialog destroyed without EndDialog leaves the initial 0.
  INT_PTR result = info->result;
  // The owner is enabled before the dialog is destroyed; otherwise activation could pass to
  // another application's window.
  if (ownerDisabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(h)) DestroyWindow(h);
  if (owner && IsWindow(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
  return result;
}

bool LoadTemplate(HINSTANCE inst, LPCSTR name, DlgTpl* t) {
  HRSRC rs = FindResourceA(inst, name, RT_DIALOG);
  if (!rs) return false;
  HGLOBAL g = LoadResource(inst, rs);
  const void* p = g ? LockResource(g) : nullptr;
  DWORD size = SizeofResource(inst, rs);
  if (!p || !ParseDialogTemplate(p, size, t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// Without a size the template is trusted to be whole, as by the system; the fields
// are still read in order and no count can lead past what they describe.
constexpr size_t kUnsized = static_cast<size_t>(1) << 30;

}  // namespace

// A push button takes the default look along with the focus; for other controls the look returns
// to the button of the default id. SetFocus runs handlers that may destroy the control, so it is
// tested again before its text is selected.
void SetDlgFocus(HWND dlg, HWND ctl) {
  if (!ctl || !IsWindow(ctl)) return;
  LRESULT code = SendMessageA(ctl, WM_GETDLGCODE, 0, 0);
  auto info = InfoOf(dlg);
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    MoveDefaultLook(dlg, ctl);
  } else if (info) {
    MoveDefaultLook(dlg, info->defId ? GetDlgItem(dlg, info->defId) : nullptr);
  }
  SetFocus(ctl);
  if (info) info->focusSave = ctl;
  if ((code & DLGC_HASSETSEL) && IsWindow(ctl)) SendMessageA(ctl, EM_SETSEL, 0, -1);
}

void SetIdleAnswer(HWND dlg, INT_PTR answer) {
  if (auto info = InfoOf(dlg)) {
    info->idleAnswer = answer;
    info->idleAnswerSet = true;
  }
}

LRESULT CALLBACK DialogProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefDlgProcA(h, m, wp, lp); }

}  // namespace kest::ctl

using namespace kest::ctl;

LRESULT WINAPI DefDlgProcA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) DefaultHandling(h, WM_NCCREATE, 0, 0);  // attaches the dialog procedure
  DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(h, DWLP_DLGPROC));
  if (proc) {
    // Cleared first, so a procedure that returns TRUE without setting a result answers 0 and not a
    // leftover value.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(h, m, wp, lp);
    // The procedure may have destroyed the window, and its result slot can no longer be read.
    if (!IsWindow(h)) return r;
    if (r) {
      if (ReturnsDirectly(m)) return r;
      return GetWindowLongPtrA(h, DWLP_MSGRESULT);
    }
  }
  // With no procedure the answer is TRUE, so Create sets the initial focus; a procedure that
  // returned 0 has declined that.
  if (m == WM_INITDIALOG) return proc ? FALSE : TRUE;
  if (m == WM_NCCREATE) return DefWindowProcA(h, m, wp, lp);
  return DefaultHandling(h, m, wp, lp);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  return kest::CreateDialogIndirectSized(inst, tpl, kUnsized, parent, proc, param);
}

HWND WINAPI CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  DlgTpl t;
  if (!LoadTemplate(inst, name, &t)) return nullptr;
  return Create(inst, t, parent, proc, param, false);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  DlgTpl t;
  if (!LoadTemplate(inst, name, &t)) return -1;
  return RunModal(inst, t, parent, proc, param);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  return kest::DialogBoxIndirectSized(inst, tpl, kUnsized, parent, proc, param);
}

// Only marks the dialog as ended. RunModal destroys the window after its loop notices, so the
// dialog procedure can go on using the handle until it returns. A modeless dialog is neither
// hidden nor destroyed here.
BOOL WINAPI EndDialog(HWND h, INT_PTR result) {
  auto info = g_dlgs.Get(h);
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  info->ended = true;
  info->result = result;
  if (info->modal) {
    HWND owner = GetWindow(h, GW_OWNER);
    // Done before hiding, so that activation can go back to the owner.
    if (owner && !IsWindowEnabled(owner)) EnableWindow(owner, TRUE);
    ShowWindow(h, SW_HIDE);
    PostMessageA(h, WM_NULL, 0, 0);  // wakes a loop waiting for input
  }
  return TRUE;
}

// Uses the same divisors as Create, so rectangles mapped here line up with controls placed from
// the template.
BOOL WINAPI MapDialogRect(HWND h, LPRECT rc) {
  if (!rc) return FALSE;
  SIZE b = kest::DialogBaseUnits(h);
  rc->left = MulDiv(rc->left, b.cx, 4);
  rc->right = MulDiv(rc->right, b.cx, 4);
  rc->top = MulDiv(rc->top, b.cy, 8);
  rc->bottom = MulDiv(rc->bottom, b.cy, 8);
  return TRUE;
}

namespace kest {

HWND CreateDialogIndirectSized(HINSTANCE inst, const void* tpl, size_t size, HWND parent, DLGPROC proc,
                               LPARAM param) {
  ctl::DlgTpl t;
  if (!ctl::ParseDialogTemplate(tpl, size, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return ctl::Create(inst, t, parent, proc, param, false);
}

INT_PTR DialogBoxIndirectSized(HINSTANCE inst, const void* tpl, size_t size, HWND parent, DLGPROC proc,
                               LPARAM param) {
  ctl::DlgTpl t;
  if (!ctl::ParseDialogTemplate(tpl, size, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return ctl::RunModal(inst, t, parent, proc, param);
}

// The previous hook is returned so that the caller can put it back; an empty one turns the feature
// off.
ModalDialogHook SetModalDialogHook(ModalDialogHook hook) {
  ModalDialogHook old = std::move(ctl::g_modalHook);
  ctl::g_modalHook = std::move(hook);
  return old;
}

SIZE DialogBaseUnits(HWND dlg) {
  if (auto info = ctl::g_dlgs.Get(dlg); info && info->baseX > 0) return SIZE{info->baseX, info->baseY};
  LONG units = GetDialogBaseUnits();
  return SIZE{LOWORD(units), HIWORD(units)};
}

}  // namespace kest
