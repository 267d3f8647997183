// Device contexts: creation, device capabilities, saved states, mapping modes,
// selection of objects, attributes and clipping.
#include "gdiprivate.h"

#include <kest/gdiinternal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kest::gdi {

// Keeps the table of device contexts and implements the calls that create, query and change them.
// LookupDc turns a handle into a shared DC, whose st is what SaveDC and RestoreDC copy: mapping,
// selected pen, brush and font, attributes and the application clip. The bitmap, target, system
// clip and driver chain lie outside st and are not saved. Logical coordinates reach the device
// through LpToDp and the extents in st. A change to st.clip or sysClip must be followed by
// ClipChanged, which rebuilds effClip. Calls such as SetMapMode check their arguments, pass the
// call to Send and then change st.
HandleTable<DC> g_dcs{HandleKind::DeviceContext};

namespace {
// ScreenCaps and PrinterCaps read these values when a DC is created and the result is stored in
// the DC, so a later change does not alter DCs that already exist.
struct Metrics {
  int sw = 1280, sh = 1024, sdpi = 96;
  int pw = 4960, ph = 7016, pdpi = 600, pox = 0, poy = 0;
} g_metrics;
}  // namespace

DcCaps ScreenCaps() {
  DcCaps c;
  c.horzRes = g_metrics.sw, c.vertRes = g_metrics.sh, c.logPixX = c.logPixY = g_metrics.sdpi;
  // Millimetres from pixels and dpi: 1280 * 25.4 / 96 = 338.67, rounded to 339. The metric mapping
  // modes build on this rounded value, see DefaultExtents.
  c.horzSize = static_cast<int>(std::lround(g_metrics.sw * 25.4 / g_metrics.sdpi));
  c.vertSize = static_cast<int>(std::lround(g_metrics.sh * 25.4 / g_metrics.sdpi));
  c.bitsPixel = 32, c.technology = DT_RASDISPLAY;
  c.physW = c.horzRes, c.physH = c.vertRes;
  return c;
}

DcCaps PrinterCaps() {
  DcCaps c;
  c.horzRes = g_metrics.pw, c.vertRes = g_metrics.ph, c.logPixX = c.logPixY = g_metrics.pdpi;
  c.horzSize = static_cast<int>(std::lround(g_metrics.pw * 25.4 / g_metrics.pdpi));
  c.vertSize = static_cast<int>(std::lround(g_metrics.ph * 25.4 / g_metrics.pdpi));
  c.bitsPixel = 24, c.technology = DT_RASPRINTER;
  c.physOffX = g_metrics.pox, c.physOffY = g_metrics.poy;
  c.physW = c.horzRes + 2 * c.physOffX, c.physH = c.vertRes + 2 * c.physOffY;
  return c;
}

namespace {
// A paper size of the device mode, in tenths of a millimetre; A4 stays the
// printer's own metrics.
void ApplyPaper(DcCaps& c, short paper) {
  struct Paper {
    short id;
    int width, height;
  };
  static constexpr Paper kPapers[] = {
      {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_LEGAL, 2159, 3556}, {DMPAPER_A3, 2970, 4200}, {DMPAPER_A5, 1480, 2100}};
  // An id that is not in the table leaves the caps as they are.
  for (const Paper& p : kPapers) {
    if (p.id != paper) continue;
    // Tenths of a millimetre to dots: Letter at 600 dpi gives 2159 * 600 / 254 = 5100 by 6600.
    c.physW = static_cast<int>(std::lround(p.width * c.logPixX / 254.0));
    c.physH = static_cast<int>(std::lround(p.height * c.logPixY / 254.0));
    // The reverse of PrinterCaps: here the sheet is known, and the printable area is what remains
    // after taking the offset off both sides.
    c.horzRes = c.physW - 2 * c.physOffX, c.vertRes = c.physH - 2 * c.physOffY;
    c.horzSize = static_cast<int>(std::lround(c.horzRes * 25.4 / c.logPixX));
    c.vertSize = static_cast<int>(std::lround(c.vertRes * 25.4 / c.logPixY));
  }
}
}  // namespace

DC::~DC() {
  if (cr) cairo_destroy(cr);
  if (target && ownsTarget) cairo_surface_destroy(target);
}

std::shared_ptr<DC> GetDc(HDC h) { return g_dcs.Get(h); }

HDC AddDc(std::shared_ptr<DC> dc) {
  uint32_t v = g_dcs.Add(std::move(dc));
  if (!v) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return HandleTable<DC>::ToHandle<HDC>(v);
}

void ResetState(DC& dc) {
  dc.st = DcState{};
  dc.st.pen = {Stock(BLACK_PEN), GetObj<PenObj>(Stock(BLACK_PEN), OBJ_PEN)};
  dc.st.brush = {Stock(WHITE_BRUSH), GetObj<BrushObj>(Stock(WHITE_BRUSH), OBJ_BRUSH)};
  dc.st.font = {Stock(SYSTEM_FONT), GetObj<FontObj>(Stock(SYSTEM_FONT), OBJ_FONT)};
}

std::shared_ptr<DC> LookupDc(HDC h) {
  auto dc = GetDc(h);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// ---- mapping ---------------------------------------------------------------------------
void DefaultExtents(const DcCaps& c, int mode, SIZE& wnd, SIZE& vp) {
  // The viewport is the whole device with y negated, so in the metric, English and twips modes y
  // grows upwards. The window is the device size in the mode's units: a screen of 339 x 271 mm
  // gives 3390 x 2710 in MM_LOMETRIC, against a viewport of 1280 x -1024.
  vp = SIZE{c.horzRes, -c.vertRes};
  switch (mode) {
    case MM_LOMETRIC: wnd = SIZE{c.horzSize * 10, c.vertSize * 10}; break;
    case MM_HIMETRIC: wnd = SIZE{c.horzSize * 100, c.vertSize * 100}; break;
    case MM_LOENGLISH: wnd = SIZE{MulDiv(c.horzSize, 1000, 254), MulDiv(c.vertSize, 1000, 254)}; break;
    case MM_HIENGLISH: wnd = SIZE{MulDiv(c.horzSize, 10000, 254), MulDiv(c.vertSize, 10000, 254)}; break;
    case MM_TWIPS: wnd = SIZE{MulDiv(c.horzSize, 14400, 254), MulDiv(c.vertSize, 14400, 254)}; break;
    default: wnd = SIZE{1, 1}, vp = SIZE{1, 1}; break;
  }
}

void ApplyMapMode(DcState& st, const DcCaps& caps, int mode) {
  st.mapMode = mode;
  if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) return;  // extents kept
  DefaultExtents(caps, mode, st.wndExt, st.vpExt);
}

// Shrinks the viewport axis whose logical unit is physically longer until both units match; the
// window extents stay as they are. On the default screen a 100 x 100 window with a 200 x 100
// viewport gives 0.530 and 0.265 mm per unit, so vpExt.cx becomes 100. No extent may be 0 here,
// which the setters check beforehand.
void IsotropicAdjust(DcState& st, const DcCaps& c) {
  if (st.mapMode != MM_ISOTROPIC) return;
  // Physical length of one logical unit on each axis (mm).
  double xdim = std::fabs(static_cast<double>(st.vpExt.cx) * c.horzSize / (static_cast<double>(st.wndExt.cx) * c.horzRes));
  double ydim = std::fabs(static_cast<double>(st.vpExt.cy) * c.vertSize / (static_cast<double>(st.wndExt.cy) * c.vertRes));
  auto shrink = [](LONG& v, double f) {
    double n = std::floor(std::fabs(v) * f + 0.5);
    // At least 1, since DpToLp divides by the viewport extent. The next line puts back the sign,
    // and with it the direction of the axis.
    if (n < 1) n = 1;
    v = v < 0 ? -static_cast<LONG>(n) : static_cast<LONG>(n);
  };
  if (xdim > ydim) shrink(st.vpExt.cx, ydim / xdim);
  else if (ydim > xdim) shrink(st.vpExt.cy, xdim / ydim);
}

double ScaleX(const DcState& st) { return static_cast<double>(st.vpExt.cx) / st.wndExt.cx; }
double ScaleY(const DcState& st) { return static_cast<double>(st.vpExt.cy) / st.wndExt.cy; }
// Computed in double, so products beyond 32 bits do not overflow. With MM_LOMETRIC on the default
// screen x = 1000 gives 1000 * 1280 / 3390 = 377.58, which LpToDp rounds to 378.
double LxToDx(const DcState& st, double x) { return (x - st.wndOrg.x) * st.vpExt.cx / st.wndExt.cx + st.vpOrg.x; }
double LyToDy(const DcState& st, double y) { return (y - st.wndOrg.y) * st.vpExt.cy / st.wndExt.cy + st.vpOrg.y; }

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2. The limits are applied before
// the cast because converting a double outside the integer's range is undefined.
static LONG Round(double v) {
  double r = std::floor(v + 0.5);
  if (r > 2147483647.0) r = 2147483647.0;
  if (r < -2147483648.0) r = -2147483648.0;
  return static_cast<LONG>(r);
}

POINT LpToDp(const DcState& st, POINT p) { return POINT{Round(LxToDx(st, p.x)), Round(LyToDy(st, p.y))}; }
// Going to device units and back need not return the same point where a logical unit is smaller
// than a pixel: with MM_LOMETRIC on the default screen x = 1000 goes to 378 and comes back as
// 1001.
POINT DpToLp(const DcState& st, POINT p) {
  double x = static_cast<double>(p.x - st.vpOrg.x) * st.wndExt.cx / st.vpExt.cx + st.wndOrg.x;
  double y = static_cast<double>(p.y - st.vpOrg.y) * st.wndExt.cy / st.vpExt.cy + st.wndOrg.y;
  return POINT{Round(x), Round(y)};
}
// Orders the corners after mapping, because a negative extent flips them. With MM_LOMETRIC on the
// default screen top 0 and bottom 100 map to 0 and -38, which are returned as top -38 and bottom
// 0.
RECT LRectToDev(const DcState& st, int l, int t, int r, int b) {
  POINT a = LpToDp(st, POINT{l, t}), c = LpToDp(st, POINT{r, b});
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}
int LenLtoDx(const DcState& st, int len) { return static_cast<int>(Round(std::fabs(len * ScaleX(st)))); }
int LenLtoDy(const DcState& st, int len) { return static_cast<int>(Round(std::fabs(len * ScaleY(st)))); }

// ---- clipping ----------------------------------------------------------------------------
void ClipChanged(DC& dc) {
  // The application clip can only narrow the system clip. When neither is set, effClip holds no
  // region, which means no limit and not an empty area. clipGen goes up on every call, even if the
  // region comes out the same.
  if (dc.sysClip && dc.st.clip) dc.effClip = RgnCombine(*dc.sysClip, *dc.st.clip, RGN_AND);
  else if (dc.sysClip) dc.effClip = dc.sysClip;
  else dc.effClip = dc.st.clip;
  ++dc.clipGen;
}

}  // namespace kest::gdi

using namespace kest::gdi;

namespace {
// The whole drawing area in device coordinates, for clip operations without a clip.
Region WholeArea(const DC& dc) {
  // Set operations need a first operand, and a DC without clips has none. The square reaches
  // 134,217,728 units each way, so that its width of 1 << 28 still fits in an int.
  if (dc.sysClip) return *dc.sysClip;
  return RgnFromRect(-(1 << 27), -(1 << 27), 1 << 27, 1 << 27);
}
}  // namespace

namespace kest {
void SetDisplayMetrics(int w, int h, int dpi) {
  // Zero or negative values keep the current setting. Leaving out dpi is different: its declared
  // default of 96 is then set.
  if (w > 0) g_metrics.sw = w;
  if (h > 0) g_metrics.sh = h;
  if (dpi > 0) g_metrics.sdpi = dpi;
}
void SetPrinterMetrics(int w, int h, int dpi, int ox, int oy) {
  g_metrics.pw = w, g_metrics.ph = h, g_metrics.pdpi = dpi, g_metrics.pox = ox, g_metrics.poy = oy;
}
void ResetDeviceMetrics() { g_metrics = Metrics{}; }

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<DC>();
  dc->kind = DcKind::Surface, dc->caps = ScreenCaps();
  dc->chain.push_back(NewPaintDriver());
  ResetState(*dc);
  dc->target = surface;
  HDC h = AddDc(dc);
  SetSurfaceDCArea(h, origin, clip);
  return h;
}

BOOL SetSurfaceDCArea(HDC hdc, POINT origin, const RECT& clip) {
  auto dc = LookupDc(hdc);
  if (!dc || dc->kind != DcKind::Surface) return FALSE;
  dc->surfOrg = origin;
  // Never beyond the surface itself.
  int w = cairo_image_surface_get_width(dc->target), h = cairo_image_surface_get_height(dc->target);
  // In device coordinates the surface starts at -origin: one of 200 x 100 with origin (10, 20)
  // spans x from -10 to 190 and y from -20 to 80.
  Region r = RgnCombine(RgnFromRect(clip.left, clip.top, clip.right, clip.bottom),
                        RgnFromRect(-origin.x, -origin.y, w - origin.x, h - origin.y), RGN_AND);
  dc->sysClip = r;
  // A context made before the move is dropped. The pointer has to be nulled, or the next call or
  // the destructor would destroy it again.
  if (dc->cr) cairo_destroy(dc->cr), dc->cr = nullptr;
  ClipChanged(*dc);
  return TRUE;
}

cairo_surface_t* GetBitmapSurface(HBITMAP hbm) {
  auto b = GetObj<BitmapObj>(hbm, OBJ_BITMAP);
  if (!b) return nullptr;
  b->PullFromDib();
  return b->surf;
}

// The chain holds the log driver alone, so no paint driver gets the calls. Setting logging as well
// keeps StartCallLog from adding a second log driver.
HDC CreateRecordingDC() {
  auto dc = std::make_shared<DC>();
  dc->kind = DcKind::Record, dc->caps = ScreenCaps(), dc->logging = true;
  dc->chain.push_back(NewLogDriver());
  ResetState(*dc);
  return AddDc(dc);
}
void StartCallLog(HDC hdc) {
  auto dc = GetDc(hdc);
  // Placed ahead of the drivers already in the chain, and added once however often this is called.
  if (dc && !dc->logging) dc->chain.insert(dc->chain.begin(), NewLogDriver()), dc->logging = true;
}
std::vector<std::string> GetCallLog(HDC hdc) {
  auto dc = GetDc(hdc);
  return dc ? dc->log : std::vector<std::string>{};
}
void ClearCallLog(HDC hdc) {
  if (auto dc = GetDc(hdc)) dc->log.clear();
}
}  // namespace kest

// ---- creation ----------------------------------------------------------------------------
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* dm) {
  auto dc = std::make_shared<DC>();
  // The device name counts only when the driver is null. Any name other than DISPLAY, in upper or
  // lower case, makes a printer DC.
  bool display = (driver && strcasecmp(driver, "DISPLAY") == 0) || (!driver && device && strcasecmp(device, "DISPLAY") == 0);
  if (!driver && !device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (display) {
    dc->kind = DcKind::Display, dc->caps = ScreenCaps();
  } else {
    dc->kind = DcKind::Printer, dc->caps = PrinterCaps();
    if (dm && (dm->dmFields & DM_PAPERSIZE)) ApplyPaper(dc->caps, dm->dmPaperSize);
    if (dm && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE) {
      // Has to come after ApplyPaper, which fills in upright sizes: Letter at 600 dpi turns from
      // 5100 x 6600 into 6600 x 5100. The system clip below is then built from the swapped size.
      std::swap(dc->caps.horzRes, dc->caps.vertRes);
      std::swap(dc->caps.horzSize, dc->caps.vertSize);
      std::swap(dc->caps.physW, dc->caps.physH);
      std::swap(dc->caps.physOffX, dc->caps.physOffY);
    }
    if (port) dc->portOutput = port;
    dc->sysClip = RgnFromRect(0, 0, dc->caps.horzRes, dc->caps.vertRes);
  }
  ResetState(*dc);
  ClipChanged(*dc);
  dc->chain.push_back(NewPaintDriver());
  return AddDc(dc);
}

HDC WINAPI CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* dm) {
  HDC h = CreateDCA(driver, device, port, dm);
  if (auto dc = GetDc(h)) dc->kind = dc->kind == DcKind::Display ? DcKind::Display : DcKind::Info;
  return h;
}

HDC WINAPI CreateCompatibleDC(HDC ref) {
  auto dc = std::make_shared<DC>();
  dc->kind = DcKind::Memory;
  auto r = ref ? GetDc(ref) : nullptr;
  if (ref && !r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  dc->caps = r ? r->caps : ScreenCaps();
  if (r && (r->kind == DcKind::Printer)) dc->caps.technology = DT_RASPRINTER;
  ResetState(*dc);
  HGDIOBJ mono = Stock(20);
  dc->bitmap = {mono, GetObj<BitmapObj>(mono, OBJ_BITMAP)};
  dc->target = dc->bitmap.p->surf;
  // One pixel until SelectObject puts in another bitmap and sets the clip to its size.
  dc->sysClip = RgnFromRect(0, 0, 1, 1);
  ClipChanged(*dc);
  dc->chain.push_back(NewPaintDriver());
  return AddDc(dc);
}

BOOL WINAPI DeleteDC(HDC h) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  // Done before the DC lets go of the bitmap, just as SelectObject does when it replaces one.
  if (dc->bitmap.p) dc->bitmap.p->PushToDib();
  // AbortDoc takes the handle, so it has to run while the DC is still in the table.
  if (dc->kind == DcKind::Printer && dc->inDoc) AbortDoc(h);
  return g_dcs.Remove(h) ? TRUE : FALSE;
}

int WINAPI GetDeviceCaps(HDC h, int index) {
  auto dc = LookupDc(h);
  if (!dc) return 0;
  const DcCaps& c = dc->caps;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return dc->IsMeta() ? DT_METAFILE : c.technology;
    case HORZSIZE: return c.horzSize;
    case VERTSIZE: return c.vertSize;
    case HORZRES: return c.horzRes;
    case VERTRES: return c.vertRes;
    case DESKTOPHORZRES: return c.horzRes;
    case DESKTOPVERTRES: return c.vertRes;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX: case ASPECTY: return 36;
    // The diagonal of the two aspects: the square root of 36 * 36 + 36 * 36 is 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return c.logPixX;
    case LOGPIXELSY: return c.logPixY;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return dc->kind == DcKind::Printer ? c.physW : 0;
    case PHYSICALHEIGHT: return dc->kind == DcKind::Printer ? c.physH : 0;
    case PHYSICALOFFSETX: return dc->kind == DcKind::Printer ? c.physOffX : 0;
    case PHYSICALOFFSETY: return dc->kind == DcKind::Printer ? c.physOffY : 0;
    case SCALINGFACTORX: case SCALINGFACTORY: return 0;
    case VREFRESH: return 60;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case CURVECAPS: case LINECAPS: case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7FFF;
    case CLIPCAPS: return 1;
    default: return 0;
  }
}

// Returns the new depth, which is also the level that RestoreDC accepts as a positive n; the first
// save gives 1.
int WINAPI SaveDC(HDC h) {
  auto dc = LookupDc(h);
  if (!dc) return 0;
  Send(*dc, EMR_SAVEDC, "SaveDC");
  dc->saved.push_back(dc->st);
  return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC h, int n) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // A negative n counts back from the newest state: with 3 saved, -1 means level 3 and -3 means
  // level 1, while 0, 4 and -4 are refused.
  int level = n < 0 ? count + n + 1 : n;  // 1-based level to restore
  if (n == 0 || level < 1 || level > count) return FALSE;
  Send(*dc, EMR_RESTOREDC, "RestoreDC", n);
  dc->st = dc->saved[level - 1];
  // The restored level is removed along with those above it, so a saved state can be restored
  // once. ClipChanged must follow, because st.clip was replaced with the rest.
  dc->saved.resize(level - 1);
  ClipChanged(*dc);
  return TRUE;
}

// ---- mapping calls -------------------------------------------------------------------------
int WINAPI SetMapMode(HDC h, int mode) {
  auto dc = LookupDc(h);
  if (!dc) return 0;
  if (mode < MM_MIN || mode > MM_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int prev = dc->st.mapMode;
  Send(*dc, EMR_SETMAPMODE, "SetMapMode", mode);
  ApplyMapMode(dc->st, dc->caps, mode);
  return prev;
}
int WINAPI GetMapMode(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.mapMode : 0;
}

static bool Scalable(const DC& dc) { return dc.st.mapMode == MM_ISOTROPIC || dc.st.mapMode == MM_ANISOTROPIC; }

BOOL WINAPI SetWindowExtEx(HDC h, int x, int y, LPSIZE prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.wndExt;
  // In the fixed modes the call succeeds without changing the extents, but prev has already been
  // filled in.
  if (!Scalable(*dc)) return TRUE;
  // Both extents end up as divisors, in LxToDx or in DpToLp, so 0 is refused.
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Send(*dc, EMR_SETWINDOWEXTEX, "SetWindowExtEx", x, y);
  dc->st.wndExt = SIZE{x, y};
  // In MM_ISOTROPIC this can shrink the viewport but not enlarge it again. Setting the window
  // first and the viewport second makes the adjustment start from the full viewport asked for.
  IsotropicAdjust(dc->st, dc->caps);
  return TRUE;
}

BOOL WINAPI SetViewportExtEx(HDC h, int x, int y, LPSIZE prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.vpExt;
  if (!Scalable(*dc)) return TRUE;
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Send(*dc, EMR_SETVIEWPORTEXTEX, "SetViewportExtEx", x, y);
  dc->st.vpExt = SIZE{x, y};
  IsotropicAdjust(dc->st, dc->caps);
  return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC h, int x, int y, LPPOINT prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.wndOrg;
  Send(*dc, EMR_SETWINDOWORGEX, "SetWindowOrgEx", x, y);
  dc->st.wndOrg = POINT{x, y};
  return TRUE;
}

BOOL WINAPI SetViewportOrgEx(HDC h, int x, int y, LPPOINT prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.vpOrg;
  Send(*dc, EMR_SETVIEWPORTORGEX, "SetViewportOrgEx", x, y);
  dc->st.vpOrg = POINT{x, y};
  return TRUE;
}

BOOL WINAPI OffsetWindowOrgEx(HDC h, int x, int y, LPPOINT prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  POINT o = dc->st.wndOrg;
  // Goes through SetWindowOrgEx, so the call is sent with the absolute origin: (10, 10) moved by
  // (5, 0) is sent as (15, 10).
  return SetWindowOrgEx(h, o.x + x, o.y + y, prev);
}

BOOL WINAPI OffsetViewportOrgEx(HDC h, int x, int y, LPPOINT prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  POINT o = dc->st.vpOrg;
  return SetViewportOrgEx(h, o.x + x, o.y + y, prev);
}

BOOL WINAPI GetWindowExtEx(HDC h, LPSIZE s) {
  auto dc = LookupDc(h);
  if (!dc || !s) return FALSE;
  *s = dc->st.wndExt;
  return TRUE;
}
BOOL WINAPI GetViewportExtEx(HDC h, LPSIZE s) {
  auto dc = LookupDc(h);
  if (!dc || !s) return FALSE;
  *s = dc->st.vpExt;
  return TRUE;
}
BOOL WINAPI GetWindowOrgEx(HDC h, LPPOINT p) {
  auto dc = LookupDc(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.wndOrg;
  return TRUE;
}
BOOL WINAPI GetViewportOrgEx(HDC h, LPPOINT p) {
  auto dc = LookupDc(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.vpOrg;
  return TRUE;
}

static BOOL ScaleExt(HDC h, bool window, int xn, int xd, int yn, int yd, LPSIZE prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  SIZE cur = window ? dc->st.wndExt : dc->st.vpExt;
  if (prev) *prev = cur;
  if (!Scalable(*dc)) return TRUE;
  if (xd == 0 || yd == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The product is formed in 64 bits and the division drops the fraction: 100 * 1 / 3 gives 33. An
  // extent of 1 halved gives 0 and is refused below, since later mappings divide by it.
  LONG nx = static_cast<LONG>(static_cast<int64_t>(cur.cx) * xn / xd);
  LONG ny = static_cast<LONG>(static_cast<int64_t>(cur.cy) * yn / yd);
  if (nx == 0 || ny == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Send(*dc, window ? EMR_SCALEWINDOWEXTEX : EMR_SCALEVIEWPORTEXTEX, window ? "ScaleWindowExtEx" : "ScaleViewportExtEx", xn, xd, yn,
       yd);
  (window ? dc->st.wndExt : dc->st.vpExt) = SIZE{nx, ny};
  IsotropicAdjust(dc->st, dc->caps);
  return TRUE;
}
BOOL WINAPI ScaleWindowExtEx(HDC h, int xn, int xd, int yn, int yd, LPSIZE p) { return ScaleExt(h, true, xn, xd, yn, yd, p); }
BOOL WINAPI ScaleViewportExtEx(HDC h, int xn, int xd, int yn, int yd, LPSIZE p) {
  return ScaleExt(h, false, xn, xd, yn, yd, p);
}

BOOL WINAPI LPtoDP(HDC h, LPPOINT p, int c) {
  auto dc = LookupDc(h);
  if (!dc || (!p && c > 0)) return FALSE;
  for (int i = 0; i < c; ++i) p[i] = LpToDp(dc->st, p[i]);
  return TRUE;
}
BOOL WINAPI DPtoLP(HDC h, LPPOINT p, int c) {
  auto dc = LookupDc(h);
  if (!dc || (!p && c > 0)) return FALSE;
  for (int i = 0; i < c; ++i) p[i] = DpToLp(dc->st, p[i]);
  return TRUE;
}

int WINAPI SetGraphicsMode(HDC h, int mode) {
  auto dc = LookupDc(h);
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  int prev = dc->st.graphicsMode;
  dc->st.graphicsMode = mode;
  return prev;
}
int WINAPI GetGraphicsMode(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.graphicsMode : 0;
}

// ---- selection ----------------------------------------------------------------------------
HGDIOBJ WINAPI SelectObject(HDC h, HGDIOBJ obj) {
  auto dc = LookupDc(h);
  auto o = g_objects.Get(obj);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ prev = nullptr;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      prev = dc->st.pen.h;
      dc->st.pen = {obj, std::static_pointer_cast<PenObj>(o)};
      break;
    case OBJ_BRUSH:
      prev = dc->st.brush.h;
      dc->st.brush = {obj, std::static_pointer_cast<BrushObj>(o)};
      break;
    case OBJ_FONT:
      prev = dc->st.font.h;
      dc->st.font = {obj, std::static_pointer_cast<FontObj>(o)};
      break;
    case OBJ_BITMAP: {
      if (dc->kind != DcKind::Memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      auto b = std::static_pointer_cast<BitmapObj>(o);
      prev = dc->bitmap.h;
      // The old bitmap is synchronised before it is replaced, and the new one before it becomes
      // the target. bitmap.p shares ownership, so the surface lives at least as long as the bitmap
      // stays selected.
      if (dc->bitmap.p) dc->bitmap.p->PushToDib();
      b->PullFromDib();
      dc->bitmap = {obj, b};
      dc->target = b->surf;
      // A cairo context is bound to its surface when it is created, so one made for the previous
      // bitmap cannot be used for this one.
      if (dc->cr) cairo_destroy(dc->cr), dc->cr = nullptr;
      dc->sysClip = RgnFromRect(0, 0, b->w, b->h);
      ClipChanged(*dc);
      Call c;
      c.kind = EMR_SELECTOBJECT, c.name = "SelectObject", c.obj = obj, c.object = o.get();
      Dispatch(*dc, c);
      return prev;
    }
    // Selecting a region sets the clip, so the result is a region kind or ERROR cast to a handle
    // and not a previous object. ExtSelectClipRgn dispatches the call itself, which is why this
    // case returns before the Dispatch below.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(h, static_cast<HRGN>(obj))));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  Call c;
  c.kind = EMR_SELECTOBJECT, c.name = "SelectObject", c.obj = obj, c.object = o.get();
  Dispatch(*dc, c);
  return prev;
}

HGDIOBJ WINAPI GetCurrentObject(HDC h, UINT type) {
  auto dc = LookupDc(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: case OBJ_EXTPEN: return dc->st.pen.h;
    case OBJ_BRUSH: return dc->st.brush.h;
    case OBJ_FONT: return dc->st.font.h;
    case OBJ_BITMAP: return dc->bitmap.h;
    case OBJ_PAL: return Stock(DEFAULT_PALETTE);
    default: return nullptr;
  }
}

// ---- attributes -----------------------------------------------------------------------------
COLORREF WINAPI SetBkColor(HDC h, COLORREF c) {
  auto dc = LookupDc(h);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->st.bkColor;
  // The top byte is masked off in both the sent and the stored value, so a colour set here cannot
  // be mistaken for CLR_INVALID when it is returned later.
  Send(*dc, EMR_SETBKCOLOR, "SetBkColor", static_cast<int32_t>(c & 0xFFFFFF));
  dc->st.bkColor = c & 0xFFFFFF;
  return prev;
}
COLORREF WINAPI GetBkColor(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.bkColor : CLR_INVALID;
}
COLORREF WINAPI SetTextColor(HDC h, COLORREF c) {
  auto dc = LookupDc(h);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->st.textColor;
  Send(*dc, EMR_SETTEXTCOLOR, "SetTextColor", static_cast<int32_t>(c & 0xFFFFFF));
  dc->st.textColor = c & 0xFFFFFF;
  return prev;
}
COLORREF WINAPI GetTextColor(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.textColor : CLR_INVALID;
}
int WINAPI SetBkMode(HDC h, int m) {
  auto dc = LookupDc(h);
  if (!dc || (m != TRANSPARENT && m != OPAQUE)) return 0;
  int prev = dc->st.bkMode;
  Send(*dc, EMR_SETBKMODE, "SetBkMode", m);
  dc->st.bkMode = m;
  return prev;
}
int WINAPI GetBkMode(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.bkMode : 0;
}
UINT WINAPI SetTextAlign(HDC h, UINT a) {
  auto dc = LookupDc(h);
  if (!dc) return GDI_ERROR;
  UINT prev = dc->st.textAlign;
  Send(*dc, EMR_SETTEXTALIGN, "SetTextAlign", static_cast<int32_t>(a));
  dc->st.textAlign = a;
  return prev;
}
UINT WINAPI GetTextAlign(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.textAlign : GDI_ERROR;
}
int WINAPI SetROP2(HDC h, int r) {
  auto dc = LookupDc(h);
  if (!dc || r < R2_BLACK || r > R2_WHITE) return 0;
  int prev = dc->st.rop2;
  Send(*dc, EMR_SETROP2, "SetROP2", r);
  dc->st.rop2 = r;
  return prev;
}
int WINAPI GetROP2(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.rop2 : 0;
}
int WINAPI SetPolyFillMode(HDC h, int m) {
  auto dc = LookupDc(h);
  if (!dc || (m != ALTERNATE && m != WINDING)) return 0;
  int prev = dc->st.polyFill;
  Send(*dc, EMR_SETPOLYFILLMODE, "SetPolyFillMode", m);
  dc->st.polyFill = m;
  return prev;
}
int WINAPI GetPolyFillMode(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.polyFill : 0;
}
int WINAPI SetStretchBltMode(HDC h, int m) {
  auto dc = LookupDc(h);
  if (!dc || m < BLACKONWHITE || m > HALFTONE) return 0;
  int prev = dc->st.stretchMode;
  Send(*dc, EMR_SETSTRETCHBLTMODE, "SetStretchBltMode", m);
  dc->st.stretchMode = m;
  return prev;
}
int WINAPI GetStretchBltMode(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.stretchMode : 0;
}
int WINAPI SetArcDirection(HDC h, int d) {
  auto dc = LookupDc(h);
  if (!dc || (d != AD_CLOCKWISE && d != AD_COUNTERCLOCKWISE)) return 0;
  int prev = dc->st.arcDir;
  Send(*dc, EMR_SETARCDIRECTION, "SetArcDirection", d);
  dc->st.arcDir = d;
  return prev;
}
int WINAPI GetArcDirection(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.arcDir : 0;
}
BOOL WINAPI SetBrushOrgEx(HDC h, int x, int y, LPPOINT prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.brushOrg;
  Send(*dc, EMR_SETBRUSHORGEX, "SetBrushOrgEx", x, y);
  dc->st.brushOrg = POINT{x, y};
  return TRUE;
}
BOOL WINAPI GetBrushOrgEx(HDC h, LPPOINT p) {
  auto dc = LookupDc(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.brushOrg;
  return TRUE;
}
COLORREF WINAPI SetDCBrushColor(HDC h, COLORREF c) {
  auto dc = LookupDc(h);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->st.dcBrushColor;
  dc->st.dcBrushColor = c & 0xFFFFFF;
  return prev;
}
COLORREF WINAPI SetDCPenColor(HDC h, COLORREF c) {
  auto dc = LookupDc(h);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->st.dcPenColor;
  dc->st.dcPenColor = c & 0xFFFFFF;
  return prev;
}
int WINAPI SetTextCharacterExtra(HDC h, int e) {
  auto dc = LookupDc(h);
  // The old spacing may well be 0 or negative, so failure is reported as the lowest int instead.
  if (!dc) return static_cast<int>(0x80000000);
  int prev = dc->st.charExtra;
  dc->st.charExtra = e;
  return prev;
}
int WINAPI GetTextCharacterExtra(HDC h) {
  auto dc = LookupDc(h);
  return dc ? dc->st.charExtra : static_cast<int>(0x80000000);
}

// ---- clipping calls --------------------------------------------------------------------------
static int ClipResult(DC& dc) {
  ClipChanged(dc);
  // The kind is that of effClip, so an application clip wholly outside the system clip gives
  // NULLREGION. With no clip at all the area is unlimited and counts as a single rectangle.
  return dc.effClip ? RgnKind(*dc.effClip) : SIMPLEREGION;
}

int WINAPI ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  auto dc = LookupDc(h);
  if (!dc) return ERROR;
  auto r = rgn ? GetObj<RegionObj>(rgn, OBJ_REGION) : nullptr;
  // A null region is allowed with RGN_COPY alone, where it removes the application clip; the
  // system clip stays in force.
  if ((!rgn && mode != RGN_COPY) || (rgn && !r) || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  Call c;
  c.kind = EMR_EXTSELECTCLIPRGN, c.name = "ExtSelectClipRgn", c.obj = rgn, c.object = r.get();
  c.a[0] = mode, c.n = 1;
  Dispatch(*dc, c);
  if (!rgn) {
    dc->st.clip.reset();
    return ClipResult(*dc);
  }
  // The region is in device units.
  if (mode == RGN_COPY) dc->st.clip = r->rgn;
  else dc->st.clip = RgnCombine(dc->st.clip ? *dc->st.clip : WholeArea(*dc), r->rgn, mode);
  return ClipResult(*dc);
}

int WINAPI SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

int WINAPI GetClipRgn(HDC h, HRGN rgn) {
  auto dc = LookupDc(h);
  auto r = GetObj<RegionObj>(rgn, OBJ_REGION);
  if (!dc || !r) return -1;
  // Only the application clip is reported here. On 0 the caller's region is left as it was.
  if (!dc->st.clip) return 0;
  r->rgn = *dc->st.clip;
  return 1;
}

int WINAPI IntersectClipRect(HDC h, int l, int t, int r, int b) {
  auto dc = LookupDc(h);
  if (!dc) return ERROR;
  Send(*dc, EMR_INTERSECTCLIPRECT, "IntersectClipRect", l, t, r, b);
  RECT d = LRectToDev(dc->st, l, t, r, b);
  Region rr = RgnFromRect(d.left, d.top, d.right, d.bottom);
  dc->st.clip = dc->st.clip ? RgnCombine(*dc->st.clip, rr, RGN_AND) : rr;
  return ClipResult(*dc);
}

int WINAPI ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  auto dc = LookupDc(h);
  if (!dc) return ERROR;
  Send(*dc, EMR_EXCLUDECLIPRECT, "ExcludeClipRect", l, t, r, b);
  RECT d = LRectToDev(dc->st, l, t, r, b);
  // RGN_DIFF needs an area to cut from, hence WholeArea when no application clip is set.
  dc->st.clip = RgnCombine(dc->st.clip ? *dc->st.clip : WholeArea(*dc), RgnFromRect(d.left, d.top, d.right, d.bottom), RGN_DIFF);
  return ClipResult(*dc);
}

int WINAPI OffsetClipRgn(HDC h, int x, int y) {
  auto dc = LookupDc(h);
  if (!dc) return ERROR;
  Send(*dc, EMR_OFFSETCLIPRGN, "OffsetClipRgn", x, y);
  // The offset is a distance, so the scale applies but not the origins, and unlike in LenLtoDy the
  // sign is kept. With MM_LOMETRIC on the default screen y = 10 gives -3.78, rounded to -4, which
  // moves the clip up.
  if (dc->st.clip) RgnOffset(*dc->st.clip, static_cast<int>(std::lround(x * ScaleX(dc->st))), static_cast<int>(std::lround(y * ScaleY(dc->st))));
  return ClipResult(*dc);
}

static RECT DeviceArea(const DC& dc) {
  if (dc.effClip) return RgnBox(*dc.effClip);
  return RECT{0, 0, dc.caps.horzRes, dc.caps.vertRes};
}

int WINAPI GetClipBox(HDC h, LPRECT out) {
  auto dc = LookupDc(h);
  if (!dc || !out) return ERROR;
  RECT b = DeviceArea(*dc);
  int kind = dc->effClip ? RgnKind(*dc->effClip) : SIMPLEREGION;
  if (kind == NULLREGION) {
    *out = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The corners are mapped back one by one and not sorted, so in a mode with y upwards top comes
  // out greater than bottom.
  POINT a = DpToLp(dc->st, POINT{b.left, b.top}), c = DpToLp(dc->st, POINT{b.right, b.bottom});
  *out = RECT{a.x, a.y, c.x, c.y};
  return kind;
}

BOOL WINAPI RectVisible(HDC h, const RECT* r) {
  auto dc = LookupDc(h);
  if (!dc || !r) return FALSE;
  RECT d = LRectToDev(dc->st, r->left, r->top, r->right, r->bottom);
  // Tested after rounding to pixels, so a very small rectangle can vanish: in MM_HIMETRIC on the
  // default screen a width from 0 to 10 units is 0.38 pixels, rounds to 0 and counts as not
  // visible.
  if (d.left >= d.right || d.top >= d.bottom) return FALSE;
  if (!dc->effClip) return TRUE;
  return RgnIntersectsRect(*dc->effClip, d);
}

BOOL WINAPI PtVisible(HDC h, int x, int y) {
  auto dc = LookupDc(h);
  // -1 sets a bad handle apart from FALSE, but it is non-zero, so a plain truth test takes it as
  // visible.
  if (!dc) return static_cast<BOOL>(-1);
  POINT d = LpToDp(dc->st, POINT{x, y});
  if (!dc->effClip) return TRUE;
  return RgnContains(*dc->effClip, d.x, d.y);
}
