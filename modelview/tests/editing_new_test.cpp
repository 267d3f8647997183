// New objects, free texts and connections: where they land, what the method
// adds to them, and that a refusal at any step leaves the model and both views
// as they were, with no lock, bracket or representation left behind.
#include "EditFixture.h"

namespace edittest {
namespace {

// Returns the first object occurrence in the model and skips other kinds, or an invalid one when
// there is none. It does not check that there is just one.
B_ObjOcc OnlyObject(B_Model const& model) {
  std::list<B_DbObject> occs;
  model.GetOccs(occs, 0);
  B_ObjOcc occ;
  for (auto& o : occs)
    if (occ.transform(o)) return occ;
  return B_ObjOcc();
}

TEST_F(EditTest, NewObjectWithoutNameTextIsShownAndAnnouncedAtOnce) {
  // With no place for a name there is nothing to type, so NewNode finishes at once without an
  // editor.
  method.namePlace.clear();
  method.symbolPlaces[{0, kDescAttr}] = 3;  // the description: at any symbol, top right
  Build();
  POINT at{300, 300};
  v1.NewNode(kSymbol, at);
  B_ObjOcc occ = OnlyObject(model);
  ASSERT_TRUE(occ.IsValid());
  EXPECT_EQ(0, doc->Depth());
  EXPECT_EQ(1, doc->ended);
  EXPECT_EQ(1, doc->Hints(kHintItemNew));
  EXPECT_EQ(v1.m_pBaseView, doc->hints.back().sender);
  ASSERT_NE(nullptr, v2.ObjOf(occ)) << "the other view shows the new object";
  ASSERT_NE(nullptr, v1.ObjOf(occ));
  EXPECT_NE(nullptr, v1.ObjOf(occ)->GetGraphNode());
  EXPECT_EQ(nullptr, v1.m_pNewItemRep);
  std::list<B_AttrOcc> attrs;
  occ.GetAttrOccs(attrs, 0);
  ASSERT_EQ(1u, attrs.size()) << "the method's description text, not the name";
  EXPECT_EQ(kDescAttr, attrs.front().AttrTypeNum());
  // The place given in symbolPlaces comes back as the port of the text.
  EXPECT_EQ(3, attrs.front().Port());
  EXPECT_EQ(0, occ.Brush()[0]);
  EXPECT_EQ(0, occ.Shaded());
}

TEST_F(EditTest, NewObjectIsPlacedAroundThePointAndKeptInTheCanvas) {
  method.namePlace.clear();
  YSymbol* sym = YSymbol::GetSymbolStatic(kSymbol, nullptr);
  // The object is centred on the drop point, then moved into the canvas, which ends at 32700. For
  // width 400 dropped near 32600 the left edge would be 32400 and the right one 32800, so it moves
  // to 32300. At width 40000 the far edge wins over the left one: x becomes -7300 and is not
  // pushed back to 0.
  struct Row {
    const char* name;
    int dropX;  // model units
    int width;
    int expectX;
    bool fromDrop;  // expectX is relative to the model point dropped at
  } rows[] = {
      {"half the width left of the point, truncated", 500, 101, -50, true},
      {"pushed right when it would leave on the left", 300, 2000, 0, false},
      {"pulled back when it would pass the far edge", 32600, 400, 32300, false},
      {"wider than the canvas: its far edge at the limit", 20000, 40000, 32700 - 40000, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sym->m_nDefaultWidth = r.width;
    CPoint client(r.dropX, 3000);
    v1.TransformToClientKoords(client);
    // The way through client coordinates can round, so the expectation uses the point converted
    // back and not dropX itself.
    CPoint back = client;
    v1.TransformToModelKoords(back);
    POINT at{client.x, client.y};
    v1.NewNode(kSymbol, at);
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    B_ObjOcc occ;
    // Objects of earlier rows stay in the model; the newest is the last in the list.
    ASSERT_TRUE(occ.transform(occs.back()));
    EXPECT_EQ(r.fromDrop ? back.x + r.expectX : r.expectX, occ.Position().x);
    EXPECT_EQ(r.width, occ.Size().x);
  }
}

// A refusal after the definition exists leaves no object in the model, and
// the view neither shows nor announces one.
TEST_F(EditTest, RefusedNewObjectLeavesNothingBehind) {
  // The first slot fails while the occurrence is being made, the other two when it already exists,
  // so there the occurrence has to be taken out again along with its definition.
  for (int slot : {kSlotCreateObjOcc, kSlotSetObjOccBrush, kSlotSetObjOccShaded}) {
    SCOPED_TRACE(slot);
    doc->refuse = {slot};
    POINT at{300, 300};
    v1.NewNode(kSymbol, at);
    EXPECT_EQ(0u, Occurrences());
    std::list<B_DbObject> defs;
    // The definition belongs to the database and not to the model, so an empty model alone would
    // not show that it is gone.
    db->GetDefinitions(defs, kClsObjDef);
    EXPECT_TRUE(defs.empty());
    EXPECT_TRUE(v1.m_reps.empty());
    EXPECT_TRUE(doc->hints.empty());
    EXPECT_EQ(0, doc->Depth());
    EXPECT_TRUE(doc->NoLocksHeld());
  }
}

TEST_F(EditTest, RefusedLockCreatesNothing) {
  // The two locks are taken in this order, so the second round is the one where a lock already
  // held has to be returned.
  for (long kind : {kDocLockChange, kDocLockChangeInner}) {
    doc->refuseLock = {kind};
    POINT at{300, 300};
    v1.NewNode(kSymbol, at);
    tagPOINT t{300, 300};
    v1.NewFFT(t);
    EXPECT_EQ(0u, Occurrences());
    // No bracket may have been opened, which means that the locks come before it.
    EXPECT_EQ(0, doc->begun);
    EXPECT_TRUE(doc->NoLocksHeld()) << "lock 1 is given back when lock 2 is refused";
  }
}

// Creating and naming are two steps in one bracket: the locks are released in between, the bracket
// stays open, and a single end and a single hint cover both.
TEST_F(EditTest, NewObjectIsNamedThroughTheEditorAndCommittedOnce) {
  Build();
  short placeSeen = 0;
  v1.editor = [&](EditView& v) {
    placeSeen = v.m_nNewNamePlace;
    EXPECT_EQ(1, doc->Depth()) << "the bracket waits for the name";
    EXPECT_TRUE(doc->NoLocksHeld()) << "no lock is held while the user types";
    EXPECT_EQ(1, v.Type("Check invoice"));
  };
  POINT at{300, 300};
  v1.NewNode(kSymbol, at);
  EXPECT_EQ(8, placeSeen);
  EXPECT_EQ(0, doc->Depth());
  EXPECT_EQ(1, doc->ended);
  EXPECT_EQ(1, doc->Hints(kHintItemNew));
  B_ObjOcc occ = OnlyObject(model);
  B_ObjDef def;
  ASSERT_TRUE(def.transform(occ.Definition(0)));
  std::list<B_AttrOcc> attrs;
  occ.GetAttrOccs(attrs, 0);
  bool named = false;
  // The object may carry other texts too, so the name is found by its attribute type and read in
  // the data language.
  for (B_AttrOcc& a : attrs)
    if (a.AttrTypeNum() == kNameAttr) named = a.AttrDef(language).ValueAsString() == "Check invoice";
  EXPECT_TRUE(named);
  ASSERT_NE(nullptr, v2.ObjOf(occ));
  EXPECT_FALSE(v2.ObjOf(occ)->GetPlacedItems().empty()) << "the other view shows the name";
  EXPECT_EQ(nullptr, v1.m_pNewItemRep);
}

TEST_F(EditTest, NamePlaceOutsideTheGridAnchorsAtTheCentre) {
  // The values just below and just above the grid of places 1 to 9, whose centre is 5.
  for (int place : {0, 10}) {
    method.namePlace[kSymbol] = place;
    // Starts at a value that is no place, so an editor that never opened fails the check.
    short seen = -1;
    v1.editor = [&](EditView& v) {
      seen = v.m_nNewNamePlace;
      // Cancelling ends the naming, so no new item is pending when the next place is tried.
      v.Type("", 0);
    };
    POINT at{300, 300};
    v1.NewNode(kSymbol, at);
    EXPECT_EQ(5, seen);
  }
}

TEST_F(EditTest, NewFreeTextLandsFiveUnitsUpAndLeft) {
  method.attrTypes[9].maxLength = 200;
  Build();
  CPoint p(300, 300);
  v1.TransformToModelKoords(p);
  // Reads the model anew on each call and gives an invalid text unless the model holds exactly one
  // occurrence.
  auto text = [&] {
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    B_TextOcc t;
    if (occs.size() == 1) t.transform(occs.front());
    return t;
  };
  // The position is checked while the editor is open, because the text is already in the model
  // before anything is typed.
  v1.editor = [&](EditView& v) {
    ASSERT_TRUE(text().IsValid());
    EXPECT_EQ(p.x - 5, text().Position().x);
    EXPECT_EQ(p.y - 5, text().Position().y);
    EXPECT_EQ(1, v.Type("A note"));
  };
  tagPOINT at{300, 300};
  v1.NewFFT(at);
  ASSERT_TRUE(text().IsValid());
  EXPECT_EQ(0, doc->Depth());
  EXPECT_EQ(1, doc->Hints(kHintItemNew));
  EXPECT_EQ(1u, v2.m_reps.size()) << "the other view shows the free text";
}

TEST_F(EditTest, NewConnectionJoinsTheGraphAndIsAnnounced) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0});
  Build();
  // Added to the model after the views were built, so they do not know it yet; the call below has
  // to make the representation, the edge and the hint.
  B_CxnOcc cxn = NewCxn(a, b, {{400, 100}, {1000, 100}});
  v1.NewCxn(v1.ObjOf(a), v1.ObjOf(b), cxn);
  YModelCxnRep* rep = v1.CxnOf(cxn);
  ASSERT_NE(nullptr, rep);
  ASSERT_NE(nullptr, rep->GetGraphEdge());
  // The edge must run in the direction of the arguments, from a to b, and its nodes lead back to
  // the representations of the objects.
  EXPECT_EQ(v1.ObjOf(a), rep->GetGraphEdge()->GetSource()->m_element);
  EXPECT_EQ(v1.ObjOf(b), rep->GetGraphEdge()->GetTarget()->m_element);
  EXPECT_EQ(1, doc->Hints(kHintItemNew));
  EXPECT_NE(nullptr, v2.CxnOf(cxn));
  EXPECT_EQ(0, doc->begun) << "the creator of the connection holds the bracket";
}

TEST_F(EditTest, NewPointsOfAConnectionAreWrittenOrLeftAsTheyWere) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0});
  B_CxnOcc cxn = NewCxn(a, b, {{400, 100}, {1000, 100}});
  Build();
  YModelCxnRep* rep = v1.CxnOf(cxn);
  std::list<CPoint> bent{{400, 100}, {700, 100}, {700, 150}, {1000, 150}};
  // The refused round comes first because it expects the original two points, which the accepted
  // round overwrites.
  for (bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    doc->refuse.clear();
    if (refused) doc->refuse = {kSlotSetCxnOccPoints};
    // The caller takes the lock and SetNewEdgeListWithLock gives it back, whether the write
    // succeeds or is refused.
    ASSERT_TRUE(v1.InitLock(kDocLockChange));
    v1.SetNewEdgeListWithLock(v1.CxnOf(cxn), bent);
    EXPECT_TRUE(doc->NoLocksHeld());
    const auto expect = refused ? std::vector<CPoint>{{400, 100}, {1000, 100}}
                                : std::vector<CPoint>(bent.begin(), bent.end());
    EXPECT_EQ(expect, Points(cxn));
    // The model and the representation are compared separately, since a refused write must not
    // leave the view drawing the new bends.
    EXPECT_EQ(expect, Points(v1.CxnOf(cxn)));
    EXPECT_EQ(refused ? 0 : 1, doc->Hints(kHintItemChanged));
  }
  (void)rep;
  ASSERT_TRUE(v1.InitLock(kDocLockChange));
  v1.SetNewEdgeListWithLock(nullptr, bent);
  EXPECT_TRUE(doc->NoLocksHeld()) << "without a connection lock 1 is still given back";
}

TEST_F(EditTest, DefaultTextsOfAConnectionIncludeItsName) {
  // Three types are allocated but two have a place, so the description is left out and two texts
  // result, each with its place as the port.
  method.cxnAllocs = {kNameAttr, kDescAttr, 60};
  method.cxnPlaces = {{kNameAttr, 2}, {60, 7}};  // the description has no place
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0});
  B_CxnOcc cxn = NewCxn(a, b, {{400, 100}, {1000, 100}});
  v1.CreateDefaultAttrOccs(cxn);
  std::list<B_AttrOcc> attrs;
  cxn.GetAttrOccs(attrs, 0);
  std::map<long, short> places;
  for (B_AttrOcc& t : attrs) places[t.AttrTypeNum()] = t.Port();
  EXPECT_EQ((std::map<long, short>{{kNameAttr, 2}, {60, 7}}), places);

  B_TextOcc note = db->CreateTextOcc(model, fss, {0, 0});
  v1.CreateDefaultAttrOccs(note);
  // The list is emptied within the call, so the two texts of the connection cannot be mistaken for
  // texts of the note.
  note.GetAttrOccs(attrs = {}, 0);
  EXPECT_TRUE(attrs.empty()) << "a free text gets no default texts";
}

}  // namespace
}  // namespace edittest
