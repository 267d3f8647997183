// Deleting the selection and the drawing order: what the model and both views
// hold afterwards, on success and when the model refuses.
#include "EditFixture.h"

namespace edittest {
namespace {

// Only A is selected, while one connection leaves it and another arrives, so both directions are
// covered. Of the five representations, B and C remain. The model sees a single delete call and
// the other view is told once.
TEST_F(EditTest, DeletingAnObjectFreesItsUnselectedConnections) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0}), c = NewObject("C", {0, 1000});
  NewCxn(a, b, {{400, 100}, {1000, 100}});
  NewCxn(c, a, {{200, 1000}, {200, 200}});
  Build();
  v1.Select({v1.ObjOf(a)});
  v1.DeleteSelectedItems();
  EXPECT_EQ(2u, v1.m_reps.size());
  EXPECT_EQ(2u, v2.m_reps.size());
  EXPECT_EQ(2u, v1.m_pGraph->m_nodes.size());
  EXPECT_TRUE(v1.m_pGraph->m_edges.empty());
  EXPECT_TRUE(v1.m_selection.empty());
  EXPECT_EQ((std::vector<std::string>{"obj"}), doc->deletes) << "the connections go with their object";
  EXPECT_EQ(1, doc->Hints(kHintItemChanged3));
  EXPECT_EQ(0, doc->Depth());
  // TearDown counts the representations: none of the connections leaked.
}

TEST_F(EditTest, SelectedConnectionsAreDeletedBeforeTheirObject) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0});
  B_CxnOcc ab = NewCxn(a, b, {{400, 100}, {1000, 100}}), ba = NewCxn(b, a, {{1000, 150}, {400, 150}});
  Build();
  // The object is put first in the selection on purpose: the expected calls still have both
  // connections ahead of it, so the order cannot come from the order of selecting.
  v1.Select({v1.ObjOf(a), v1.CxnOf(ab), v1.CxnOf(ba)});
  v1.DeleteSelectedItems();
  EXPECT_EQ((std::vector<std::string>{"cxn", "cxn", "obj"}), doc->deletes);
  ASSERT_EQ(3u, doc->hints.size());
  std::set<uint32_t> told;
  for (const Hint& h : doc->hints) told.insert(h.oid);
  EXPECT_EQ(3u, told.size()) << "each deleted occurrence is announced once";
  EXPECT_EQ(1u, v2.m_reps.size());
  EXPECT_EQ(1u, Occurrences());
}

// The model keeps every occurrence after a refused delete, so both views
// show all of them again, and what this view had taken out is freed.
TEST_F(EditTest, RefusedDeleteLeavesTheModelAndBothViewsWhole) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0});
  B_CxnOcc ab = NewCxn(a, b, {{400, 100}, {1000, 100}});
  B_TextOcc note = db->CreateTextOcc(model, fss, {500, 800});
  Build();
  for (auto [slot, nth] : {std::pair{kSlotDeleteObjOcc, 1}, {kSlotDeleteTextOcc, 1}}) {
    SCOPED_TRACE(slot);
    // The refused call is given by its running number, and the counters go on from round to round,
    // so the count so far is added. The first round stops at the object, the second at the text,
    // which is selected as the last representation in the list.
    doc->refuseNth = {{slot, doc->callCount[slot] + nth}};
    v1.Select({v1.CxnOf(ab), v1.ObjOf(a), v1.m_reps.back()});
    v1.DeleteSelectedItems();
    EXPECT_EQ(4u, Occurrences());
    EXPECT_EQ(4u, v1.m_reps.size());
    EXPECT_EQ(4u, v2.m_reps.size());
    EXPECT_EQ(1u, v1.m_pGraph->m_edges.size());
    EXPECT_EQ(0, doc->Depth());
    EXPECT_TRUE(doc->NoLocksHeld());
    v1.ClearSelectedReps();
  }
  (void)note;
}

TEST_F(EditTest, DrawingOrderFollowsWhatTheModelRecorded) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {100, 0}), c = NewObject("C", {200, 0});
  Build();
  // Spells the drawing order as letters, the rearmost first. The cast needs no null check because
  // this model holds objects only.
  auto order = [&](EditView& v) {
    std::string s;
    for (YHasPlacingRep* r : v.m_reps) {
      auto* o = dynamic_cast<YModelObjRep*>(r);
      s += o->GetOcc() == a ? "a" : o->GetOcc() == b ? "b" : "c";
    }
    return s;
  };
  // The rows build on each other, so their order matters: abc becomes bca when A goes last, bca
  // becomes bac when C moves one place on, and bac becomes cba when C goes first. The rows between
  // expect the order before them unchanged.
  struct Row {
    const char* name;
    B_ObjOcc* first;
    int mode;
    bool refused;
    const char* expect;
  } rows[] = {
      {"to the front", &a, 2, false, "bca"},
      {"a refused move changes nothing", &b, 2, true, "bca"},
      {"one step back from the back: nothing", &b, 3, false, "bca"},
      {"one step forward from last but one", &c, 4, false, "bac"},
      {"to the back", &c, 1, false, "cba"},
      {"another mode: nothing", &a, 5, false, "cba"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    doc->refuse.clear();
    if (r.refused) doc->refuse = {kSlotMoveOcc};
    v1.ClearSelectedReps();
    v1.Select({v1.ObjOf(*r.first)});
    v1.ChangeObjHierarchy(r.mode);
    EXPECT_EQ(r.expect, order(v1));
    // The second view is built again from the model before its order is read.
    v2.ConvertGraph();
    EXPECT_EQ(r.expect, order(v2)) << "the stored order is the same";
    EXPECT_TRUE(doc->NoLocksHeld());
  }
  v1.ClearSelectedReps();
  // Emptied first, so that an entry can only come from the call below.
  doc->held.clear();
  v1.ChangeObjHierarchy(2);
  EXPECT_TRUE(doc->held.empty()) << "an empty selection takes no lock";
}

}  // namespace
}  // namespace edittest
