// Objects dragged from the model view of one model onto the view of another,
// with the real controller, as a user drags them: the press and the moves go
// through the first view's window until the pointer leaves it, then the
// platform's drag loop carries them over the second view and drops them.
// The database and the second view are checked after the drop.
#include <controller/ControllerIds.h>
#include <method/IModel2.h>
#include <YModelObjRep.h>
#include <ComCreate.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>

#include "../view/YDragDropData.h"
#include "ViewFixture.h"

namespace viewtest2 {
namespace {

constexpr long kSymbol = 12;
constexpr long kOtherSymbol = 13;  // one the second model's type does not admit

// The method of the second model: its type admits the symbols listed.
class RulesMethod : public repstest::Method, public IModel2 {
 public:
  std::set<long> admitted{kSymbol};
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    if (iid != IID_IModel2) return Method::QueryInterface(iid, ppv);
    *ppv = static_cast<IModel2*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return Method::AddRef(); }
  STDMETHOD_(ULONG, Release)() override { return Method::Release(); }
  STDMETHOD(IsSymbolInModelType)(long symbol, long) override { return admitted.count(symbol) ? S_OK : 1; }
};

class DragObjectsTest : public ModelViewTest {
 protected:
  void SetUp() override {
    CoInitialize(NULL);
    ModelViewTest::SetUp();
    real = kest::testing::CreateByProgId<IUnknown>(u"" KEST_CONTROLLER_PROGID, IID_IUnknown);
    ASSERT_NE(nullptr, real);
    shell.controller = real;
    a = NewObject("Order received", kSymbol, {200, 200});
    b = NewObject("Check order", kSymbol, {1000, 200});
    NewObject("Odd one", kOtherSymbol, {200, 800});
    // Model A's document follows the same rules, so that A takes drops too.
    const B_User system = mdoc->user;
    mdoc = std::make_unique<DeletingDoc>(db.get(), model, language, rules.Unknown());
    mdoc->db = db.get();
    mdoc->user = system;
    viewapp::OpenWith::baseDoc = mdoc.get();
    app->m_pMainWnd->MoveWindow(0, 0, 1280, 620);
    va = Open();
    ASSERT_NE(nullptr, va);
    va->GetParentFrame()->MoveWindow(0, 0, 600, 480);

    modelB = db->CreateModel(1, group);
    docB = std::make_unique<DeletingDoc>(db.get(), modelB, language, rules.Unknown());
    docB->db = db.get();
    docB->user = mdoc->user;
    viewapp::OpenWith::baseDoc = docB.get();
    vb = dynamic_cast<YModelView*>(app->OpenView());
    ASSERT_NE(nullptr, vb);
    vb->GetParentFrame()->MoveWindow(620, 0, 600, 480);
    kest::wm::PumpMessages();
  }
  void TearDown() override {
    kest::wm::SetIdleHook(nullptr);
    ModelViewTest::TearDown();  // the views unregister first
    if (real != nullptr) real->Release();
  }

  static void Mouse(YModelView* v, CPoint client, UINT msg) {
    v->ClientToScreen(&client);
    kest::wm::InjectMouse(client, msg);
    kest::wm::PumpMessages();
  }
  void Click(CPoint p, bool shift = false) {
    if (shift) kest::wm::InjectKey(VK_SHIFT, true);
    Mouse(va, p, WM_MOUSEMOVE);
    Mouse(va, p, WM_LBUTTONDOWN);
    Mouse(va, p, WM_LBUTTONUP);
    if (shift) kest::wm::InjectKey(VK_SHIFT, false);
    Mouse(va, ClientOf(va, {800, 900}), WM_MOUSEMOVE);  // off the object before time passes
    kest::wm::AdvanceAndPump(1000);
  }
  // Presses on the model point of view A, moves out of A's window and over
  // the target view (B unless told), and lets go at its client point. The
  // drag loop takes the pointer once it left A: what follows is fed to it as
  // the loop asks for input.
  void DragToB(bPosition_t fromModel, CPoint toB, YModelView* target = nullptr) {
    if (target == nullptr) target = vb;
    const CPoint from = ClientOf(va, {fromModel.x, fromModel.y});
    Mouse(va, from, WM_MOUSEMOVE);
    Mouse(va, from, WM_LBUTTONDOWN);
    Mouse(va, {from.x + 10, from.y + 5}, WM_MOUSEMOVE);
    CPoint over = {toB.x - 1, toB.y}, last = toB;
    target->ClientToScreen(&over);
    target->ClientToScreen(&last);
    std::deque<std::pair<CPoint, UINT>> rest{{over, WM_MOUSEMOVE}, {last, WM_MOUSEMOVE}, {last, WM_LBUTTONUP}};
    kest::wm::SetIdleHook([rest]() mutable {
      if (rest.empty()) return false;
      kest::wm::InjectMouse(rest.front().first, rest.front().second);
      rest.pop_front();
      return true;
    });
    CRect inside;
    va->GetClientRect(&inside);
    Mouse(va, {inside.right + 8, inside.top + 40}, WM_MOUSEMOVE);  // leaves A: the drag starts and runs to its drop
    kest::wm::SetIdleHook(nullptr);
    kest::wm::AdvanceAndPump(1000);
  }
  // The object occurrences of model B.
  std::vector<B_ObjOcc> InB() {
    std::list<B_DbObject> all;
    modelB.GetOccs(all, 0);
    std::vector<B_ObjOcc> out;
    for (const B_DbObject& o : all) {
      B_ObjOcc occ;
      if (occ.transform(o)) out.push_back(occ);
    }
    return out;
  }
  long HeldB() const {
    long n = 0;
    for (auto& [k, c] : docB->held) n += c;
    return n;
  }
  DROPEFFECT EnterB(COleDataSource& source) {
    COleDataObject data;
    data.Attach(&source.m_xDataObject, FALSE);
    return vb->OnDragEnter(&data, MK_LBUTTON, {300, 200});
  }
  BOOL DropOnB(COleDataSource& source) {
    COleDataObject data;
    data.Attach(&source.m_xDataObject, FALSE);
    return vb->OnDrop(&data, DROPEFFECT_COPY, {300, 200});
  }

  IUnknown* real = nullptr;
  RulesMethod rules;
  B_ObjOcc a, b;
  B_Model modelB;
  std::unique_ptr<DeletingDoc> docB;
  YModelView* va = nullptr;
  YModelView* vb = nullptr;
};

TEST_F(DragObjectsTest, DroppedObjectsBecomeOccurrencesOfTheirDefinitionsInTheOtherModel) {
  Click(ClientOf(va, {400, 300}));
  Click(ClientOf(va, {1200, 300}), true);
  ASSERT_EQ(2u, va->m_selection.size());
  const CPoint drop{150, 200};
  DragToB({250, 230}, drop);

  const std::vector<B_ObjOcc> made = InB();
  ASSERT_EQ(2u, made.size());
  CPoint centre = drop;
  vb->TransformToModelKoords(centre);
  for (const auto& [occ, source] : {std::pair{made[0], a}, std::pair{made[1], b}}) {
    EXPECT_EQ(source.Definition(0).GetOID(), occ.Definition(0).GetOID()) << "the same definition";
    EXPECT_EQ(kSymbol, occ.SymbolNum());
    EXPECT_EQ(source.Size(), occ.Size());
    std::list<B_AttrOcc> texts;
    occ.GetAttrOccs(texts, 0);
    EXPECT_EQ(1u, texts.size()) << "the name text comes along";
    EXPECT_NE(nullptr, RepOf(vb, occ)) << "view B shows it";
    EXPECT_EQ(nullptr, RepOf(va, occ));
  }
  EXPECT_EQ(centre.x, made[0].Position().x + 200) << "the first is centred on the drop point";
  EXPECT_EQ(centre.y, made[0].Position().y + 100);
  EXPECT_EQ(800, made[1].Position().x - made[0].Position().x) << "the second keeps its distance";
  EXPECT_EQ(made[0].Position().y, made[1].Position().y);

  // The source is left as it was: a copy, nothing moved.
  EXPECT_EQ((bPosition_t{200, 200}), a.Position());
  EXPECT_TRUE(mdoc->calls.empty());
  EXPECT_EQ(0, docB->brackets);
  EXPECT_EQ(0, Held());
  EXPECT_EQ(0, HeldB());

  // Both views as the user sees them after the drop, kept in the build tree.
  app->m_pMainWnd->UpdateWindow();
  kest::wm::AdvanceAndPump(100);
  GdiFlush();
  EXPECT_TRUE(kest::wm::WriteWindowPng(app->m_pMainWnd->m_hWnd, KEST_DRAG_SCREENSHOT));
}

// The drag loop runs once the move has left the stack of its view, so the
// objects can come back to the view they left: a second occurrence of the
// same definition in the same model.
TEST_F(DragObjectsTest, ObjectsDroppedBackOnTheirOwnViewAreCopiedThere) {
  Click(ClientOf(va, {400, 300}));
  ASSERT_EQ(1u, va->m_selection.size());
  DragToB({250, 230}, ClientOf(va, {1200, 700}), va);
  std::list<B_DbObject> all;
  model.GetOccs(all, 0);
  std::vector<B_ObjOcc> ofA;
  for (const B_DbObject& o : all) {
    B_ObjOcc occ;
    if (occ.transform(o) && occ.Definition(0).GetOID() == a.Definition(0).GetOID()) ofA.push_back(occ);
  }
  ASSERT_EQ(2u, ofA.size());
  EXPECT_EQ((bPosition_t{200, 200}), ofA[0].Position()) << "the dragged one stays";
  EXPECT_NE(nullptr, RepOf(va, ofA[1])) << "view A shows the copy";
  EXPECT_TRUE(InB().empty());
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());
}

// What stops a drop: a lock of the target refused, a symbol its model's type
// does not admit, a user who may read the model but not change it. Either way
// nothing is written and every lock comes back.
TEST_F(DragObjectsTest, RefusedDropsWriteNothing) {
  B_User reader = db->CreateUser("reader", "Reader-Passphrase-7");
  group.SetRight(reader, B_Group::kRightRead);
  const B_User system = docB->user;
  const struct {
    const char* what;
    bPosition_t press;
    long refusedLock;
    const B_User& user;
  } cases[] = {
      {"the inner change lock is refused", {250, 230}, kDocLockChangeInner, system},
      {"the change lock is refused", {250, 230}, kDocLockChange, system},
      {"the symbol is not admitted", {250, 830}, -1, system},
      {"the user may only read", {250, 230}, -1, reader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    docB->refuseLock = [&](long kind) { return kind == c.refusedLock; };
    docB->user = c.user;
    Click(ClientOf(va, {c.press.x + 150, c.press.y + 70}));
    ASSERT_EQ(1u, va->m_selection.size());
    DragToB(c.press, {300, 250});
    EXPECT_TRUE(InB().empty());
    EXPECT_EQ(0, docB->brackets);
    EXPECT_EQ(0, HeldB());
    EXPECT_EQ(0, Held());
  }
  docB->refuseLock = nullptr;
  docB->user = system;
  DragToB({250, 230}, {300, 250});
  EXPECT_EQ(1u, InB().size()) << "the same drag goes through once nothing refuses it";
}

// A model of another database holds a definition with the same id as the
// dragged one: the id means another object there, so nothing is dropped.
TEST_F(DragObjectsTest, NothingDropsIntoAModelOfAnotherDatabase) {
  const std::string server = "dragother" + std::to_string(getpid());
  B_Database::CreateSrv(server.c_str(), "Other-Admin-Passphrase-3");
  auto other = std::make_unique<B_Database>();
  other->CreateDb(server.c_str(), "main");
  other->InitializeDatabase(0, 0);
  B_KestRoot root2 = B_KestRoot::GetKestRoot(*other, 0);
  B_Group group2 = root2.RootGroup(0);
  const B_OID dragged = a.Definition(0).GetOID();
  B_ObjDef lookalike;
  do lookalike = other->CreateObjDef(repstest::kObjType, group2);
  while (lookalike.GetOID() < dragged);
  ASSERT_EQ(dragged, lookalike.GetOID());
  B_Model modelC = other->CreateModel(1, group2);
  DeletingDoc docC(other.get(), modelC, root2.GetLanguage(1033, 0), rules.Unknown());
  docC.db = other.get();
  docC.user = other->CreateUser("othersys", "Other-System-Passphrase-9", 1);
  vb->GetParentFrame()->DestroyWindow();
  kest::wm::PumpMessages();
  viewapp::OpenWith::baseDoc = &docC;
  auto* vc = dynamic_cast<YModelView*>(app->OpenView());
  ASSERT_NE(nullptr, vc);
  vc->GetParentFrame()->MoveWindow(620, 0, 600, 480);
  kest::wm::PumpMessages();

  Click(ClientOf(va, {400, 300}));
  ASSERT_EQ(1u, va->m_selection.size());
  DragToB({250, 230}, {300, 250}, vc);
  std::list<B_DbObject> inC;
  modelC.GetOccs(inC, 0);
  EXPECT_TRUE(inC.empty());
  EXPECT_EQ(0, docC.brackets);
  long held = 0;
  for (auto& [k, n] : docC.held) held += n;
  EXPECT_EQ(0, held);
  vc->GetParentFrame()->DestroyWindow();  // before its document goes
  kest::wm::PumpMessages();
}

// An entry of the view's drag payload as a writer with that process id and
// run tag writes it.
std::vector<uint8_t> ForeignBlock(uint32_t pid, const void* p) {
  char text[96];
  std::snprintf(text, sizeof text, "%08" PRIX32 ".%016" PRIX64 ".%p", pid, uint64_t{0x1234}, p);
  auto le = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> out;
  le(out, static_cast<uint32_t>(12 + std::strlen(text)));
  le(out, 1);
  le(out, static_cast<uint32_t>(std::strlen(text)));
  out.insert(out.end(), text, text + std::strlen(text));
  return out;
}

void Offer(COleDataSource& source, const std::vector<uint8_t>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  source.CacheGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("ObjDef")), h);
}

// "ObjDef" is registered system-wide: any program can offer a block under it.
// Outside a drag of this controller nothing is granted or dropped, whatever
// the block claims, a well-formed payload naming a live item included.
TEST_F(DragObjectsTest, BlocksNotOfARunningDragAreRefused) {
  Click(ClientOf(va, {400, 300}));
  ISelectObject* item = Item(va, a);
  ASSERT_NE(nullptr, item);
  YDragDropData own;
  own.m_list = {item};
  COleDataSource* valid = PutObjectData(&own, static_cast<CLIPFORMAT>(RegisterClipboardFormatA("ObjDef")));
  ASSERT_NE(nullptr, valid);
  std::vector<uint8_t> lying = ForeignBlock(GetCurrentProcessId(), item);
  lying[0] = 0xFF;  // a size field beyond the block
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"another process's payload", ForeignBlock(GetCurrentProcessId() + 1, item)},
      {"this process id with another run's tag", ForeignBlock(GetCurrentProcessId(), item)},
      {"a block of three bytes", {3, 0, 0}},
      {"a size field beyond the block", lying},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COleDataSource source;
    Offer(source, c.bytes);
    EXPECT_EQ(DROPEFFECT_NONE, EnterB(source));
    EXPECT_FALSE(DropOnB(source));
  }
  SCOPED_TRACE("this process's payload outside a drag");
  EXPECT_EQ(DROPEFFECT_NONE, EnterB(*valid));
  EXPECT_FALSE(DropOnB(*valid));
  valid->InternalRelease();
  EXPECT_TRUE(InB().empty());
  EXPECT_EQ(0, HeldB());
}

}  // namespace
}  // namespace viewtest2
