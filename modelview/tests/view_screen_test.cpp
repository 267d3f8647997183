// The model view on a real display: a model of the demonstration method's
// kinds of items opened in the test application, painted by the window
// system, and kept as a picture of what the user sees.
#include <ComCreate.h>
#include <YSymbol.h>
#include <modeldoc/UpdateHints.h>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

class ScreenTest : public ModelViewTest {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    // The shipped method supplies the symbol pictures; the shared symbols keep them.
    IUnknown* shipped = kest::testing::CreateByProgId<IUnknown>(u"KEST.METHODE.4", IID_IUnknown);
    ASSERT_NE(nullptr, shipped);
    for (long n : {1L, 2L, 3L, 61L, 405L}) YSymbol::GetSymbolStatic(n, shipped);
    shipped->Release();
  }
};

TEST_F(ScreenTest, ModelViewShowsTheModelOnTheScreen) {
  method.targetMark = 61;
  B_ObjOcc start = NewObject("Order received", 1, {200, 500}, {400, 250});
  B_ObjOcc check = NewObject("Check order", 2, {1000, 500}, {400, 250});
  B_ObjOcc ship = NewObject("Ship goods", 3, {1800, 500}, {400, 250});
  NewCxn(start, check, {{600, 625}, {1000, 625}});
  NewCxn(check, ship, {{1400, 625}, {1800, 625}});
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  Iface(v)->AddSelectedRep(Item(v, check));
  v->UpdateWindow();
  kest::wm::AdvanceAndPump(100);
  GdiFlush();
  ASSERT_TRUE(kest::wm::WriteWindowPng(app->m_pMainWnd->m_hWnd, KEST_VIEW_SCREENSHOT));

  // The symbols are on the screen where the model puts them; the canvas beside
  // them shows no more than the grid's dots.
  auto inkIn = [&](CRect model) {
    CRect c = model;
    v->TransformToClientKoords(c);
    c.NormalizeRect();
    int ink = 0;
    for (int y = c.top; y < c.bottom; y += 2)
      for (int x = c.left; x < c.right; x += 2) ink += kest::wm::ClientPixel(v->m_hWnd, CPoint(x, y)) != RGB(255, 255, 255);
    return ink;
  };
  const int symbol = inkIn(RepOf(v, start)->GetBoundingRect());
  EXPECT_GT(symbol, 100);
  EXPECT_GT(inkIn(RepOf(v, check)->GetBoundingRect()), 100);
  EXPECT_LT(inkIn(CRect(200, 950, 600, 1100)), symbol / 4);
}

// The name of the selected object renamed in place: the box stands over the
// name text, shown with its text, until the edit ends.
TEST_F(ScreenTest, NameEditorOpensOverTheNameText) {
  method.targetMark = 61;
  B_ObjOcc start = NewObject("Order received", 1, {200, 500}, {400, 250});
  B_ObjOcc check = NewObject("Check order", 2, {1000, 500}, {400, 250});
  NewCxn(start, check, {{600, 625}, {1000, 625}});
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  IModelView* mv = Iface(v);
  mv->AddSelectedRep(Item(v, check));
  CRect nameRect = RepOf(v, check)->FindTxtItem(kest::testing::kText)->GetBoundingRect();
  v->TransformToClientKoords(nameRect);
  nameRect.NormalizeRect();
  bool shown = false;
  CString text;
  CRect box;
  app->whenIdle = [&] {
    kest::wm::AdvanceAndPump(100);  // the box shows itself after a moment
    v->UpdateWindow();
    v->m_directEdit.UpdateWindow();
    GdiFlush();
    shown = v->m_directEdit.IsWindowVisible() != FALSE;
    v->m_directEdit.GetWindowText(text);
    v->m_directEdit.GetWindowRect(&box);
    v->ScreenToClient(&box);
    EXPECT_TRUE(kest::wm::WriteWindowPng(app->m_pMainWnd->m_hWnd, KEST_VIEW_EDIT_SCREENSHOT));
    v->m_directEdit.CancelEdit();
  };
  EXPECT_EQ(0, mv->StartDirectEdit());
  EXPECT_TRUE(shown);
  EXPECT_EQ("Check order", std::string(text.GetString()));
  CRect overlap;
  EXPECT_TRUE(overlap.IntersectRect(&box, &nameRect)) << "the box covers the name text";
  EXPECT_FALSE(v->m_directEdit.IsEditing());
}

}  // namespace
}  // namespace viewtest2
