/*
 * Reads the model's occurrences once and goes over the list three times: to find the extent, to
 * draw the connections, then to draw the object boxes with their names. The extent plus a margin
 * becomes the metafile's window and also the size handed back. Boxes come after the lines so that
 * their fill covers line ends running to their centres.
 */
#include "ReportPicture.h"

#include <kest/utf.h>

#include <algorithm>
#include <climits>

namespace {
constexpr long kMargin = 50;      // 5 mm around the drawing
constexpr long kNameHeight = 40;  // 4 mm names

struct Box {
  bPosition_t at, size;
  bPosition_t Centre() const { return {at.x + size.x / 2, at.y + size.y / 2}; }
};
}  // namespace

// Object occurrences as framed boxes with their names, connections as
// polylines through their points (or straight between their ends), in the
// model's own units (0.1 mm), drawn in drawing order.
HMETAFILE DrawModelPicture(const YReportContext& context, const B_Model& model, long* width, long* height) {
  std::list<B_DbObject> occs;
  model.GetOccs(occs, 0);
  long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
  auto extend = [&](long x, long y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  };
  for (const B_DbObject& o : occs) {
    B_ObjOcc occ;
    if (occ.transform(o)) {
      extend(occ.Position().x, occ.Position().y);
      extend(occ.Position().x + occ.Size().x, occ.Position().y + occ.Size().y);
    }
    B_CxnOcc cxn;
    if (cxn.transform(o)) {
      std::list<bPosition_t> points;
      cxn.GetPoints(points);
      for (const bPosition_t& p : points) extend(p.x, p.y);
    }
  }
  // With nothing to extend the bounds, the minimum is still LONG_MAX and the maximum LONG_MIN. The
  // zeros leave a frame of two margins, 100 by 100.
  if (minX > maxX) minX = minY = maxX = maxY = 0;  // an empty model: an empty frame
  long w = maxX - minX + 2 * kMargin, h = maxY - minY + 2 * kMargin;

  HDC dc = CreateMetaFileA(nullptr);
  if (!dc) return nullptr;
  SetMapMode(dc, MM_ANISOTROPIC);
  // A drawing that spans x from 100 to 500 gets an origin of 50 and a width of 500, so there is
  // one margin on each side.
  SetWindowOrgEx(dc, minX - kMargin, minY - kMargin, nullptr);
  SetWindowExtEx(dc, w, h, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(40, 40, 40));
  HBRUSH fill = CreateSolidBrush(RGB(255, 244, 204));
  HFONT font = CreateFontA(-kNameHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  // Advances measured at one pixel a unit, since a metafile DC in a scaled
  // mapping would measure in the wrong units.
  HDC ref = CreateCompatibleDC(nullptr);
  HGDIOBJ oldRefFont = SelectObject(ref, font);

  for (const B_DbObject& o : occs) {
    B_CxnOcc cxn;
    if (!cxn.transform(o)) continue;
    std::list<bPosition_t> points;
    cxn.GetPoints(points);
    std::vector<POINT> line;
    for (const bPosition_t& p : points) line.push_back({p.x, p.y});
    // Without a stored path the line runs from centre to centre. If either end is missing too, the
    // connection is left out.
    if (line.size() < 2) {
      B_ObjOcc s = cxn.Source(0), t = cxn.Target(0);
      if (!s.IsValid() || !t.IsValid()) continue;
      bPosition_t a = Box{s.Position(), s.Size()}.Centre(), b = Box{t.Position(), t.Size()}.Centre();
      line = {{a.x, a.y}, {b.x, b.y}};
    }
    Polyline(dc, line.data(), static_cast<int>(line.size()));
  }
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  for (const B_DbObject& o : occs) {
    B_ObjOcc occ;
    if (!occ.transform(o)) continue;
    Box b{occ.Position(), occ.Size()};
    Rectangle(dc, b.at.x, b.at.y, b.at.x + b.size.x, b.at.y + b.size.y);
    std::u16string name = kest::Utf8ToUtf16(static_cast<LPCTSTR>(ReportDbName(context, occ)));
    std::vector<INT> dx;
    int total = 0;
    // ExtTextOutW takes one advance per UTF-16 unit, so each is measured alone, and their sum is
    // the width used for centring. Advances of 20, 20 and 30 around a centre of 200 start the text
    // at 165.
    for (char16_t ch : name) {
      SIZE sz{0, 0};
      GetTextExtentPoint32W(ref, reinterpret_cast<LPCWSTR>(&ch), 1, &sz);
      dx.push_back(sz.cx);
      total += sz.cx;
    }
    ExtTextOutW(dc, b.Centre().x - total / 2, b.Centre().y - kNameHeight / 2, 0, nullptr,
                reinterpret_cast<LPCWSTR>(name.c_str()), UINT(name.size()), dx.data());
  }
  // GDI does not delete an object that is still selected in a DC, so the old ones go back before
  // the pen, brush and font are deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  SelectObject(ref, oldRefFont);
  DeleteDC(ref);
  HMETAFILE picture = CloseMetaFile(dc);
  DeleteObject(pen);
  DeleteObject(fill);
  DeleteObject(font);
  if (width) *width = w;
  if (height) *height = h;
  return picture;
}
