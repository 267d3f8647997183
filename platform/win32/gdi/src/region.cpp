// Regions as bands of non-overlapping rectangles, combined band by band.
#include "gdiprivate.h"

#include <algorithm>
#include <cmath>

namespace kest::gdi {

namespace {
using Spans = std::vector<std::pair<int, int>>;  // sorted, disjoint [x0, x1)

// The x spans a region covers in the band [y0, y1) (the band lies inside one row of rects).
Spans SpansAt(const Region& r, int y0, int y1) {
  // A rectangle counts only if it spans the whole band, so the caller must cut bands at every top
  // and bottom edge.
  Spans s;
  for (const RECT& rc : r.rects)
    if (rc.top <= y0 && rc.bottom >= y1) s.emplace_back(rc.left, rc.right);
  std::sort(s.begin(), s.end());
  Spans m;
  for (auto& sp : s) {
    // Touching spans are joined as well: [0, 4) and [4, 9) become [0, 9).
    if (!m.empty() && sp.first <= m.back().second)
      m.back().second = std::max(m.back().second, sp.second);
    else
      m.push_back(sp);
  }
  return m;
}

// Cuts the axis at every span end. Between two neighbouring cuts membership cannot change, so
// testing the left end is enough. For [0, 10) XOR [5, 15) the cuts are 0, 5, 10 and 15, and the
// result is [0, 5) and [10, 15).
Spans CombineSpans(const Spans& a, const Spans& b, int op) {
  std::vector<int> xs;
  for (auto& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (auto& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto in = [](const Spans& s, int x) {
    for (auto& sp : s)
      if (x >= sp.first && x < sp.second) return true;
    return false;
  };
  Spans out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = in(a, xs[i]), ib = in(b, xs[i]);
    // Any operation other than AND, OR and XOR is taken as a minus b.
    bool v = op == RGN_AND ? (ia && ib) : op == RGN_OR ? (ia || ib) : op == RGN_XOR ? (ia != ib) : (ia && !ib);
    if (!v) continue;
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

// Builds rectangles from per-band spans, merging equal neighbouring bands.
Region FromBands(const std::vector<std::pair<std::pair<int, int>, Spans>>& bands) {
  // Bands must come from top to bottom without overlap, since each is compared only with the one
  // before.
  Region out;
  size_t prevStart = 0, prevCount = 0;
  int prevBottom = INT32_MIN;
  Spans prevSpans;
  for (auto& [yy, spans] : bands) {
    if (spans.empty()) {
      // An empty band ends the run, so equal bands on both sides of a gap stay apart.
      prevCount = 0;
      prevBottom = INT32_MIN;
      continue;
    }
    // Two touching rows with the same spans grow the existing rectangles downwards instead of
    // adding new ones.
    if (prevCount && prevBottom == yy.first && spans == prevSpans) {
      for (size_t i = 0; i < prevCount; ++i) out.rects[prevStart + i].bottom = yy.second;
    } else {
      prevStart = out.rects.size();
      for (auto& sp : spans) out.rects.push_back(RECT{sp.first, yy.first, sp.second, yy.second});
      prevCount = spans.size();
      prevSpans = spans;
    }
    prevBottom = yy.second;
  }
  return out;
}
}  // namespace

// Corners may come in any order; a rectangle without width or height gives an empty region.
Region RgnFromRect(int l, int t, int r, int b) {
  Region g;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (l < r && t < b) g.rects.push_back(RECT{l, t, r, b});
  return g;
}

// Builds one band per pixel row from the ellipse's width at the row's centre, and FromBands merges
// equal rows. In a 4 by 4 box, row 0 has dy = -0.75 and a half width of about 1.32, giving [1, 3),
// while row 1 gives [0, 4).
Region RgnEllipse(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  std::vector<std::pair<std::pair<int, int>, Spans>> bands;
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  if (rx <= 0 || ry <= 0) return {};
  for (int y = t; y < b; ++y) {
    double dy = (y + 0.5 - cy) / ry;
    if (std::fabs(dy) >= 1) continue;
    double half = rx * std::sqrt(1 - dy * dy);
    int x0 = static_cast<int>(std::lround(cx - half)), x1 = static_cast<int>(std::lround(cx + half));
    Spans s;
    if (x1 > x0) s.emplace_back(x0, x1);
    bands.push_back({{y, y + 1}, s});
  }
  return FromBands(bands);
}

// Intersects the edges with the centre line of each pixel row and fills between the sorted
// crossings. The last point is joined to the first; fewer than three points give an empty region.
Region RgnPolygon(const POINT* p, int n, int mode) {
  if (!p || n < 3) return {};
  int t = p[0].y, b = p[0].y;
  for (int i = 1; i < n; ++i) t = std::min<int>(t, p[i].y), b = std::max<int>(b, p[i].y);
  std::vector<std::pair<std::pair<int, int>, Spans>> bands;
  for (int y = t; y < b; ++y) {
    double yc = y + 0.5;
    std::vector<std::pair<double, int>> xs;
    for (int i = 0; i < n; ++i) {
      POINT a = p[i], c = p[(i + 1) % n];
      // A horizontal edge never crosses a row's centre line, and its height of zero would be a
      // divisor below.
      if (a.y == c.y) continue;
      bool up = a.y < c.y;
      double ya = a.y, yb = c.y;
      if ((yc >= std::min(ya, yb)) && (yc < std::max(ya, yb))) {
        double x = a.x + (yc - ya) * (c.x - a.x) / (yb - ya);
        xs.emplace_back(x, up ? 1 : -1);
      }
    }
    std::sort(xs.begin(), xs.end());
    Spans s;
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      // The winding rule fills while the up and down crossings do not cancel out; any other mode
      // fills every second gap.
      bool inside = mode == WINDING ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      // A pixel belongs to the span when its centre does: a left crossing at 2.5 starts at column
      // 2, one at 2.6 at column 3.
      int x0 = static_cast<int>(std::ceil(xs[i].first - 0.5)), x1 = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
      if (x1 <= x0) continue;
      if (!s.empty() && s.back().second >= x0)
        s.back().second = std::max(s.back().second, x1);
      else
        s.emplace_back(x0, x1);
    }
    bands.push_back({{y, y + 1}, s});
  }
  return FromBands(bands);
}

// A copy ignores b. Otherwise the plane is cut at every top and bottom edge of both regions, so
// that within a band each rectangle is either present throughout or absent, as SpansAt needs.
Region RgnCombine(const Region& a, const Region& b, int op) {
  if (op == RGN_COPY) return a;
  std::vector<int> ys;
  for (auto& r : a.rects) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
  for (auto& r : b.rects) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<std::pair<std::pair<int, int>, Spans>> bands;
  for (size_t i = 0; i + 1 < ys.size(); ++i)
    bands.push_back({{ys[i], ys[i + 1]}, CombineSpans(SpansAt(a, ys[i], ys[i + 1]), SpansAt(b, ys[i], ys[i + 1]), op)});
  return FromBands(bands);
}

// An empty region gives a zero rectangle, which looks the same as an empty box at the origin.
RECT RgnBox(const Region& r) {
  if (r.rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = r.rects[0];
  for (auto& x : r.rects) {
    b.left = std::min(b.left, x.left);
    b.top = std::min(b.top, x.top);
    b.right = std::max(b.right, x.right);
    b.bottom = std::max(b.bottom, x.bottom);
  }
  return b;
}

// Judges by the number of rectangles, so the result depends on equal bands having been merged.
int RgnKind(const Region& r) {
  return r.rects.empty() ? NULLREGION : r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Right and bottom edges are outside, so neighbouring rectangles do not share a point.
bool RgnContains(const Region& r, int x, int y) {
  for (auto& rc : r.rects)
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return true;
  return false;
}

// Rectangles that only touch along an edge do not intersect.
bool RgnIntersectsRect(const Region& r, const RECT& rc) {
  for (auto& x : r.rects)
    if (x.left < rc.right && rc.left < x.right && x.top < rc.bottom && rc.top < x.bottom) return true;
  return false;
}

void RgnOffset(Region& r, int dx, int dy) {
  for (auto& rc : r.rects) OffsetRect(&rc, dx, dy);
}

// Compares the covered area, not the lists, so the same shape cut into different rectangles is
// still equal.
bool RgnEqual(const Region& a, const Region& b) {
  Region x = RgnCombine(a, b, RGN_XOR);
  return x.rects.empty();
}

}  // namespace kest::gdi
