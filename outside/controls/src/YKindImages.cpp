/*
 * Paints a 16 by 16 picture for each Picture value with GDI and collects them in a masked image
 * list. The constructor adds them in enum order, so a picture's value is also its index in the
 * list, and IndexOf turns an item kind into that index. The handle from List() is valid only as
 * long as the YKindImages object lives.
 */
#include "YKindImages.h"

#include <controls/ControlIds.h>
#include <windows.h>

namespace {

constexpr int kSize = 16;
// Pixels of this colour become transparent in ImageList_AddMasked, so no picture may use it as a
// fill.
constexpr COLORREF kMask = RGB(255, 0, 255);

// kCount stays last, as it is the number of pictures; a new one goes before it and needs its own
// case in Draw, or it gets the list picture.
enum Picture { kWorkspace, kServer, kDatabase, kFolder, kModel, kObject, kList, kCount };

// A filled shape with a black outline: a rectangle, or the ellipse inside it.
void Shape(HDC dc, int l, int t, int r, int b, COLORREF fill, bool oval) {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (oval) Ellipse(dc, l, t, r, b);
  else Rectangle(dc, l, t, r, b);
  // The brush has to leave the dc before it can be deleted; the stock pen needs no deleting.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}
void Box(HDC dc, int l, int t, int r, int b, COLORREF fill) { Shape(dc, l, t, r, b, fill, false); }
void Oval(HDC dc, int l, int t, int r, int b, COLORREF fill) { Shape(dc, l, t, r, b, fill, true); }

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  // LineTo leaves out the end point: a line from x 1 to 15 paints 1 to 14.
  LineTo(dc, x2, y2);
}

void Draw(HDC dc, int picture) {
  RECT all{0, 0, kSize, kSize};
  HBRUSH back = CreateSolidBrush(kMask);
  FillRect(dc, &all, back);
  DeleteObject(back);
  switch (picture) {
    case kWorkspace:
      Oval(dc, 1, 1, 15, 15, RGB(64, 128, 224));
      Line(dc, 1, 8, 15, 8);
      Line(dc, 8, 1, 8, 15);
      break;
    case kServer:
      Box(dc, 3, 1, 13, 15, RGB(192, 192, 192));
      Line(dc, 5, 4, 11, 4);
      Line(dc, 5, 7, 11, 7);
      break;
    case kDatabase:
      Box(dc, 2, 4, 14, 13, RGB(224, 192, 96));
      // Drawn after the box, so that the ellipse covers its top edge and the two look like a
      // cylinder.
      Oval(dc, 2, 1, 14, 7, RGB(240, 216, 128));
      break;
    case kFolder:
      Box(dc, 1, 3, 8, 6, RGB(240, 208, 80));
      Box(dc, 1, 5, 15, 14, RGB(248, 224, 112));
      break;
    case kModel:
      Box(dc, 1, 1, 15, 15, RGB(255, 255, 255));
      Box(dc, 3, 3, 8, 7, RGB(96, 160, 96));
      Box(dc, 9, 9, 14, 13, RGB(96, 160, 96));
      Line(dc, 5, 7, 5, 11);
      Line(dc, 5, 11, 9, 11);
      break;
    case kObject:
      Box(dc, 2, 4, 14, 12, RGB(96, 160, 96));
      break;
    default:
      Box(dc, 2, 2, 14, 14, RGB(255, 255, 255));
      // Three lines, at y 5, 8 and 11.
      for (int y = 5; y <= 11; y += 3) Line(dc, 4, y, 12, y);
      break;
  }
}

}  // namespace

int YKindImages::IndexOf(long kind) {
  switch (kind) {
    case kExplWorkspace: return kWorkspace;
    case kExplServer: return kServer;
    case kExplDatabase: return kDatabase;
    case kExplGroup: return kFolder;
    case kExplModel: return kModel;
    case kExplObjDef:
    case kExplCxnDef: return kObject;
    default: return kList;
  }
}

YKindImages::YKindImages() {
  m_list = ImageList_Create(kSize, kSize, ILC_COLOR24 | ILC_MASK, kCount, 0);
  if (!m_list) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  for (int i = 0; i < kCount; ++i) {
    // Made from the screen dc, since a fresh memory dc would give a monochrome bitmap.
    HBITMAP bmp = CreateCompatibleBitmap(screen, kSize, kSize);
    HGDIOBJ old = SelectObject(dc, bmp);
    Draw(dc, i);
    // The bitmap must be out of the dc before the image list reads it; the list copies it, so it
    // can be deleted afterwards.
    SelectObject(dc, old);
    ImageList_AddMasked(m_list, bmp, kMask);
    DeleteObject(bmp);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

YKindImages::~YKindImages() {
  if (m_list) ImageList_Destroy(m_list);
}
