// Drawing objects: the handle table, stock objects, pens, brushes, fonts, bitmaps and
// regions, and the calls that create, query, select and delete them.
#include "gdiprivate.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kest::gdi {

// Creates, queries, changes and deletes the drawing objects behind GDI handles, which live as
// shared pointers in one table. The create calls build an object, set its type and hand it to
// AddObj; later calls turn the handle back into the object through a type check. A bitmap keeps
// its pixels in a top-down 32-bit cairo surface whatever depth it reports. A DIB section may also
// have a separate buffer that the application writes to, so code that touches its pixels pulls
// that buffer into the surface before work and pushes the surface back after changes. Stock
// objects are made together at first use, and deletion leaves them alone.
HandleTable<Obj> g_objects{HandleKind::GdiObject};

// A zero from the table means that the object was not stored. The error is set here, so the create
// calls can return the result without a check of their own.
HGDIOBJ AddObj(std::shared_ptr<Obj> o) {
  uint32_t v = g_objects.Add(std::move(o));
  if (!v) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return HandleTable<Obj>::ToHandle<HGDIOBJ>(v);
}

// The surface goes first because with dibShared it draws straight into dibBits, and cairo needs
// that memory for as long as the surface exists. Bitmaps that are not DIB sections have a null
// dibBits, which delete[] accepts.
BitmapObj::~BitmapObj() {
  if (surf) cairo_surface_destroy(surf);
  delete[] dibBits;
}

// Bytes in a DIB row, rounded up to a multiple of four. Three pixels at 24 bits are 72 bits: (72 +
// 31) / 32 = 3 words, so 12 bytes with 3 of padding. Nine pixels at 1 bit take 4 bytes.
static int DibStride(int w, int bpp) { return ((w * bpp + 31) / 32) * 4; }

// Converts the application's pixels into the surface. It does nothing for plain bitmaps and for
// shared sections, whose two views are the same memory, so callers may call it without testing the
// kind of bitmap.
void BitmapObj::PullFromDib() {
  if (!dib || dibShared || !dibBits || !surf) return;
  cairo_surface_flush(surf);
  uint8_t* d = cairo_image_surface_get_data(surf);
  int ds = cairo_image_surface_get_stride(surf), ss = DibStride(w, bpp);
  bool bottomUp = dibHeader.biHeight > 0;
  for (int y = 0; y < h; ++y) {
    // A positive header height means that the last picture row is stored first: with h = 4,
    // surface row 0 is read from buffer row 3.
    const uint8_t* s = dibBits + static_cast<size_t>(bottomUp ? h - 1 - y : y) * ss;
    uint32_t* row = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * ds);
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      if (bpp == 32) v = s[x * 4] | (s[x * 4 + 1] << 8) | (s[x * 4 + 2] << 16);
      else if (bpp == 24) v = s[x * 3] | (s[x * 3 + 1] << 8) | (s[x * 3 + 2] << 16);
      else {
        // Packed pixels start at the high end of a byte. At 4 bits, pixel 0 is the high nibble and
        // pixel 1 the low one; at 1 bit, pixel 0 is bit 7 and pixel 7 is bit 0.
        int idx = bpp == 8 ? s[x] : bpp == 4 ? ((s[x / 2] >> ((x & 1) ? 0 : 4)) & 15) : ((s[x / 8] >> (7 - x % 8)) & 1);
        // The palette may be shorter than the depth allows when the header gave a smaller colour
        // count, so an index past its end becomes black instead of reading outside the vector.
        RGBQUAD q = idx < static_cast<int>(palette.size()) ? palette[idx] : RGBQUAD{0, 0, 0, 0};
        v = q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16);
      }
      row[x] = 0xFF000000u | v;
    }
  }
  // Cairo has to be told about pixels written behind its back, as it may otherwise go on using
  // cached copies of the surface.
  cairo_surface_mark_dirty(surf);
}

// The reverse of PullFromDib, with the same early exits. The surface is only read, so it needs a
// flush to finish pending drawing but no dirty mark. Below 24 bits the conversion loses colours
// that are not in the palette.
void BitmapObj::PushToDib() {
  if (!dib || dibShared || !dibBits || !surf) return;
  cairo_surface_flush(surf);
  const uint8_t* d = cairo_image_surface_get_data(surf);
  int ds = cairo_image_surface_get_stride(surf), ss = DibStride(w, bpp);
  bool bottomUp = dibHeader.biHeight > 0;
  for (int y = 0; y < h; ++y) {
    uint8_t* s = dibBits + static_cast<size_t>(bottomUp ? h - 1 - y : y) * ss;
    const uint32_t* row = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * ds);
    for (int x = 0; x < w; ++x) {
      uint32_t v = row[x];
      if (bpp == 32) {
        s[x * 4] = v & 255, s[x * 4 + 1] = (v >> 8) & 255, s[x * 4 + 2] = (v >> 16) & 255, s[x * 4 + 3] = 0;
      } else if (bpp == 24) {
        s[x * 3] = v & 255, s[x * 3 + 1] = (v >> 8) & 255, s[x * 3 + 2] = (v >> 16) & 255;
      } else {
        // nearest palette entry
        int best = 0, bestD = 1 << 30;
        // Compares squared distances in blue, green and red. The largest possible sum is 3 * 255 *
        // 255 = 195075, below the starting value, so the first entry is always taken, and on a tie
        // the lower index stays.
        for (size_t i = 0; i < palette.size(); ++i) {
          int db = palette[i].rgbBlue - static_cast<int>(v & 255), dg = palette[i].rgbGreen - static_cast<int>((v >> 8) & 255),
              dr = palette[i].rgbRed - static_cast<int>((v >> 16) & 255);
          int dd = db * db + dg * dg + dr * dr;
          if (dd < bestD) bestD = dd, best = static_cast<int>(i);
        }
        if (bpp == 8) s[x] = static_cast<uint8_t>(best);
        else if (bpp == 4) s[x / 2] = static_cast<uint8_t>((s[x / 2] & ((x & 1) ? 0xF0 : 0x0F)) | (best << ((x & 1) ? 0 : 4)));
        else s[x / 8] = static_cast<uint8_t>((s[x / 8] & ~(0x80 >> (x % 8))) | ((best & 1) ? (0x80 >> (x % 8)) : 0));
      }
    }
  }
}

// Makes a bitmap without a DIB buffer. Sizes below 1 are raised to 1, and bpp is only recorded:
// the surface is RGB24 at any depth. On failure it returns null without setting the last error,
// and the destructor releases the failed surface.
std::shared_ptr<BitmapObj> NewBitmap(int w, int h, int bpp) {
  auto b = std::make_shared<BitmapObj>();
  b->type = OBJ_BITMAP;
  b->w = std::max(1, w);
  b->h = std::max(1, h);
  b->bpp = bpp;
  b->surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b->w, b->h);
  if (cairo_surface_status(b->surf) != CAIRO_STATUS_SUCCESS) return nullptr;
  return b;
}

namespace {
// Holds the stock handles by their public index, plus a private 1x1 monochrome bitmap at index 20.
// Index 9 is not assigned and stays null. Each object carries the stock flag, which makes
// DeleteObject ignore it and SetDIBits refuse it.
struct StockSet {
  HGDIOBJ h[21] = {};
  StockSet() {
    auto brush = [](COLORREF c, UINT style) {
      auto b = std::make_shared<BrushObj>();
      b->type = OBJ_BRUSH, b->stock = true, b->style = style, b->color = c;
      return b;
    };
    auto pen = [](COLORREF c, int style) {
      auto p = std::make_shared<PenObj>();
      p->type = OBJ_PEN, p->stock = true, p->style = static_cast<DWORD>(style), p->color = c, p->width = 0;
      return p;
    };
    auto font = [](int height, int weight, const char* face, int pitch) {
      auto f = std::make_shared<FontObj>();
      f->type = OBJ_FONT, f->stock = true;
      f->lf.lfHeight = height, f->lf.lfWeight = weight, f->lf.lfPitchAndFamily = static_cast<BYTE>(pitch);
      // The LOGFONTA was zeroed with the object, so copying at most LF_FACESIZE - 1 characters
      // always leaves a terminator.
      std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
      return f;
    };
    h[WHITE_BRUSH] = AddObj(brush(RGB(255, 255, 255), BS_SOLID));
    h[LTGRAY_BRUSH] = AddObj(brush(RGB(192, 192, 192), BS_SOLID));
    h[GRAY_BRUSH] = AddObj(brush(RGB(128, 128, 128), BS_SOLID));
    h[DKGRAY_BRUSH] = AddObj(brush(RGB(64, 64, 64), BS_SOLID));
    h[BLACK_BRUSH] = AddObj(brush(RGB(0, 0, 0), BS_SOLID));
    h[NULL_BRUSH] = AddObj(brush(0, BS_NULL));
    h[WHITE_PEN] = AddObj(pen(RGB(255, 255, 255), PS_SOLID));
    h[BLACK_PEN] = AddObj(pen(RGB(0, 0, 0), PS_SOLID));
    h[NULL_PEN] = AddObj(pen(0, PS_NULL));
    h[OEM_FIXED_FONT] = AddObj(font(12, FW_NORMAL, "Terminal", FIXED_PITCH | FF_MODERN));
    h[ANSI_FIXED_FONT] = AddObj(font(12, FW_NORMAL, "Courier", FIXED_PITCH | FF_MODERN));
    h[ANSI_VAR_FONT] = AddObj(font(12, FW_NORMAL, "Sans Serif", VARIABLE_PITCH | FF_SWISS));
    h[SYSTEM_FONT] = AddObj(font(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
    h[DEVICE_DEFAULT_FONT] = AddObj(font(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
    h[SYSTEM_FIXED_FONT] = AddObj(font(16, FW_NORMAL, "Fixedsys", FIXED_PITCH | FF_MODERN));
    h[DEFAULT_GUI_FONT] = AddObj(font(-11, FW_NORMAL, "Sans Serif", VARIABLE_PITCH | FF_SWISS));
    auto pal = std::make_shared<Obj>();
    pal->type = OBJ_PAL, pal->stock = true;
    h[DEFAULT_PALETTE] = AddObj(pal);
    auto dcb = brush(RGB(255, 255, 255), BS_SOLID);
    // This brush has the same style and colour as WHITE_BRUSH; only the flag tells them apart.
    // DC_PEN is likewise marked by dcPen.
    dcb->dcBrush = true;
    h[DC_BRUSH] = AddObj(dcb);
    auto dcp = pen(0, PS_SOLID);
    dcp->dcPen = true;
    h[DC_PEN] = AddObj(dcp);
    auto mono = NewBitmap(1, 1, 1);
    mono->stock = true;
    h[20] = AddObj(mono);
  }
};
// The set is built by the first call that needs it and then kept for the life of the process.
// Language rules make this initialisation happen once even if several threads arrive together.
StockSet& Stocks() {
  static StockSet s;
  return s;
}
}  // namespace

// Accepts 20 as well, the internal bitmap that GetStockObject does not give out.
HGDIOBJ Stock(int i) { return i >= 0 && i <= 20 ? Stocks().h[i] : nullptr; }

// Finds the public index of a stock handle by a linear search, or -1. The test of h matters
// because a null handle would otherwise match the unassigned slot 9. The private bitmap at 20 lies
// beyond the loop and is not found.
int StockIndex(HGDIOBJ h) {
  for (int i = 0; i <= STOCK_LAST; ++i)
    if (Stocks().h[i] == h && h) return i;
  return -1;
}

// Tells each driver of each DC in the table, not just DCs that have the object selected, since a
// recorder may still hold a slot for an object selected earlier.
void NotifyDeleted(HGDIOBJ h) {
  g_dcs.ForEach([&](uint32_t, const std::shared_ptr<DC>& dc) {
    for (auto& d : dc->chain) d->Deleted(h);
  });
}

}  // namespace kest::gdi

using namespace kest::gdi;

HGDIOBJ WINAPI GetStockObject(int i) {
  if (i < 0 || i > STOCK_LAST || i == 9) return nullptr;
  return Stock(i);
}

// Looks among the objects first and then among the device contexts, as both kinds of handle are
// valid here. Display, printer and the other DC kinds not named in the switch all report OBJ_DC.
int WINAPI GetObjectType(HGDIOBJ h) {
  if (auto o = g_objects.Get(h)) return o->type;
  if (auto dc = GetDc(static_cast<HDC>(h))) {
    switch (dc->kind) {
      case DcKind::Memory: return OBJ_MEMDC;
      case DcKind::EnhMeta: return OBJ_ENHMETADC;
      case DcKind::Meta: return OBJ_METADC;
      default: return OBJ_DC;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ h) {
  auto o = g_objects.Get(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Deleting a stock object succeeds without effect, so its handle stays usable for everyone who
  // shares it.
  if (o->stock) return TRUE;
  // The drivers are told before the removal, while the handle still leads to the object.
  NotifyDeleted(h);
  // A DC that still selects the object keeps it alive through its own reference.
  return g_objects.Remove(h) ? TRUE : FALSE;
}

BOOL WINAPI UnrealizeObject(HGDIOBJ h) { return g_objects.Get(h) ? TRUE : FALSE; }

// --- pens --------------------------------------------------------------------------------
HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  // Styles outside the simple range fall back to a solid line instead of failing: PS_USERSTYLE is
  // 7, one past PS_INSIDEFRAME, and gives a solid pen here. Such styles need ExtCreatePen.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  auto p = std::make_shared<PenObj>();
  // A negative width becomes 0, and the mask drops the top byte of the COLORREF so that only red,
  // green and blue are stored.
  p->type = OBJ_PEN, p->style = static_cast<DWORD>(style), p->width = std::max(0, width), p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(AddObj(p));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only the x member of the width is used.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD cStyle, const DWORD* pStyle) {
  if (!lb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  int kind = static_cast<int>(style & PS_STYLE_MASK);
  // A cosmetic pen must have width 1. A user style needs 1 to 16 dash entries and a pointer to
  // them, while other styles must come with a count of 0. PS_ALTERNATE is accepted for cosmetic
  // pens only.
  if ((!geometric && width != 1) || (kind == PS_USERSTYLE && (cStyle == 0 || cStyle > 16 || !pStyle)) ||
      (kind != PS_USERSTYLE && cStyle != 0) || (kind == PS_ALTERNATE && geometric)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<PenObj>();
  p->type = OBJ_EXTPEN, p->ext = true, p->style = style, p->width = static_cast<int>(width);
  p->color = lb->lbColor & 0xFFFFFF, p->brushStyle = lb->lbStyle, p->hatch = lb->lbHatch;
  // The dash lengths are copied, so the caller's array need not outlive the call.
  if (kind == PS_USERSTYLE) p->user.assign(pStyle, pStyle + cStyle);
  // A null brush turns the pen into a null pen but leaves its type, cap and join bits:
  // PS_GEOMETRIC | PS_DASH, 0x10001, becomes 0x10005.
  if (lb->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  return static_cast<HPEN>(AddObj(p));
}

// --- brushes -------------------------------------------------------------------------------
HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObj>();
  b->type = OBJ_BRUSH, b->style = BS_SOLID, b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(AddObj(b));
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_shared<BrushObj>();
  b->type = OBJ_BRUSH, b->style = BS_HATCHED, b->color = color & 0xFFFFFF, b->hatch = hatch;
  return static_cast<HBRUSH>(AddObj(b));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
  auto src = GetObj<BitmapObj>(hbm, OBJ_BITMAP);
  if (!src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The brush keeps its own copy: the bitmap may be deleted afterwards.
  auto copy = NewBitmap(src->w, src->h, src->bpp);
  if (!copy) return nullptr;
  // The application may have written to the section's buffer since the last pull, and the copy
  // below reads the surface only.
  src->PullFromDib();
  cairo_t* cr = cairo_create(copy->surf);
  cairo_set_source_surface(cr, src->surf, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  auto b = std::make_shared<BrushObj>();
  b->type = OBJ_BRUSH, b->style = BS_PATTERN, b->pattern = copy;
  return static_cast<HBRUSH>(AddObj(b));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The meaning of lbHatch follows the style: a hatch index for BS_HATCHED, a bitmap handle for
  // BS_PATTERN. The null brush is built in place, without a colour, because it has no create
  // function of its own to forward to.
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_NULL: {
      auto b = std::make_shared<BrushObj>();
      b->type = OBJ_BRUSH, b->style = BS_NULL;
      return static_cast<HBRUSH>(AddObj(b));
    }
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// --- fonts --------------------------------------------------------------------------------
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_shared<FontObj>();
  f->type = OBJ_FONT, f->lf = *lf;
  // A caller's face name may fill the whole array without a terminator; ending it here lets later
  // code treat it as a C string.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObj(f));
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTA a;
  // The narrow and wide structures have the same layout up to the face name, so those fields are
  // copied as one block and just the name is converted.
  std::memcpy(&a, lf, offsetof(LOGFONTA, lfFaceName));
  int n = 0;
  while (n < LF_FACESIZE && lf->lfFaceName[n]) ++n;
  std::string face = Utf16To8(lf->lfFaceName, n);
  // The block copy left this array uninitialised. Zeroing it supplies the terminator that strncpy
  // omits when the UTF-8 name reaches the 31-byte limit.
  std::memset(a.lfFaceName, 0, LF_FACESIZE);
  std::strncpy(a.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectA(&a);
}

HFONT WINAPI CreateFontA(int h, int w, int esc, int orient, int weight, DWORD italic, DWORD underline, DWORD strike,
                         DWORD charset, DWORD outPrec, DWORD clipPrec, DWORD quality, DWORD pitch, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = h, lf.lfWidth = w, lf.lfEscapement = esc, lf.lfOrientation = orient, lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic), lf.lfUnderline = static_cast<BYTE>(underline),
  lf.lfStrikeOut = static_cast<BYTE>(strike);
  lf.lfCharSet = static_cast<BYTE>(charset), lf.lfOutPrecision = static_cast<BYTE>(outPrec),
  lf.lfClipPrecision = static_cast<BYTE>(clipPrec), lf.lfQuality = static_cast<BYTE>(quality),
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch);
  // With a null face the zeroed structure keeps an empty name.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// --- bitmaps ------------------------------------------------------------------------------
static void SetRowsFromDdb(BitmapObj& b, const uint8_t* bits) {
  // Device-dependent rows: word aligned, top-down.
  int stride = ((b.w * b.bpp + 15) / 16) * 2;
  uint8_t* d = cairo_image_surface_get_data(b.surf);
  int ds = cairo_image_surface_get_stride(b.surf);
  for (int y = 0; y < b.h; ++y) {
    const uint8_t* s = bits + static_cast<size_t>(y) * stride;
    uint32_t* row = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * ds);
    for (int x = 0; x < b.w; ++x) {
      uint32_t v = 0;
      if (b.bpp == 1) v = ((s[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
      else if (b.bpp == 24) v = s[x * 3] | (s[x * 3 + 1] << 8) | (s[x * 3 + 2] << 16);
      else if (b.bpp == 32) v = s[x * 4] | (s[x * 4 + 1] << 8) | (s[x * 4 + 2] << 16);
      else if (b.bpp == 16) {
        // The 16-bit form has five bits per channel, blue lowest, and bit 15 is ignored. Each
        // channel moves to the top of its byte, so 0x7FFF becomes 0xF8F8F8 and pure green, 0x03E0,
        // becomes 0x00F800.
        uint16_t p = static_cast<uint16_t>(s[x * 2] | (s[x * 2 + 1] << 8));
        v = ((p & 31) << 3) | (((p >> 5) & 31) << 11) | (((p >> 10) & 31) << 19);
      }
      row[x] = 0xFF000000u | v;
    }
  }
  cairo_surface_mark_dirty(b.surf);
}

HBITMAP WINAPI CreateBitmap(int w, int h, UINT planes, UINT bpp, const VOID* bits) {
  // The limit of 32767 also keeps the row size in bits, at most 32767 * 32, well within an int.
  if (w < 0 || h < 0 || planes != 1 || w > 32767 || h > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty size yields the shared 1x1 monochrome bitmap rather than an error. Since it is a
  // stock object, the caller's later DeleteObject does it no harm.
  if (w == 0 || h == 0) return static_cast<HBITMAP>(Stock(20));
  // Rounds the depth up to the next supported one: 0 becomes 1, 2 becomes 4 and 15 becomes 16.
  int depth = bpp <= 1 ? 1 : bpp <= 4 ? 4 : bpp <= 8 ? 8 : bpp <= 16 ? 16 : bpp <= 24 ? 24 : 32;
  auto b = NewBitmap(w, h, depth);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bits) SetRowsFromDdb(*b, static_cast<const uint8_t*>(bits));
  return static_cast<HBITMAP>(AddObj(b));
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  auto dc = GetDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (cx == 0 || cy == 0) return static_cast<HBITMAP>(Stock(20));
  // A memory DC passes on the depth of its selected bitmap, so one that holds a monochrome bitmap
  // produces another monochrome one. Other DCs give 32 bits.
  int bpp = dc->kind == DcKind::Memory && dc->bitmap.p ? dc->bitmap.p->bpp : 32;
  return CreateBitmap(std::abs(cx), std::abs(cy), 1, static_cast<UINT>(bpp), nullptr);
}

// Checks what the DIB calls rely on before they compute sizes or read rows. A negative height is
// valid and means top-down rows; zero is not. Depths other than 1, 4, 8, 24 and 32 are refused.
static bool ValidInfo(const BITMAPINFO* bi) {
  if (!bi || bi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
  const auto& h = bi->bmiHeader;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32767 || std::abs(h.biHeight) > 32767) return false;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
  return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 || h.biBitCount == 32;
}

// Copies the colour table of a header already checked by ValidInfo; depths above 8 have none. A
// count of 0 means a full table, 16 entries at 4 bits, and a larger count is capped, so 300 at 8
// bits reads 256.
static std::vector<RGBQUAD> PaletteOf(const BITMAPINFO* bi) {
  std::vector<RGBQUAD> pal;
  int bpp = bi->bmiHeader.biBitCount;
  if (bpp > 8) return pal;
  int n = bi->bmiHeader.biClrUsed ? static_cast<int>(std::min<DWORD>(bi->bmiHeader.biClrUsed, 1u << bpp)) : 1 << bpp;
  // The table starts after biSize bytes, which also finds it behind headers longer than
  // BITMAPINFOHEADER.
  const RGBQUAD* q = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(bi) + bi->bmiHeader.biSize);
  pal.assign(q, q + n);
  return pal;
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* bi, UINT, VOID** ppv, HANDLE, DWORD) {
  if (!ValidInfo(bi)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto& hd = bi->bmiHeader;
  int w = hd.biWidth, h = std::abs(hd.biHeight), bpp = hd.biBitCount;
  auto b = std::make_shared<BitmapObj>();
  b->type = OBJ_BITMAP, b->w = w, b->h = h, b->bpp = bpp, b->dib = true, b->dibHeader = hd;
  // Only the basic header is stored, so its size field must say so even when the caller passed a
  // longer one.
  b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
  b->palette = PaletteOf(bi);
  // The product is computed in size_t because it can exceed an int: 32767 by 32767 at 32 bits is
  // 131068 * 32767 = 4294705156 bytes. That still fits the DWORD in biSizeImage.
  size_t size = static_cast<size_t>(DibStride(w, bpp)) * h;
  b->dibHeader.biSizeImage = static_cast<DWORD>(size);
  b->dibBits = new (std::nothrow) uint8_t[size]();
  if (!b->dibBits) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bpp == 32 && hd.biHeight < 0) {
    // Top-down 32-bit pixels are exactly the raster's layout: share the memory.
    b->dibShared = true;
    b->surf = cairo_image_surface_create_for_data(b->dibBits, CAIRO_FORMAT_RGB24, w, h, w * 4);
  } else {
    b->surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // The new buffer is all zeros, which for palette depths means index 0, so this pull gives the
    // surface the colour of palette entry 0.
    b->PullFromDib();
  }
  // The pointer stays owned by the bitmap and is valid until the object is destroyed, which may be
  // later than DeleteObject if a DC still holds it.
  if (ppv) *ppv = b->dibBits;
  return static_cast<HBITMAP>(AddObj(b));
}

int WINAPI SetDIBits(HDC, HBITMAP hbm, UINT start, UINT lines, const VOID* bits, const BITMAPINFO* bi, UINT) {
  auto b = GetObj<BitmapObj>(hbm, OBJ_BITMAP);
  if (!b || b->stock || !bits || !ValidInfo(bi)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto& hd = bi->bmiHeader;
  int bpp = hd.biBitCount, w = hd.biWidth, h = std::abs(hd.biHeight), stride = DibStride(w, bpp);
  auto pal = PaletteOf(bi);
  // Brings in the application's own writes first. Otherwise the push at the end would overwrite
  // them in rows and columns this call does not set.
  b->PullFromDib();
  cairo_surface_flush(b->surf);
  uint8_t* d = cairo_image_surface_get_data(b->surf);
  int ds = cairo_image_surface_get_stride(b->surf);
  const uint8_t* src = static_cast<const uint8_t*>(bits);
  int done = 0;
  for (UINT i = 0; i < lines && start + i < static_cast<UINT>(h); ++i) {
    int dibRow = static_cast<int>(start + i);                    // scan line in DIB order
    int y = hd.biHeight > 0 ? h - 1 - dibRow : dibRow;            // top-down row
    if (y >= b->h) continue;
    // The caller's buffer begins at scan line start, so rows are indexed by i and not by dibRow.
    const uint8_t* s = src + static_cast<size_t>(i) * stride;
    uint32_t* row = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * ds);
    for (int x = 0; x < std::min(w, b->w); ++x) {
      uint32_t v;
      if (bpp == 32) v = s[x * 4] | (s[x * 4 + 1] << 8) | (s[x * 4 + 2] << 16);
      else if (bpp == 24) v = s[x * 3] | (s[x * 3 + 1] << 8) | (s[x * 3 + 2] << 16);
      else {
        int idx = bpp == 8 ? s[x] : bpp == 4 ? ((s[x / 2] >> ((x & 1) ? 0 : 4)) & 15) : ((s[x / 8] >> (7 - x % 8)) & 1);
        RGBQUAD q = idx < static_cast<int>(pal.size()) ? pal[idx] : RGBQUAD{0, 0, 0, 0};
        v = q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16);
      }
      row[x] = 0xFF000000u | v;
    }
    ++done;
  }
  cairo_surface_mark_dirty(b->surf);
  b->PushToDib();
  return done;
}

int WINAPI GetDIBits(HDC, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bi, UINT) {
  auto b = GetObj<BitmapObj>(hbm, OBJ_BITMAP);
  if (!b || !bi || bi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& hd = bi->bmiHeader;
  // Without a buffer this is a query. A zero bit count asks for the format, answered as 1 bit for
  // monochrome bitmaps and 32 for others; a header already filled in just gets its image size. The
  // bitmap's height is returned.
  if (!bits) {
    if (hd.biBitCount == 0) {
      hd.biWidth = b->w, hd.biHeight = b->h, hd.biPlanes = 1;
      hd.biBitCount = static_cast<WORD>(b->bpp == 1 ? 1 : 32);
      hd.biCompression = BI_RGB;
    }
    hd.biSizeImage = static_cast<DWORD>(DibStride(hd.biWidth, hd.biBitCount) * std::abs(hd.biHeight));
    return b->h;
  }
  int bpp = hd.biBitCount;
  if (bpp != 1 && bpp != 24 && bpp != 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int w = hd.biWidth, h = std::abs(hd.biHeight), stride = DibStride(w, bpp);
  if (w <= 0 || h == 0) return 0;
  if (bpp == 1) {
    // One-bit output uses a fixed table of black and white, matching the loop below, where only
    // exact white sets a bit and any other colour becomes 0.
    RGBQUAD* q = bi->bmiColors;
    q[0] = RGBQUAD{0, 0, 0, 0};
    q[1] = RGBQUAD{255, 255, 255, 0};
  }
  b->PullFromDib();
  cairo_surface_flush(b->surf);
  const uint8_t* d = cairo_image_surface_get_data(b->surf);
  int ds = cairo_image_surface_get_stride(b->surf);
  uint8_t* out = static_cast<uint8_t*>(bits);
  int done = 0;
  for (UINT i = 0; i < lines && start + i < static_cast<UINT>(h); ++i) {
    int dibRow = static_cast<int>(start + i);
    int y = hd.biHeight > 0 ? h - 1 - dibRow : dibRow;
    uint8_t* s = out + static_cast<size_t>(i) * stride;
    // Clearing the row first lets the 1-bit case just set bits, zeroes the padding and the fourth
    // byte of 32-bit pixels, and leaves defined contents where the DIB is larger than the bitmap.
    // Rows past the bitmap are cleared but not counted.
    std::memset(s, 0, stride);
    if (y >= b->h) continue;
    const uint32_t* row = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * ds);
    for (int x = 0; x < std::min(w, b->w); ++x) {
      uint32_t v = row[x];
      if (bpp == 32) s[x * 4] = v & 255, s[x * 4 + 1] = (v >> 8) & 255, s[x * 4 + 2] = (v >> 16) & 255;
      else if (bpp == 24) s[x * 3] = v & 255, s[x * 3 + 1] = (v >> 8) & 255, s[x * 3 + 2] = (v >> 16) & 255;
      else if ((v & 0xFFFFFF) == 0xFFFFFF) s[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    ++done;
  }
  hd.biSizeImage = static_cast<DWORD>(stride * h);
  return done;
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bih, DWORD init, const VOID* bits,
                              const BITMAPINFO* bi, UINT usage) {
  if (!bih) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP h = CreateCompatibleBitmap(hdc, bih->biWidth, std::abs(bih->biHeight));
  if (h && (init & CBM_INIT) && bits && bi) SetDIBits(hdc, h, 0, static_cast<UINT>(std::abs(bih->biHeight)), bits, bi, usage);
  return h;
}

LONG WINAPI GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID out) {
  auto b = GetObj<BitmapObj>(hbm, OBJ_BITMAP);
  if (!b || !out || cb <= 0) return 0;
  int stride = ((b->w * 32 + 15) / 16) * 2;
  cairo_surface_flush(b->surf);
  const uint8_t* d = cairo_image_surface_get_data(b->surf);
  int ds = cairo_image_surface_get_stride(b->surf);
  LONG n = 0;
  // Copies whole rows only. With rows of 12 bytes and room for 30, two rows are copied and 24 is
  // returned.
  for (int y = 0; y < b->h && n + stride <= cb; ++y, n += stride) std::memcpy(static_cast<uint8_t*>(out) + n, d + y * ds, stride);
  return n;
}

BOOL WINAPI GetBitmapDimensionEx(HBITMAP hbm, LPSIZE sz) {
  auto b = GetObj<BitmapObj>(hbm, OBJ_BITMAP);
  if (!b) return FALSE;
  if (sz) *sz = SIZE{0, 0};
  return TRUE;
}

// Drawing goes to the surface, so sections with a separate buffer need this push before the
// application can read the result through its pointer. Shared sections already show it.
BOOL WINAPI GdiFlush() {
  g_objects.ForEach([](uint32_t, const std::shared_ptr<Obj>& o) {
    if (o->type == OBJ_BITMAP) {
      auto* b = static_cast<BitmapObj*>(o.get());
      if (b->dib && !b->dibShared) b->PushToDib();
    }
  });
  return TRUE;
}

// --- GetObject ------------------------------------------------------------------------------
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  auto o = g_objects.Get(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A null pointer asks for the size needed. Otherwise the data is cut to the caller's count, and
  // a count of zero or less copies nothing and returns 0.
  auto give = [&](const void* data, int size) {
    if (!pv) return size;
    int n = std::min(c, size);
    if (n <= 0) return 0;
    std::memcpy(pv, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: {
      auto* p = static_cast<PenObj*>(o.get());
      LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
      return give(&lp, sizeof(lp));
    }
    case OBJ_EXTPEN: {
      auto* p = static_cast<PenObj*>(o.get());
      // EXTLOGPEN declares one style entry, so the buffer has room for at least one even when the
      // pen has none. The size given back counts only the real entries.
      size_t n = offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * std::max<size_t>(1, p->user.size());
      std::vector<uint8_t> buf(n);
      auto* e = reinterpret_cast<EXTLOGPEN*>(buf.data());
      e->elpPenStyle = p->style, e->elpWidth = static_cast<DWORD>(p->width), e->elpBrushStyle = p->brushStyle;
      e->elpColor = p->color, e->elpHatch = p->hatch, e->elpNumEntries = static_cast<DWORD>(p->user.size());
      for (size_t i = 0; i < p->user.size(); ++i) e->elpStyleEntry[i] = p->user[i];
      return give(buf.data(), static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * p->user.size()));
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushObj*>(o.get());
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      return give(&lb, sizeof(lb));
    }
    case OBJ_FONT: return give(&static_cast<FontObj*>(o.get())->lf, sizeof(LOGFONTA));
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObj*>(o.get());
      // The larger structure is given only to callers with room for it. A smaller count, or a size
      // query with a null pointer, is answered with BITMAP.
      if (b->dib && pv && c >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = BITMAP{0, b->w, b->h, DibStride(b->w, b->bpp), 1, static_cast<WORD>(b->bpp), b->dibBits};
        ds.dsBmih = b->dibHeader;
        return give(&ds, sizeof(ds));
      }
      int wb = ((b->w * b->bpp + 15) / 16) * 2;
      // DIB rows are padded to 4 bytes, others to 2: nine pixels at 1 bit take 4 bytes in a
      // section and 2 in a plain bitmap.
      if (b->dib) wb = DibStride(b->w, b->bpp);
      BITMAP bm{0, b->w, b->h, wb, 1, static_cast<WORD>(b->bpp), b->dib ? b->dibBits : nullptr};
      return give(&bm, sizeof(bm));
    }
    case OBJ_PAL: {
      WORD n = 20;
      return give(&n, sizeof(n));
    }
    default: return 0;
  }
}

// --- regions --------------------------------------------------------------------------------
static HRGN AddRgn(Region r) {
  auto o = std::make_shared<RegionObj>();
  o->type = OBJ_REGION, o->rgn = std::move(r);
  return static_cast<HRGN>(AddObj(o));
}
static std::shared_ptr<RegionObj> Rgn(HRGN h) { return GetObj<RegionObj>(h, OBJ_REGION); }

HRGN WINAPI CreateRectRgn(int l, int t, int r, int b) { return AddRgn(RgnFromRect(l, t, r, b)); }
HRGN WINAPI CreateRectRgnIndirect(const RECT* r) {
  if (!r) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}
HRGN WINAPI CreateEllipticRgn(int l, int t, int r, int b) { return AddRgn(RgnEllipse(l, t, r, b)); }
HRGN WINAPI CreateEllipticRgnIndirect(const RECT* r) {
  if (!r) return nullptr;
  return CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}
HRGN WINAPI CreatePolygonRgn(const POINT* p, int n, int mode) {
  if (!p || n < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddRgn(RgnPolygon(p, n, mode));
}

// The destination must be an existing region; its contents are replaced and its handle stays. It
// may also be one of the sources, because the result is complete before it is assigned. RGN_COPY
// never looks at s2, so that handle may be null.
int WINAPI CombineRgn(HRGN dst, HRGN s1, HRGN s2, int mode) {
  auto d = Rgn(dst), a = Rgn(s1);
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
  } else {
    auto b = Rgn(s2);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return ERROR;
    }
    d->rgn = RgnCombine(a->rgn, b->rgn, mode);
  }
  return RgnKind(d->rgn);
}

BOOL WINAPI SetRectRgn(HRGN h, int l, int t, int r, int b) {
  auto g = Rgn(h);
  if (!g) return FALSE;
  g->rgn = RgnFromRect(l, t, r, b);
  return TRUE;
}
int WINAPI OffsetRgn(HRGN h, int x, int y) {
  auto g = Rgn(h);
  if (!g) return ERROR;
  RgnOffset(g->rgn, x, y);
  return RgnKind(g->rgn);
}
BOOL WINAPI PtInRegion(HRGN h, int x, int y) {
  auto g = Rgn(h);
  return g && RgnContains(g->rgn, x, y);
}
BOOL WINAPI RectInRegion(HRGN h, const RECT* r) {
  auto g = Rgn(h);
  if (!g || !r) return FALSE;
  // The corners may come in either order, so they are sorted first: (10, 10, 0, 0) is tested as
  // (0, 0, 10, 10).
  RECT n{std::min(r->left, r->right), std::min(r->top, r->bottom), std::max(r->left, r->right), std::max(r->top, r->bottom)};
  return RgnIntersectsRect(g->rgn, n);
}
int WINAPI GetRgnBox(HRGN h, LPRECT r) {
  auto g = Rgn(h);
  if (!g || !r) return ERROR;
  *r = RgnBox(g->rgn);
  return RgnKind(g->rgn);
}
BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
  auto x = Rgn(a), y = Rgn(b);
  // ERROR is 0, so an invalid handle reads as "not equal" to the caller.
  if (!x || !y) return ERROR;
  return RgnEqual(x->rgn, y->rgn);
}
