// The model view driven by the real controller, as a user drives it: mouse and
// keys go through the window, the controller decides, and both the view and
// the database are checked after each step.
#include "ControllerViewFixture.h"

namespace viewtest2 {
namespace {

// The steps build on each other: each click starts from the selection the step before left, so
// their order matters. The points (400, 300) and (1200, 300) are model coordinates inside a and b,
// which At turns into client points of the window.
TEST_F(ControllerViewTest, ClickShiftClickAndBandSelect) {
  Click(At({400, 300}));
  EXPECT_TRUE(Selected(a));
  EXPECT_FALSE(Selected(b));
  Click(At({1200, 300}));
  EXPECT_FALSE(Selected(a)) << "a plain click selects the item alone";
  EXPECT_TRUE(Selected(b));
  Click(At({400, 300}), true);
  EXPECT_TRUE(Selected(a)) << "shift adds";
  EXPECT_TRUE(Selected(b));
  Click(At({800, 900}));  // empty canvas
  EXPECT_FALSE(Selected(a));
  EXPECT_FALSE(Selected(b));
  // a band around both objects
  Drag(At({100, 100}), At({1600, 600}));
  // The drag began at (100, 100), outside a, whose corner is at (200, 200), so it spans a band
  // instead of moving an object. The click on empty canvas had cleared the selection, so both
  // marks come from the band.
  EXPECT_TRUE(Selected(a));
  EXPECT_TRUE(Selected(b));
  EXPECT_EQ(0, Held());
}

TEST_F(ControllerViewTest, DragMovesTheObjectAndItsConnectionEndsOnTheNewOutline) {
  const bPosition_t before = Stored(a);
  // Checked before the move so that the missing ink at the end of the test proves something: the
  // line really was drawn at y = 300 first.
  ASSERT_TRUE(Inked({600, 300}, {1000, 300}));
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  const CPoint from = At({250, 230});
  // The 80 is in client pixels, not model units. How far that goes in the model depends on the
  // view's scale, so the test reads the distance back from the database as dy and only demands a
  // minimum.
  Drag(from, {from.x, from.y + 80});
  const bPosition_t after = Stored(a);
  EXPECT_EQ(before.x, after.x);
  const int dy = after.y - before.y;
  EXPECT_GE(dy, 200) << "moved by at least its height";
  EXPECT_EQ(200, Stored(b).y) << "the other end stays";
  auto* rep = dynamic_cast<YModelObjRep*>(RepOf(v, a));
  ASSERT_NE(nullptr, rep);
  EXPECT_EQ(after.y, rep->GetPosition().y) << "the view shows the stored place";
  // the node and its connection are written in one change
  EXPECT_EQ((std::vector<int>{kSlotSetObjOccPosition, kSlotSetCxnOccPoints}), mdoc->calls);
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());

  const std::vector<CPoint> route = Route(c);
  ASSERT_GE(route.size(), 2u);
  EXPECT_TRUE(OnOutline(route.front(), OuterRect(a))) << "the moved end lies on the object's new outline";
  // The connection left a at (600, 300), halfway down its right side. A purely vertical move keeps
  // x and shifts y by dy, so with a dy of 240 the end would have to be at (600, 540).
  EXPECT_EQ(CPoint(600, 300 + dy), route.front()) << "at the same place of the outline as before";
  EXPECT_EQ(CPoint(1000, 300), route.back()) << "the end at the unmoved object stays";
  EXPECT_EQ(route, ViewRoute(c)) << "the view holds the stored route";
  // and draws it there, not where the object was
  EXPECT_TRUE(Inked(route[0], route[1]));
  // Only the first 100 units beside the old end are probed. The route still finishes at (1000,
  // 300), so ink at that height close to b is legitimate.
  EXPECT_FALSE(Inked({600, 300}, {700, 300}));
}

TEST_F(ControllerViewTest, MoveWithTheLockRefusedWritesNothing) {
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  mdoc->held[kDocLockGraph] = 1;  // another reader holds the graph: the change lock is refused
  const CPoint from = At({250, 230});
  Drag(from, {from.x, from.y + 40});
  // The refusal comes before the first write, so no slot is called at all. This differs from a
  // change that is begun and then cancelled, where the calls are recorded and undone.
  EXPECT_TRUE(mdoc->calls.empty());
  EXPECT_EQ(200, Stored(a).y);
  auto* rep = dynamic_cast<YModelObjRep*>(RepOf(v, a));
  ASSERT_NE(nullptr, rep);
  EXPECT_EQ(200, rep->GetPosition().y);
  EXPECT_EQ(0, mdoc->brackets);
  // This count was planted by the test itself, so it is taken back before Held is asked; otherwise
  // a lock left over from the move could not be told from it.
  mdoc->held[kDocLockGraph] = 0;
  EXPECT_EQ(0, Held()) << "no lock of the move stays held";
}

// The object is written, then its connection is refused: the change is
// undone in the database and the view shows the object where it was.
TEST_F(ControllerViewTest, MoveRefusedPartWayLeavesNothingHalfDone) {
  const std::vector<CPoint> route = Route(c);
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  // The position is written first and the connection points second, so refusing the second slot
  // stops the change when the object has already moved in the database. The route is saved
  // beforehand to compare with after the undo.
  mdoc->refuseSlot = kSlotSetCxnOccPoints;
  const CPoint from = At({250, 230});
  Drag(from, {from.x, from.y + 40});
  // The refused call is recorded too, which shows that the change got as far as its second write
  // and was not turned down earlier.
  EXPECT_EQ((std::vector<int>{kSlotSetObjOccPosition, kSlotSetCxnOccPoints}), mdoc->calls);
  EXPECT_EQ(1, mdoc->cancelled);
  EXPECT_EQ(200, Stored(a).y) << "the first write is undone";
  EXPECT_EQ(route, Route(c));
  auto* rep = dynamic_cast<YModelObjRep*>(RepOf(v, a));
  ASSERT_NE(nullptr, rep);
  EXPECT_EQ(CPoint(200, 200), rep->GetPosition()) << "the view shows the object where the database has it";
  EXPECT_EQ(route, ViewRoute(c));
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());
}

TEST_F(ControllerViewTest, TrackerHandleResizesTheObject) {
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  ASSERT_NE(nullptr, v->GetTracker());
  CRect frame;
  v->GetTracker()->GetTrueRect(&frame);
  // The bottom-right handle; the view tracks in its own loop, fed by the queue.
  const CPoint handle(frame.right - 2, frame.bottom - 2);
  // Makes sure that the point is on the handle before anything is pressed, so that a miss fails
  // here and not later as a puzzling size.
  ASSERT_EQ(0, Iface(v)->TrackerHandleHit(POINT{handle.x, handle.y}));
  Mouse(handle, WM_MOUSEMOVE);
  // Queue only posts, while Mouse also has the message handled. The press, the moves and the
  // release must all be waiting before PumpMessages, because the handler of the press does not
  // return until its tracking loop has seen the release.
  Queue(handle, WM_LBUTTONDOWN);
  for (int i = 1; i <= 4; ++i) Queue({handle.x + 10 * i, handle.y + 5 * i}, WM_MOUSEMOVE);
  Queue({handle.x + 40, handle.y + 20}, WM_LBUTTONUP);
  kest::wm::PumpMessages();

  const bPosition_t size = a.Size();
  // The object starts at 400 by 200. The drag of 40 by 20 pixels becomes model units by the view's
  // scale, so only growth is asserted here, and the exact size is compared between the database
  // and the view below.
  EXPECT_GT(size.x, 400);
  EXPECT_GT(size.y, 200);
  auto* rep = dynamic_cast<YModelObjRep*>(RepOf(v, a));
  ASSERT_NE(nullptr, rep);
  EXPECT_EQ(CSize(size.x, size.y), rep->GetSize());
  EXPECT_TRUE(OnOutline(Route(c).front(), OuterRect(a))) << "the connection follows the new size";
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());
}

TEST_F(ControllerViewTest, NewObjectToolPlacesTheSymbolAndTheNameIsChecked) {
  rules.namePlace[kSymbol] = 8;
  mdoc->creates = true;
  mdoc->group = group;
  names().taken = {"Order received"};
  kest::MessageBoxScript boxes({IDNO});  // not kept under a taken name
  ASSERT_EQ(0, tools->SetTool(kToolNewObject, kSymbol));
  const size_t objects = Objects().size();
  bool opened = false;
  // The hook has to be set before the click: when Click returns, the edit is already over, so the
  // typing can only happen from in here. The flag records that the name box was really open at
  // that time.
  app->whenIdle = [&] {
    opened = v->m_directEdit.IsEditing();
    v->SetFocus();
    kest::wm::TypeText("Order received");
    kest::wm::PressKey(VK_RETURN);
    // Fourteen is the length of "Order received". After the answer No the box is still open with
    // the rejected name in it, which must be erased before the next one is typed.
    for (int i = 0; i < 14; ++i) kest::wm::PressKey(VK_BACK);
    kest::wm::TypeText("Ship goods");
    kest::wm::PressKey(VK_RETURN);
  };
  Click(At({1400, 700}));
  EXPECT_TRUE(opened);
  EXPECT_FALSE(v->m_directEdit.IsEditing());
  ASSERT_EQ(1u, boxes.Calls().size()) << "the user was asked about the taken name";
  EXPECT_EQ((std::vector<std::string>{"Order received 7", "Ship goods 7"}), names().asked);

  const std::vector<B_ObjOcc> now = Objects();
  ASSERT_EQ(objects + 1, now.size());
  // Relies on the newest occurrence coming last in the list, which the count just checked makes
  // meaningful.
  const B_ObjOcc& made = now.back();
  EXPECT_EQ(kSymbol, made.SymbolNum());
  EXPECT_EQ("Ship goods", NameOf(made));
  YHasPlacingRep* rep = RepOf(v, made);
  ASSERT_NE(nullptr, rep);
  CRect placed = rep->GetBoundingRect();
  // PtInRect finds no point in a rectangle whose edges are swapped, so the edges are put in order
  // first.
  placed.NormalizeRect();
  EXPECT_TRUE(placed.PtInRect(CPoint(1400, 700))) << "placed where the click was";
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());

  // Esc ends the tool: a click selects again.
  v->SetFocus();
  kest::wm::PressKey(VK_ESCAPE);
  kest::wm::PumpMessages();
  EXPECT_EQ(kToolSelect, tools->GetTool(nullptr));
  Click(At({400, 300}));
  EXPECT_TRUE(Selected(a));
  // The tool outlives the object it placed, until Esc. The unchanged count shows that this last
  // click selected and did not place another symbol.
  EXPECT_EQ(objects + 1, Objects().size());
}

// Resting on an object arms the connection gesture; the method decides where it may end.
TEST_F(ControllerViewTest, ConnectionDrawnWhereTheMethodAllowsItAndRefusedWhereItForbidsIt) {
  const B_ObjOcc archive = NewObject("Archive", kOther, {1000, 700});
  const B_ObjOcc ship = NewObject("Ship goods", kSymbol, {200, 700});
  Rebuild();
  rules.destSymbols = {kSymbol};
  // A connection is allowed from kSymbol to kSymbol with kCxnType. Archive has kOther, which
  // appears in neither rule, so the first row must fail although its gesture is the same.
  rules.allowed = {{{kSymbol, kSymbol}, {kCxnType}}};
  const size_t cxns = Cxns().size();

  struct Row {
    const char* name;
    B_ObjOcc from, to;
    bool made;
  } rows[] = {
      {"to an object of a symbol the method does not allow", ship, archive, false},
      {"to an object of an allowed symbol", ship, b, true},
  };
  // A running total over the rows: the refused one leaves it at cxns, and the allowed one raises
  // it to cxns + 1. A connection made by mistake in the first row would therefore show up at once.
  size_t expected = cxns;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const CPoint start = Centre(r.from), end = Centre(r.to);
    Mouse(start, WM_MOUSEMOVE);
    kest::wm::AdvanceAndPump(600);  // the dwell arms the gesture
    ASSERT_TRUE(Iface(v)->IsEdgeCreateArmed());
    Drag(start, end);
    kest::wm::PumpMessages();
    if (r.made) ++expected;
    const std::vector<B_CxnOcc> now = Cxns();
    ASSERT_EQ(expected, now.size());
    EXPECT_EQ(kModeNormal, Iface(v)->GetInteractionMode());
    EXPECT_EQ(0, mdoc->brackets);
    EXPECT_EQ(0, Held());
    // The pointer goes to empty canvas before the clock is advanced. Left on the target object, it
    // would rest there longer than the 600 ms that arm the gesture, and the next row would start
    // with a connection already armed.
    Mouse(At({800, 1000}), WM_MOUSEMOVE);
    kest::wm::AdvanceAndPump(1000);
    if (!r.made) continue;
    const B_CxnOcc& made = now.back();
    EXPECT_EQ(r.from.GetOID(), made.Source(0).GetOID());
    EXPECT_EQ(r.to.GetOID(), made.Target(0).GetOID());
    const std::vector<CPoint> route = Route(made);
    ASSERT_GE(route.size(), 2u);
    EXPECT_TRUE(OnOutline(route.front(), OuterRect(r.from)));
    EXPECT_TRUE(OnOutline(route.back(), OuterRect(r.to)));
    ASSERT_NE(nullptr, RepOf(v, made)) << "the view shows the new connection";
    EXPECT_EQ(route, ViewRoute(made));
  }
}

// A connection drawn in a view whose own setting is free connections (as a
// model stores it by default) is still an orthogonal connection: the view
// lays it out anew between its ports on the grid, and aligning and snapping
// its objects afterwards keep every segment horizontal or vertical.
TEST_F(ControllerViewTest, NewConnectionStaysOrthogonalThroughAlignmentAndGridSnapping) {
  // None of these coordinates is a multiple of the grid step of 50, and the tops differ by 210, so
  // both the alignment and the snapping below have something to move.
  const B_ObjOcc pack = NewObject("Pack goods", kSymbol, {230, 720});
  const B_ObjOcc packed = NewObject("Goods packed", kSymbol, {1310, 930});
  Rebuild();
  v->SetOrthogonalCxns(FALSE);
  v->SetUseGrid(TRUE);
  v->SetGrid(50);
  rules.destSymbols = {kSymbol};
  rules.allowed = {{{kSymbol, kSymbol}, {kCxnType}}};
  const size_t cxns = Cxns().size();

  const CPoint start = Centre(pack);
  Mouse(start, WM_MOUSEMOVE);
  kest::wm::AdvanceAndPump(600);
  ASSERT_TRUE(Iface(v)->IsEdgeCreateArmed());
  Drag(start, Centre(packed));
  kest::wm::PumpMessages();
  Mouse(At({800, 1500}), WM_MOUSEMOVE);
  kest::wm::AdvanceAndPump(1000);
  ASSERT_EQ(cxns + 1, Cxns().size());
  const B_CxnOcc made = Cxns().back();
  // In spite of its name, Diagonal is 1 for a connection made of horizontal and vertical segments.
  ASSERT_EQ(1, made.Diagonal()) << "a new connection is orthogonal";
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());

  // Reads the route afresh from the database on each call, so the same checks hold for the state
  // after each step. A segment passes if its two points share x or y: (630, 820) to (970, 820)
  // does, (630, 820) to (970, 830) does not.
  auto expectOrthogonal = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<CPoint> route = Route(made);
    ASSERT_GE(route.size(), 2u);
    for (size_t i = 1; i < route.size(); ++i)
      EXPECT_TRUE(route[i].x == route[i - 1].x || route[i].y == route[i - 1].y)
          << "slanted from " << route[i - 1].x << "," << route[i - 1].y << " to " << route[i].x << "," << route[i].y;
    EXPECT_TRUE(OnOutline(route.front(), OuterRect(pack)));
    EXPECT_TRUE(OnOutline(route.back(), OuterRect(packed)));
    EXPECT_EQ(route, ViewRoute(made)) << "the view draws what is stored";
  };
  expectOrthogonal("drawn");

  Click(Centre(pack));
  Click(Centre(packed), true);
  // Aligning and snapping work on the selection, so both objects must be in it; the shift on the
  // second click keeps the first.
  ASSERT_TRUE(Selected(pack) && Selected(packed));
  ASSERT_EQ(1, Iface(v)->AdjustSelNodes(2));  // align top
  ASSERT_EQ(Stored(pack).y, Stored(packed).y);
  expectOrthogonal("aligned at the top");
  ASSERT_EQ(1, Iface(v)->SetInGrid());
  expectOrthogonal("snapped to the grid");
}

TEST_F(ControllerViewTest, NameEditedInPlaceByF2AndByADelayedClick) {
  struct Row {
    const char* name;
    bool f2;
    const char* typed;
  } rows[] = {{"F2 on the selected object", true, "Order taken"},
              {"a click on the selected object's name", false, "Order checked"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Click(At({400, 300}));
    ASSERT_TRUE(Selected(a));
    bool opened = false;
    app->whenIdle = [&] {
      opened = v->m_directEdit.IsEditing();
      v->SetFocus();
      kest::wm::PressKey(VK_END);
      // Twenty is more than the longest name the box can hold here, the 14 characters of "Order
      // received", so the old text is gone in both rows. Surplus presses find nothing to erase.
      for (int i = 0; i < 20; ++i) kest::wm::PressKey(VK_BACK);
      kest::wm::TypeText(r.typed);
      kest::wm::PressKey(VK_RETURN);
    };
    if (r.f2) {
      v->SetFocus();
      kest::wm::PressKey(VK_F2);
      kest::wm::PumpMessages();
    } else {
      Click(ClientOf(v, NameRect(a).CenterPoint()));  // the edit opens after the double-click time
    }
    EXPECT_TRUE(opened);
    EXPECT_FALSE(v->m_directEdit.IsEditing());
    EXPECT_EQ(r.typed, NameOf(a));
    auto* name = dynamic_cast<YModelTxtRep*>(RepOf(v, a)->FindTxtItem(kest::testing::kText));
    ASSERT_NE(nullptr, name);
    // The database and the text item in the view are checked separately, since a rename could
    // reach one and not the other.
    EXPECT_EQ(r.typed, std::string(name->GetValueText().GetString()));
    EXPECT_EQ(0, mdoc->brackets);
    EXPECT_EQ(0, Held());
  }
}

TEST_F(ControllerViewTest, DeleteKeyRemovesTheSelection) {
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  v->SetFocus();
  kest::wm::PressKey(VK_DELETE);
  kest::wm::PumpMessages();
  EXPECT_EQ(nullptr, RepOf(v, a));
  // The connection cannot outlive one of its ends, so it leaves the view with a, while b at the
  // other end stays.
  EXPECT_EQ(nullptr, RepOf(v, c));
  EXPECT_NE(nullptr, RepOf(v, b));
  // Just a is listed, although c has gone as well: the connection is removed along with its object
  // and not by a deletion of its own.
  EXPECT_EQ(std::vector<uint32_t>{a.GetOID().Value()}, mdoc->deleted);
  EXPECT_EQ(0, Held());
}

}  // namespace
}  // namespace viewtest2
