// IModelView called with its arguments and checked against the view and the
// model: grid and coordinates, selection, wrong arguments, routes stored and
// announced, refusals reported, and the rename in place.
#include <YModelCxnRep.h>
#include <YModelObjRep.h>
#include <YModelTxtRep.h>
#include <YSymbol.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/SelectionCodes.h>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

class SlotsTest : public ModelViewTest {
 protected:
  void Build() {
    a = NewObject("Order received", 12, {0, 0});
    b = NewObject("Check order", 13, {1000, 600});
    c = NewCxn(a, b, {{400, 100}, {700, 100}, {700, 700}, {1000, 700}});
    v = Open();
    ASSERT_NE(nullptr, v);
    mv = Iface(v);
  }
  std::list<CPoint> Stored(B_CxnOcc const& occ) {
    std::list<bPosition_t> p;
    occ.GetPoints(p);
    std::list<CPoint> out;
    for (auto& q : p) out.emplace_back(q.x, q.y);
    return out;
  }
  B_ObjOcc a, b;
  B_CxnOcc c;
  YModelView* v = nullptr;
  IModelView* mv = nullptr;
};

// The half step comes from the grid as passed, also when the step falls back to 1.
TEST_F(SlotsTest, SnapPointToGridTruncatesTowardZero) {
  Build();
  struct Row {
    CPoint in;
    int grid;
    CPoint out;
  };
  for (const Row& r : {Row{{19, 21}, 40, {0, 40}}, Row{{20, 20}, 40, {40, 40}}, Row{{-30, -50}, 40, {0, 0}},
                       Row{{17, -3}, 0, {17, -3}}, Row{{25, 26}, -5, {25, 26}}, Row{{25, 26}, 1, {25, 26}}}) {
    CPoint out(-1, -1);
    EXPECT_EQ(0, mv->SnapPointToGrid(r.in, out, r.grid));
    EXPECT_EQ(r.out, out) << r.in.x << "," << r.in.y << " grid " << r.grid;
  }
  CPoint same(19, 21);
  mv->SnapPointToGrid(same, same, 40);
  EXPECT_EQ(CPoint(0, 40), same);
}

TEST_F(SlotsTest, SettingsAndCoordinatesRoundTrip) {
  Build();
  mv->SetGrid(25);
  EXPECT_EQ(25u, mv->GetGrid());
  mv->SetUseGrid(TRUE);
  mv->SetShowGrid(TRUE);
  mv->SetOrthogonalCxns(FALSE);
  EXPECT_EQ(1, mv->GetUseGrid());
  EXPECT_EQ(1, mv->GetShowGrid());
  EXPECT_EQ(0, mv->IsOrthogonalCxns());
  EXPECT_EQ(0, mv->SetInteractionMode(2));
  EXPECT_EQ(2, mv->GetInteractionMode());
  mv->SetContextMenuState(5);
  mv->SetClientValue(-3);
  EXPECT_EQ(5, mv->GetContextMenuState());
  EXPECT_EQ(-3, mv->GetClientValue());
  EXPECT_EQ(0, mv->SetPrintFlag(4));
  EXPECT_EQ(4, mv->SetPrintFlag(0)) << "the previous flag";
  CPoint p(1000, 600);
  mv->TransformToClientKoords(p, nullptr);
  mv->TransformToModelKoords(p, nullptr);
  EXPECT_NEAR(1000, p.x, 5);
  EXPECT_NEAR(600, p.y, 5);
}

TEST_F(SlotsTest, SelectAllSkipsInertAndAlreadySelected) {
  Build();
  B_ObjOcc d = NewObject("Hidden", 14, {2000, 0});
  v->GetBaseView()->Update(nullptr, kHintItemNew, &d);
  RepOf(v, d)->SetBaseState(bsInert);
  mv->AddSelectedRep(Item(v, b));
  EXPECT_EQ(0, mv->SelectAll());
  ASSERT_EQ(3u, v->m_selection.size());
  EXPECT_EQ(RepOf(v, b), v->m_selection.front()) << "kept first, not added again";
  EXPECT_EQ(0, std::count(v->m_selection.begin(), v->m_selection.end(), RepOf(v, d)));
}

// Slots that need a connection with its graph edge answer their failure value
// for an object, for nothing, and for a connection without an edge.
TEST_F(SlotsTest, ConnectionSlotsRefuseWhatIsNoConnection) {
  Build();
  B_ObjDef farDef = db->CreateObjDef(kObjType, group);
  B_Model other = db->CreateModel(1, group);
  B_ObjOcc far = db->CreateObjOcc(other, farDef, 12, {0, 0}, {400, 200});
  B_CxnOcc loose = NewCxn(a, far, {{400, 100}, {900, 100}});
  v->GetBaseView()->Update(nullptr, kHintItemNew, &loose);
  for (IUnknown* arg : {Unk(v, a), static_cast<IUnknown*>(nullptr), Unk(v, loose)}) {
    std::list<CPoint> route{{0, 0}};
    ISelectObject *s = nullptr, *t = nullptr;
    EXPECT_EQ(1, mv->AddEdgeLastPoint(route, arg, CPoint(10, 10), FALSE));
    EXPECT_EQ(nullptr, mv->GetEdgePointList(arg));
    EXPECT_EQ(1, mv->GetEdgeNodes(arg, &s, &t));
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(1u, route.size());
  }
  ISelectObject *s = nullptr, *t = nullptr;
  EXPECT_EQ(0, mv->GetEdgeNodes(Unk(v, c), &s, &t));
  EXPECT_EQ(Item(v, a), s);
  EXPECT_EQ(Item(v, b), t);
  ASSERT_NE(nullptr, mv->GetEdgePointList(Unk(v, c)));
  EXPECT_EQ(4u, mv->GetEdgePointList(Unk(v, c))->size());
  // the other wrong-argument answers
  std::list<CPoint> route;
  EXPECT_EQ(1, mv->LeaveObject(nullptr, route, CPoint()));
  EXPECT_EQ(0, mv->LeaveObject(Unk(v, c), route, CPoint()));
  EXPECT_TRUE(route.empty());
  EXPECT_EQ(0, mv->IsOrthogonal(nullptr));
  EXPECT_EQ(1, mv->NewCxn(Unk(v, c), Unk(v, b), c));
  CPoint port(5, 5);
  EXPECT_EQ(0, mv->GetNearestPort(Unk(v, c), CPoint(0, 0), port, 0, 0, 0, 0));
  EXPECT_EQ(CPoint(5, 5), port);
  EXPECT_EQ(1, mv->GetNearestPort(nullptr, CPoint(0, 0), port, 0, 0, 0, 0));
  std::list<long> types;
  long s1 = 0, s2 = 0;
  EXPECT_EQ(0, mv->GetCxnStyleFromMethod(Unk(v, c), Unk(v, a), types, s1, s2));
}

// A refused lock or delete is reported, not taken for done.
TEST_F(SlotsTest, RefusalsAreReported) {
  Build();
  std::list<CPoint> route{{400, 100}, {1000, 700}};
  // lock 2 refused: 1, and lock 1 given back all the same
  mdoc->refuseLock = [](long kind) { return kind == kDocLockChangeInner; };
  ASSERT_NE(0, mv->InitLock(kDocLockChange));
  EXPECT_EQ(1, mv->SetNewEdgeListWithLock(Unk(v, c), route));
  EXPECT_EQ(0, Held());
  mdoc->refuseLock = nullptr;
  // a refused write
  ASSERT_NE(0, mv->InitLock(kDocLockChange));
  mdoc->refuseSlot = kSlotSetCxnOccPoints;
  EXPECT_EQ(1, mv->SetNewEdgeListWithLock(Unk(v, c), route));
  EXPECT_EQ(0, Held());
  mdoc->refuseSlot = 0;
  // a wrong argument leaves lock 1 with the caller
  ASSERT_NE(0, mv->InitLock(kDocLockChange));
  EXPECT_EQ(1, mv->SetNewEdgeListWithLock(Unk(v, a), route));
  EXPECT_EQ(1, Held());
  mv->ResetLock(kDocLockChange);
  // done: stored and shown
  ASSERT_NE(0, mv->InitLock(kDocLockChange));
  EXPECT_EQ(0, mv->SetNewEdgeListWithLock(Unk(v, c), route));
  EXPECT_EQ(route, Stored(c));
  EXPECT_EQ(0, Held());

  // refused deletes in slots 81 and 82
  mdoc->refuseDelete = a.GetOID().Value();
  mv->AddSelectedRep(Item(v, a));
  EXPECT_EQ(1, mv->DeleteSelectedItems());
  std::list<ISelectObject*> items{Item(v, a)};
  EXPECT_EQ(1, mv->DeleteDeletedItems(&items));
  mdoc->refuseDelete = 0;
  mdoc->refuseLock = [](long kind) { return kind == kDocLockChange; };
  std::list<ISelectObject*> again{Item(v, b)};
  EXPECT_EQ(1, mv->DeleteDeletedItems(&again));
  mdoc->refuseLock = nullptr;
  EXPECT_EQ(0, Held());
}

// Sizes and routes the slots store are announced, so the other views show them.
TEST_F(SlotsTest, StoredSizesAndRoutesReachEveryView) {
  Build();
  YModelView* v2 = Open();
  ASSERT_NE(nullptr, v2);
  YSymbol* symbol = YSymbol::GetSymbolStatic(12, method.Unknown());
  ASSERT_NE(nullptr, symbol);
  std::list<B_ObjOcc> objs{a};
  EXPECT_EQ(0, mv->SetDefaultSymbolSize(objs));
  const CSize size(symbol->m_nDefaultWidth, symbol->m_nDefaultHeight);
  for (YModelView* view : {v, v2}) {
    auto* rep = static_cast<YModelObjRep*>(RepOf(view, a));
    EXPECT_EQ(size, rep->GetSize());
  }
  // the route rebuilt from its ends is stored and shown by both views
  EXPECT_EQ(0, mv->RecalcCxnRoute(c));
  const std::list<CPoint> stored = Stored(c);
  for (YModelView* view : {v, v2})
    EXPECT_EQ(stored, static_cast<YModelCxnRep*>(RepOf(view, c))->GetEdgePointList());
  B_CxnOcc none;
  EXPECT_EQ(1, mv->RecalcCxnRoute(none));
}

TEST_F(SlotsTest, RenameInPlaceRefusedLeavesNoEditedText) {
  Build();
  // one selected object is needed
  EXPECT_EQ(1, mv->StartDirectEdit());
  mv->AddSelectedRep(Item(v, a));
  mv->AddSelectedRep(Item(v, b));
  EXPECT_EQ(1, mv->StartDirectEdit());
  mv->ClearSelectedReps();
  mv->AddSelectedRep(Item(v, a));

  // a user without the change right: the box, 1, and no edited text
  mdoc->user = db->CreateUser("reader", "View-Reader-Passphrase-4");
  {
    kest::MessageBoxScript boxes;
    EXPECT_EQ(1, mv->StartDirectEdit());
    EXPECT_EQ(1u, boxes.Calls().size());
  }
  EXPECT_EQ(nullptr, v->m_pEditTxtRep);
  EXPECT_FALSE(v->m_directEdit.IsEditing());

  // an exception inside: 1, and no edited text either
  mdoc->user = db->CreateUser("admin", "View-Admin-Passphrase-6", 1);
  mdoc->throwOnLanguage = true;
  EXPECT_EQ(1, mv->StartDirectEdit());
  EXPECT_EQ(nullptr, v->m_pEditTxtRep);
  mdoc->throwOnLanguage = false;

  // a name another connection holds locked: the box, 1, and no edited text,
  // so the next commit (a new object's name) cannot be written into this one
  {
    B_Database other;
    other.OpenDb(db->SrvName(), db->DbName());
    std::list<B_AttrOcc> attrs;
    a.GetAttrOccs(attrs, 0);
    B_AttrDef value;
    for (B_AttrOcc& o : attrs)
      if (o.AttrTypeNum() == kest::testing::kText) value = o.AttrDef(language);
    ASSERT_TRUE(value.IsValid());
    B_DbObject held = other.GetObject(value.GetOID());
    held.Lock(1);
    kest::MessageBoxScript boxes;
    EXPECT_EQ(1, mv->StartDirectEdit());
    EXPECT_EQ(1u, boxes.Calls().size());
    EXPECT_EQ(nullptr, v->m_pEditTxtRep);
    EXPECT_FALSE(v->m_directEdit.IsEditing());
    held.Unlock(1);
  }

  // a method without IAttr
  method.noAttr = true;
  EXPECT_EQ(1, mv->StartDirectEdit());
  method.noAttr = false;

  // done: the name text is edited in the box until the edit is cancelled
  bool ran = false;
  app->whenIdle = [&] {
    ran = true;
    EXPECT_TRUE(v->m_directEdit.IsEditing());
    EXPECT_EQ(RepOf(v, a)->FindTxtItem(kest::testing::kText), static_cast<YRepresentation*>(v->m_pEditTxtRep));
    EXPECT_EQ(1, mv->DeleteSelectedItems()) << "no delete while a name is edited";
    EXPECT_EQ(0, mv->CancelDirectEdit());
  };
  EXPECT_EQ(0, mv->StartDirectEdit());
  EXPECT_TRUE(ran);
  EXPECT_FALSE(v->m_directEdit.IsEditing());
  EXPECT_EQ(nullptr, v->m_pEditTxtRep);
}

// Routes built in the caller's list, the rubber band, drawing and the slots
// that stand for operations this view does not offer: what each answers.
TEST_F(SlotsTest, RouteAndDrawingSlotsAnswerAsDocumented) {
  Build();
  IUnknown *ua = Unk(v, a), *ub = Unk(v, b), *uc = Unk(v, c);
  std::list<CPoint> route;
  EXPECT_EQ(0, mv->ComputeEdgeNew(ua, ub, route, TRUE));
  ASSERT_GE(route.size(), 2u);
  EXPECT_EQ(1, mv->ComputeEdgeNew(ua, uc, route, TRUE));
  std::list<CPoint> built{route.front()};
  EXPECT_EQ(0, mv->LeaveObject(ua, built, CPoint(1200, 800)));
  EXPECT_EQ(0, mv->AddPoint(built, CPoint(1100, 800)));
  EXPECT_EQ(0, mv->AddLastPoint(built, ua, ub, CPoint(1000, 800), TRUE));
  EXPECT_GE(built.size(), 3u);
  EXPECT_EQ(1, mv->AddLastPoint(built, ua, nullptr, CPoint(), TRUE));
  std::list<CPoint> ended{CPoint(400, 100), CPoint(700, 100)};
  EXPECT_EQ(0, mv->AddEdgeLastPoint(ended, uc, CPoint(1000, 700), FALSE));
  EXPECT_GT(ended.size(), 2u);

  const std::list<CPoint> own = *mv->GetEdgePointList(uc);
  EXPECT_NE(0, mv->IsEdgeClicked(uc, CPoint(700, 400), 10, own));
  EXPECT_EQ(0, mv->IsEdgeClicked(uc, CPoint(2000, 2000), 10, own));
  EXPECT_EQ(1, mv->IsEdgeClicked(ua, CPoint(700, 400), 10, own));
  std::list<CPoint> moved;
  EXPECT_EQ(0, mv->CalcEdgeWithOneMovedBend(uc, CPoint(750, 100), CPoint(700, 100), moved));
  EXPECT_EQ(1, mv->CalcEdgeWithUnionBends(ua, CPoint(), CPoint(), moved));
  EXPECT_EQ(1, mv->CalcEdgeWithNewPoints(nullptr, CPoint(), CPoint(), moved));
  CPoint near(705, 300);
  EXPECT_EQ(0, mv->GetNearestPoint(uc, near, 2));
  EXPECT_EQ(1, mv->GetNearestPoint(ua, near, 2));

  mv->SetGrid(100);
  std::list<CPoint> snapped;
  EXPECT_EQ(0, mv->SetPointListInGrid({{0, 0}, {130, 170}, {1000, 700}}, snapped, FALSE));
  EXPECT_EQ((std::list<CPoint>{{0, 0}, {100, 200}, {1000, 700}}), snapped);
  EXPECT_EQ(1, mv->SetEdgeInGrid(own, snapped, FALSE, ua, uc));

  // the route found after one end object moved is computed, not stored
  std::list<CPoint> after;
  B_DbObject cxn = c;
  EXPECT_EQ(0, mv->CompEdgeWithOneMovedNode(cxn, after, 1, CSize(400, 200), CPoint(0, 0), CRect(0, 0, 400, 200),
                                            CRect(100, 0, 500, 200)));
  EXPECT_EQ(own, Stored(c));
  B_DbObject obj = a;
  std::list<CPoint> none;
  EXPECT_EQ(0, mv->CompEdgeWithOneMovedNode(obj, none, 1, CSize(), CPoint(), CRect(), CRect()));
  EXPECT_TRUE(none.empty());

  // routed anew between its ends, stored and announced
  mdoc->broadcast.clear();
  EXPECT_EQ(0, mv->ComputeNewEdgeRoute(uc));
  EXPECT_EQ(Stored(c), *mv->GetEdgePointList(uc));
  EXPECT_EQ((std::vector<long>{kHintItemChanged}), mdoc->broadcast);

  // the rubber band and drawing
  EXPECT_EQ(0, mv->InitRubberMode(CPoint(10, 10)));
  EXPECT_EQ(0, mv->DrawRubberRect(CPoint(60, 60), FALSE));
  EXPECT_EQ(0, mv->EndRubberMode());
  EXPECT_FALSE(v->m_bRubberMode);
  EXPECT_EQ(0, mv->DrawInvertedMark(CPoint(500, 500)));
  EXPECT_EQ(0, mv->DrawRubberLines(own, 1));
  EXPECT_EQ(0, mv->InvalidateRect(nullptr));
  HDC dc = nullptr;
  EXPECT_EQ(0, mv->GetHDC(dc));
  EXPECT_NE(nullptr, dc);
  ::ReleaseDC(v->m_hWnd, dc);
  CRect band(-10, -10, 1500, 900);
  EXPECT_EQ(0, mv->GroupSelect(band));
  EXPECT_EQ(3u, v->m_selection.size()) << "both objects and the connection between them";
  EXPECT_EQ(1, mv->RemoveSelectedRep(Item(v, c)));
  EXPECT_EQ(0, mv->RemoveSelectedRep(Item(v, c)));
  HICON arrow = LoadCursor(nullptr, IDC_ARROW);
  mv->ChangeCursor(arrow);
  EXPECT_EQ(arrow, mv->ChangeCursor(LoadCursor(nullptr, IDC_CROSS)));

  // embedded objects (their own tests): an object is none and starts no
  // server, a document that is no OLE container takes none; failure values,
  // nothing changed (pictures are the picture tests')
  EXPECT_EQ(0, mv->StartServer(Item(v, a)));
  for (long r : {mv->InsertStaticOleItem(u"{0}"), mv->UpdateVerbMenu(nullptr)}) EXPECT_EQ(1, r);
  EXPECT_EQ(0, mv->IsInplaceActive());
  const size_t reps = v->m_reps.size();
  POINT at{3000, 3000};
  EXPECT_EQ(0, mv->NewNode(12, at));
  EXPECT_EQ(0, mv->NewFFT(at));
  EXPECT_EQ(reps, v->m_reps.size());
}

// A connection made elsewhere joins the view through slot 26 and reaches the
// other views; zooming with the band is stored; the hit and capture slots.
TEST_F(SlotsTest, NewConnectionZoomBandAndHitSlots) {
  Build();
  YModelView* v2 = Open();
  ASSERT_NE(nullptr, v2);
  B_CxnOcc back = NewCxn(b, a, {{1000, 700}, {400, 150}});
  const size_t edges = v->m_pGraph->m_edges.size();
  EXPECT_EQ(0, mv->NewCxn(Unk(v, b), Unk(v, a), back));
  EXPECT_NE(nullptr, RepOf(v, back));
  EXPECT_EQ(edges + 1, v->m_pGraph->m_edges.size());
  EXPECT_NE(nullptr, RepOf(v2, back)) << "announced as made in another view";

  mv->AddSelectedRep(Item(v, a));
  const CPoint inside = ClientOf(v, RepOf(v, a)->GetBoundingRect().CenterPoint());
  EXPECT_NE(0, mv->SelectionHit(inside));
  EXPECT_EQ(0, mv->SelectionHit(ClientOf(v, CPoint(2500, 1500))));
  EXPECT_EQ(0, mv->TrackerHandleHit(ClientOf(v, RepOf(v, a)->GetBoundingRect().TopLeft()))) << "a handle";
  EXPECT_EQ(1, mv->TrackerHandleHit(inside)) << "inside, not on a handle";
  EXPECT_EQ(0, mv->SetTrackerCursor(FALSE));
  EXPECT_FALSE(v->m_bTrackerSetsCursor);
  EXPECT_EQ(0, mv->CaptureMouse());
  EXPECT_EQ(v->m_hWnd, ::GetCapture());
  ::ReleaseCapture();
  CPoint mouse;
  EXPECT_EQ(0, mv->GetMousePos(mouse));
  mv->MouseInClientRect();

  const int before = mv->GetAktZoom();
  EXPECT_EQ(0, mv->InitRubberMode(CPoint(10, 10)));
  EXPECT_EQ(0, mv->EndFreeZooming(CPoint(110, 80), FALSE));
  EXPECT_GT(mv->GetAktZoom(), before);
  EXPECT_EQ(mv->GetAktZoom(), model.Scale());
  const int zoomed = mv->GetAktZoom();
  EXPECT_EQ(0, mv->InitRubberMode(CPoint(10, 10)));
  EXPECT_EQ(0, mv->EndFreeZooming(CPoint(300, 300), TRUE));
  EXPECT_EQ(zoomed, mv->GetAktZoom()) << "cancelled";
  EXPECT_EQ(zoomed, model.Scale());

  CClientDC dc(v);
  v->OnPrepareDC(&dc, nullptr);
  ZNVDrawParam param{};
  EXPECT_EQ(0, mv->Draw(&dc, &param));

  // the editing slots pass their members' answers on
  std::list<long> symbols;
  EXPECT_EQ(0, mv->GetValidDestSymbolNums(Item(v, a), symbols));
  EXPECT_EQ(0, mv->IsDestObjectValid(Item(v, b), symbols));
  EXPECT_EQ(v->AdjustSelNodes(1), mv->AdjustSelNodes(1));
  EXPECT_EQ(1, mv->SetInGrid()) << "every write taken";
  EXPECT_EQ(v->ActivateTracking(POINT{0, 0}), mv->ActivateTracking(POINT{0, 0}));
  EXPECT_EQ(0, mv->ChangeObjHierarchy(1));
  B_Occ occ = a;
  EXPECT_EQ(0, mv->CreateDefaultAttrOccs(occ));
  EXPECT_EQ(0, mv->InsertObject());
  EXPECT_EQ(0, mv->CloseServer());
}

TEST_F(SlotsTest, ExceptionsBecomeFailureAnswers) {
  Build();
  mdoc->throwOnObjects = true;
  EXPECT_EQ(1, v->GetBaseView()->Update(nullptr, kHintRebuild, nullptr)) << "the broadcast goes on";
  EXPECT_EQ(0, Held());
  mdoc->throwOnObjects = false;
}

}  // namespace
}  // namespace viewtest2
