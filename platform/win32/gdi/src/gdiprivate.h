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
#include <string_view>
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
struct RealFont;

// ---- drivers ------------------------------------------------------------------------
// A DC passes every call made on it, once, along its chain of drivers: the call log,
// a metafile recorder, the painting driver (raster images, or PDF pages on a printer).
// The entry point has validated the call and converted what the drivers need: the
// caller's arguments in logical units (what the log lists and metafiles record) and,
// for drawing calls, the device geometry (what is painted and what bounds a picture).

// The device geometry of a figure or a line: the fill, then the pen's outline.
struct DevPath {
  std::vector<std::vector<std::pair<double, double>>> polys;  // pixel coordinates
  std::vector<bool> closed;
};
struct Shape {
  DevPath fill;
  DevPath outline;
  int penWidth = 0;  // device pixels; 0 without a pen
  // An ellipse's box (pixel indices): a thin solid pen is set pixel by pixel.
  bool ellipse = false;
  double l = 0, t = 0, r = 0, b = 0;
  bool curveEnd = false;  // curves ink their end point, lines do not
};
// Text positioned in device pixels, with what a recorder keeps of the call.
struct TextRun {
  int x = 0, y = 0;  // the reference point (logical; the current position with TA_UPDATECP)
  UINT opts = 0;
  const RECT* rc = nullptr;  // logical
  const std::u16string* text = nullptr;
  const std::string* ascii = nullptr;  // the narrow text when it is plain ASCII
  std::vector<int> dx;                 // logical advances, one per UTF-16 unit
  const RealFont* font = nullptr;
  int escapement = 0;
  std::vector<double> adv;  // device advances
  double startX = 0, base = 0;
  RECT box{}, devRc{};  // the text cell and the rectangle in device pixels
};
// A transfer from a source bitmap (none for pattern-only operations).
struct BltOp {
  int x = 0, y = 0, w = 0, h = 0;  // destination, logical
  const BitmapObj* src = nullptr;  // what a recorder stores
  int sx = 0, sy = 0, sw = 0, sh = 0;  // source part in its pixels
  DWORD rop = SRCCOPY;
  RECT d{};  // destination in device pixels (may be mirrored)
  DC* srcDc = nullptr;
  RECT s{};  // source in the source DC's pixels
};

// Calls of this layer that have no record of their own in a metafile.
enum : DWORD {
  kCallNote = 0x10000,  // a helper made of other calls: listed only
  kCallFocusRect,       // DrawFocusRect: inverts pixels, painted only
};

struct Call {
  DWORD kind = 0;         // the enhanced-metafile record type of the call, or a kCall value
  const char* name = "";  // the API name, for the call log
  int32_t a[12] = {};     // integer arguments as the caller gave them
  int n = 0;
  const POINT* pts = nullptr;  // poly calls (logical), and their polygon counts
  int npts = 0;
  const INT* counts = nullptr;
  int ncounts = 0;
  HGDIOBJ obj = nullptr;  // the object selected, or the brush of an area fill
  const Obj* object = nullptr;
  const std::vector<RECT>* boxes = nullptr;  // area fills: logical (x, y, width, height) boxes
  const Shape* shape = nullptr;
  const TextRun* text = nullptr;
  const BltOp* blt = nullptr;
  DWORD rop = PATCOPY;            // area fills
  const uint8_t* data = nullptr;  // GdiComment
  std::string_view note;          // for the log: the text of a helper
  mutable bool failed = false;    // set by the painting driver (SetPixel outside, a blit refused)
};

struct Driver {
  virtual ~Driver() = default;
  virtual void Do(DC& dc, const Call& c) = 0;
  // An object was deleted: recorders free its slot.
  virtual void Deleted(HGDIOBJ) {}
};
std::unique_ptr<Driver> NewLogDriver();
std::unique_ptr<Driver> NewPaintDriver();
std::unique_ptr<Driver> NewEmfRecorder(DC& dc, const RECT* frame, const char* file, const char* desc);
std::unique_ptr<Driver> NewWmfRecorder(const char* file);
// Area fills: PatBlt with the raster operation over (x, y, width, height) boxes in
// logical units, with the given brush or, when none, the DC's.
void FillBoxes(DC& dc, const char* name, std::initializer_list<int32_t> args, const std::vector<RECT>& boxes, HBRUSH brush,
               DWORD rop);
// The device rectangle (inclusive) a drawing call may touch; none for other calls.
std::optional<RECT> CallBounds(const DC& dc, const Call& c);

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
  std::vector<std::unique_ptr<Driver>> chain;
  std::vector<std::string> log;  // filled by the log driver
  bool logging = false;          // the chain starts with the log driver
  // cached drawing context
  cairo_t* cr = nullptr;
  uint64_t clipGen = 1, crClipGen = 0;
  std::optional<Region> effClip;  // sysClip and the DC's clip together
  // printer
  std::string portOutput, docOutput;
  std::vector<uint8_t> docBytes;  // the PDF of the job, written out at EndDoc
  bool inDoc = false, inPage = false;
  int pages = 0;
  ~DC();
  bool IsMeta() const { return kind == DcKind::EnhMeta || kind == DcKind::Meta; }
  bool IsRaster() const { return target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE; }
  bool CanDraw() const { return target != nullptr; }
  template <class T>
  T* Find() const {
    for (auto& d : chain)
      if (auto* t = dynamic_cast<T*>(d.get())) return t;
    return nullptr;
  }
};

inline void Dispatch(DC& dc, const Call& c) {
  for (auto& d : dc.chain) d->Do(dc, c);
}
// A call given by its integer arguments.
template <class... A>
void Send(DC& dc, DWORD kind, const char* name, A... args) {
  Call c;
  c.kind = kind, c.name = name;
  ((c.a[c.n++] = static_cast<int32_t>(args)), ...);
  Dispatch(dc, c);
}

extern HandleTable<DC> g_dcs;
std::shared_ptr<DC> GetDc(HDC h);
// GetDc for the API's entry points: a stale handle sets ERROR_INVALID_HANDLE.
std::shared_ptr<DC> LookupDc(HDC h);
HDC AddDc(std::shared_ptr<DC> dc);
DcCaps ScreenCaps();
DcCaps PrinterCaps();
void ResetState(DC& dc);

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
uint32_t ColorToPixel(COLORREF c);
COLORREF PixelToColor(uint32_t p);
cairo_t* Cairo(DC& dc);  // base state: device pixel coordinates, clip applied
void FillDev(DC& dc, const DevPath& fill, double shift, const BrushObj* brush, int rop2);
void StrokeDev(DC& dc, const DevPath& outline, const PenObj* pen, int devWidth, int rop2, bool insideFrameRect);
void FillRectDev(DC& dc, const RECT& r, const BrushObj& brush, int rop2);
void PatBltDev(DC& dc, const RECT& r, DWORD rop, const BrushObj* brush);
bool BltDev(DC& dst, const RECT& d, DC* src, const RECT& s, DWORD rop);
bool SetPixelDev(DC& dc, int x, int y, COLORREF c);
// The pixels of a one-pixel ellipse outline in the box of pixel indices, each once.
std::vector<POINT> EllipsePixels(double l, double t, double r, double b);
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
std::shared_ptr<RealFont> Realize(const DC& dc);
FontMetrics MetricsDev(const RealFont& f);
std::vector<double> AdvancesDev(const RealFont& f, const std::u16string& s);
void DrawTextDev(DC& dc, const RealFont& f, double x, double y, const std::u16string& s, const std::vector<double>& adv,
                 COLORREF color, const RECT* clipRect, int escapement);
std::string FaceName(const RealFont& f);
// The platform's one UTF-8/UTF-16 coding; ill-formed input becomes U+FFFD.
std::u16string Utf8To16(const char* s, int n);
std::string Utf16To8(const char16_t* s, int n);
// The code point at s[i] and the number of units it takes (2 for a surrogate pair);
// an unpaired surrogate is U+FFFD.
inline char32_t CodePointAt(const std::u16string& s, size_t i, int& units) {
  char16_t u = s[i];
  units = 1;
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    units = 2;
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  return u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u;
}

// ---- metafile support ---------------------------------------------------------------
void NotifyDeleted(HGDIOBJ h);

// ---- files (the platform's path rules and atomic replacement) ----------------------
bool ReadWholeFile(const char* name, std::vector<uint8_t>& out);
bool ReplaceWholeFile(const std::string& name, const uint8_t* data, size_t n);
cairo_status_t AppendToBuffer(void* closure, const unsigned char* data, unsigned int n);

}  // namespace kest::gdi
