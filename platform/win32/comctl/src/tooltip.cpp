// Tool tips: tools over rectangles or whole windows; the text comes from the tool or
// from its owner through TTN_NEEDTEXTA (at most 79 characters of szText).
#include "comctl.h"

#include <commctrl.h>
#include <kest/comctl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest::comctl {
namespace {

// Shows a small text window when the mouse stays on a registered tool. Mouse messages come in
// through TTM_RELAYEVENT; a change of tool hides the old tip and starts a timer, and the timer
// fetches the text, sizes the window and shows it. Hide undoes both stages, the pending timer and
// the visible window, and must run before the current index changes because it names that tool in
// TTN_POP. Painting uses a copy of the text taken at show time, so a repaint does not ask the
// owner again.
constexpr UINT_PTR kShowTimer = 1;

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  bool callback = false;
  std::string text;
  LPARAM lParam = 0;
};
struct Tip {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;  // tool under the pointer
  bool shown = false;
  std::string shownText;
  UINT initialDelay = 500;
  HFONT font = nullptr;
};
StateMap<Tip> g_tips;

// A tool is identified by its window and id together. Null input gives -1, so a caller that got an
// index knows ti is not null.
int Find(const Tip& t, const TOOLINFOA* ti) {
  if (!ti) return -1;
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (t.tools[i].hwnd == ti->hwnd && t.tools[i].id == ti->uId) return static_cast<int>(i);
  return -1;
}

void Fill(Tool& tool, const TOOLINFOA* ti) {
  tool.flags = ti->uFlags;
  tool.hwnd = ti->hwnd;
  tool.id = ti->uId;
  tool.rect = ti->rect;
  tool.hinst = ti->hinst;
  // A caller may pass a shorter structure that ends before lParam; cbSize tells whether the field
  // can be read.
  tool.lParam = ti->cbSize >= sizeof(TOOLINFOA) ? ti->lParam : 0;
  // The callback mark is not a readable pointer, so it must be recognised before the text is
  // copied.
  tool.callback = ti->lpszText == LPSTR_TEXTCALLBACKA;
  if (!tool.callback) {
    // A pointer value below 65536 is a string resource number; null passes that test as well,
    // hence the check before it.
    if (ti->lpszText && IS_INTRESOURCE(ti->lpszText)) {
      char buf[256] = {};
      LoadStringA(ti->hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(ti->lpszText)), buf, sizeof buf);
      tool.text = buf;
    } else {
      tool.text = CopyText(ti->lpszText);
    }
  }
}

// The text of a tool, asking its owner for a callback tool.
std::string TextOf(HWND tip, const Tool& tool) {
  if (!tool.callback) return tool.text;
  TOOLTIPTEXTA req{};
  req.hdr.hwndFrom = tip;
  req.hdr.idFrom = tool.id;
  req.hdr.code = TTN_NEEDTEXTA;
  req.uFlags = tool.flags;
  req.lParam = tool.lParam;
  HWND to = tool.hwnd;
  if (!to) return {};
  SendMessageA(to, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&req));
  // An owner that fills all 80 characters leaves no terminator, so the last one is overwritten.
  req.szText[sizeof req.szText - 1] = 0;
  if (!req.lpszText || req.lpszText == req.szText) return req.szText;
  if (req.lpszText == LPSTR_TEXTCALLBACKA) return {};
  if (IS_INTRESOURCE(req.lpszText)) {
    char buf[256] = {};
    LoadStringA(req.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(req.lpszText)), buf, sizeof buf);
    return buf;
  }
  return req.lpszText;
}

int ToolAt(const Tip& t, HWND w, POINT pt) {
  for (size_t i = 0; i < t.tools.size(); ++i) {
    const Tool& tool = t.tools[i];
    // For these tools the id is itself a window handle and the rectangle is ignored. The first
    // match in order of adding wins.
    if (tool.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(tool.id) == w) return static_cast<int>(i);
    } else if (tool.hwnd == w && PtInRect(&tool.rect, pt)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Hide(HWND h, Tip& t) {
  // Stops a tip that is still waiting, even when none is visible. The current index stays as it
  // is, so after a click the tip does not return while the pointer remains on the same tool.
  KillTimer(h, kShowTimer);
  if (t.shown) {
    t.shown = false;
    t.shownText.clear();
    ShowWindow(h, SW_HIDE);
    NMHDR hdr{h, t.current >= 0 ? t.tools[static_cast<size_t>(t.current)].id : 0, TTN_POP};
    if (t.current >= 0 && t.tools[static_cast<size_t>(t.current)].hwnd)
      SendMessageA(t.tools[static_cast<size_t>(t.current)].hwnd, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
  }
}

void Show(HWND h, Tip& t) {
  if (t.current < 0 || t.current >= static_cast<int>(t.tools.size())) return;
  std::string text = TextOf(h, t.tools[static_cast<size_t>(t.current)]);
  // The owner's handler may have destroyed the tip window while it was asked for the text.
  if (!IsWindow(h) || text.empty()) return;
  t.shownText = text;
  SetWindowTextA(h, text.c_str());
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(t.font));
  // The 8 pixels are the 4 pixel margins that WM_PAINT leaves on both sides.
  int w = TextWidth(dc, text) + 8;
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  POINT p;
  GetCursorPos(&p);
  SetWindowPos(h, HWND_TOP, p.x, p.y + 20, w, FontHeight(h, t.font) + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  t.shown = true;
}

}  // namespace

LRESULT CALLBACK ToolTipProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_tips.Make(h);
    FixClassCursor(h);
  }
  auto tp = g_tips.Get(h);
  if (!tp) return DefWindowProcA(h, m, wp, lp);
  Tip& t = *tp;
  switch (m) {
    case WM_NCDESTROY: g_tips.Drop(h); break;
    case TTM_ADDTOOLA: {
      auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (!ti) return FALSE;
      Tool tool;
      Fill(tool, ti);
      t.tools.push_back(tool);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      int i = Find(t, reinterpret_cast<const TOOLINFOA*>(lp));
      if (i < 0) return 0;
      // Hide still needs the index and the tool, so the erase comes last. Deleting an earlier tool
      // shifts the current one: 3 becomes 2 when tool 1 goes.
      if (i == t.current) Hide(h, t), t.current = -1;
      else if (i < t.current) --t.current;
      t.tools.erase(t.tools.begin() + i);
      return 0;
    }
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA:
    case TTM_NEWTOOLRECTA: {
      auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      int i = Find(t, ti);
      if (i < 0) return 0;
      Tool& tool = t.tools[static_cast<size_t>(i)];
      if (m == TTM_SETTOOLINFOA) {
        Fill(tool, ti);
      } else if (m == TTM_NEWTOOLRECTA) {
        tool.rect = ti->rect;
      } else {
        // A scratch copy takes the whole structure so that just the text and its callback mark
        // reach the stored tool.
        Tool copy = tool;
        Fill(copy, ti);
        tool.callback = copy.callback;
        tool.text = copy.text;
        if (t.shown && i == t.current) Show(h, t);
      }
      return 0;
    }
    case TTM_GETTOOLINFOA: {
      auto* ti = reinterpret_cast<TOOLINFOA*>(lp);
      int i = Find(t, ti);
      if (i < 0) return FALSE;
      const Tool& tool = t.tools[static_cast<size_t>(i)];
      ti->uFlags = tool.flags;
      ti->rect = tool.rect;
      ti->hinst = tool.hinst;
      if (tool.callback) ti->lpszText = LPSTR_TEXTCALLBACKA;
      return TRUE;
    }
    case TTM_GETTEXTA: {
      auto* ti = reinterpret_cast<TOOLINFOA*>(lp);
      int i = Find(t, ti);
      if (i < 0 || !ti->lpszText) return 0;
      std::string s = TextOf(h, t.tools[static_cast<size_t>(i)]);
      // The size counts the terminator: 10 gives at most 9 characters, and 0 stands for 80.
      size_t max = wp ? static_cast<size_t>(wp) : 80;
      size_t n = std::min(s.size(), max - 1);
      memcpy(ti->lpszText, s.data(), n);
      ti->lpszText[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(t.tools.size());
    case TTM_HITTESTA: return FALSE;
    case TTM_ACTIVATE:
      t.active = wp != 0;
      if (!t.active) Hide(h, t);
      return 0;
    case TTM_SETDELAYTIME:
      if (wp == TTDT_INITIAL || wp == TTDT_AUTOMATIC) t.initialDelay = static_cast<UINT>(LOWORD(lp));
      return 0;
    case TTM_POP: Hide(h, t); return 0;
    case TTM_RELAYEVENT: {
      const MSG* msg = reinterpret_cast<const MSG*>(lp);
      if (!msg || !t.active) return 0;
      if (msg->message >= WM_LBUTTONDOWN && msg->message <= WM_MBUTTONDBLCLK) {
        Hide(h, t);
        return 0;
      }
      if (msg->message != WM_MOUSEMOVE) return 0;
      int i = ToolAt(t, msg->hwnd, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
      // Movement inside the same tool leaves the timer running, so the delay counts from entering
      // it.
      if (i != t.current) {
        Hide(h, t);
        t.current = i;
        if (i >= 0) SetTimer(h, kShowTimer, t.initialDelay, nullptr);
      }
      return 0;
    }
    case WM_TIMER:
      if (wp == kShowTimer) {
        // Window timers repeat, so this one is stopped to make it fire once.
        KillTimer(h, kShowTimer);
        Show(h, t);
      }
      return 0;
    case WM_SETFONT: t.font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t.font);
    // HTTRANSPARENT passes the mouse to a window of the same thread underneath, so the tip does
    // not block its own tool.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
      HGDIOBJ old = SelectObject(dc, ControlFont(t.font));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      InflateRect(&rc, -4, 0);
      DrawTextA(dc, t.shownText.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::comctl

namespace kest {
// An empty string means a hidden tip or a window that is not a tool tip.
std::string ToolTipShownText(HWND tip) {
  auto t = comctl::g_tips.Get(tip);
  return t && t->shown ? t->shownText : std::string();
}
}  // namespace kest
