// What the view paints: a part of the window repainted after a change shows
// what a repaint of the whole window shows, and a connection is a line, never
// a filled area, whatever symbols its ends have.
#include <RepDrawing.h>
#include <modeldoc/UpdateHints.h>

#include <vector>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

class PaintTest : public ModelViewTest {
 protected:
  static std::vector<COLORREF> Pixels(YModelView* v, CRect const& r) {
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(kest::wm::ClientPixel(v->m_hWnd, CPoint(x, y)));
    return out;
  }
  static CRect ClientRect(YModelView* v, CRect model) {
    v->TransformToClientKoords(model);
    model.NormalizeRect();
    return model;
  }
};

// The other view places the object and announces it; the receiving view
// invalidates what the object will cover, and only that is painted. Sizes and
// zooms where the mapping does not come out in whole pixels.
TEST_F(PaintTest, ObjectAnnouncedAsNewIsPaintedWhole) {
  struct Case {
    short zoom;
    bPosition_t at, size;
  };
  const Case cases[] = {
      {100, {100, 300}, {400, 200}},
      {100, {613, 297}, {397, 203}},
      {75, {111, 605}, {401, 199}},
      {150, {607, 601}, {399, 201}},
  };
  NewObject("Order received", 12, {0, 0});
  for (const Case& c : cases) {
    model.Scale(c.zoom);
    YModelView* sender = Open();
    YModelView* v = Open();
    ASSERT_NE(nullptr, v);
    v->UpdateWindow();
    B_ObjOcc placed = NewObject("Ship", 14, c.at, c.size);
    sender->AnnounceToOthers(kHintItemNew, &placed);
    YHasPlacingRep* rep = RepOf(v, placed);
    ASSERT_NE(nullptr, rep);
    v->UpdateWindow();  // what the hint invalidated, and nothing else
    CRect around = ClientRect(v, rep->GetUpdateRect());
    around.InflateRect(6, 6);
    const std::vector<COLORREF> part = Pixels(v, around);
    v->Invalidate();
    v->UpdateWindow();
    const std::vector<COLORREF> whole = Pixels(v, around);
    int differ = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (part[i] == whole[i]) continue;
      if (differ++ == 0) {
        firstX = around.left + static_cast<int>(i) % around.Width();
        firstY = around.top + static_cast<int>(i) / around.Width();
      }
    }
    EXPECT_EQ(0, differ) << "zoom " << c.zoom << ", object at " << c.at.x << "," << c.at.y << " size " << c.size.x
                         << "x" << c.size.y << ": first unpainted pixel at " << firstX << "," << firstY
                         << " of the area " << around.left << "," << around.top << "-" << around.right << ","
                         << around.bottom;
  }
}

// The open lays every text out in one context of the window: each comes out
// where a layout of its own owner, in a context of its own, puts it.
TEST_F(PaintTest, TextsLaidOutAtOpenAreWhereTheirOwnersLayoutPutsThem) {
  model.Scale(75);
  std::vector<B_ObjOcc> objects;
  for (int i = 0; i < 6; ++i)
    objects.push_back(NewObject(i % 2 ? "Check order" : "Order received and booked", 12 + i % 3,
                                {i * 500 + 3, (i % 3) * 400 + 7}, {380 + 7 * i, 190 + 3 * i}));
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  for (const B_ObjOcc& occ : objects) {
    YHasPlacingRep* rep = RepOf(v, occ);
    ASSERT_NE(nullptr, rep);
    std::vector<CRect> atOpen, own;
    reps::ForEachPlaced(rep->GetPlacedItems(), [&](YPlaceableRep* t) { atOpen.push_back(t->GetBoundingRect()); });
    rep->UpdatePlacedItems(v->GetCenterTextAlign(), 0, nullptr);
    reps::ForEachPlaced(rep->GetPlacedItems(), [&](YPlaceableRep* t) { own.push_back(t->GetBoundingRect()); });
    ASSERT_FALSE(atOpen.empty());
    EXPECT_FALSE(atOpen.front().IsRectEmpty());
    EXPECT_EQ(own, atOpen);
  }
}

// The fake method's symbols have no pictures: the connection's end mark is
// one of them. Along the connection, beside the line, only the background.
TEST_F(PaintTest, ConnectionToAnEndMarkWithoutPictureIsALineOnly) {
  constexpr COLORREF kBackground = 0xC0C0C0;
  model.SetGraphics(0, 0, 50, 100, 0, kBackground);
  B_ObjOcc a = NewObject("Order received", 12, {0, 0});
  B_ObjOcc b = NewObject("Check order", 13, {1400, 0});
  NewCxn(a, b, {{400, 100}, {1400, 100}});
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  v->Invalidate();
  v->UpdateWindow();
  const CPoint from = ClientOf(v, {400, 100}), to = ClientOf(v, {1400, 100});
  ASSERT_GT(to.x - from.x, 40);
  int line = 0, besides = 0;
  for (int x = from.x + 4; x < to.x - 4; ++x) {
    line += kest::wm::ClientPixel(v->m_hWnd, CPoint(x, from.y)) != kBackground ? 1 : 0;
    for (int dy : {-12, -6, 6, 12})
      besides += kest::wm::ClientPixel(v->m_hWnd, CPoint(x, from.y + dy)) != kBackground ? 1 : 0;
  }
  EXPECT_EQ(to.x - from.x - 8, line) << "the line is drawn all along";
  EXPECT_EQ(0, besides) << "nothing is drawn beside the line";
}

}  // namespace
}  // namespace viewtest2
