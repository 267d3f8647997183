// The STATIC class: text, icons, bitmaps, rectangles, frames and etched lines.
#include "ctl.h"

#include <cstdlib>

namespace kest::ctl {
namespace {

struct Static {
  // While this is null, Paint() uses DefaultGuiFont().
  HFONT font = nullptr;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
};
StateMap<Static> g_statics;

DWORD Type(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & SS_TYPEMASK; }

void Paint(HWND h, Static& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  DWORD t = style & SS_TYPEMASK;
  // The parent draws everything, sunken edge included. It must do so during the message, since the
  // device context ends with EndPaint.
  if (t == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(h) ? 0 : ODS_DISABLED;
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    if (HWND p = GetParent(h)) SendMessageA(p, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    EndPaint(h, &ps);
    return;
  }
  HBRUSH br = CtlColor(h, dc, WM_CTLCOLORSTATIC);
  switch (t) {
    // Black, gray and white in the style names are roles: the colours come from the system scheme,
    // for frames as for rectangles.
    case SS_BLACKRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT); break;
    case SS_ICON:
      FillRect(dc, &rc, br);
      // Zero width and height together with DI_DEFAULTSIZE give the system icon size, whatever the
      // size of the control.
      if (s.icon) DrawIconEx(dc, rc.left, rc.top, s.icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
      break;
    case SS_BITMAP: {
      FillRect(dc, &rc, br);
      if (s.bitmap) {
        BITMAP bm{};
        GetObjectA(s.bitmap, sizeof bm, &bm);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, s.bitmap);
        BitBlt(dc, rc.left, rc.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        // The bitmap has to be selected out before the memory context is deleted, so that it is
        // free for its next use.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      break;
    }
    default: {
      FillRect(dc, &rc, br);
      int n = GetWindowTextLengthA(h);
      std::string text(static_cast<size_t>(n) + 1, '\0');
      GetWindowTextA(h, text.data(), n + 1);
      text.resize(static_cast<size_t>(n));
      HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : DefaultGuiFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      UINT dt = DT_EXPANDTABS;
      // Centred, right and plain left text wraps at words; the remaining text styles stay on one
      // line.
      if (t == SS_CENTER) dt |= DT_CENTER | DT_WORDBREAK;
      else if (t == SS_RIGHT) dt |= DT_RIGHT | DT_WORDBREAK;
      else if (t == SS_LEFT) dt |= DT_LEFT | DT_WORDBREAK;
      else dt |= DT_LEFT | DT_SINGLELINE;
      // DT_VCENTER works just for a single line, so centring gives up word wrapping.
      if (style & SS_CENTERIMAGE) dt = (dt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
      // Ampersands are then drawn as they are; Mnemonic() in the dialog navigation likewise skips
      // labels with this style.
      if (style & SS_NOPREFIX) dt |= DT_NOPREFIX;
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, dt);
      SelectObject(dc, oldFont);
    }
  }
  if (style & SS_SUNKEN) DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
  EndPaint(h, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_statics.Make(h);
    FixClassCursor(h);
  }
  auto s = g_statics.Get(h);
  if (!s) return DefWindowProcA(h, m, wp, lp);
  switch (m) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      DWORD t = cs ? static_cast<DWORD>(cs->style) & SS_TYPEMASK : 0;
      if (cs && cs->lpszName && (t == SS_ICON || t == SS_BITMAP)) {
        // The text names the picture: an ordinal or a resource name.
        if (IS_INTRESOURCE(cs->lpszName) || *cs->lpszName) {
          LPCSTR name = cs->lpszName;
          // "#32" means ordinal 32. IS_INTRESOURCE is tested first because an ordinal is no
          // pointer, and reading name[0] from it would fault.
          if (!IS_INTRESOURCE(name) && name[0] == '#') name = MAKEINTRESOURCE(atoi(name + 1));
          if (t == SS_ICON) {
            s->icon = LoadIconA(cs->hInstance, name);
            // Icons not found in the given module are looked up among the system's predefined
            // ones.
            if (!s->icon) s->icon = LoadIconA(nullptr, name);
          } else {
            s->bitmap = LoadBitmapA(cs->hInstance, name);
          }
        }
        // DefWindowProc would take the name as the window text, but it may be an ordinal. It gets
        // a copy with another name, and the caller's structure stays unchanged.
        CREATESTRUCTA copy = *cs;
        copy.lpszName = "";
        return DefWindowProcA(h, m, wp, reinterpret_cast<LPARAM>(&copy));
      }
      break;
    }
    case WM_NCDESTROY: g_statics.Drop(h); break;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the mouse to the window underneath, so without SS_NOTIFY a label does
      // not block clicks meant for what lies behind it.
      if (!(GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_LBUTTONDOWN:
      if (GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY) Notify(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY) Notify(h, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY) Notify(h, wp ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    // Mnemonic() recognises labels by this code and moves the focus to the tab stop after them.
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: {
      // The previous handle goes back to the caller, who can then dispose of it or put it back
      // later.
      HICON old = s->icon;
      s->icon = reinterpret_cast<HICON>(wp);
      InvalidateRect(h, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->icon);
    case STM_SETIMAGE: {
      HANDLE old;
      if (wp == IMAGE_BITMAP) {
        old = s->bitmap;
        s->bitmap = reinterpret_cast<HBITMAP>(lp);
      } else {
        old = s->icon;
        s->icon = reinterpret_cast<HICON>(lp);
      }
      InvalidateRect(h, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return wp == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->bitmap) : reinterpret_cast<LRESULT>(s->icon);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      DWORD t = Type(h);
      // For an icon control the new text names an icon and is not stored as text. If loading fails
      // the old icon stays, and the result is TRUE either way.
      if (t == SS_ICON && lp) {
        LPCSTR name = reinterpret_cast<LPCSTR>(lp);
        HICON ic = LoadIconA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(h, GWLP_HINSTANCE)), name);
        if (ic) s->icon = ic;
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
      }
      LRESULT r = DefWindowProcA(h, m, wp, lp);
      // The text is stored by DefWindowProc first, so the repaint reads the new one.
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, *s); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::ctl
