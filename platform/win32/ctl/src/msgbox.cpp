// MessageBoxA/ExA/IndirectA: through the hook when one is installed, else a modal
// dialog built from a template in memory (icon, text, the buttons of the type).
#include "ctl.h"
#include "dlgtemplate.h"

#include <kest/dialogs.h>
#include <kest/msgbox.h>

#include <algorithm>
#include <vector>

namespace kest {
namespace {
// Answers a message box through g_hook when that returns a nonzero id, and otherwise shows a modal
// dialog. The API functions all lead to Run, which tries the hook before RealBox. RealBox measures
// the text, lays out icon, text and buttons in dialog units, and writes a template that BoxProc
// serves until EndDialog supplies the result. MessageBoxScript installs itself as the hook, plays
// back its answers in order and records the calls. Hook, context and current script are shared by
// the whole process.
MessageBoxHook g_hook = nullptr;
void* g_hookCtx = nullptr;
// Passes the owner around the hook's parameters, which have no place for it. It is set only while
// the hook runs.
HWND g_owner = nullptr;  // the owner of the box being asked, for the script's record

struct ButtonDef {
  int id;
  const char* text;
};

// The order is both the order on screen and the order the default-button flags count in. The
// result is never empty, so index 0 is always valid.
std::vector<ButtonDef> ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default: return {{IDOK, "OK"}};
  }
}

// A default button beyond the box's buttons falls back to the first one.
size_t DefaultButtonIndex(unsigned type, size_t count) {
  // MB_DEFBUTTON2 is 0x100, which shifts down to index 1. MB_DEFBUTTON3 gives 2, which a Yes/No
  // box does not have, so Yes becomes the default.
  size_t i = static_cast<size_t>((type & MB_DEFMASK) >> 8);
  return i < count ? i : 0;
}

struct BoxParams {
  unsigned type;
  int defId;
  HWND owner;
  HICON userIcon;
  DWORD_PTR helpId;
  MSGBOXCALLBACK callback;
};

INT_PTR CALLBACK BoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Keyed by window because one box can open while another is still up, for example from a help
  // callback.
  static std::vector<std::pair<HWND, BoxParams>> boxes;
  auto find = [&]() -> BoxParams* {
    for (auto& b : boxes)
      if (b.first == h) return &b.second;
    return nullptr;
  };
  switch (m) {
    case WM_INITDIALOG: {
      boxes.emplace_back(h, *reinterpret_cast<BoxParams*>(lp));
      BoxParams& p = boxes.back().second;
      kest::ctl::SetIdleAnswer(h, p.defId);
      SendMessageA(h, DM_SETDEFID, static_cast<WPARAM>(p.defId), 0);
      // This id must match the one RealBox gives the icon item.
      if (p.userIcon) SendDlgItemMessageA(h, 0xFFFF - 1, STM_SETICON, reinterpret_cast<WPARAM>(p.userIcon), 0);
      if (HWND def = GetDlgItem(h, p.defId)) kest::ctl::SetDlgFocus(h, def);
      // FALSE keeps the focus just set; TRUE would let the dialog manager set its own.
      return FALSE;
    }
    case WM_COMMAND: {
      BoxParams* p = find();
      if (!p || HIWORD(wp) != BN_CLICKED) return FALSE;
      int id = LOWORD(wp);
      // Help leaves the box open. The callback takes precedence, and the owner gets WM_HELP only
      // when there is none.
      if (id == IDHELP) {
        HELPINFO hi{sizeof hi, HELPINFO_WINDOW, 0, h, p->helpId, {}};
        if (p->callback) p->callback(&hi);
        else if (p->owner) SendMessageA(p->owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        return TRUE;
      }
      if (id == IDCANCEL && !GetDlgItem(h, IDCANCEL)) {
        // Escape and the close box answer OK where OK is the only button.
        if ((p->type & MB_TYPEMASK) == MB_OK) EndDialog(h, IDOK);
        return TRUE;
      }
      // Only the id of a control that exists in the box can end it.
      if (GetDlgItem(h, id)) EndDialog(h, id);
      return TRUE;
    }
    case WM_DESTROY:
      // Without this, a later window that reuses the handle would find the old parameters.
      boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [&](auto& b) { return b.first == h; }), boxes.end());
      return FALSE;
  }
  return FALSE;
}

int RealBox(HWND owner, const char* text, const char* caption, unsigned type, HINSTANCE inst, LPCSTR userIcon,
            DWORD_PTR helpId, MSGBOXCALLBACK callback) {
  std::vector<ButtonDef> buttons = ButtonsOf(type);
  // Added before the default index is worked out, so Help can be the default: an OK box with
  // MB_DEFBUTTON2 selects it.
  if (type & MB_HELP) buttons.push_back({IDHELP, "Help"});
  int defIndex = static_cast<int>(DefaultButtonIndex(type, buttons.size()));
  static const char kFace[] = "Sans";
  const WORD kPoint = 8;

  // The text's size in dialog units, measured with the box's font.
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-MulDiv(kPoint, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH, kFace);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE abc{};
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &abc);
  // Dialog units rest on the average letter width, rounded, and the font height. A 52-letter width
  // of 312 gives 312 / 26 = 12, then 13 / 2 = 6. The minimum of 1 keeps the divisors below from
  // being zero.
  int bx = std::max(1, static_cast<int>((abc.cx / 26 + 1) / 2)), by = std::max(1, static_cast<int>(tm.tmHeight));
  RECT tr{0, 0, GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
  // DT_CALCRECT draws nothing; it shrinks or grows tr to the wrapped text, with lines limited to
  // two thirds of the screen width.
  DrawTextA(dc, text, -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  // A horizontal unit is a quarter of bx and a vertical one an eighth of by, so 150 pixels at bx 6
  // become 100. The extra units absorb rounding that could otherwise wrap or cut the text.
  int textW = MulDiv(tr.right - tr.left, 4, bx) + 2, textH = MulDiv(tr.bottom - tr.top, 8, by) + 1;

  UINT icon = type & MB_ICONMASK;
  int iconId = icon == MB_ICONHAND ? 32513 : icon == MB_ICONQUESTION ? 32514 : icon == MB_ICONEXCLAMATION ? 32515
             : icon == MB_ICONASTERISK ? 32516 : 0;
  bool hasIcon = iconId || (icon == MB_USERICON && userIcon);
  const short margin = 7, iconW = 22, iconH = 20, btnW = 50, btnH = 14, gap = 4;
  short textX = static_cast<short>(hasIcon ? margin + iconW + margin : margin);
  short bodyH = static_cast<short>(std::max(textH, hasIcon ? static_cast<int>(iconH) : 0));
  short btnY = static_cast<short>(margin + bodyH + margin);
  int rowW = static_cast<int>(buttons.size()) * btnW + (static_cast<int>(buttons.size()) - 1) * gap;
  // The wider of text and button row decides. Two buttons need 2 * 50 + 4 = 104, so such a box is
  // at least 118 wide.
  short width = static_cast<short>(std::max(textX + textW + margin, rowW + 2 * margin));
  short height = static_cast<short>(btnY + btnH + margin);

  kest::ctl::DlgTplWriter w;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_NOIDLEMSG;
  w.Head(style, (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0, 0, 0, width, height, caption, kPoint, kFace);
  if (hasIcon)
    w.Item(WS_CHILD | WS_VISIBLE | SS_ICON, 0, margin, margin, iconW, iconH, 0xFFFF - 1, "#130",
           iconId ? "#" + std::to_string(iconId) : std::string());
  w.Item(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, textX, margin, static_cast<short>(textW),
         static_cast<short>(textH), 0xFFFF, "#130", text);
  short x = static_cast<short>((width - rowW) / 2);
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (static_cast<int>(i) == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // Starts a group at the first button, so the arrow keys move among the buttons.
    if (i == 0) bs |= WS_GROUP;
    w.Item(bs, 0, x, btnY, btnW, btnH, static_cast<WORD>(buttons[i].id), "#128", buttons[i].text);
    x = static_cast<short>(x + btnW + gap);
  }
  std::vector<uint8_t> bytes = w.Bytes();
  // May live on the stack, since the dialog is modal and BoxProc copies it.
  BoxParams params{type, buttons[static_cast<size_t>(defIndex)].id, owner,
                   (icon == MB_USERICON && userIcon) ? LoadIconA(inst, userIcon) : nullptr, helpId, callback};
  if (icon) MessageBeep(icon);
  INT_PTR r = DialogBoxIndirectSized(inst, bytes.data(), bytes.size(), owner, BoxProc,
                                     reinterpret_cast<LPARAM>(&params));
  // A dialog that could not be created is reported as 0, the failure value of MessageBox.
  return r < 0 ? 0 : static_cast<int>(r);
}

int Run(HWND owner, const char* text, const char* caption, unsigned type, HINSTANCE inst, LPCSTR userIcon,
        DWORD_PTR helpId, MSGBOXCALLBACK callback) {
  if (!text) text = "";
  if (!caption) caption = "Error";
  if (g_hook) {
    g_owner = owner;
    int r = g_hook(text, caption, type, g_hookCtx);
    g_owner = nullptr;
    // A hook that returns 0 declines, and the real box is shown.
    if (r) return r;
  }
  return RealBox(owner, text, caption, type, inst, userIcon, helpId, callback);
}

MessageBoxScript* g_script = nullptr;
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook, void* ctx) {
  g_hook = hook;
  g_hookCtx = hook ? ctx : nullptr;
}

int MessageBoxDefaultAnswer(unsigned type) {
  std::vector<ButtonDef> b = ButtonsOf(type);
  return b[DefaultButtonIndex(type, b.size())].id;
}

MessageBoxScript::MessageBoxScript(std::vector<int> answers) : answers_(std::move(answers)) {
  // The newest script takes over from any hook or script before it.
  g_script = this;
  SetMessageBoxHook(&MessageBoxScript::Hook, this);
}
MessageBoxScript::~MessageBoxScript() {
  // A script that has been replaced must not remove its successor's hook.
  if (g_script == this) {
    g_script = nullptr;
    SetMessageBoxHook(nullptr, nullptr);
  }
}
int MessageBoxScript::Hook(const char* text, const char* caption, unsigned type, void* ctx) {
  auto* self = static_cast<MessageBoxScript*>(ctx);
  // When the answers run out, each further box gets its default button.
  int answer = self->next_ < self->answers_.size() ? self->answers_[self->next_++] : MessageBoxDefaultAnswer(type);
  self->calls_.push_back({g_owner, text, caption, type, answer});
  return answer;
}

}  // namespace kest

int WINAPI MessageBoxIndirectA(LPCMSGBOXPARAMSA p) {
  if (!p || p->cbSize < sizeof(MSGBOXPARAMSA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return kest::Run(p->hwndOwner, p->lpszText, p->lpszCaption, p->dwStyle, p->hInstance, p->lpszIcon,
                   p->dwContextHelpId, p->lpfnMsgBoxCallback);
}

int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
  return kest::Run(owner, text, caption, type, nullptr, nullptr, 0, nullptr);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return kest::Run(owner, text, caption, type, nullptr, nullptr, 0, nullptr);
}
