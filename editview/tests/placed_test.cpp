// Placed texts: numbering in their places, the stacked layout, fitting a node
// to its centred texts and back, and moving a text to another place.
#include <gtest/gtest.h>

#include "fakes.h"

namespace {

// A device context is handed in, so the layout needs no window.
struct MemoryDC {
  MemoryDC() { dc.CreateCompatibleDC(nullptr); }
  CDC dc;
};

// c asks for number 0, which a already has, and gets 2, the next after a and b. Only the text
// whose number changed is written.
TEST(PlacedItems, NewTextWithATakenOrderNumberGoesLastAndIsWrittenBack) {
  fakes::Node n(CRect(0, 0, 100, 100));
  auto* a = new fakes::Text({10, 10}, 5, 0);
  auto* b = new fakes::Text({10, 10}, 5, 1);
  auto* c = new fakes::Text({10, 10}, 5, 0);
  n.NewPlacedItem(a);
  n.NewPlacedItem(b);
  n.NewPlacedItem(c);
  EXPECT_EQ(c->GetOrderNum(), 2);
  EXPECT_EQ(c->stores, std::vector<long>{0x400});
  EXPECT_TRUE(a->stores.empty());
  EXPECT_EQ(c->GetParentRep(), &n);
}

// The node is 100 high: the first text takes its 60, the second gets the remaining 40 and the
// third nothing. A place without texts answers with an empty rectangle.
TEST(PlacedItems, FittingTextsIntoANodeCutsTheirHeights) {
  MemoryDC m;
  fakes::Node n(CRect(0, 0, 100, 100));
  fakes::Text* t[3];
  for (short i = 0; i < 3; ++i) n.NewPlacedItem(t[i] = new fakes::Text({150, 60}, 5, i));
  n.UpdatePlacedItems(2, 0, &m.dc);
  EXPECT_EQ(t[0]->GetHeight(), 60);
  EXPECT_EQ(t[1]->GetHeight(), 40);
  EXPECT_EQ(t[2]->GetHeight(), 0);
  EXPECT_EQ(t[0]->GetWidth(), 100);  // limited to the node
  EXPECT_EQ(t[1]->GetBoundingRect().top, 60);
  EXPECT_EQ(n.GetPlacingRect(5), CRect(0, 0, 100, 100));
  EXPECT_EQ(n.GetPlacingRect(2), CRect(0, 0, 0, 0));
}

// The centre stays at x = 100. A text 300 wide gives 100 - 150 = -50 to 250; with 301 the odd unit
// goes to the right. A preferred width of 400 wins over a text of 100, while -1 leaves the width
// to the text. Position and size go out in a single write.
TEST(PlacedItems, FittingANodeToItsCentredTextsGrowsOrShrinksAroundItsCentre) {
  MemoryDC m;
  struct Case {
    int textWidth, preferred;
    CRect node;
  } cases[] = {
      {300, -1, {-50, 0, 250, 60}},
      {301, -1, {-50, 0, 251, 60}},
      {100, -1, {50, 0, 150, 60}},
      {100, 400, {-100, 0, 300, 60}},
  };
  for (const Case& c : cases) {
    fakes::Node n(CRect(0, 0, 200, 60));
    n.m_nPrefWidth = c.preferred;
    n.NewPlacedItem(new fakes::Text({c.textWidth, 60}, 5, 0));
    n.UpdatePlacedItems(1, 1, &m.dc);
    EXPECT_EQ(n.GetBoundingRect(), c.node) << c.textWidth << " " << c.preferred;
    EXPECT_EQ(n.stores, std::vector<long>{3}) << "position and size written";
  }
}

// The heights 20 + 20 + 10 make a block of 50, which ends at the node's top edge, 100, and so
// starts at 50. Alignment 1 centres, (100 - 31) / 2 = 34, and 2 goes to the right, 100 - 40 = 60.
// The update rectangle has to cover both the node and the block, or texts above the node would not
// be repainted.
TEST(PlacedItems, AlignmentAndStackingInsideTheBlock) {
  MemoryDC m;
  fakes::Node n(CRect(0, 100, 100, 200));
  auto* wide = new fakes::Text({100, 20}, 2, 0);
  auto* centred = new fakes::Text({31, 20}, 2, 1, 1);
  auto* right = new fakes::Text({40, 10}, 2, 2, 2);
  n.NewPlacedItem(wide);
  n.NewPlacedItem(centred);
  n.NewPlacedItem(right);
  n.UpdatePlacedItems(-1, 0, &m.dc);
  EXPECT_EQ(n.GetPlacingRect(2), CRect(0, 50, 100, 100));
  EXPECT_EQ(wide->GetBoundingRect(), CRect(0, 50, 100, 70));
  EXPECT_EQ(centred->GetBoundingRect(), CRect(34, 70, 65, 90));
  EXPECT_EQ(right->GetBoundingRect(), CRect(60, 90, 100, 100));
  EXPECT_EQ(n.GetUpdateRect(), CRect(0, 50, 100, 200));
  UINT hit = 0;
  EXPECT_EQ(n.PlacedItemHit(CPoint(40, 75), hit), centred);
  EXPECT_EQ(hit, 6u);
  // This point is inside the node but on no text, so the hit code must be reset to 0.
  EXPECT_EQ(n.PlacedItemHit(CPoint(5, 150), hit), nullptr);
  EXPECT_EQ(hit, 0u);
  n.Move(CSize(5, 5));
  EXPECT_EQ(centred->GetBoundingRect(), CRect(39, 75, 70, 95));
  EXPECT_EQ(n.GetPlacingRect(2), CRect(5, 55, 105, 105));
}

TEST(PlacedItems, MovingATextToAnotherPlaceRenumbersBothPlaces) {
  fakes::Node n(CRect(0, 0, 100, 100));
  fakes::Text* t[3];
  for (short i = 0; i < 3; ++i) n.NewPlacedItem(t[i] = new fakes::Text({10, 10}, 5, i));
  auto* other = new fakes::Text({10, 10}, 8, 0);
  n.NewPlacedItem(other);
  // With -1 the text goes last in its new place, after the one already there. The gap it leaves is
  // closed, so t[2] drops from 2 to 1.
  EXPECT_EQ(n.ChangePlacedItemPort(t[1], 8, -1), 1);
  EXPECT_EQ(t[0]->GetOrderNum(), 0);
  EXPECT_EQ(t[2]->GetOrderNum(), 1);
  EXPECT_EQ(t[1]->GetPlace(), 8);
  EXPECT_EQ(t[1]->GetOrderNum(), 1);
  EXPECT_EQ(n.GetPlacedItems().at(5).size(), 2u);
  EXPECT_EQ(n.GetPlacedItems().at(8).at(1), t[1]);
  // A text that is not placed here under its place and number.
  fakes::Text stranger({10, 10}, 5, 7);
  EXPECT_EQ(n.ChangePlacedItemPort(&stranger, 8, -1), 0);
}

TEST(PlacedItems, ARefusedWriteOfTheNewPlaceIsReported) {
  fakes::Node n(CRect(0, 0, 100, 100));
  auto* a = new fakes::Text({10, 10}, 5, 0, 0, 0x100);
  auto* b = new fakes::Text({10, 10}, 5, 1);
  n.NewPlacedItem(a);
  n.NewPlacedItem(b);
  // The text refuses the mask 0x100, and 0 reports that. The caller cannot take 0 to mean that
  // nothing changed: here a has moved and b has become number 0.
  EXPECT_EQ(n.ChangePlacedItemPort(a, 2, -1), 0);
  // The steps still ran, so the maps match what the text now says.
  EXPECT_EQ(a->GetPlace(), 2);
  EXPECT_EQ(n.GetPlacedItems().at(2).at(0), a);
  EXPECT_EQ(n.GetPlacedItems().at(5).at(0), b);
}

TEST(PlacedItems, ARepresentationWithoutTextsOnlyResetsItsUpdateRect) {
  MemoryDC m;
  fakes::Node n(CRect(0, 0, 100, 100));
  n.SetUpdateRect(CRect(-5, -5, 200, 200));
  // With no texts there is nothing to fit to, so the node keeps its size and the oversized update
  // rectangle returns to the bounds.
  n.UpdatePlacedItems(1, 1, &m.dc);
  EXPECT_EQ(n.GetUpdateRect(), CRect(0, 0, 100, 100));
  UINT hit = 9;
  EXPECT_EQ(n.PlacedItemHit(CPoint(5, 5), hit), nullptr);
  EXPECT_EQ(n.FindTxtItem(1), nullptr);
}

}  // namespace
