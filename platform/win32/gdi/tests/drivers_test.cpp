// Every call made on a DC goes once along its drivers: listed once in the call log,
// recorded once in an enhanced metafile and painted once on a raster.
#include <gtest/gtest.h>
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <kest/gdiinternal.h>

#include <cstring>
#include <functional>
#include <map>

#include "gdifixture.h"

namespace {

// Record types of an enhanced metafile, counted.
std::map<DWORD, int> RecordCounts(HENHMETAFILE h) {
  // The first call passes no buffer and so returns only the size in bytes, which sizes the vector
  // for the second call to fill.
  std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
  GetEnhMetaFileBits(h, static_cast<UINT>(b.size()), b.data());
  std::map<DWORD, int> n;
  // Every record starts with two 32-bit fields, its type and its whole length in bytes. The bound
  // keeps both fields inside the buffer before they are copied out.
  for (size_t off = 0; off + 8 <= b.size();) {
    uint32_t type, size;
    std::memcpy(&type, &b[off], 4);
    std::memcpy(&size, &b[off + 4], 4);
    ++n[type];
    // A length below 8 cannot even cover the two fields, and zero would keep the loop on the same
    // offset forever. The record has already been counted by then.
    if (size < 8) break;
    off += size;
  }
  return n;
}

int Lines(const std::vector<std::string>& log, const std::string& name) {
  int n = 0;
  // A line counts when it is the bare name or the name followed by a space, so "Polyline" does not
  // also count a line that starts with "PolylineTo".
  for (auto& l : log) n += l == name || l.rfind(name + " ", 0) == 0;
  return n;
}

// A white source for the blits: inverting with it inks the destination, and a
// second, doubled pass would restore it.
struct Sources {
  Canvas white{8, 8};
  BITMAPINFO bi{};
  // 4 x 4 pixels of one 32-bit value each, matching the header filled in below. All are white, so
  // the row order of the bitmap makes no difference.
  uint32_t px[16] = {};
  // A single rectangle of 7 x 5 pixels, as the right and bottom edges are excluded. Being one
  // rectangle, it is expected to leave one EMR_BITBLT when filled or inverted and one
  // EMR_INTERSECTCLIPRECT when used as a clip.
  HRGN rgn = CreateRectRgn(2, 2, 9, 7);
  Sources() {
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 4, bi.bmiHeader.biHeight = 4, bi.bmiHeader.biPlanes = 1, bi.bmiHeader.biBitCount = 32;
    for (auto& p : px) p = 0x00FFFFFF;
  }
  ~Sources() { DeleteObject(rgn); }
};
// The calls in the table capture nothing and read this pointer when they run, so the table can be
// built while it is still null. They may run only between the suite's set-up and tear-down.
Sources* g_src = nullptr;

struct EntryCase {
  // Also used as the name of the generated test, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* api;     // the entry point
  const char* logged;  // the name it is listed under
  // Zero means that no record is expected, as for DrawFocusRect.
  DWORD record;        // the record it leaves in an enhanced metafile
  // Only true is checked; false skips the look at the raster and does not assert that it stayed
  // unchanged.
  bool paints;         // whether it changes the raster
  // Run once on the raster and once on a metafile DC, so it has to bring any state it needs beyond
  // the common set-up.
  std::function<void(HDC)> call;
  // A frame 1 wide around the 7 x 5 region leaves a 5 x 3 hole, so its area splits into four
  // rectangles: two of 7 x 1 and two of 1 x 3. Hence the 4 given for FrameRgn.
  int records = 1;  // area fills: one record per rectangle of the area
};

const POINT kTri[] = {{4, 4}, {30, 6}, {12, 28}};
// A start point, two control points and an end point. PolyBezierTo starts from the current
// position instead, so it is passed only the last three.
const POINT kBez[] = {{4, 4}, {10, 30}, {30, 30}, {36, 4}};
const INT kPolyCounts[] = {3, 3};
// Two lines of two points use the first four entries of kTwoTri; the two triangles of kPolyCounts
// use all six.
const DWORD kLineCounts[] = {2, 2};
const POINT kTwoTri[] = {{4, 4}, {20, 4}, {4, 20}, {30, 30}, {40, 20}, {40, 40}};

const EntryCase kCases[] = {
    {"MoveToEx", "MoveToEx", EMR_MOVETOEX, false, [](HDC h) { MoveToEx(h, 3, 3, nullptr); }},
    {"LineTo", "LineTo", EMR_LINETO, true, [](HDC h) { LineTo(h, 30, 20); }},
    {"Polyline", "Polyline", EMR_POLYLINE16, true, [](HDC h) { Polyline(h, kTri, 3); }},
    {"PolylineTo", "PolylineTo", EMR_POLYLINETO16, true, [](HDC h) { PolylineTo(h, kTri, 3); }},
    {"PolyPolyline", "PolyPolyline", EMR_POLYPOLYLINE16, true, [](HDC h) { PolyPolyline(h, kTwoTri, kLineCounts, 2); }},
    {"PolyBezier", "PolyBezier", EMR_POLYBEZIER16, true, [](HDC h) { PolyBezier(h, kBez, 4); }},
    {"PolyBezierTo", "PolyBezierTo", EMR_POLYBEZIERTO16, true, [](HDC h) { PolyBezierTo(h, kBez + 1, 3); }},
    {"Rectangle", "Rectangle", EMR_RECTANGLE, true, [](HDC h) { Rectangle(h, 2, 2, 30, 20); }},
    {"RoundRect", "RoundRect", EMR_ROUNDRECT, true, [](HDC h) { RoundRect(h, 2, 2, 30, 20, 8, 8); }},
    {"Ellipse", "Ellipse", EMR_ELLIPSE, true, [](HDC h) { Ellipse(h, 2, 2, 30, 20); }},
    {"Arc", "Arc", EMR_ARC, true, [](HDC h) { Arc(h, 2, 2, 30, 30, 30, 16, 16, 2); }},
    {"Chord", "Chord", EMR_CHORD, true, [](HDC h) { Chord(h, 2, 2, 30, 30, 30, 16, 16, 2); }},
    {"Pie", "Pie", EMR_PIE, true, [](HDC h) { Pie(h, 2, 2, 30, 30, 30, 16, 16, 2); }},
    {"Polygon", "Polygon", EMR_POLYGON16, true, [](HDC h) { Polygon(h, kTri, 3); }},
    {"PolyPolygon", "PolyPolygon", EMR_POLYPOLYGON16, true, [](HDC h) { PolyPolygon(h, kTwoTri, kPolyCounts, 2); }},
    {"SetPixel", "SetPixel", EMR_SETPIXELV, true, [](HDC h) { SetPixel(h, 5, 5, RGB(0, 0, 0)); }},
    {"SetPixelV", "SetPixel", EMR_SETPIXELV, true, [](HDC h) { SetPixelV(h, 5, 5, RGB(0, 0, 0)); }},
    {"PatBlt", "PatBlt", EMR_BITBLT, true, [](HDC h) { PatBlt(h, 2, 2, 20, 10, DSTINVERT); }},
    {"BitBlt", "StretchBlt", EMR_STRETCHDIBITS, true, [](HDC h) { BitBlt(h, 2, 2, 8, 8, g_src->white.dc, 0, 0, SRCINVERT); }},
    {"StretchBlt", "StretchBlt", EMR_STRETCHDIBITS, true,
     [](HDC h) { StretchBlt(h, 2, 2, 16, 16, g_src->white.dc, 0, 0, 8, 8, SRCINVERT); }},
    {"StretchDIBits", "StretchDIBits", EMR_STRETCHDIBITS, true,
     [](HDC h) { StretchDIBits(h, 2, 2, 8, 8, 0, 0, 4, 4, g_src->px, &g_src->bi, DIB_RGB_COLORS, SRCINVERT); }},
    {"SetDIBitsToDevice", "SetDIBitsToDevice", EMR_STRETCHDIBITS, true,
     [](HDC h) {
       // This call takes no raster operation and simply copies, so the shared white pixels would
       // leave nothing to see on the white canvas.
       uint32_t black[16] = {};
       SetDIBitsToDevice(h, 2, 2, 4, 4, 0, 0, 0, 4, black, &g_src->bi, DIB_RGB_COLORS);
     }},
    {"FillRect", "FillRect", EMR_BITBLT, true,
     [](HDC h) {
       RECT r{2, 2, 20, 12};
       FillRect(h, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
     }},
    {"InvertRect", "InvertRect", EMR_BITBLT, true,
     [](HDC h) {
       RECT r{2, 2, 20, 12};
       InvertRect(h, &r);
     }},
    {"FillRgn", "FillRgn", EMR_BITBLT, true, [](HDC h) { FillRgn(h, g_src->rgn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }},
    {"PaintRgn", "FillRgn", EMR_BITBLT, true,
     [](HDC h) {
       // PaintRgn fills with the selected brush, and the test's set-up leaves NULL_BRUSH selected,
       // which would paint nothing.
       SelectObject(h, GetStockObject(BLACK_BRUSH));
       PaintRgn(h, g_src->rgn);
     }},
    {"FrameRgn", "FrameRgn", EMR_BITBLT, true,
     [](HDC h) { FrameRgn(h, g_src->rgn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1); }, 4},
    {"InvertRgn", "InvertRgn", EMR_BITBLT, true, [](HDC h) { InvertRgn(h, g_src->rgn); }},
    {"TextOutA", "ExtTextOut", EMR_EXTTEXTOUTA, true, [](HDC h) { TextOutA(h, 2, 2, "Ab", 2); }},
    {"TextOutW", "ExtTextOut", EMR_EXTTEXTOUTW, true, [](HDC h) { TextOutW(h, 2, 2, u"Ab", 2); }},
    {"ExtTextOutA", "ExtTextOut", EMR_EXTTEXTOUTA, true, [](HDC h) { ExtTextOutA(h, 2, 2, 0, nullptr, "Ab", 2, nullptr); }},
    {"ExtTextOutW", "ExtTextOut", EMR_EXTTEXTOUTW, true, [](HDC h) { ExtTextOutW(h, 2, 2, 0, nullptr, u"Ab", 2, nullptr); }},
    {"DrawTextA", "DrawText", EMR_EXTTEXTOUTA, true,
     [](HDC h) {
       RECT r{2, 2, 60, 30};
       DrawTextA(h, "Ab", 2, &r, DT_SINGLELINE | DT_NOCLIP);
     }},
    {"TabbedTextOutA", "ExtTextOut", EMR_EXTTEXTOUTA, true, [](HDC h) { TabbedTextOutA(h, 2, 2, "Ab", 2, 0, nullptr, 0); }},
    {"DrawFocusRect", "DrawFocusRect", 0, true,
     [](HDC h) {
       RECT r{2, 2, 20, 12};
       DrawFocusRect(h, &r);
     }},
    {"SelectObject", "SelectObject", EMR_SELECTOBJECT, false, [](HDC h) { SelectObject(h, GetStockObject(GRAY_BRUSH)); }},
    {"SetMapMode", "SetMapMode", EMR_SETMAPMODE, false, [](HDC h) { SetMapMode(h, MM_LOMETRIC); }},
    {"SetWindowExtEx", "SetWindowExtEx", EMR_SETWINDOWEXTEX, false,
     [](HDC h) {
       // The extents can be changed only in a mapping mode that allows it; in the default MM_TEXT
       // the call would be ignored. The same holds for the three extent cases that follow.
       SetMapMode(h, MM_ANISOTROPIC);
       SetWindowExtEx(h, 10, 10, nullptr);
     }},
    {"SetViewportExtEx", "SetViewportExtEx", EMR_SETVIEWPORTEXTEX, false,
     [](HDC h) {
       SetMapMode(h, MM_ANISOTROPIC);
       SetViewportExtEx(h, 10, 10, nullptr);
     }},
    {"ScaleWindowExtEx", "ScaleWindowExtEx", EMR_SCALEWINDOWEXTEX, false,
     [](HDC h) {
       SetMapMode(h, MM_ANISOTROPIC);
       ScaleWindowExtEx(h, 2, 1, 2, 1, nullptr);
     }},
    {"ScaleViewportExtEx", "ScaleViewportExtEx", EMR_SCALEVIEWPORTEXTEX, false,
     [](HDC h) {
       SetMapMode(h, MM_ANISOTROPIC);
       ScaleViewportExtEx(h, 2, 1, 2, 1, nullptr);
     }},
    {"SetWindowOrgEx", "SetWindowOrgEx", EMR_SETWINDOWORGEX, false, [](HDC h) { SetWindowOrgEx(h, 1, 1, nullptr); }},
    {"SetViewportOrgEx", "SetViewportOrgEx", EMR_SETVIEWPORTORGEX, false, [](HDC h) { SetViewportOrgEx(h, 1, 1, nullptr); }},
    {"OffsetWindowOrgEx", "SetWindowOrgEx", EMR_SETWINDOWORGEX, false, [](HDC h) { OffsetWindowOrgEx(h, 1, 1, nullptr); }},
    {"OffsetViewportOrgEx", "SetViewportOrgEx", EMR_SETVIEWPORTORGEX, false, [](HDC h) { OffsetViewportOrgEx(h, 1, 1, nullptr); }},
    {"SetBkColor", "SetBkColor", EMR_SETBKCOLOR, false, [](HDC h) { SetBkColor(h, RGB(1, 2, 3)); }},
    {"SetTextColor", "SetTextColor", EMR_SETTEXTCOLOR, false, [](HDC h) { SetTextColor(h, RGB(1, 2, 3)); }},
    {"SetBkMode", "SetBkMode", EMR_SETBKMODE, false, [](HDC h) { SetBkMode(h, TRANSPARENT); }},
    {"SetTextAlign", "SetTextAlign", EMR_SETTEXTALIGN, false, [](HDC h) { SetTextAlign(h, TA_BASELINE); }},
    {"SetROP2", "SetROP2", EMR_SETROP2, false, [](HDC h) { SetROP2(h, R2_XORPEN); }},
    {"SetPolyFillMode", "SetPolyFillMode", EMR_SETPOLYFILLMODE, false, [](HDC h) { SetPolyFillMode(h, WINDING); }},
    {"SetStretchBltMode", "SetStretchBltMode", EMR_SETSTRETCHBLTMODE, false, [](HDC h) { SetStretchBltMode(h, HALFTONE); }},
    {"SetArcDirection", "SetArcDirection", EMR_SETARCDIRECTION, false, [](HDC h) { SetArcDirection(h, AD_CLOCKWISE); }},
    {"SetBrushOrgEx", "SetBrushOrgEx", EMR_SETBRUSHORGEX, false, [](HDC h) { SetBrushOrgEx(h, 3, 3, nullptr); }},
    {"SaveDC", "SaveDC", EMR_SAVEDC, false, [](HDC h) { SaveDC(h); }},
    {"RestoreDC", "RestoreDC", EMR_RESTOREDC, false,
     [](HDC h) {
       // RestoreDC with -1 returns to the most recent save, so there has to be one.
       SaveDC(h);
       RestoreDC(h, -1);
     }},
    {"IntersectClipRect", "IntersectClipRect", EMR_INTERSECTCLIPRECT, false, [](HDC h) { IntersectClipRect(h, 0, 0, 50, 40); }},
    {"ExcludeClipRect", "ExcludeClipRect", EMR_EXCLUDECLIPRECT, false, [](HDC h) { ExcludeClipRect(h, 0, 0, 1, 1); }},
    {"ExtSelectClipRgn", "ExtSelectClipRgn", EMR_INTERSECTCLIPRECT, false, [](HDC h) { ExtSelectClipRgn(h, g_src->rgn, RGN_AND); }},
    {"SelectClipRgn", "ExtSelectClipRgn", EMR_INTERSECTCLIPRECT, false, [](HDC h) { SelectClipRgn(h, g_src->rgn); }},
    {"OffsetClipRgn", "OffsetClipRgn", EMR_OFFSETCLIPRGN, false, [](HDC h) { OffsetClipRgn(h, 1, 1); }},
    {"GdiComment", "GdiComment", EMR_GDICOMMENT, false, [](HDC h) { GdiComment(h, 4, reinterpret_cast<const BYTE*>("note")); }},
};

class DriverChain : public ::testing::TestWithParam<EntryCase> {
 protected:
  // Runs once before the first case; all cases then share these sources and only read from them.
  static void SetUpTestSuite() { g_src = new Sources; }
  static void TearDownTestSuite() {
    delete g_src;
    g_src = nullptr;
  }
};

TEST_P(DriverChain, EachCallIsListedRecordedAndPaintedOnce) {
  const EntryCase& k = GetParam();
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kest::kTestFontFace);
  // The raster, listing its calls. Figures are drawn inverting, so a call painted
  // twice would leave the canvas as it was.
  Canvas c(64, 48);
  // R2_NOT ignores the pen colour and inverts what is there: white turns into the RGB(0, 0, 0)
  // counted below, and a second pass turns it white again.
  SetROP2(c.dc, R2_NOT);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  kest::StartCallLog(c.dc);
  // Cleared after the set-up, so that the log holds only what the case itself calls.
  kest::ClearCallLog(c.dc);
  k.call(c.dc);
  // Taken before the pixels are read, because Count and Map go through Canvas::At, which makes
  // calls such as SaveDC and SetMapMode on this same DC.
  auto log = kest::GetCallLog(c.dc);
  EXPECT_EQ(Lines(log, k.logged), 1) << k.api;
  if (k.paints) {
    EXPECT_GT(c.Count(RGB(0, 0, 0)), 0) << k.api << "\n" << c.Map();
  }

  // The metafile, listing its calls as well; what the call adds to a recording of
  // the same set-up alone.
  std::vector<std::string> mfLog;
  // Returns the record counts of one recording and overwrites mfLog with its call log. The log is
  // read before CloseEnhMetaFile, which ends the DC.
  auto record = [&](bool withCall) {
    HDC mf = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    SelectObject(mf, font);
    SetBkMode(mf, TRANSPARENT);
    kest::StartCallLog(mf);
    kest::ClearCallLog(mf);
    if (withCall) k.call(mf);
    mfLog = kest::GetCallLog(mf);
    HENHMETAFILE h = CloseEnhMetaFile(mf);
    EXPECT_NE(h, nullptr);
    auto counts = RecordCounts(h);
    DeleteEnhMetaFile(h);
    return counts;
  };
  // The order matters: the recording with the call comes last, so mfLog holds its log and not the
  // empty one of the set-up.
  auto base = record(false), counts = record(true);
  // Both DCs must list the same lines in the same order, whatever they do with the calls.
  EXPECT_EQ(mfLog, log) << k.api;
  for (auto [type, n] : counts) {
    // Subtracting the set-up cancels the records both recordings share, such as the header. For
    // SetBkMode the set-up leaves one and the case a second, so 2 - 1 = 1 is added. A type absent
    // from base reads as zero.
    int added = n - base[type];
    if (type == k.record) {
      EXPECT_EQ(added, k.records) << k.api;
    } else if (log.size() == 1 && type != EMR_SELECTOBJECT && type != EMR_CREATEBRUSHINDIRECT) {
      // A single call leaves nothing else; area fills with their own brush select it
      // and the previous one around them.
      EXPECT_EQ(added, 0) << k.api << ": record " << type;
    }
  }
  // The loop visits only types that occur, so a record missing altogether would pass it unnoticed;
  // this catches that.
  if (k.record) {
    EXPECT_TRUE(counts.count(k.record)) << k.api;
  }
  // A font must not be deleted while selected into a DC. The metafile DCs are closed by now, but
  // the canvas lives until the end of the test.
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
INSTANTIATE_TEST_SUITE_P(EntryPoints, DriverChain, ::testing::ValuesIn(kCases), [](const auto& i) { return std::string(i.param.api); });

}  // namespace
