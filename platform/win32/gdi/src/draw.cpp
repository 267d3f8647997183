// Drawing calls: lines, curves, closed figures, pixels, blits and regions. Each call
// lists itself, records itself on a metafile DC, and draws in device pixels.
#include "gdiprivate.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kest::gdi;

namespace {
constexpr double kPi = 3.14159265358979323846;

std::shared_ptr<DC> Dc(HDC h) {
  auto dc = GetDc(h);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

void Rec(DC& dc, DWORD emr, std::initializer_list<int32_t> a) {
  if (dc.rec) dc.rec->Simple(dc, emr, a.begin(), static_cast<int>(a.size()));
}

using Pts = std::vector<std::pair<double, double>>;

void Bound(DC& dc, const DevPath& p, int penW) {
  if (!dc.rec) return;
  double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
  for (auto& poly : p.polys)
    for (auto& [x, y] : poly) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  if (l > r) return;
  double g = penW > 1 ? penW / 2.0 : 0;
  dc.rec->AddBounds(RECT{static_cast<LONG>(std::floor(l - g)), static_cast<LONG>(std::floor(t - g)),
                         static_cast<LONG>(std::ceil(r + g)), static_cast<LONG>(std::ceil(b + g))});
}

DevPath One(Pts p, bool closed) {
  DevPath d;
  d.polys.push_back(std::move(p));
  d.closed.push_back(closed);
  return d;
}

std::pair<double, double> Dev(const DC& dc, int x, int y) {
  POINT p = LpToDp(dc.st, POINT{x, y});
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

int PenW(const DC& dc) {
  const PenObj* p = dc.st.pen.p.get();
  return p && p->Kind() != PS_NULL ? PenDeviceWidth(dc, *p) : 0;
}

bool HasPen(const DC& dc) { return dc.st.pen.p && dc.st.pen.p->Kind() != PS_NULL; }

// Draws a closed figure: fill first, then the outline.
void Figure(DC& dc, const DevPath& fill, double shift, const DevPath& outline) {
  Bound(dc, outline.polys.empty() ? fill : outline, PenW(dc));
  if (!dc.CanDraw()) return;
  FillDev(dc, fill, shift, dc.st.brush.p.get(), dc.st.rop2);
  if (HasPen(dc)) StrokeDev(dc, outline, dc.st.pen.p.get(), PenW(dc), dc.st.rop2, false);
}

void Lines(DC& dc, const DevPath& outline) {
  Bound(dc, outline, PenW(dc));
  if (dc.CanDraw() && HasPen(dc)) StrokeDev(dc, outline, dc.st.pen.p.get(), PenW(dc), dc.st.rop2, false);
}

// The box of a figure in pixel-index coordinates, shrunk for inside-frame pens.
struct Box {
  double l, t, r, b;
};
Box FigureBox(const DC& dc, int l, int t, int r, int b) {
  RECT d = LRectToDev(dc.st, l, t, r, b);
  Box x{static_cast<double>(d.left), static_cast<double>(d.top), d.right - 1.0, d.bottom - 1.0};
  int w = PenW(dc);
  if (w > 1 && dc.st.pen.p && dc.st.pen.p->Kind() == PS_INSIDEFRAME) {
    double in = (w - 1) / 2.0;
    x.l += in, x.t += in, x.r -= in, x.b -= in;
    if (x.r < x.l) x.l = x.r = (x.l + x.r) / 2;
    if (x.b < x.t) x.t = x.b = (x.t + x.b) / 2;
  }
  return x;
}

int Segments(double rx, double ry) { return std::clamp(static_cast<int>((rx + ry) * 1.5), 12, 1440); }

// Point on the ellipse along the ray at angle `a` (counterclockwise on screen).
std::pair<double, double> OnEllipse(double cx, double cy, double rx, double ry, double a) {
  double c = std::cos(a), s = std::sin(a);
  if (rx <= 0 || ry <= 0) return {cx, cy};
  double t = 1.0 / std::sqrt(c * c / (rx * rx) + s * s / (ry * ry));
  return {cx + t * c, cy - t * s};
}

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
std::vector<POINT> EllipsePixels(const Box& b) {
  int L = static_cast<int>(b.l), R = static_cast<int>(b.r), T = static_cast<int>(b.t), B = static_cast<int>(b.b);
  double cx = (L + R) / 2.0, cy = (T + B) / 2.0, rx = (R - L) / 2.0, ry = (B - T) / 2.0;
  int n = std::max(4, Segments(rx, ry) / 4);
  std::vector<POINT> q;
  POINT prev{R, static_cast<LONG>(std::floor(cy))};
  q.push_back(prev);
  for (int i = 1; i <= n; ++i) {
    double a = kPi / 2 * i / n;
    POINT p{static_cast<LONG>(std::floor(cx + rx * std::cos(a) + 0.5)), static_cast<LONG>(std::ceil(cy - ry * std::sin(a) - 0.5))};
    if (i == n) p = POINT{static_cast<LONG>(std::ceil(cx)), T};
    // Bresenham from prev to p, both ends included.
    int dx = std::abs(p.x - prev.x), dy = -std::abs(p.y - prev.y), sx = prev.x < p.x ? 1 : -1, sy = prev.y < p.y ? 1 : -1;
    int err = dx + dy, x = prev.x, y = prev.y;
    while (true) {
      q.push_back(POINT{x, y});
      if (x == p.x && y == p.y) break;
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
    prev = p;
  }
  std::vector<POINT> all;
  for (const POINT& p : q)
    for (POINT m : {p, POINT{L + R - p.x, p.y}, POINT{p.x, T + B - p.y}, POINT{L + R - p.x, T + B - p.y}}) all.push_back(m);
  std::sort(all.begin(), all.end(), [](const POINT& a, const POINT& c) { return a.y != c.y ? a.y < c.y : a.x < c.x; });
  all.erase(std::unique(all.begin(), all.end(), [](const POINT& a, const POINT& c) { return a.x == c.x && a.y == c.y; }), all.end());
  return all;
}

Pts ArcPts(const DC& dc, const Box& b, int x3, int y3, int x4, int y4) {
  double cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2, rx = (b.r - b.l) / 2, ry = (b.b - b.t) / 2;
  auto s = Dev(dc, x3, y3), e = Dev(dc, x4, y4);
  double a0 = std::atan2(-(s.second - cy), s.first - cx), a1 = std::atan2(-(e.second - cy), e.first - cx);
  bool ccw = dc.st.arcDir == AD_COUNTERCLOCKWISE;
  double span = ccw ? a1 - a0 : a0 - a1;
  while (span <= 1e-9) span += 2 * kPi;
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

void Bezier(Pts& out, std::pair<double, double> p0, std::pair<double, double> p1, std::pair<double, double> p2,
            std::pair<double, double> p3) {
  double len = std::hypot(p1.first - p0.first, p1.second - p0.second) + std::hypot(p2.first - p1.first, p2.second - p1.second) +
               std::hypot(p3.first - p2.first, p3.second - p2.second);
  int n = std::clamp(static_cast<int>(len / 3), 4, 256);
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n, u = 1 - t;
    out.emplace_back(u * u * u * p0.first + 3 * u * u * t * p1.first + 3 * u * t * t * p2.first + t * t * t * p3.first,
                     u * u * u * p0.second + 3 * u * u * t * p1.second + 3 * u * t * t * p2.second + t * t * t * p3.second);
  }
}

DC* SourceDc(HDC h, std::shared_ptr<DC>& keep) {
  if (!h) return nullptr;
  keep = GetDc(h);
  return keep.get();
}
}  // namespace

// ---- lines -------------------------------------------------------------------------------
BOOL WINAPI MoveToEx(HDC h, int x, int y, LPPOINT prev) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.cur;
  Log(*dc, "MoveToEx", {x, y});
  Rec(*dc, EMR_MOVETOEX, {x, y});
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC h, int x, int y) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  Log(*dc, "LineTo", {x, y});
  Rec(*dc, EMR_LINETO, {x, y});
  Lines(*dc, One({Dev(*dc, dc->st.cur.x, dc->st.cur.y), Dev(*dc, x, y)}, false));
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC h, LPPOINT p) {
  auto dc = Dc(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.cur;
  return TRUE;
}

BOOL WINAPI Polyline(HDC h, const POINT* pts, int n) {
  auto dc = Dc(h);
  if (!dc || !pts || n < 2) return FALSE;
  Log(*dc, "Polyline", {n, pts[0].x, pts[0].y, pts[n - 1].x, pts[n - 1].y});
  if (dc->rec) dc->rec->Poly(*dc, EMR_POLYLINE16, pts, n, nullptr, 0);
  Pts p;
  for (int i = 0; i < n; ++i) p.push_back(Dev(*dc, pts[i].x, pts[i].y));
  Lines(*dc, One(p, false));
  return TRUE;
}

BOOL WINAPI PolylineTo(HDC h, const POINT* pts, DWORD n) {
  auto dc = Dc(h);
  if (!dc || !pts || n < 1) return FALSE;
  Log(*dc, "PolylineTo", {static_cast<long>(n)});
  if (dc->rec) dc->rec->Poly(*dc, EMR_POLYLINETO16, pts, static_cast<int>(n), nullptr, 0);
  Pts p{Dev(*dc, dc->st.cur.x, dc->st.cur.y)};
  for (DWORD i = 0; i < n; ++i) p.push_back(Dev(*dc, pts[i].x, pts[i].y));
  Lines(*dc, One(p, false));
  dc->st.cur = pts[n - 1];
  return TRUE;
}

BOOL WINAPI PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD n) {
  auto dc = Dc(h);
  if (!dc || !pts || !counts) return FALSE;
  size_t k = 0;
  for (DWORD i = 0; i < n; ++i) {
    if (counts[i] >= 2) Polyline(h, pts + k, static_cast<int>(counts[i]));
    k += counts[i];
  }
  return TRUE;
}

BOOL WINAPI PolyBezier(HDC h, const POINT* pts, DWORD n) {
  auto dc = Dc(h);
  if (!dc || !pts || n < 4 || (n - 1) % 3) return FALSE;
  Log(*dc, "PolyBezier", {static_cast<long>(n)});
  if (dc->rec) dc->rec->Poly(*dc, EMR_POLYBEZIER16, pts, static_cast<int>(n), nullptr, 0);
  Pts p{Dev(*dc, pts[0].x, pts[0].y)};
  for (DWORD i = 1; i + 2 < n; i += 3)
    Bezier(p, p.back(), Dev(*dc, pts[i].x, pts[i].y), Dev(*dc, pts[i + 1].x, pts[i + 1].y), Dev(*dc, pts[i + 2].x, pts[i + 2].y));
  // The end point of a curve is drawn, unlike the end of a line.
  auto last = p.back();
  Lines(*dc, One(p, false));
  if (dc->CanDraw() && HasPen(*dc) && PenW(*dc) <= 1)
    StrokeDev(*dc, One({last, {last.first + 1, last.second}}, false), dc->st.pen.p.get(), 1, dc->st.rop2, false);
  return TRUE;
}

BOOL WINAPI PolyBezierTo(HDC h, const POINT* pts, DWORD n) {
  auto dc = Dc(h);
  if (!dc || !pts || n < 3 || n % 3) return FALSE;
  if (dc->rec) dc->rec->Poly(*dc, EMR_POLYBEZIERTO16, pts, static_cast<int>(n), nullptr, 0);
  Pts p{Dev(*dc, dc->st.cur.x, dc->st.cur.y)};
  for (DWORD i = 0; i + 2 < n; i += 3)
    Bezier(p, p.back(), Dev(*dc, pts[i].x, pts[i].y), Dev(*dc, pts[i + 1].x, pts[i + 1].y), Dev(*dc, pts[i + 2].x, pts[i + 2].y));
  Lines(*dc, One(p, false));
  dc->st.cur = pts[n - 1];
  return TRUE;
}

// ---- closed figures ---------------------------------------------------------------------
BOOL WINAPI Rectangle(HDC h, int l, int t, int r, int b) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  Log(*dc, "Rectangle", {l, t, r, b});
  Rec(*dc, EMR_RECTANGLE, {l, t, r, b});
  Box x = FigureBox(*dc, l, t, r, b);
  if (x.r < x.l || x.b < x.t) return TRUE;
  DevPath outline = One({{x.l, x.t}, {x.r, x.t}, {x.r, x.b}, {x.l, x.b}}, true);
  // The fill lies inside the outline: GDI leaves out the right and bottom edges.
  double in = HasPen(*dc) && PenW(*dc) <= 1 ? 1 : 0;
  DevPath fill = One({{x.l + in, x.t + in}, {x.r, x.t + in}, {x.r, x.b}, {x.l + in, x.b}}, true);
  if (!HasPen(*dc)) outline.polys.clear(), outline.closed.clear(), Bound(*dc, fill, 0);
  Figure(*dc, fill, 0, outline);
  return TRUE;
}

BOOL WINAPI RoundRect(HDC h, int l, int t, int r, int b, int w, int hh) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  Log(*dc, "RoundRect", {l, t, r, b, w, hh});
  Rec(*dc, EMR_ROUNDRECT, {l, t, r, b, w, hh});
  Box x = FigureBox(*dc, l, t, r, b);
  double rx = std::min(LenLtoDx(dc->st, w) / 2.0, (x.r - x.l) / 2), ry = std::min(LenLtoDy(dc->st, hh) / 2.0, (x.b - x.t) / 2);
  Pts p;
  auto corner = [&](double cx, double cy, double a0) {
    int n = std::max(2, Segments(rx, ry) / 4);
    for (int i = 0; i <= n; ++i) {
      double a = a0 + kPi / 2 * i / n;
      p.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
    }
  };
  corner(x.r - rx, x.t + ry, 0);
  corner(x.l + rx, x.t + ry, kPi / 2);
  corner(x.l + rx, x.b - ry, kPi);
  corner(x.r - rx, x.b - ry, 3 * kPi / 2);
  Figure(*dc, One(Shift(p, 0.5), true), 0, HasPen(*dc) ? One(p, true) : DevPath{});
  return TRUE;
}

BOOL WINAPI Ellipse(HDC h, int l, int t, int r, int b) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  Log(*dc, "Ellipse", {l, t, r, b});
  Rec(*dc, EMR_ELLIPSE, {l, t, r, b});
  Box x = FigureBox(*dc, l, t, r, b);
  if (x.r < x.l || x.b < x.t) return TRUE;
  Pts p = EllipsePts(x);
  const PenObj* pen = dc->st.pen.p.get();
  if (HasPen(*dc) && PenW(*dc) <= 1 && dc->IsRaster() && (pen->Kind() == PS_SOLID || pen->Kind() == PS_INSIDEFRAME)) {
    Figure(*dc, One(Shift(p, 0.5), true), 0, DevPath{});
    PixelsDev(*dc, EllipsePixels(x), pen->dcPen ? dc->st.dcPenColor : pen->color, dc->st.rop2);
    return TRUE;
  }
  Figure(*dc, One(Shift(p, 0.5), true), 0, HasPen(*dc) ? One(p, true) : DevPath{});
  return TRUE;
}

static BOOL ArcFamily(HDC h, DWORD emr, const char* name, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  Log(*dc, name, {x1, y1, x2, y2, x3, y3, x4, y4});
  Rec(*dc, emr, {x1, y1, x2, y2, x3, y3, x4, y4});
  Box x = FigureBox(*dc, x1, y1, x2, y2);
  Pts p = ArcPts(*dc, x, x3, y3, x4, y4);
  if (emr == EMR_ARC) {
    Lines(*dc, One(p, false));
    return TRUE;
  }
  if (emr == EMR_PIE) p.emplace_back((x.l + x.r) / 2, (x.t + x.b) / 2);
  Figure(*dc, One(Shift(p, 0.5), true), 0, HasPen(*dc) ? One(p, true) : DevPath{});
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
  auto dc = Dc(h);
  if (!dc || !pts || n < 2) return FALSE;
  Log(*dc, "Polygon", {n, pts[0].x, pts[0].y});
  if (dc->rec) dc->rec->Poly(*dc, EMR_POLYGON16, pts, n, nullptr, 0);
  Pts p;
  for (int i = 0; i < n; ++i) p.push_back(Dev(*dc, pts[i].x, pts[i].y));
  Figure(*dc, One(p, true), 0, HasPen(*dc) ? One(p, true) : DevPath{});
  return TRUE;
}

BOOL WINAPI PolyPolygon(HDC h, const POINT* pts, const INT* counts, int n) {
  auto dc = Dc(h);
  if (!dc || !pts || !counts || n < 1) return FALSE;
  int total = 0;
  for (int i = 0; i < n; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  Log(*dc, "PolyPolygon", {n, total});
  if (dc->rec) dc->rec->Poly(*dc, EMR_POLYPOLYGON16, pts, total, counts, n);
  DevPath d;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    Pts p;
    for (int j = 0; j < counts[i]; ++j, ++k) p.push_back(Dev(*dc, pts[k].x, pts[k].y));
    d.polys.push_back(p);
    d.closed.push_back(true);
  }
  Figure(*dc, d, 0, HasPen(*dc) ? d : DevPath{});
  return TRUE;
}

// ---- pixels and blits -------------------------------------------------------------------
COLORREF WINAPI SetPixel(HDC h, int x, int y, COLORREF c) {
  auto dc = Dc(h);
  if (!dc) return CLR_INVALID;
  Log(*dc, "SetPixel", {x, y, static_cast<long>(c)});
  Rec(*dc, EMR_SETPIXELV, {x, y, static_cast<int32_t>(c & 0xFFFFFF)});
  POINT d = LpToDp(dc->st, POINT{x, y});
  if (dc->rec) dc->rec->AddBounds(RECT{d.x, d.y, d.x, d.y});
  if (!dc->CanDraw()) return c & 0xFFFFFF;
  return SetPixelDev(*dc, d.x, d.y, c) ? (c & 0xFFFFFF) : CLR_INVALID;
}
BOOL WINAPI SetPixelV(HDC h, int x, int y, COLORREF c) { return SetPixel(h, x, y, c) != CLR_INVALID; }

COLORREF WINAPI GetPixel(HDC h, int x, int y) {
  auto dc = Dc(h);
  if (!dc) return CLR_INVALID;
  POINT d = LpToDp(dc->st, POINT{x, y});
  return GetPixelDev(*dc, d.x, d.y);
}

BOOL WINAPI PatBlt(HDC h, int x, int y, int w, int hh, DWORD rop) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  Log(*dc, "PatBlt", {x, y, w, hh, static_cast<long>(rop)});
  if (dc->rec) dc->rec->Blt(*dc, x, y, w, hh, nullptr, 0, 0, 0, 0, rop);
  RECT d = LRectToDev(dc->st, x, y, x + w, y + hh);
  if (dc->rec) dc->rec->AddBounds(RECT{d.left, d.top, d.right - 1, d.bottom - 1});
  PatBltDev(*dc, d, rop);
  return TRUE;
}

BOOL WINAPI StretchBlt(HDC hd, int x, int y, int w, int hh, HDC hs, int sx, int sy, int sw, int sh, DWORD rop) {
  auto dc = Dc(hd);
  if (!dc) return FALSE;
  std::shared_ptr<DC> keep;
  DC* src = SourceDc(hs, keep);
  bool needSrc = (((rop >> 2) ^ rop) & 0x330000) != 0;
  if (needSrc && !src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Log(*dc, "StretchBlt", {x, y, w, hh, sx, sy, sw, sh, static_cast<long>(rop)});
  POINT a = LpToDp(dc->st, POINT{x, y}), b = LpToDp(dc->st, POINT{x + w, y + hh});
  RECT d{a.x, a.y, b.x, b.y}, s{};
  if (src) {
    POINT c = LpToDp(src->st, POINT{sx, sy}), e = LpToDp(src->st, POINT{sx + sw, sy + sh});
    s = RECT{c.x, c.y, e.x, e.y};
  }
  if (dc->rec) {
    dc->rec->Blt(*dc, x, y, w, hh, needSrc && src ? src->bitmap.p.get() : nullptr, s.left, s.top, s.right - s.left,
                 s.bottom - s.top, rop);
    dc->rec->AddBounds(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1});
  }
  return BltDev(*dc, d, src, s, rop) ? TRUE : FALSE;
}

BOOL WINAPI BitBlt(HDC hd, int x, int y, int w, int hh, HDC hs, int sx, int sy, DWORD rop) {
  auto src = hs ? GetDc(hs) : nullptr;
  auto dc = Dc(hd);
  if (!dc) return FALSE;
  // The source extent is the destination's in device pixels, in the source's units.
  int sw = w, sh = hh;
  if (src) {
    RECT d = LRectToDev(dc->st, x, y, x + w, y + hh);
    POINT s0 = LpToDp(src->st, POINT{sx, sy});
    POINT s1 = DpToLp(src->st, POINT{s0.x + (d.right - d.left), s0.y + (d.bottom - d.top)});
    sw = s1.x - sx, sh = s1.y - sy;
    if (w < 0) sw = -sw;
    if (hh < 0) sh = -sh;
    if ((ScaleX(dc->st) < 0) != (ScaleX(src->st) < 0)) sw = -sw;
    if ((ScaleY(dc->st) < 0) != (ScaleY(src->st) < 0)) sh = -sh;
  }
  return StretchBlt(hd, x, y, w, hh, hs, sx, sy, sw, sh, rop);
}

static std::shared_ptr<BitmapObj> BitmapFromDib(const void* bits, const BITMAPINFO* bi) {
  if (!bits || !bi) return nullptr;
  HBITMAP hb = CreateBitmap(bi->bmiHeader.biWidth, std::abs(bi->bmiHeader.biHeight), 1, 32, nullptr);
  if (!hb) return nullptr;
  SetDIBits(nullptr, hb, 0, static_cast<UINT>(std::abs(bi->bmiHeader.biHeight)), bits, bi, DIB_RGB_COLORS);
  auto b = GetObj<BitmapObj>(hb, OBJ_BITMAP);
  DeleteObject(hb);
  return b;
}

int WINAPI StretchDIBits(HDC h, int x, int y, int w, int hh, int sx, int sy, int sw, int sh, const VOID* bits,
                         const BITMAPINFO* bi, UINT, DWORD rop) {
  auto dc = Dc(h);
  if (!dc) return 0;
  auto bmp = BitmapFromDib(bits, bi);
  if (!bmp) return 0;
  // DIB source coordinates count rows from the bottom for bottom-up DIBs.
  int bh = std::abs(bi->bmiHeader.biHeight);
  int top = bi->bmiHeader.biHeight > 0 ? bh - (sy + sh) : sy;
  Log(*dc, "StretchDIBits", {x, y, w, hh, sx, sy, sw, sh});
  if (dc->rec) {
    dc->rec->Blt(*dc, x, y, w, hh, bmp.get(), sx, top, sw, sh, rop);
    RECT d = LRectToDev(dc->st, x, y, x + w, y + hh);
    dc->rec->AddBounds(RECT{d.left, d.top, d.right - 1, d.bottom - 1});
  }
  DC tmp;
  tmp.kind = DcKind::Memory;
  tmp.target = bmp->surf;
  tmp.bitmap.p = bmp;
  POINT a = LpToDp(dc->st, POINT{x, y}), b = LpToDp(dc->st, POINT{x + w, y + hh});
  BltDev(*dc, RECT{a.x, a.y, b.x, b.y}, &tmp, RECT{sx, top, sx + sw, top + sh}, rop);
  tmp.target = nullptr;
  return sh;
}

int WINAPI SetDIBitsToDevice(HDC h, int x, int y, DWORD w, DWORD hh, int sx, int sy, UINT start, UINT lines,
                             const VOID* bits, const BITMAPINFO* bi, UINT use) {
  if (!bi) return 0;
  BITMAPINFOHEADER hd = bi->bmiHeader;
  (void)start;
  (void)lines;
  int bh = std::abs(hd.biHeight);
  // Source y counts from the bottom of the DIB for bottom-up images.
  int srcY = hd.biHeight > 0 ? sy : sy;
  (void)bh;
  return StretchDIBits(h, x, y, static_cast<int>(w), static_cast<int>(hh), sx, srcY, static_cast<int>(w),
                       static_cast<int>(hh), bits, bi, use, SRCCOPY)
             ? static_cast<int>(hh)
             : 0;
}

// ---- regions on a DC (logical coordinates) ----------------------------------------------------
static Region ToDevice(const DC& dc, const Region& r) {
  Region out;
  for (const RECT& x : r.rects) {
    RECT d = LRectToDev(dc.st, x.left, x.top, x.right, x.bottom);
    out = RgnCombine(out, RgnFromRect(d.left, d.top, d.right, d.bottom), RGN_OR);
  }
  return out;
}

static void FillRegionWith(HDC h, const Region& logical, HBRUSH brush) {
  auto dc = GetDc(h);
  if (!dc) return;
  if (dc->rec) {
    HGDIOBJ old = SelectObject(h, brush);
    for (const RECT& r : logical.rects) PatBlt(h, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    SelectObject(h, old);
    return;
  }
  auto b = GetObj<BrushObj>(brush, OBJ_BRUSH);
  if (!b) return;
  for (const RECT& r : ToDevice(*dc, logical).rects) FillRectDev(*dc, r, *b, R2_COPYPEN);
}

BOOL WINAPI FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  auto dc = Dc(h);
  auto r = GetObj<RegionObj>(rgn, OBJ_REGION);
  if (!dc || !r || !GetObj<BrushObj>(brush, OBJ_BRUSH)) return FALSE;
  Log(*dc, "FillRgn", {static_cast<long>(r->rgn.rects.size())});
  FillRegionWith(h, r->rgn, brush);
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC h, HRGN rgn) {
  auto dc = Dc(h);
  if (!dc) return FALSE;
  return FillRgn(h, rgn, static_cast<HBRUSH>(dc->st.brush.h));
}

BOOL WINAPI FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hh) {
  auto dc = Dc(h);
  auto r = GetObj<RegionObj>(rgn, OBJ_REGION);
  if (!dc || !r || w < 0 || hh < 0) return FALSE;
  Region inner = r->rgn;
  for (auto [dx, dy] : {std::pair{w, 0}, {-w, 0}, {0, hh}, {0, -hh}}) {
    Region s = r->rgn;
    RgnOffset(s, dx, dy);
    inner = RgnCombine(inner, s, RGN_AND);
  }
  FillRegionWith(h, RgnCombine(r->rgn, inner, RGN_DIFF), brush);
  return TRUE;
}

BOOL WINAPI InvertRgn(HDC h, HRGN rgn) {
  auto dc = Dc(h);
  auto r = GetObj<RegionObj>(rgn, OBJ_REGION);
  if (!dc || !r) return FALSE;
  for (const RECT& x : r->rgn.rects) PatBlt(h, x.left, x.top, x.right - x.left, x.bottom - x.top, DSTINVERT);
  return TRUE;
}
