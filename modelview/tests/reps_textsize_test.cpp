// Attribute and free texts in a model view with the screen factor the view
// computes from its window, not the 1.0 of the off-screen tests: a text has
// the style sheet's height in 0.1 mm at every zoom, and a free text stands
// centred where the model keeps it.
#include <kest/gdiinternal.h>

#include <cstdlib>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

constexpr int kStyleSheetHeight = 35;  // the default style sheet's font, 0.1 mm

class TextSizeTest : public ModelViewTest {
 protected:
  void SetUp() override {
    ModelViewTest::SetUp();
    // The test font's cell is exactly the requested height, so sizes are exact.
    kest::ForceTestFont(true);
    YModelView::m_bFactorCalc = 1;  // measured again by the view opened here
  }
  void TearDown() override {
    kest::ForceTestFont(false);
    ModelViewTest::TearDown();
  }

  static YModelTxtRep* FirstText(YHasPlacingRep* rep) {
    if (rep == nullptr || rep->GetPlacedItems().empty()) return nullptr;
    return dynamic_cast<YModelTxtRep*>(rep->GetPlacedItems().begin()->second.begin()->second);
  }
  // Device pixels a length of logical units covers vertically.
  static int PixelsOf(CDC& dc, int logical) {
    CPoint p[2] = {CPoint(0, 0), CPoint(0, logical)};
    dc.LPtoDP(p, 2);
    return std::abs(p[1].y - p[0].y);
  }
};

TEST_F(TextSizeTest, AttributeTextHasTheStyleSheetHeightWithTheScreenFactorAtEveryZoom) {
  B_ObjOcc occ = NewObject("Approve order", 12, {1000, 1000});
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  CClientDC screen(v);
  const float factor = float(screen.GetDeviceCaps(VERTSIZE) * 10.0 / screen.GetDeviceCaps(VERTRES));
  ASSERT_FLOAT_EQ(factor, YModelView::m_fScreenFactor);
  ASSERT_GT(factor, 2.0f) << "a 96 dpi screen has about 2.6 tenths of a millimetre per pixel";

  YModelTxtRep* text = FirstText(RepOf(v, occ));
  ASSERT_NE(nullptr, text);
  ASSERT_NE(nullptr, text->GetFont());
  LOGFONT lf{};
  ASSERT_EQ(int(sizeof lf), text->GetFont()->GetObject(sizeof lf, &lf));
  EXPECT_EQ(-kStyleSheetHeight, lf.lfHeight);

  for (int zoom : {100, 50, 200}) {
    SCOPED_TRACE(zoom);
    v->SetZoom(zoom);
    CClientDC dc(v);
    v->OnPrepareDC(&dc, nullptr);
    const CSize size = text->GetSize(&dc);
    // The font is made at whole device pixels: within one pixel, whatever the zoom.
    EXPECT_NEAR(kStyleSheetHeight, size.cy, factor * 100.0 / zoom + 1) << "logical units";
    const double pixels = kStyleSheetHeight / factor * zoom / 100.0;
    EXPECT_NEAR(pixels, PixelsOf(dc, size.cy), 1.0);
  }
}

TEST_F(TextSizeTest, FreeTextIsCentredOnItsAnchor) {
  const bPosition_t at{2000, 1500};
  B_TextOcc occ = db->CreateTextOcc(model, fss, at);
  B_AttrDefObject values;
  ASSERT_TRUE(values.transform(occ));
  values.CreateAttrTextDef(kest::testing::kText, language, "Note on the order");
  db->CreateAttrOcc(occ, kest::testing::kText, fss, 0, 5, 0, 0);
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  YHasPlacingRep* rep = RepOf(v, occ);
  YModelTxtRep* text = FirstText(rep);
  ASSERT_NE(nullptr, text);
  const CRect r = text->GetBoundingRect();
  ASSERT_GT(r.Width(), 0);
  EXPECT_NEAR(kStyleSheetHeight, r.Height(), YModelView::m_fScreenFactor + 1);
  // The anchor is the 10 x 10 square at the stored position.
  EXPECT_NEAR(at.x + 5, (r.left + r.right) / 2, 1);
  EXPECT_NEAR(at.y + 5, (r.top + r.bottom) / 2, 1);
  // A second layout keeps it there.
  rep->UpdateFromDb(0x80);
  rep->UpdatePlacedItems(0, 0, nullptr);
  EXPECT_EQ(r, text->GetBoundingRect());
}

}  // namespace
}  // namespace viewtest2
