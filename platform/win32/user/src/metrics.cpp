// System metrics, cursors, icons and bitmaps from resources, and the classes of
// the system.
#include "wm.h"

#include <kest/wmhooks.h>

#include <algorithm>

#include <kest/wmtest.h>

#include <cstring>
#include <map>

namespace kest::wm {
namespace {
bool g_dbcs = false;
// Maps a handle to its resource id, 0 for a cursor loaded by string name. An entry also marks the
// handle as shared, which is what makes DestroyCursor leave it alone.
std::map<HCURSOR, int> g_cursorIds;
// Cursors already made, keyed by module and id, so a repeated load returns the same handle.
// Built-in cursors are kept under a null module.
std::map<std::pair<HINSTANCE, int>, HCURSOR> g_cursors;

// The message box icons: the shape (a disc, or a triangle for the warning)
// is opaque in the mask and filled in the colour picture, the sign on it
// drawn over.
bool DrawSystemIcon(HDC mem, HBITMAP mask, HBITMAP color, int id) {
  if (id < 32513 || id > 32516) return false;
  const bool warning = id == 32515;
  const COLORREF fill = id == 32513 ? RGB(200, 0, 0) : warning ? RGB(255, 210, 0) : RGB(255, 255, 255);
  const COLORREF sign = id == 32513 ? RGB(255, 255, 255) : warning ? RGB(0, 0, 0) : RGB(0, 0, 200);
  const POINT triangle[3] = {{16, 1}, {31, 29}, {1, 29}};
  // Called twice, once for the mask and once for the colour picture, so both use the same
  // geometry. The old brush and pen go back first because a selected GDI object must not be
  // deleted.
  auto shape = [&](COLORREF inside, COLORREF edge) {
    HBRUSH brush = CreateSolidBrush(inside);
    HPEN pen = CreatePen(PS_SOLID, 1, edge);
    HGDIOBJ oldBrush = SelectObject(mem, brush), oldPen = SelectObject(mem, pen);
    if (warning) Polygon(mem, triangle, 3);
    else Ellipse(mem, 1, 1, 31, 31);
    SelectObject(mem, oldBrush);
    SelectObject(mem, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  };
  auto box = [&](int l, int t, int r, int b) {
    RECT rc{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(sign);
    FillRect(mem, &rc, brush);
    DeleteObject(brush);
  };
  RECT all{0, 0, 32, 32};
  // White in the mask lets the screen through and black hides it. The colour picture stays black
  // outside the shape, so that nothing is added to the screen there.
  SelectObject(mem, mask);
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  shape(RGB(0, 0, 0), RGB(0, 0, 0));
  SelectObject(mem, color);
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  shape(fill, id == 32513 ? fill : RGB(0, 0, 0));
  if (id == 32513) {  // a cross
    HPEN pen = CreatePen(PS_SOLID, 4, sign);
    HGDIOBJ old = SelectObject(mem, pen);
    MoveToEx(mem, 10, 10, nullptr);
    LineTo(mem, 22, 22);
    MoveToEx(mem, 22, 10, nullptr);
    LineTo(mem, 10, 22);
    SelectObject(mem, old);
    DeleteObject(pen);
  } else if (warning) {  // an exclamation mark
    box(14, 9, 18, 21);
    box(14, 23, 18, 27);
  } else if (id == 32516) {  // an "i"
    box(14, 7, 18, 11);
    box(14, 13, 18, 25);
  } else {  // a question mark
    box(11, 7, 21, 10);
    box(18, 7, 21, 15);
    box(14, 13, 21, 16);
    box(14, 13, 17, 20);
    box(14, 22, 17, 25);
  }
  return true;
}

// A 32 x 32 picture: black outline shape on a transparent mask.
HICON MakePicture(int id, bool icon) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP color = CreateCompatibleBitmap(screen, 32, 32);
  HBITMAP mask = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(mem, mask);
  // Cursor ids overlap the icon ids (32513 can be either), so icon is tested first and a cursor
  // gets the plain body.
  if (!icon || !DrawSystemIcon(mem, mask, color, id)) {
    RECT all{0, 0, 32, 32};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT body = icon ? RECT{2, 2, 30, 30} : RECT{0, 0, 12, 20};
    FillRect(mem, &body, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(mem, color);
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Shrinking by one pixel leaves the black border: a cursor body of {0, 0, 12, 20} gets a white
    // inside of {1, 1, 11, 19}.
    RECT inner = body;
    InflateRect(&inner, -1, -1);
    FillRect(mem, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // Either path leaves the colour bitmap selected. It has to leave the DC before
  // CreateIconIndirect reads it and DeleteObject frees it.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  int hx = 0, hy = 0;
  // The arrow (32512) points with its top left corner; other cursors, also those loaded by name
  // with id 0, use the middle of the 32 x 32 picture.
  if (!icon && id != 32512) hx = hy = 16;
  ICONINFO ii{icon ? TRUE : FALSE, static_cast<DWORD>(hx), static_cast<DWORD>(hy), mask, color};
  HICON h = CreateIconIndirect(&ii);
  // CreateIconIndirect makes its own copies of both bitmaps, so these are still ours to free.
  DeleteObject(mask);
  DeleteObject(color);
  return h;
}

bool BuiltinCursor(int id) {
  return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651) || (id >= 30983 && id <= 30988);
}
}  // namespace

int CursorIdOf(HCURSOR c) {
  auto it = g_cursorIds.find(c);
  return it == g_cursorIds.end() ? 0 : it->second;
}
int CursorId(HCURSOR c) { return CursorIdOf(c); }
void SetDbcsEnabled(bool on) { g_dbcs = on; }

void RegisterSystemClasses() {
  RegisterMdiClass();
  RegisterMenuClass();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A class background may be a system colour number plus one in place of a brush; the one keeps
  // colour 0 apart from no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = "Message";
  RegisterClassExA(&wc);
}

}  // namespace kest::wm

using namespace kest::wm;

int WINAPI GetSystemMetrics(int i) {
  int sx = GetDeviceCaps(nullptr, HORZRES), sy = GetDeviceCaps(nullptr, VERTRES);
  if (sx <= 0) sx = 1280;
  if (sy <= 0) sy = 1024;
  switch (i) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXMAXTRACK: return sx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXTRACK: return sy;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return sx;
    case SM_CYFULLSCREEN: return sy - 19;
    // A maximized window hangs its 4 pixel frame over each screen edge: 1280 becomes 1288.
    case SM_CXMAXIMIZED: return sx + 8;
    case SM_CYMAXIMIZED: return sy + 8;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CYSMCAPTION: return 15;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_DBCSENABLED: return g_dbcs ? 1 : 0;
    case SM_ARRANGE: return 8;
    case SM_NETWORK: return 1;
  }
  return 0;
}

// The test font is fixed, so dialog units are too: 6 x 13 pixels per 4 x 8 units.
LONG WINAPI GetDialogBaseUnits() { return MAKELONG(6, 13); }

// Each query writes a value of its own type through pv, so the caller's buffer must match the
// action. Actions not listed, setting ones included, return FALSE and change nothing.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT, PVOID pv, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = 3;
      return TRUE;
    case SPI_GETBORDER:
      if (!pv) return FALSE;
      *static_cast<int*>(pv) = 1;
      return TRUE;
    case SPI_GETKEYBOARDDELAY:  // 0 to 3: a quarter second to a second
      if (!pv) return FALSE;
      *static_cast<int*>(pv) = 1;
      return TRUE;
    case SPI_GETKEYBOARDSPEED:  // 0 to 31: about 2.5 to 30 repeats a second
      if (!pv) return FALSE;
      *static_cast<DWORD*>(pv) = 31;
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = FALSE;
      return TRUE;
  }
  return FALSE;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE inst, LPCSTR name) {
  if (!name) return nullptr;
  int id = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
  // A module is searched for a string name, for an id that is not built in, and for a built-in id
  // it overrides with its own group. A built-in id it lacks goes on to the shared cursor below.
  if (inst && (!id || !BuiltinCursor(id) || FindResourceA(inst, name, RT_GROUP_CURSOR))) {
    if (!FindResourceA(inst, name, RT_GROUP_CURSOR) && !FindResourceA(inst, name, RT_CURSOR)) {
      if (!BuiltinCursor(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
      }
    } else {
      // A cursor of the module: one handle per resource.
      auto key = std::make_pair(inst, id ? id : static_cast<int>(std::hash<std::string>()(name) & 0x3FFFFFFF));
      auto it = g_cursors.find(key);
      if (it != g_cursors.end()) return it->second;
      // The resource only has to exist: its image is not read, and the handle gets the plain block
      // of MakePicture.
      HCURSOR c = MakePicture(id, false);
      g_cursors[key] = c;
      g_cursorIds[c] = id;
      return c;
    }
  }
  if (!BuiltinCursor(id)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto key = std::make_pair(static_cast<HINSTANCE>(nullptr), id);
  auto it = g_cursors.find(key);
  if (it != g_cursors.end()) return it->second;
  HCURSOR c = MakePicture(id, false);
  g_cursors[key] = c;
  g_cursorIds[c] = id;
  return c;
}

HICON WINAPI LoadIconA(HINSTANCE inst, LPCSTR name) {
  if (!name) return nullptr;
  static std::map<std::pair<HINSTANCE, uintptr_t>, HICON> icons;
  int id = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
  bool builtin = !inst && id >= 32512 && id <= 32517;
  if (!builtin && !FindResourceA(inst, name, RT_GROUP_ICON)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto key = std::make_pair(inst, id ? static_cast<uintptr_t>(id) : std::hash<std::string>()(name));
  auto it = icons.find(key);
  if (it != icons.end()) return it->second;
  // The module's own picture, or the system icon drawn; an outline stands in
  // for an image this reader does not know (a compressed one, say).
  HICON icon = builtin ? nullptr : IconFromResource(inst, name);
  // Id 0 for a module icon keeps DrawSystemIcon from matching, so a module's icon 32513 that
  // cannot be read becomes an outline and not the error sign.
  return icons[key] = icon != nullptr ? icon : MakePicture(builtin ? id : 0, true);
}

BOOL WINAPI DestroyCursor(HCURSOR c) {
  // Shared cursors from LoadCursor stay; others are icons of the drawing layer.
  if (g_cursorIds.count(c)) return TRUE;
  return DestroyIcon(c);
}

// The size is written only on success, so callers set it beforehand. The bytes belong to the
// loaded module and must not be freed.
const BYTE* kest::wm::ResourceBytes(HINSTANCE inst, LPCSTR name, LPCSTR type, DWORD* size) {
  HRSRC r = FindResourceA(inst, name, type);
  if (!r) return nullptr;
  *size = SizeofResource(inst, r);
  return static_cast<const BYTE*>(LockResource(LoadResource(inst, r)));
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE inst, LPCSTR name) {
  DWORD size = 0;
  const BYTE* p = kest::wm::ResourceBytes(inst, name, RT_BITMAP, &size);
  if (!p || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER bih;
  memcpy(&bih, p, sizeof bih);
  if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biSize > size) return nullptr;
  // Without an explicit count, a picture of up to 8 bits has a full table: 16 entries at 4 bits,
  // 256 at 8. Deeper ones have none.
  DWORD colors = bih.biClrUsed ? bih.biClrUsed : (bih.biBitCount <= 8 ? (1u << bih.biBitCount) : 0);
  if (bih.biCompression == 3 /*BI_BITFIELDS*/) colors = 3;
  // 64 bits wide, since four times a large biClrUsed would wrap in 32 bits and pass the check. A
  // 40 byte header with 16 colours puts the pixels at 104.
  uint64_t bitsAt = bih.biSize + 4ull * colors;
  if (bitsAt > size) return nullptr;
  // A top-down picture has a negative height, and the length check needs its size. It is widened
  // first so that negating the smallest LONG cannot overflow.
  int64_t w = bih.biWidth, h = bih.biHeight < 0 ? -static_cast<int64_t>(bih.biHeight) : bih.biHeight;
  // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes.
  uint64_t stride = ((static_cast<uint64_t>(w) * bih.biBitCount + 31) / 32) * 4;
  if (w <= 0 || h <= 0 || (bih.biCompression == 0 && bitsAt + stride * static_cast<uint64_t>(h) > size)) return nullptr;
  std::vector<BYTE> info(p, p + bitsAt);
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateDIBitmap(screen, &bih, CBM_INIT, p + bitsAt, reinterpret_cast<BITMAPINFO*>(info.data()),
                              DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bm;
}

// The wanted size is ignored, so it has no effect on the result. Icons and cursors are the shared
// handles of LoadIconA and LoadCursorA.
HANDLE WINAPI LoadImageA(HINSTANCE inst, LPCSTR name, UINT type, int, int, UINT flags) {
  if (flags & LR_LOADFROMFILE) return nullptr;
  switch (type) {
    case IMAGE_BITMAP: return LoadBitmapA(inst, name);
    case IMAGE_ICON: return LoadIconA(inst, name);
    case IMAGE_CURSOR: return LoadCursorA(inst, name);
  }
  return nullptr;
}

void kest::wm::ScrollRepeatTimes(UINT* firstMs, UINT* everyMs) {
  // These values stand if a query fails. Delay 1 gives 250 * 2 = 500 ms. Speed 31 gives 30 repeats
  // a second, so 1000 / 30 + 0.5 is cut to 33 ms; speed 0 would give 400 ms.
  int delay = 1;
  DWORD speed = 31;
  SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
  *firstMs = static_cast<UINT>(250 * (std::clamp(delay, 0, 3) + 1));
  // 2.5 repeats a second at 0, 30 at 31, in even steps
  double perSecond = 2.5 + 27.5 * static_cast<double>(std::min<DWORD>(speed, 31)) / 31.0;
  *everyMs = static_cast<UINT>(1000.0 / perSecond + 0.5);
}
