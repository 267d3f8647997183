/*
 * Replays an enhanced metafile record by record so that pens, brushes, points and text can be
 * changed on their way to the DC. A plain request goes straight to PlayEnhMetaFile; otherwise
 * PlaySymbolPicture fills a State with the picture-to-target mapping and the turn, and PlayOne
 * receives it with each record. Create records note what kind of object a handle slot holds,
 * because a later select record names just the slot. In a turned picture, figures are drawn from
 * turned points instead of being played, and text is played from an altered copy.
 */
#include "SymbolPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace symsvc {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Null pens and null brushes are kinds of their own, so that a replacement does not make an
// invisible outline or an empty fill visible.
enum Kind : uint8_t { kOther, kPen, kNullPen, kBrush, kNullBrush };

// A field that ends past the record reads as 0. Since 0 is also a valid coordinate, the figure
// records check their size before reading.
uint32_t Rd(const uint8_t* b, uint32_t size, uint32_t at) {
  if (at + 4 > size) return 0;
  uint32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}
void Wr(uint8_t* b, uint32_t size, uint32_t at, uint32_t v) {
  if (at + 4 <= size) std::memcpy(b + at, &v, 4);
}

// Takes the id without the stock flag. WHITE_BRUSH to BLACK_BRUSH are 0 to 4, so one comparison
// covers them; stock fonts and palettes end as kOther and stay unreplaced.
Kind StockKind(uint32_t id) {
  if (id == NULL_PEN) return kNullPen;
  if (id == WHITE_PEN || id == BLACK_PEN || id == DC_PEN) return kPen;
  if (id == NULL_BRUSH) return kNullBrush;
  if (id <= BLACK_BRUSH || id == DC_BRUSH) return kBrush;
  return kOther;
}

// Lives for one call and borrows the options, so `o` must be set before any point is turned. The
// default mapping is the identity, which DrawPlaceholderFrame relies on.
struct State {
  const PlayOptions* o = nullptr;
  // Picture device units to the target's logical units, as the player maps them.
  double ax = 1, bx = 0, ay = 1, by = 0;
  double cosA = 1, sinA = 0;
  int escapement = 0;
  double sx = 1, sy = 1;  // +1 where the target's logical axis runs as the device's
  std::vector<Kind> kinds;  // by handle-table index
  std::vector<uint8_t> copy;
  std::vector<POINT> pts;

  // A slot no create record has filled counts as kOther. The reference holds only until a later
  // call grows the vector.
  Kind& KindAt(uint32_t idx) {
    if (idx >= kinds.size()) kinds.resize(idx + 1, kOther);
    return kinds[idx];
  }
  // A picture point where the turned figure puts it on the target.
  POINT Turn(double x, double y) const { return TurnTarget(ax * x + bx, ay * y + by); }
  // Turns from the x axis towards the y axis: 90 degrees about (100, 100) takes (110, 100) to
  // (100, 110).
  POINT TurnTarget(double x, double y) const {
    const double X = x - o->about.x, Y = y - o->about.y;
    return POINT{LONG(std::lround(o->about.x + X * cosA - Y * sinA)), LONG(std::lround(o->about.y + X * sinA + Y * cosA))};
  }
  // The picture point that the unturned player maps onto target point p.
  int32_t BackX(LONG x) const { return ax != 0 ? int32_t(std::lround((x - bx) / ax)) : 0; }
  // A zero scale, from a frame or rectangle without height, has no inverse, so it gives 0 instead
  // of a division by zero.
  int32_t BackY(LONG y) const { return ay != 0 ? int32_t(std::lround((y - by) / ay)) : 0; }
  // The buffer is shared, so the returned pointer is good until the next call.
  uint8_t* Copy(const uint8_t* b, uint32_t size) {
    copy.assign(b, b + size);
    return copy.data();
  }
};

// Must run after the picture's own object is selected, since it selects over it. A null pen is
// left alone, and a null brush stays null in either mode.
void SelectReplacement(HDC hdc, const State& s, Kind kind) {
  if (kind == kPen && s.o->pen) SelectObject(hdc, s.o->pen);
  if (kind == kBrush || kind == kNullBrush) {
    if (s.o->outlineOnly) SelectObject(hdc, GetStockObject(NULL_BRUSH));
    else if (kind == kBrush && s.o->brush) SelectObject(hdc, s.o->brush);
  }
}

// Points of a poly record (count at 24, points at `at`), turned.
bool TurnedPoints(State& s, const uint8_t* b, uint32_t size, uint32_t count, uint32_t at, bool small) {
  const uint32_t ps = small ? 4 : 8;
  // The room left is divided, not the count multiplied, so a huge count cannot wrap. With 60
  // bytes, points at 28 and 8 bytes each, at most 4 points pass.
  if (at > size || count > (size - at) / ps) return false;
  s.pts.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* q = b + at + i * ps;
    int32_t x, y;
    if (small) {
      int16_t sx, sy;
      std::memcpy(&sx, q, 2), std::memcpy(&sy, q + 2, 2);
      x = sx, y = sy;
    } else {
      std::memcpy(&x, q, 4), std::memcpy(&y, q + 4, 4);
    }
    s.pts[i] = s.Turn(x, y);
  }
  return true;
}

// An axis-parallel ellipse of the picture as a turned polygon.
void TurnedEllipse(State& s, double l, double t, double r, double b) {
  // 72 points lie 5 degrees apart, which keeps the chords within about 0.1 % of the radius.
  const int n = 72;
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  s.pts.resize(n);
  for (int i = 0; i < n; ++i) s.pts[size_t(i)] = s.Turn(cx + rx * std::cos(2 * kPi * i / n), cy + ry * std::sin(2 * kPi * i / n));
}

// `cw` and `ch` are the full axes of the corner ellipse, hence the halves. They are capped at half
// the side: a corner width of 300 on a rectangle 100 wide gives a radius of 50.
void TurnedRoundRect(State& s, double l, double t, double r, double b, double cw, double ch) {
  const double rx = std::min(std::fabs(cw) / 2, std::fabs(r - l) / 2), ry = std::min(std::fabs(ch) / 2, std::fabs(b - t) / 2);
  // The order matches the start angles below, from -90 degrees in steps of 90: top right, bottom
  // right, bottom left, top left. The polygon's lines between the arcs form the straight sides.
  const double centres[4][2] = {{r - rx, t + ry}, {r - rx, b - ry}, {l + rx, b - ry}, {l + rx, t + ry}};
  const int steps = 12;
  s.pts.clear();
  for (int c = 0; c < 4; ++c) {
    const double start = -kPi / 2 + c * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      const double a = start + (kPi / 2) * i / steps;
      s.pts.push_back(s.Turn(centres[c][0] + rx * std::cos(a), centres[c][1] + ry * std::sin(a)));
    }
  }
}

// Draws a figure record turned; false for records that are played as they are.
bool DrawTurned(HDC hdc, State& s, const uint8_t* b, uint32_t size, uint32_t type) {
  auto arg = [&](int i) { return double(int32_t(Rd(b, size, 8 + 4 * uint32_t(i)))); };
  switch (type) {
    case EMR_RECTANGLE:
      // Too short for its box: true drops the record, where false would have it played unturned.
      if (size < 24) return true;
      s.pts = {s.Turn(arg(0), arg(1)), s.Turn(arg(2), arg(1)), s.Turn(arg(2), arg(3)), s.Turn(arg(0), arg(3))};
      Polygon(hdc, s.pts.data(), 4);
      return true;
    case EMR_ELLIPSE:
      if (size < 24) return true;
      TurnedEllipse(s, arg(0), arg(1), arg(2), arg(3));
      Polygon(hdc, s.pts.data(), int(s.pts.size()));
      return true;
    case EMR_ROUNDRECT:
      if (size < 32) return true;
      TurnedRoundRect(s, arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
      Polygon(hdc, s.pts.data(), int(s.pts.size()));
      return true;
    case EMR_MOVETOEX: {
      if (size < 16) return true;
      const POINT p = s.Turn(arg(0), arg(1));
      // The turned position has to be set in the DC, because the line and the "to" records that
      // follow start from it.
      MoveToEx(hdc, p.x, p.y, nullptr);
      return true;
    }
    case EMR_LINETO: {
      if (size < 16) return true;
      const POINT p = s.Turn(arg(0), arg(1));
      LineTo(hdc, p.x, p.y);
      return true;
    }
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16: {
      const bool small = type >= EMR_POLYBEZIER16;
      if (!TurnedPoints(s, b, size, Rd(b, size, 24), 28, small)) return true;
      const DWORD n = DWORD(s.pts.size());
      // The 16-bit types run in the same order as the 32-bit ones, so a shift maps them:
      // EMR_POLYGON16 is one past EMR_POLYBEZIER16 and becomes EMR_POLYGON.
      switch (small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type) {
        case EMR_POLYBEZIER: PolyBezier(hdc, s.pts.data(), n); break;
        case EMR_POLYGON: Polygon(hdc, s.pts.data(), int(n)); break;
        case EMR_POLYLINE: Polyline(hdc, s.pts.data(), int(n)); break;
        case EMR_POLYBEZIERTO: PolyBezierTo(hdc, s.pts.data(), n); break;
        default: PolylineTo(hdc, s.pts.data(), n); break;
      }
      return true;
    }
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
      const bool small = type == EMR_POLYPOLYLINE16 || type == EMR_POLYPOLYGON16;
      const uint32_t polys = Rd(b, size, 24), total = Rd(b, size, 28);
      // Bounds the number of polygons by the record's size before anything is allocated for them.
      if (size < 32 || polys == 0 || polys > (size - 32) / 4) return true;
      std::vector<INT> counts(polys);
      uint64_t sum = 0;
      for (uint32_t i = 0; i < polys; ++i) counts[i] = INT(Rd(b, size, 32 + 4 * i)), sum += uint32_t(counts[i]);
      // The counts must add up to the points actually read, or the draw call would run past `pts`.
      // Two polygons of 4 and 3 points need a total of 7, with points from byte 40. The 64-bit sum
      // cannot wrap into a match.
      if (sum != total || !TurnedPoints(s, b, size, total, 32 + 4 * polys, small)) return true;
      if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
        PolyPolygon(hdc, s.pts.data(), counts.data(), int(polys));
      } else {
        std::vector<DWORD> c(counts.begin(), counts.end());
        PolyPolyline(hdc, s.pts.data(), c.data(), polys);
      }
      return true;
    }
    default:
      return false;
  }
}

// A text record turned: the drawing layer turns text about its baseline
// origin, so the reference point becomes that origin, turned, and the
// alignment becomes left and baseline while the record plays.
template <class Play>
void TurnedText(HDC hdc, State& s, const uint8_t* b, uint32_t size, Play play) {
  const uint32_t n = Rd(b, size, 44), offS = Rd(b, size, 48);
  const bool wide = Rd(b, size, 0) == EMR_EXTTEXTOUTW;
  const uint64_t bytes = uint64_t(n) * (wide ? 2 : 1);
  // A string that does not lie inside the record is not drawn.
  if (offS > size || bytes > size - offS) return;
  const UINT align = GetTextAlign(hdc);
  TEXTMETRICA tm{};
  GetTextMetricsA(hdc, &tm);
  SIZE ext{};
  if (wide) {
    std::u16string text(n, u'\0');
    std::memcpy(text.data(), b + offS, size_t(bytes));
    GetTextExtentPoint32W(hdc, text.data(), int(n), &ext);
  } else {
    GetTextExtentPoint32A(hdc, reinterpret_cast<const char*>(b + offS), int(n), &ext);
  }
  // TA_CENTER contains the bit of TA_RIGHT, so it is compared whole and first; TA_BASELINE and
  // TA_BOTTOM below are alike. Text 80 wide starts 40 before a centred reference point and 80
  // before a right-aligned one.
  const double along = (align & TA_CENTER) == TA_CENTER ? -ext.cx / 2.0 : (align & TA_RIGHT) ? -double(ext.cx) : 0.0;
  const double down = (align & TA_BASELINE) == TA_BASELINE ? 0.0 : (align & TA_BOTTOM) ? -double(tm.tmDescent) : double(tm.tmAscent);
  const double x = s.ax * int32_t(Rd(b, size, 36)) + s.bx, y = s.ay * int32_t(Rd(b, size, 40)) + s.by;
  // The offsets are sizes as seen on the device, so their signs follow the direction of the
  // logical axes.
  const POINT origin = s.TurnTarget(x + along * s.sx, y + down * s.sy);
  uint8_t* c = s.Copy(b, size);
  // The player will map the reference point itself, so the record gets the picture point that
  // lands on the turned origin.
  Wr(c, size, 36, uint32_t(s.BackX(origin.x)));
  Wr(c, size, 40, uint32_t(s.BackY(origin.y)));
  // Clip box and spacing are laid out along the unturned baseline.
  Wr(c, size, 52, Rd(b, size, 52) & ~uint32_t(ETO_CLIPPED | ETO_OPAQUE));
  Wr(c, size, 72, 0);
  SetTextAlign(hdc, TA_LEFT | TA_BASELINE);
  play(c);
  // Later records count on the alignment the picture had set.
  SetTextAlign(hdc, align);
}

// Returns 1 for each record, so the enumeration runs to the picture's end.
int CALLBACK PlayOne(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* rec, int handles, LPARAM data) {
  State& s = *reinterpret_cast<State*>(data);
  const PlayOptions& o = *s.o;
  const auto* b = reinterpret_cast<const uint8_t*>(rec);
  const uint32_t size = rec->nSize, type = rec->iType;
  auto play = [&](const uint8_t* r) {
    PlayEnhMetaFileRecord(hdc, table, reinterpret_cast<const ENHMETARECORD*>(r), UINT(handles));
  };
  switch (type) {
    case EMR_HEADER:
      play(b);
      // The player starts with a black pen and a white brush selected.
      SelectReplacement(hdc, s, kPen);
      SelectReplacement(hdc, s, kBrush);
      return 1;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN: {
      const bool ext = type == EMR_EXTCREATEPEN;
      const uint32_t style = Rd(b, size, ext ? 28 : 12);
      // An extended pen with a null brush draws nothing either, whatever its style.
      const bool null = (style & PS_STYLE_MASK) == PS_NULL || (ext && Rd(b, size, 36) == BS_NULL);
      s.KindAt(Rd(b, size, 8)) = null ? kNullPen : kPen;
      if (o.outlineOnly && !o.pen && !null) {
        uint8_t* c = s.Copy(b, size);
        const uint32_t at = ext ? 32 : 16;
        // Width 3 becomes 6, and width 0 becomes 2. A pen from the options is not widened here, as
        // it comes already doubled.
        Wr(c, size, at, uint32_t(std::max<int32_t>(2 * int32_t(Rd(b, size, at)), 2)));
        play(c);
      } else {
        play(b);
      }
      return 1;
    }
    case EMR_CREATEBRUSHINDIRECT:
      s.KindAt(Rd(b, size, 8)) = Rd(b, size, 12) == BS_NULL ? kNullBrush : kBrush;
      play(b);
      return 1;
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH:
      s.KindAt(Rd(b, size, 8)) = kBrush;
      play(b);
      return 1;
    case EMR_EXTCREATEFONTINDIRECTW:
      // A slot can be reused after its object is deleted, so a font must overwrite the pen or
      // brush kind noted there before.
      s.KindAt(Rd(b, size, 8)) = kOther;
      if (o.turned && size >= 28) {
        uint8_t* c = s.Copy(b, size);
        Wr(c, size, 20, uint32_t(s.escapement));  // lfEscapement
        Wr(c, size, 24, uint32_t(s.escapement));  // lfOrientation
        play(c);
      } else {
        play(b);
      }
      return 1;
    case EMR_SELECTOBJECT: {
      play(b);
      const uint32_t idx = Rd(b, size, 8);
      // The high bit marks a stock object and the rest is its id; without it the value is a
      // handle-table index.
      SelectReplacement(hdc, s, (idx & ENHMETA_STOCK_OBJECT) ? StockKind(idx & 0x7FFFFFFF) : s.KindAt(idx));
      return 1;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      if (o.outlineOnly) return 1;
      if (o.turned && size >= 76) {
        TurnedText(hdc, s, b, size, play);
      } else {
        play(b);
      }
      return 1;
    default:
      if (o.turned && DrawTurned(hdc, s, b, size, type)) return 1;
      play(b);
      return 1;
  }
}

}  // namespace

BOOL PlaySymbolPicture(HDC hdc, HENHMETAFILE picture, const RECT& rect, const PlayOptions& options) {
  const bool plain = !options.pen && !options.brush && !options.outlineOnly && !options.turned;
  if (plain) return PlayEnhMetaFile(hdc, picture, &rect);
  State s;
  s.o = &options;
  if (options.turned) {
    ENHMETAHEADER h{};
    if (!GetEnhMetaFileHeader(picture, sizeof h, &h)) return FALSE;
    // The same fit of the frame to the rectangle as the player's own.
    const double mmx = 100.0 * std::max<LONG>(1, h.szlMillimeters.cx) / std::max<LONG>(1, h.szlDevice.cx);
    // Hundredths of a millimetre per device unit, the unit of the frame: 300 mm over 1200 units
    // give 25.
    const double mmy = 100.0 * std::max<LONG>(1, h.szlMillimeters.cy) / std::max<LONG>(1, h.szlDevice.cy);
    const double fw = double(h.rclFrame.right) - h.rclFrame.left, fh = double(h.rclFrame.bottom) - h.rclFrame.top;
    const double rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    // With 25 per unit, a frame from 1000 to 6000 and a rectangle 400 wide at 10, the scale is 2
    // and the offset -70, so picture x 40 lands on 10, the left edge.
    s.ax = fw != 0 ? mmx * rw / fw : 0, s.bx = rect.left - (fw != 0 ? h.rclFrame.left * rw / fw : 0);
    s.ay = fh != 0 ? mmy * rh / fh : 0, s.by = rect.top - (fh != 0 ? h.rclFrame.top * rh / fh : 0);
    const double a = options.angle * kPi / 180.0;
    s.cosA = std::cos(a), s.sinA = std::sin(a);
    // Text turns by the angle the turn shows on the device (escapement counts
    // counter-clockwise as seen), whatever the mapping's axes.
    POINT d[2] = {options.about, {LONG(std::lround(options.about.x + 1000 * s.cosA)), LONG(std::lround(options.about.y + 1000 * s.sinA))}};
    // Uses the DC's current mapping, so that must be set before the call. The arm of 1000 units
    // keeps rounding from disturbing the angle.
    LPtoDP(hdc, d, 2);
    POINT axes[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    LPtoDP(hdc, axes, 3);
    s.sx = axes[1].x >= axes[0].x ? 1 : -1;
    s.sy = axes[2].y >= axes[0].y ? 1 : -1;
    const double seen = std::atan2(double(d[1].y - d[0].y), double(d[1].x - d[0].x)) * 180.0 / kPi;
    // Device y runs down while escapement counts counter-clockwise, hence the minus. A turn seen
    // as 90 degrees gives -900, and as % keeps the sign, 3600 is added to make 2700.
    s.escapement = int(std::lround(-seen * 10)) % 3600;
    if (s.escapement < 0) s.escapement += 3600;
  }
  // Must be the rectangle the mapping was computed from, or turned figures and played records
  // would drift apart.
  return EnumEnhMetaFile(hdc, picture, PlayOne, &s, &rect);
}

void DrawPlaceholderFrame(HDC hdc, const RECT& rect, const PlayOptions& options, HPEN ownPen, HBRUSH ownBrush) {
  State s;
  s.o = &options;
  if (options.turned) {
    const double a = options.angle * kPi / 180.0;
    s.cosA = std::cos(a), s.sinA = std::sin(a);
  }
  // Saved so that the caller's pen and brush come back after drawing.
  const int level = SaveDC(hdc);
  SelectObject(hdc, options.pen ? options.pen : ownPen);
  SelectObject(hdc, options.outlineOnly ? HBRUSH(GetStockObject(NULL_BRUSH)) : options.brush ? options.brush : ownBrush);
  const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  POINT pts[4] = {s.Turn(l, t), s.Turn(r, t), s.Turn(r, b), s.Turn(l, b)};
  Polygon(hdc, pts, 4);
  RestoreDC(hdc, level);
}

}  // namespace symsvc
