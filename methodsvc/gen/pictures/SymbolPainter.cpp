/*
 * Draws a SymbolLook with GDI into a device context. PaintSymbol derives the pen width and the
 * frame from the requested size and passes them to the painter for the look's kind. Shapes are
 * given as shares of a Box, so the same figures serve every size, and rounding to device units
 * comes last. Pens and brushes are held by Tools objects: the newest one alive is in force, and
 * closing its block brings back the one before. Later drawing covers earlier drawing, so the order
 * of calls within a shape is part of its design.
 */
#include "SymbolPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace methgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
const COLORREF kInk = RGB(0, 0, 0);
const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kShade = RGB(110, 110, 110);

// Rounds to the nearest unit, with halves away from zero, so 10.6 becomes 11 where a plain cast
// would give 10.
LONG L(double v) { return LONG(std::lround(v)); }

// A box in device units; u and v run from 0 to 1 across it.
struct Box {
  // Edges stay fractional, so boxes cut out of boxes do not add up rounding errors. y grows
  // downwards, which puts v = 0 at the top.
  double x0, y0, x1, y1;
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
  POINT At(double u, double v) const { return {L(x0 + u * w()), L(y0 + v * h())}; }
  // The result is again in device units: a box of 100 by 50 at the origin with Sub(0.1, 0, 1, 0.9)
  // gives 10, 0, 100, 45.
  Box Sub(double u0, double v0, double u1, double v1) const {
    return {x0 + u0 * w(), y0 + v0 * h(), x0 + u1 * w(), y0 + v1 * h()};
  }
  // Here d is in device units, not a share. A negative value enlarges the box.
  Box Inset(double d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
  // The largest square centred in the box.
  Box Square() const {
    const double s = std::min(w(), h()), cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    return {cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2};
  }
};

// Pens and brushes selected for one drawing step, put back and deleted after.
class Tools {
 public:
  Tools(HDC dc, int width, COLORREF pen, COLORREF fill, bool hollow = false) : dc_(dc) {
    // Width 0 must select the null pen, since CreatePen with width 0 gives a line one pixel wide.
    // Stock objects are not ours to delete, which is what the two own flags record.
    pen_ = width > 0 ? CreatePen(PS_SOLID, width, pen) : HPEN(GetStockObject(NULL_PEN));
    brush_ = hollow ? HBRUSH(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(fill);
    oldPen_ = SelectObject(dc, pen_);
    oldBrush_ = SelectObject(dc, brush_);
    ownPen_ = width > 0;
    ownBrush_ = !hollow;
  }
  ~Tools() {
    // The old objects go back first, because GDI does not delete a pen or brush properly while it
    // is selected. When Tools are nested, the old ones belong to the outer object, so the inner
    // one must end first, as C++ scopes guarantee.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    if (ownPen_) DeleteObject(pen_);
    if (ownBrush_) DeleteObject(brush_);
  }
  // A copy would restore and delete the same handles twice.
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
  bool ownPen_, ownBrush_;
};

void Poly(HDC dc, const Box& b, std::initializer_list<std::pair<double, double>> uv) {
  std::vector<POINT> pts;
  for (auto [u, v] : uv) pts.push_back(b.At(u, v));
  // Polygon joins the last point to the first and fills the area with the current brush, so
  // callers do not repeat the first point.
  Polygon(dc, pts.data(), int(pts.size()));
}

void Lines(HDC dc, const Box& b, std::initializer_list<std::pair<double, double>> uv) {
  std::vector<POINT> pts;
  for (auto [u, v] : uv) pts.push_back(b.At(u, v));
  // Polyline stays open and uses only the pen; a closed figure has to repeat its first point, as
  // the "network" emblem does.
  Polyline(dc, pts.data(), int(pts.size()));
}

void Rect(HDC dc, const Box& b) { Rectangle(dc, L(b.x0), L(b.y0), L(b.x1), L(b.y1)); }
void Oval(HDC dc, const Box& b) { Ellipse(dc, L(b.x0), L(b.y0), L(b.x1), L(b.y1)); }
void Rounded(HDC dc, const Box& b, double r) {
  // RoundRect expects the full width and height of the corner ellipse, hence twice the radius.
  RoundRect(dc, L(b.x0), L(b.y0), L(b.x1), L(b.y1), L(2 * r), L(2 * r));
}

// Dashes drawn as segments, so they look the same at every pen width.
void Dashed(HDC dc, POINT a, POINT z, double dash) {
  const double dx = z.x - a.x, dy = z.y - a.y, len = std::hypot(dx, dy);
  // Dash and gap are equally long, and the last dash is cut at the end: with a length of 100 and a
  // dash of 8, it runs from 96 to 100. The dash must be above zero, or t would never advance. A
  // zero length skips the loop, and with it the division by len.
  for (double t = 0; t < len; t += 2 * dash) {
    const double e = std::min(len, t + dash);
    MoveToEx(dc, L(a.x + dx * t / len), L(a.y + dy * t / len), nullptr);
    LineTo(dc, L(a.x + dx * e / len), L(a.y + dy * e / len));
  }
}

void DashedBox(HDC dc, const Box& b, double dash) {
  // The sides run clockwise and each starts with a dash, so every corner is marked.
  Dashed(dc, b.At(0, 0), b.At(1, 0), dash);
  Dashed(dc, b.At(1, 0), b.At(1, 1), dash);
  Dashed(dc, b.At(1, 1), b.At(0, 1), dash);
  Dashed(dc, b.At(0, 1), b.At(0, 0), dash);
}

// A wave-bottomed sheet, the document of flow charts.
void Sheet(HDC dc, const Box& b) {
  std::vector<POINT> pts = {b.At(0, 0), b.At(1, 0)};
  const int n = 24;
  for (int i = 0; i <= n; ++i) {
    // The wave runs back from right to left, so the outline does not cross itself. It starts at v
    // = 0.88, rises to 0.76 at u = 0.75 and touches the bottom at u = 0.25. ContentOf ends the
    // "doc" content at that same 0.76.
    const double u = 1.0 - double(i) / n;
    pts.push_back(b.At(u, 0.88 + 0.12 * std::sin(2 * kPi * u)));
  }
  Polygon(dc, pts.data(), int(pts.size()));
}

void Star(HDC dc, const Box& sq, int points, double inner) {
  std::vector<std::pair<double, double>> uv;
  double top = 1, bottom = 0;
  for (int i = 0; i < 2 * points; ++i) {
    // Starts at minus 90 degrees, which is straight up because y grows downwards, and alternates
    // between tips and notches.
    const double a = -kPi / 2 + i * kPi / points, r = i % 2 ? inner : 1.0;
    uv.push_back({0.5 + 0.5 * r * std::cos(a), 0.5 + 0.5 * r * std::sin(a)});
    top = std::min(top, uv.back().second);
    bottom = std::max(bottom, uv.back().second);
  }
  // Stretched to the box's full height: an odd star is shorter than wide.
  std::vector<POINT> pts;
  // With five points v runs from 0 to about 0.905, so dividing by that range brings the lower tips
  // to the bottom edge.
  for (auto [u, v] : uv) pts.push_back(sq.At(u, (v - top) / (bottom - top)));
  Polygon(dc, pts.data(), int(pts.size()));
}

// A toothed wheel with its hole.
void Cog(HDC dc, const Box& sq, int teeth, int pen) {
  std::vector<POINT> pts;
  for (int i = 0; i < teeth * 4; ++i) {
    // Four points make a tooth: two on the outer radius, two on the inner. The half step back
    // centres the first tooth on angle 0. Eight teeth give 32 points.
    const double a = 2 * kPi * (i - 0.5) / (teeth * 4), r = (i % 4 < 2) ? 0.5 : 0.39;
    pts.push_back(sq.At(0.5 + r * std::cos(a), 0.5 + r * std::sin(a)));
  }
  {
    Tools t(dc, pen, kInk, RGB(140, 150, 160));
    Polygon(dc, pts.data(), int(pts.size()));
  }
  // The hole is a paper-coloured disc on top of the wheel, so the background does not show through
  // it.
  Tools h(dc, pen, kInk, kPaper);
  Oval(dc, sq.Sub(0.35, 0.35, 0.65, 0.65));
}

void Text(HDC dc, const Box& b, const std::string& s, double heightShare, COLORREF colour, bool bold = true) {
  if (s.empty()) return;
  // Fit the text into the box: start from a share of its height, shrink to its width.
  int height = std::max(4, int(b.h() * heightShare));
  SIZE ext{};
  for (int pass = 0; pass < 2; ++pass) {
    // A negative height asks GDI for the character height, without the internal leading of the
    // cell.
    HFONT f = CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, f);
    GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &ext);
    // The first pass measures, and shrinks the font when the text is too wide: a text 188 wide at
    // height 40 in a box 100 wide gets height 20. The second pass draws at whatever width results,
    // so with the least height of 4 a long text can still stick out.
    if (pass == 0 && ext.cx > b.w() * 0.94 && ext.cx > 0) {
      height = std::max(4, int(height * b.w() * 0.94 / ext.cx));
    } else {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, colour);
      // The position below is worked out from the measured size, so it needs top-left alignment.
      // Background mode, text colour and alignment stay changed on the device context afterwards;
      // only the font is put back.
      SetTextAlign(dc, TA_LEFT | TA_TOP);
      const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
      TextOutA(dc, L(cx - ext.cx / 2.0), L(cy - ext.cy / 2.0), s.c_str(), int(s.size()));
      // Ends the loop once the text is drawn, but only after the font below has been released.
      pass = 2;
    }
    SelectObject(dc, old);
    DeleteObject(f);
  }
}

// ---- outlines -------------------------------------------------------------

// The inner box where a shape's emblem and short name go, as shares of the
// shape's box.
Box ContentOf(const std::string& shape, const Box& b) {
  // The shares are left, top, right, bottom, and they follow the geometry in ObjectOutline. The
  // cylinder's content starts at 0.36, just below its lid, which ends at 0.34; the house's starts
  // at 0.42, below the eaves at 0.38. Change both places together.
  static const std::map<std::string, std::array<double, 4>> inner = {
      {"rect", {0.06, 0.1, 0.94, 0.9}},      {"person", {0.06, 0.1, 0.94, 0.9}},
      {"rrect", {0.09, 0.12, 0.91, 0.88}},   {"hexrect", {0.13, 0.12, 0.87, 0.88}},
      {"hexagon", {0.2, 0.12, 0.8, 0.88}},   {"chevron", {0.2, 0.12, 0.76, 0.88}},
      {"ellipse", {0.16, 0.17, 0.84, 0.83}}, {"circle", {0.18, 0.18, 0.82, 0.82}},
      {"diamond", {0.25, 0.27, 0.75, 0.73}}, {"triangle", {0.27, 0.45, 0.73, 0.93}},
      {"doc", {0.06, 0.06, 0.94, 0.76}},     {"docs", {0.06, 0.16, 0.86, 0.8}},
      {"cylinder", {0.06, 0.36, 0.94, 0.86}}, {"house", {0.1, 0.42, 0.9, 0.93}}};
  auto it = inner.find(shape);
  // Unknown shapes use the values of "rect", so that entry has to stay in the map.
  const auto& s = it == inner.end() ? inner.at("rect") : it->second;
  return b.Sub(s[0], s[1], s[2], s[3]);
}

// The outline of an object's shape, filled with the current brush.
void ObjectOutline(HDC dc, const std::string& shape, const Box& b, int pen) {
  const double r = std::min(b.w(), b.h()) * 0.22;
  if (shape == "rrect" || shape == "hexrect") {
    Rounded(dc, b, r);
    if (shape == "hexrect") {  // a process: bars inside both ends
      MoveToEx(dc, L(b.x0 + b.w() * 0.07), L(b.y0 + pen), nullptr);
      LineTo(dc, L(b.x0 + b.w() * 0.07), L(b.y1 - pen));
      MoveToEx(dc, L(b.x1 - b.w() * 0.07), L(b.y0 + pen), nullptr);
      LineTo(dc, L(b.x1 - b.w() * 0.07), L(b.y1 - pen));
    }
  } else if (shape == "ellipse" || shape == "circle") {
    Oval(dc, b);
  } else if (shape == "hexagon") {
    // The slant is limited by height as well as width, then turned into a share of the width. A
    // box of 200 by 100 gives min(30, 40) / 200 = 0.15, so wide boxes do not get long points.
    const double d = std::min(0.3 * b.h(), 0.2 * b.w()) / b.w();
    Poly(dc, b, {{0, 0.5}, {d, 0}, {1 - d, 0}, {1, 0.5}, {1 - d, 1}, {d, 1}});
  } else if (shape == "chevron") {
    // The same rule with other limits: 200 by 100 gives 0.175. The last point, at (d, 0.5), is the
    // notch on the left.
    const double d = std::min(0.35 * b.h(), 0.25 * b.w()) / b.w();
    Poly(dc, b, {{0, 0}, {1 - d, 0}, {1, 0.5}, {1 - d, 1}, {0, 1}, {d, 0.5}});
  } else if (shape == "diamond") {
    Poly(dc, b, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
  } else if (shape == "triangle") {
    Poly(dc, b, {{0.5, 0}, {1, 1}, {0, 1}});
  } else if (shape == "doc") {
    Sheet(dc, b);
  } else if (shape == "docs") {
    // The rear sheet goes first, so that the front one covers most of it.
    Sheet(dc, b.Sub(0.1, 0, 1, 0.9));
    Sheet(dc, b.Sub(0, 0.1, 0.9, 1));
  } else if (shape == "cylinder") {
    const double ry = 0.17;
    // The order builds the body: the bottom ellipse, a rectangle hiding that ellipse's upper arc,
    // the side lines, then the lid over the rectangle's top edge.
    Oval(dc, b.Sub(0, 1 - 2 * ry, 1, 1));
    {
      // Without the null pen the rectangle would draw lines across the body. The caller's pen is
      // put back for the sides and the lid.
      HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
      Rect(dc, b.Sub(0, ry, 1, 1 - ry).Inset(-0.5));
      SelectObject(dc, old);
    }
    Lines(dc, b, {{0, ry}, {0, 1 - ry}});
    Lines(dc, b, {{1, ry}, {1, 1 - ry}});
    Oval(dc, b.Sub(0, 0, 1, 2 * ry));
  } else if (shape == "house") {
    Poly(dc, b, {{0.5, 0}, {1, 0.38}, {1, 1}, {0, 1}, {0, 0.38}});
  } else if (shape == "person") {
    // Differs from "rect" only by slightly rounded corners, with a radius of 0.088 of the shorter
    // side.
    Rounded(dc, b, r * 0.4);
  } else {
    Rect(dc, b);
  }
}

// ---- emblems --------------------------------------------------------------

void Emblem(HDC dc, const std::string& e, const Box& box, int pen) {
  // Emblems are laid out on a square, so a wide box does not distort them. A name without a branch
  // draws nothing, so each name used in kEmblemWords and KindEmblem needs one here.
  const Box b = box.Square();
  const int thin = std::max(1, pen * 2 / 3);
  if (e == "person") {
    Tools t(dc, thin, kInk, RGB(90, 110, 160));
    Oval(dc, b.Sub(0.32, 0.02, 0.68, 0.38));
    Rounded(dc, b.Sub(0.12, 0.44, 0.88, 1.0), b.w() * 0.2);
  } else if (e == "envelope") {
    Tools t(dc, thin, kInk, kPaper);
    Rect(dc, b.Sub(0, 0.18, 1, 0.82));
    Lines(dc, b, {{0, 0.18}, {0.5, 0.56}, {1, 0.18}});
  } else if (e == "clock") {
    Tools t(dc, thin, kInk, kPaper);
    Oval(dc, b);
    Lines(dc, b, {{0.5, 0.16}, {0.5, 0.5}, {0.76, 0.62}});
  } else if (e == "bolt") {
    Tools t(dc, thin, kInk, RGB(255, 230, 60));
    Poly(dc, b, {{0.58, 0}, {0.18, 0.56}, {0.46, 0.56}, {0.36, 1}, {0.84, 0.4}, {0.54, 0.4}});
  } else if (e == "start") {
    Tools t(dc, thin, kInk, RGB(60, 170, 60));
    Oval(dc, b);
    // From here the null pen and white brush are in force, so the inner mark has no outline. Both
    // Tools end with the branch, the newer one first.
    Tools p(dc, 0, kInk, kPaper);
    Poly(dc, b, {{0.38, 0.24}, {0.78, 0.5}, {0.38, 0.76}});
  } else if (e == "end") {
    Tools t(dc, pen, kInk, RGB(200, 40, 40));
    // This ring uses the full pen where the start emblem uses the thin one, and moves in by half a
    // pen so that the stroke stays inside the box.
    Oval(dc, b.Inset(pen / 2.0));
    Tools p(dc, 0, kInk, kPaper);
    Rect(dc, b.Sub(0.32, 0.32, 0.68, 0.68));
  } else if (e == "intermediate") {
    Tools t(dc, thin, kInk, kPaper);
    Oval(dc, b);
    Oval(dc, b.Sub(0.14, 0.14, 0.86, 0.86));
  } else if (e == "network") {
    Tools t(dc, thin, kInk, RGB(90, 110, 160));
    // The links come first, so the nodes cover their ends.
    Lines(dc, b, {{0.2, 0.75}, {0.5, 0.22}, {0.8, 0.75}, {0.2, 0.75}});
    for (auto [u, v] : {std::pair{0.5, 0.22}, {0.2, 0.75}, {0.8, 0.75}}) Oval(dc, b.Sub(u - 0.17, v - 0.17, u + 0.17, v + 0.17));
  } else if (e == "server") {
    Tools t(dc, thin, kInk, RGB(150, 160, 180));
    Rect(dc, b.Sub(0.22, 0, 0.78, 1));
    for (double v : {0.2, 0.4, 0.6}) Lines(dc, b, {{0.32, v}, {0.68, v}});
  } else if (e == "monitor") {
    Tools t(dc, thin, kInk, RGB(120, 170, 230));
    Rect(dc, b.Sub(0, 0.08, 1, 0.72));
    Poly(dc, b, {{0.4, 0.72}, {0.6, 0.72}, {0.68, 0.92}, {0.32, 0.92}});
  } else if (e == "chip") {
    Tools t(dc, thin, kInk, RGB(80, 80, 80));
    Rect(dc, b.Sub(0.2, 0.2, 0.8, 0.8));
    for (double k : {0.33, 0.5, 0.67}) {
      Lines(dc, b, {{k, 0.02}, {k, 0.2}});
      Lines(dc, b, {{k, 0.8}, {k, 0.98}});
      Lines(dc, b, {{0.02, k}, {0.2, k}});
      Lines(dc, b, {{0.8, k}, {0.98, k}});
    }
  } else if (e == "key") {
    Tools t(dc, pen, kInk, RGB(240, 200, 60));
    Oval(dc, b.Sub(0.02, 0.3, 0.42, 0.7));
    Lines(dc, b, {{0.42, 0.5}, {0.96, 0.5}, {0.96, 0.68}});
    Lines(dc, b, {{0.78, 0.5}, {0.78, 0.66}});
  } else if (e == "table") {
    Tools t(dc, thin, kInk, kPaper);
    Rect(dc, b.Sub(0, 0.1, 1, 0.9));
    {
      // The inner block brings back the white brush before the grid lines are drawn.
      Tools h(dc, thin, kInk, RGB(90, 110, 160));
      Rect(dc, b.Sub(0, 0.1, 1, 0.32));
    }
    Lines(dc, b, {{0, 0.61}, {1, 0.61}});
    Lines(dc, b, {{0.5, 0.1}, {0.5, 0.9}});
  } else if (e == "coin") {
    Tools t(dc, thin, kInk, RGB(240, 200, 60));
    // Drawn from the lowest coin upwards, so each one overlaps the coin below it.
    for (double v : {0.62, 0.42, 0.22}) Oval(dc, b.Sub(0.08, v - 0.2, 0.92, v + 0.2));
  } else if (e == "calendar") {
    Tools t(dc, thin, kInk, kPaper);
    Rect(dc, b.Sub(0.04, 0.1, 0.96, 0.96));
    {
      Tools h(dc, thin, kInk, RGB(210, 60, 60));
      Rect(dc, b.Sub(0.04, 0.1, 0.96, 0.34));
    }
    for (double u : {0.35, 0.65}) Lines(dc, b, {{u, 0.34}, {u, 0.96}});
    Lines(dc, b, {{0.04, 0.65}, {0.96, 0.65}});
  } else if (e == "cylinder") {
    Tools t(dc, thin, kInk, RGB(120, 170, 230));
    ObjectOutline(dc, "cylinder", b.Sub(0.12, 0, 0.88, 1), thin);
  } else if (e == "gear") {
    Cog(dc, b, 8, thin);
  } else if (e == "document") {
    Tools t(dc, thin, kInk, kPaper);
    Poly(dc, b, {{0.16, 0}, {0.64, 0}, {0.84, 0.2}, {0.84, 1}, {0.16, 1}});
    for (double v : {0.4, 0.58, 0.76}) Lines(dc, b, {{0.3, v}, {0.7, v}});
  } else if (e == "flag") {
    Tools t(dc, thin, kInk, RGB(220, 50, 50));
    Lines(dc, b, {{0.14, 0}, {0.14, 1}});
    Poly(dc, b, {{0.14, 0.04}, {0.9, 0.22}, {0.14, 0.5}});
  } else if (e == "shield") {
    Tools t(dc, thin, kInk, RGB(90, 110, 160));
    Poly(dc, b, {{0.5, 0}, {0.92, 0.14}, {0.86, 0.62}, {0.5, 1}, {0.14, 0.62}, {0.08, 0.14}});
  } else if (e == "box") {
    Tools t(dc, thin, kInk, RGB(200, 150, 90));
    // The three faces meet at (0.5, 0.46) and share their edges, which gives the picture of a cube
    // seen from above.
    Poly(dc, b, {{0.06, 0.28}, {0.5, 0.46}, {0.5, 1}, {0.06, 0.82}});
    Poly(dc, b, {{0.94, 0.28}, {0.5, 0.46}, {0.5, 1}, {0.94, 0.82}});
    Poly(dc, b, {{0.06, 0.28}, {0.5, 0.1}, {0.94, 0.28}, {0.5, 0.46}});
  }
}

// The badge of a variant, in the upper right corner of the frame.
void Badge(HDC dc, const std::string& badge, const Box& frame, int pen) {
  // A frame more than 1.2 times as wide as high gets a larger badge: 150 by 100 gives 40, while
  // 100 by 100 gives 34.
  const double d = frame.h() * (frame.w() > frame.h() * 1.2 ? 0.4 : 0.34);
  const Box b{frame.x1 - d, frame.y0, frame.x1, frame.y0 + d};
  // Half a pen and a little more keeps the badge's outline inside the frame.
  const Box in = b.Inset(pen / 2.0 + 0.5);
  if (badge == "target") {  // the aim of a to-be model
    // The rings are full discs laid over each other, so they must go from the largest to the
    // smallest. The discs after the first have no outline.
    Tools t(dc, std::max(1, pen / 2), kInk, kPaper);
    Oval(dc, in);
    Tools r(dc, 0, kInk, RGB(210, 40, 40));
    Oval(dc, in.Sub(0.12, 0.12, 0.88, 0.88));
    Tools w(dc, 0, kInk, kPaper);
    Oval(dc, in.Sub(0.28, 0.28, 0.72, 0.72));
    Tools c(dc, 0, kInk, RGB(210, 40, 40));
    Oval(dc, in.Sub(0.4, 0.4, 0.6, 0.6));
  } else if (badge == "actual") {  // what is done today: a tick
    {
      Tools t(dc, std::max(1, pen / 2), kInk, RGB(40, 150, 60));
      Oval(dc, in);
    }
    // The tick is a white line on the green disc, never thinner than 2. The brush is hollow
    // because only the pen is needed.
    Tools w(dc, std::max(2, pen * 3 / 2), kPaper, kPaper, true);
    Lines(dc, in, {{0.24, 0.52}, {0.44, 0.72}, {0.78, 0.3}});
  } else {
    {
      Tools t(dc, std::max(1, pen / 2), kInk, kPaper);
      Oval(dc, in);
    }
    // Other badges are text, such as the "+" or the capital letter that DeriveLooks assigns.
    Text(dc, in.Sub(0.15, 0.15, 0.85, 0.85), badge, 0.95, kInk);
  }
}

// A rule's operator, drawn large: AND, OR, exclusive OR.
void Operator(HDC dc, const std::string& op, const Box& b, int pen) {
  // The comparison is case-sensitive: a small "v" and a capital "X". Any other label draws
  // nothing.
  Tools t(dc, pen * 2, kInk, kInk, true);
  if (op == "^") Lines(dc, b, {{0.1, 0.9}, {0.5, 0.1}, {0.9, 0.9}});
  else if (op == "v") Lines(dc, b, {{0.1, 0.1}, {0.5, 0.9}, {0.9, 0.1}});
  else if (op == "X") {
    Lines(dc, b, {{0.1, 0.1}, {0.9, 0.9}});
    Lines(dc, b, {{0.9, 0.1}, {0.1, 0.9}});
  }
}

void PaintObject(HDC dc, const SymbolLook& look, const Box& frame, int pen) {
  // Types and classes stack copies of the outline behind the symbol.
  const double step = std::min(frame.w(), frame.h()) * 0.07;
  // The front shape shrinks towards the lower left to make room for the copies. In a frame of 200
  // by 100 the step is 7, so a class with stack 2 leaves 186 by 86, and the rearmost copy reaches
  // the frame's upper right corner.
  const Box shape{frame.x0, frame.y0 + step * look.stack, frame.x1 - step * look.stack, frame.y1};
  // Counts down, so the front outline is drawn last and covers the copies. With stack 0 the loop
  // runs once.
  for (int i = look.stack; i >= 0; --i) {
    Tools t(dc, pen, kInk, look.fill);
    ObjectOutline(dc, look.shape, {shape.x0 + step * i, shape.y0 - step * i, shape.x1 + step * i, shape.y1 - step * i},
                  pen);
  }
  // Taken from the front shape, not the frame, so that the content does not slide onto the stacked
  // copies.
  const Box content = ContentOf(look.shape, shape);
  // An operator takes the whole content box; emblem and glyph are then not drawn.
  if (!look.label.empty()) {
    Operator(dc, look.label, content.Square().Inset(content.h() * 0.08), pen);
  } else if (!look.emblem.empty()) {
    // The emblem takes at most 42 percent of the width, so there is room left for the name:
    // content of 100 by 60 gives a side of 42.
    const double side = std::min(content.h(), content.w() * 0.42);
    const Box em{content.x0, (content.y0 + content.y1 - side) / 2, content.x0 + side,
                 (content.y0 + content.y1 + side) / 2};
    Emblem(dc, look.emblem, em.Inset(side * 0.04), pen);
    Text(dc, {em.x1 + side * 0.06, content.y0, content.x1, content.y1}, look.glyph, 0.62, kInk);
  } else {
    Text(dc, content, look.glyph, 0.62, kInk);
  }
  // Placed by the frame and drawn last, so it lies on top of the stacked outlines.
  if (!look.badge.empty()) Badge(dc, look.badge, frame, pen);
}

// ---- free drawing symbols ---------------------------------------------------

void PaintFree(HDC dc, const SymbolLook& look, const Box& f, int pen) {
  // Free symbols use the colours set here and ignore look.fill.
  const std::string& s = look.shape;
  const COLORREF pale = RGB(235, 240, 250), band = RGB(150, 170, 205);
  const double dash = f.h() * 0.08;
  // "docs" and "cylinder" are missing here because they have branches of their own further down,
  // with other colours.
  if (s == "rect" || s == "rrect" || s == "hexrect" || s == "ellipse" || s == "circle" || s == "triangle" ||
      s == "diamond" || s == "hexagon" || s == "chevron" || s == "doc" || s == "house" || s == "person") {
    Tools t(dc, pen, kInk, pale);
    ObjectOutline(dc, s, f, pen);
  } else if (s == "arrowr" || s == "arrowl" || s == "arrowu" || s == "arrowd") {
    Tools t(dc, pen, kInk, pale);
    if (s == "arrowr") Poly(dc, f, {{0, 0.28}, {0.6, 0.28}, {0.6, 0}, {1, 0.5}, {0.6, 1}, {0.6, 0.72}, {0, 0.72}});
    if (s == "arrowl") Poly(dc, f, {{1, 0.28}, {0.4, 0.28}, {0.4, 0}, {0, 0.5}, {0.4, 1}, {0.4, 0.72}, {1, 0.72}});
    if (s == "arrowu") Poly(dc, f, {{0.3, 1}, {0.3, 0.45}, {0, 0.45}, {0.5, 0}, {1, 0.45}, {0.7, 0.45}, {0.7, 1}});
    if (s == "arrowd") Poly(dc, f, {{0.3, 0}, {0.3, 0.55}, {0, 0.55}, {0.5, 1}, {1, 0.55}, {0.7, 0.55}, {0.7, 0}});
  } else if (s == "endarrow" || s == "endhollow" || s == "enddouble") {
    // The line ends point left, with the tip at (0, 0.5). The paper fill is what makes "endhollow"
    // look empty.
    Tools t(dc, pen, kInk, s == "endhollow" ? kPaper : kInk);
    if (s == "enddouble") {
      Poly(dc, f, {{0, 0.5}, {0.5, 0}, {0.5, 1}});
      Poly(dc, f, {{0.5, 0.5}, {1, 0}, {1, 1}});
    } else {
      Poly(dc, f, {{0, 0.5}, {1, 0}, {1, 1}});
    }
  } else if (s == "endopen") {
    // An open line instead of a polygon, so there is neither a fill nor a closing edge.
    Tools t(dc, pen, kInk, kInk);
    Lines(dc, f, {{1, 0}, {0, 0.5}, {1, 1}});
  } else if (s == "enddiamond") {
    Tools t(dc, pen, kInk, kInk);
    Poly(dc, f, {{0, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}});
  } else if (s == "hline" || s == "vline") {
    Tools t(dc, pen, kInk, kInk);
    if (s == "hline") {
      Lines(dc, f, {{0, 0.5}, {1, 0.5}});
      Lines(dc, f, {{0, 0}, {0, 1}});
      Lines(dc, f, {{1, 0}, {1, 1}});
    } else {
      Lines(dc, f, {{0.5, 0}, {0.5, 1}});
      Lines(dc, f, {{0, 0}, {1, 0}});
      Lines(dc, f, {{0, 1}, {1, 1}});
    }
  } else if (s == "pagebreak") {
    {
      // Half the pen must stay at least 1, because width 0 would remove the outline. PaintSymbol
      // guarantees this with its minimum of 2, and other branches that use pen / 2 rely on it as
      // well.
      Tools t(dc, pen / 2, kInk, kPaper);
      Poly(dc, f, {{0, 0.1}, {0.3, 0.1}, {0.4, 0.25}, {0.4, 1}, {0, 1}});
      Poly(dc, f, {{0.6, 0}, {0.9, 0}, {1, 0.15}, {1, 0.9}, {0.6, 0.9}});
    }
    Tools d(dc, pen, kInk, kInk);
    Dashed(dc, f.At(0.5, 0), f.At(0.5, 1), dash);
  } else if (s == "frame" || s == "titleblock" || s == "logo") {
    // The hollow brush leaves the inside untouched, so what is already on the device context shows
    // through.
    Tools t(dc, pen, kInk, kInk, true);
    Rect(dc, f);
    // The two lines lie 2.5 pens apart from centre to centre, which leaves a gap of 1.5 pens.
    if (s == "frame") Rect(dc, f.Inset(pen * 2.5));
    if (s == "titleblock") {
      Lines(dc, f, {{0.45, 1}, {0.45, 0.55}, {1, 0.55}});
      Lines(dc, f, {{0.45, 0.78}, {1, 0.78}});
      Lines(dc, f, {{0.72, 0.55}, {0.72, 1}});
    }
    if (s == "logo") {  // a picture placeholder: a sun over hills
      Tools h(dc, pen / 2, kInk, RGB(120, 180, 120));
      Poly(dc, f, {{0.08, 0.88}, {0.36, 0.42}, {0.56, 0.7}, {0.7, 0.52}, {0.92, 0.88}});
      Tools sun(dc, pen / 2, kInk, RGB(250, 210, 60));
      // The width share is scaled by height over width to keep the sun round: in a frame of 200 by
      // 100 it is 0.11 of 200, or 22, equal to 0.22 of the height.
      Oval(dc, f.Sub(0.62, 0.12, 0.62 + 0.22 * f.h() / f.w(), 0.34));
    }
  } else if (s == "groupframe") {
    {
      Tools t(dc, pen, kInk, band);
      Rect(dc, f.Sub(0, 0, 0.36, 0.2));
    }
    Tools d(dc, pen, kInk, kInk);
    DashedBox(dc, f.Sub(0, 0.2, 1, 1), dash);
  } else if (s == "lane" || s == "vlane" || s == "pool") {
    {
      Tools t(dc, pen, kInk, kPaper);
      Rect(dc, f);
    }
    Tools h(dc, pen, kInk, band);
    if (s == "vlane") {
      Rect(dc, f.Sub(0, 0, 1, 0.2));
    } else {
      Rect(dc, f.Sub(0, 0, 0.12, 1));
      if (s == "pool") {
        // The pool adds two lane headers beside its own band, and a line that carries their border
        // on to the right edge.
        Rect(dc, f.Sub(0.12, 0, 0.22, 0.5));
        Rect(dc, f.Sub(0.12, 0.5, 0.22, 1));
        Lines(dc, f, {{0.22, 0.5}, {1, 0.5}});
      }
    }
  } else if (s == "note" || s == "callout") {
    Tools t(dc, pen, kInk, RGB(255, 250, 190));
    if (s == "note") {
      Poly(dc, f, {{0, 0}, {0.8, 0}, {1, 0.32}, {1, 1}, {0, 1}});
      Lines(dc, f, {{0.8, 0}, {0.8, 0.32}, {1, 0.32}});
    } else {
      Poly(dc, f, {{0, 0}, {1, 0}, {1, 0.72}, {0.42, 0.72}, {0.18, 1}, {0.24, 0.72}, {0, 0.72}});
    }
    for (double v : {0.28, 0.5}) Lines(dc, f, {{0.12, v}, {s == "note" ? 0.7 : 0.86, v}});
  } else if (s == "legend") {
    {
      Tools t(dc, pen, kInk, kPaper);
      Rect(dc, f);
    }
    // These repeat the fills that FillOf gives to Function, Event and Organisation, so a change of
    // colour there has to be made here too.
    const COLORREF swatch[3] = {RGB(140, 215, 140), RGB(238, 140, 200), RGB(255, 238, 130)};
    for (int i = 0; i < 3; ++i) {
      // The rows start at 0.12, 0.40 and 0.68, and each swatch is 0.2 high, so the last one ends
      // at 0.88.
      const double v = 0.12 + i * 0.28;
      Tools s2(dc, pen / 2, kInk, swatch[i]);
      Rect(dc, f.Sub(0.08, v, 0.24, v + 0.2));
      Lines(dc, f, {{0.32, v + 0.1}, {0.9, v + 0.1}});
    }
  } else if (s == "star") {
    Tools t(dc, pen, kInk, RGB(255, 214, 80));
    Star(dc, f.Square(), 5, 0.42);
  } else if (s == "cloud") {
    const Box c = f.Sub(0.01, 0.02, 0.99, 0.98);
    const std::array<std::array<double, 4>, 5> puffs = {{{0, 0.35, 0.36, 0.95}, {0.18, 0.08, 0.56, 0.68},
                                                          {0.44, 0, 0.82, 0.6}, {0.64, 0.3, 1, 0.9},
                                                          {0.22, 0.42, 0.8, 1}}};
    {
      Tools t(dc, pen, kInk, RGB(225, 235, 250));
      // All outlined puffs must be finished before the covering pass, or a later puff would draw
      // its seam over an area already covered.
      for (auto& p : puffs) Oval(dc, c.Sub(p[0], p[1], p[2], p[3]));
    }
    Tools fill(dc, 0, kInk, RGB(225, 235, 250));  // cover the seams inside
    // The stroke reaches half a pen inwards, so an inset of 1.2 pens hides the arcs inside the
    // cloud and leaves its outer edge standing.
    for (auto& p : puffs) Oval(dc, c.Sub(p[0], p[1], p[2], p[3]).Inset(pen * 1.2));
  } else if (s == "bracel" || s == "bracer") {
    const bool left = s == "bracel";
    // The sign of o mirrors the brace. On the left the curve runs from 0.30 to its tip at 0.06, on
    // the right from 0.70 to 0.94.
    const double x = left ? 0.18 : 0.82, o = left ? 0.12 : -0.12;
    {
      Tools t(dc, pen, kInk, kInk, true);
      // PolyBezier takes a start point and three more for each curve, so four points make the
      // upper half, and the lower half begins at the same tip.
      std::vector<POINT> top = {f.At(x + o, 0), f.At(x, 0), f.At(x, 0.5 - 0.1), f.At(x - o, 0.5)};
      std::vector<POINT> bottom = {f.At(x - o, 0.5), f.At(x, 0.5 + 0.1), f.At(x, 1), f.At(x + o, 1)};
      PolyBezier(dc, top.data(), DWORD(top.size()));
      PolyBezier(dc, bottom.data(), DWORD(bottom.size()));
      MoveToEx(dc, f.At(x - o, 0.5).x, f.At(x - o, 0.5).y, nullptr);
      LineTo(dc, f.At(x - o, 0.5).x, f.At(x - o, 0.5).y);
    }
    Tools g(dc, pen, kShade, kShade, true);
    for (double v : {0.2, 0.5, 0.8}) Lines(dc, f, {{left ? 0.4 : 0.0, v}, {left ? 1.0 : 0.6, v}});
  } else if (s == "check" || s == "cross") {
    // Half of the triple pen used below, so the thick strokes stay within the frame.
    const Box sq = f.Inset(pen * 1.5);
    Tools t(dc, pen * 3, s == "check" ? RGB(30, 150, 50) : RGB(200, 30, 30), kInk, true);
    if (s == "check") Lines(dc, sq, {{0, 0.58}, {0.36, 1}, {1, 0}});
    else {
      Lines(dc, sq, {{0, 0}, {1, 1}});
      Lines(dc, sq, {{1, 0}, {0, 1}});
    }
  } else if (s == "qmark" || s == "emark") {
    {
      Tools t(dc, pen, kInk, s == "qmark" ? RGB(120, 170, 230) : RGB(250, 200, 60));
      Oval(dc, f);
    }
    Text(dc, f.Sub(0.2, 0.14, 0.8, 0.86), s == "qmark" ? "?" : "!", 0.9, kInk);
  } else if (s == "lightr" || s == "lighty" || s == "lightg") {
    {
      Tools t(dc, pen, kInk, RGB(60, 60, 60));
      Rounded(dc, f, f.h() * 0.25);
    }
    const COLORREF lit[3] = {RGB(230, 30, 30), RGB(250, 210, 0), RGB(30, 190, 60)};
    const int on = s == "lightr" ? 0 : s == "lighty" ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
      // The radius is a share of the width that matches 0.24 of the height, so the lamps are
      // round. Their centres lie 0.3 apart, so they touch once the height exceeds 0.625 of the
      // width.
      const double u = 0.2 + i * 0.3, r = 0.24 * f.h() / f.w();
      Tools l(dc, pen / 2, kInk, i == on ? lit[i] : RGB(110, 110, 110));
      Oval(dc, f.Sub(u - r, 0.26, u + r, 0.74));
    }
  } else if (s == "clock") {
    Tools t(dc, pen, kInk, kPaper);
    Oval(dc, f);
    for (int i = 0; i < 12; ++i) {
      // Every third mark starts nearer the centre, at 0.34 instead of 0.4, so the quarter hours
      // have longer marks.
      const double a = i * kPi / 6, r0 = i % 3 ? 0.4 : 0.34;
      Lines(dc, f, {{0.5 + r0 * std::cos(a), 0.5 + r0 * std::sin(a)}, {0.5 + 0.45 * std::cos(a), 0.5 + 0.45 * std::sin(a)}});
    }
    Tools h(dc, pen * 3 / 2, kInk, kInk, true);
    Lines(dc, f, {{0.5, 0.2}, {0.5, 0.5}, {0.72, 0.62}});
  } else if (s == "gear") {
    Cog(dc, f, 10, pen);
  } else if (s == "envelope") {
    Tools t(dc, pen, kInk, kPaper);
    Rect(dc, f);
    Lines(dc, f, {{0, 0}, {0.5, 0.58}, {1, 0}});
    // The lower folds stop at v = 0.45, about where the flap line passes at u = 0.38 (0.44), so
    // they seem to end under the flap.
    Lines(dc, f, {{0, 1}, {0.38, 0.45}});
    Lines(dc, f, {{1, 1}, {0.62, 0.45}});
  } else if (s == "folder") {
    Tools t(dc, pen, kInk, RGB(245, 205, 110));
    Poly(dc, f, {{0, 0.12}, {0.04, 0}, {0.36, 0}, {0.42, 0.12}, {1, 0.12}, {1, 1}, {0, 1}});
    Lines(dc, f, {{0, 0.26}, {1, 0.26}});
  } else if (s == "flag") {
    Tools t(dc, pen, kInk, RGB(220, 50, 50));
    Poly(dc, f, {{0.06, 0}, {0.5, 0.1}, {1, 0}, {1, 0.6}, {0.5, 0.7}, {0.06, 0.6}});
    // The pole comes after the cloth, so its double-width line covers the cloth's left edge.
    Tools p(dc, pen * 2, kInk, kInk, true);
    Lines(dc, f, {{0.04, 0.04}, {0.04, 0.96}});
  } else if (s == "monitor") {
    Tools t(dc, pen, kInk, RGB(60, 60, 70));
    Rounded(dc, f.Sub(0, 0, 1, 0.78), f.h() * 0.05);
    {
      // The block ends before the stand is drawn, so the neck and foot get the dark casing colour
      // and an outline again.
      Tools sc(dc, 0, kInk, RGB(120, 170, 230));
      Rect(dc, f.Sub(0.06, 0.08, 0.94, 0.7));
    }
    Poly(dc, f, {{0.42, 0.78}, {0.58, 0.78}, {0.62, 0.9}, {0.38, 0.9}});
    Rect(dc, f.Sub(0.22, 0.9, 0.78, 1));
  } else if (s == "docs") {
    Tools t(dc, pen, kInk, kPaper);
    // Drawn from back to front, each sheet covering part of the one before.
    Sheet(dc, f.Sub(0.16, 0, 1, 0.8));
    Sheet(dc, f.Sub(0.08, 0.1, 0.92, 0.9));
    Sheet(dc, f.Sub(0, 0.2, 0.84, 1));
  } else if (s == "cylinder") {
    Tools t(dc, pen, kInk, RGB(120, 170, 230));
    ObjectOutline(dc, s, f, pen);
  } else if (s == "text") {
    {
      Tools t(dc, std::max(1, pen / 2), kShade, kShade);
      DashedBox(dc, f, dash);
    }
    Text(dc, f.Sub(0.08, 0.1, 0.92, 0.9), "Abc", 0.7, kInk, false);
  } else if (s == "colheader" || s == "rowheader" || s == "cell") {
    {
      Tools t(dc, pen, kInk, kPaper);
      Rect(dc, f);
    }
    Tools h(dc, pen, kInk, band);
    if (s == "colheader") Rect(dc, f.Sub(0, 0, 1, 0.34));
    if (s == "rowheader") Rect(dc, f.Sub(0, 0, 0.34, 1));
    if (s == "cell") Rect(dc, f.Sub(0.34, 0.34, 0.67, 0.67));
    // A column header gets only vertical lines and a row header only horizontal ones, while the
    // single cell gets both, with its centre field filled.
    if (s != "rowheader") for (double u : {0.34, 0.67}) Lines(dc, f, {{u, 0}, {u, 1}});
    if (s != "colheader") for (double v : {0.34, 0.67}) Lines(dc, f, {{0, v}, {1, v}});
  } else if (s == "phone") {
    Tools t(dc, pen, kInk, RGB(70, 70, 80));
    Rounded(dc, f.Sub(0, 0, 1, 0.3), f.h() * 0.12);
    Poly(dc, f, {{0.22, 0.3}, {0.78, 0.3}, {1, 1}, {0, 1}});
    Tools k(dc, 0, kInk, kPaper);
    for (int i = 0; i < 9; ++i) {
      // The remainder picks the column and the quotient the row: key 5 is column 2 in row 1,
      // centred at (0.59, 0.61).
      const double u = 0.33 + (i % 3) * 0.13, v = 0.45 + (i / 3) * 0.16;
      Rect(dc, f.Sub(u - 0.04, v - 0.05, u + 0.04, v + 0.05));
    }
  } else if (s == "printer") {
    Tools t(dc, pen, kInk, kPaper);
    Rect(dc, f.Sub(0.2, 0, 0.8, 0.35));
    {
      // The casing is drawn over the lower end of the feeding sheet. Its brush ends with the
      // block, so the printed sheet in front of it is white again.
      Tools b(dc, pen, kInk, RGB(150, 160, 175));
      Rounded(dc, f.Sub(0, 0.3, 1, 0.78), f.h() * 0.06);
    }
    Rect(dc, f.Sub(0.18, 0.62, 0.82, 1));
    for (double v : {0.76, 0.88}) Lines(dc, f, {{0.28, v}, {0.72, v}});
  } else if (s == "calendar") {
    Tools t(dc, pen, kInk, kPaper);
    Rect(dc, f.Sub(0, 0.06, 1, 1));
    {
      Tools h(dc, pen, kInk, RGB(210, 60, 60));
      Rect(dc, f.Sub(0, 0.06, 1, 0.3));
    }
    for (double u : {0.2, 0.4, 0.6, 0.8}) Lines(dc, f, {{u, 0.3}, {u, 1}});
    for (double v : {0.53, 0.76}) Lines(dc, f, {{0, v}, {1, v}});
    Tools r(dc, pen * 2, kInk, kInk, true);
    for (double u : {0.25, 0.75}) Lines(dc, f, {{u, 0.06}, {u, 0.18}});
  } else {
    // DeriveLooks has already turned unlisted names into "rect", so one of its looks gets here
    // only if kFreeOutlines holds a name that has no branch above.
    Tools t(dc, pen, kInk, pale);
    Rect(dc, f);
  }
  // DeriveLooks gives a free symbol a glyph only when its look coincides with an earlier one, so
  // most outlines stay without text. It goes on last, over the finished shape.
  if (!look.glyph.empty()) Text(dc, ContentOf("rect", f), look.glyph, 0.5, kInk);
}

void PaintRetired(HDC dc, const SymbolLook& look, const Box& f, int pen) {
  {
    // The fill has no outline of its own, so the dashed border drawn next keeps its gaps.
    Tools t(dc, 0, kInk, look.fill);
    Rect(dc, f);
  }
  {
    Tools d(dc, pen, kShade, kShade);
    DashedBox(dc, f, f.h() * 0.08);
  }
  Text(dc, ContentOf("rect", f), look.glyph, 0.55, kShade);
}

}  // namespace

// Nothing here clears the device context, so the areas a shape leaves open keep what the caller
// put there.
void PaintSymbol(HDC dc, const SymbolLook& look, int w, int h) {
  // Outlines are about a thirtieth of the frame's height wide: still a
  // line when a toolbar shows the picture at a tenth of its size.
  const int pen = std::max(2, int(std::lround(std::min(w, h) * 0.033)));
  // Keep the whole stroke, which straddles the outline, inside the frame.
  const Box frame = Box{0, 0, double(w - 1), double(h - 1)}.Inset(pen / 2.0 + 0.5);
  if (look.kind == SymbolKind::Retired) PaintRetired(dc, look, frame, pen);
  else if (look.kind == SymbolKind::Free) PaintFree(dc, look, frame, pen);
  else PaintObject(dc, look, frame, pen);
}

}  // namespace methgen
