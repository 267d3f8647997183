// The BUTTON class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.
#include "ctl.h"

namespace kest::ctl {
namespace {

// State kept beside each BUTTON window from WM_NCCREATE to WM_NCDESTROY. The kind of button is not
// stored here: it is read from the window style each time, so BM_SETSTYLE takes effect at once.
// Mouse and keyboard messages change these fields and call Redraw, Paint turns them into pixels,
// and a completed press ends in Clicked.
struct Button {
  UINT check = BST_UNCHECKED;
  // pushed is the look of being held down, whatever caused it. tracking says that a mouse press is
  // in progress and spaceDown that the space bar started one, so each way of pressing can be ended
  // without disturbing the other.
  bool pushed = false, focus = false, tracking = false, spaceDown = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
};
StateMap<Button> g_buttons;

DWORD Type(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheck(DWORD t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// The classic marks: a check box is a sunken square with a check mark (grey
// when indeterminate), a radio button a sunken circle with a dot. The inside
// is the face colour while pressed or disabled.
void DrawCheckMark(HDC dc, RECT box, UINT check, bool faceInside) {
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &box, GetSysColorBrush(faceInside || check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW));
  // An indeterminate box goes on to get the tick as well, in the shadow colour on a grey ground.
  if (check == BST_UNCHECKED) return;
  HPEN pen = CreatePen(PS_SOLID, 0, GetSysColor(check == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  // Three strokes one pixel apart: down to the bottom of the tick, then up.
  int x = box.left + 1, y = box.top + 3;
  for (int k = 0; k < 3; ++k) {
    MoveToEx(dc, x, y + k, nullptr);
    LineTo(dc, x + 2, y + 2 + k);
    LineTo(dc, x + 7, y - 3 + k);
  }
  // The pen must be out of the device context before it is deleted; GDI does not delete a selected
  // object properly.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawRadioMark(HDC dc, RECT box, bool checked, bool faceInside) {
  // The circle is drawn in 12 by 12 pixels, one less than the box passed in, so that the dot of
  // even size can sit in its middle.
  box.right = box.left + 12, box.bottom = box.top + 12;
  // Draws a full ellipse in the upper colour, then goes over its lower right half in the other.
  // The outer ring also fills the inside; the inner one passes no brush and so leaves that fill
  // alone.
  auto ring = [&](int inset, int upper, int lower, HBRUSH fill) {
    RECT r = box;
    InflateRect(&r, -inset, -inset);
    HPEN up = CreatePen(PS_SOLID, 0, GetSysColor(upper)), down = CreatePen(PS_SOLID, 0, GetSysColor(lower));
    HGDIOBJ oldPen = SelectObject(dc, up);
    HGDIOBJ oldBrush = SelectObject(dc, fill ? static_cast<HGDIOBJ>(fill) : GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    // The lower right half of the ring is lit from the other side.
    SelectObject(dc, down);
    // Arcs run counterclockwise by default, so going from the lower left corner to the upper right
    // one covers the bottom and the right side.
    Arc(dc, r.left, r.top, r.right, r.bottom, r.left, r.bottom, r.right, r.top);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(up);
    DeleteObject(down);
  };
  ring(0, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, GetSysColorBrush(faceInside ? COLOR_BTNFACE : COLOR_WINDOW));
  ring(1, COLOR_3DDKSHADOW, COLOR_3DLIGHT, nullptr);
  if (!checked) return;
  // Without a pen the ellipse loses a pixel at the right and bottom, so the box from 4 to 9 gives
  // a dot about 4 pixels wide, centred in the 12.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
  Ellipse(dc, box.left + 4, box.top + 4, box.left + 9, box.top + 9);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}
bool IsPush(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX; }

void Redraw(HWND h) { InvalidateRect(h, nullptr, FALSE); }

// The common end of a mouse click, a space bar press and BM_CLICK. Automatic types change their
// own check first, so a handler of BN_CLICKED that asks for the state gets the new one. The other
// types only notify and leave the check to the program.
void Clicked(HWND h, Button& b) {
  DWORD t = Type(h);
  if (t == BS_AUTOCHECKBOX) {
    b.check = b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    Redraw(h);
  } else if (t == BS_AUTO3STATE) {
    // Goes round unchecked (0), checked (1), indeterminate (2) and back to 0.
    b.check = (b.check + 1) % 3;
    Redraw(h);
  } else if (t == BS_AUTORADIOBUTTON) {
    HWND parent = GetParent(h);
    if (parent) {
      // The other automatic radio buttons of the group lose their check.
      for (HWND c = GetNextDlgGroupItem(parent, h, FALSE); c && c != h; c = GetNextDlgGroupItem(parent, c, FALSE)) {
        if (ClassOf(c) == "button" && Type(c) == BS_AUTORADIOBUTTON) SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
        // The message runs another window's procedure, which may destroy this button; nothing of
        // it may be touched after that.
        if (!IsWindow(h)) return;
      }
    }
    b.check = BST_CHECKED;
    Redraw(h);
  }
  Notify(h, BN_CLICKED);
}

std::string TextOf(HWND h) {
  // The buffer has one byte more than the length for the terminating zero that GetWindowTextA
  // writes; the final resize takes it off again.
  int n = GetWindowTextLengthA(h);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(h, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

// Paints the whole client area by type. An owner-drawn button leaves early, as its parent does the
// drawing; the other types share the background, font and text colour set up here.
void Paint(HWND h, Button& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  DWORD t = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(h);
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    // The parent learns the state only from these flags. Each request is for the entire button,
    // even when just the focus or the pushed state changed.
    dis.itemState = (b.pushed ? ODS_SELECTED : 0) | (b.focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    HWND parent = GetParent(h);
    if (parent) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    EndPaint(h, &ps);
    return;
  }
  HBRUSH br = CtlColor(h, dc, IsPush(t) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, br);
  // A control that never got WM_SETFONT has a null font and falls back to the default one. The old
  // font is put back before EndPaint.
  HGDIOBJ oldFont = SelectObject(dc, b.font ? b.font : DefaultGuiFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  std::string text = TextOf(h);
  UINT dt = DT_SINGLELINE | DT_VCENTER;
  if (IsPush(t)) {
    RECT face = rc;
    if (t == BS_DEFPUSHBUTTON) {
      // The default button gives up one pixel on each side for its dark frame, so its face is
      // smaller while the window size stays the same.
      FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&face, -1, -1);
    }
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (b.pushed ? DFCS_PUSHED : 0));
    RECT tr = face;
    // The label moves with the pressed face, one pixel right and down.
    if (b.pushed) OffsetRect(&tr, 1, 1);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &tr, dt | DT_CENTER);
    if (b.focus) {
      RECT fr = face;
      InflateRect(&fr, -4, -4);
      DrawFocusRect(dc, &fr);
    }
  } else if (IsCheck(t) || IsRadio(t)) {
    int box = 13;
    // Centres the 13 pixel box vertically: in a control 20 high it starts at (20 - 13) / 2 = 3 and
    // ends at 16. The bottom is filled in on the next line because it depends on the top.
    RECT br2{rc.left, rc.top + (rc.bottom - rc.top - box) / 2, rc.left + box, 0};
    br2.bottom = br2.top + box;
    bool left = (style & BS_LEFTTEXT) != 0;
    // With BS_LEFTTEXT the box moves to the right edge and the label gives up the 17 pixels (box
    // plus gap) on that side instead.
    if (left) OffsetRect(&br2, rc.right - box - rc.left, 0);
    if (IsRadio(t))
      DrawRadioMark(dc, br2, b.check != 0, b.pushed || !enabled);
    else
      DrawCheckMark(dc, br2, b.check, b.pushed || !enabled);
    RECT tr = rc;
    if (left) tr.right -= box + 4;
    else tr.left += box + 4;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &tr, dt | DT_LEFT);
    if (b.focus && !text.empty()) {
      RECT fr = tr;
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &fr, dt | DT_LEFT | DT_CALCRECT);
      fr.top = tr.top + (tr.bottom - tr.top - (fr.bottom - fr.top)) / 2;
      fr.bottom = fr.top + (fr.bottom - fr.top);
      InflateRect(&fr, 1, 1);
      DrawFocusRect(dc, &fr);
    }
  } else if (t == BS_GROUPBOX) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT fr = rc;
    // The frame starts half a text line down, so that its top edge runs through the middle of the
    // caption.
    fr.top += tm.tmHeight / 2;
    DrawEdge(dc, &fr, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      std::string plain = StripPrefix(text, nullptr);
      // Clears a gap in the frame with 2 pixels to spare on both sides of the text. A caption 40
      // wide clears 8 to 52 and, after the shift by 2, is drawn from 10 to 50. This has to follow
      // DrawEdge, or the line would cross the text.
      RECT tr{rc.left + 8, rc.top, rc.left + 8 + TextWidth(dc, plain) + 4, rc.top + tm.tmHeight};
      FillRect(dc, &tr, br);
      OffsetRect(&tr, 2, 0);
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
  } else {
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, dt | DT_CENTER);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

bool Inside(HWND h, LPARAM lp) {
  RECT rc;
  GetClientRect(h, &rc);
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  return PtInRect(&rc, p) != FALSE;
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The state is made at WM_NCCREATE. Messages that arrive before it, or after the state was
  // dropped, find none and go to the default procedure.
  if (m == WM_NCCREATE) {
    g_buttons.Make(h);
    FixClassCursor(h);
  }
  auto b = g_buttons.Get(h);
  if (!b) return DefWindowProcA(h, m, wp, lp);
  DWORD t = Type(h);
  switch (m) {
    case WM_NCDESTROY: g_buttons.Drop(h); break;
    case WM_GETDLGCODE:
      // The dialog manager uses these codes to find the default button and to move the default
      // mark as the focus changes, so they must follow the current type.
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_PUSHBOX) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case BM_GETCHECK: return (IsCheck(t) || IsRadio(t)) ? b->check : 0;
    case BM_SETCHECK: {
      if (!IsCheck(t) && !IsRadio(t)) return 0;
      UINT v = static_cast<UINT>(wp) & 3;
      // A button with two states takes 2 as checked. The leftover value 3 counts as unchecked, so
      // b->check stays between 0 and 2, as the arithmetic in Clicked needs.
      if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
      if (v > BST_INDETERMINATE) v = BST_UNCHECKED;
      if (v != b->check) {
        b->check = v;
        Redraw(h);
      }
      // A checked radio button joins the tab order, as the keyboard moves to it.
      return 0;
    }
    case BM_GETSTATE:
      return ((IsCheck(t) || IsRadio(t)) ? b->check : 0) | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      // Only a real change redraws and notifies, so repeating the same state has no effect.
      if ((wp != 0) != b->pushed) {
        b->pushed = wp != 0;
        Redraw(h);
        if (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY) Notify(h, b->pushed ? BN_HILITE : BN_UNHILITE);
      }
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
      // Only the type bits are replaced; the rest of the style, and the check state, stay as they
      // were.
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (static_cast<DWORD>(wp) & BS_TYPEMASK)));
      if (LOWORD(lp)) Redraw(h);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(h)) Clicked(h, *b);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = b->image;
      b->image = reinterpret_cast<HANDLE>(lp);
      Redraw(h);
      // The caller gets the previous handle back; nothing here deletes it.
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(b->image);
    case WM_LBUTTONDBLCLK:
      // These kinds report the double click and start no press, so the button release after it
      // makes no further click. The others treat it as a second press, so that fast clicking loses
      // nothing.
      if (IsRadio(t) || t == BS_OWNERDRAW || (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY)) {
        Notify(h, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (t == BS_GROUPBOX) return 0;
      if (GetFocus() != h) SetFocus(h);
      // SetFocus sends messages to other windows before it returns, and their handlers may destroy
      // this button.
      if (!IsWindow(h)) return 0;
      // With the capture the button hears of moves and of the release outside its area, which lets
      // it pop up and go down again as the pointer leaves and returns.
      SetCapture(h);
      b->tracking = true;
      b->pushed = true;
      Redraw(h);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) {
        bool in = Inside(h, lp);
        if (in != b->pushed) {
          b->pushed = in;
          Redraw(h);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (b->tracking) {
        // The decision is taken before the flags are cleared. A release outside the button ends
        // the press without a click.
        bool click = b->pushed && Inside(h, lp);
        b->tracking = false;
        b->pushed = false;
        Redraw(h);
        // ReleaseCapture sends WM_CAPTURECHANGED at once. As tracking is already false, that
        // handler finds nothing to cancel.
        if (GetCapture() == h) ReleaseCapture();
        if (click && IsWindow(h)) Clicked(h, *b);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture in the middle of a press: the button comes up and no click
      // is reported.
      if (b->tracking) {
        b->tracking = false;
        b->pushed = false;
        Redraw(h);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && t != BS_GROUPBOX) {
        b->spaceDown = true;
        b->pushed = true;
        Redraw(h);
        return 0;
      }
      break;
    case WM_KEYUP:
      // The click comes on release, so a held and repeating space bar clicks once. A release whose
      // key down went to another window finds spaceDown false and does nothing.
      if (wp == VK_SPACE && b->spaceDown) {
        b->spaceDown = false;
        b->pushed = false;
        Redraw(h);
        Clicked(h, *b);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == ' ') return 0;
      break;
    case WM_SETFOCUS:
      b->focus = true;
      Redraw(h);
      if (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY) Notify(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      b->focus = false;
      b->spaceDown = false;
      // A press by the space bar ends with the focus, while a mouse press goes on because the
      // capture still delivers its release.
      if (b->pushed && !b->tracking) b->pushed = false;
      Redraw(h);
      if (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY) Notify(h, BN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      b->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) Redraw(h);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(b->font);
    case WM_SETTEXT: {
      // The default procedure stores the text, which Paint reads back through TextOf, so it has to
      // run before the redraw.
      LRESULT r = DefWindowProcA(h, m, wp, lp);
      Redraw(h);
      return r;
    }
    case WM_ENABLE: Redraw(h); return 0;
    // Reports the background as erased, since Paint fills the area itself; erasing first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, *b); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::ctl
