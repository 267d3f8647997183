// Drawing wrappers: the split between the output and the attribute DC, the
// objects selection hands back, and the size conversions of the mapping modes.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <kest/gdiinternal.h>

#include <algorithm>
#include <string>

namespace {

// The tests draw and change settings through CDC and then ask the plain GDI handles, or the call
// log of a DC, what arrived there. Logged finds a call by the start of its log entry. The
// AttribSplit fixture gives one CDC two different DCs, so each call can be traced to the output or
// to the attribute side. The later tests use ordinary DCs and look at the objects that selection
// returns, the ownership of handles, the conversion of sizes and the recording of metafiles.
bool Logged(HDC h, const std::string& prefix) {
  auto log = kest::GetCallLog(h);
  return std::any_of(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

// The fixture creates both handles itself and only lends them to dc.
class AttribSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    out = kest::CreateRecordingDC();
    attr = ::CreateDCA("DISPLAY", NULL, NULL, NULL);
    kest::StartCallLog(attr);
    dc.SetOutputDC(out);
    dc.SetAttribDC(attr);
  }
  void TearDown() override {
    // Both are taken back before they are deleted, so the CDC's destructor finds no handle to
    // delete a second time.
    dc.ReleaseAttribDC();
    dc.ReleaseOutputDC();
    ::DeleteDC(out);
    ::DeleteDC(attr);
  }
  CDC dc;
  HDC out = NULL, attr = NULL;
};

TEST_F(AttribSplit, SettingsGoToBothQueriesToTheAttributeDC) {
  // The setter returns the mode that was in force before.
  EXPECT_EQ(MM_TEXT, dc.SetMapMode(MM_LOMETRIC));
  EXPECT_EQ(MM_LOMETRIC, ::GetMapMode(out));
  EXPECT_EQ(MM_LOMETRIC, ::GetMapMode(attr));
  dc.SetTextColor(RGB(1, 2, 3));
  EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(out));
  EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(attr));

  // Change only the attribute DC: the wrapper answers from it.
  ::SetMapMode(attr, MM_HIMETRIC);
  ::SetTextColor(attr, RGB(9, 9, 9));
  // The output DC still has MM_LOMETRIC and the earlier colour, so these answers can only come
  // from the attribute DC.
  EXPECT_EQ(MM_HIMETRIC, dc.GetMapMode());
  EXPECT_EQ(RGB(9, 9, 9), dc.GetTextColor());
  CPoint p(100, -100);
  dc.LPtoDP(&p);
  POINT q = {100, -100};
  ::LPtoDP(attr, &q, 1);
  EXPECT_EQ(q.x, p.x);
  EXPECT_EQ(q.y, p.y);
}

TEST_F(AttribSplit, DrawingGoesToTheOutputDCOnly) {
  dc.Rectangle(1, 2, 30, 40);
  dc.TextOut(5, 5, CString("Hi"));
  EXPECT_TRUE(Logged(out, "Rectangle"));
  // Either entry will do, as text output may be recorded under one name or the other.
  EXPECT_TRUE(Logged(out, "TextOut") || Logged(out, "ExtTextOut"));
  EXPECT_FALSE(Logged(attr, "Rectangle"));
  EXPECT_FALSE(Logged(attr, "TextOut") || Logged(attr, "ExtTextOut"));

  // The pen position follows on the attribute DC.
  dc.MoveTo(3, 4);
  dc.LineTo(20, 30);
  // The position is read from the attribute DC, so LineTo has to move it there too, though without
  // drawing a line.
  EXPECT_EQ(CPoint(20, 30), dc.GetCurrentPosition());
  EXPECT_FALSE(Logged(attr, "LineTo"));
}

TEST_F(AttribSplit, TextIsMeasuredOnTheAttributeDC) {
  // A negative height asks for a character height of 40 units. The font goes into the attribute DC
  // alone, so measuring on the output DC would give another size.
  HFONT big = ::CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kest::kTestFontFace);
  HGDIOBJ old = ::SelectObject(attr, big);
  SIZE expect = {0, 0};
  ::GetTextExtentPoint32A(attr, "abcd", 4, &expect);
  EXPECT_EQ(CSize(expect), dc.GetTextExtent(CString("abcd")));
  ::SelectObject(attr, old);
  ::DeleteObject(big);
}

TEST_F(AttribSplit, SaveAndRestoreCoverBothDCs) {
  // Two DCs cannot share a level number: the latest level is restored.
  EXPECT_EQ(-1, dc.SaveDC());
  // Moves the origin on both sides, so the zeros below show that both were restored.
  dc.SetViewportOrg(7, 8);
  EXPECT_TRUE(dc.RestoreDC(-1));
  POINT o1, o2;
  ::GetViewportOrgEx(out, &o1);
  ::GetViewportOrgEx(attr, &o2);
  EXPECT_EQ(0, o1.x);
  EXPECT_EQ(0, o2.x);
}

TEST_F(AttribSplit, WithoutAnAttributeDCQueriesFail) {
  dc.ReleaseAttribDC();
  // 0 is no mapping mode and so stands for failure.
  EXPECT_EQ(0, dc.GetMapMode());
  EXPECT_EQ(CSize(0, 0), dc.GetTextExtent(CString("abc")));
  dc.Rectangle(1, 1, 5, 5);  // drawing still works
  EXPECT_TRUE(Logged(out, "Rectangle"));
}

TEST(DCSelection, SelectObjectHandsBackThePreviousObjects) {
  CDC dc;
  // A memory DC starts out with the stock objects, which is why the first selections return the
  // black pen and the white brush.
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CBrush blue(RGB(0, 0, 255));
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, kest::kTestFontFace));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateBitmap(8, 8, 1, 32, NULL));

  CPen* oldPen = dc.SelectObject(&red);
  ASSERT_NE(nullptr, oldPen);
  EXPECT_TRUE(oldPen->IsKindOf(RUNTIME_CLASS(CPen)));
  EXPECT_EQ(::GetStockObject(BLACK_PEN), oldPen->m_hObject);
  CBrush* oldBrush = dc.SelectObject(&blue);
  EXPECT_EQ(::GetStockObject(WHITE_BRUSH), oldBrush->m_hObject);
  CFont* oldFont = dc.SelectObject(&font);
  EXPECT_TRUE(oldFont->IsKindOf(RUNTIME_CLASS(CFont)));
  CBitmap* oldBmp = dc.SelectObject(&bmp);
  EXPECT_TRUE(oldBmp->IsKindOf(RUNTIME_CLASS(CBitmap)));

  // Selecting the old ones back returns our own objects, not copies.
  EXPECT_EQ(&red, dc.SelectObject(oldPen));
  EXPECT_EQ(&blue, dc.SelectObject(oldBrush));
  EXPECT_EQ(&font, dc.SelectObject(oldFont));
  EXPECT_EQ(&bmp, dc.SelectObject(oldBmp));
  CGdiObject* prev = dc.SelectStockObject(NULL_BRUSH);
  EXPECT_EQ(::GetStockObject(WHITE_BRUSH), prev->m_hObject);

  // Idle time frees the temporary objects but never their handles.
  AfxLockTempMaps();
  // Dropping the last lock clears the temporary maps, so oldPen, oldBrush, oldFont, oldBmp and
  // prev must not be used after this line.
  AfxUnlockTempMaps(TRUE);
  EXPECT_EQ(OBJ_PEN, ::GetObjectType(::GetStockObject(BLACK_PEN)));
}

TEST(GdiObjects, AttachedHandlesMapToTheirObjectAndDieWithIt) {
  HGDIOBJ h;
  {
    CPen pen(PS_DASH, 1, RGB(0, 0, 0));
    h = pen.m_hObject;
    EXPECT_EQ(&pen, CGdiObject::FromHandle(h));
    LOGPEN lp;
    ASSERT_EQ(static_cast<int>(sizeof lp), pen.GetLogPen(&lp));
    EXPECT_EQ(static_cast<UINT>(PS_DASH), lp.lopnStyle);
  }
  // The CPen owned the handle and deleted it at the end of the block.
  EXPECT_EQ(0, ::GetObjectType(h));

  CBrush b(RGB(1, 1, 1));
  // Detach hands the handle to the test and takes b out of the handle map. FromHandle then has to
  // make a temporary object, whose class follows from the handle's type.
  HGDIOBJ hb = b.Detach();
  CGdiObject* temp = CGdiObject::FromHandle(hb);
  EXPECT_NE(&b, temp);
  EXPECT_TRUE(temp->IsKindOf(RUNTIME_CLASS(CBrush)));
  AfxLockTempMaps();
  AfxUnlockTempMaps(TRUE);
  EXPECT_EQ(OBJ_BRUSH, ::GetObjectType(hb));  // a temporary object never deletes its handle
  ::DeleteObject(hb);
}

TEST(DCMapping, SizesConvertWithoutSign) {
  // The figures further down depend on the device resolution, so it is set back first.
  kest::ResetDeviceMetrics();
  CDC dc;
  ASSERT_TRUE(dc.CreateDC("DISPLAY", NULL, NULL, NULL));
  dc.SetMapMode(MM_LOMETRIC);
  // y grows upwards in the mode, but a size converts by the extents'
  // magnitudes and stays positive.
  POINT pts[2] = {{0, 0}, {100, 100}};
  ::LPtoDP(dc.m_hAttribDC, pts, 2);
  // The plain call gives a negative y distance in this mode, so the expected size is taken from
  // the magnitudes.
  CSize expect(abs(pts[1].x - pts[0].x), abs(pts[1].y - pts[0].y));
  ASSERT_GT(expect.cx, 0);
  CSize s(100, 100);
  dc.LPtoDP(&s);
  EXPECT_EQ(expect, s);
  CSize back = s;
  dc.DPtoLP(&back);
  // Going to whole pixels and back loses a little, hence the tolerance of 2.
  EXPECT_NEAR(100, back.cx, 2);
  EXPECT_GT(back.cy, 0);
  // In this mode y = -100 lies below the origin, so the rectangle comes out with a positive height
  // in pixels.
  CRect r(0, 0, 100, -100);
  dc.LPtoDP(&r);
  EXPECT_EQ(CRect(0, 0, expect.cx, expect.cy), r);

  dc.SetMapMode(MM_TEXT);
  CSize h(96, 48);
  dc.LPtoHIMETRIC(&h);
  // HIMETRIC counts hundredths of a millimetre, 2540 to the inch, so at 96 pixels per inch 96
  // pixels give 2540 and 48 give 1270.
  EXPECT_EQ(CSize(2540, 1270), h);
  dc.HIMETRICtoLP(&h);
  EXPECT_EQ(CSize(96, 48), h);
}

TEST(MetaFileDC, EnhancedRecordingAnswersQueriesAndCloses) {
  CMetaFileDC mf;
  RECT bounds = {0, 0, 1000, 1000};
  ASSERT_TRUE(mf.CreateEnhanced(NULL, NULL, &bounds, NULL));
  // An enhanced metafile's DC can answer queries itself, so it serves as both output and attribute
  // DC.
  EXPECT_EQ(mf.m_hDC, mf.m_hAttribDC);
  mf.Rectangle(10, 10, 50, 50);
  // Closing ends the recording and hands the metafile to the caller, who has to delete it.
  HENHMETAFILE emf = mf.CloseEnhanced();
  ASSERT_NE(nullptr, emf);
  EXPECT_EQ(nullptr, mf.m_hDC);
  EXPECT_EQ(nullptr, mf.m_hAttribDC);
  ENHMETAHEADER hdr;
  EXPECT_GT(::GetEnhMetaFileHeader(emf, sizeof hdr, &hdr), 0u);
  ::DeleteEnhMetaFile(emf);

  CMetaFileDC wmf;
  ASSERT_TRUE(wmf.Create());
  EXPECT_EQ(nullptr, wmf.m_hAttribDC);  // a Windows metafile answers no queries
  wmf.Ellipse(0, 0, 10, 10);
  HMETAFILE h = wmf.Close();
  ASSERT_NE(nullptr, h);
  ::DeleteMetaFile(h);
}

}  // namespace
