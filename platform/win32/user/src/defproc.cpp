// The default window procedure: non-client metrics, hit testing and drawing in
// the classic raised-3D look, and the default answers to messages.
#include "wm.h"

#include <kest/wmtest.h>

#include <algorithm>
#include <cstring>

namespace kest::wm {
namespace {

// Caption buttons, right to left: close, maximize, minimize (window coordinates).
void CaptionButtons(const Wnd& w, RECT* close, RECT* max, RECT* min) {
  RECT c = CaptionRect(w);
  *close = *max = *min = {0, 0, 0, 0};
  // Without a caption or system menu the three rectangles stay empty, which DefHitTest and
  // DrawNonClient take as no button there.
  if (c.bottom <= c.top || !(w.style & WS_SYSMENU)) return;
  // With a caption 18 high that ends at x 200, bh is 14 and bw 16: close spans 182 to 198,
  // maximize 164 to 180 and minimize 148 to 164, touching maximize.
  int bh = (c.bottom - c.top) - 4, bw = bh + 2;
  int x = c.right - 2 - bw, y = c.top + 2;
  *close = {x, y, x + bw, y + bh};
  // Either box style brings both buttons. The one whose own style is absent is drawn inactive and
  // does nothing when released.
  if (w.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
    x -= 2 + bw;
    *max = {x, y, x + bw, y + bh};
    x -= bw;
    *min = {x, y, x + bw, y + bh};
  }
}

// True once another key went down while Alt was held, so that letting go of Alt does not enter the
// menu bar. One value serves every window.
bool g_altUsed = false;
// Hit code and window of the last non-client left press. WM_NCLBUTTONUP acts only when the release
// matches both.
UINT g_pressedHit = 0;
HWND g_pressedWnd = nullptr;
}  // namespace

// Works in window coordinates, the same as w->client, and tests the client area first, then the
// frame, caption, menu bar and scroll bars. Whatever is left inside the window counts as HTBORDER.
LRESULT DefHitTest(HWND h, POINT sp) {
  auto w = W(h);
  if (!w) return HTNOWHERE;
  POINT o = WindowOrigin(h);
  POINT p{sp.x - o.x, sp.y - o.y};
  RECT wr{0, 0, w->rc.right - w->rc.left, w->rc.bottom - w->rc.top};
  if (!PtInRect(&wr, p)) return HTNOWHERE;
  if (PtInRect(&w->client, p)) return HTCLIENT;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  int b = FrameWidth(*w);
  if (w->style & WS_THICKFRAME) {
    bool l = p.x < b, r = p.x >= wr.right - b, t = p.y < b, btm = p.y >= wr.bottom - b;
    // Corners reach a caption height along each edge, so they are easier to grab than the frame is
    // thick. With b 4 and corner 18, the point (10, 2) is HTTOPLEFT although it is well right of
    // the left frame.
    int corner = GetSystemMetrics(SM_CYCAPTION);
    if (t || btm || l || r) {
      bool nl = p.x < corner, nr = p.x >= wr.right - corner, nt = p.y < corner, nb = p.y >= wr.bottom - corner;
      if ((t && nl) || (l && nt)) return HTTOPLEFT;
      if ((t && nr) || (r && nt)) return HTTOPRIGHT;
      if ((btm && nl) || (l && nb)) return HTBOTTOMLEFT;
      if ((btm && nr) || (r && nb)) return HTBOTTOMRIGHT;
      if (t) return HTTOP;
      if (btm) return HTBOTTOM;
      return l ? HTLEFT : HTRIGHT;
    }
  } else if (p.x < b || p.y < b || p.x >= wr.right - b || p.y >= wr.bottom - b) {
    return HTBORDER;
  }
  RECT cap = CaptionRect(*w);
  if (PtInRect(&cap, p)) {
    RECT cl, mx, mn;
    CaptionButtons(*w, &cl, &mx, &mn);
    // The buttons lie inside the caption, so they must be tested before the general caption
    // answer.
    if (PtInRect(&cl, p)) return HTCLOSE;
    if (PtInRect(&mx, p)) return HTMAXBUTTON;
    if (PtInRect(&mn, p)) return HTMINBUTTON;
    if ((w->style & WS_SYSMENU) && p.x < cap.left + (cap.bottom - cap.top)) return HTSYSMENU;
    return HTCAPTION;
  }
  RECT mb = MenuBarRect(*w);
  if (PtInRect(&mb, p)) return HTMENU;
  RECT vs = ScrollBarRect(*w, SB_VERT), hs = ScrollBarRect(*w, SB_HORZ);
  if (PtInRect(&vs, p)) return HTVSCROLL;
  if (PtInRect(&hs, p)) return HTHSCROLL;
  // With both bars shown, the square where they meet belongs to neither rectangle and needs its
  // own test.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    RECT corner{vs.left, hs.top, vs.right, hs.bottom};
    if (PtInRect(&corner, p)) return (w->style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTSIZE;
  }
  return HTBORDER;
}

// Draws from the outside in: r shrinks as the frame is laid down, then come the caption, menu bar,
// sunken edges and scroll bars. The rectangles are the ones DefHitTest uses, so what is seen and
// what is hit agree.
void DrawNonClient(HWND h) {
  auto w = W(h);
  if (!w || !VisibleChain(h)) return;
  RECT wr{0, 0, w->rc.right - w->rc.left, w->rc.bottom - w->rc.top};
  // A client area that fills the window leaves nothing to draw.
  if (EqualRect(&wr, &w->client)) return;
  HDC hdc = GetWindowDC(h);
  if (!hdc) return;
  // Keeps the drawing below off the client pixels, which are not repainted here.
  ExcludeClipRect(hdc, w->client.left, w->client.top, w->client.right, w->client.bottom);
  RECT r = wr;
  int b = FrameWidth(*w);
  if (b && (w->style & (WS_THICKFRAME | WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))) {
    // BF_ADJUST moves r inside the two-pixel edge, so the loop starts at 2 and adds one-pixel
    // rings until the frame is b wide; b of 4 gives two rings.
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    for (int i = 2; i < b; ++i) {
      FrameRect(hdc, &r, face);
      InflateRect(&r, -1, -1);
    }
  } else if (b) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  RECT cap = CaptionRect(*w);
  if (cap.bottom > cap.top) {
    RECT bar = cap;
    // The bottom row of the caption is left for the face-coloured line that parts it from what
    // lies below.
    bar.bottom -= 1;
    FillRect(hdc, &bar, GetSysColorBrush(w->ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{cap.left, cap.bottom - 1, cap.right, cap.bottom};
    FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNFACE));
    RECT cl, mx, mn;
    CaptionButtons(*w, &cl, &mx, &mn);
    RECT text = bar;
    text.left += 4;
    // The title stops 2 pixels short of the leftmost button present, or of the bar's end when
    // there is none.
    text.right = (mn.right > mn.left ? mn.left : cl.right > cl.left ? cl.left : bar.right) - 2;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(w->ncActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ of = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(hdc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(hdc, of);
    if (cl.right > cl.left) DrawFrameControl(hdc, &cl, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    if (mx.right > mx.left)
      DrawFrameControl(hdc, &mx, DFC_CAPTION,
                       ((w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                           ((w->style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
    if (mn.right > mn.left)
      DrawFrameControl(hdc, &mn, DFC_CAPTION,
                       ((w->style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                           ((w->style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
  }
  RECT mb = MenuBarRect(*w);
  if (mb.bottom > mb.top) DrawMenuBarInto(h, hdc, mb);
  // The sunken edges go round the scroll bars as well as the client area, as NcInsets lays them
  // out, so the bars are added back before the rectangle is inflated.
  RECT inner = w->client;
  if (w->style & WS_VSCROLL) inner.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) inner.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    RECT e = inner;
    InflateRect(&e, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT);
  }
  if (w->exStyle & WS_EX_STATICEDGE) {
    RECT e = inner;
    InflateRect(&e, 1, 1);
    DrawEdge(hdc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  RECT vs = ScrollBarRect(*w, SB_VERT), hs = ScrollBarRect(*w, SB_HORZ);
  if (vs.right > vs.left) DrawScrollBar(h, hdc, SB_VERT, vs);
  if (hs.right > hs.left) DrawScrollBar(h, hdc, SB_HORZ, hs);
  if (vs.right > vs.left && hs.right > hs.left) {
    RECT corner{vs.left, hs.top, vs.right, hs.bottom};
    FillRect(hdc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(h, hdc);
}

}  // namespace kest::wm

using namespace kest::wm;

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND h, UINT m, WPARAM wp, LPARAM lp) {
  return proc ? proc(h, m, wp, lp) : 0;
}

// Many cases pass the work on as another message, so a window procedure can step in at each stage:
// a click on the close button becomes WM_SYSCOMMAND, then WM_CLOSE, then DestroyWindow. Handlers
// reached this way may destroy the window, hence the repeated W(h) checks before further sends.
LRESULT WINAPI DefWindowProcA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto w = W(h);
  if (!w) return 0;
  switch (m) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      // The name may be a resource number instead of a pointer, and must not be read as a string
      // then.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      RECT in = NcInsets(*w);
      r->left += in.left, r->top += in.top, r->right -= in.right, r->bottom -= in.bottom;
      // A window smaller than its frame gets an empty client area, not a negative one: width 6
      // with insets of 4 gives left 4 and right 2, so right becomes 4.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST: return DefHitTest(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT: DrawNonClient(h); return 0;
    case WM_NCACTIVATE:
      // Stored before drawing, because DrawNonClient picks the caption colours from it.
      w->ncActive = wp != 0;
      if (CaptionHeight(*w)) DrawNonClient(h);
      return TRUE;
    case WM_ACTIVATE:
      // A non-zero high word means the window is minimised, so the focus is not moved to it. Focus
      // already on the window or one of its children is left alone.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
        HWND f = GetFocus();
        if (!f || (f != h && !IsChild(h, f))) SetFocus(h);
      }
      return 0;
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lp);
      w->text = s ? s : "";
      if (IsTopLevel(*w)) Backend().TitleChanged(h, w->text);
      if (CaptionHeight(*w)) DrawNonClient(h);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      int n = static_cast<int>(wp);
      if (!buf || n <= 0) return 0;
      // Room is kept for the final zero. For the 4 bytes of "abé" and n of 4, len starts at 3,
      // where the second byte of é stands, so it drops to 2 and "ab" is returned.
      int len = std::min<int>(n - 1, static_cast<int>(w->text.size()));
      // never a partial UTF-8 character
      while (len > 0 && len < static_cast<int>(w->text.size()) && (static_cast<unsigned char>(w->text[len]) & 0xC0) == 0x80)
        --len;
      memcpy(buf, w->text.data(), len);
      buf[len] = 0;
      return len;
    }
    // The length is in bytes, so it can exceed the number of characters.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Begin and end with no drawing still validate the update region; without that WM_PAINT
      // would keep coming back.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->cls ? w->cls->background : nullptr;
      if (!br) return 0;
      uintptr_t v = reinterpret_cast<uintptr_t>(br);
      // Small values are a colour index plus one, not a brush handle: COLOR_WINDOW + 1 is 6 and
      // gives index 5.
      if (v <= KEST_COLOR_COUNT) br = GetSysColorBrush(static_cast<int>(v - 1));
      RECT r = ClientRectOf(*w);
      FillRect(reinterpret_cast<HDC>(wp), &r, br);
      return 1;
    }
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SYSCOMMAND:
      // The low four bits carry a hit code or sizing edge, so they are masked for the choice:
      // SC_SIZE | WMSZ_LEFT is 0xF001 and selects SC_SIZE. SizeMoveLoop gets wp whole and still
      // sees the edge.
      switch (wp & 0xFFF0) {
        case SC_CLOSE: SendMessageA(h, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
        case SC_MOVE:
        case SC_SIZE: {
          // Sent by a program without a point (SC_MOVE | HTCAPTION from its own
          // button press): the drag starts where that press was.
          DWORD at = lp ? static_cast<DWORD>(lp) : GetMessagePos();
          SizeMoveLoop(h, wp, POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
          return 0;
        }
        case SC_KEYMENU:
        case SC_MOUSEMENU: {
          HWND top = TopLevelOf(h);
          auto tw = W(top);
          if (!tw || !HasMenuBar(*tw)) return 0;
          int item = -1;  // Alt alone: the first bar item is highlighted, nothing opens
          // A space is not looked up as a mnemonic and acts like Alt alone.
          if (lp && lp != ' ') {
            // The item whose mnemonic is the character.
            char want = static_cast<char>(lp >= 'a' && lp <= 'z' ? lp - 32 : lp);
            // Both sides are folded to ASCII capitals, so Alt+f finds "&File". The first match
            // from the left wins, and no match leaves the menu bar closed.
            int n = GetMenuItemCount(tw->menu);
            item = -1;
            for (int i = 0; i < n && item < 0; ++i) {
              char buf[256];
              GetMenuStringA(tw->menu, i, buf, sizeof buf, MF_BYPOSITION);
              const char* a = strchr(buf, '&');
              if (a && a[1]) {
                char c = a[1] >= 'a' && a[1] <= 'z' ? static_cast<char>(a[1] - 32) : a[1];
                if (c == want) item = i;
              }
            }
            if (item < 0) return 0;
          }
          StartMenuBar(top, item, true);
          return 0;
        }
      }
      return 0;
    case WM_SETCURSOR: {
      // The parent is asked first; a non-zero answer means it has set the cursor and the child
      // must not replace it.
      if ((w->style & WS_CHILD) && SendMessageA(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
      // The hit code is signed: without the cast HTERROR (-2) would arrive as 65534 and never
      // compare equal.
      int ht = static_cast<short>(LOWORD(lp));
      if (ht == HTCLIENT) {
        if (w->cls && w->cls->cursor) SetCursor(w->cls->cursor);
        return TRUE;
      }
      if (ht == HTERROR && (HIWORD(lp) == WM_LBUTTONDOWN || HIWORD(lp) == WM_RBUTTONDOWN)) MessageBeep(0);
      LPCSTR id = IDC_ARROW;
      switch (ht) {
        case HTLEFT: case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP: case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
      }
      SetCursor(LoadCursorA(nullptr, id));
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD) {
        // A non-zero answer from the parent settles whether the click activates.
        LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wp, lp);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_WINDOWPOSCHANGING: {
      // Every size asked for stays within the window's track sizes.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (pos && !(pos->flags & SWP_NOSIZE) && TracksSize(*w) && !(w->style & WS_MINIMIZE)) {
        MINMAXINFO mmi = AskMinMaxInfo(h);
        ClampToTrackSize(mmi, &pos->cx, &pos->cy);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!pos) return 0;
      // SetWindowPos sets 0x1000 when the client area did not move and 0x0800 when it kept its
      // size, which holds back WM_MOVE or WM_SIZE here.
      if (!(pos->flags & 0x1000))
        SendMessageA(h, WM_MOVE, 0, MAKELPARAM(w->rc.left + w->client.left, w->rc.top + w->client.top));
      // The WM_MOVE handler may have destroyed the window.
      if (!(pos->flags & 0x0800) && W(h)) {
        RECT c = ClientRectOf(*w);
        WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageA(h, WM_SIZE, type, MAKELPARAM(c.right, c.bottom));
      }
      return 0;
    }
    case WM_CANCELMODE:
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      // Only the flag changes; nothing is invalidated when redrawing is turned on again, so the
      // caller has to ask for the repaint.
      w->redrawOff = wp == 0;
      return 0;
    case WM_NCLBUTTONDOWN:
      // Noted for each press. The close, minimize and maximize buttons have no case below, since
      // they act on release.
      g_pressedHit = static_cast<UINT>(wp), g_pressedWnd = h;
      switch (wp) {
        case HTMENU: {
          HWND top = TopLevelOf(h);
          POINT o = WindowOrigin(top);
          // MenuBarItemAt is given a point relative to the top-level window's corner, while lp
          // holds screen coordinates.
          StartMenuBar(top, MenuBarItemAt(top, POINT{GET_X_LPARAM(lp) - o.x, GET_Y_LPARAM(lp) - o.y}), false);
          return 0;
        }
        case HTVSCROLL:
        case HTHSCROLL:
          ScrollBarNcDown(h, static_cast<int>(wp), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
          return 0;
        case HTCAPTION:
          if (!(w->style & WS_CHILD)) SetActiveWindow(h);
          // Activation runs the program's handlers, which may have destroyed the window.
          if (W(h)) SendMessageA(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
          return 0;
        case HTSYSMENU:
          if (!(w->style & WS_CHILD)) SetActiveWindow(h);
          return 0;
        case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT:
        case HTTOPRIGHT: case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
          if (!(w->style & WS_CHILD)) SetActiveWindow(h);
          // The hit codes and WMSZ_ values run in the same order, so a shift converts them:
          // HTBOTTOMRIGHT is 17, and 17 - 10 + 1 gives 8, WMSZ_BOTTOMRIGHT.
          if (W(h)) SendMessageA(h, WM_SYSCOMMAND, SC_SIZE | (wp - HTLEFT + WMSZ_LEFT), lp);
          return 0;
      }
      return 0;
    case WM_NCLBUTTONUP: {
      // A scroll bar being dragged has first claim on the release.
      if (ScrollTrackMouse(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, WM_LBUTTONUP)) return 0;
      UINT pressed = g_pressedWnd == h ? g_pressedHit : 0;
      // Cleared before acting, so one press can trigger at most one command.
      g_pressedHit = 0, g_pressedWnd = nullptr;
      if (pressed != wp) return 0;
      // Posted, not sent, so the window is closed only after this message has been finished.
      if (wp == HTCLOSE) PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      if (wp == HTMINBUTTON && (w->style & WS_MINIMIZEBOX)) PostMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, lp);
      if (wp == HTMAXBUTTON && (w->style & WS_MAXIMIZEBOX))
        PostMessageA(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      // A double click takes the place of the second press, so on a scroll bar it is handled as
      // another press and quick clicks keep scrolling.
      if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        PostMessageA(h, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lp);
      else if (wp == HTVSCROLL || wp == HTHSCROLL)
        ScrollBarNcDown(h, static_cast<int>(wp), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      else if (wp == HTSYSMENU)
        PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // WM_RBUTTONUP holds client coordinates but WM_CONTEXTMENU wants screen ones; WM_NCRBUTTONUP
      // already has them and passes lp on as it is.
      ClientToScreen(h, &p);
      SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_NCRBUTTONUP:
      SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), lp);
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // Goes from parent to parent until a window handles it or a top-level window is reached.
      if (w->style & WS_CHILD) return SendMessageA(w->parent, m, wp, lp);
      return 0;
    case WM_KEYUP:
      // Both coordinates read as -1, the mark of a context menu asked for by keyboard.
      if (wp == VK_APPS)
        SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), static_cast<LPARAM>(static_cast<DWORD>(-1)));
      return 0;
    // The first Alt press clears g_altUsed, a repeat of Alt (bit 30: already down) leaves it as it
    // is, and another key sets it.
    case WM_SYSKEYDOWN:
      // Alt opens the menu bar only when released without another key.
      g_altUsed = wp != VK_MENU || (lp & (1L << 30)) ? (wp != VK_MENU ? true : g_altUsed) : false;
      if (wp == VK_F4 && (lp & (1L << 29))) {
        PostMessageA(TopLevelOf(h), WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wp == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), static_cast<LPARAM>(static_cast<DWORD>(-1)));
      }
      return 0;
    case WM_SYSKEYUP:
      // The zero lParam makes SC_KEYMENU highlight the first item without opening it.
      if ((wp == VK_MENU && !g_altUsed) || wp == VK_F10) SendMessageA(TopLevelOf(h), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // Other characters typed with Alt travel as the lParam of SC_KEYMENU, which looks for the
      // matching mnemonic.
      if (wp != VK_RETURN && wp != VK_ESCAPE && wp != VK_TAB)
        SendMessageA(TopLevelOf(h), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp));
      return 0;
    case WM_GETICON: return reinterpret_cast<LRESULT>(wp == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_SETICON: {
      HICON old = wp == ICON_BIG ? w->iconBig : w->iconSmall;
      (wp == ICON_BIG ? w->iconBig : w->iconSmall) = reinterpret_cast<HICON>(lp);
      // The previous icon goes back to the sender and is not destroyed here.
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC hdc = reinterpret_cast<HDC>(wp);
      // Edit and list boxes get the window colours, the rest the button face. The brush returned
      // has the colour set as text background, so text blends into the filled area.
      bool window = m == WM_CTLCOLOREDIT || m == WM_CTLCOLORLISTBOX;
      SetTextColor(hdc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_VKEYTOITEM:
    // -1 tells the list box to carry out its own default action for the key.
    case WM_CHARTOITEM: return -1;
    case WM_NOTIFYFORMAT: return 1;  // NFR_ANSI
  }
  return 0;
}
