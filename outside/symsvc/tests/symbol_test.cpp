// The shipped method's symbols drawn into rasters: where the ink falls in each
// mapping mode, what the pen and brush switches change, the turned draw, the
// placeholders and the sharing of symbol objects.
#include <compare>  // before the method headers, which need it
#include <method/Method.h>

#include <kest/gdiinternal.h>
#include <kest/testenv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ComCreate.h"
#include "Raster.h"
#include "YResourceCache.h"
#include "YSymbol.h"

namespace {

// Symbol 1 is a hexagon in the method's wide frame, 2 an ellipse, 3 a plain
// rectangle.
constexpr long kWide = 1, kRound = 2, kRect = 3;

IUnknown* Method() {
  static IUnknown* method = [] {
    CoInitialize(nullptr);
    return kest::testing::CreateByProgId<IUnknown>(u"KEST.METHODE.4", IID_IUnknown);
  }();
  return method;
}

YSymbol* Symbol(long number) { return YSymbol::GetSymbolStatic(number, Method()); }

RECT DeviceRect(HDC dc, RECT r) {
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(dc, p, 2);
  return RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
}

::testing::AssertionResult InkFills(const RECT& ink, const RECT& box, double share) {
  const bool inside = ink.left >= box.left - 1 && ink.top >= box.top - 1 && ink.right <= box.right + 1 && ink.bottom <= box.bottom + 1;
  const double w = box.right - box.left, h = box.bottom - box.top;
  const bool fills = ink.right - ink.left >= share * w && ink.bottom - ink.top >= share * h;
  if (inside && fills) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ink (" << ink.left << "," << ink.top << ")-(" << ink.right << "," << ink.bottom
                                       << ") box (" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

void Isotropic01mm(HDC dc) {  // the model view at 100 %: 0.1 mm units on a 96-dpi screen
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 254, 254, nullptr);
  SetViewportExtEx(dc, 96, 96, nullptr);
}

// The toolbar's button picture: the symbol's size mapped onto 15 x 14 pixels,
// centred along its shorter side.
RECT ToolbarButton(HDC dc, const YSymbol& s) {
  const int w = s.m_nDefaultWidth, h = s.m_nDefaultHeight;
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, w, h, nullptr);
  SetViewportExtEx(dc, 15, 14, nullptr);
  if (h > w) SetWindowOrgEx(dc, -(h / 2 - w / 2), 0, nullptr);
  else SetWindowOrgEx(dc, 0, -(w / 2 - h / 2), nullptr);
  return RECT{1, 1, w, h};
}

}  // namespace

TEST(Symbol, SharedPerNumberWithTheMethodsNameSizeAndPorts) {
  ASSERT_NE(Method(), nullptr);
  YSymbol* s = Symbol(kWide);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(YSymbol::GetSymbolStatic(kWide, nullptr), s);
  EXPECT_EQ(Symbol(kWide), s);
  EXPECT_NE(Symbol(kRound), s);
  EXPECT_EQ(s->m_lSymbolNum, kWide);
  EXPECT_FALSE(s->IsPlaceholder());
  // The highlight switch is the object's first member.
  EXPECT_EQ(static_cast<void*>(&s->m_bHighlight), static_cast<void*>(s));

  IModel* model = kest::testing::Query<IModel>(Method(), IID_IModel);
  ASSERT_NE(model, nullptr);
  SymbolRecord rec{};
  ASSERT_EQ(model->GetSymbol(kWide, &rec), METH_FOUND);
  model->Release();
  CString name;
  s->GetName(name);
  EXPECT_STREQ(name, rec.name.Text());

  // Pictures in the method's square frame get corner ports too.
  long square = 0;
  for (long n = 1; n <= 405 && !square; ++n) {
    ENHMETAHEADER h{};
    ASSERT_TRUE(GetEnhMetaFileHeader(Symbol(n)->GetPicture(), sizeof h, &h)) << n;
    if (h.rclFrame.right - h.rclFrame.left == h.rclFrame.bottom - h.rclFrame.top) square = n;
  }
  ASSERT_NE(square, 0);
  struct Case { long number; int width, height; size_t ports; };
  for (const Case& c : {Case{kWide, 400, 250, 4}, Case{square, 400, 400, 8}}) {
    YSymbol* sym = Symbol(c.number);
    EXPECT_EQ(sym->m_nDefaultWidth, c.width) << c.number;
    EXPECT_EQ(sym->m_nDefaultHeight, c.height) << c.number;
    ASSERT_EQ(sym->m_ports.size(), c.ports) << c.number;
    EXPECT_EQ(sym->m_ports.front(), CPoint(50, 0));
    for (const CPoint& p : sym->m_ports) EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
  }
  // The fill colour is the body's, not the white default.
  EXPECT_NE(s->m_crFill, RGB(255, 255, 255));
}

TEST(Symbol, NumbersWithoutPictureGetAPlaceholderThatDrawsAFrame) {
  for (long number : {0L, 406L, 99999L, -5L}) {
    YSymbol* s = Symbol(number);
    ASSERT_NE(s, nullptr) << number;
    EXPECT_EQ(Symbol(number), s);
    EXPECT_TRUE(s->IsPlaceholder());
    CString name;
    s->GetName(name);
    EXPECT_STREQ(name, std::to_string(number).c_str());
    EXPECT_GT(s->m_nDefaultWidth, 0);
    EXPECT_GT(s->m_nDefaultHeight, 0);
    EXPECT_EQ(s->m_ports.size(), 4u);
  }
  Raster r(120, 90);
  const RECT box{10, 10, 110, 80};
  Symbol(0)->Draw(r.Dc(), &box);
  EXPECT_TRUE(InkFills(r.Ink(), box, 0.98));
  EXPECT_EQ(r.At(10, 40), RGB(0, 0, 0));    // the frame
  EXPECT_EQ(r.At(60, 45), RGB(255, 255, 255));  // filled white inside
  // A symbol asked for before any method is there is completed by a later caller.
  YSymbol* early = YSymbol::GetSymbolStatic(kRect, nullptr);
  EXPECT_EQ(Symbol(kRect), early);
  EXPECT_FALSE(early->IsPlaceholder());
}

TEST(Symbol, DrawsIntoTheRectangleInEveryMappingMode) {
  ASSERT_NE(Method(), nullptr);
  struct Case {
    const char* what;
    int width, height;
    RECT (*map)(HDC, const YSymbol&);
    double share;
  };
  const Case cases[] = {
      {"device units", 440, 290, [](HDC, const YSymbol&) { return RECT{20, 20, 420, 270}; }, 0.9},
      {"isotropic 0.1 mm", 200, 140, [](HDC dc, const YSymbol& s) {
         Isotropic01mm(dc);
         return RECT{60, 40, 60 + s.m_nDefaultWidth, 40 + s.m_nDefaultHeight};
       }, 0.9},
      {"toolbar button", 23, 21, [](HDC dc, const YSymbol& s) { return ToolbarButton(dc, s); }, 0.75},
      {"0.1 mm, y up", 200, 140, [](HDC dc, const YSymbol& s) {
         SetMapMode(dc, MM_LOMETRIC);
         return RECT{60, -40, 60 + s.m_nDefaultWidth, -40 - s.m_nDefaultHeight};
       }, 0.9},
      {"zoomed 400 %", 640, 420, [](HDC dc, const YSymbol&) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 1, 1, nullptr);
         SetViewportExtEx(dc, 4, 4, nullptr);
         return RECT{5, 5, 155, 100};
       }, 0.9},
  };
  for (const Case& c : cases) {
    for (long number : {kWide, kRound, kRect}) {
      Raster r(c.width, c.height);
      YSymbol* s = Symbol(number);
      const RECT box = c.map(r.Hdc(), *s);
      s->Draw(r.Dc(), &box);
      EXPECT_TRUE(InkFills(r.Ink(), DeviceRect(r.Hdc(), box), c.share)) << c.what << ", symbol " << number;
    }
  }
}

TEST(Symbol, DrawsIntoMetafilesAndPrinterPages) {
  ASSERT_NE(Method(), nullptr);
  YSymbol* s = Symbol(kWide);
  // Recorded into an enhanced metafile, then played back: the same place.
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(rec, nullptr);
  CDC mdc;
  mdc.Attach(rec);
  const RECT box{0, 0, 400, 250};
  s->m_bOwnBrush = 0;
  s->m_pBrush = YResourceCache::GetBrushPtr(RGB(0, 200, 0), BS_SOLID, 0);
  s->Draw(&mdc, &box);
  s->m_bOwnBrush = 1;
  mdc.Detach();
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, nullptr);
  Raster r(440, 290);
  const RECT at{20, 20, 420, 270};
  ASSERT_TRUE(PlayEnhMetaFile(r.Hdc(), emf, &at));
  DeleteEnhMetaFile(emf);
  EXPECT_TRUE(InkFills(r.Ink(), at, 0.9));
  EXPECT_GT(r.Count(RGB(0, 200, 0)), 400 * 250 / 3);  // the substituted brush was recorded

  // A printer page in 0.1 mm.
  const std::string pdf = kest::testing::TestDir() + "/symbol.pdf";
  HDC prn = CreateDCA("WINSPOOL", "Kest PDF", pdf.c_str(), nullptr);
  ASSERT_NE(prn, nullptr);
  CDC pdc;
  pdc.Attach(prn);
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszOutput = pdf.c_str();
  ASSERT_GT(StartDocA(prn, &di), 0);
  StartPage(prn);
  SetMapMode(prn, MM_LOMETRIC);
  const RECT page{100, -100, 500, -350};
  s->Draw(&pdc, &page);
  EndPage(prn);
  EndDoc(prn);
  pdc.Detach();
  DeleteDC(prn);
  EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

TEST(Symbol, ClearedSwitchesDrawWithTheGivenPenAndBrush) {
  ASSERT_NE(Method(), nullptr);
  YSymbol* s = Symbol(kRect);
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 160, 0);
  const RECT box{10, 10, 410, 260};
  Raster own(420, 270);
  s->Draw(own.Dc(), &box);
  EXPECT_GT(own.Count(s->m_crFill), 400 * 250 / 3);
  EXPECT_EQ(own.Count(green), 0);

  struct Case { int ownPen, ownBrush; bool red, green, fill; };
  for (const Case& c : {Case{0, 1, true, false, true}, Case{1, 0, false, true, false}, Case{0, 0, true, true, false}}) {
    Raster r(420, 270);
    s->m_pPen = YResourceCache::GetPenPtr(red, PS_SOLID, 3);
    s->m_pBrush = YResourceCache::GetBrushPtr(green, BS_SOLID, 0);
    s->m_bOwnPen = c.ownPen;
    s->m_bOwnBrush = c.ownBrush;
    s->Draw(r.Dc(), &box);
    s->m_bOwnPen = s->m_bOwnBrush = 1;
    const std::string what = "own pen " + std::to_string(c.ownPen) + ", own brush " + std::to_string(c.ownBrush);
    EXPECT_EQ(r.Count(red) > 2 * 400, c.red) << what;
    EXPECT_EQ(r.Count(green) > 400 * 250 / 3, c.green) << what;
    EXPECT_EQ(r.Count(s->m_crFill) > 400 * 250 / 3, c.fill) << what;
    EXPECT_TRUE(InkFills(r.Ink(), box, 0.9)) << what;
  }
  // The highlight draws the outline again, wider.
  s->m_bOwnPen = 0;
  Raster plain(420, 270), lit(420, 270);
  s->Draw(plain.Dc(), &box);
  s->m_bHighlight = 1;
  s->Draw(lit.Dc(), &box);
  s->m_bHighlight = 0;
  s->m_bOwnPen = 1;
  EXPECT_GT(lit.Count(red), plain.Count(red) * 3 / 2);
  EXPECT_TRUE(InkFills(lit.Ink(), box, 0.9));
}

TEST(Symbol, TurnedDrawCoversTheTurnedBox) {
  ASSERT_NE(Method(), nullptr);
  YSymbol* s = Symbol(kRect);  // 400 x 250 and filling its box: a turn shows in the ink
  ASSERT_EQ(s->m_nDefaultHeight, 250);
  const RECT box{100, 175, 500, 425};  // centred on (300, 300)
  struct Case { double angle; CPoint about; RECT turned; };
  const Case cases[] = {
      {0, {300, 300}, box},
      {90, {300, 300}, {175, 100, 425, 500}},
      {180, {300, 300}, box},
      {270, {300, 300}, {175, 100, 425, 500}},
      // An end symbol: turned about the left end of its box.
      {90, {100, 300}, {-25, 300, 225, 700}},
      {45, {300, 300}, {300 - 230, 300 - 230, 300 + 230, 300 + 230}},
  };
  for (const Case& c : cases) {
    Raster r(600, 800);
    SetViewportOrgEx(r.Hdc(), 100, 0, nullptr);  // room for the end symbol's turn
    s->Draw(r.Dc(), &box, c.angle, c.about, 1);
    const RECT want = DeviceRect(r.Hdc(), c.turned);
    const RECT ink = r.Ink();
    EXPECT_TRUE(InkFills(ink, want, 0.9)) << c.angle << " about " << c.about.x << "," << c.about.y;
  }
  // Turned with the arrow pen as the connection draws its end symbols.
  Raster r(600, 800);
  s->m_pPen = YResourceCache::GetPenPtr(RGB(0, 0, 255), PS_SOLID, 2);
  s->m_bOwnPen = 0;
  s->Draw(r.Dc(), &box, 90, CPoint(300, 300), 1);
  s->m_bOwnPen = 1;
  EXPECT_GT(r.Count(RGB(0, 0, 255)), 400);
  EXPECT_GT(r.Count(s->m_crFill), 250 * 400 / 3);
}

// A contact sheet of a few symbols at toolbar size and at 100 %, to look at.
TEST(Symbol, ContactSheetAtToolbarSizeAndFullSize) {
  ASSERT_NE(Method(), nullptr);
  const long numbers[] = {1, 2, 3, 4, 5, 18, 60, 120, 200, 300, 405, 0};
  const int cell = 170;
  Raster sheet(cell * 6, (cell + 20) * 3);
  for (size_t i = 0; i < std::size(numbers); ++i) {
    YSymbol* s = Symbol(numbers[i]);
    const int x = int(i % 6) * cell, y = int(i / 6) * (cell + 20);
    // Toolbar picture: drawn into its own 23 x 21 bitmap, then copied.
    Raster button(23, 21);
    const RECT b = ToolbarButton(button.Hdc(), *s);
    s->Draw(button.Dc(), &b);
    SetMapMode(button.Hdc(), MM_TEXT);
    SetWindowOrgEx(button.Hdc(), 0, 0, nullptr);
    BitBlt(sheet.Hdc(), x + 4, y + 4, 23, 21, button.Hdc(), 0, 0, SRCCOPY);
    // 100 %: the model view's mapping.
    const int level = SaveDC(sheet.Hdc());
    SetViewportOrgEx(sheet.Hdc(), x + 10, y + 30, nullptr);
    Isotropic01mm(sheet.Hdc());
    const RECT full{0, 0, s->m_nDefaultWidth, s->m_nDefaultHeight};
    s->Draw(sheet.Dc(), &full);
    RestoreDC(sheet.Hdc(), level);
    // The first row again, turned by 30 degrees about its centre.
    if (i < 6) {
      const int turned = SaveDC(sheet.Hdc());
      SetViewportOrgEx(sheet.Hdc(), x + 10, 2 * (cell + 20) + 30, nullptr);
      Isotropic01mm(sheet.Hdc());
      s->Draw(sheet.Dc(), &full, 30, CPoint(full.right / 2, full.bottom / 2), 1);
      RestoreDC(sheet.Hdc(), turned);
    }
  }
  EXPECT_TRUE(kest::WriteBitmapPng(sheet.Bitmap(), KEST_SYMBOL_CONTACTS));
}
