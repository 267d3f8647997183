// Pictures of the model or of its selection for outside callers: one
// enhanced metafile recorded by the view's own drawing, and the Windows
// metafile and the bitmap converted from it. Every handle handed out is the
// caller's; on a failure nothing half-made is.
#include <windows.h>

#include <vector>

#include "YModelView.h"

namespace {

// The reference device of one export, gone with it.
class DisplayDC : public CDC {
 public:
  DisplayDC() { CreateDC("DISPLAY", NULL, NULL, NULL); }
  ~DisplayDC() override { DeleteDC(); }
};

CRect Scaled(CRect r, int percent) {
  return CRect(MulDiv(r.left, percent, 100), MulDiv(r.top, percent, 100), MulDiv(r.right, percent, 100),
               MulDiv(r.bottom, percent, 100));
}

// The Windows metafile of `emf` (which stays the caller's); NULL when the
// memory or the conversion fails.
HMETAFILE ToWinMetaFile(HENHMETAFILE emf) {
  DisplayDC ref;
  const UINT size = GetWinMetaFileBits(emf, 0, NULL, MM_ANISOTROPIC, ref.GetSafeHdc());
  if (size == 0) return NULL;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (h == NULL) return NULL;
  HMETAFILE wmf = NULL;
  if (auto* bits = static_cast<BYTE*>(GlobalLock(h))) {
    if (GetWinMetaFileBits(emf, size, bits, MM_ANISOTROPIC, ref.GetSafeHdc()) == size)
      wmf = SetMetaFileBitsEx(size, bits);
    GlobalUnlock(h);
  }
  GlobalFree(h);
  return wmf;
}

// `emf` played at the top-left of a white bitmap of the HIMETRIC rectangle in
// display pixels, with the margins (left, top, right, bottom) added around.
HBITMAP ToBitmap(HENHMETAFILE emf, const CRect& himetric, const CRect& margins) {
  DisplayDC ref;
  const double pxPerMmX = double(ref.GetDeviceCaps(HORZRES)) / ref.GetDeviceCaps(HORZSIZE);
  const double pxPerMmY = double(ref.GetDeviceCaps(VERTRES)) / ref.GetDeviceCaps(VERTSIZE);
  const CRect px(int(himetric.left * pxPerMmX / 100), int(himetric.top * pxPerMmY / 100),
                 int(himetric.right * pxPerMmX / 100), int(himetric.bottom * pxPerMmY / 100));
  const int w = px.Width() + margins.left + margins.right + 1;
  const int h = px.Height() + margins.top + margins.bottom + 1;
  if (w <= 0 || h <= 0) return NULL;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&ref, w, h)) return NULL;
  CDC mem;
  if (!mem.CreateCompatibleDC(&ref)) return NULL;
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  const CRect target(0, 0, px.Width(), px.Height());
  mem.PlayMetaFile(emf, &target);
  mem.SelectObject(old);
  mem.DeleteDC();
  return static_cast<HBITMAP>(bitmap.Detach());
}

}  // namespace

CRect YModelView::PictureBounds(int selectionOnly) {
  CRect bounds(0, 0, 0, 0);
  auto add = [&bounds](YHasPlacingRep* rep) {
    CRect r = rep->GetUpdateRect();
    r.NormalizeRect();
    bounds.UnionRect(&bounds, &r);
  };
  if (selectionOnly) {
    for (YHasPlacingRep* rep : m_selection) add(rep);
  } else {
    for (YHasPlacingRep* rep : m_reps) add(rep);
  }
  return bounds;
}

// Recorded at the model's own scale (0.1 mm, y downwards as in the view), with
// the bounds' top-left at the picture's origin and the frame the bounds' size,
// so another program shows the picture at its size.
long YModelView::GetEnhMetaFileA(HENHMETAFILE& out, CRect& rect, int selectionOnly) {
  out = NULL;
  DisplayDC ref;
  ref.SetMapMode(MM_LOMETRIC);
  CRect bounds = PictureBounds(selectionOnly);
  rect = CRect(bounds.left * 10, bounds.top * 10, bounds.right * 10, bounds.bottom * 10);
  bounds.right += 1;
  bounds.bottom += 1;
  const CRect frame(0, 0, bounds.Width() * 10, bounds.Height() * 10);
  CMetaFileDC mf;
  if (!mf.CreateEnhanced(&ref, NULL, &frame, NULL)) return 0;
  mf.SetMapMode(MM_LOMETRIC);
  const CSize window = mf.GetWindowExt();
  const CSize viewport = mf.GetViewportExt();
  mf.SetMapMode(MM_ANISOTROPIC);
  // The metric extents with y turned to run downwards, as the model's does.
  mf.SetWindowExt(window.cx, window.cy < 0 ? -window.cy : window.cy);
  mf.SetViewportExt(viewport.cx, viewport.cy < 0 ? -viewport.cy : viewport.cy);
  mf.SetWindowOrg(bounds.left, bounds.top);
  mf.IntersectClipRect(&bounds);
  ZNVDrawParam param{};
  param.gridOverWholeArea = 1;
  param.limit = bounds;
  if (!bounds.IsRectEmpty()) {
    for (YHasPlacingRep* rep : m_reps) {
      CRect meet;
      CRect r = rep->GetUpdateRect();
      r.NormalizeRect();
      if (meet.IntersectRect(&r, &bounds)) rep->UpdatePlacedItems(GetCenterTextAlign(), 1, &mf);
    }
    Draw(&mf, &param);
  }
  out = mf.CloseEnhanced();
  return 0;
}

long YModelView::GetMetaFileA(HMETAFILE& out, CRect& rect, int selectionOnly, int percent) {
  out = NULL;
  HENHMETAFILE emf = NULL;
  if (GetEnhMetaFileA(emf, rect, selectionOnly) != 0 || emf == NULL) return 1;
  rect = Scaled(rect, percent);
  out = ToWinMetaFile(emf);
  DeleteEnhMetaFile(emf);
  return out != NULL ? 0 : 1;
}

long YModelView::GetBitmap(HBITMAP& out, CRect& rect, int selectionOnly, int percent) {
  out = NULL;
  const CRect margins = rect;
  HENHMETAFILE emf = NULL;
  if (GetEnhMetaFileA(emf, rect, selectionOnly) != 0 || emf == NULL) return 1;
  rect = Scaled(rect, percent);
  out = ToBitmap(emf, rect, margins);
  DeleteEnhMetaFile(emf);
  return out != NULL ? 0 : 1;
}

BOOL YModelView::GetGraphic(HBITMAP& bitmap, HMETAFILE& wmf, CRect& rect, int selectionOnly) {
  bitmap = NULL;
  wmf = NULL;
  const CRect margins = rect;
  HENHMETAFILE emf = NULL;
  if (GetEnhMetaFileA(emf, rect, selectionOnly) != 0 || emf == NULL) return FALSE;
  rect = Scaled(rect, GetAktZoom());
  HMETAFILE w = ToWinMetaFile(emf);
  HBITMAP b = w != NULL ? ToBitmap(emf, rect, margins) : NULL;
  DeleteEnhMetaFile(emf);
  if (b == NULL) {
    if (w != NULL) DeleteMetaFile(w);
    return FALSE;
  }
  bitmap = b;
  wmf = w;
  return TRUE;
}
