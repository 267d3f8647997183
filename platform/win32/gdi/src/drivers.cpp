// The drivers every DC passes its calls to: the call log and the painting driver
// (raster images and PDF pages alike, through cairo), and the bounds a recorder
// keeps of each drawing call.
#include "gdiprivate.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kest::gdi {

namespace {

class LogDriver : public Driver {
 public:
  void Do(DC& dc, const Call& c) override {
    std::ostringstream o;
    o << c.name;
    // The first part found decides the line's form: a note replaces the arguments, and text or
    // points come before the plain integers.
    if (!c.note.empty()) {
      o << ' ' << c.note;
    } else if (c.text) {
      o << ' ' << c.a[0] << ' ' << c.a[1] << ' ' << Utf16To8(c.text->text->data(), static_cast<int>(c.text->text->size()));
    } else if (c.kind == EMR_SELECTOBJECT && c.object) {
      if (c.object->type == OBJ_BITMAP) o << " bitmap";
      else o << ' ' << c.object->type;
    } else if (c.pts) {
      // Points are written as the caller gave them, in logical units, after their count.
      o << ' ' << c.npts;
      for (int i = 0; i < c.npts; ++i) o << ' ' << c.pts[i].x << ' ' << c.pts[i].y;
    } else {
      for (int i = 0; i < c.n; ++i) o << ' ' << c.a[i];
    }
    dc.log.push_back(o.str());
  }
};

class PaintDriver : public Driver {
 public:
  void Do(DC& dc, const Call& c) override {
    // Leaves failed as it was, so a DC that cannot draw does not make the call fail.
    if (!dc.CanDraw()) return;
    if (c.shape) Figure(dc, *c.shape);
    else if (c.text) Text(dc, *c.text);
    else if (c.blt) c.failed = !BltDev(dc, c.blt->d, c.blt->srcDc, c.blt->s, c.blt->rop);
    else if (c.boxes) Boxes(dc, c);
    else if (c.kind == EMR_SETPIXELV) {
      POINT d = LpToDp(dc.st, POINT{c.a[0], c.a[1]});
      c.failed = !SetPixelDev(dc, d.x, d.y, static_cast<COLORREF>(c.a[2]));
    } else if (c.kind == kCallFocusRect) {
      FocusRect(dc, LRectToDev(dc.st, c.a[0], c.a[1], c.a[2], c.a[3]));
    }
  }

 private:
  static void Figure(DC& dc, const Shape& s) {
    const PenObj* pen = dc.st.pen.p.get();
    int w = s.penWidth;
    // The fill comes first so that the outline lies over it.
    if (!s.fill.polys.empty()) FillDev(dc, s.fill, 0, dc.st.brush.p.get(), dc.st.rop2);
    // Past this point pen is not null, since the width is nonzero only when a pen is selected.
    if (w == 0) return;
    // Traced pixels are symmetric and hit once each, which matters for raster operations such as
    // XOR. Wider or styled pens and PDF pages take the stroked outline below.
    if (s.ellipse && w <= 1 && dc.IsRaster() && (pen->Kind() == PS_SOLID || pen->Kind() == PS_INSIDEFRAME)) {
      PixelsDev(dc, EllipsePixels(s.l, s.t, s.r, s.b), pen->dcPen ? dc.st.dcPenColor : pen->color, dc.st.rop2);
      return;
    }
    if (!s.outline.polys.empty()) StrokeDev(dc, s.outline, pen, w, dc.st.rop2, false);
    if (s.curveEnd && w <= 1 && !s.outline.polys.empty() && !s.outline.polys[0].empty()) {
      auto last = s.outline.polys.back().back();
      DevPath dot;
      // The dab is a stroke one pixel long, running right from the curve's last point.
      dot.polys.push_back({last, {last.first + 1, last.second}});
      dot.closed.push_back(false);
      StrokeDev(dc, dot, pen, 1, dc.st.rop2, false);
    }
  }

  static void Text(DC& dc, const TextRun& t) {
    BrushObj bk;
    bk.color = dc.st.bkColor;
    // An opaque rectangle replaces the background box, so only one of the two is painted. Both use
    // R2_COPYPEN, whatever raster operation the DC has set.
    if (t.rc && (t.opts & ETO_OPAQUE)) {
      FillRectDev(dc, t.devRc, bk, R2_COPYPEN);
    } else if (dc.st.bkMode == OPAQUE) {
      RECT b = t.box;
      if (t.rc && (t.opts & ETO_CLIPPED)) IntersectRect(&b, &b, &t.devRc);
      FillRectDev(dc, b, bk, R2_COPYPEN);
    }
    DrawTextDev(dc, *t.font, t.startX, t.base, *t.text, t.adv, dc.st.textColor, t.rc && (t.opts & ETO_CLIPPED) ? &t.devRc : nullptr,
                t.escapement);
  }

  static void Boxes(DC& dc, const Call& c) {
    // The cast relies on calls with boxes carrying nothing but a brush as their object, which is
    // how FillBoxes sets them up.
    const BrushObj* brush = c.object ? static_cast<const BrushObj*>(c.object) : dc.st.brush.p.get();
    for (const RECT& b : *c.boxes) PatBltDev(dc, LRectToDev(dc.st, b.left, b.top, b.left + b.right, b.top + b.bottom), c.rop, brush);
  }

  // Every other pixel of the outline, inverted: drawing it twice restores the picture.
  static void FocusRect(DC& dc, const RECT& d) {
    if (!dc.IsRaster() || d.right - d.left < 1 || d.bottom - d.top < 1) return;
    std::vector<POINT> px;
    for (int x = d.left; x < d.right; x += 2) {
      px.push_back(POINT{x, d.top});
      // In a rectangle one row high both edges are the same row, and inverting a pixel twice would
      // erase it.
      if (d.bottom - 1 != d.top) px.push_back(POINT{x, d.bottom - 1});
    }
    // The row loop has already done the corner at d.top, so the sides start two pixels lower and
    // stop short of the bottom row. From top 10 to bottom 15 only row 12 is added.
    for (int y = d.top + 2; y < d.bottom - 1; y += 2) {
      px.push_back(POINT{d.left, y});
      if (d.right - 1 != d.left) px.push_back(POINT{d.right - 1, y});
    }
    PixelsDev(dc, px, 0, R2_NOT);
  }
};

// A mirrored blit has its edges swapped, so they are put in order before the exclusive edge
// becomes the last pixel: 20 and 10 give 10 to 19.
RECT Inclusive(RECT r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right) - 1, std::max(r.top, r.bottom) - 1};
}

}  // namespace

std::unique_ptr<Driver> NewLogDriver() { return std::make_unique<LogDriver>(); }
std::unique_ptr<Driver> NewPaintDriver() { return std::make_unique<PaintDriver>(); }

// The answer is in device pixels with right and bottom included, or empty for calls that have no
// extent here.
std::optional<RECT> CallBounds(const DC& dc, const Call& c) {
  if (c.shape) {
    const DevPath& p = c.shape->outline.polys.empty() ? c.shape->fill : c.shape->outline;
    double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
    for (auto& poly : p.polys)
      for (auto& [x, y] : poly) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    // The start values cross over, so they remain crossed when the path has no points.
    if (l > r) return std::nullopt;
    int w = c.shape->outline.polys.empty() ? 0 : c.shape->penWidth;
    // Half of a wide pen lies outside the path: with a width of 5, x from 10 to 19 becomes 7.5 to
    // 21.5 and is rounded outward to 7 and 22.
    double g = w > 1 ? w / 2.0 : 0;
    return RECT{static_cast<LONG>(std::floor(l - g)), static_cast<LONG>(std::floor(t - g)), static_cast<LONG>(std::ceil(r + g)),
                static_cast<LONG>(std::ceil(b + g))};
  }
  if (c.text) {
    RECT b = c.text->box;
    // An opaque rectangle is painted even where no text reaches, so it counts towards the bounds.
    if (c.text->rc && (c.text->opts & ETO_OPAQUE)) UnionRect(&b, &b, &c.text->devRc);
    return RECT{b.left, b.top, b.right - 1, b.bottom - 1};
  }
  if (c.blt) return Inclusive(c.blt->d);
  if (c.boxes) {
    // Stays empty for an empty list, as a region without rectangles gives.
    std::optional<RECT> all;
    for (const RECT& x : *c.boxes) {
      RECT d = Inclusive(LRectToDev(dc.st, x.left, x.top, x.left + x.right, x.top + x.bottom));
      if (!all) all = d;
      else all = RECT{std::min(all->left, d.left), std::min(all->top, d.top), std::max(all->right, d.right), std::max(all->bottom, d.bottom)};
    }
    return all;
  }
  if (c.kind == EMR_SETPIXELV) {
    POINT d = LpToDp(dc.st, POINT{c.a[0], c.a[1]});
    return RECT{d.x, d.y, d.x, d.y};
  }
  return std::nullopt;
}

}  // namespace kest::gdi
