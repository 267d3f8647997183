// The controller driven through IViewInteraction against a recording model
// view over a test database: each gesture as a script of input, checked by
// the slots, lock calls and model writes it makes, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <controller/ControllerIds.h>
#include <controller/IInteractionTools.h>
#include <kest/msgbox.h>
#include <kest/wmhooks.h>
#include <modelview/ModelViewNotify.h>
#include <objbase.h>
#include <view/IViewInteraction.h>
#include <view/ExplorerNotify.h>
#include <view/YNameUniqueCheck.h>

#include <functional>
#include <memory>

#include "StandInShell.h"
#include "StandIns.h"

namespace ctrltest {

namespace {

// One input event: L/U/M left down, up, move with the button; m move without;
// R right down; 2 double click; K key down.
struct Ev {
  // 'F' stands for a lost focus, in addition to the letters above.
  char kind;
  // For a key event x carries the key code and y is unused.
  LONG x = 0, y = 0;
  UINT flags = 0;
};
// Windows reports the left button as held in the down message and no longer in the up message, so
// one helper adds the flag and the other doesn't.
Ev Down(LONG x, LONG y, UINT flags = 0) { return {'L', x, y, flags | MK_LBUTTON}; }
Ev Up(LONG x, LONG y, UINT flags = 0) { return {'U', x, y, flags}; }
Ev Drag(LONG x, LONG y) { return {'M', x, y, MK_LBUTTON}; }
// Differs from Drag in nothing but the missing button flag, which is how the controller can tell
// that a release was lost.
Ev Hover(LONG x, LONG y) { return {'m', x, y, 0}; }
Ev Key(UINT key) { return {'K', static_cast<LONG>(key), 0, 0}; }

// The members are public because the gesture table's setup functions are not members and reach
// into the fixture.
class ControllerTest : public ::testing::Test {
 public:
  void SetUp() override {
    CoInitialize(NULL);
    static int n = 0;
    // Process id and counter give each fixture a server of its own, for example ctrl4711_1 and
    // then ctrl4711_2, so tests running side by side don't meet.
    const std::string server = "ctrl" + std::to_string(getpid()) + "_" + std::to_string(++n);
    B_Database::CreateSrv(server.c_str(), "Ctrl-Admin-Passphrase-5");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    B_Group group = root.RootGroup(0);
    B_Model model = db->CreateModel(1, group);
    doc = std::make_unique<Doc>(model);
    view = std::make_unique<View>(doc.get());
    // Document and view write into the same list. That makes the order between locks, writes and
    // redraws checkable across both.
    doc->log = view->log = &log;

    // A (1000,1000) -> B (3000,1000), A -> C (1000,3000); T a free text; client = model / 10.
    auto object = [&](const char* name, long symbol, bPosition_t at) {
      B_ObjOcc occ = db->CreateObjOcc(model, db->CreateObjDef(7, group), symbol, at, {400, 200});
      // The map turns ids into letters, so the log reads "SetObjOccPosition A 1100,1050" and not a
      // number that changes with the database.
      doc->names[occ.GetOID().Value()] = name;
      return occ;
    };
    B_ObjOcc a = object("A", 11, {1000, 1000}), b = object("B", 12, {3000, 1000}), c = object("C", 13, {1000, 3000});
    auto cxn = [&](const char* name, const B_ObjOcc& from, const B_ObjOcc& to, std::list<bPosition_t> points) {
      // A connection definition joins the definitions of its two ends, so these are taken from the
      // occurrences first.
      B_ObjDef f, t;
      f.transform(from.Definition(0));
      t.transform(to.Definition(0));
      B_CxnOcc occ = db->CreateCxnOcc(model, db->CreateCxnDef(3, f, t, group), from, to, points);
      doc->names[occ.GetOID().Value()] = name;
      return occ;
    };
    // The stored route has two points. The item shown for it gets four further down, with bends to
    // drag, so expectations of a moved connection and of a bent one start from different points.
    B_CxnOcc ab = cxn("AB", a, b, {{1400, 1100}, {3000, 1100}});
    cxn("AC", a, c, {{1200, 1200}, {1200, 3000}});
    B_TextOcc t = db->CreateTextOcc(model, root.GetDefaultFontStyleSheet(0), {2000, 2000});
    doc->names[t.GetOID().Value()] = "T";

    // The last argument is the symbol. With validSymbols set to {12} the object B is an allowed
    // target, while C with 13 is not.
    A = std::make_unique<Item>("A", a, 11);
    B = std::make_unique<Item>("B", b, 12);
    C = std::make_unique<Item>("C", c, 13);
    AB = std::make_unique<Item>("AB", ab);
    AB->m_route = {{1400, 1100}, {2200, 1100}, {2200, 1150}, {3000, 1150}};
    T = std::make_unique<Item>("T", t);
    Name = std::make_unique<Item>("Name", db->CreateAttrOcc(a, 1, root.GetDefaultFontStyleSheet(0), 0, 2, 0, 1));
    // Client rectangle, item and kind of hit. The object A covers 1000..1400 by 1000..1200 in the
    // model and so 100..140 by 100..120 here. The bend lies inside the strip of its line and is
    // listed before it; setups that add a region on top put it at the front.
    view->regions = {{{100, 100, 140, 120}, A.get(), 1},
                     {{300, 100, 340, 120}, B.get(), 1},
                     {{100, 300, 140, 320}, C.get(), 1},
                     {{190, 190, 210, 210}, T.get(), 1},
                     {{219, 109, 222, 112}, AB.get(), 2},  // the bend at (2200,1100)
                     {{150, 109, 290, 116}, AB.get(), 3}};

    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"" KEST_CONTROLLER_PROGID, &clsid));
    // Asked for as plain IUnknown and then queried twice, so both interfaces come from one
    // controller. Each pointer holds its own reference, which lets this one go at once.
    IUnknown* unk = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unk)));
    unk->QueryInterface(IID_IViewInteraction, reinterpret_cast<void**>(&ia));
    unk->QueryInterface(IID_IInteractionTools, reinterpret_cast<void**>(&tools));
    unk->Release();
    ASSERT_TRUE(ia && tools);
    // Lets the view report back, as it does when it ends a tool by itself.
    view->controller = ia;
    ia->RegisterView(128, view.get());
    ia->ActivateView(view.get());
  }

  // Unregistering comes first, since the controller may still call the view while ending a
  // gesture. The lock counts are read last and so include what that ending gave back.
  void TearDown() override {
    if (ia) {
      ia->UnregisterView(view.get());
      ia->Release();
    }
    if (tools) tools->Release();
    if (view->window) DestroyWindow(view->window);
    // Every gesture gives back every lock it took.
    for (auto [kind, count] : view->held) EXPECT_EQ(0, count) << "lock " << kind;
    CoUninitialize();
  }

  // The connection the next creation hands out, shown by the view as New; it
  // belongs to a model of its own, so the moves here never meet it.
  void ShowNewCxn() {
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    B_Group group = root.RootGroup(0);
    B_Model other = db->CreateModel(1, group);
    B_ObjDef fd = db->CreateObjDef(7, group), td = db->CreateObjDef(7, group);
    B_ObjOcc from = db->CreateObjOcc(other, fd, 11, {0, 0}, {400, 200});
    B_ObjOcc to = db->CreateObjOcc(other, td, 12, {2000, 0}, {400, 200});
    // The document hands this connection out whatever ends the controller asks for. Its own
    // definitions and model keep it out of the routes that moving A or B touches.
    doc->created = db->CreateCxnOcc(other, db->CreateCxnDef(3, fd, td, group), from, to, {{400, 100}, {2000, 100}});
    doc->names[doc->created.GetOID().Value()] = "New";
    New = std::make_unique<Item>("New", doc->created);
    // With this set, the view finds the new connection by its route and the log names it "New".
    // Cases that skip it expect "Update 8 ?".
    view->shownCxn = New.get();
  }

  void Select(std::initializer_list<Item*> items) {
    for (Item* it : items) view->AddSelectedRep(it);
    // Selecting writes to the log as well; clearing it leaves the calls the controller makes.
    log.clear();
  }

  void Run(const std::vector<Ev>& events) {
    for (const Ev& e : events) {
      switch (e.kind) {
        case 'L': ia->LButtonDown(view.get(), e.flags, e.x, e.y); break;
        case 'U': ia->LButtonUp(view.get(), e.flags, e.x, e.y); break;
        // Both letters make the same call, and the flags inside the event tell them apart.
        case 'M':
        case 'm': ia->MouseMove(view.get(), e.flags, e.x, e.y); break;
        case 'R': ia->RButtonDown(view.get(), e.flags, e.x, e.y); break;
        case '2': ia->LButtonDblClk(view.get(), e.flags, e.x, e.y); break;
        case 'K': ia->KeyDown(view.get(), static_cast<UINT>(e.x), 1, 0); break;
        // Not an input call: the lost focus arrives as a notification, the way the view sends it.
        case 'F': {
          YKillFocusNotifyIA lost;
          ia->NotifyIA(view.get(), &lost);
          break;
        }
      }
    }
  }

  std::vector<std::string> log;  // the view's and the document's calls, in order
  // Declared ahead of the document, the view and the items. Members are destroyed in reverse
  // order, so the object handles go before the database they belong to.
  std::unique_ptr<B_Database> db;
  std::unique_ptr<Doc> doc;
  std::unique_ptr<View> view;
  std::unique_ptr<Item> A, B, C, AB, T, Name;  // Name: the name text placed at A
  std::unique_ptr<Item> New;                     // see ShowNewCxn
  IViewInteraction* ia = nullptr;
  IInteractionTools* tools = nullptr;
};

// Each expected call must come, in this order; others may come between them.
void ExpectInOrder(const std::vector<std::string>& calls, const std::vector<std::string>& want, const char* what) {
  // The position moves past each match, so an entry listed twice needs two calls. The Esc case
  // relies on this for a rubber line that is drawn and then erased.
  size_t at = 0;
  for (const std::string& w : want) {
    while (at < calls.size() && calls[at] != w) ++at;
    if (at == calls.size()) {
      // The whole log goes into the message, because a missing call and one that came too early
      // look alike without it.
      std::string seen;
      for (const std::string& c : calls) seen += "\n  " + c;
      ADD_FAILURE() << what << ": missing \"" << w << "\" (in order) among:" << seen;
      // Stops at the first miss; the entries after it would be reported as missing too.
      return;
    }
    ++at;
  }
}

void ExpectNone(const std::vector<std::string>& calls, const std::vector<std::string>& banned, const char* what) {
  // Prefixes make one entry cover several calls: "InitLock" bans lock 1 and lock 2, while
  // "SetCxnOccPoints AC" leaves the other connections alone.
  for (const std::string& b : banned)
    for (const std::string& c : calls)
      EXPECT_NE(0u, c.rfind(b, 0)) << what << ": unexpected " << c;
}

}  // namespace
}  // namespace ctrltest

namespace ctrltest {
namespace {

struct GestureCase {
  const char* name;
  // Null when the case needs no preparation. A plain function pointer takes lambdas as long as
  // they capture nothing, so everything comes through the fixture argument.
  void (*setup)(ControllerTest&);
  std::vector<Ev> events;
  std::vector<std::string> want;    // in this order
  std::vector<std::string> banned;  // never (by prefix)
};

// The connection tool from symbol 11 to 12 (one type), the new connection shown by the view.
void ConnectShown(ControllerTest& t) {
  // A single allowed type matters here: with two the controller would offer a menu.
  t.tools->SetTool(kToolNewConnection, 0);
  t.view->validSymbols = {12};
  t.view->cxnTypes = {5};
  t.ShowNewCxn();
}

const std::vector<GestureCase>& Gestures() {
  // Built on first use and shared from then on. Points in the events are client coordinates and
  // those in the expected calls model coordinates, ten times larger: 120,110 is 1200,1100.
  static const std::vector<GestureCase> cases = {
      {"a click selects the item alone",
       [](ControllerTest& t) { t.Select({t.B.get()}); },
       {Down(120, 110), Up(120, 110)},
       {"ClearSelectedReps", "AddSelectedRep A", "UpdateAllViews 5 own"},
       {"InitLock", "BeginChange"}},
      {"ctrl-click takes a selected item out",
       [](ControllerTest& t) { t.Select({t.A.get(), t.B.get()}); },
       {Down(120, 110, MK_CONTROL), Up(120, 110, MK_CONTROL)},
       {"RemoveSelectedRep A", "UpdateAllViews 5 own"},
       {"ClearSelectedReps", "AddSelectedRep"}},
      {"ctrl-click adds an unselected item",
       [](ControllerTest& t) { t.Select({t.A.get()}); },
       {Down(320, 110, MK_CONTROL), Up(320, 110, MK_CONTROL)},
       {"RemoveSelectedRep B", "AddSelectedRep B", "UpdateAllViews 5 own"},
       {"ClearSelectedReps"}},
      {"shift-click adds to the selection",
       [](ControllerTest& t) { t.Select({t.A.get()}); },
       {Down(320, 110, MK_SHIFT), Up(320, 110, MK_SHIFT)},
       {"AddSelectedRep B", "UpdateAllViews 5 own"},
       {"ClearSelectedReps", "RemoveSelectedRep"}},
      {"a drag on empty canvas selects what the band holds",
       nullptr,
       {Down(50, 50), Drag(60, 60), Drag(250, 250), Up(250, 250)},
       {"ClearSelectedReps", "InitRubberMode 50,50", "DrawRubberRect 60,60", "DrawRubberRect 250,250 undraw",
        "EndRubberMode", "GroupSelect 500,500 2500,2500", "UpdateAllViews 5 own"},
       {"InitLock"}},
      {"a band drawn up and left is normalised",
       nullptr,
       {Down(250, 250), Drag(50, 60), Up(50, 60)},
       {"InitRubberMode 250,250", "EndRubberMode", "GroupSelect 500,600 2500,2500"},
       {}},
      {"shift keeps the selection under a band",
       [](ControllerTest& t) { t.Select({t.A.get()}); },
       {Down(50, 50, MK_SHIFT), Drag(250, 250), Up(250, 250, MK_SHIFT)},
       {"InitRubberMode 50,50", "GroupSelect 500,500 2500,2500"},
       {"ClearSelectedReps"}},
      {"Esc ends a band without selecting",
       nullptr,
       {Down(50, 50), Drag(60, 60), Key(VK_ESCAPE), Up(60, 60)},
       {"InitRubberMode 50,50", "EndRubberMode", "SetInteractionMode 1"},
       {"GroupSelect"}},
      {"moving two objects writes them and their connections in one change",
       [](ControllerTest& t) {
         // The drag of 10,5 in the client is 100,50 in the model: A goes to 1100,1050 and B to
         // 3100,1050. Both ends of AB move, so its points are shifted by the same amount. AC has
         // one moved end, and the view has to route it.
         t.Select({t.A.get(), t.B.get()});
         // The selection frame spans both objects with a margin of 10: 100..340 becomes 90..350. A
         // press inside it can start a move.
         t.view->frame = CRect(90, 90, 350, 130);
         // The XOR frames are drawn into a real window.
         t.view->window = CreateWindowEx(0, "STATIC", "view", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
       },
       {Down(120, 110), Drag(125, 112), Drag(130, 115), Up(130, 115)},
       // the view has the moved objects in place before it routes a connection with one moved end
       {"CaptureMouse", "InitLock 1", "InitLock 2", "BeginChange", "SetObjOccPosition A 1100,1050",
        "SetObjOccPosition B 3100,1050", "Update 1 A", "Update 1 B", "SetCxnOccPoints AB 1500,1150 3100,1150",
        "CompEdgeWithOneMovedNode AC source 1000,1000", "SetCxnOccPoints AC 1100,1050 7,7", "EndChange",
        "UpdateAllViews 1 all A", "UpdateAllViews 1 all B", "UpdateAllViews 1 all AB", "UpdateAllViews 1 all AC",
        "ResetLock 2", "ResetLock 1"},
       {"CancelChange", "ClearSelectedReps"}},
      {"a move with the grid puts the first object's corner on the grid",
       [](ControllerTest& t) {
         t.Select({t.A.get()});
         t.view->frame = CRect(90, 90, 150, 130);
         // The pointer moves by 3,4, so the raw target would be 1030,1040. The expected 1040,1040
         // shows the corner pulled onto the grid and not merely shifted.
         t.view->useGrid = TRUE;
       },
       {Down(120, 110), Drag(123, 114), Up(123, 114)},
       {"BeginChange", "SetObjOccPosition A 1040,1040", "EndChange"},
       {}},
      {"a free text moves by its centre",
       [](ControllerTest& t) {
         t.Select({t.T.get()});
         // The text is stored at 2000,2000, the middle of its region 190..210, so a drag of 10 to
         // the right gives 2100,2000.
         t.view->frame = CRect(180, 180, 220, 220);
       },
       {Down(200, 200), Drag(210, 200), Up(210, 200)},
       {"BeginChange", "SetTextOccPosition T 2100,2000", "EndChange", "UpdateAllViews 1 all T"},
       {"SetCxnOccPoints"}},
      {"a refused lock 2 writes nothing and gives lock 1 back",
       [](ControllerTest& t) {
         t.Select({t.A.get()});
         t.view->frame = CRect(90, 90, 150, 130);
         // Lock 1 has been granted by then and must be returned, but lock 2 must not: resetting a
         // lock that was refused would upset the count in the teardown.
         t.view->refuseLock = kDocLockChangeInner;
       },
       {Down(120, 110), Drag(130, 115), Up(130, 115)},
       {"InitLock 1", "InitLock 2", "ResetLock 1"},
       {"BeginChange", "SetObjOccPosition", "UpdateAllViews 1", "ResetLock 2"}},
      {"a refused write cancels the whole move and announces nothing",
       [](ControllerTest& t) {
         t.Select({t.A.get(), t.B.get()});
         t.view->frame = CRect(90, 90, 350, 130);
         // The refusal hits AB, after both positions were accepted. AC is not tried any more, and
         // the view gets an update for A and B because it had already placed them.
         t.doc->refuse = {"SetCxnOccPoints"};
       },
       {Down(120, 110), Drag(130, 115), Up(130, 115)},
       // the view takes the objects back from the database once the change is undone
       {"BeginChange", "SetObjOccPosition A 1100,1050", "SetCxnOccPoints AB 1500,1150 3100,1150", "CancelChange",
        "Update 1 A", "Update 1 B", "ResetLock 2", "ResetLock 1"},
       {"EndChange", "UpdateAllViews 1", "SetCxnOccPoints AC"}},
      {"a lost focus in the middle of a move stores nothing",
       [](ControllerTest& t) {
         // The release after the lost focus ends nothing: the gesture is over, and no lock was
         // taken because locks are requested at the drop.
         t.Select({t.A.get()});
         t.view->frame = CRect(90, 90, 150, 130);
       },
       {Down(120, 110), Drag(130, 115), {'F'}, Up(130, 115)},
       {"CaptureMouse", "SetInteractionMode 1"},
       {"InitLock", "SetObjOccPosition"}},
      {"a press whose release was not heard moves nothing on the next hover",
       [](ControllerTest& t) {
         // The hover arrives without the button flag, which shows that the release went elsewhere.
         // The press is forgotten, so the later drag with the button held has no start point to
         // move from.
         t.Select({t.A.get()});
         t.view->frame = CRect(90, 90, 150, 130);
       },
       {Down(120, 110), Hover(200, 200), Drag(210, 210), Up(210, 210)},
       {},
       {"CaptureMouse", "InitLock", "SetObjOccPosition"}},
      {"a press in the selection without a drag selects the item alone",
       [](ControllerTest& t) {
         // Both objects stay selected on the press, since it might begin a move. Only the release
         // without movement reduces the selection to the item under the pointer.
         t.Select({t.A.get(), t.B.get()});
         t.view->frame = CRect(90, 90, 350, 130);
       },
       {Down(120, 110), Up(120, 110)},
       {"ClearSelectedReps", "AddSelectedRep A", "UpdateAllViews 5 own"},
       {"InitLock", "CaptureMouse"}},
      {"a press on a selected object's name keeps the selection for the name edit",
       [](ControllerTest& t) {
         t.Select({t.A.get(), t.B.get()});
         t.view->frame = CRect(90, 90, 350, 130);
         // The name lies at 121..125, below the object's region that ends at 120 but within the
         // frame that ends at 130. The press hits the name and the selection at once.
         t.view->regions.push_front({{110, 121, 130, 125}, t.Name.get(), 6});
       },
       {Down(120, 123), Up(120, 123)},
       {},
       {"ClearSelectedReps", "AddSelectedRep", "RemoveSelectedRep", "UpdateAllViews", "InitLock"}},
      {"a name inside the selection still moves the selection",
       [](ControllerTest& t) {
         t.Select({t.A.get()});
         t.view->frame = CRect(90, 90, 150, 130);
         // The same press as in the case before, now followed by a drag of 10,5. The object moves
         // to 1100,1050, so the movement decides between editing the name and moving.
         t.view->regions.push_front({{110, 121, 130, 125}, t.Name.get(), 6});
       },
       {Down(120, 123), Drag(130, 128), Up(130, 128)},
       {"SetObjOccPosition A 1100,1050", "EndChange"},
       {"ClearSelectedReps"}},
      {"a press on a tracker handle lets the view resize",
       [](ControllerTest& t) {
         t.Select({t.A.get()});
         // A square of 4 around the corner 140,120 of the object. It overlaps both the object and
         // the frame, so the handle has to be asked before a move or a selection begins.
         t.view->handle = CRect(138, 118, 142, 122);
       },
       {Down(140, 120), Up(140, 120)},
       {"ActivateTracking 140,120"},
       {"InitLock", "ClearSelectedReps"}},
      {"the new-object tool places its symbol at the client point",
       [](ControllerTest& t) { t.tools->SetTool(kToolNewObject, 42); },
       {Down(200, 250), Up(200, 250), Key(VK_ESCAPE)},
       {"NewNode 42 200,250", "StopNewObjIA"},
       {"InitLock", "ClearSelectedReps"}},
      {"the free-text tool places a text",
       [](ControllerTest& t) { t.tools->SetTool(kToolFreeText, 0); },
       {Down(200, 250), Up(200, 250)},
       {"NewFFT 200,250"},
       {"NewNode"}},
      {"the zoom tool zooms to the band",
       [](ControllerTest& t) { t.tools->SetTool(kToolZoom, 0); },
       {Down(50, 50), Drag(100, 100), Up(100, 100)},
       {"InitRubberMode 50,50", "DrawRubberRect 100,100", "EndFreeZooming 100,100"},
       {"GroupSelect", "EndFreeZooming 100,100 cancel"}},
      {"a connection dragged from an armed object to an allowed one is created",
       [](ControllerTest& t) {
         // No tool is set here: the armed object under the pressed button is enough to start a
         // connection.
         t.view->armed = TRUE;
         t.view->buttonDown = t.A.get();
         t.view->validSymbols = {12};
         t.view->cxnTypes = {5};
       },
       {Down(120, 110), Drag(200, 110), Drag(320, 110), Up(320, 110)},
       {"GetNearestPort A", "SetInteractionMode 2", "CaptureMouse", "DrawRubberLines 1 1200,1100 2000,1100",
        "SetInteractionMode 1", "ComputeEdgeNew A>B", "InitLock 1", "InitLock 2", "BeginChange",
        "CreateCxnOcc 5 A>B 1,1 2,2", "CreateDefaultAttrOccs", "NewCxn A>B", "Update 8 ?", "EndChange", "ResetLock 2",
        "ResetLock 1"},
       {"CancelChange", "ClearSelectedReps"}},
      {"a release on empty canvas adds a bend to the new connection",
       [](ControllerTest& t) {
         // The release at 120,150 hits no object and becomes the bend 1200,1500. The second press
         // on B ends the route at 3200,1100. With bends drawn by the user, the view isn't asked to
         // compute the edge.
         t.tools->SetTool(kToolNewConnection, 0);
         t.view->validSymbols = {12};
         t.view->cxnTypes = {5};
       },
       {Down(120, 110), Drag(120, 150), Up(120, 150), Hover(320, 150), Down(320, 110), Up(320, 110)},
       {"GetNearestPort A", "AddLastPoint A>B", "CreateCxnOcc 5 A>B 1200,1100 1200,1500 3200,1100", "NewCxn A>B",
        "EndChange"},
       {"ComputeEdgeNew"}},
      {"a new connection the view shows is laid out anew by the view before the change ends",
       [](ControllerTest& t) { ConnectShown(t); },
       {Down(120, 110), Drag(320, 110), Up(320, 110)},
       {"CreateCxnOcc 5 A>B 1,1 2,2", "CreateDefaultAttrOccs", "NewCxn A>B", "ComputeNewEdgeRoute New",
        "Update 8 New", "EndChange"},
       {"CancelChange"}},
      {"a new connection with drawn bends is laid out anew too",
       [](ControllerTest& t) { ConnectShown(t); },
       {Down(120, 110), Drag(120, 150), Up(120, 150), Hover(320, 150), Down(320, 110), Up(320, 110)},
       {"AddLastPoint A>B", "CreateCxnOcc 5 A>B 1200,1100 1200,1500 3200,1100", "NewCxn A>B",
        "ComputeNewEdgeRoute New", "EndChange"},
       {"CancelChange"}},
      {"another connection under the new route is not laid out in its place",
       [](ControllerTest& t) {
         ConnectShown(t);
         t.view->shownCxn = nullptr;
         // The created route 1,1 2,2 falls into this small region, so a search at that place finds
         // AB. The controller must compare it with the connection it created before laying
         // anything out.
         t.view->regions.push_front({{0, 0, 2, 2}, t.AB.get(), 3});
       },
       {Down(120, 110), Drag(320, 110), Up(320, 110)},
       {"NewCxn A>B", "EndChange"},
       {"ComputeNewEdgeRoute", "CancelChange"}},
      {"the method forbids the target: nothing is created",
       [](ControllerTest& t) {
         t.tools->SetTool(kToolNewConnection, 0);
         // The drag ends on C, whose symbol 13 is not in the list, so the gesture is dropped
         // before any lock is asked for.
         t.view->validSymbols = {12};
         t.view->cxnTypes = {5};
       },
       {Down(120, 110), Drag(120, 310), Up(120, 310)},
       {"GetNearestPort A", "SetInteractionMode 2", "SetInteractionMode 1"},
       {"InitLock", "CreateCxnOcc", "NewCxn"}},
      {"only the reverse direction allowed: the ends are swapped",
       [](ControllerTest& t) {
         t.tools->SetTool(kToolNewConnection, 0);
         t.view->validSymbols = {12};
         t.view->cxnTypes = {5};
         // Source and target trade places before the edge is computed, so the route, the creation
         // and the view's call all read B>A although the user drew from A to B.
         t.view->reverseOnly = 1;
       },
       {Down(120, 110), Drag(320, 110), Up(320, 110)},
       {"ComputeEdgeNew B>A", "CreateCxnOcc 5 B>A 1,1 2,2", "NewCxn B>A", "EndChange"},
       {}},
      {"a refused lock 1 creates no connection",
       [](ControllerTest& t) {
         t.tools->SetTool(kToolNewConnection, 0);
         t.view->validSymbols = {12};
         t.view->cxnTypes = {5};
         // Nothing was granted, so nothing may be reset, and lock 2 isn't even requested.
         t.view->refuseLock = kDocLockChange;
       },
       {Down(120, 110), Drag(320, 110), Up(320, 110)},
       {"InitLock 1"},
       {"InitLock 2", "BeginChange", "CreateCxnOcc", "ResetLock"}},
      {"a connection the view cannot show is undone",
       [](ControllerTest& t) {
         t.tools->SetTool(kToolNewConnection, 0);
         t.view->validSymbols = {12};
         t.view->cxnTypes = {5};
         // A nonzero answer from the view's NewCxn comes after the connection was written. The
         // change is cancelled, and the steps that follow a shown connection are left out.
         t.view->newCxnAnswer = 1;
         t.ShowNewCxn();
       },
       {Down(120, 110), Drag(320, 110), Up(320, 110)},
       {"BeginChange", "CreateCxnOcc 5 A>B 1,1 2,2", "NewCxn A>B", "CancelChange", "ResetLock 2", "ResetLock 1"},
       {"EndChange", "Update 8", "ComputeNewEdgeRoute"}},
      {"Esc ends a connection being drawn",
       [](ControllerTest& t) {
         t.tools->SetTool(kToolNewConnection, 0);
         // The line to 2000,1100 is expected twice with the same points, because drawing it again
         // erases it.
         t.view->validSymbols = {12};
       },
       {Down(120, 110), Drag(200, 110), Key(VK_ESCAPE), Up(320, 110)},
       {"DrawRubberLines 1 1200,1100 2000,1100", "DrawRubberLines 1 1200,1100 2000,1100",
        "SetInteractionMode 1"},
       {"CreateCxnOcc", "InitLock"}},
      {"a dragged bend goes to the view under lock 1",
       [](ControllerTest& t) { t.Select({t.AB.get()}); },
       {Down(220, 110), Drag(220, 130), Up(220, 130)},
       {"SetInteractionMode 2", "DrawRubberLines 1 1400,1100 2200,1300 2200,1150 3000,1150", "SetInteractionMode 1",
        "InitLock 1", "SetNewEdgeListWithLock AB 1400,1100 2200,1300 2200,1150 3000,1150"},
       {"ResetLock 1", "InitLock 2", "BeginChange"}},
      {"lock 1 stays the caller's when the view does not take the route",
       [](ControllerTest& t) {
         t.Select({t.AB.get()});
         // The case before bans "ResetLock 1", because a view that takes the route also takes over
         // the lock. Here it doesn't know the connection, so the lock stays with the controller,
         // which has to return it.
         t.view->cxnKnown = false;
       },
       {Down(220, 110), Drag(220, 130), Up(220, 130)},
       {"InitLock 1", "SetNewEdgeListWithLock AB 1400,1100 2200,1300 2200,1150 3000,1150", "ResetLock 1"},
       {}},
      {"a dragged end is ended anew at its object",
       [](ControllerTest& t) {
         t.Select({t.AB.get()});
         // The last point of the shown route, 3000,1150, gets a hit region of its own. Dropped at
         // 310,130 it becomes 3100,1300, while the other three points stay.
         t.view->regions.push_front({{298, 113, 302, 117}, t.AB.get(), 5});
       },
       {Down(300, 115), Drag(310, 130), Up(310, 130)},
       {"AddEdgeLastPoint", "SetNewEdgeListWithLock AB 1400,1100 2200,1100 2200,1150 3100,1300"},
       {"AddEdgeLastPoint reverse"}},
      {"an unselected connection is selected, not bent",
       nullptr,
       {Down(220, 110), Drag(220, 130), Up(220, 130)},
       {"ClearSelectedReps", "AddSelectedRep AB"},
       {"SetNewEdgeListWithLock", "InitLock"}},
      {"keys: F2 edits the name, Delete deletes the selection",
       [](ControllerTest& t) { t.Select({t.A.get()}); },
       {Key(VK_F2), Key(VK_DELETE)},
       {"StartDirectEdit", "DeleteSelectedItems"},
       {"InitLock"}},
      {"a double click edits a selected object's name, opens an OLE object's server",
       [](ControllerTest& t) { t.Select({t.A.get()}); },
       {{'2', 120, 110}},
       {"StartDirectEdit"},
       {"StartServer"}},
  };
  return cases;
}

}  // namespace

// Runs the table case by case with a new server, view and controller each time, so a gesture left
// open by one case can't leak into the next.
TEST(ControllerGestures, EachGestureMakesItsCallsInOrder) {
  for (size_t i = 0; i < Gestures().size(); ++i) {
    const GestureCase& c = Gestures()[i];
    SCOPED_TRACE(c.name);
    // TestBody is pure virtual in GoogleTest and needs an empty body before the fixture can be
    // created by hand. Setup and teardown are then called here and not by the framework.
    struct Fixture : ControllerTest {
      void TestBody() override {}
      using ControllerTest::SetUp;
      using ControllerTest::TearDown;
    } t;
    t.SetUp();
    if (c.setup) c.setup(t);
    // Choosing a tool or selecting items may log calls too. They are dropped so that the banned
    // list is applied to the gesture alone.
    t.log.clear();
    t.Run(c.events);
    const auto& calls = t.log;
    ExpectInOrder(calls, c.want, c.name);
    ExpectNone(calls, c.banned, c.name);
    // Also part of the check: the lock counts are compared here, with the case's name still in the
    // trace.
    t.TearDown();
  }
}

}  // namespace ctrltest

namespace ctrltest {
namespace {

// Compares the whole call, not a prefix as ExpectNone does, so "EndFreeZooming 90,90" doesn't
// match the same call ending in "cancel".
bool Has(const std::vector<std::string>& log, const std::string& call) {
  return std::find(log.begin(), log.end(), call) != log.end();
}

// The test has no steps of its own: the calls were logged while the fixture registered the view.
TEST_F(ControllerTest, RegisteringAModelViewSetsTheValuesTheViewLeavesToUs) {
  EXPECT_TRUE(Has(log, "SetContextMenuState"));
  EXPECT_TRUE(Has(log, "SetClientValue"));
}

TEST_F(ControllerTest, OtherViewsTakeInputWithoutEffect) {
  View other(doc.get());
  other.modelView = false;
  // Writes into the shared log, so a call on either view would make it non-empty.
  other.log = &log;
  ia->RegisterView(200, &other);
  log.clear();
  ia->LButtonDown(&other, MK_LBUTTON, 120, 110);
  ia->MouseMove(&other, MK_LBUTTON, 300, 300);
  ia->LButtonUp(&other, 0, 300, 300);
  ia->KeyDown(&other, VK_DELETE, 1, 0);
  // Starts as a copy, so the expected "none" must have been written by the controller.
  DROPEFFECT effect = DROPEFFECT_COPY;
  EXPECT_EQ(S_OK, ia->DragEnter(&other, nullptr, 0, 10, 10, &effect));
  EXPECT_EQ(DROPEFFECT_NONE, effect);  // the explorer's drag without data is refused
  EXPECT_TRUE(log.empty()) << log.front();
  ia->UnregisterView(&other);
}

TEST_F(ControllerTest, ToolsAreCheckedAndEndThroughTheView) {
  // An unknown tool number is refused with 1, as is a new object with symbol 0; the accepted call
  // answers 0.
  EXPECT_EQ(1, tools->SetTool(7, 0));
  EXPECT_EQ(1, tools->SetTool(kToolNewObject, 0));  // a new object needs its symbol
  EXPECT_EQ(0, tools->SetTool(kToolNewObject, 42));
  long symbol = 0;
  EXPECT_EQ(kToolNewObject, tools->GetTool(&symbol));
  EXPECT_EQ(42, symbol);
  // A right click ends the tool through the view, which tells us with 1007.
  ia->RButtonDown(view.get(), MK_RBUTTON, 10, 10);
  EXPECT_TRUE(Has(log, "StopNewObjIA"));
  EXPECT_EQ(kToolSelect, tools->GetTool(&symbol));
  EXPECT_EQ(0, symbol);

  // The view ending the connection tool on its own (slot 98) also ends a connection being drawn.
  tools->SetTool(kToolNewConnection, 0);
  view->validSymbols = {12};
  view->cxnTypes = {5};
  ia->LButtonDown(view.get(), MK_LBUTTON, 120, 110);
  ia->MouseMove(view.get(), MK_LBUTTON, 200, 110);
  // Called in the middle of the drawing. The release that follows is over B, an allowed target
  // with one type, so a connection would be created if the gesture were still running.
  view->StopNewCxnIA();
  EXPECT_EQ(kToolSelect, tools->GetTool(nullptr));
  ia->LButtonUp(view.get(), 0, 320, 110);
  EXPECT_FALSE(Has(log, "InitLock 1"));
  // Searches from the end for the last mode set. The drawing had switched the mode, and 1 shows
  // that it was put back.
  EXPECT_EQ("SetInteractionMode 1", *std::find_if(log.rbegin(), log.rend(), [](const std::string& c) {
    return c.rfind("SetInteractionMode", 0) == 0;
  }));
}

TEST_F(ControllerTest, CancelGestureEndsTheBandAndTheTool) {
  tools->SetTool(kToolZoom, 0);
  ia->LButtonDown(view.get(), MK_LBUTTON, 50, 50);
  ia->MouseMove(view.get(), MK_LBUTTON, 90, 90);
  // The band has been drawn to 90,90 by then, and the view is told of the end at that point with
  // the cancel mark. The tool falls back to selecting in the same call.
  EXPECT_EQ(0, tools->CancelGesture());
  EXPECT_TRUE(Has(log, "EndFreeZooming 90,90 cancel"));
  EXPECT_EQ(kToolSelect, tools->GetTool(nullptr));
  log.clear();
  ia->LButtonUp(view.get(), 0, 90, 90);
  // The button is released after the gesture was cancelled, and the zoom must not be completed by
  // it.
  EXPECT_FALSE(Has(log, "EndFreeZooming 90,90"));
}

TEST_F(ControllerTest, OleEditingSessionsHideAndRestoreTheToolBars) {
  Shell shell;
  tools->SetShell(&shell, 1, 2);
  YToolbarNotifyIA start(kNotifyToolbarSave), end(kNotifyToolbarRestore);
  ia->NotifyIA(view.get(), &start);
  ia->NotifyIA(view.get(), &end);
  // Saving hides the bars (TRUE) and restoring shows them again (FALSE), one call each and in this
  // order.
  EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), shell.hidden);
}

TEST_F(ControllerTest, ANewObjectsNameIsCheckedAndTheUserMayKeepADuplicate) {
  Shell shell;
  shell.manager.names.taken = {"Order"};
  tools->SetShell(&shell, 1, 2);
  B_DbObject objA, text;
  A->GetDbObject(objA);
  T->GetDbObject(text);
  struct Case {
    const char* what;
    const char* name;
    B_DbObject occ;
    // Fed to the box script. An empty list goes with the cases in which no question may appear.
    std::vector<int> answers;  // to the question
    int asked;                 // questions shown
    int refused;
  };
  const Case cases[] = {
      {"a free name", "Invoice", objA, {}, 0, 0},
      {"a taken name, kept", "Order", objA, {IDYES}, 1, 0},
      {"a taken name, not kept", "Order", objA, {IDNO}, 1, 1},
      {"an empty name is not checked", "", objA, {}, 0, 0},
      {"a free text's name is not checked", "Order", text, {}, 0, 0},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the calls it counts belong to that case alone.
    kest::MessageBoxScript boxes(c.answers);
    YNameUniqueCheck check;
    check.m_occ.transform(c.occ);
    check.m_strName = c.name;
    ia->NotifyIA(view.get(), &check);
    EXPECT_EQ(c.asked, static_cast<int>(boxes.Calls().size())) << c.what;
    EXPECT_EQ(c.refused, check.m_bRefused) << c.what;
    EXPECT_EQ(0, check.m_bReplaced) << c.what;
    EXPECT_EQ(0, check.m_bDropNew) << c.what;
  }
  // Three of the five cases reach the name service: the empty name and the free text are sorted
  // out before it. The 7 is the type the fixture gave the object's definition.
  EXPECT_EQ((std::vector<std::string>{"Invoice 7", "Order 7", "Order 7"}), shell.manager.names.asked);

  // Without a shell nothing can be checked: the name is kept.
  tools->SetShell(nullptr, 0, 0);
  YNameUniqueCheck check;
  check.m_occ.transform(objA);
  check.m_strName = "Order";
  ia->NotifyIA(view.get(), &check);
  // "Order" is a taken name, yet it isn't refused: without a shell there is no one to ask, and the
  // user's input wins.
  EXPECT_EQ(0, check.m_bRefused);
}

TEST_F(ControllerTest, SeveralAllowedTypesAreOfferedAndNoneChosenCreatesNothing) {
  tools->SetTool(kToolNewConnection, 0);
  view->validSymbols = {12};
  view->cxnTypes = {5, 6};
  view->window = CreateWindowEx(0, "STATIC", "view", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
  ASSERT_NE(nullptr, view->window);
  // 2 picks the second entry, type 6. 0 is what a menu closed without a choice returns.
  for (int choice : {2, 0}) {
    SCOPED_TRACE(choice);
    int offered = 0;
    // Takes the place of the real menu, which would wait for a user. It counts the entries and
    // returns the number of the chosen one.
    auto old = kest::SetPopupMenuHook([&](HMENU menu, UINT, POINT, HWND) {
      offered = GetMenuItemCount(menu);
      return choice;
    });
    log.clear();
    Run({Down(120, 110), Drag(320, 110), Up(320, 110)});
    // Put back before the checks, because the hook refers to locals of this loop pass.
    kest::SetPopupMenuHook(old);
    EXPECT_EQ(2, offered);
    // Comparing two truth values checks both passes with one line: the call must be there for
    // choice 2 and absent for choice 0. The lock below follows the same rule.
    EXPECT_EQ(choice == 2, Has(log, "CreateCxnOcc 6 A>B 1,1 2,2"));
    EXPECT_EQ(choice == 2, Has(log, "InitLock 1"));
  }
}

TEST_F(ControllerTest, ADatabaseErrorInAMoveUndoesItAndLeavesNothingLocked) {
  Select({A.get()});
  view->frame = CRect(90, 90, 150, 130);
  // An error raised by the call, as opposed to the refusal the gesture table uses. The outcome has
  // to be the same: change undone, both locks returned.
  doc->fail = {"SetObjOccPosition"};
  Run({Down(120, 110), Drag(130, 115), Up(130, 115)});
  ExpectInOrder(log, {"InitLock 1", "InitLock 2", "BeginChange", "SetObjOccPosition A 1100,1050", "CancelChange",
                      "ResetLock 2", "ResetLock 1"},
                "failed move");
  EXPECT_FALSE(Has(log, "EndChange"));
  // The view's stack goes on: the next click selects.
  log.clear();
  Run({Down(320, 110), Up(320, 110)});
  EXPECT_TRUE(Has(log, "AddSelectedRep B"));
}

TEST_F(ControllerTest, AnOpenedModelOrDefinitionOpensItsDocumentAndAnythingElseIsLeftToTheControl) {
  Shell shell;
  // The two numbers come back at the front of the opened text: 21 for a model's document and 22
  // for a definition's.
  tools->SetShell(&shell, 21, 22);
  B_ObjOcc occA;
  occA.transform(A->m_obj);
  B_DbObject def;
  def.transform(occA.Definition(0));
  Item model("model", doc->m_model), definition("def", def);
  struct Case {
    const char* what;
    Item* item;
    // 0 says the controller opened a document, 1 leaves the item to the control that sent the
    // notification.
    long result;
    std::string opened;
  };
  const Case cases[] = {
      {"a model", &model, 0, "21 srv/main " + std::to_string(doc->m_model.GetOID().Value())},
      {"an object definition", &definition, 0, "22 srv/main " + std::to_string(def.GetOID().Value())},
      {"an occurrence", A.get(), 1, ""},
  };
  for (const Case& c : cases) {
    View explorer(doc.get());
    explorer.modelView = false;
    explorer.selection = {c.item};
    ia->RegisterView(300, &explorer);
    // The shell is shared by the three cases, so an earlier document must not be taken for this
    // one's.
    shell.opened.clear();
    YExplorerOpen open;
    ia->NotifyIA(&explorer, &open);
    EXPECT_EQ(c.result, open.m_lResult) << c.what;
    EXPECT_EQ(c.opened, shell.opened.empty() ? "" : shell.opened.front()) << c.what;
    EXPECT_EQ(1u, c.item->m_refs) << c.what << ": the selection's references are given back";
    ia->UnregisterView(&explorer);
  }
}

TEST_F(ControllerTest, AViewClosedFromInsideASlotGoesOnceTheSlotReturns) {
  tools->SetTool(kToolNewObject, 42);
  // The user closes the view while its name editor runs inside NewNode.
  view->onNewNode = [this] {
    // Runs while the controller is still inside its call to the view. It must drop the view
    // without pulling away what that call uses when it returns.
    ia->UnregisterView(view.get());
    YKillFocusNotifyIA lost;
    ia->NotifyIA(view.get(), &lost);  // the view is no longer heard
  };
  Run({Down(200, 250)});
  // Taken away before the view is registered again, or the last press would close it a second
  // time.
  view->onNewNode = nullptr;
  log.clear();
  Run({Up(200, 250), Down(200, 250), Key(VK_DELETE)});
  EXPECT_TRUE(log.empty()) << log.front();
  ia->RegisterView(128, view.get());
  Run({Down(200, 250)});
  // The tool chosen at the start belongs to the controller and outlives the view's leaving, so the
  // first press after the return places symbol 42 again.
  EXPECT_TRUE(Has(log, "NewNode 42 200,250"));
}

TEST_F(ControllerTest, AViewLeavingInTheMiddleOfAGestureEndsIt) {
  Run({Down(50, 50), Drag(60, 60)});
  // The band is open at this moment, and the controller has to end it while it can still call the
  // view.
  ia->UnregisterView(view.get());
  EXPECT_TRUE(Has(log, "EndRubberMode"));
  log.clear();
  Run({Up(60, 60), Down(120, 110)});
  EXPECT_TRUE(log.empty());
  ia->RegisterView(128, view.get());  // TearDown unregisters it
}

}  // namespace
}  // namespace ctrltest
