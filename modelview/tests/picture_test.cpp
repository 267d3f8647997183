// A model of the demonstration method drawn as a user sees it: symbols of
// several kinds, a shaded one, connections with end arrows, names above and
// below, a free text, an embedded test picture; into an off-screen bitmap and through an enhanced
// metafile, each compared with the checked-in reference within a tolerance.
#include <cairo.h>

#include <ComCreate.h>
#include <YSymbol.h>
#include <kest/gdiinternal.h>

#include <cstdlib>
#include <string>

#include "RepsFixture.h"
#include "Raster.h"
#include "TestPictureRecord.h"

namespace repstest {
namespace {

constexpr int kW = 640, kH = 320;
constexpr long kArrow = 61;  // an end symbol of the method's line styles

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};

Pixels ReadPng(const std::string& path) {
  Pixels p;
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    p.w = cairo_image_surface_get_width(png);
    p.h = cairo_image_surface_get_height(png);
    cairo_surface_flush(png);
    const unsigned char* d = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        p.px.push_back(reinterpret_cast<const uint32_t*>(d + size_t(y) * stride)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(png);
  return p;
}

Pixels FromRaster(const Raster& r) {
  Pixels p{r.Width(), r.Height(), {}};
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const COLORREF c = r.At(x, y);
      p.px.push_back((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c));
    }
  return p;
}

long Ink(const Pixels& p) {
  long n = 0;
  for (uint32_t c : p.px) n += c != 0xFFFFFF;
  return n;
}

// The pixels whose colour differs clearly from every pixel around the same
// place (anti-aliasing and rounding may move ink by one), as a share of the
// reference's ink, so a blank or shifted picture fails as surely as a wrong one.
double Differing(const Pixels& a, const Pixels& b) {
  if (a.w != b.w || a.h != b.h || Ink(b) == 0) return 1.0;
  auto near = [](uint32_t p, uint32_t q) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > 64) return false;
    return true;
  };
  long bad = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      bool ok = false;
      for (int dy = -1; dy <= 1 && !ok; ++dy)
        for (int dx = -1; dx <= 1 && !ok; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < b.w && yy < b.h) ok = near(a.px[size_t(y) * a.w + x], b.px[size_t(yy) * b.w + xx]);
        }
      bad += !ok;
    }
  return double(bad) / double(Ink(b));
}

class PictureTest : public RepsTest {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    // The shipped method supplies the pictures; the shared symbols keep them.
    IUnknown* shipped = kest::testing::CreateByProgId<IUnknown>(u"KEST.METHODE.4", IID_IUnknown);
    ASSERT_NE(nullptr, shipped);
    for (long n : {1L, 2L, 3L, kArrow, 405L}) YSymbol::GetSymbolStatic(n, shipped);
    shipped->Release();
    pictureClass = kest::oletest::RegisterTestPicture();
  }
  static void TearDownTestSuite() { CoRevokeClassObject(pictureClass); }

  // An embedded test picture.
  void NewEmbedded(bPosition_t at, bPosition_t size) {
    std::vector<BYTE> bytes = PictureRecord();
    B_ComObjDef def = db->CreateComObjDef(group);
    def.Blob(bytes.data(), static_cast<long>(bytes.size()));
    def.Store();
    db->CreateComObjOcc(model, def, at, size);
  }
  static inline DWORD pictureClass = 0;

  void BuildModel() {
    method.targetMark = kArrow;
    B_ObjOcc start = NewObject("Order received", 1, {200, 500}, {400, 250});
    B_ObjOcc check = NewObject("Check order", 2, {1000, 500}, {400, 250});
    B_ObjOcc ship = NewObject("Ship goods", 3, {1800, 500}, {400, 250});
    ship.Shaded(1);
    std::list<B_AttrOcc> attrs;
    check.GetAttrOccs(attrs, 0);
    attrs.front().Port(2);  // this name above its symbol
    NewCxn(start, check, {{600, 625}, {1000, 625}});
    NewCxn(check, ship, {{1400, 625}, {1800, 625}});
    B_TextOcc note = db->CreateTextOcc(model, fss, {1200, 1200});
    B_AttrDefObject noteValues;
    ASSERT_TRUE(noteValues.transform(note));
    noteValues.CreateAttrTextDef(kest::testing::kText, language, "Orders above 500 need a second check");
    db->CreateAttrOcc(note, kest::testing::kText, fss, 0, 5, 0, 0);
    NewEmbedded({2400, 1000}, {600, 400});
    view.ConvertGraph();
  }

  // The model's 3200 x 1600 units onto the picture, everything drawn twice:
  // the first pass lays out the placed texts in this DC.
  void DrawModel(CDC* dc) {
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(CSize(3200, 1600));
    dc->SetViewportExt(CSize(kW, kH));
    ZNVDrawParam param{};
    for (int pass = 0; pass < 2; ++pass)
      for (YHasPlacingRep* rep : view.m_reps) rep->Draw(dc, &param);
  }
};

TEST_F(PictureTest, ModelDrawnOffScreenAndThroughAMetafileMatchesTheReference) {
  // The view lays its texts out in its own window's DC, as on the screen.
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "model", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 400),
                             nullptr, 0));
  ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 320), &frame, 1));
  BuildModel();
  ASSERT_EQ(7u, view.m_reps.size());
  Raster bitmap(kW, kH);
  DrawModel(bitmap.Dc());
  GdiFlush();
  EXPECT_TRUE(kest::WriteBitmapPng(bitmap.Bitmap(), KEST_MODEL_PICTURE));

  // The same drawing recorded and played back; a white frame fixes the extent.
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, rec);
  CDC mdc;
  mdc.Attach(rec);
  mdc.SetMapMode(MM_ANISOTROPIC);
  mdc.SetWindowExt(CSize(3200, 1600));
  mdc.SetViewportExt(CSize(kW, kH));
  mdc.SelectStockObject(WHITE_PEN);
  mdc.SelectStockObject(NULL_BRUSH);
  mdc.Rectangle(0, 0, 3200, 1600);
  DrawModel(&mdc);
  mdc.Detach();
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(nullptr, emf);
  Raster played(kW, kH);
  const RECT all{0, 0, kW, kH};
  ASSERT_TRUE(PlayEnhMetaFile(played.Hdc(), emf, &all));
  DeleteEnhMetaFile(emf);
  GdiFlush();
  EXPECT_TRUE(kest::WriteBitmapPng(played.Bitmap(), KEST_MODEL_PICTURE_EMF));

  const Pixels reference = ReadPng(KEST_MODEL_REFERENCE);
  ASSERT_EQ(kW, reference.w) << "reference picture missing: " << KEST_MODEL_REFERENCE;
  EXPECT_LT(Differing(FromRaster(bitmap), reference), 0.05);
  EXPECT_LT(Differing(FromRaster(played), reference), 0.10);
  EXPECT_GT(Differing(Pixels{kW, kH, std::vector<uint32_t>(size_t(kW) * kH, 0xFFFFFF)}, reference), 0.05)
      << "the comparison must not pass a blank picture";
}

}  // namespace
}  // namespace repstest
