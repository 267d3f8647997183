// The model representations against a test database: what each mask bit
// reads and writes, where a store stops, where texts go, and the line styles.
#include <YSymbol.h>

#include <functional>

#include "CxnStyleCache.h"
#include "RepsFixture.h"

namespace repstest {
namespace {

// One row checks up to two directions for a mask bit, from the database to the representation and
// back. An empty function pair skips that direction, as for 0x8000, which is only read here, and
// 0x4000, which is only written.
struct ObjCase {
  const char* name;
  long bit;
  std::function<void(B_ObjOcc&)> changeDb;      // a change made behind the representation's back
  std::function<bool(YModelObjRep&)> seesDb;     // the representation shows it after UpdateFromDb(bit)
  std::function<void(YModelObjRep&)> changeRep;  // a change made in the representation
  std::function<bool(B_ObjOcc&)> stored;         // the database holds it after StoreToDb(bit)
};

TEST_F(RepsTest, ObjectReadsAndWritesEachMaskBit) {
  // The second change of a row starts from the values the first one read. For the position, the
  // object is read at (500, 600) and moved by (10, 20), so (510, 620) must be stored.
  const ObjCase cases[] = {
      {"position", 0x1, [](B_ObjOcc& o) { o.Position({500, 600}); },
       [](YModelObjRep& r) { return r.GetBoundingRect() == CRect(500, 600, 900, 800); },
       [](YModelObjRep& r) { r.Move(CSize(10, 20)); },
       [](B_ObjOcc& o) { return o.Position() == bPosition_t{510, 620}; }},
      {"size", 0x2, [](B_ObjOcc& o) { o.Size({300, 300}); },
       [](YModelObjRep& r) { return r.GetBoundingRect().Size() == CSize(300, 300); },
       [](YModelObjRep& r) {
         // The size read before is 300 x 300, so moving the right edge by 50 must store a width of
         // 350.
         CRect b = r.GetBoundingRect();
         b.right += 50;
         r.SetBoundingRect(b);
       },
       [](B_ObjOcc& o) { return o.Size().x == 350; }},
      {"fill", 0x4, [](B_ObjOcc& o) { o.Brush(bBrush_t{{1, 0x00FF00, 0, 0}}); },
       [](YModelObjRep& r) { return r.GetBrush()[1] == 0x00FF00; },
       [](YModelObjRep& r) { r.SetBrush(bBrush_t{{1, 0x123456, 0, 0}}); },
       [](B_ObjOcc& o) { return o.Brush()[1] == 0x123456; }},
      {"pen", 0x8, [](B_ObjOcc& o) { o.Pen(bPen_t{{1, 0xFF, 0, 3}}); },
       [](YModelObjRep& r) { return r.GetPen()[3] == 3; },
       [](YModelObjRep& r) { r.SetPen(bPen_t{{1, 0xAA, 2, 5}}); },
       [](B_ObjOcc& o) { return o.Pen() == bPen_t{{1, 0xAA, 2, 5}}; }},
      {"symbol", 0x10, [](B_ObjOcc& o) { o.SymbolNum(44); },
       [](YModelObjRep& r) { return r.GetSymbol()->m_lSymbolNum == 44; },
       [](YModelObjRep& r) { r.SetSymbol(YSymbol::GetSymbolStatic(45, nullptr)); },
       [](B_ObjOcc& o) { return o.SymbolNum() == 45; }},
      {"active", 0x8000, [](B_ObjOcc& o) { o.Active(0); }, [](YModelObjRep& r) { return r.m_bActive == FALSE; },
       nullptr, nullptr},
      {"active written by 0x4000", 0x4000, nullptr, nullptr, [](YModelObjRep& r) { r.m_bActive = FALSE; },
       [](B_ObjOcc& o) { return o.Active() == 0; }},
  };
  for (const ObjCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each row keeps a change made for one bit from satisfying the check of
    // another.
    B_ObjOcc occ = NewObject("Check order", 12, {100, 200});
    std::unique_ptr<YModelObjRep> rep(ObjProto()->CreateFromPrototype(occ));
    if (c.changeDb) {
      c.changeDb(occ);
      // Only the bit under test is passed, so the value must be read because of that bit.
      rep->UpdateFromDb(c.bit);
      EXPECT_TRUE(c.seesDb(*rep));
    }
    if (c.changeRep) {
      c.changeRep(*rep);
      EXPECT_EQ(1, rep->StoreToDb(c.bit));
      EXPECT_TRUE(c.stored(occ));
    }
  }
}

TEST_F(RepsTest, ObjectReadsShadingAlwaysAndTheMarkerOfLinkedModels) {
  B_ObjOcc occ = NewObject("Linked", 12, {100, 200});
  // Shading and link are set before the representation exists, because creating it from the
  // prototype does the reading; no update follows.
  occ.Shaded(1);
  B_ObjDef def;
  def.transform(occ.Definition(0));
  def.LinkModel(db->CreateModel(1, group));
  std::unique_ptr<YModelObjRep> rep(ObjProto()->CreateFromPrototype(occ));
  EXPECT_EQ(1, rep->IsShaded());
  EXPECT_EQ(1, rep->HasLinkedModels());
  // The shadow and the marker widen what a redraw must cover.
  EXPECT_GE(rep->GetUpdateRect().right, rep->GetBoundingRect().right + 64);
  EXPECT_GE(rep->GetUpdateRect().bottom, rep->GetBoundingRect().bottom + 15);
}

TEST_F(RepsTest, ObjectStoreWritesShadingFirstAndStopsAtTheFirstRefusal) {
  B_ObjOcc occ = NewObject("Refused", 12, {100, 200});
  std::unique_ptr<YModelObjRep> rep(ObjProto()->CreateFromPrototype(occ));
  rep->SetBrush(bBrush_t{{1, 0x111111, 0, 0}});
  rep->Move(CSize(5, 5));
  // The refusal sits in the middle of the three requested parts, so the test sees one part written
  // before it and one never reached.
  doc->refuseSlot = kSlotSetObjOccSize;
  EXPECT_EQ(0, rep->StoreToDb(0x1 | 0x2 | 0x4));
  // Shading is written although the mask has no bit for it. The list ends with the refused size,
  // so no call for the brush was made.
  EXPECT_EQ((std::vector<int>{kSlotSetObjOccShaded, kSlotSetObjOccPosition, kSlotSetObjOccSize}), doc->calls);
  EXPECT_EQ((bPosition_t{105, 205}), occ.Position()) << "what came before the refusal stays written";
  EXPECT_NE(0x111111, occ.Brush()[1]);
}

TEST_F(RepsTest, ObjectFilteredOutByTheMethodIsInertAndCannotBeHit) {
  method.hiddenObjTypes = {kObjType};
  B_ObjOcc occ = NewObject("Hidden", 12, {100, 200});
  std::unique_ptr<YModelObjRep> rep(ObjProto()->CreateFromPrototype(occ));
  EXPECT_EQ(bsInert, rep->GetBaseState());
  // The point lies inside the object's rectangle (100, 200, 500, 400), so the miss comes from the
  // inert state and not from the position.
  EXPECT_EQ(0u, rep->IsClicked(CPoint(300, 300), 0, nullptr, nullptr));
  method.hiddenObjTypes.clear();
  // A second representation is made, since this one is created after the filter is lifted and so
  // starts in the normal state.
  std::unique_ptr<YModelObjRep> shown(ObjProto()->CreateFromPrototype(occ));
  EXPECT_EQ(bsNormal, shown->GetBaseState());
}

// Subclass access to the place table of objects.
class PlacingObj : public YModelObjRep {
 public:
  using YModelObjRep::YModelObjRep;
  using YObjOccRepresentation::MovePlaceRectToPosition;
};

// The text is 40 x 20 and keeps a gap of 10 to the object. Place 1 gives x = 100 - 40 - 10 = 50
// and y = 200 - 20 - 10 = 170; place 2 centres it, x = 300 - 20 = 280. Shading pushes place 6 from
// 510 to 524 and puts place 9 at 500 + 20 and 400 + 20, while place 7 stays where it is.
TEST_F(RepsTest, TextBlocksStandAroundTheObjectByPlaceCode) {
  B_ObjOcc occ = NewObject("Placed", 12, {100, 200}, {400, 200});  // B = (100, 200, 500, 400)
  struct Row {
    short place;
    int shaded;
    CPoint topLeft;
  } rows[] = {
      {1, 0, {50, 170}}, {2, 0, {280, 170}}, {3, 0, {510, 170}}, {4, 0, {50, 290}}, {5, 0, {280, 290}},
      {6, 0, {510, 290}}, {6, 1, {524, 290}}, {7, 0, {50, 410}}, {7, 1, {50, 410}}, {8, 1, {280, 420}},
      {9, 1, {520, 420}}, {0, 0, {0, 0}},  // no place defined: the rectangle stays
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.place);
    PlacingObj rep(&view, occ, method.Unknown(), doc.get());
    occ.Shaded(r.shaded);
    // The shading was changed after the representation was built, so it has to be read again
    // before the place is computed.
    rep.UpdateFromDb(-1);
    // The rectangle starts at the origin, so for place 0 an unchanged corner of (0, 0) shows that
    // nothing was moved.
    CRect text(0, 0, 40, 20);
    rep.MovePlaceRectToPosition(text, r.place);
    EXPECT_EQ(r.topLeft, text.TopLeft());
  }
}

TEST_F(RepsTest, ConnectionReadsItsRouteAndPenAndStoresPointsBeforePen) {
  B_ObjOcc a = NewObject("A", 12, {0, 0}), b = NewObject("B", 12, {1000, 0});
  B_CxnOcc cxn = NewCxn(a, b, {{400, 100}, {700, 100}, {700, 300}, {1000, 300}});
  cxn.Pen(bPen_t{{1, 0xFF0000, 0, 2}});
  std::unique_ptr<YModelCxnRep> rep(CxnProto()->CreateFromPrototype(cxn));
  EXPECT_EQ(4u, rep->GetEdgePointList().size());
  EXPECT_EQ(2, rep->GetPen()[3]);
  // The points span 400 to 1000 and 100 to 300; 10 units are added on each side.
  EXPECT_EQ(CRect(390, 90, 1010, 310), rep->GetBoundingRect()) << "the route with its hit margin";

  rep->EditablePoints().back() = CPoint(1000, 320);
  rep->SetPen(bPen_t{{1, 0x00FF00, 0, 4}});
  // With both bits set, the points go first. Their refusal must end the store with 0, leaving the
  // pen at its old width of 2.
  doc->refuseSlot = kSlotSetCxnOccPoints;
  EXPECT_EQ(0, rep->StoreToDb(0x800 | 0x1000));
  EXPECT_EQ(2, cxn.Pen()[3]) << "a refused route leaves the pen unwritten";
  doc->refuseSlot = 0;
  // The representation still holds both edits after the failed store, so the same call now writes
  // them without setting them again.
  EXPECT_EQ(1, rep->StoreToDb(0x800 | 0x1000));
  std::list<bPosition_t> stored;
  cxn.GetPoints(stored);
  EXPECT_EQ((bPosition_t{1000, 320}), stored.back());
  EXPECT_EQ(4, cxn.Pen()[3]);
}

TEST_F(RepsTest, LineStylesAreLookedUpOncePerKindAndNameTheEndSymbols) {
  // The cache outlives a single test, so entries left by an earlier one would lower the lookups
  // counted below.
  CxnStyleCache::Clear();
  B_ObjOcc a = NewObject("A", 12, {0, 0}), b = NewObject("B", 13, {1000, 0}), c = NewObject("C", 13, {0, 1000});
  B_CxnOcc ab = NewCxn(a, b, {{400, 100}, {1000, 100}}), cb = NewCxn(c, b, {{200, 1000}, {1000, 150}});
  B_CxnOcc ba = NewCxn(b, a, {{1000, 120}, {400, 120}});
  std::unique_ptr<YModelCxnRep> r1(CxnProto()->CreateFromPrototype(ab)), r2(CxnProto()->CreateFromPrototype(ab));
  std::unique_ptr<YModelCxnRep> r3(CxnProto()->CreateFromPrototype(ba));
  // Three representations are built: two for the connection from 12 to 13 share a lookup, and the
  // one from 13 to 12 needs its own. Direction is therefore part of what tells styles apart.
  EXPECT_EQ(2, method.ruleStyleLookups) << "the same symbols and type share one lookup";
  EXPECT_EQ(2u, CxnStyleCache::Size());
  ASSERT_NE(nullptr, r1->GetTargetSymbol());
  EXPECT_EQ(kTargetMark, r1->GetTargetSymbol()->m_lSymbolNum);
  // An end for which the style names no symbol gives a null pointer, which callers have to expect.
  EXPECT_EQ(nullptr, r1->GetSourceSymbol());
  (void)cb;
}

TEST_F(RepsTest, AttributeTextReadsOnlyOnceItsOwnerTakesIt) {
  B_ObjOcc occ = NewObject("Approve order", 12, {100, 200});
  std::list<B_AttrOcc> attrs;
  occ.GetAttrOccs(attrs, 0);
  ASSERT_EQ(1u, attrs.size());
  B_AttrOcc attr = attrs.front();
  attr.Alignment(1);
  // No owner takes this one, so the test keeps it in a unique_ptr. It has no text yet and reports
  // place 5, although the database already holds other values.
  std::unique_ptr<YModelTxtRep> loose(TxtProto()->CreateFromPrototype(&attr));
  EXPECT_TRUE(loose->GetValueText().IsEmpty());
  EXPECT_EQ(5, loose->GetPlace());

  std::unique_ptr<YModelObjRep> owner(ObjProto()->CreateFromPrototype(occ));
  auto* text = TxtProto()->CreateFromPrototype(&attr);
  // Being taken triggers the reading: value, place 8, alignment and font are available from here
  // on. The owner also takes over the pointer.
  owner->NewPlacedItem(text);
  EXPECT_STREQ("Approve order", text->GetValueText());
  EXPECT_EQ(8, text->GetPlace());
  EXPECT_EQ(1, text->GetAlign());
  EXPECT_NE(nullptr, text->GetFont());

  B_ObjDef def;
  def.transform(occ.Definition(0));
  // The name belongs to the definition, not to the occurrence, so the change is made and stored
  // there.
  B_AttrDef name = def.FindAttrDef(kest::testing::kText, language);
  name.ValueAsString("Check order");
  name.Store();
  owner->UpdateFromDb(0x40);  // handed on to the placed texts
  EXPECT_STREQ("Check order", text->GetValueText());
}

TEST_F(RepsTest, AttributeTextStoresPlaceBeforeAlignmentAndItsRectangles) {
  B_ObjOcc occ = NewObject("Ship", 12, {100, 200});
  std::list<B_AttrOcc> attrs;
  occ.GetAttrOccs(attrs, 0);
  std::unique_ptr<YModelObjRep> owner(ObjProto()->CreateFromPrototype(occ));
  auto* text = TxtProto()->CreateFromPrototype(&attrs.front());
  owner->NewPlacedItem(text);
  short place = 2;
  text->SetPlace(place);
  text->SetAlign(2);
  // Drops earlier calls, so the comparison below sees only those of this store.
  doc->calls.clear();
  // The mask 0x300 joins two bits, one for the place and one for the alignment; the place must be
  // written first.
  EXPECT_EQ(1, text->StoreToDb(0x300));
  EXPECT_EQ((std::vector<int>{kSlotSetAttrOccPort, kSlotSetAttrOccAlignment}), doc->calls);
  EXPECT_EQ(2, attrs.front().Port());
  EXPECT_EQ(2, attrs.front().Alignment());

  CRect r(0, 0, 100, 20);
  text->SetNewRect(r);
  // The redraw area is 20 units larger on each side: 0 - 20 = -20, 100 + 20 = 120 and 20 + 20 =
  // 40.
  EXPECT_EQ(CRect(-20, -20, 120, 40), text->GetUpdateRect());
  // Hit only while its owner is selected.
  EXPECT_EQ(0u, text->IsClicked(CPoint(10, 10), 0, nullptr, nullptr));
  // The text itself is not touched; the state of the owner alone turns the same point from a miss
  // into a hit.
  owner->SetBaseState(bsSelected);
  EXPECT_EQ(6u, text->IsClicked(CPoint(10, 10), 0, nullptr, nullptr));
  // The right edge at x = 100 is already outside, and the wider redraw area does not count for
  // hits.
  EXPECT_EQ(0u, text->IsClicked(CPoint(100, 10), 0, nullptr, nullptr));
}

}  // namespace
}  // namespace repstest
