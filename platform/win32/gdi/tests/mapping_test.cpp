// Mapping modes as Win32 defines them: default extents per device, origins,
// rounding to nearest both ways, the isotropic adjustment, refused zero extents.
#include <gtest/gtest.h>
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <kest/gdiinternal.h>

namespace {

struct MapCase {
  const char* name;
  int mode;
  POINT wndOrg, vpOrg;
  SIZE wndExt, vpExt;  // only set for the scalable modes
  POINT lp, dp, back;
};

// The screen is 1280 x 1024 at 96 dpi: 339 x 271 mm.
const MapCase kCases[] = {
    {"text", MM_TEXT, {0, 0}, {0, 0}, {}, {}, {10, 20}, {10, 20}, {10, 20}},
    {"lometric", MM_LOMETRIC, {0, 0}, {0, 0}, {}, {}, {100, 100}, {38, -38}, {101, 101}},
    {"himetric", MM_HIMETRIC, {0, 0}, {0, 0}, {}, {}, {2540, -2540}, {96, 96}, {2543, -2541}},
    {"loenglish", MM_LOENGLISH, {0, 0}, {0, 0}, {}, {}, {100, -50}, {96, 48}, {100, -50}},
    {"hienglish", MM_HIENGLISH, {0, 0}, {0, 0}, {}, {}, {1000, -1000}, {96, 96}, {1001, -1000}},
    {"twips", MM_TWIPS, {0, 0}, {0, 0}, {}, {}, {1440, -720}, {96, 48}, {1441, -720}},
    {"lometric origins", MM_LOMETRIC, {50, -30}, {10, 20}, {}, {}, {150, -130}, {48, 58}, {151, -131}},
    {"anisotropic", MM_ANISOTROPIC, {5, 5}, {100, 100}, {10, -20}, {30, 40}, {7, 1}, {106, 108}, {7, 1}},
};

class MappingTest : public ::testing::TestWithParam<MapCase> {};

// Behaviour: device = (logical - window origin) * viewport extent / window extent +
// viewport origin, rounded to nearest, and DPtoLP the reverse.
TEST_P(MappingTest, LogicalToDeviceAndBack) {
  const MapCase& c = GetParam();
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  SetMapMode(dc, c.mode);
  if (c.mode == MM_ANISOTROPIC) {
    ASSERT_TRUE(SetWindowExtEx(dc, c.wndExt.cx, c.wndExt.cy, nullptr));
    ASSERT_TRUE(SetViewportExtEx(dc, c.vpExt.cx, c.vpExt.cy, nullptr));
  }
  SetWindowOrgEx(dc, c.wndOrg.x, c.wndOrg.y, nullptr);
  SetViewportOrgEx(dc, c.vpOrg.x, c.vpOrg.y, nullptr);
  POINT p = c.lp;
  ASSERT_TRUE(LPtoDP(dc, &p, 1));
  EXPECT_EQ(p.x, c.dp.x);
  EXPECT_EQ(p.y, c.dp.y);
  ASSERT_TRUE(DPtoLP(dc, &p, 1));
  EXPECT_EQ(p.x, c.back.x);
  EXPECT_EQ(p.y, c.back.y);
  DeleteDC(dc);
}
INSTANTIATE_TEST_SUITE_P(Modes, MappingTest, ::testing::ValuesIn(kCases), [](const auto& i) {
  std::string n = i.param.name;
  for (char& ch : n)
    if (ch == ' ') ch = '_';
  return n;
});

// Behaviour: MM_LOMETRIC extents are per device (window HORZSIZE*10 x VERTSIZE*10,
// viewport HORZRES x -VERTRES); switching to the scalable modes keeps them.
TEST(Mapping, LometricExtentsPerDeviceAndKeptBySwitch) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC printer = CreateDCA("WINSPOOL", "Printer", nullptr, nullptr);
  for (HDC dc : {screen, printer}) {
    SetMapMode(dc, MM_LOMETRIC);
    SIZE w, v;
    GetWindowExtEx(dc, &w);
    GetViewportExtEx(dc, &v);
    EXPECT_EQ(w.cx, GetDeviceCaps(dc, HORZSIZE) * 10);
    EXPECT_EQ(w.cy, GetDeviceCaps(dc, VERTSIZE) * 10);
    EXPECT_EQ(v.cx, GetDeviceCaps(dc, HORZRES));
    EXPECT_EQ(v.cy, -GetDeviceCaps(dc, VERTRES));
    EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_LOMETRIC);
    SIZE w2;
    GetWindowExtEx(dc, &w2);
    EXPECT_EQ(w2.cx, w.cx);
    EXPECT_EQ(w2.cy, w.cy);
  }
  EXPECT_EQ(GetDeviceCaps(printer, HORZSIZE), 210);
  EXPECT_EQ(GetDeviceCaps(printer, VERTSIZE), 297);
  EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 4960);
  EXPECT_EQ(GetDeviceCaps(printer, VERTRES), 7016);
  EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(screen);
  DeleteDC(printer);
}

// Behaviour: the display size hook changes the screen's caps (and its millimetres).
TEST(Mapping, DisplayMetricsHook) {
  kest::SetDisplayMetrics(1920, 1080);
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 508);
  DeleteDC(dc);
  kest::ResetDeviceMetrics();
}

// Behaviour: in MM_ISOTROPIC the viewport shrinks on the axis whose logical unit is
// physically larger, rounded, sign kept.
TEST(Mapping, IsotropicAdjustment) {
  struct {
    SIZE wnd, vp, expected;
  } cases[] = {
      {{1000, 1000}, {500, 300}, {300, 300}},
      {{1000, -1000}, {400, 400}, {400, 400}},
      {{1000, 1000}, {-500, 300}, {-300, 300}},
      {{100, 1000}, {500, 500}, {50, 500}},
  };
  for (auto& c : cases) {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, c.wnd.cx, c.wnd.cy, nullptr);
    SetViewportExtEx(dc, c.vp.cx, c.vp.cy, nullptr);
    SIZE v;
    GetViewportExtEx(dc, &v);
    EXPECT_EQ(v.cx, c.expected.cx) << c.wnd.cx << "x" << c.wnd.cy << " " << c.vp.cx << "x" << c.vp.cy;
    EXPECT_EQ(v.cy, c.expected.cy);
    DeleteDC(dc);
  }
}

// Behaviour: a zero extent is refused and changes nothing; other modes ignore extents.
TEST(Mapping, ZeroExtentsRefusedAndFixedModesIgnoreExtents) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 10, 20, nullptr);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  EXPECT_FALSE(SetViewportExtEx(dc, 5, 0, nullptr));
  EXPECT_FALSE(ScaleViewportExtEx(dc, 1, 0, 1, 1, nullptr));
  SIZE w;
  GetWindowExtEx(dc, &w);
  EXPECT_EQ(w.cx, 10);
  EXPECT_EQ(w.cy, 20);
  SetMapMode(dc, MM_TEXT);
  EXPECT_TRUE(SetWindowExtEx(dc, 7, 7, nullptr));
  GetWindowExtEx(dc, &w);
  EXPECT_EQ(w.cx, 1);
  DeleteDC(dc);
}

// Behaviour: SaveDC/RestoreDC bring back mapping, objects and modes; -1 is the last level.
TEST(Mapping, SaveAndRestore) {
  HDC dc = CreateCompatibleDC(nullptr);
  int first = SaveDC(dc);
  SetMapMode(dc, MM_LOMETRIC);
  SetViewportOrgEx(dc, 5, 6, nullptr);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetBkMode(dc, TRANSPARENT);
  SaveDC(dc);
  SetMapMode(dc, MM_HIMETRIC);
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  POINT o;
  GetViewportOrgEx(dc, &o);
  EXPECT_EQ(o.x, 0);
  EXPECT_FALSE(RestoreDC(dc, 1));
  DeleteDC(dc);
}

// Behaviour: handles of deleted objects and DCs are refused.
TEST(Mapping, StaleHandlesRefused) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  DeleteObject(pen);
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  DeleteDC(dc);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
