// Embedded objects in the model view: an object inserted from its class
// identifier is committed as soon as its occurrence exists (its server may
// run on in its own window for as long as it likes), a server that refuses to
// show the new object leaves nothing behind, and only an embedded object of
// the view starts a server.
#include <YModelComObjRep.h>
#include <YModelObjRep.h>
#include <YOleClientItem.h>
#include <YOleDoc.h>
#include <afxodlgs.h>
#include <afxres.h>
#include <kest/dialogs.h>
#include <kest/guidtext.h>
#include <kest/msgbox.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/IModelView.h>

#include <string>

#include "RepsFixture.h"
#include "TestPictureRecord.h"
#include "YModelViewOle.h"

namespace repstest {
namespace {

// Counts the change brackets; a cancelled bracket takes back the occurrences
// created inside it, as the model does.
class BracketDoc : public StandInDoc {
 public:
  using StandInDoc::StandInDoc;
  // Once nothing is left open, begun equals committed plus cancelled; the tests compare the counts
  // to find a bracket that was never ended.
  int begun = 0, committed = 0, cancelled = 0;
  bool openAlready = false;  // the new object's definition counts as being edited elsewhere
  // Borrowed from the fixture. Together with group and model it must be set before the first
  // insertion, because CreateComObjOcc creates through it and CancelChange deletes through it.
  B_Database* db = nullptr;
  B_Group group;
  B_Model model;
  // Holds what was created since the last BeginChange. Opening, committing and cancelling all
  // empty it, so a later cancel cannot take back objects that an earlier bracket committed.
  std::vector<B_ComObjOcc> inBracket;
  std::vector<long> hints;           // announced to every view
  YModelView* forward = nullptr;     // the view that receives them

  // The sender is ignored: the hint is recorded first and then handed to the forward view, if one
  // is set. By default none is, so a test sees the announcement without its effects.
  STDMETHOD_(long, UpdateAllViews)(IBaseView*, long hint, void* data) override {
    hints.push_back(hint);
    if (forward != nullptr) forward->DispatchHint(hint, data);
    return 0;
  }

  STDMETHOD_(long, BeginChange)() override {
    ++begun;
    inBracket.clear();
    return 0;
  }
  STDMETHOD_(long, EndChange)() override {
    ++committed;
    inBracket.clear();
    return 0;
  }
  // Deletes only the recorded occurrences. The definitions made along with them are not recorded,
  // so the tests look for leftover occurrences and not for leftover definitions.
  STDMETHOD_(long, CancelChange)() override {
    ++cancelled;
    for (B_ComObjOcc& occ : inBracket) db->DeleteObject(occ);
    inBracket.clear();
    return 0;
  }
  // Stands in for the model's own creation: the bytes become the blob of a new definition, which
  // is stored before an occurrence of it is placed. The occurrence is recorded so that a cancel
  // can find it.
  STDMETHOD_(long, CreateComObjOcc)(B_ComObjOcc& out, const void* bytes, long length, CSize size, CPoint at,
                                    int) override {
    B_ComObjDef def = db->CreateComObjDef(group);
    def.Blob(bytes, length);
    def.Store();
    out = db->CreateComObjOcc(model, def, {at.x, at.y}, {size.cx, size.cy});
    inBracket.push_back(out);
    // The definition is listed only after its occurrence exists, so the refusal comes at a point
    // where there is already something to take back.
    if (openAlready) YOleClientItem::m_staticItemList.push_back(def);
    return 0;
  }
};

class OleViewTest : public RepsTest {
 protected:
  // The class object is registered once for the whole suite. The cookie is the only handle for
  // revoking it, which is why it is kept in a static member that both suite functions can reach.
  static void SetUpTestSuite() { cookie = kest::oletest::RegisterTestPicture(); }
  static void TearDownTestSuite() { CoRevokeClassObject(cookie); }
  // The base fixture comes first because it supplies the database, model, group and language used
  // here. The view's three document pointers are then turned to the one BracketDoc, so whichever
  // of them the code under test uses, the same counters and locks see it.
  void SetUp() override {
    RepsTest::SetUp();
    bdoc = std::make_unique<BracketDoc>(db.get(), model, language, method.Unknown());
    bdoc->db = db.get();
    bdoc->group = group;
    bdoc->model = model;
    view.m_pModelDoc = bdoc.get();
    view.m_pDocContext = bdoc.get();
    view.m_pBaseDoc = bdoc.get();
    view.m_pDocument = &oleDoc;
    view.CreateRepPrototypes();  // the prototypes cloned from now on know the OLE document
    mv = &view.m_xModelView;
  }
  void TearDown() override {
    view.DeleteGraph();  // the items leave the document before it goes
    // The list is static, so an entry left behind would still count as an object being edited
    // elsewhere when the next test runs.
    YOleClientItem::m_staticItemList.clear();
    // The view outlives this fixture's documents.
    view.m_pDocument = nullptr;
    // bdoc is destroyed with this fixture, so the view must not keep any of its three pointers to
    // it.
    view.m_pModelDoc = doc.get();
    view.m_pDocContext = doc.get();
    view.m_pBaseDoc = doc.get();
  }
  // Picks the embedded objects out of all the view's representations by dynamic_cast. The pointers
  // belong to the view and are stale after DeleteGraph or a rebuild.
  std::vector<YModelComObjRep*> ComObjReps() {
    std::vector<YModelComObjRep*> out;
    for (YHasPlacingRep* rep : view.m_reps)
      if (auto* c = dynamic_cast<YModelComObjRep*>(rep)) out.push_back(c);
    return out;
  }
  // One object stored and shown, with its server showing it.
  void ExpectOneOpenObject() {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE before they index into the lists.
    ASSERT_EQ(1u, StoredComObjs().size());
    auto reps = ComObjReps();
    ASSERT_EQ(1u, reps.size());
    EXPECT_EQ(1u, Nodes());
    ASSERT_NE(nullptr, reps[0]->GetClientItem());
    EXPECT_EQ(static_cast<UINT>(COleClientItem::openState), reps[0]->GetClientItem()->GetItemState());
  }
  size_t Nodes() const { return view.m_pGraph != nullptr ? view.m_pGraph->m_nodes.size() : 0; }
  // Adds up the counts of all locks in the document; zero means that every lock taken has been
  // given back.
  long Held() const {
    long n = 0;
    for (auto& [k, c] : bdoc->held) n += c;
    return n;
  }
  // Asks the model and not the view, so a test can tell an object that is stored from one that is
  // merely shown. The transform fails for occurrences of other kinds, which are skipped.
  std::vector<B_ComObjOcc> StoredComObjs() {
    std::list<B_DbObject> all;
    model.GetOccs(all, 0);
    std::vector<B_ComObjOcc> out;
    for (B_DbObject& o : all) {
      B_ComObjOcc c;
      if (c.transform(o)) out.push_back(c);
    }
    return out;
  }
  static std::u16string ClassText(REFCLSID clsid) {
    LPOLESTR text = nullptr;
    StringFromCLSID(clsid, &text);
    std::u16string out(text);
    // StringFromCLSID allocates the text with the COM task allocator, so it is copied first and
    // then given back to that allocator.
    CoTaskMemFree(text);
    return out;
  }

  YOleDoc oleDoc;
  std::unique_ptr<BracketDoc> bdoc;
  IModelView* mv = nullptr;
  static inline DWORD cookie = 0;
};

TEST_F(OleViewTest, InsertedObjectIsCommittedWhileItsServerRunsOn) {
  const std::u16string cls = ClassText(kest::oletest::CLSID_TestPicture);
  const struct {
    const char* name;
    bool viewCloses;  // else the server closes its own window
  } cases[] = {{"server window closed", false}, {"view closed while the server is open", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the object of the one before; otherwise ExpectOneOpenObject would
    // count two. The graph goes first, so no representation is left pointing to a deleted
    // occurrence.
    view.DeleteGraph();
    for (B_ComObjOcc& occ : StoredComObjs()) db->DeleteObject(occ);
    bdoc->begun = bdoc->committed = bdoc->cancelled = 0;
    // The call answers 0 when an object was inserted and 1 when none was, as the refusal tests
    // below show.
    ASSERT_EQ(0, mv->InsertStaticOleItem(cls.c_str()));

    EXPECT_EQ(1, bdoc->begun);
    EXPECT_EQ(1, bdoc->committed);  // not left open until the server closes
    EXPECT_EQ(0, bdoc->cancelled);
    EXPECT_EQ(0, Held());
    auto reps = ComObjReps();
    ASSERT_NO_FATAL_FAILURE(ExpectOneOpenObject());
    // The picture's own extent gives the size, stored as the view shows it.
    const bPosition_t stored = StoredComObjs()[0].Size();
    EXPECT_GT(stored.x, 0);
    EXPECT_GT(stored.y, 0);
    // The stored size is compared with the rectangle on the view, so a size stored in other units
    // than the view uses would fail here.
    EXPECT_EQ(CSize(stored.x, stored.y), reps[0]->GetBoundingRect().Size());

    // Nothing more is needed to keep the object, however the session ends.
    if (c.viewCloses)
      mvole::CloseOpenObjects(&view);
    else
      reps[0]->GetClientItem()->Close();
    // Closing takes the item from open back to loaded. The commit count must still be 1
    // afterwards, which shows that the end of the session opened no second bracket.
    EXPECT_EQ(static_cast<UINT>(COleClientItem::loadedState), reps[0]->GetClientItem()->GetItemState());
    EXPECT_EQ(1, bdoc->committed);
    EXPECT_EQ(0, bdoc->cancelled);
    EXPECT_EQ(1u, StoredComObjs().size());
    YOleClientItem::m_staticItemList.clear();
  }
}

TEST_F(OleViewTest, ServerThatRefusesToShowTheObjectLeavesNothing) {
  bdoc->openAlready = true;
  kest::MessageBoxScript boxes;  // the item says the object is being edited elsewhere
  const std::u16string cls = ClassText(kest::oletest::CLSID_TestPicture);
  EXPECT_EQ(1, mv->InsertStaticOleItem(cls.c_str()));
  // One bracket begun and one cancelled shows that the refusal came after the change had started.
  // The checks below then cover each place that could keep a trace: locks, representations, graph
  // nodes and the model.
  EXPECT_EQ(1, bdoc->begun);
  EXPECT_EQ(0, bdoc->committed);
  EXPECT_EQ(1, bdoc->cancelled);
  EXPECT_EQ(0, Held());
  EXPECT_TRUE(ComObjReps().empty());
  EXPECT_EQ(0u, Nodes());
  EXPECT_TRUE(StoredComObjs().empty());
}

// These inputs must be turned away before BeginChange, unlike the refusal above, which has a
// bracket to cancel. The counters need no reset between cases because they stay at zero
// throughout.
TEST_F(OleViewTest, ClassesThatMakeNoObjectChangeNothing) {
  CLSID unknown = kest::oletest::CLSID_TestPicture;
  // Flipping the low 16 bits of the first field gives an identifier that is still well formed but
  // differs from the registered one, so the lookup of the class fails and not the parsing.
  unknown.Data1 ^= 0xFFFF;
  // The table below keeps only a pointer into this string, so it must live as long as the loop.
  const std::u16string unknownText = ClassText(unknown);
  const struct {
    const char* name;
    const char16_t* text;
  } cases[] = {
      {"null", nullptr},
      {"not a class identifier", u"--x; rm"},
      {"a class nobody serves", unknownText.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(1, mv->InsertStaticOleItem(c.text));
    EXPECT_EQ(0, bdoc->begun);
    EXPECT_EQ(0, Held());
    EXPECT_TRUE(ComObjReps().empty());
  }
}

// StartServer answers the item's state after the start, or 0 if it started nothing. The three
// refusals are tried first, while the item is still merely loaded, so a server started by mistake
// would show in the state check after them.
TEST_F(OleViewTest, OnlyAnEmbeddedObjectOfTheViewStartsAServer) {
  B_ComObjDef def = db->CreateComObjDef(group);
  std::vector<BYTE> block = PictureRecord();
  def.Blob(block.data(), static_cast<long>(block.size()));
  def.Store();
  B_ComObjOcc com = db->CreateComObjOcc(model, def, {100, 100}, {500, 300});
  B_ObjOcc obj = NewObject("Order received", 12, {2000, 0});
  view.ConvertGraph();
  YRepList::iterator it;
  ASSERT_TRUE(view.FindRepByOcc(obj, it));
  // The iterator is used again for the next search, so the select object is taken out before that.
  ISelectObject* objItem = (*it)->GetSafeSelectObject();
  ASSERT_TRUE(view.FindRepByOcc(com, it));
  ISelectObject* comItem = (*it)->GetSafeSelectObject();
  auto* comRep = dynamic_cast<YModelComObjRep*>(*it);
  ASSERT_NE(nullptr, comRep);
  // Cloned from the view's own prototype and for the same occurrence, but never added to the
  // view's representations. Only a check of membership in the view can tell it from comItem.
  std::unique_ptr<YModelComObjRep> stranger(view.m_comObjProtos.back()->CreateFromPrototype(com));

  EXPECT_EQ(0, mv->StartServer(nullptr));
  EXPECT_EQ(0, mv->StartServer(objItem));  // an object representation is no OLE object
  EXPECT_EQ(0, mv->StartServer(stranger->GetSafeSelectObject()));  // not one of this view's
  EXPECT_EQ(static_cast<UINT>(COleClientItem::loadedState), comRep->GetClientItem()->GetItemState());

  EXPECT_EQ(static_cast<long>(COleClientItem::openState), mv->StartServer(comItem));
  // An open state alone does not make the view in-place active; CloseServer relies on that
  // difference.
  EXPECT_EQ(0, mv->IsInplaceActive());  // open in its own window, not in place
  // The server is told where the view shows the object.
  EXPECT_EQ(CRect(100, 100, 600, 400), static_cast<YOleClientItem*>(comRep->GetClientItem())->m_rectLogical);
  stranger.reset();
}

// The test picture as the class registry knows it: insertable, with an edit
// verb for the container's menu.
class RegisteredOleTest : public OleViewTest {
 protected:
  void SetUp() override {
    OleViewTest::SetUp();
    // The default value of the class key is the name the insert dialog lists, so the dialog test
    // expects exactly this text.
    Set("", "Test Picture");
    Set("\\Insertable", "");
    Set("\\InprocServer32", "testpicture.dll");
    // This short name and the verb's text below are joined with the menu item's own text: "&Edit",
    // "Picture" and "&Object" give the "&Edit Picture &Object" that the verb menu test expects.
    Set("\\AuxUserType\\2", "Picture");
    Set("\\Verb\\0", "&Edit,0,2");
  }
  void TearDown() override {
    // The hook refers to locals of the test that set it, so it must not stay installed once that
    // test has returned.
    kest::SetModalDialogHook(nullptr);
    OleViewTest::TearDown();
  }
  // The argument sub is either empty, for the class key itself, or begins with a backslash.
  // RegSetValueA creates a missing subkey and writes its default value.
  static void Set(const std::string& sub, const char* value) {
    const std::string key = "CLSID\\" + kest::GuidToString(kest::oletest::CLSID_TestPicture) + sub;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value, static_cast<DWORD>(strlen(value))));
  }
  B_ComObjOcc NewComObj(bPosition_t at) {
    B_ComObjDef def = db->CreateComObjDef(group);
    std::vector<BYTE> block = PictureRecord();
    def.Blob(block.data(), static_cast<long>(block.size()));
    def.Store();
    return db->CreateComObjOcc(model, def, at, {500, 300});
  }
  // Null if the view does not show the occurrence, for example before ConvertGraph has built its
  // representation.
  ISelectObject* ItemOf(B_DbObject const& occ) {
    YRepList::iterator it;
    return view.FindRepByOcc(occ, it) ? (*it)->GetSafeSelectObject() : nullptr;
  }
};

TEST_F(RegisteredOleTest, InsertObjectStoresTheClassChosenInTheDialog) {
  const struct {
    const char* name;
    INT_PTR answer;
    bool locksFree;
    bool inserted;
  } cases[] = {
      {"chosen", IDOK, true, true},
      {"cancelled", IDCANCEL, true, false},
      {"chosen while the document is locked", IDOK, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.DeleteGraph();
    for (B_ComObjOcc& occ : StoredComObjs()) db->DeleteObject(occ);
    bdoc->begun = bdoc->committed = bdoc->cancelled = 0;
    std::vector<std::string> listed;
    // Plays the user: it notes the first class listed and clicks the button of this case. Each run
    // of the dialog adds one entry to listed, so the comparison below also shows that the dialog
    // came up exactly once.
    kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
      char text[64] = {};
      SendDlgItemMessageA(h, AFX_IDC_INSERT_TYPES, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
      SendMessageA(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.answer), BN_CLICKED), 0);
      *result = c.answer;
      return true;
    });
    // A count on the graph lock stands for another holder, so the insertion cannot get its locks.
    // It is set back before Held is read, since it would otherwise be counted as a lock the
    // insertion kept.
    if (!c.locksFree) bdoc->held[kDocLockGraph] = 1;
    // The answer is 0 in all three cases, even when nothing is inserted, so the outcome has to be
    // read from the model and the view.
    EXPECT_EQ(0, mv->InsertObject());
    bdoc->held[kDocLockGraph] = 0;
    EXPECT_EQ(std::vector<std::string>{"Test Picture"}, listed);
    EXPECT_EQ(0, Held());
    EXPECT_EQ(0, bdoc->cancelled);
    EXPECT_EQ(bdoc->begun, bdoc->committed);  // no bracket left open for the server's session
    if (!c.inserted) {
      EXPECT_TRUE(StoredComObjs().empty());
      EXPECT_TRUE(ComObjReps().empty());
      EXPECT_EQ(0u, Nodes());
      continue;
    }
    EXPECT_EQ(1, bdoc->committed);
    // Created new: the server shows it for editing.
    ASSERT_NO_FATAL_FAILURE(ExpectOneOpenObject());
    ComObjReps()[0]->GetClientItem()->Close();
    YOleClientItem::m_staticItemList.clear();
  }
}

TEST_F(RegisteredOleTest, VerbMenuIsBuiltForOneSelectedEmbeddedObjectOnly) {
  B_ComObjOcc first = NewComObj({100, 100});
  B_ComObjOcc second = NewComObj({1000, 100});
  B_ObjOcc obj = NewObject("Order received", 12, {2000, 0});
  view.ConvertGraph();
  const struct {
    const char* name;
    std::vector<B_DbObject> selected;
    long answer;  // 0 built, 1 disabled
  } cases[] = {
      {"nothing", {}, 1},
      {"an object", {obj}, 1},
      {"two embedded objects", {first, second}, 1},
      {"an embedded object and an object", {first, obj}, 1},
      {"one embedded object", {second}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMenu bar, edit;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(edit.CreatePopupMenu());
    edit.AppendMenu(MF_STRING, ID_OLE_VERB_FIRST, "&Object");
    // Detach hands the popup over to the bar, which destroys it with itself. Without it the
    // destructor of edit would destroy a menu the bar still uses.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit.Detach()), "&Edit");
    CMenu* popup = bar.GetSubMenu(0);
    // The view keeps its selection from case to case, so "one embedded object" would otherwise be
    // tested with the earlier ones still selected.
    mv->ClearSelectedReps();
    for (B_DbObject const& occ : c.selected) mv->AddSelectedRep(ItemOf(occ));
    CCmdUI state;
    state.m_nID = ID_OLE_VERB_FIRST;
    state.m_pMenu = popup;
    state.m_pParentMenu = &bar;
    state.m_nIndex = 0;
    EXPECT_EQ(c.answer, mv->UpdateVerbMenu(&state));
    CString text;
    popup->GetMenuString(0, text, MF_BYPOSITION);
    if (c.answer == 0) {
      EXPECT_EQ(CString("&Edit Picture &Object"), text);
      // A built item is left as it was, without a call to enable it. A disabled one keeps its text
      // and has both flags checked, because m_bEnabled says nothing if Enable was not called.
      EXPECT_FALSE(state.m_bEnableChanged);
    } else {
      EXPECT_EQ(CString("&Object"), text);
      EXPECT_TRUE(state.m_bEnableChanged);
      EXPECT_FALSE(state.m_bEnabled);
    }
  }
  // Without a menu to build in nothing is touched.
  CCmdUI bare;
  // The answer 0 is the same as for a built menu, so the unchanged flag has to show that nothing
  // was done.
  EXPECT_EQ(0, mv->UpdateVerbMenu(&bare));
  EXPECT_FALSE(bare.m_bEnableChanged);
}

}  // namespace
}  // namespace repstest

namespace repstest {
namespace {

// A view with an embedded test picture whose server it has started.
class OleSessionTest : public OleViewTest {
 protected:
  void SetUp() override {
    OleViewTest::SetUp();
    // The document is a member and not on the heap. MFC deletes a document with this flag set when
    // its last view is removed, which TearDown does.
    oleDoc.m_bAutoDelete = FALSE;
    def = db->CreateComObjDef(group);
    std::vector<BYTE> block = PictureRecord();
    def.Blob(block.data(), static_cast<long>(block.size()));
    def.Store();
    com = db->CreateComObjOcc(model, def, {100, 100}, {500, 300});
    view.ConvertGraph();
    YRepList::iterator it;
    ASSERT_TRUE(view.FindRepByOcc(com, it));
    // rep and item belong to the view's graph and are valid only until the next rebuild; com stays
    // valid and can be used to find the new representation.
    rep = dynamic_cast<YModelComObjRep*>(*it);
    ASSERT_NE(nullptr, rep);
    item = static_cast<YOleClientItem*>(rep->GetClientItem());
    ASSERT_EQ(static_cast<long>(COleClientItem::openState), mv->StartServer(rep->GetSafeSelectObject()));
  }
  void TearDown() override {
    oleDoc.RemoveView(&view);
    oleDoc.RemoveView(&other);
    OleViewTest::TearDown();
    other.m_pDocument = nullptr;
  }
  kest::oletest::ITestPicture* Server() {
    void* p = nullptr;
    EXPECT_EQ(S_OK, item->m_lpObject->QueryInterface(kest::oletest::IID_ITestPicture, &p));
    auto* server = static_cast<kest::oletest::ITestPicture*>(p);
    // QueryInterface added a reference that is given back at once. The pointer therefore lives
    // only as long as the item holds its object and must not be kept across a rebuild.
    server->Release();  // the item keeps the object
    return server;
  }
  // As the user typing into the server's window.
  void EditCaption(const char* caption) { Server()->SetCaption(caption); }
  // The caption of the object as its definition's block holds it.
  std::string StoredCaption() {
    B_ComObjOcc fresh = com;
    std::unique_ptr<YModelComObjRep> loaded(view.m_comObjProtos.back()->CreateFromPrototype(fresh));
    std::string caption;
    void* p = nullptr;
    COleClientItem* it = loaded->GetClientItem();
    if (it == nullptr || it->m_lpObject == nullptr ||
        it->m_lpObject->QueryInterface(kest::oletest::IID_ITestPicture, &p) != S_OK)
      return "<none>";
    static_cast<kest::oletest::ITestPicture*>(p)->GetCaption(&caption);
    static_cast<IUnknown*>(p)->Release();
    return caption;
  }

  TestView other;
  B_ComObjDef def;
  B_ComObjOcc com;
  YModelComObjRep* rep = nullptr;
  YOleClientItem* item = nullptr;
};

TEST_F(OleSessionTest, CloseServerWritesTheFinalPlaceInAChangeOfItsOwn) {
  const struct {
    const char* name;
    bool locksFree;
  } cases[] = {{"locks granted", true}, {"locks refused", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp has already started the server for the first case. The first case closes it, so the
    // second has to start it again.
    if (item->GetItemState() == COleClientItem::loadedState) item->DoVerb(0, &view, nullptr);
    item->m_nItemState = COleClientItem::activeState;  // as a server active in place
    // Left 300, top 400, right 900 and bottom 700 should be stored as position 300,400 and size
    // 600 by 300.
    item->m_rectLogical = CRect(300, 400, 900, 700);
    const int begun = bdoc->begun, committed = bdoc->committed;
    if (!c.locksFree) bdoc->held[kDocLockGraph] = 1;  // a graph build holds the document
    EXPECT_EQ(0, mv->CloseServer());
    bdoc->held[kDocLockGraph] = 0;

    EXPECT_EQ(static_cast<UINT>(COleClientItem::loadedState), item->GetItemState());
    EXPECT_EQ(0, Held());
    EXPECT_EQ(bdoc->begun - begun, bdoc->committed - committed);  // no bracket left open
    const bPosition_t at = com.Position(), size = com.Size();
    if (c.locksFree) {
      EXPECT_EQ(1, bdoc->begun - begun);
      EXPECT_EQ(300, at.x);
      EXPECT_EQ(400, at.y);
      EXPECT_EQ(600, size.x);
      EXPECT_EQ(300, size.y);
      EXPECT_EQ(CRect(300, 400, 900, 700), rep->GetBoundingRect());
    } else {
      // Refused locks cost the new place but not the closing: no bracket is begun, yet the item is
      // back in the loaded state.
      EXPECT_EQ(0, bdoc->begun - begun);
    }
    YOleClientItem::m_staticItemList.clear();
  }
  // Without an in-place session there is nothing to close.
  const int begun = bdoc->begun;
  EXPECT_EQ(0, mv->CloseServer());
  EXPECT_EQ(begun, bdoc->begun);
}

TEST_F(OleSessionTest, SessionEndReloadsEveryViewAndSelectsTheObject) {
  // Sends the announced hint back to the view, so the reload it causes really happens during the
  // test.
  bdoc->forward = &view;
  EditCaption("edited in its window");
  Server()->UserClose();
  // The document remembers which item's session ended; SessionEnded, which runs later, depends on
  // this to find it.
  EXPECT_EQ(item, oleDoc.GetUpdateItem());
  EXPECT_EQ(1, mvole::SessionEnded(&view));
  EXPECT_EQ(std::vector<long>{kHintOleChanged}, bdoc->hints);
  EXPECT_EQ(std::list<YHasPlacingRep*>{rep}, view.m_selection);
  EXPECT_TRUE(view.IsSelected(item));
  EXPECT_EQ("edited in its window", StoredCaption());
}

TEST_F(OleSessionTest, SessionEndAfterTheItemWentReadsNothingOfIt) {
  bdoc->forward = &view;
  Server()->UserClose();
  // A rebuild is handled before the posted end of the session.
  view.DispatchHint(kHintRebuild, nullptr);
  // The rebuild destroyed the item, so the document must have forgotten it. From here on rep and
  // item are stale, which is why the test looks the object up again by its occurrence.
  EXPECT_EQ(nullptr, oleDoc.GetUpdateItem());
  EXPECT_EQ(1, mvole::SessionEnded(&view));
  EXPECT_TRUE(bdoc->hints.empty());
  EXPECT_TRUE(view.m_selection.empty());
  YRepList::iterator it;
  ASSERT_TRUE(view.FindRepByOcc(com, it));
  EXPECT_FALSE(view.IsSelected(static_cast<YModelComObjRep*>(*it)->GetClientItem()));
}

// With a second view still on the document nobody else would write the edits, so closing the first
// must store them in one committed change.
TEST_F(OleSessionTest, ClosingOneOfTwoViewsKeepsTheServersEdits) {
  oleDoc.AddView(&view);
  oleDoc.AddView(&other);
  EditCaption("edited in view 1");
  mvole::CloseOpenObjects(&view);
  EXPECT_EQ(static_cast<UINT>(COleClientItem::loadedState), item->GetItemState());
  EXPECT_EQ(1, bdoc->committed);
  EXPECT_EQ(0, Held());
  EXPECT_EQ("edited in view 1", StoredCaption());
}

TEST_F(OleSessionTest, ClosingTheLastViewLeavesTheStoreToTheDocument) {
  oleDoc.AddView(&view);
  // The caption in the test block is read and not assumed; the comparison at the end only needs to
  // show that closing the last view wrote nothing.
  const std::string before = StoredCaption();
  EditCaption("edited in the last view");
  mvole::CloseOpenObjects(&view);
  EXPECT_EQ(static_cast<UINT>(COleClientItem::loadedState), item->GetItemState());
  EXPECT_EQ(0, bdoc->begun);
  EXPECT_EQ(before, StoredCaption());
}

}  // namespace
}  // namespace repstest
