// The EDIT class: single- and multi-line text with selection, caret, keyboard and
// mouse editing, undo, the clipboard keys and the EN_* notifications. Positions are
// byte offsets into the UTF-8 text (the narrow API's units); the caret never stops
// inside a character. Multi-line text breaks at "\r\n" only (no word wrap).
#include "ctl.h"

#include <winclipboard.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace kest::ctl {
namespace {

constexpr size_t kDefaultLimit = 32767;
constexpr size_t kMaxLimit = 0x7FFFFFFE;

struct Edit {
  std::string text;
  size_t anchor = 0, caret = 0;
  size_t limit = kDefaultLimit;
  bool modified = false, focus = false, tracking = false, typing = false;
  std::string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  HFONT font = nullptr;
  int xOffset = 0;   // pixels scrolled to the left
  int topLine = 0;   // first visible line (multi-line)
  char passwordChar = 0;
  int marginL = 1, marginR = 1;
};
StateMap<Edit> g_edits;

struct Line {
  size_t start, len;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }

std::vector<Line> Lines(HWND h, const Edit& e) {
  std::vector<Line> out;
  if (!Multi(h)) {
    out.push_back({0, e.text.size()});
    return out;
  }
  size_t start = 0;
  for (size_t i = 0; i < e.text.size(); ++i) {
    if (e.text[i] == '\n') {
      size_t end = (i > start && e.text[i - 1] == '\r') ? i - 1 : i;
      out.push_back({start, end - start});
      start = i + 1;
    }
  }
  out.push_back({start, e.text.size() - start});
  return out;
}

int LineOf(const std::vector<Line>& lines, size_t pos) {
  for (size_t i = lines.size(); i-- > 0;)
    if (lines[i].start <= pos) return static_cast<int>(i);
  return 0;
}

// A DC with the control's font selected, released on scope exit.
class FontDC {
 public:
  FontDC(HWND h, const Edit& e) : h_(h), dc_(GetDC(h)) {
    if (dc_) old_ = SelectObject(dc_, e.font ? e.font : DefaultGuiFont());
  }
  ~FontDC() {
    if (dc_) {
      SelectObject(dc_, old_);
      ReleaseDC(h_, dc_);
    }
  }
  HDC dc() const { return dc_; }

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

std::string Shown(const Edit& e, HWND h, size_t start, size_t len) {
  std::string s = e.text.substr(start, len);
  if ((StyleOf(h) & ES_PASSWORD) && !Multi(h)) {
    char pc = e.passwordChar ? e.passwordChar : '*';
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = NextChar(s, i)) ++n;
    s.assign(n, pc);
  }
  return s;
}

int LineHeight(HWND h, const Edit& e) {
  FontDC f(h, e);
  TEXTMETRICA tm{};
  if (f.dc()) GetTextMetricsA(f.dc(), &tm);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

int WidthOf(HWND h, const Edit& e, size_t start, size_t len) {
  FontDC f(h, e);
  return f.dc() ? TextWidth(f.dc(), Shown(e, h, start, len)) : 0;
}

int ClientWidth(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc.right - rc.left;
}

// Where a line's text starts, before scrolling (alignment of texts that fit).
int LineX0(HWND h, const Edit& e, const Line& l) {
  DWORD style = StyleOf(h);
  int avail = ClientWidth(h) - e.marginL - e.marginR;
  if (style & (ES_CENTER | ES_RIGHT)) {
    int w = WidthOf(h, e, l.start, l.len);
    if (w < avail) return e.marginL + ((style & ES_CENTER) ? (avail - w) / 2 : avail - w);
  }
  return e.marginL;
}

POINT PosXY(HWND h, const Edit& e, size_t pos) {
  auto lines = Lines(h, e);
  int li = LineOf(lines, pos);
  const Line& l = lines[static_cast<size_t>(li)];
  int x = LineX0(h, e, l) + WidthOf(h, e, l.start, std::min(pos, l.start + l.len) - l.start) - e.xOffset;
  int y = (li - e.topLine) * LineHeight(h, e);
  return {x, y};
}

size_t PosFromPoint(HWND h, const Edit& e, POINT p) {
  auto lines = Lines(h, e);
  int lh = LineHeight(h, e);
  int li = e.topLine + (p.y < 0 ? -1 : p.y / lh);
  li = std::clamp(li, 0, static_cast<int>(lines.size()) - 1);
  const Line& l = lines[static_cast<size_t>(li)];
  int x0 = LineX0(h, e, l) - e.xOffset;
  size_t best = l.start;
  int bestDist = std::abs(p.x - x0);
  for (size_t i = NextChar(e.text, l.start); i <= l.start + l.len && i > l.start; i = NextChar(e.text, i)) {
    int x = x0 + WidthOf(h, e, l.start, i - l.start);
    int d = std::abs(p.x - x);
    if (d < bestDist) best = i, bestDist = d;
    if (i >= e.text.size()) break;
  }
  return best;
}

void UpdateScrollBars(HWND h, Edit& e) {
  if (!Multi(h) || !(StyleOf(h) & WS_VSCROLL)) return;
  RECT rc;
  GetClientRect(h, &rc);
  int lh = LineHeight(h, e);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(Lines(h, e).size()) - 1,
                static_cast<UINT>(std::max(1, static_cast<int>((rc.bottom - rc.top) / lh))), e.topLine, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void PlaceCaret(HWND h, Edit& e) {
  if (!e.focus) return;
  POINT p = PosXY(h, e, e.caret);
  SetCaretPos(p.x, p.y);
}

// Scrolls so the caret shows; true when the view moved.
bool ScrollToCaret(HWND h, Edit& e) {
  DWORD style = StyleOf(h);
  bool moved = false;
  int cw = ClientWidth(h);
  if (style & ES_AUTOHSCROLL || Multi(h)) {
    POINT p = PosXY(h, e, e.caret);
    int third = std::max(1, cw / 3);
    if (p.x < e.marginL) {
      e.xOffset = std::max(0, e.xOffset - (e.marginL - p.x) - third);
      moved = true;
    } else if (p.x > cw - e.marginR) {
      e.xOffset += p.x - (cw - e.marginR) + third;
      moved = true;
    }
  }
  if (Multi(h)) {
    RECT rc;
    GetClientRect(h, &rc);
    int lh = LineHeight(h, e);
    int visible = std::max(1, static_cast<int>((rc.bottom - rc.top) / lh));
    int li = LineOf(Lines(h, e), e.caret);
    if (li < e.topLine) {
      e.topLine = li;
      moved = true;
    } else if (li >= e.topLine + visible) {
      e.topLine = li - visible + 1;
      moved = true;
    }
  }
  if (moved) {
    UpdateScrollBars(h, e);
    InvalidateRect(h, nullptr, FALSE);
  }
  PlaceCaret(h, e);
  return moved;
}

void SyncWindowText(HWND h, const Edit& e) {
  DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
}

// After a change of the text: the window's copy, the view, then EN_UPDATE before the
// control is shown again and EN_CHANGE after.
void Changed(HWND h, Edit& e, bool change = true) {
  SyncWindowText(h, e);
  UpdateScrollBars(h, e);
  ScrollToCaret(h, e);
  Notify(h, EN_UPDATE);
  if (!IsWindow(h)) return;
  InvalidateRect(h, nullptr, FALSE);
  if (change) Notify(h, EN_CHANGE);
}

std::string Filter(HWND h, std::string s) {
  DWORD style = StyleOf(h);
  if (!Multi(h)) {
    size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) s.resize(cut);
  }
  if (style & ES_UPPERCASE)
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  else if (style & ES_LOWERCASE)
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Replaces the selection; `limited` applies the text limit (typing, pasting,
// EM_REPLACESEL). False when nothing changed.
bool ReplaceSel(HWND h, Edit& e, std::string ins, bool undoable, bool limited, bool typed = false) {
  ins = Filter(h, std::move(ins));
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  bool maxed = false;
  if (limited) {
    size_t rest = e.text.size() - (b - a);
    size_t room = e.limit > rest ? e.limit - rest : 0;
    if (ins.size() > room) {
      size_t cut = room;
      while (cut > 0 && (static_cast<unsigned char>(ins[cut]) & 0xC0) == 0x80) --cut;
      ins.resize(cut);
      maxed = true;
    }
  }
  if (ins.empty() && a == b) {
    if (maxed) Notify(h, EN_MAXTEXT);
    return false;
  }
  bool group = typed && e.typing && a == b && e.canUndo;
  if (undoable && !group) {
    e.undoText = e.text;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.canUndo = true;
  }
  e.typing = typed;
  e.text.replace(a, b - a, ins);
  e.anchor = e.caret = a + ins.size();
  e.modified = true;
  Changed(h, e);
  if (maxed && IsWindow(h)) Notify(h, EN_MAXTEXT);
  return true;
}

void SetSel(HWND h, Edit& e, long start, long end) {
  size_t n = e.text.size();
  auto fix = [&](long v) {
    size_t p = v < 0 || static_cast<size_t>(v) > n ? n : static_cast<size_t>(v);
    while (p > 0 && p < n && (static_cast<unsigned char>(e.text[p]) & 0xC0) == 0x80) --p;
    return p;
  };
  if (start == -1) {
    e.anchor = e.caret;
  } else {
    e.anchor = start < 0 ? 0 : fix(start);
    e.caret = end == -1 ? n : fix(end);
  }
  e.typing = false;
  PlaceCaret(h, e);
  InvalidateRect(h, nullptr, FALSE);
}

bool IsWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || u == '_';
}
size_t PrevWord(const std::string& s, size_t i) {
  while (i > 0 && !IsWordChar(s[i - 1])) i = PrevChar(s, i);
  while (i > 0 && IsWordChar(s[i - 1])) i = PrevChar(s, i);
  return i;
}
size_t NextWord(const std::string& s, size_t i) {
  while (i < s.size() && IsWordChar(s[i])) i = NextChar(s, i);
  while (i < s.size() && !IsWordChar(s[i])) i = NextChar(s, i);
  return i;
}

std::string Selected(const Edit& e) {
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  return e.text.substr(a, b - a);
}

void Copy(HWND h, Edit& e) {
  if (StyleOf(h) & ES_PASSWORD) return;
  std::string s = Selected(e);
  if (s.empty()) return;
  if (!OpenClipboard(h)) return;
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (g) {
    if (void* p = GlobalLock(g)) {
      memcpy(p, s.c_str(), s.size() + 1);
      GlobalUnlock(g);
      SetClipboardData(CF_TEXT, g);
    }
  }
  CloseClipboard();
}

std::string ClipboardText(HWND h) {
  std::string s;
  if (!OpenClipboard(h)) return s;
  HANDLE g = GetClipboardData(CF_TEXT);
  if (g) {
    SIZE_T n = GlobalSize(g);
    if (const char* p = static_cast<const char*>(GlobalLock(g))) {
      s.assign(p, strnlen(p, n));
      GlobalUnlock(g);
    }
  }
  CloseClipboard();
  return s;
}

bool ReadOnly(HWND h) { return (StyleOf(h) & ES_READONLY) != 0; }

void Undo(HWND h, Edit& e) {
  if (!e.canUndo) return;
  std::swap(e.text, e.undoText);
  std::swap(e.anchor, e.undoAnchor);
  std::swap(e.caret, e.undoCaret);
  e.anchor = std::min(e.anchor, e.text.size());
  e.caret = std::min(e.caret, e.text.size());
  e.typing = false;
  e.modified = true;
  Changed(h, e);
}

void MoveCaret(HWND h, Edit& e, size_t pos, bool extend) {
  e.caret = std::min(pos, e.text.size());
  if (!extend) e.anchor = e.caret;
  e.typing = false;
  ScrollToCaret(h, e);
  InvalidateRect(h, nullptr, FALSE);
}

// The same x on another line (multi-line Up/Down/Page keys).
size_t LineMove(HWND h, Edit& e, int delta) {
  auto lines = Lines(h, e);
  int li = LineOf(lines, e.caret);
  int target = std::clamp(li + delta, 0, static_cast<int>(lines.size()) - 1);
  if (target == li) return delta < 0 ? lines[static_cast<size_t>(li)].start : e.caret;
  POINT p = PosXY(h, e, e.caret);
  int lh = LineHeight(h, e);
  p.y = (target - e.topLine) * lh + lh / 2;
  // PosFromPoint works on visible rows; compute against the target line directly.
  int saveTop = e.topLine;
  if (target < e.topLine || p.y < 0) {
    e.topLine = target;
    p.y = lh / 2;
  }
  size_t pos = PosFromPoint(h, e, p);
  e.topLine = saveTop;
  return pos;
}

bool KeyDown(HWND h, Edit& e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  auto lines = Lines(h, e);
  const Line& cur = lines[static_cast<size_t>(LineOf(lines, e.caret))];
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  bool multi = Multi(h);
  switch (vk) {
    case VK_LEFT:
      if (a != b && !shift) MoveCaret(h, e, a, false);
      else MoveCaret(h, e, ctrl ? PrevWord(e.text, e.caret) : PrevChar(e.text, e.caret), shift);
      return true;
    case VK_RIGHT:
      if (a != b && !shift) MoveCaret(h, e, b, false);
      else MoveCaret(h, e, ctrl ? NextWord(e.text, e.caret) : NextChar(e.text, e.caret), shift);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (!multi) return KeyDown(h, e, vk == VK_UP ? VK_LEFT : VK_RIGHT);
      MoveCaret(h, e, LineMove(h, e, vk == VK_UP ? -1 : 1), shift);
      return true;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!multi) return false;
      RECT rc;
      GetClientRect(h, &rc);
      int page = std::max(1, static_cast<int>((rc.bottom - rc.top) / LineHeight(h, e)));
      MoveCaret(h, e, LineMove(h, e, vk == VK_PRIOR ? -page : page), shift);
      return true;
    }
    case VK_HOME: MoveCaret(h, e, ctrl ? 0 : cur.start, shift); return true;
    case VK_END: MoveCaret(h, e, ctrl ? e.text.size() : cur.start + cur.len, shift); return true;
    case VK_DELETE:
      if (ReadOnly(h)) return true;
      if (shift) {
        SendMessageA(h, WM_CUT, 0, 0);
      } else if (a != b) {
        ReplaceSel(h, e, {}, true, false);
      } else if (e.caret < e.text.size()) {
        size_t next = NextChar(e.text, e.caret);
        if (multi && e.text.compare(e.caret, 2, "\r\n") == 0) next = e.caret + 2;
        e.anchor = next;
        ReplaceSel(h, e, {}, true, false);
      }
      return true;
    case VK_INSERT:
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      else if (shift) SendMessageA(h, WM_PASTE, 0, 0);
      return true;
  }
  if (ctrl && !shift) {
    switch (vk) {
      case 'C': SendMessageA(h, WM_COPY, 0, 0); return true;
      case 'X': SendMessageA(h, WM_CUT, 0, 0); return true;
      case 'V': SendMessageA(h, WM_PASTE, 0, 0); return true;
      case 'Z': SendMessageA(h, WM_UNDO, 0, 0); return true;
      case 'A': SetSel(h, e, 0, -1); return true;
    }
  }
  return false;
}

void Char(HWND h, Edit& e, UINT ch) {
  bool multi = Multi(h);
  if (ch < 0x20 || ch == 0x7F) {
    if (GetKeyState(VK_CONTROL) < 0 && ch != 8 && ch != '\r' && ch != '\n') return;  // Ctrl+letter: keys
    if (ch == 8) {
      if (ReadOnly(h)) {
        MessageBeep(0);
        return;
      }
      if (e.anchor == e.caret && e.caret > 0) {
        size_t prev = PrevChar(e.text, e.caret);
        if (multi && e.caret >= 2 && e.text.compare(e.caret - 2, 2, "\r\n") == 0) prev = e.caret - 2;
        e.anchor = prev;
      }
      ReplaceSel(h, e, {}, true, false);
      return;
    }
    if ((ch == '\r' || ch == '\n') && multi) {
      if (ReadOnly(h)) return;
      ReplaceSel(h, e, "\r\n", true, true, true);
      return;
    }
    if (ch == '\t' && multi) {
      if (!ReadOnly(h)) ReplaceSel(h, e, "\t", true, true, true);
      return;
    }
    return;
  }
  if (ReadOnly(h)) {
    MessageBeep(0);
    return;
  }
  if ((StyleOf(h) & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);
    return;
  }
  ReplaceSel(h, e, EncodeUtf8(ch), true, true, true);
}

void Paint(HWND h, Edit& e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  HBRUSH br = CtlColor(h, dc, (ReadOnly(h) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &rc, br);
  HGDIOBJ oldFont = SelectObject(dc, e.font ? e.font : DefaultGuiFont());
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  COLORREF textColor = GetTextColor(dc);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  int lh = tm.tmHeight > 0 ? tm.tmHeight : 16;
  auto lines = Lines(h, e);
  size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
  bool showSel = a != b && (e.focus || (StyleOf(h) & ES_NOHIDESEL));
  for (size_t li = static_cast<size_t>(std::max(0, e.topLine)); li < lines.size(); ++li) {
    int y = (static_cast<int>(li) - e.topLine) * lh;
    if (y >= rc.bottom) break;
    const Line& l = lines[li];
    int x0 = LineX0(h, e, l) - e.xOffset;
    std::string s = Shown(e, h, l.start, l.len);
    SetTextColor(dc, textColor);
    TextOutA(dc, x0, y, s.c_str(), static_cast<int>(s.size()));
    if (showSel) {
      size_t sa = std::max(a, l.start), sb = std::min(b, l.start + l.len);
      if (sa < sb) {
        int xa = x0 + TextWidth(dc, Shown(e, h, l.start, sa - l.start));
        int xb = x0 + TextWidth(dc, Shown(e, h, l.start, sb - l.start));
        RECT sr{xa, y, xb, y + lh};
        FillRect(dc, &sr, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        std::string part = Shown(e, h, sa, sb - sa);
        TextOutA(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
      }
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_edits.Make(h);
    FixClassCursor(h);
  }
  auto ep = g_edits.Get(h);
  if (!ep) return DefWindowProcA(h, m, wp, lp);
  Edit& e = *ep;
  switch (m) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e.text = Filter(h, cs->lpszName);
      if (cs && (cs->style & ES_MULTILINE) == 0) {
        size_t cut = e.text.find_first_of("\r\n");
        if (cut != std::string::npos) e.text.resize(cut);
      }
      break;
    }
    case WM_NCDESTROY: g_edits.Drop(h); break;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const MSG* msg = reinterpret_cast<const MSG*>(lp);
      if (Multi(h) && msg && msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_RETURN && (StyleOf(h) & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lp);
      e.text = Filter(h, s ? s : "");
      e.anchor = e.caret = 0;
      e.modified = false;
      e.canUndo = false;
      e.typing = false;
      e.xOffset = 0;
      e.topLine = 0;
      Changed(h, e, !Multi(h));
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      size_t n = std::min(e.text.size(), static_cast<size_t>(wp) - 1);
      memcpy(buf, e.text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e.text.size());
    case WM_CHAR: Char(h, e, static_cast<UINT>(wp)); return 0;
    case WM_KEYDOWN:
      if (KeyDown(h, e, wp)) return 0;
      break;
    case WM_SETFOCUS:
      e.focus = true;
      CreateCaret(h, nullptr, 1, LineHeight(h, e));
      PlaceCaret(h, e);
      ShowCaret(h);
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.focus = false;
      e.typing = false;
      HideCaret(h);
      DestroyCaret();
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      if (!IsWindow(h)) return 0;
      size_t pos = PosFromPoint(h, e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      MoveCaret(h, e, pos, (wp & MK_SHIFT) != 0);
      SetCapture(h);
      e.tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e.tracking) MoveCaret(h, e, PosFromPoint(h, e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), true);
      return 0;
    case WM_LBUTTONUP:
      if (e.tracking) {
        e.tracking = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: e.tracking = false; return 0;
    case WM_LBUTTONDBLCLK: {
      size_t pos = PosFromPoint(h, e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      size_t a = pos, b = pos;
      while (a > 0 && IsWordChar(e.text[a - 1])) a = PrevChar(e.text, a);
      while (b < e.text.size() && IsWordChar(e.text[b])) b = NextChar(e.text, b);
      e.anchor = a;
      MoveCaret(h, e, b, true);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (Multi(h)) SendMessageA(h, EM_LINESCROLL, 0, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -3 : 3);
      return 0;
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(std::min(e.anchor, e.caret)), b = static_cast<DWORD>(std::max(e.anchor, e.caret));
      if (wp) *reinterpret_cast<DWORD*>(wp) = a;
      if (lp) *reinterpret_cast<DWORD*>(lp) = b;
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(a, b));
    }
    case EM_SETSEL: SetSel(h, e, static_cast<long>(static_cast<INT_PTR>(wp)), static_cast<long>(lp)); return 0;
    case EM_REPLACESEL: {
      const char* s = reinterpret_cast<const char*>(lp);
      ReplaceSel(h, e, s ? s : "", wp != 0, true);
      return 0;
    }
    case EM_LIMITTEXT: e.limit = wp == 0 ? kMaxLimit : std::min(static_cast<size_t>(wp), kMaxLimit); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e.limit);
    case EM_GETLINECOUNT: return static_cast<LRESULT>(Lines(h, e).size());
    case EM_LINEINDEX: {
      auto lines = Lines(h, e);
      INT_PTR li = static_cast<INT_PTR>(wp);
      if (li == -1) li = LineOf(lines, e.caret);
      if (li < 0 || static_cast<size_t>(li) >= lines.size()) return -1;
      return static_cast<LRESULT>(lines[static_cast<size_t>(li)].start);
    }
    case EM_LINEFROMCHAR: {
      INT_PTR pos = static_cast<INT_PTR>(wp);
      size_t p = pos < 0 ? std::min(e.anchor, e.caret) : std::min(static_cast<size_t>(pos), e.text.size());
      return LineOf(Lines(h, e), p);
    }
    case EM_LINELENGTH: {
      auto lines = Lines(h, e);
      INT_PTR pos = static_cast<INT_PTR>(wp);
      if (pos < 0) {
        size_t a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
        if (a == b) return static_cast<LRESULT>(lines[static_cast<size_t>(LineOf(lines, a))].len);
        const Line& la = lines[static_cast<size_t>(LineOf(lines, a))];
        const Line& lb = lines[static_cast<size_t>(LineOf(lines, b))];
        return static_cast<LRESULT>((a - la.start) + (lb.start + lb.len - b));
      }
      if (static_cast<size_t>(pos) > e.text.size()) return 0;
      return static_cast<LRESULT>(lines[static_cast<size_t>(LineOf(lines, static_cast<size_t>(pos)))].len);
    }
    case EM_GETLINE: {
      auto lines = Lines(h, e);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf) return 0;
      size_t li = Multi(h) ? static_cast<size_t>(wp) : 0;
      WORD max;
      memcpy(&max, buf, sizeof max);
      if (li >= lines.size()) return 0;
      size_t n = std::min(static_cast<size_t>(max), lines[li].len);
      memcpy(buf, e.text.data() + lines[li].start, n);
      return static_cast<LRESULT>(n);
    }
    case EM_SETREADONLY: {
      DWORD style = StyleOf(h);
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case EM_GETMODIFY: return e.modified ? TRUE : FALSE;
    case EM_SETMODIFY: e.modified = wp != 0; return 0;
    case EM_CANUNDO: return e.canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!e.canUndo) return FALSE;
      Undo(h, e);
      return TRUE;
    case EM_EMPTYUNDOBUFFER: e.canUndo = false; e.undoText.clear(); return 0;
    case EM_SCROLLCARET: ScrollToCaret(h, e); return TRUE;
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? e.topLine : 0;
    case EM_LINESCROLL: {
      if (!Multi(h)) return FALSE;
      int lines = static_cast<int>(Lines(h, e).size());
      int top = std::clamp(e.topLine + static_cast<int>(lp), 0, std::max(0, lines - 1));
      int x = std::max(0, e.xOffset + static_cast<int>(static_cast<INT_PTR>(wp)) * 6);
      if (top != e.topLine || x != e.xOffset) {
        bool v = top != e.topLine, hz = x != e.xOffset;
        e.topLine = top;
        e.xOffset = x;
        UpdateScrollBars(h, e);
        PlaceCaret(h, e);
        InvalidateRect(h, nullptr, FALSE);
        if (v) Notify(h, EN_VSCROLL);
        if (hz && IsWindow(h)) Notify(h, EN_HSCROLL);
      }
      return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      if (!Multi(h)) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      int page = std::max(1, static_cast<int>((rc.bottom - rc.top) / LineHeight(h, e)));
      int step = 0;
      switch (LOWORD(wp)) {
        case SB_LINEUP: step = -1; break;
        case SB_LINEDOWN: step = 1; break;
        case SB_PAGEUP: step = -page; break;
        case SB_PAGEDOWN: step = page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          step = m == WM_VSCROLL ? static_cast<int>(HIWORD(wp)) - e.topLine : (static_cast<int>(HIWORD(wp)) - e.xOffset) / 6;
          break;
        case SB_TOP: step = m == WM_VSCROLL ? -e.topLine : -e.xOffset / 6; break;
        case SB_BOTTOM: step = m == WM_VSCROLL ? static_cast<int>(Lines(h, e).size()) : 0; break;
        default: return 0;
      }
      if (m == WM_VSCROLL) SendMessageA(h, EM_LINESCROLL, 0, step);
      else SendMessageA(h, EM_LINESCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(step)), 0);
      return 0;
    }
    case EM_SETPASSWORDCHAR: e.passwordChar = static_cast<char>(wp); InvalidateRect(h, nullptr, FALSE); return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(e.passwordChar ? e.passwordChar : '*');
    case EM_POSFROMCHAR: {
      POINT p = PosXY(h, e, std::min(static_cast<size_t>(wp), e.text.size()));
      return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      size_t pos = PosFromPoint(h, e, p);
      return MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(LineOf(Lines(h, e), pos)));
    }
    case EM_GETRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (r) {
        GetClientRect(h, r);
        r->left += e.marginL;
        r->right -= e.marginR;
      }
      return 0;
    }
    case EM_SETMARGINS:
      if (wp & 1) e.marginL = LOWORD(lp);
      if (wp & 2) e.marginR = HIWORD(lp);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case EM_GETMARGINS: return MAKELONG(e.marginL, e.marginR);
    case WM_COPY: Copy(h, e); return 0;
    case WM_CUT:
      if (ReadOnly(h) || (StyleOf(h) & ES_PASSWORD)) return 0;
      Copy(h, e);
      ReplaceSel(h, e, {}, true, false);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(h)) ReplaceSel(h, e, {}, true, false);
      return 0;
    case WM_PASTE:
      if (!ReadOnly(h)) {
        std::string s = ClipboardText(h);
        if (!s.empty()) ReplaceSel(h, e, s, true, true);
      }
      return 0;
    case WM_SETFONT:
      e.font = reinterpret_cast<HFONT>(wp);
      if (e.focus) {
        CreateCaret(h, nullptr, 1, LineHeight(h, e));
        PlaceCaret(h, e);
        ShowCaret(h);
      }
      if (LOWORD(lp)) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e.font);
    case WM_SIZE: UpdateScrollBars(h, e); break;
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, e); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::ctl
