// Internal model of the drawing layer: objects, device contexts, recorders and the
// raster back end. Everything here works in device pixels unless a name says so.
#pragma once

#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <cairo.h>

#include <kest/handletable.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kest::gdi {

// ---- regions: non-overlapping rectangles in bands (top to bottom, left to right) ------
struct Region {
  std::vector<RECT> rects;
};
Region RgnFromRect(int l, int t, int r, int b);
Region RgnEllipse(int l, int t, int r, int b);
Region RgnPolygon(const POINT* p, int n, int mode);
Region RgnCombine(const Region& a, const Region& b, int op);
RECT RgnBox(const Region& r);
int RgnKind(const Region& r);
bool RgnContains(const Region& r, int x, int y);
bool RgnIntersectsRect(const Region& r, const RECT& rc);
void RgnOffset(Region& r, int dx, int dy);
bool RgnEqual(const Region& a, const Region& b);

// ---- objects ------------------------------------------------------------------------
struct Obj {
  int type = 0;
  bool stock = false;
  virtual ~Obj() = default;
};
struct BitmapObj;
struct PenObj : Obj {
  DWORD style = PS_SOLID;  // full style word: kind, cap, join, type
  int width = 0;           // logical units (geometric) or 1 (cosmetic)
  COLORREF color = 0;
  bool ext = false;
  UINT brushStyle = BS_SOLID;
  ULONG_PTR hatch = 0;
  std::vector<DWORD> user;
  bool dcPen = false;
  int Kind() const { return static_cast<int>(style & PS_STYLE_MASK); }
};
struct BrushObj : Obj {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<BitmapObj> pattern;
  bool dcBrush = false;
};
struct FontObj : Obj {
  LOGFONTA lf{};
};
struct BitmapObj : Obj {
  int w = 0, h = 0, bpp = 32;
  cairo_surface_t* surf = nullptr;  // RGB24, top-down
  // DIB sections: the caller's view of the pixels.
  bool dib = false;
  BITMAPINFOHEADER dibHeader{};
  std::vector<RGBQUAD> palette;
  uint8_t* dibBits = nullptr;
  bool dibShared = false;  // dibBits is the surface's own memory
  ~BitmapObj() override;
  void PullFromDib();  // dibBits -> surface
  void PushToDib();    // surface -> dibBits
};
struct RegionObj : Obj {
  Region rgn;
};

extern HandleTable<Obj> g_objects;
template <class T>
std::shared_ptr<T> GetObj(HGDIOBJ h, int type) {
  auto o = g_objects.Get(h);
  if (!o || (type && o->type != type && !(type == OBJ_PEN && o->type == OBJ_EXTPEN))) return nullptr;
  return std::static_pointer_cast<T>(o);
}
HGDIOBJ AddObj(std::shared_ptr<Obj> o);
HGDIOBJ Stock(int i);
std::shared_ptr<BitmapObj> NewBitmap(int w, int h, int bpp);

// ---- device contexts ----------------------------------------------------------------
enum class DcKind { Display, Info, Memory, Surface, Printer, EnhMeta, Meta, Record };

struct DcCaps {
  int horzRes = 1280, vertRes = 1024, horzSize = 339, vertSize = 271;
  int logPixX = 96, logPixY = 96, bitsPixel = 32, technology = DT_RASDISPLAY;
  int physW = 0, physH = 0, physOffX = 0, physOffY = 0;
};

template <class T>
struct Sel {
  HGDIOBJ h = nullptr;
  std::shared_ptr<T> p;
};

struct DcState {
  int mapMode = MM_TEXT;
  POINT wndOrg{0, 0}, vpOrg{0, 0};
  SIZE wndExt{1, 1}, vpExt{1, 1};
  Sel<PenObj> pen;
  Sel<BrushObj> brush;
  Sel<FontObj> font;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255), textColor = 0;
  UINT textAlign = 0;
  int rop2 = R2_COPYPEN, polyFill = ALTERNATE, stretchMode = BLACKONWHITE, arcDir = AD_COUNTERCLOCKWISE;
  int graphicsMode = GM_COMPATIBLE, charExtra = 0;
  POINT cur{0, 0}, brushOrg{0, 0};
  COLORREF dcBrushColor = RGB(255, 255, 255), dcPenColor = 0;
  std::optional<Region> clip;  // device coordinates
};

struct DC;
// Receives the calls made on a metafile DC (logical coordinates, as the caller gave them).
struct Recorder {
  virtual ~Recorder() = default;
  virtual void Simple(DC& dc, DWORD emr, const int32_t* a, int n) = 0;
  virtual void Poly(DC& dc, DWORD emr16, const POINT* pts, int n, const int* counts, int ncounts) = 0;
  virtual void Select(DC& dc, HGDIOBJ h, const Obj& o) = 0;
  virtual void Deleted(HGDIOBJ h) = 0;
  virtual void Text(DC& dc, int x, int y, UINT opts, const RECT* rc, const std::u16string& w, const std::string* a,
                    const std::vector<int>& dx) = 0;
  virtual void Blt(DC& dc, int x, int y, int cx, int cy, const BitmapObj* src, int sx, int sy, int sw, int sh,
                   DWORD rop) = 0;
  virtual void AddBounds(const RECT& dev) = 0;  // inclusive device rectangle
};

struct DC {
  DcKind kind = DcKind::Display;
  DcCaps caps;
  DcState st;
  std::vector<DcState> saved;
  // Raster target (not owned unless ownsTarget) and where device (0,0) lies on it.
  cairo_surface_t* target = nullptr;
  bool ownsTarget = false;
  POINT surfOrg{0, 0};
  std::optional<Region> sysClip;  // device coordinates
  Sel<BitmapObj> bitmap;          // memory DCs
  std::unique_ptr<Recorder> rec;
  std::vector<std::string> log;
  bool logging = false;
  // cached drawing context
  cairo_t* cr = nullptr;
  uint64_t clipGen = 1, crClipGen = 0;
  std::optional<Region> effClip;  // sysClip and the DC's clip together
  // printer
  std::string portOutput, docOutput;
  bool inDoc = false, inPage = false;
  int pages = 0;
  ~DC();
  bool IsMeta() const { return kind == DcKind::EnhMeta || kind == DcKind::Meta; }
  bool IsRaster() const { return target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE; }
  bool CanDraw() const { return target != nullptr; }
};

extern HandleTable<DC> g_dcs;
std::shared_ptr<DC> GetDc(HDC h);
HDC AddDc(std::shared_ptr<DC> dc);
DcCaps ScreenCaps();
DcCaps PrinterCaps();
void ResetState(DC& dc);
void Log(DC& dc, const char* fn, std::initializer_list<long> args);
void Log(DC& dc, const char* fn, const std::string& text);

// ---- mapping ------------------------------------------------------------------------
void DefaultExtents(const DcCaps& caps, int mode, SIZE& wnd, SIZE& vp);
void ApplyMapMode(DcState& st, const DcCaps& caps, int mode);
void IsotropicAdjust(DcState& st, const DcCaps& caps);
double LxToDx(const DcState& st, double x);
double LyToDy(const DcState& st, double y);
POINT LpToDp(const DcState& st, POINT p);
POINT DpToLp(const DcState& st, POINT p);
RECT LRectToDev(const DcState& st, int l, int t, int r, int b);  // normalised
double ScaleX(const DcState& st);  // device pixels per logical unit (signed)
double ScaleY(const DcState& st);
int LenLtoDx(const DcState& st, int len);
int LenLtoDy(const DcState& st, int len);

// ---- clipping -----------------------------------------------------------------------
void ClipChanged(DC& dc);

// ---- raster back end (device coordinates) -------------------------------------------
struct DevPath {
  std::vector<std::vector<std::pair<double, double>>> polys;  // pixel coordinates
  std::vector<bool> closed;
};
uint32_t ColorToPixel(COLORREF c);
COLORREF PixelToColor(uint32_t p);
cairo_t* Cairo(DC& dc);  // base state: device pixel coordinates, clip applied
void FillDev(DC& dc, const DevPath& fill, double shift, const BrushObj* brush, int rop2);
void StrokeDev(DC& dc, const DevPath& outline, const PenObj* pen, int devWidth, int rop2, bool insideFrameRect);
void FillRectDev(DC& dc, const RECT& r, const BrushObj& brush, int rop2);
void PatBltDev(DC& dc, const RECT& r, DWORD rop);
bool BltDev(DC& dst, const RECT& d, DC* src, const RECT& s, DWORD rop);
bool SetPixelDev(DC& dc, int x, int y, COLORREF c);
// Applies the pen colour once to each listed pixel (duplicates already removed).
void PixelsDev(DC& dc, const std::vector<POINT>& px, COLORREF c, int rop2);
COLORREF GetPixelDev(DC& dc, int x, int y);
void SetSourceBrush(DC& dc, cairo_t* cr, const BrushObj& b);
uint32_t Rop3(uint32_t p, uint32_t s, uint32_t d, DWORD rop);
uint32_t Rop2(uint32_t p, uint32_t d, int rop2);
int PenDeviceWidth(const DC& dc, const PenObj& pen);

// ---- text ---------------------------------------------------------------------------
struct FontMetrics {
  int height = 16, ascent = 13, descent = 3, internalLeading = 0, aveWidth = 7, maxWidth = 14;
};
struct RealFont;
std::shared_ptr<RealFont> Realize(const DC& dc);
FontMetrics MetricsDev(const RealFont& f);
std::vector<double> AdvancesDev(const RealFont& f, const std::u16string& s);
void DrawTextDev(DC& dc, const RealFont& f, double x, double y, const std::u16string& s, const std::vector<double>& adv,
                 COLORREF color, const RECT* clipRect, int escapement);
std::string FaceName(const RealFont& f);
std::u16string Utf8To16(const char* s, int n);
std::string Utf16To8(const char16_t* s, int n);

// ---- metafile support ---------------------------------------------------------------
void NotifyDeleted(HGDIOBJ h);
std::unique_ptr<Recorder> NewEmfRecorder(DC& dc, const RECT* frame, const char* file, const char* desc);
std::unique_ptr<Recorder> NewWmfRecorder(const char* file);

}  // namespace kest::gdi
