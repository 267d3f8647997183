// Image lists: images of one size kept as pixels, with the transparency of a mask
// or of a mask colour.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

// What an HIMAGELIST points to. Pictures are held as plain pixels, not as GDI bitmaps, so callers
// may delete a bitmap once it has been added.
struct _IMAGELIST {
  int cx = 16, cy = 16;
  UINT flags = 0;
  int grow = 4;
  COLORREF bk = CLR_NONE;
  struct Image {
    // Both vectors hold cx * cy entries row by row: pixel (x, y) is at y * cx + x. DrawEx indexes
    // them without a check, so code that adds an image must fill both to that size.
    std::vector<COLORREF> px;
    std::vector<bool> clear;  // transparent pixels
  };
  std::vector<Image> images;
};

namespace {
// Handles enter this set in ImageList_Create and leave it in ImageList_Destroy. Being a function's
// static, it is built at first use and does not depend on the order in which globals are
// constructed.
std::set<HIMAGELIST>& Live() {
  static std::set<HIMAGELIST> s;
  return s;
}
// The handle is looked up by value and not dereferenced, so a destroyed or foreign one is refused
// with ERROR_INVALID_HANDLE.
_IMAGELIST* Get(HIMAGELIST h) {
  if (!h || !Live().count(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return h;
}

// Cuts a bitmap into images; a mask bitmap or a mask colour gives transparency.
int AddImages(_IMAGELIST* il, HBITMAP hbm, HBITMAP mask, bool useColor, COLORREF maskColor, int at = -1) {
  BITMAP bm{};
  if (!hbm || !GetObjectA(hbm, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return -1;
  HDC dc = CreateCompatibleDC(nullptr);
  HDC mdc = mask ? CreateCompatibleDC(nullptr) : nullptr;
  HGDIOBJ old = SelectObject(dc, hbm);
  HGDIOBJ oldm = mdc ? SelectObject(mdc, mask) : nullptr;
  // Whole images only: a bitmap 70 wide with cx 16 gives 4, and the last 6 columns are left out.
  // One narrower than cx still gives 1.
  int count = std::max(1, static_cast<int>(bm.bmWidth / il->cx));
  // With at = -1 the images are appended and the index of the first new one is returned; otherwise
  // at itself is returned.
  int first = at >= 0 ? at : static_cast<int>(il->images.size());
  for (int n = 0; n < count; ++n) {
    _IMAGELIST::Image img;
    img.px.resize(static_cast<size_t>(il->cx * il->cy));
    img.clear.resize(img.px.size());
    for (int y = 0; y < il->cy; ++y) {
      for (int x = 0; x < il->cx; ++x) {
        size_t k = static_cast<size_t>(y * il->cx + x);
        int sx = n * il->cx + x;
        // Where the bitmap is smaller than the image, the rest is transparent: a 10x10 bitmap in a
        // 16x16 list fills the top left corner.
        if (sx >= bm.bmWidth || y >= bm.bmHeight) {
          img.clear[k] = true;
          continue;
        }
        COLORREF c = GetPixel(dc, sx, y);
        img.px[k] = c;
        // White in the mask means transparent, the same rule by which ILD_MASK draws. The
        // comparison is exact, so any other shade counts as opaque.
        if (mdc) img.clear[k] = GetPixel(mdc, sx, y) == RGB(255, 255, 255);
        else if (useColor) img.clear[k] = c == maskColor;
      }
    }
    // A replacement takes just the first image; without the break the rest of a wide bitmap would
    // be appended to the list.
    if (at >= 0 && n == 0 && at < static_cast<int>(il->images.size())) {
      il->images[static_cast<size_t>(at)] = std::move(img);
      break;
    }
    il->images.push_back(std::move(img));
  }
  // The bitmaps still belong to the caller and must be selected out, since GDI does not delete a
  // bitmap that is selected into a DC.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (mdc) {
    SelectObject(mdc, oldm);
    DeleteDC(mdc);
  }
  return first;
}
}  // namespace

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  // The upper limit also keeps cx * cy inside an int: 4096 * 4096 is 16777216.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* il = new _IMAGELIST;
  il->cx = cx, il->cy = cy, il->flags = flags, il->grow = std::max(1, grow);
  // The initial count only reserves room; the new list holds no images.
  il->images.reserve(static_cast<size_t>(std::clamp(initial, 0, 1024)));
  Live().insert(il);
  return il;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST h) {
  if (!Get(h)) return FALSE;
  // Leaving the live set is what makes later calls with this handle fail in Get.
  Live().erase(h);
  delete h;
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST h) {
  auto* il = Get(h);
  return il ? static_cast<int>(il->images.size()) : 0;
}

BOOL WINAPI ImageList_SetImageCount(HIMAGELIST h, UINT n) {
  auto* il = Get(h);
  if (!il) return FALSE;
  // Images gained by growing are wholly transparent; shrinking drops images from the end.
  _IMAGELIST::Image blank;
  blank.px.assign(static_cast<size_t>(il->cx * il->cy), 0);
  blank.clear.assign(blank.px.size(), true);
  il->images.resize(n, blank);
  return TRUE;
}

int WINAPI ImageList_Add(HIMAGELIST h, HBITMAP hbm, HBITMAP mask) {
  auto* il = Get(h);
  // A list made without ILC_MASK ignores the mask, so its pixels inside the bitmap are opaque.
  return il ? AddImages(il, hbm, (il->flags & ILC_MASK) ? mask : nullptr, false, 0) : -1;
}

int WINAPI ImageList_AddMasked(HIMAGELIST h, HBITMAP hbm, COLORREF mask) {
  auto* il = Get(h);
  // Pixels exactly equal to the mask colour become transparent.
  return il ? AddImages(il, hbm, nullptr, true, mask) : -1;
}

BOOL WINAPI ImageList_Replace(HIMAGELIST h, int i, HBITMAP hbm, HBITMAP mask) {
  auto* il = Get(h);
  // The range is checked here because AddImages would append for an index past the end.
  if (!il || i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  return AddImages(il, hbm, mask, false, 0, i) >= 0;
}

// A negative index appends the icon, an existing one replaces that image; the result is the
// image's index or -1.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST h, int i, HICON icon) {
  auto* il = Get(h);
  ICONINFO ii{};
  if (!il || !icon || !GetIconInfo(icon, &ii)) return -1;
  if (i >= static_cast<int>(il->images.size())) return -1;
  HBITMAP colour = ii.hbmColor ? ii.hbmColor : ii.hbmMask, mask = ii.hbmColor ? ii.hbmMask : nullptr;
  // An icon is one picture: one of another size is scaled to the list's, not cut into several.
  BITMAP bm{};
  if (colour && GetObjectA(colour, sizeof bm, &bm) && (bm.bmWidth != il->cx || bm.bmHeight != il->cy)) {
    // Takes over the bitmap it is given: the old one is deleted and a new one of the list's size
    // returned. Null stays null.
    auto scaled = [&](HBITMAP from) -> HBITMAP {
      if (!from) return nullptr;
      // The new bitmap must be compatible with the screen: one made for a fresh memory DC would be
      // monochrome.
      HDC screen = GetDC(nullptr);
      HBITMAP to = CreateCompatibleBitmap(screen, il->cx, il->cy);
      ReleaseDC(nullptr, screen);
      HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
      HGDIOBJ os = SelectObject(src, from), od = SelectObject(dst, to);
      // COLORONCOLOR drops lines instead of blending them, so a mask stays pure black and white,
      // as the exact test in AddImages needs.
      SetStretchBltMode(dst, COLORONCOLOR);
      StretchBlt(dst, 0, 0, il->cx, il->cy, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      SelectObject(src, os);
      SelectObject(dst, od);
      DeleteDC(src);
      DeleteDC(dst);
      DeleteObject(from);
      return to;
    };
    colour = scaled(colour);
    mask = scaled(mask);
    // The old handles are gone by now, so the struct takes the scaled ones, which the deletes
    // below then free.
    if (ii.hbmColor) ii.hbmColor = colour, ii.hbmMask = mask;
    else ii.hbmMask = colour;
  }
  int r = AddImages(il, colour, mask, false, 0, i);
  // GetIconInfo creates these bitmaps for the caller, who has to delete them; AddImages has
  // already copied the pixels.
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return r;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST h, int i) {
  auto* il = Get(h);
  if (!il) return FALSE;
  // Index -1 empties the list and succeeds even when it is empty already.
  if (i == -1) {
    il->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  // Later images move down by one: after removing 1, the former image 2 is image 1.
  il->images.erase(il->images.begin() + i);
  return TRUE;
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST h, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF,
                             UINT style) {
  auto* il = Get(h);
  if (!il || !dc || i < 0 || i >= static_cast<int>(il->images.size())) return FALSE;
  const auto& img = il->images[static_cast<size_t>(i)];
  // A size of 0 or less means the whole image, and a larger one is cut to it: dx 40 in a list of
  // width 16 draws 16. Nothing is stretched.
  int w = dx > 0 ? std::min(dx, il->cx) : il->cx, ht = dy > 0 ? std::min(dy, il->cy) : il->cy;
  // CLR_DEFAULT takes the list's own colour. That starts as CLR_NONE, which leaves transparent
  // pixels undrawn.
  if (bk == CLR_DEFAULT) bk = il->bk;
  bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
  for (int yy = 0; yy < ht; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      size_t k = static_cast<size_t>(yy * il->cx + xx);
      bool clear = img.clear[k];
      if (style & ILD_MASK) {
        SetPixelV(dc, x + xx, y + yy, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
      } else if (!clear) {
        SetPixelV(dc, x + xx, y + yy, img.px[k]);
      } else if (!transparent) {
        SetPixelV(dc, x + xx, y + yy, bk);
      }
    }
  }
  return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST h, int i, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(h, i, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// Returns the colour that was set before, or CLR_NONE for a bad handle.
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST h, COLORREF bk) {
  auto* il = Get(h);
  if (!il) return CLR_NONE;
  COLORREF old = il->bk;
  il->bk = bk;
  return old;
}
COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST h) {
  auto* il = Get(h);
  return il ? il->bk : CLR_NONE;
}
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  auto* il = Get(h);
  if (!il) return FALSE;
  if (cx) *cx = il->cx;
  if (cy) *cy = il->cy;
  return TRUE;
}

HICON WINAPI ImageList_GetIcon(HIMAGELIST h, int i, UINT) {
  auto* il = Get(h);
  if (!il || i < 0 || i >= static_cast<int>(il->images.size())) return nullptr;
  // The list is drawn twice into one memory DC, first the picture and then the mask, and the two
  // bitmaps are joined into an icon. The caller owns the icon.
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP color = CreateBitmap(il->cx, il->cy, 1, 32, nullptr);
  HBITMAP mask = CreateBitmap(il->cx, il->cy, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(screen, color);
  // Transparent pixels are painted black because an icon's colours are XORed onto the screen
  // there; any other colour would show.
  ImageList_DrawEx(h, i, screen, 0, 0, 0, 0, RGB(0, 0, 0), CLR_NONE, ILD_NORMAL);
  SelectObject(screen, mask);
  ImageList_DrawEx(h, i, screen, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);
  SelectObject(screen, old);
  DeleteDC(screen);
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so these can go whether or not it succeeded.
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

HIMAGELIST WINAPI ImageList_LoadImageA(HINSTANCE hi, LPCSTR name, int cx, int grow, COLORREF mask, UINT, UINT) {
  HBITMAP bm = LoadBitmapA(hi, name);
  if (!bm) return nullptr;
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  // Without a width the images are taken as square: a 64x16 strip gives four of 16x16.
  if (cx <= 0) cx = info.bmHeight;
  HIMAGELIST il = ImageList_Create(cx, info.bmHeight, mask == CLR_NONE ? ILC_COLOR : ILC_MASK, 4, grow);
  if (il) {
    if (mask == CLR_NONE) ImageList_Add(il, bm, nullptr);
    else ImageList_AddMasked(il, bm, mask);
  }
  DeleteObject(bm);
  return il;
}
