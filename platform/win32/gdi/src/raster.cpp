// The raster back end: cairo for filled and wide shapes, the pixel buffer for
// cosmetic lines, binary and ternary raster operations and blits.
#include "gdiprivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kest::gdi {

// COLORREF holds red in the low byte, the pixel holds it in bits 16 to 23, so the channels swap:
// 0x000080FF becomes 0xFFFF8000. The alpha is set to opaque.
uint32_t ColorToPixel(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
COLORREF PixelToColor(uint32_t p) { return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255); }

// Bits 16 to 23 of the code are a truth table, indexed for each bit position by 4 for the pattern,
// 2 for the source and 1 for the destination. SRCCOPY has 0xCC there, so entries 2, 3, 6 and 7 are
// set, which are those with the source bit on, and the result is the source. Alpha is forced to
// opaque whatever the operation gives.
uint32_t Rop3(uint32_t p, uint32_t s, uint32_t d, DWORD rop) {
  uint32_t code = (rop >> 16) & 0xFF, r = 0;
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return 0xFF000000u | (r & 0xFFFFFF);
}

// The R2 codes run from 1 to 16, and the code less one is a truth table indexed by 2 for the pen
// and 1 for the destination. R2_XORPEN is 7, so the table is 6: entries 1 and 2 are set, where
// exactly one of the two bits is on.
uint32_t Rop2(uint32_t p, uint32_t d, int rop2) {
  uint32_t t = static_cast<uint32_t>(rop2 - 1) & 15, r = 0;
  for (int i = 0; i < 4; ++i)
    if ((t >> i) & 1) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  return 0xFF000000u | (r & 0xFFFFFF);
}

// Only a cosmetic pen (width 0, or made so by ExtCreatePen) is one pixel whatever the
// mapping; every other width is in logical units, at least one pixel.
static bool Cosmetic(const PenObj& pen) { return pen.width == 0 || (pen.ext && (pen.style & PS_TYPE_MASK) == PS_COSMETIC); }

// Whole pixels, never below one, so a logical width that scales to nothing still gives a visible
// line.
int PenDeviceWidth(const DC& dc, const PenObj& pen) { return Cosmetic(pen) ? 1 : std::max(1, LenLtoDx(dc.st, pen.width)); }

// On vector pages the width needs no rounding to pixels.
static double PenExactWidth(const DC& dc, const PenObj& pen) {
  return Cosmetic(pen) ? 1.0 : std::max(1.0, std::fabs(pen.width * ScaleX(dc.st)));
}

// Returns the DC's cached drawing context, creating it on first use, or null when there is no
// target. Whoever changes its state must save and restore it, since later drawing shares it. The
// clip is rebuilt only when the DC's clip generation has moved on.
cairo_t* Cairo(DC& dc) {
  if (!dc.target) return nullptr;
  if (!dc.cr) {
    dc.cr = cairo_create(dc.target);
    // PDF pages are in points: device pixels of the printer's resolution.
    if (!dc.IsRaster()) cairo_scale(dc.cr, 72.0 / dc.caps.logPixX, 72.0 / dc.caps.logPixY);
    // Comes after the scale, so that the origin is counted in device pixels on paper too.
    cairo_translate(dc.cr, dc.surfOrg.x, dc.surfOrg.y);
    cairo_set_antialias(dc.cr, CAIRO_ANTIALIAS_NONE);
    // A new context has no clip, and zero makes the test below install the current one for any
    // non-zero generation.
    dc.crClipGen = 0;
  }
  if (dc.crClipGen != dc.clipGen) {
    cairo_reset_clip(dc.cr);
    if (dc.effClip) {
      cairo_new_path(dc.cr);
      for (const RECT& r : dc.effClip->rects) cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      // An empty region hides everything, while an absent one leaves the whole surface open.
      if (dc.effClip->rects.empty()) cairo_rectangle(dc.cr, 0, 0, 0, 0);
      cairo_clip(dc.cr);
    }
    dc.crClipGen = dc.clipGen;
  }
  return dc.cr;
}

namespace {
// Direct access to the pixels of a raster target, with the clip.
struct Pixels {
  // Stays null when the target is not a raster, which ok() reports.
  uint32_t* data = nullptr;
  // The stride counts pixels, not bytes, and ox and oy turn device coordinates into surface
  // coordinates.
  int stride = 0, w = 0, h = 0, ox = 0, oy = 0;
  const Region* clip = nullptr;
  // Drawable bounds in device coordinates: the surface cut down to the bounding box of the clip.
  RECT box{};
  // True when the box alone decides, which spares In() the walk over the clip's rectangles.
  bool simple = true;
  explicit Pixels(DC& dc) {
    if (!dc.IsRaster()) return;
    // Pending cairo drawing must reach memory before the pixels are touched directly.
    cairo_surface_flush(dc.target);
    data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(dc.target));
    stride = cairo_image_surface_get_stride(dc.target) / 4;
    w = cairo_image_surface_get_width(dc.target), h = cairo_image_surface_get_height(dc.target);
    ox = dc.surfOrg.x, oy = dc.surfOrg.y;
    // With an origin of (10, 20) and a surface of 100 by 80, device coordinates run from (-10,
    // -20) to (90, 60), the far edges excluded.
    box = RECT{-ox, -oy, w - ox, h - oy};
    if (dc.effClip) {
      clip = &*dc.effClip;
      RECT cb = RgnBox(*clip);
      IntersectRect(&box, &box, &cb);
      if (clip->rects.empty()) box = RECT{0, 0, 0, 0};
      simple = clip->rects.size() <= 1;
    }
  }
  bool ok() const { return data != nullptr; }
  // Tests both the surface bounds and the clip, so a point that passes can go to At().
  bool In(int x, int y) const {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
    return simple || RgnContains(*clip, x, y);
  }
  // Does no bounds check of its own; the point must lie on the surface.
  uint32_t& At(int x, int y) { return data[static_cast<size_t>(y + oy) * stride + (x + ox)]; }
};

// Must follow direct writes, so that cairo does not go on using what it knew of the surface before
// them.
void Done(DC& dc) { cairo_surface_mark_dirty(dc.target); }

// Lengths alternate between drawn and gap, starting with drawn. Null means a solid line, also for
// a user style without entries. A user style points into the pen, so the pen must outlive the
// result.
const std::vector<DWORD>* CosmeticDashes(const PenObj& pen) {
  static const std::vector<DWORD> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3}, alt{1, 1};
  switch (pen.Kind()) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashdot;
    case PS_DASHDOTDOT: return &dashdotdot;
    case PS_ALTERNATE: return &alt;
    case PS_USERSTYLE: return pen.user.empty() ? nullptr : &pen.user;
    default: return nullptr;
  }
}

// Runs `draw` into a scratch surface over `box` and combines what it covered with
// the target's pixels by the binary raster operation.
template <class F>
void RopRender(DC& dc, RECT box, int rop2, F&& draw) {
  Pixels px(dc);
  if (!px.ok()) return;
  IntersectRect(&box, &box, &px.box);
  int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return;
  // The scratch surface starts fully transparent, so alpha later tells which pixels were drawn.
  cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(tmp);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Lets the callback draw in the same device coordinates as on the target.
  cairo_translate(cr, -box.left, -box.top);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(tmp);
  const uint32_t* t = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(tmp));
  int ts = cairo_image_surface_get_stride(tmp) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t s = t[static_cast<size_t>(y) * ts + x];
      // Pixels that were not covered keep the target's value; the gaps of a hatched brush on a
      // transparent background count as uncovered too.
      if ((s >> 24) < 128) continue;
      int dx = box.left + x, dy = box.top + y;
      if (!px.In(dx, dy)) continue;
      uint32_t& d = px.At(dx, dy);
      d = Rop2(s, d, rop2);
    }
  cairo_surface_destroy(tmp);
  Done(dc);
}

// Rounds outwards and adds a margin, so the box may be too large but does not cut the shape. For x
// from 2.3 to 7.5 and a grow of 1, left is floor(1.3) - 1 = 0 and right is ceil(8.5) + 2 = 11.
RECT PathBox(const DevPath& p, double grow) {
  double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
  for (auto& poly : p.polys)
    for (auto& [x, y] : poly) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  return RECT{static_cast<LONG>(std::floor(l - grow)) - 1, static_cast<LONG>(std::floor(t - grow)) - 1,
              static_cast<LONG>(std::ceil(r + grow)) + 2, static_cast<LONG>(std::ceil(b + grow)) + 2};
}

// Replaces the context's current path. Strokes pass a shift of 0.5 to run through pixel centres,
// since whole coordinates are pixel corners in cairo. The closed flags run parallel to the
// polygons, so both lists must have the same length.
void AddPath(cairo_t* cr, const DevPath& p, double shift) {
  cairo_new_path(cr);
  for (size_t i = 0; i < p.polys.size(); ++i) {
    const auto& poly = p.polys[i];
    if (poly.empty()) continue;
    cairo_move_to(cr, poly[0].first + shift, poly[0].second + shift);
    for (size_t k = 1; k < poly.size(); ++k) cairo_line_to(cr, poly[k].first + shift, poly[k].second + shift);
    if (p.closed[i]) cairo_close_path(cr);
  }
}

// Pen colour on PDF pages, where raster operations cannot read the page.
bool VectorRopColor(int rop2, COLORREF& c) {
  // False means that nothing is to be drawn. An operation without a case, such as R2_XORPEN, keeps
  // the colour and so draws like a plain copy.
  switch (rop2) {
    case R2_NOP: return false;
    case R2_BLACK: c = 0; return true;
    case R2_WHITE: c = RGB(255, 255, 255); return true;
    case R2_NOTCOPYPEN: c = ~c & 0xFFFFFF; return true;
    default: return true;
  }
}

void SetColor(cairo_t* cr, COLORREF c) { cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0); }

COLORREF PenColor(const DC& dc, const PenObj& pen) {
  return pen.dcPen ? dc.st.dcPenColor : pen.color;
}

// Leaves out the end point, so joined segments do not touch their common pixel twice, which under
// XOR would erase it. A segment of no length draws nothing. The dash position is passed by
// reference and carries on from one segment to the next.
void Bresenham(Pixels& px, int x0, int y0, int x1, int y1, uint32_t fg, uint32_t bg, bool opaqueGaps, int rop2,
               const std::vector<DWORD>* dashes, size_t& di, DWORD& dleft) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // dy is negative here, so err balances both axes. From (0,0) to (4,2) it starts at 4 - 2 = 2,
  // and the pixels are (0,0), (1,1), (2,1) and (3,2).
  int err = dx + dy, x = x0, y = y0;
  while (!(x == x1 && y == y1)) {
    bool on = true;
    if (dashes) {
      on = (di % 2) == 0;
      // Counted before the clip test, so hidden pixels use up the pattern too and clipping does
      // not shift the dashes.
      if (--dleft == 0) {
        di = (di + 1) % dashes->size();
        dleft = std::max<DWORD>(1, (*dashes)[di]);
      }
    }
    if ((on || opaqueGaps) && px.In(x, y)) {
      uint32_t& d = px.At(x, y);
      d = Rop2(on ? fg : bg, d, rop2);
    }
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}
}  // namespace

// Sets the source of the given context, which may be the target's, a scratch surface's or a
// tile's. Hatches and patterns repeat as tiles aligned to the DC's brush origin.
void SetSourceBrush(DC& dc, cairo_t* cr, const BrushObj& b) {
  switch (b.style) {
    case BS_HATCHED: {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
      uint32_t* p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
      int st = cairo_image_surface_get_stride(s) / 4;
      // In transparent mode the gaps get alpha zero, so whatever lies below them shows through.
      uint32_t fg = ColorToPixel(b.color), bg = dc.st.bkMode == OPAQUE ? ColorToPixel(dc.st.bkColor) : 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          bool on = false;
          switch (b.hatch) {
            case HS_HORIZONTAL: on = y == 7; break;
            case HS_VERTICAL: on = x == 7; break;
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x == 7 - y; break;
            case HS_CROSS: on = x == 7 || y == 7; break;
            case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
          }
          p[y * st + x] = on ? fg : bg;
        }
      cairo_surface_mark_dirty(s);
      cairo_pattern_t* pat = cairo_pattern_create_for_surface(s);
      cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
      cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
      cairo_matrix_t m;
      // The matrix maps drawing coordinates to pattern coordinates, hence the minus signs: with an
      // origin of x = 3, device column 3 shows column 0 of the tile.
      cairo_matrix_init_translate(&m, -dc.st.brushOrg.x, -dc.st.brushOrg.y);
      cairo_pattern_set_matrix(pat, &m);
      cairo_set_source(cr, pat);
      // The context holds its own reference to the pattern, and the pattern one to the surface, so
      // both local ones can go.
      cairo_pattern_destroy(pat);
      cairo_surface_destroy(s);
      break;
    }
    case BS_PATTERN:
      if (b.pattern) {
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(b.pattern->surf);
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, -dc.st.brushOrg.x, -dc.st.brushOrg.y);
        cairo_pattern_set_matrix(pat, &m);
        cairo_set_source(cr, pat);
        cairo_pattern_destroy(pat);
        break;
      }
      // A pattern brush without a bitmap is painted in its plain colour.
      [[fallthrough]];
    default: SetColor(cr, b.dcBrush ? dc.st.dcBrushColor : b.color); break;
  }
}

// A plain copy, and everything on a vector page, goes through the DC's own context; other
// operations on a raster go through RopRender, which can read the pixels below.
void FillDev(DC& dc, const DevPath& path, double shift, const BrushObj* brush, int rop2) {
  if (!brush || brush->style == BS_NULL || !dc.CanDraw() || rop2 == R2_NOP) return;
  auto paint = [&](cairo_t* cr) {
    AddPath(cr, path, shift);
    cairo_set_fill_rule(cr, dc.st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetSourceBrush(dc, cr, *brush);
    cairo_fill(cr);
  };
  if (rop2 == R2_COPYPEN || !dc.IsRaster()) {
    cairo_t* cr = Cairo(dc);
    // Keeps the colour and fill rule set here out of later drawing on the shared context.
    cairo_save(cr);
    // A vector page takes the operation as a change of colour, and the shape is filled flat with
    // the result.
    if (rop2 != R2_COPYPEN) {
      COLORREF c = brush->color;
      if (!VectorRopColor(rop2, c)) {
        cairo_restore(cr);
        return;
      }
      AddPath(cr, path, shift);
      SetColor(cr, c);
      cairo_fill(cr);
    } else {
      paint(cr);
    }
    cairo_restore(cr);
    return;
  }
  RopRender(dc, PathBox(path, 1), rop2, paint);
}

// Lines of one pixel on a raster are set pixel by pixel; wider ones, and all lines on vector
// pages, are stroked by cairo, through RopRender when a raster needs another operation than a
// plain copy.
void StrokeDev(DC& dc, const DevPath& path, const PenObj* pen, int w, int rop2, bool) {
  if (!pen || pen->Kind() == PS_NULL || !dc.CanDraw() || rop2 == R2_NOP) return;
  COLORREF color = PenColor(dc, *pen);
  const std::vector<DWORD>* dashes = CosmeticDashes(*pen);
  bool geometric = pen->ext && (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (w > 1 && !geometric) dashes = nullptr;  // wide styled pens draw solid
  if (w <= 1 && dc.IsRaster()) {
    Pixels px(dc);
    uint32_t fg = ColorToPixel(color), bg = ColorToPixel(dc.st.bkColor);
    // Gaps take the background colour only for a dashed pen in opaque mode.
    bool opaque = dashes && dc.st.bkMode == OPAQUE;
    // Kept outside the loop, so the dash pattern runs on from one polygon to the next.
    size_t di = 0;
    DWORD left = dashes ? std::max<DWORD>(1, (*dashes)[0]) : 0;
    for (size_t i = 0; i < path.polys.size(); ++i) {
      const auto& poly = path.polys[i];
      std::vector<POINT> pts;
      for (auto& [x, y] : poly) {
        POINT p{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
        // Points that round to the same pixel as the one before are dropped.
        if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
      }
      // Closing back to the first point also completes the outline: the end pixel that Bresenham
      // leaves out is the first pixel, already drawn.
      if (path.closed[i] && pts.size() > 1 && (pts.back().x != pts[0].x || pts.back().y != pts[0].y)) pts.push_back(pts[0]);
      for (size_t k = 0; k + 1 < pts.size(); ++k)
        Bresenham(px, pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, fg, bg, opaque, rop2, dashes, di, left);
    }
    Done(dc);
    return;
  }
  auto stroke = [&](cairo_t* cr, COLORREF c) {
    AddPath(cr, path, 0.5);
    // Rasters use the rounded width, vector pages the exact one.
    cairo_set_line_width(cr, dc.IsRaster() ? w : PenExactWidth(dc, *pen));
    DWORD cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
    cairo_set_line_cap(cr, w <= 1 ? CAIRO_LINE_CAP_BUTT
                           : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                           : cap == PS_ENDCAP_FLAT   ? CAIRO_LINE_CAP_BUTT
                                                     : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                            : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
    if (dashes) {
      std::vector<double> d;
      double unit = geometric ? std::max(1, w) : 1;
      // The built-in styles of a geometric pen grow with its width: at width 6 the factor is 6 / 3
      // = 2, so dashes of 18 and 6 become 36 and 12. User lengths are taken as they are. The
      // minimum of 1 matters because cairo puts the context into an error state when all lengths
      // are zero.
      for (DWORD v : *dashes) d.push_back(std::max<double>(1, v) * (pen->Kind() == PS_USERSTYLE ? 1 : unit / (w > 1 ? 3 : 1)));
      cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), 0);
    }
    SetColor(cr, c);
    cairo_stroke(cr);
  };
  if (rop2 == R2_COPYPEN || !dc.IsRaster()) {
    COLORREF c = color;
    if (rop2 != R2_COPYPEN && !VectorRopColor(rop2, c)) return;
    cairo_t* cr = Cairo(dc);
    cairo_save(cr);
    stroke(cr, c);
    cairo_restore(cr);
    return;
  }
  RopRender(dc, PathBox(path, w), rop2, [&](cairo_t* cr) { stroke(cr, color); });
}

// Draws nothing for an empty or inverted rectangle, so callers must order the edges first. Edges
// lie on pixel borders without a shift: left 2 and right 5 fill columns 2, 3 and 4.
void FillRectDev(DC& dc, const RECT& r, const BrushObj& brush, int rop2) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  DevPath p;
  p.polys.push_back({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
  p.closed.push_back(true);
  FillDev(dc, p, 0, &brush, rop2);
}

// Combines the brush with the target for operations that use no source. A plain PATCOPY is left to
// FillRectDev, as is all vector output, where an operation other than black or white simply paints
// the brush.
void PatBltDev(DC& dc, const RECT& r, DWORD rop, const BrushObj* b) {
  if (!dc.CanDraw() || r.left >= r.right || r.top >= r.bottom) return;
  if (rop == PATCOPY || !dc.IsRaster()) {
    if (rop == BLACKNESS || rop == WHITENESS) {
      BrushObj solid;
      solid.color = rop == BLACKNESS ? 0 : RGB(255, 255, 255);
      FillRectDev(dc, r, solid, R2_COPYPEN);
    } else if (b && (rop == PATCOPY || !dc.IsRaster())) {
      FillRectDev(dc, r, *b, R2_COPYPEN);
    }
    return;
  }
  Pixels px(dc);
  RECT box;
  IntersectRect(&box, &r, &px.box);
  // The brush as pixels (pattern or solid).
  std::vector<uint32_t> pat;
  int pw = 1, ph = 1;
  // One tile of the brush is rendered to memory, to be looked up for each pixel below.
  if (b && b->style != BS_NULL && b->style != BS_SOLID) {
    pw = b->style == BS_PATTERN && b->pattern ? b->pattern->w : 8;
    ph = b->style == BS_PATTERN && b->pattern ? b->pattern->h : 8;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    cairo_t* cr = cairo_create(s);
    SetSourceBrush(dc, cr, *b);
    cairo_pattern_t* src = cairo_get_source(cr);
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    // Undoes the brush origin set by SetSourceBrush, because the pixel loop applies it itself;
    // otherwise it would count twice.
    cairo_pattern_set_matrix(src, &m);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const uint32_t* d = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    int st = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) pat.push_back(d[y * st + x]);
    cairo_surface_destroy(s);
  } else {
    // A solid brush needs a single pixel; a missing or null brush counts as zero.
    pat.push_back(b && b->style == BS_SOLID ? ColorToPixel(b->dcBrush ? dc.st.dcBrushColor : b->color) : 0);
  }
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      if (!px.In(x, y)) continue;
      // The second modulo keeps the index from going negative left of or above the origin: for x =
      // -3 and a tile 8 wide, -3 + 8 gives column 5.
      int ix = ((x - dc.st.brushOrg.x) % pw + pw) % pw, iy = ((y - dc.st.brushOrg.y) % ph + ph) % ph;
      uint32_t& d = px.At(x, y);
      d = Rop3(pat[static_cast<size_t>(iy) * pw + ix], 0, d, rop);
    }
  Done(dc);
}

// Returns false when the DC cannot draw or the pixel is clipped away. On a vector page the pixel
// becomes a filled square one device unit wide, and the clip does not affect the result.
bool SetPixelDev(DC& dc, int x, int y, COLORREF c) {
  if (!dc.CanDraw()) return false;
  if (!dc.IsRaster()) {
    BrushObj b;
    b.color = c;
    FillRectDev(dc, RECT{x, y, x + 1, y + 1}, b, R2_COPYPEN);
    return true;
  }
  Pixels px(dc);
  if (!px.In(x, y)) return false;
  px.At(x, y) = ColorToPixel(c);
  Done(dc);
  return true;
}

// Works on rasters only. A point listed twice is combined twice, so under XOR it ends up
// unchanged.
void PixelsDev(DC& dc, const std::vector<POINT>& list, COLORREF c, int rop2) {
  if (!dc.IsRaster() || rop2 == R2_NOP) return;
  Pixels px(dc);
  uint32_t fg = ColorToPixel(c);
  for (const POINT& p : list)
    if (px.In(p.x, p.y)) {
      uint32_t& d = px.At(p.x, p.y);
      d = Rop2(fg, d, rop2);
    }
  Done(dc);
}

// Clipped pixels cannot be read either and give CLR_INVALID, like points outside the surface.
COLORREF GetPixelDev(DC& dc, int x, int y) {
  if (!dc.IsRaster()) return CLR_INVALID;
  Pixels px(dc);
  if (!px.In(x, y)) return CLR_INVALID;
  return PixelToColor(px.At(x, y));
}

static bool IsMono(const DC& dc) { return dc.kind == DcKind::Memory && dc.bitmap.p && dc.bitmap.p->bpp == 1; }

// Fails only when the operation needs a source and none is given; cases where nothing can be drawn
// count as success. Edges may be in reverse order on either side, which mirrors the image.
bool BltDev(DC& dst, const RECT& d, DC* src, const RECT& s, DWORD rop) {
  if (!dst.CanDraw()) return true;
  // Compares the truth table entries with the source bit off to those with it on; if all pairs
  // agree, the source has no influence. For PATCOPY, 0xF0, the masked result is 0; for SRCCOPY,
  // 0xCC, it is 0x33.
  bool needSrc = (((rop >> 2) ^ rop) & 0x330000) != 0;
  if (!needSrc) {
    // PatBltDev rejects inverted rectangles, so the edges are put in order first.
    RECT n{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right), std::max(d.top, d.bottom)};
    PatBltDev(dst, n, rop, dst.st.brush.p.get());
    return true;
  }
  if (!src || !src->IsRaster()) return src != nullptr;
  int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  bool monoSrc = IsMono(*src), monoDst = IsMono(dst);
  // A plain copy without colour conversion can be left to cairo, which also scales and works on
  // vector pages.
  if (rop == SRCCOPY && monoSrc == monoDst) {
    cairo_t* cr = Cairo(dst);
    cairo_save(cr);
    cairo_rectangle(cr, std::min(d.left, d.right), std::min(d.top, d.bottom), std::abs(dw), std::abs(dh));
    cairo_clip(cr);
    // These steps map the source corner to the destination corner. A negative width or height
    // gives a negative scale, which does the mirroring.
    cairo_translate(cr, d.left, d.top);
    cairo_scale(cr, static_cast<double>(dw) / sw, static_cast<double>(dh) / sh);
    cairo_translate(cr, -s.left - src->surfOrg.x, -s.top - src->surfOrg.y);
    cairo_surface_flush(src->target);
    cairo_set_source_surface(cr, src->target, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), dst.st.stretchMode == HALFTONE ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Replaces the destination pixels instead of blending with them by alpha.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
  }
  if (!dst.IsRaster()) return true;
  Pixels dp(dst), sp(*src);
  // A copy of the source, in case source and destination are the same surface.
  int asw = std::abs(sw), ash = std::abs(sh), sl = std::min(s.left, s.right), st = std::min(s.top, s.bottom);
  // Parts of the source rectangle that lie off its surface stay opaque black.
  std::vector<uint32_t> sbuf(static_cast<size_t>(asw) * ash, 0xFF000000u);
  for (int y = 0; y < ash; ++y)
    for (int x = 0; x < asw; ++x) {
      int sx = sl + x, sy = st + y;
      // Tests the surface bounds and not In(), so the source DC's clip does not limit what is
      // read.
      if (sx + sp.ox >= 0 && sx + sp.ox < sp.w && sy + sp.oy >= 0 && sy + sp.oy < sp.h)
        sbuf[static_cast<size_t>(y) * asw + x] = sp.At(sx, sy);
    }
  uint32_t pat = dst.st.brush.p && dst.st.brush.p->style != BS_NULL ? ColorToPixel(dst.st.brush.p->color) : 0xFF000000u;
  uint32_t text = ColorToPixel(dst.st.textColor), bk = ColorToPixel(dst.st.bkColor);
  uint32_t srcBk = ColorToPixel(src->st.bkColor) & 0xFFFFFF;
  RECT n{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right), std::max(d.top, d.bottom)};
  RECT box;
  IntersectRect(&box, &n, &dp.box);
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      if (!dp.In(x, y)) continue;
      // Nearest source pixel, honouring mirrored rectangles.
      double fx = (x + 0.5 - d.left) * sw / dw + s.left, fy = (y + 0.5 - d.top) * sh / dh + s.top;
      // The pixel centre is scaled back into the source. Going from 2 to 4 pixels, x = 1 gives
      // 0.75, column 0, and x = 2 gives 1.25, column 1. With the destination edges swapped, x = 0
      // gives 1.75, column 1.
      int sx = static_cast<int>(std::floor(fx)) - sl, sy = static_cast<int>(std::floor(fy)) - st;
      // Keeps a value that rounding puts on the far edge inside the buffer.
      sx = std::clamp(sx, 0, asw - 1), sy = std::clamp(sy, 0, ash - 1);
      uint32_t sv = sbuf[static_cast<size_t>(sy) * asw + sx];
      // From monochrome to colour, set pixels take the destination's background colour and the
      // others its text colour. The other way, pixels in the source's background colour turn white
      // and all others black.
      if (monoSrc && !monoDst) sv = (sv & 0xFFFFFF) ? bk : text;
      else if (!monoSrc && monoDst) sv = (sv & 0xFFFFFF) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
      uint32_t& dv = dp.At(x, y);
      dv = Rop3(pat, sv, dv, rop);
    }
  Done(dst);
  return true;
}

}  // namespace kest::gdi
