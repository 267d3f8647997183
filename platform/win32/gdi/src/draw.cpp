// Drawing calls: lines, curves, closed figures, pixels, blits and regions. Each
// entry point checks its arguments, works out the device geometry and passes the
// call once along the DC's drivers (log, recorder, painting).
#include "gdiprivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace kest::gdi;

namespace {
constexpr double kPi = 3.14159265358979323846;

using Pts = std::vector<std::pair<double, double>>;

// polys and closed run in parallel, one flag for each polygon, so both get their entry here
// together.
DevPath One(Pts p, bool closed) {
  DevPath d;
  d.polys.push_back(std::move(p));
  d.closed.push_back(closed);
  return d;
}

// LpToDp answers in whole device pixels, so vertices built here carry no fraction; the half-pixel
// offsets come in later, through FigureBox and Shift.
std::pair<double, double> Dev(const DC& dc, int x, int y) {
  POINT p = LpToDp(dc.st, POINT{x, y});
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Zero means that no outline is drawn, either because no pen is selected or because it is PS_NULL.
// Closed and the painting driver both test for that zero.
int PenW(const DC& dc) {
  const PenObj* p = dc.st.pen.p.get();
  return p && p->Kind() != PS_NULL ? PenDeviceWidth(dc, *p) : 0;
}

bool HasPen(const DC& dc) { return dc.st.pen.p && dc.st.pen.p->Kind() != PS_NULL; }

// Passes a figure or a line with its integer arguments along the drivers.
void Draw(DC& dc, DWORD kind, const char* name, std::initializer_list<int32_t> args, const Shape& shape) {
  // The call only points at the shape, which lives in the caller's frame, so it is good for the
  // length of this Dispatch and must not be kept by a driver.
  Call c;
  c.kind = kind, c.name = name, c.shape = &shape;
  for (int32_t v : args) c.a[c.n++] = v;
  Dispatch(dc, c);
}
// The points stay in the caller's logical units for the log, while the shape holds the same figure
// in device pixels. counts is null for a single polyline or polygon.
void DrawPoly(DC& dc, DWORD kind, const char* name, const POINT* pts, int n, const INT* counts, int ncounts, const Shape& shape) {
  Call c;
  c.kind = kind, c.name = name, c.pts = pts, c.npts = n, c.counts = counts, c.ncounts = ncounts, c.shape = &shape;
  Dispatch(dc, c);
}
// The fill stays empty, which is how the painting driver knows to leave the brush out.
Shape Lines(const DC& dc, DevPath outline) {
  Shape s;
  s.outline = std::move(outline);
  s.penWidth = PenW(dc);
  return s;
}
// A closed figure: the fill, and the outline when a pen draws one.
Shape Closed(const DC& dc, DevPath fill, DevPath outline) {
  Shape s;
  s.fill = std::move(fill);
  s.penWidth = PenW(dc);
  // Without a pen the outline stays empty, and CallBounds then measures the fill instead.
  if (s.penWidth) s.outline = std::move(outline);
  return s;
}

// The box of a figure in pixel-index coordinates, shrunk for inside-frame pens.
struct Box {
  double l, t, r, b;
};
// Turns the exclusive right and bottom edges into the last pixel: device edges 10 and 20 become 10
// and 19. A width 5 inside-frame pen moves each side in by (5 - 1) / 2 = 2, to 12 and 17, so the
// stroke centred there stays within the box.
Box FigureBox(const DC& dc, int l, int t, int r, int b) {
  RECT d = LRectToDev(dc.st, l, t, r, b);
  Box x{static_cast<double>(d.left), static_cast<double>(d.top), d.right - 1.0, d.bottom - 1.0};
  int w = PenW(dc);
  if (w > 1 && dc.st.pen.p && dc.st.pen.p->Kind() == PS_INSIDEFRAME) {
    double in = (w - 1) / 2.0;
    x.l += in, x.t += in, x.r -= in, x.b -= in;
    // A pen too wide for the box would make the sides cross, so they meet in the middle: 10 to 13
    // with a width of 9 gives 14 and 9, and both become 11.5.
    if (x.r < x.l) x.l = x.r = (x.l + x.r) / 2;
    if (x.b < x.t) x.t = x.b = (x.t + x.b) / 2;
  }
  return x;
}

// Radii of 40 and 20 give 90 segments. The lower limit keeps tiny or flat ellipses at 12, and the
// upper one is reached when the radii add up to 960.
int Segments(double rx, double ry) { return std::clamp(static_cast<int>((rx + ry) * 1.5), 12, 1440); }

// Point on the ellipse along the ray at angle `a` (counterclockwise on screen).
std::pair<double, double> OnEllipse(double cx, double cy, double rx, double ry, double a) {
  double c = std::cos(a), s = std::sin(a);
  // A flat ellipse would divide by zero below, so its centre stands for every angle.
  if (rx <= 0 || ry <= 0) return {cx, cy};
  // t is the distance at which the ray meets the ellipse, from (t cos a / rx)² + (t sin a / ry)² =
  // 1. With radii 20 and 10 at 45 degrees t is about 12.65 and the point lies about 8.94 right of
  // and above the centre, whereas scaling cosine and sine by the radii would leave the ray.
  double t = 1.0 / std::sqrt(c * c / (rx * rx) + s * s / (ry * ry));
  return {cx + t * c, cy - t * s};
}

// Here the angle is only the curve's parameter, which is enough for a full turn. The first point
// is not repeated at the end, as the closed flag joins the two.
Pts EllipsePts(const Box& b) {
  double cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2, rx = (b.r - b.l) / 2, ry = (b.b - b.t) / 2;
  int n = Segments(rx, ry);
  Pts p;
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    p.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
  }
  return p;
}

// The pixels of a one-pixel ellipse outline: one quadrant traced and mirrored, so the
// outline is symmetric and every pixel is hit once (XOR drawing twice restores it).
}  // namespace

std::vector<POINT> kest::gdi::EllipsePixels(double l, double t, double r, double b) {
  int L = static_cast<int>(l), R = static_cast<int>(r), T = static_cast<int>(t), B = static_cast<int>(b);
  double cx = (L + R) / 2.0, cy = (T + B) / 2.0, rx = (R - L) / 2.0, ry = (B - T) / 2.0;
  int n = std::max(4, Segments(rx, ry) / 4);
  std::vector<POINT> q;
  // Tracing starts at the middle of the right side and runs up to the middle of the top. With an
  // even number of rows floor picks the upper of the two middle ones, and the mirror supplies the
  // lower.
  POINT prev{R, static_cast<LONG>(std::floor(cy))};
  q.push_back(prev);
  for (int i = 1; i <= n; ++i) {
    double a = kPi / 2 * i / n;
    // Halves round outward, to the right in x and upward in y, which suits the upper right
    // quadrant; the mirrored copies then round outward too.
    POINT p{static_cast<LONG>(std::floor(cx + rx * std::cos(a) + 0.5)), static_cast<LONG>(std::ceil(cy - ry * std::sin(a) - 0.5))};
    // The last point is pinned to the top row so the halves meet without a gap. For L = 0 and R =
    // 9 the centre is 4.5, the trace ends in column 5 and its mirror is column 4.
    if (i == n) p = POINT{static_cast<LONG>(std::ceil(cx)), T};
    // Bresenham from prev to p, both ends included.
    int dx = std::abs(p.x - prev.x), dy = -std::abs(p.y - prev.y), sx = prev.x < p.x ? 1 : -1, sy = prev.y < p.y ? 1 : -1;
    int err = dx + dy, x = prev.x, y = prev.y;
    while (true) {
      // Each stretch begins with the pixel that ended the one before, so q holds duplicates until
      // the final erase.
      q.push_back(POINT{x, y});
      if (x == p.x && y == p.y) break;
      // Both tests use the same e2, so one pass may step in x and y together and give a diagonal
      // move.
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
    prev = p;
  }
  // Mirroring subtracts from the sum of the edges: with L = 10 and R = 20 column 13 goes to 17.
  // Pixels on an axis map onto themselves and so come up more than once.
  std::vector<POINT> all;
  for (const POINT& p : q)
    for (POINT m : {p, POINT{L + R - p.x, p.y}, POINT{p.x, T + B - p.y}, POINT{L + R - p.x, T + B - p.y}}) all.push_back(m);
  // unique drops only neighbouring duplicates, so equal pixels must first be brought together by
  // row and column.
  std::sort(all.begin(), all.end(), [](const POINT& a, const POINT& c) { return a.y != c.y ? a.y < c.y : a.x < c.x; });
  all.erase(std::unique(all.begin(), all.end(), [](const POINT& a, const POINT& c) { return a.x == c.x && a.y == c.y; }), all.end());
  return all;
}

namespace {

Pts ArcPts(const DC& dc, const Box& b, int x3, int y3, int x4, int y4) {
  double cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2, rx = (b.r - b.l) / 2, ry = (b.b - b.t) / 2;
  auto s = Dev(dc, x3, y3), e = Dev(dc, x4, y4);
  // Device y grows downward, so it is negated to make angles grow counterclockwise on screen. The
  // two points only give directions and need not lie on the ellipse.
  double a0 = std::atan2(-(s.second - cy), s.first - cx), a1 = std::atan2(-(e.second - cy), e.first - cx);
  bool ccw = dc.st.arcDir == AD_COUNTERCLOCKWISE;
  // The difference can be negative or zero, and full turns are added until it is positive. From 90
  // to 0 degrees the span is 270 degrees counterclockwise and 90 clockwise; when both rays
  // coincide the whole ellipse is drawn.
  double span = ccw ? a1 - a0 : a0 - a1;
  while (span <= 1e-9) span += 2 * kPi;
  // The arc gets its share of the full ellipse's segments: a quarter turn of 90 segments gets 22.
  // The loop below includes both ends, so there is one more point than segments.
  int n = std::max(2, static_cast<int>(Segments(rx, ry) * span / (2 * kPi)));
  Pts p;
  for (int i = 0; i <= n; ++i) {
    double a = a0 + (ccw ? 1 : -1) * span * i / n;
    p.push_back(OnEllipse(cx, cy, rx, ry, a));
  }
  return p;
}

Pts Shift(Pts p, double d) {
  for (auto& q : p) q.first += d, q.second += d;
  return p;
}

// Appends the curve without p0, which the caller has already put in out. The points are taken by
// value, so passing out's own last element stays valid while the vector grows.
void Bezier(Pts& out, std::pair<double, double> p0, std::pair<double, double> p1, std::pair<double, double> p2,
            std::pair<double, double> p3) {
  double len = std::hypot(p1.first - p0.first, p1.second - p0.second) + std::hypot(p2.first - p1.first, p2.second - p1.second) +
               std::hypot(p3.first - p2.first, p3.second - p2.second);
  // The control polygon is at least as long as the curve, so a third of its length gives pieces of
  // roughly three pixels or less: a length of 300 gives 100. Past 768 pixels the pieces grow
  // longer.
  int n = std::clamp(static_cast<int>(len / 3), 4, 256);
  for (int i = 1; i <= n; ++i) {
    // At the last step t is exactly 1 and u is 0, so the curve ends exactly on p3 and the next one
    // can start from there.
    double t = static_cast<double>(i) / n, u = 1 - t;
    out.emplace_back(u * u * u * p0.first + 3 * u * u * t * p1.first + 3 * u * t * t * p2.first + t * t * t * p3.first,
                     u * u * u * p0.second + 3 * u * u * t * p1.second + 3 * u * t * t * p2.second + t * t * t * p3.second);
  }
}


// Source pixels of a blit taken from a bitmap (DIB calls), drawn and recorded.
bool BlitBitmap(DC& dc, DWORD kind, const char* name, std::initializer_list<int32_t> args, int x, int y, int w, int h,
                const std::shared_ptr<BitmapObj>& bmp, int sx, int sy, int sw, int sh, DWORD rop) {
  // A temporary memory DC stands in as the source, because the bitmap has none. Source coordinates
  // are plain bitmap pixels and do not go through a mapping.
  DC src;
  src.kind = DcKind::Memory;
  src.target = bmp->surf;
  src.bitmap.p = bmp;
  BltOp op;
  op.x = x, op.y = y, op.w = w, op.h = h, op.src = bmp.get(), op.sx = sx, op.sy = sy, op.sw = sw, op.sh = sh, op.rop = rop;
  // Both corners are mapped rather than the size, so a negative width or a flipped axis shows up
  // as b.x below a.x.
  POINT a = LpToDp(dc.st, POINT{x, y}), b = LpToDp(dc.st, POINT{x + w, y + h});
  op.d = RECT{a.x, a.y, b.x, b.y}, op.srcDc = &src, op.s = RECT{sx, sy, sx + sw, sy + sh};
  Call c;
  c.kind = kind, c.name = name, c.blt = &op;
  for (int32_t v : args) c.a[c.n++] = v;
  Dispatch(dc, c);
  // The surface was borrowed from bmp, so the temporary DC lets go of it before it is destroyed.
  src.target = nullptr;
  return !c.failed;
}

std::shared_ptr<BitmapObj> BitmapFromDib(const void* bits, const BITMAPINFO* bi) {
  if (!bits || !bi) return nullptr;
  // The bitmap has 32 bits per pixel whatever the DIB's depth, and SetDIBits converts. A negative
  // biHeight only marks a top-down DIB, hence the absolute value.
  HBITMAP hb = CreateBitmap(bi->bmiHeader.biWidth, std::abs(bi->bmiHeader.biHeight), 1, 32, nullptr);
  if (!hb) return nullptr;
  SetDIBits(nullptr, hb, 0, static_cast<UINT>(std::abs(bi->bmiHeader.biHeight)), bits, bi, DIB_RGB_COLORS);
  // The shared pointer must be taken before the handle is deleted; it keeps the bitmap alive for
  // the caller once the handle is gone.
  auto b = GetObj<BitmapObj>(hb, OBJ_BITMAP);
  DeleteObject(hb);
  return b;
}

}  // namespace

namespace kest::gdi {
// Area fills: PatBlt over each (x, y, width, height) box with the brush (the DC's
// when none is given). FillRect, the region calls and PatBlt itself come here.
void FillBoxes(DC& dc, const char* name, std::initializer_list<int32_t> args, const std::vector<RECT>& boxes, HBRUSH brush,
               DWORD rop) {
  // b holds the brush object for the length of the dispatch, since the call itself carries only a
  // raw pointer.
  std::shared_ptr<BrushObj> b = brush ? GetObj<BrushObj>(brush, OBJ_BRUSH) : nullptr;
  Call c;
  c.kind = EMR_BITBLT, c.name = name, c.boxes = &boxes, c.rop = rop;
  // With no object set, the painting driver falls back to the DC's selected brush. A handle that
  // is not a brush ends up there too, so callers that need their own brush check it first.
  if (b) c.obj = brush, c.object = b.get();
  for (int32_t v : args) c.a[c.n++] = v;
  Dispatch(dc, c);
}
}  // namespace kest::gdi

// ---- lines -------------------------------------------------------------------------------
BOOL WINAPI MoveToEx(HDC h, int x, int y, LPPOINT prev) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.cur;
  Send(*dc, EMR_MOVETOEX, "MoveToEx", x, y);
  // The position is kept in logical units and converted at each use, so a later change of mapping
  // moves it on the device.
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC h, int x, int y) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  // The shape has to be built while cur still holds the start of the line; the next statement
  // replaces it with the end.
  Draw(*dc, EMR_LINETO, "LineTo", {x, y}, Lines(*dc, One({Dev(*dc, dc->st.cur.x, dc->st.cur.y), Dev(*dc, x, y)}, false)));
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC h, LPPOINT p) {
  auto dc = LookupDc(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.cur;
  return TRUE;
}

// Neither reads nor moves the current position, unlike PolylineTo.
BOOL WINAPI Polyline(HDC h, const POINT* pts, int n) {
  auto dc = LookupDc(h);
  if (!dc || !pts || n < 2) return FALSE;
  Pts p;
  for (int i = 0; i < n; ++i) p.push_back(Dev(*dc, pts[i].x, pts[i].y));
  DrawPoly(*dc, EMR_POLYLINE16, "Polyline", pts, n, nullptr, 0, Lines(*dc, One(p, false)));
  return TRUE;
}

BOOL WINAPI PolylineTo(HDC h, const POINT* pts, DWORD n) {
  auto dc = LookupDc(h);
  if (!dc || !pts || n < 1) return FALSE;
  // The current position supplies the first vertex, so a single point is enough here. The drivers'
  // point list holds only the caller's points.
  Pts p{Dev(*dc, dc->st.cur.x, dc->st.cur.y)};
  for (DWORD i = 0; i < n; ++i) p.push_back(Dev(*dc, pts[i].x, pts[i].y));
  DrawPoly(*dc, EMR_POLYLINETO16, "PolylineTo", pts, static_cast<int>(n), nullptr, 0, Lines(*dc, One(p, false)));
  dc->st.cur = pts[n - 1];
  return TRUE;
}

BOOL WINAPI PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD n) {
  auto dc = LookupDc(h);
  if (!dc || !pts || !counts) return FALSE;
  // Entries of fewer than two points draw nothing and are left out.
  std::vector<POINT> kept;
  std::vector<INT> cn;
  DevPath d;
  size_t k = 0;
  // k advances in the loop header so that skipped entries still use up their points. Counts of 3,
  // 1 and 2 keep points 0 to 2 and 4 to 5, with cn holding 3 and 2.
  for (DWORD i = 0; i < n; k += counts[i], ++i) {
    // Keeps the total within an int, which is what the call's point count holds. Nothing has been
    // dispatched yet, so a failure draws nothing.
    if (counts[i] > 0x7FFFFFFF - kept.size()) return FALSE;
    if (counts[i] < 2) continue;
    cn.push_back(static_cast<INT>(counts[i]));
    Pts p;
    for (DWORD j = 0; j < counts[i]; ++j) kept.push_back(pts[k + j]), p.push_back(Dev(*dc, pts[k + j].x, pts[k + j].y));
    d.polys.push_back(std::move(p));
    d.closed.push_back(false);
  }
  // With nothing left to draw the call succeeds without reaching the drivers, so it leaves no log
  // line either.
  if (cn.empty()) return TRUE;
  DrawPoly(*dc, EMR_POLYPOLYLINE16, "PolyPolyline", kept.data(), static_cast<int>(kept.size()), cn.data(), static_cast<int>(cn.size()),
           Lines(*dc, std::move(d)));
  return TRUE;
}

BOOL WINAPI PolyBezier(HDC h, const POINT* pts, DWORD n) {
  auto dc = LookupDc(h);
  // One start point and three more for each curve: 4, 7, 10 and so on.
  if (!dc || !pts || n < 4 || (n - 1) % 3) return FALSE;
  Pts p{Dev(*dc, pts[0].x, pts[0].y)};
  // Each curve starts at p.back(), the end of the one before, which keeps the pieces joined in one
  // polyline.
  for (DWORD i = 1; i + 2 < n; i += 3)
    Bezier(p, p.back(), Dev(*dc, pts[i].x, pts[i].y), Dev(*dc, pts[i + 1].x, pts[i + 1].y), Dev(*dc, pts[i + 2].x, pts[i + 2].y));
  Shape s = Lines(*dc, One(p, false));
  // Asks the painting driver for an extra dab at the final point when the pen is thin.
  // PolyBezierTo leaves the flag unset.
  s.curveEnd = true;
  DrawPoly(*dc, EMR_POLYBEZIER16, "PolyBezier", pts, static_cast<int>(n), nullptr, 0, s);
  return TRUE;
}

BOOL WINAPI PolyBezierTo(HDC h, const POINT* pts, DWORD n) {
  auto dc = LookupDc(h);
  // The current position is the start point, so the count is a plain multiple of three.
  if (!dc || !pts || n < 3 || n % 3) return FALSE;
  Pts p{Dev(*dc, dc->st.cur.x, dc->st.cur.y)};
  for (DWORD i = 0; i + 2 < n; i += 3)
    Bezier(p, p.back(), Dev(*dc, pts[i].x, pts[i].y), Dev(*dc, pts[i + 1].x, pts[i + 1].y), Dev(*dc, pts[i + 2].x, pts[i + 2].y));
  DrawPoly(*dc, EMR_POLYBEZIERTO16, "PolyBezierTo", pts, static_cast<int>(n), nullptr, 0, Lines(*dc, One(p, false)));
  dc->st.cur = pts[n - 1];
  return TRUE;
}

// ---- closed figures ---------------------------------------------------------------------
BOOL WINAPI Rectangle(HDC h, int l, int t, int r, int b) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  Box x = FigureBox(*dc, l, t, r, b);
  Shape s;
  // An empty box leaves the shape empty. The call still goes out below, so it is logged though
  // nothing is painted.
  if (x.r >= x.l && x.b >= x.t) {
    // The fill lies inside the outline: GDI leaves out the right and bottom edges.
    double in = HasPen(*dc) && PenW(*dc) <= 1 ? 1 : 0;
    // For x from 10 to 19 and a one-pixel pen, the fill's corners lie at 11 and 19 and the
    // outline's at 10 and 19. With a wider pen or none, in is 0 and both use 10 and 19.
    s = Closed(*dc, One({{x.l + in, x.t + in}, {x.r, x.t + in}, {x.r, x.b}, {x.l + in, x.b}}, true),
               One({{x.l, x.t}, {x.r, x.t}, {x.r, x.b}, {x.l, x.b}}, true));
  }
  Draw(*dc, EMR_RECTANGLE, "Rectangle", {l, t, r, b}, s);
  return TRUE;
}

BOOL WINAPI RoundRect(HDC h, int l, int t, int r, int b, int w, int hh) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  Box x = FigureBox(*dc, l, t, r, b);
  // w and hh are the full size of the corner ellipse, so they are halved, and then held to half
  // the box. In a box from 0 to 99 a device width of 300 gives 49.5, not 150, and the straight
  // edge vanishes.
  double rx = std::min(LenLtoDx(dc->st, w) / 2.0, (x.r - x.l) / 2), ry = std::min(LenLtoDy(dc->st, hh) / 2.0, (x.b - x.t) / 2);
  Pts p;
  // Adds a quarter turn counterclockwise from a0, both ends included. The straight sides need no
  // points of their own, as they join the end of one corner to the start of the next.
  auto corner = [&](double cx, double cy, double a0) {
    int n = std::max(2, Segments(rx, ry) / 4);
    for (int i = 0; i <= n; ++i) {
      double a = a0 + kPi / 2 * i / n;
      p.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
    }
  };
  // The corners must follow counterclockwise, top right, top left, bottom left, bottom right, to
  // match the direction within each; another order would make the sides cross.
  corner(x.r - rx, x.t + ry, 0);
  corner(x.l + rx, x.t + ry, kPi / 2);
  corner(x.l + rx, x.b - ry, kPi);
  corner(x.r - rx, x.b - ry, 3 * kPi / 2);
  Draw(*dc, EMR_ROUNDRECT, "RoundRect", {l, t, r, b, w, hh}, Closed(*dc, One(Shift(p, 0.5), true), One(p, true)));
  return TRUE;
}

BOOL WINAPI Ellipse(HDC h, int l, int t, int r, int b) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  Box x = FigureBox(*dc, l, t, r, b);
  Shape s;
  if (x.r >= x.l && x.b >= x.t) {
    Pts p = EllipsePts(x);
    // With a pen the fill lies inside the outline's pixels; without one it covers
    // the box less its right column and bottom row, as Rectangle's does.
    s = Closed(*dc, One(HasPen(*dc) ? Shift(p, 0.5) : p, true), One(p, true));
    // The exact box goes along so that the painting driver can trace a thin solid outline pixel by
    // pixel. The polygon outline still serves other pens, devices that are not raster, and
    // CallBounds.
    s.ellipse = true, s.l = x.l, s.t = x.t, s.r = x.r, s.b = x.b;
  }
  Draw(*dc, EMR_ELLIPSE, "Ellipse", {l, t, r, b}, s);
  return TRUE;
}

static BOOL ArcFamily(HDC h, DWORD emr, const char* name, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  Box x = FigureBox(*dc, x1, y1, x2, y2);
  Pts p = ArcPts(*dc, x, x3, y3, x4, y4);
  Shape s;
  // An arc is an open line and never uses the brush; the other two kinds are closed and filled.
  if (emr == EMR_ARC) {
    s = Lines(*dc, One(p, false));
  } else {
    // The centre becomes the last vertex, so closing the figure draws both radii of a pie. A chord
    // lacks it and closes straight from the arc's end to its start.
    if (emr == EMR_PIE) p.emplace_back((x.l + x.r) / 2, (x.t + x.b) / 2);
    s = Closed(*dc, One(Shift(p, 0.5), true), One(p, true));
  }
  Draw(*dc, emr, name, {x1, y1, x2, y2, x3, y3, x4, y4}, s);
  return TRUE;
}
BOOL WINAPI Arc(HDC h, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcFamily(h, EMR_ARC, "Arc", x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL WINAPI Chord(HDC h, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcFamily(h, EMR_CHORD, "Chord", x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL WINAPI Pie(HDC h, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcFamily(h, EMR_PIE, "Pie", x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL WINAPI Polygon(HDC h, const POINT* pts, int n) {
  auto dc = LookupDc(h);
  if (!dc || !pts || n < 2) return FALSE;
  Pts p;
  for (int i = 0; i < n; ++i) p.push_back(Dev(*dc, pts[i].x, pts[i].y));
  // The closed flag supplies the last side, so callers need not repeat the first point.
  DrawPoly(*dc, EMR_POLYGON16, "Polygon", pts, n, nullptr, 0, Closed(*dc, One(p, true), One(p, true)));
  return TRUE;
}

BOOL WINAPI PolyPolygon(HDC h, const POINT* pts, const INT* counts, int n) {
  auto dc = LookupDc(h);
  if (!dc || !pts || !counts || n < 1) return FALSE;
  int total = 0;
  for (int i = 0; i < n; ++i) {
    // All counts are checked before any point is read. Comparing with the room left, rather than
    // adding first, keeps total from overflowing. One entry below two fails the whole call, where
    // PolyPolyline would skip it.
    if (counts[i] < 2 || counts[i] > 0x7FFFFFFF - total) return FALSE;
    total += counts[i];
  }
  DevPath d;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    Pts p;
    for (int j = 0; j < counts[i]; ++j, ++k) p.push_back(Dev(*dc, pts[k].x, pts[k].y));
    d.polys.push_back(p);
    d.closed.push_back(true);
  }
  // All polygons travel as one path, so the fill sees them together and not one after another.
  DrawPoly(*dc, EMR_POLYPOLYGON16, "PolyPolygon", pts, total, counts, n, Closed(*dc, d, d));
  return TRUE;
}

// ---- pixels and blits -------------------------------------------------------------------
COLORREF WINAPI SetPixel(HDC h, int x, int y, COLORREF c) {
  auto dc = LookupDc(h);
  if (!dc) return CLR_INVALID;
  Call call;
  call.kind = EMR_SETPIXELV, call.name = "SetPixel";
  // The top byte of the colour is dropped, both for the drivers and in the answer, which is the
  // colour asked for and not one read back from the surface.
  call.a[0] = x, call.a[1] = y, call.a[2] = static_cast<int32_t>(c & 0xFFFFFF), call.n = 3;
  Dispatch(*dc, call);
  return call.failed ? CLR_INVALID : (c & 0xFFFFFF);
}
// A masked colour has at most 24 bits, so no drawn colour, white included, can equal CLR_INVALID.
BOOL WINAPI SetPixelV(HDC h, int x, int y, COLORREF c) { return SetPixel(h, x, y, c) != CLR_INVALID; }

COLORREF WINAPI GetPixel(HDC h, int x, int y) {
  auto dc = LookupDc(h);
  if (!dc) return CLR_INVALID;
  // Reads the pixel directly and builds no Call, so a read adds nothing to the log here.
  POINT d = LpToDp(dc->st, POINT{x, y});
  return GetPixelDev(*dc, d.x, d.y);
}

BOOL WINAPI PatBlt(HDC h, int x, int y, int w, int hh, DWORD rop) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  FillBoxes(*dc, "PatBlt", {x, y, w, hh, static_cast<int32_t>(rop)}, {RECT{x, y, w, hh}}, nullptr, rop);
  return TRUE;
}

BOOL WINAPI StretchBlt(HDC hd, int x, int y, int w, int hh, HDC hs, int sx, int sy, int sw, int sh, DWORD rop) {
  auto dc = LookupDc(hd);
  if (!dc) return FALSE;
  auto src = hs ? GetDc(hs) : nullptr;
  // The third byte of rop is a truth table over pattern, source and destination, and the source
  // matters if entries two bits apart differ. SRCCOPY has 0xCC there: 0x33 ^ 0xCC = 0xFF leaves
  // 0x33 after the mask. PATCOPY has 0xF0: 0x3C ^ 0xF0 = 0xCC leaves 0.
  bool needSrc = (((rop >> 2) ^ rop) & 0x330000) != 0;
  if (needSrc && !src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!needSrc) {
    // Without a source this is an area fill with the DC's brush, yet it keeps its own name and all
    // nine arguments for the log. The source handle is ignored, valid or not.
    FillBoxes(*dc, "StretchBlt", {x, y, w, hh, sx, sy, sw, sh, static_cast<int32_t>(rop)}, {RECT{x, y, w, hh}}, nullptr, rop);
    return TRUE;
  }
  BltOp op;
  POINT a = LpToDp(dc->st, POINT{x, y}), b = LpToDp(dc->st, POINT{x + w, y + hh});
  // The source corners go through the source DC's own mapping, so the two DCs may differ in scale.
  // The extents taken from them keep their sign, which is what mirrors a blit.
  POINT c0 = LpToDp(src->st, POINT{sx, sy}), e = LpToDp(src->st, POINT{sx + sw, sy + sh});
  op.x = x, op.y = y, op.w = w, op.h = hh, op.src = src->bitmap.p.get();
  op.sx = c0.x, op.sy = c0.y, op.sw = e.x - c0.x, op.sh = e.y - c0.y, op.rop = rop;
  op.d = RECT{a.x, a.y, b.x, b.y}, op.srcDc = src.get(), op.s = RECT{c0.x, c0.y, e.x, e.y};
  Call c;
  c.kind = EMR_STRETCHBLT, c.name = "StretchBlt", c.blt = &op;
  for (int32_t v : {x, y, w, hh, sx, sy, sw, sh, static_cast<int32_t>(rop)}) c.a[c.n++] = v;
  Dispatch(*dc, c);
  return c.failed ? FALSE : TRUE;
}

BOOL WINAPI BitBlt(HDC hd, int x, int y, int w, int hh, HDC hs, int sx, int sy, DWORD rop) {
  auto src = hs ? GetDc(hs) : nullptr;
  auto dc = LookupDc(hd);
  if (!dc) return FALSE;
  // The source extent is the destination's in device pixels, in the source's units.
  int sw = w, sh = hh;
  if (src) {
    // With a destination scale of 2 and a source scale of 1, a width of 10 covers 20 device
    // pixels, so 20 source units are read and the pixels are copied one to one.
    RECT d = LRectToDev(dc->st, x, y, x + w, y + hh);
    POINT s0 = LpToDp(src->st, POINT{sx, sy});
    POINT s1 = DpToLp(src->st, POINT{s0.x + (d.right - d.left), s0.y + (d.bottom - d.top)});
    sw = s1.x - sx, sh = s1.y - sy;
    if (w < 0) sw = -sw;
    if (hh < 0) sh = -sh;
    if ((ScaleX(dc->st) < 0) != (ScaleX(src->st) < 0)) sw = -sw;
    if ((ScaleY(dc->st) < 0) != (ScaleY(src->st) < 0)) sh = -sh;
  }
  // Everything else, the check for a missing source included, is left to StretchBlt, so the log
  // shows this call under that name.
  return StretchBlt(hd, x, y, w, hh, hs, sx, sy, sw, sh, rop);
}

int WINAPI StretchDIBits(HDC h, int x, int y, int w, int hh, int sx, int sy, int sw, int sh, const VOID* bits,
                         const BITMAPINFO* bi, UINT, DWORD rop) {
  auto dc = LookupDc(h);
  if (!dc) return 0;
  auto bmp = BitmapFromDib(bits, bi);
  if (!bmp) return 0;
  // DIB source coordinates count rows from the bottom for bottom-up DIBs.
  int bh = std::abs(bi->bmiHeader.biHeight);
  // The bitmap's rows run from the top. In a bottom-up DIB 100 rows high, sy = 10 and sh = 20 mean
  // rows 70 to 89 from the top, so top is 70.
  int top = bi->bmiHeader.biHeight > 0 ? bh - (sy + sh) : sy;
  BlitBitmap(*dc, EMR_STRETCHDIBITS, "StretchDIBits", {x, y, w, hh, sx, sy, sw, sh}, x, y, w, hh, bmp, sx, top, sw, sh, rop);
  return sh;
}

// The bits hold `lines` scan lines from scan line `start` on, in the DIB's order (the
// bottom row first for bottom-up DIBs); (sx, sy) is the source corner at the DIB's
// origin, the lower-left corner of a bottom-up DIB and the upper-left of a top-down
// one. Only the source rows present in the bits are set; the answer is their count.
int WINAPI SetDIBitsToDevice(HDC h, int x, int y, DWORD w, DWORD hh, int sx, int sy, UINT start, UINT lines,
                             const VOID* bits, const BITMAPINFO* bi, UINT) {
  auto dc = LookupDc(h);
  // w and hh are unsigned and are cast to int further down, so larger values are turned away here.
  if (!dc || !bi || !bits || lines == 0 || w > 0x7FFFFFFF || hh > 0x7FFFFFFF) return 0;
  BITMAPINFOHEADER hd = bi->bmiHeader;
  bool bottomUp = hd.biHeight > 0;
  // The sums below are made in 64 bits, so that sy + hh or start + lines cannot overflow.
  int64_t height = std::abs(static_cast<int64_t>(hd.biHeight)), ch = hh;
  // Scan lines of the source rectangle that the bits carry.
  int64_t k0 = std::max<int64_t>({sy, start, 0}), k1 = std::min<int64_t>({int64_t{sy} + ch, int64_t{start} + lines, height});
  // k0 and k1 bound the scan lines shared by the rectangle, the supplied band and the DIB, k1
  // excluded. With a height of 100, sy = 10, hh = 50, start = 20 and lines = 16 they are 20 and
  // 36.
  if (k1 <= k0) return 0;
  // The band as a DIB of its own, in the caller's orientation.
  std::vector<uint8_t> info(bi->bmiHeader.biSize + (hd.biBitCount <= 8 ? (4u << hd.biBitCount) : 0));
  std::memcpy(info.data(), bi, std::min<size_t>(info.size(), sizeof(BITMAPINFOHEADER) + (hd.biBitCount <= 8 ? (4u << hd.biBitCount) : 0)));
  auto* band = reinterpret_cast<BITMAPINFO*>(info.data());
  // Lines past the end of the DIB are not counted: start = 90 and lines = 16 in a height of 100
  // leave 10 rows.
  int bandRows = static_cast<int>(std::min<int64_t>(lines, height - std::min<int64_t>(start, height)));
  // The sign must be kept, as it tells SetDIBits in which order the rows lie.
  band->bmiHeader.biHeight = bottomUp ? bandRows : -bandRows;
  band->bmiHeader.biSizeImage = 0;
  auto bmp = BitmapFromDib(bits, band);
  if (!bmp) return 0;
  // Rows of the band bitmap (top-down) and where they go on the device.
  int srcTop = bottomUp ? static_cast<int>(start + bandRows - k1) : static_cast<int>(k0 - start);
  int dstTop = bottomUp ? static_cast<int>(y + sy + ch - k1) : static_cast<int>(y + k0 - sy);
  int rows = static_cast<int>(k1 - k0);
  // The drivers get the caller's arguments for the log, but the blit itself covers just the rows
  // at hand, with equal source and destination sizes.
  BlitBitmap(*dc, EMR_STRETCHDIBITS, "SetDIBitsToDevice",
             {x, y, static_cast<int32_t>(w), static_cast<int32_t>(hh), sx, sy, static_cast<int32_t>(start), static_cast<int32_t>(lines)}, x,
             dstTop, static_cast<int>(w), rows, bmp, sx, srcTop, static_cast<int>(w), rows, SRCCOPY);
  return rows;
}

// ---- regions on a DC (logical coordinates) ----------------------------------------------------
static std::vector<RECT> BoxesOf(const Region& r) {
  std::vector<RECT> boxes;
  // FillBoxes wants width and height in right and bottom, where a region keeps edges.
  for (const RECT& x : r.rects) boxes.push_back(RECT{x.left, x.top, x.right - x.left, x.bottom - x.top});
  return boxes;
}

BOOL WINAPI FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  auto dc = LookupDc(h);
  auto r = GetObj<RegionObj>(rgn, OBJ_REGION);
  // The brush is checked here because FillBoxes would quietly use the DC's brush for a bad handle.
  if (!dc || !r || !GetObj<BrushObj>(brush, OBJ_BRUSH)) return FALSE;
  FillBoxes(*dc, "FillRgn", {static_cast<int32_t>(r->rgn.rects.size())}, BoxesOf(r->rgn), brush, PATCOPY);
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC h, HRGN rgn) {
  auto dc = LookupDc(h);
  if (!dc) return FALSE;
  // Goes through FillRgn, and so appears in the log under that name.
  return FillRgn(h, rgn, static_cast<HBRUSH>(dc->st.brush.h));
}

BOOL WINAPI FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hh) {
  auto dc = LookupDc(h);
  auto r = GetObj<RegionObj>(rgn, OBJ_REGION);
  if (!dc || !r || w < 0 || hh < 0 || !GetObj<BrushObj>(brush, OBJ_BRUSH)) return FALSE;
  Region inner = r->rgn;
  // A point is inside if it stays in the region when that is moved w to either side and hh up and
  // down. A 100 by 50 region with w = 2 and hh = 3 keeps x from 2 to 98 and y from 3 to 47; the
  // rest is the frame. Each copy is moved from the original, not from the running result.
  for (auto [dx, dy] : {std::pair{w, 0}, {-w, 0}, {0, hh}, {0, -hh}}) {
    Region s = r->rgn;
    RgnOffset(s, dx, dy);
    inner = RgnCombine(inner, s, RGN_AND);
  }
  Region frame = RgnCombine(r->rgn, inner, RGN_DIFF);
  FillBoxes(*dc, "FrameRgn", {static_cast<int32_t>(frame.rects.size()), w, hh}, BoxesOf(frame), brush, PATCOPY);
  return TRUE;
}

BOOL WINAPI InvertRgn(HDC h, HRGN rgn) {
  auto dc = LookupDc(h);
  auto r = GetObj<RegionObj>(rgn, OBJ_REGION);
  if (!dc || !r) return FALSE;
  // DSTINVERT uses no brush, so none is passed. The result relies on the region's rectangles not
  // overlapping, as a pixel covered twice would be inverted back.
  FillBoxes(*dc, "InvertRgn", {static_cast<int32_t>(r->rgn.rects.size())}, BoxesOf(r->rgn), nullptr, DSTINVERT);
  return TRUE;
}
