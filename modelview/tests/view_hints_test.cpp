// Several views of one model in step through the update hints, the selection
// handed from one view to another, the delete of a view's items, and what a
// view forgets when its representations go.
#include <YModelCxnRep.h>
#include <YModelSelect.h>
#include <YModelTxtRep.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/SelectionCodes.h>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

class HintsTest : public ModelViewTest {
 protected:
  void Build() {
    a = NewObject("Order received", 12, {0, 0});
    b = NewObject("Check order", 13, {1000, 0});
    c = NewCxn(a, b, {{400, 100}, {1000, 100}});
    v1 = Open();
    v2 = Open();
    ASSERT_NE(nullptr, v1);
    ASSERT_NE(nullptr, v2);
  }
  B_ObjOcc a, b;
  B_CxnOcc c;
  YModelView* v1 = nullptr;
  YModelView* v2 = nullptr;
};

TEST_F(HintsTest, TwoViewsStayInStepThroughTheHints) {
  Build();
  // 1: changed
  a.Position({300, 400});
  v1->AnnounceToOthers(kHintItemChanged, &a);
  EXPECT_EQ(CPoint(300, 400), RepOf(v2, a)->GetPosition());
  // 2: made in the other view; 13: made elsewhere and selected
  B_ObjOcc d = NewObject("Ship", 14, {2000, 0});
  v1->AnnounceToOthers(kHintItemNew, &d);
  EXPECT_NE(nullptr, RepOf(v2, d));
  EXPECT_EQ(nullptr, RepOf(v1, d)) << "the sender is not told again";
  B_ObjOcc e = NewObject("Bill", 14, {3000, 0});
  v1->AnnounceToOthers(kHintItemNew13, &e);
  ASSERT_EQ(1u, v2->m_selection.size());
  EXPECT_EQ(RepOf(v2, e), v2->m_selection.front());
  // 8: a new attribute text at its owner
  const size_t texts = RepOf(v2, d)->GetPlacedItems().size();
  B_AttrOcc extra = db->CreateAttrOcc(d, kest::testing::kText, fss, 0, 2, 1, 0);
  v1->AnnounceToOthers(kHintAttrValueChanged, &extra);
  size_t now = 0;
  for (auto& [place, orders] : RepOf(v2, d)->GetPlacedItems()) now += orders.size();
  EXPECT_GT(now, texts);
  // 4 and anything above 15 change nothing and answer 1
  const size_t reps = v2->m_reps.size();
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, kHintNothing, nullptr));
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, 99, &a));
  EXPECT_EQ(reps, v2->m_reps.size());
  // 0: everything again from the database
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, kHintRebuild, nullptr));
  EXPECT_EQ(5u, v2->m_reps.size());
  EXPECT_TRUE(v2->m_selection.empty());
  // 3: deleted in one view, gone from the other, with its connection
  std::list<ISelectObject*> items{Item(v1, b)};
  EXPECT_EQ(0, Iface(v1)->DeleteDeletedItems(&items));
  EXPECT_EQ(nullptr, RepOf(v1, b));
  EXPECT_EQ(nullptr, RepOf(v2, b));
  EXPECT_EQ(nullptr, RepOf(v2, c)) << "the connection left with its object";
  EXPECT_EQ(0u, v2->m_pGraph->m_edges.size());
  EXPECT_EQ(0, Held());
  EXPECT_EQ(0, mdoc->brackets);
}

TEST_F(HintsTest, SelectionReachesTheOtherViewThroughHints5And6) {
  Build();
  IModelView* m1 = Iface(v1);
  ASSERT_EQ(1, m1->AddSelectedRep(Item(v1, a)));
  ASSERT_EQ(1, m1->AddSelectedRep(Item(v1, c)));
  EXPECT_EQ(0, v2->GetBaseView()->Update(v1->GetBaseView(), kHintSelectionChanged, v1->GetBaseView()));
  ASSERT_EQ(2u, v2->m_selection.size());
  EXPECT_EQ(RepOf(v2, c), v2->m_selection.front()) << "taken over by type code, ascending";
  EXPECT_EQ(RepOf(v2, a), v2->m_selection.back());
  // its own view as the data: nothing happens
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, kHintSelectionChanged6, v2->GetBaseView()));
  EXPECT_EQ(2u, v2->m_selection.size());
  // an empty selection (the model) empties the other
  m1->ClearSelectedReps();
  EXPECT_EQ(0, v2->GetBaseView()->Update(v1->GetBaseView(), kHintSelectionChanged6, v1->GetBaseView()));
  EXPECT_TRUE(v2->m_selection.empty());
}

// What the selection queries answer, by what is selected.
TEST_F(HintsTest, SelectionQueriesAnswerByKind) {
  Build();
  B_TextOcc note = db->CreateTextOcc(model, fss, {500, 800});
  v1->GetBaseView()->Update(nullptr, kHintItemNew, &note);
  struct Row {
    std::vector<B_DbObject> selected;
    long kind;           // -7: left as the caller set it
    std::vector<long> delivered;  // class codes, in order
  };
  const std::vector<Row> rows = {
      {{}, kSelModel, {kSelModel}},
      {{a}, kSelObjOcc, {kSelObjOcc}},
      {{c, a, b}, kSelObjAndCxn, {kSelObjOcc, kSelObjOcc, kSelCxnOcc}},
      {{a, note}, -7, {}},
      {{note}, kSelFreeTextOcc, {kSelFreeTextOcc}},
  };
  IModelView* m1 = Iface(v1);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    m1->ClearSelectedReps();
    for (auto& o : rows[i].selected) m1->AddSelectedRep(Item(v1, o));
    long kind = -7, typeOnly = -7;
    ostk::list<ISelectObject*> items;
    EXPECT_EQ(0, v1->GetBaseView()->QuerySelection(&kind, &items));
    EXPECT_EQ(0, v1->GetBaseView()->QuerySelectionType(&typeOnly));
    EXPECT_EQ(rows[i].kind, kind);
    EXPECT_EQ(rows[i].kind, typeOnly);
    std::vector<long> codes;
    for (ISelectObject* s : items) {
      codes.push_back(s->GetClassID());
      s->Release();
    }
    EXPECT_EQ(rows[i].delivered, codes);
  }

  // IViewSelection appends to what the caller's list holds.
  m1->ClearSelectedReps();
  m1->AddSelectedRep(Item(v1, a));
  m1->AddSelectedRep(Item(v1, c));
  void* p = nullptr;
  ASSERT_EQ(S_OK, v1->GetBaseView()->QueryInterface(IID_IViewSelection, &p));
  auto* sel = static_cast<IViewSelection*>(p);
  ostk::set<long> types{42};
  EXPECT_EQ(0, sel->QuerySelectedTypes(types));
  EXPECT_EQ((ostk::set<long>{kSelCxnOcc, kSelObjOcc}), types);
  ostk::list<ISelectObject*> got{nullptr};
  EXPECT_EQ(0, sel->QuerySelectedObjectsOfType(kSelCxnOcc, got));
  EXPECT_EQ(0, sel->QuerySelectedObjects(kSelFreeTextOcc, kSelCxnOcc, got)) << "an empty range";
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(nullptr, got.front());
  EXPECT_EQ(Item(v1, c), got.back());
  got.back()->Release();
  sel->Release();
}

// The model's graphics settings (hint 7), deleted marks (hint 14) and the
// document's title (hint 11).
TEST_F(HintsTest, SettingsMarksAndTitleFollowTheirHints) {
  Build();
  IModelView* m2 = Iface(v2);
  const int cancelledBefore = mdoc->cancelled;
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, kHintAttrsChanged, nullptr));
  EXPECT_EQ(cancelledBefore + 1, mdoc->cancelled) << "nothing changed: the bracket is cancelled";
  model.SetGraphics(0, 1, 80, 0, 0, 0xE0E0E0);
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, kHintAttrsChanged, nullptr));
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(cancelledBefore + 1, mdoc->cancelled) << "a change is committed";
  EXPECT_EQ(0, m2->IsOrthogonalCxns());
  EXPECT_EQ(80u, m2->GetGrid());
  EXPECT_EQ(1, m2->GetShowGrid());
  EXPECT_EQ(100, m2->GetActivePrintScale()) << "a print scaling of 0 is taken as 100";

  // marked up to the first item that is no representation
  YModelSelect* modelItem = v1->m_pModelSelect;
  ASSERT_NE(nullptr, modelItem);
  std::list<ISelectObject*> marks{Item(v2, a), modelItem->GetSafeSelectObject(), Item(v2, b)};
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, kHintItemDeleted, &marks));
  EXPECT_EQ(bsDeleted, RepOf(v2, a)->GetBaseState());
  EXPECT_EQ(bsNormal, RepOf(v2, b)->GetBaseState());

  mdoc->title = "Orders 2026";
  EXPECT_EQ(1, v2->GetBaseView()->Update(nullptr, kHintTitle, nullptr));
  EXPECT_STREQ("Orders 2026", v2->GetDocument()->GetTitle());
}

// Each view deletes only its own items: a delete hint that reaches the other
// views with the sender's list deletes nothing twice and frees nothing of theirs.
TEST_F(HintsTest, DeleteHintActsOnlyOnTheViewsOwnItems) {
  Build();
  YModelView* v3 = Open();
  ASSERT_NE(nullptr, v3);
  std::list<ISelectObject*> items{Item(v1, a), Item(v1, c)};
  for (YModelView* other : {v2, v3}) EXPECT_TRUE(other->DeleteDeletedItems(&items));
  EXPECT_TRUE(mdoc->deleted.empty());
  EXPECT_NE(nullptr, RepOf(v2, a));
  EXPECT_NE(nullptr, RepOf(v1, a));

  EXPECT_EQ(0, Iface(v1)->DeleteDeletedItems(&items));
  EXPECT_EQ((std::vector<uint32_t>{c.GetOID().Value(), a.GetOID().Value()}), mdoc->deleted)
      << "each once, the connection first";
  for (YModelView* v : {v1, v2, v3}) {
    EXPECT_EQ(nullptr, RepOf(v, a));
    EXPECT_EQ(1u, v->m_reps.size());
  }
}

// A delete that fails half way leaves every view rebuilt from the database,
// the bracket cancelled and the locks free.
TEST_F(HintsTest, FailedDeleteRebuildsEveryViewAndGivesEverythingBack) {
  Build();
  mdoc->refuseDelete = a.GetOID().Value();
  std::list<ISelectObject*> items{Item(v1, c), Item(v1, a)};
  EXPECT_EQ(1, Iface(v1)->DeleteDeletedItems(&items));
  EXPECT_EQ((std::vector<uint32_t>{c.GetOID().Value()}), mdoc->deleted);
  EXPECT_EQ(kHintRebuild, mdoc->broadcast.back());
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(1, mdoc->cancelled);
  EXPECT_EQ(0, Held());
  for (YModelView* v : {v1, v2}) {
    EXPECT_EQ(2u, v->m_reps.size()) << "what the database holds now";
    EXPECT_EQ(nullptr, RepOf(v, c));
  }
}

// A deleted selected object with a connection nobody listed: the selection is
// empty at once, the connection is freed, and the caller's items stay readable
// until its call is over (they are freed by a message afterwards).
TEST_F(HintsTest, DeletedSelectionIsEmptyAndTheCallersItemsOutliveTheCall) {
  Build();
  IModelView* m1 = Iface(v1);
  m1->AddSelectedRep(Item(v1, a));
  std::list<ISelectObject*> items{Item(v1, a)};
  EXPECT_EQ(0, m1->DeleteDeletedItems(&items));
  EXPECT_TRUE(v1->m_selection.empty());
  EXPECT_EQ(nullptr, v1->GetTracker());
  long kind = 0;
  ostk::list<ISelectObject*> sel;
  EXPECT_EQ(0, v1->GetBaseView()->QuerySelection(&kind, &sel));
  EXPECT_EQ(kSelModel, kind);
  for (ISelectObject* s : sel) s->Release();
  EXPECT_EQ(kSelObjOcc, items.front()->GetClassID()) << "still alive for the caller";
  kest::wm::PumpMessages();  // now it goes
  EXPECT_EQ(nullptr, RepOf(v1, c));
  EXPECT_EQ(1u, v1->m_reps.size());
}

// An exception in another view's handler does not leave the document locked,
// the change open, or the broadcast's caller with an exception.
TEST_F(HintsTest, ThrowingReceiverLeavesNoLockAndNoOpenChange) {
  Build();
  struct Thrower : viewtest::FakeBaseView {
    STDMETHOD_(long, Update)(IBaseView*, long hint, void*) override {
      if (hint == kHintItemChanged3) throw ex_Db(ex_Db::StorageFailure, "receiver");
      return 1;
    }
  } thrower;
  mdoc->views.insert(mdoc->views.begin() + 1, &thrower);
  std::list<ISelectObject*> items{Item(v1, c)};
  Iface(v1)->DeleteDeletedItems(&items);
  EXPECT_EQ(0, Held());
  EXPECT_EQ(0, mdoc->brackets);
  std::erase(mdoc->views, &thrower);
}

// Representations that go take every pointer of the view to them along: the
// item under the last press, and a rename in place of a text that goes.
TEST_F(HintsTest, GoneRepresentationsLeaveNoPointerBehind) {
  Build();
  IModelView* m1 = Iface(v1);
  m1->AddSelectedRep(Item(v1, a));
  auto* owner = RepOf(v1, a);
  YRepresentation* name = owner->FindTxtItem(kest::testing::kText);
  ASSERT_NE(nullptr, name);
  CRect r = name->GetBoundingRect();
  const CPoint at = ClientOf(v1, r.CenterPoint());
  v1->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  UINT hit = 0;
  ASSERT_EQ(name->GetSafeSelectObject(), m1->GetButtonDownItem(&hit));
  v1->GetBaseView()->Update(nullptr, kHintRebuild, nullptr);
  EXPECT_EQ(nullptr, m1->GetButtonDownItem(&hit));
  EXPECT_EQ(0u, hit);
  v1->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(0, v1->m_bNameEditTimer) << "no name edit from a press on a text that went";

  // a rename in place whose text is rebuilt away is cancelled and writes nothing
  m1->AddSelectedRep(Item(v1, a));
  size_t writes = 0;
  app->whenIdle = [&] {
    ASSERT_TRUE(v1->m_directEdit.IsEditing());
    writes = mdoc->calls.size();
    v1->GetBaseView()->Update(nullptr, kHintAttrValueChanged, &a);
  };
  ASSERT_EQ(0, m1->StartDirectEdit());
  EXPECT_FALSE(v1->m_directEdit.IsEditing());
  EXPECT_EQ(nullptr, v1->m_pEditTxtRep);
  EXPECT_EQ(writes, mdoc->calls.size());
}

}  // namespace
}  // namespace viewtest2
