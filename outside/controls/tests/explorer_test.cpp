// The explorer tree and its pages hosted in a frame over a seeded database,
// driven through their dispatch ids as the explorer view drives them.
#include <YRegistry.h>
#include <afxoledata.h>
#include <dragdata/IDataSource.h>
#include <kest/msgbox.h>
#include <objbase.h>
#include <modelview/IViewSelection.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>

#include "ctlfixture.h"

namespace ctltest {
namespace {

// Drives the explorer tree and its pages through dispatch ids and checks what comes out: the path
// property, the strings the frame logs in frame->events, and the COM objects handed back. Tree
// tests begin with the control already started on the seeded database. Pages tests host one page
// at a time, borrow an item from a short-lived tree and hand it over. Tests that read the log by
// position clear it just before the step they check, because starting the tree and moving its path
// write to it too. References the tests receive are theirs to release.
class Tree : public ControlFixture {
 protected:
  // The ASSERT is fatal, so a tree that fails to start skips the test body instead of failing
  // every later call in it.
  void SetUp() override {
    ControlFixture::SetUp();
    ASSERT_TRUE(Host(CLSID_ExplorerTree, dispidTreeInit));
  }
  // Gives null when the control answers FALSE. Otherwise the caller owns one reference and must
  // release it.
  IUnknown* Current() {
    IUnknown* item = nullptr;
    BOOL ok = FALSE;
    ctl().InvokeHelper(dispidTreeCurrentItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, &item);
    return ok ? item : nullptr;
  }
  // The tests read 1 as available and 0 as unavailable.
  long State(long command) {
    long state = 0;
    ctl().InvokeHelper(dispidTreeCommandState, DISPATCH_METHOD, VT_I4, &state, VTS_I4, command);
    return state;
  }
  // The second argument is spelled LONG_PTR{0} because VTS_INT_PTR reads a pointer-sized value
  // from the variable arguments; a plain 0 would pass only an int.
  void Refresh(long code) {
    ctl().InvokeHelper(dispidTreeRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_INT_PTR, code, LONG_PTR{0});
  }
};

TEST_F(Tree, StartsOnTheDocumentsDatabaseAndTellsTheContainer) {
  EXPECT_EQ(dbPath, Path());
  ASSERT_FALSE(frame->events.empty());
  // Searches the whole log, since the order of events during start-up is not part of the check. A
  // selection is logged as "sel", the item's kind and its path.
  EXPECT_NE(std::find(frame->events.begin(), frame->events.end(), "sel 10003 " + dbPath), frame->events.end());
}

// Each row compares the kind from two sources, the logged event and the item itself. The database
// row comes last for two reasons: the tree starts there, so the move is a real one only after
// another row, and the check after the loop needs the tree back on it.
TEST_F(Tree, GoesDownFromServersToObjectsAndAnswersTheItem) {
  struct Case {
    std::string tail;
    long kind;
  } cases[] = {
      {"\\Sales", kExplGroup},
      {"\\Sales\\Order process", kExplModel},
      {"\\Sales\\Order process\\Customer", kExplObjDef},
      {"\\Overview", kExplModel},
      {"\\Users", kExplUsers},
      {"", kExplDatabase},
  };
  for (const Case& c : cases) {
    // Makes events[0] below the first event of this move and not one left by the row before.
    frame->events.clear();
    SetPath(dbPath + c.tail);
    EXPECT_EQ(dbPath + c.tail, Path());
    // An empty log is compared as an empty string, so a missing event fails the check instead of
    // indexing an empty vector.
    EXPECT_EQ("sel " + std::to_string(c.kind) + " " + dbPath + c.tail, frame->events.empty() ? "" : frame->events[0]);
    IUnknown* unk = Current();
    ASSERT_TRUE(unk);
    IExplorerItem* item = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IExplorerItem, reinterpret_cast<void**>(&item)));
    EXPECT_EQ(c.kind, item->GetKind());
    // The item above is one step up the path.
    IExplorerItem* up = nullptr;
    // Called with no further argument, it gives the item one level up.
    ASSERT_EQ(0, item->GetRelatedItem(&up));
    CString upPath;
    up->GetPath(upPath);
    // Cutting at the last backslash gives the parent: "\Sales\Order process" becomes "\Sales".
    // With the empty tail the cut falls inside dbPath itself, so the expected parent is the level
    // above the database.
    EXPECT_EQ((dbPath + c.tail).substr(0, (dbPath + c.tail).rfind('\\')), std::string(upPath));
    up->Release();
    item->Release();
    unk->Release();
  }
  // A path that is not there leaves the tree where it was.
  SetPath(dbPath + "\\Sales\\Nowhere");
  // The last row of the table left the tree on the database, so that is the place it must keep.
  EXPECT_EQ(dbPath, Path());
}

// Follows the chain from the tree's selection to its select object and on to the database object,
// then matches it with the seeded model by OID.
TEST_F(Tree, TheSelectionObjectCarriesTheDatabaseObject) {
  SetPath(dbPath + "\\Sales\\Order process");
  IUnknown* unk = nullptr;
  BOOL ok = FALSE;
  ctl().InvokeHelper(dispidTreeSelection, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, &unk);
  ASSERT_TRUE(ok && unk);
  IViewSelection* sel = nullptr;
  ASSERT_EQ(S_OK, unk->QueryInterface(IID_IViewSelection, reinterpret_cast<void**>(&sel)));
  ostk::set<long> types;
  EXPECT_EQ(0, sel->QuerySelectedTypes(types));
  EXPECT_EQ(ostk::set<long>{kClsModel}, types);
  ostk::list<ISelectObject*> items;
  // The bounds span the whole range of a 32-bit long, so no class is filtered out. The lower one
  // is written as a subtraction because 2147483648 does not fit such a long before the minus sign
  // is applied.
  EXPECT_EQ(0, sel->QuerySelectedObjects(-2147483647L - 1, 2147483647L, items));
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(kClsModel, items.front()->GetClassID());
  ISelectDbObject* dbo = nullptr;
  // Asking for the second interface adds a reference of its own, released apart from the one the
  // list holds.
  ASSERT_EQ(S_OK, items.front()->QueryInterface(IID_ISelectDbObject, reinterpret_cast<void**>(&dbo)));
  B_DbObject got;
  EXPECT_EQ(0, dbo->GetDbObject(got));
  EXPECT_EQ(order.GetOID(), got.GetOID());
  dbo->Release();
  // Each pointer in the list carries a reference. clear() below drops only the pointers, so they
  // must be released first.
  for (auto* i : items) i->Release();
  items.clear();
  // The answer is 1 here and not 0: the selection holds a model and no object definition.
  EXPECT_EQ(1, sel->QuerySelectedObjectsOfType(kClsObjDef, items));
  sel->Release();
  unk->Release();
}

TEST_F(Tree, CommandsAnswerTheirStateAndActOnTheCurrentItem) {
  SetPath(dbPath + "\\Sales\\Order process");
  EXPECT_EQ(1, State(kCmdRename));
  EXPECT_EQ(1, State(kCmdDelete));
  EXPECT_EQ(1, State(kCmdUpOneLevel));
  EXPECT_EQ(0, State(kCmdPaste));
  frame->events.clear();
  ctl().InvokeHelper(dispidTreeCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, static_cast<long>(kCmdDelete));
  // The delete reaches the container as an event and the model stays the current item, which is
  // why going up one level next lands on Sales.
  EXPECT_EQ("explorer 11 0", frame->Last());
  ctl().InvokeHelper(dispidTreeCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4,
                     static_cast<long>(kCmdUpOneLevel));
  EXPECT_EQ(dbPath + "\\Sales", Path());
  // Lists and servers have no object to delete or rename.
  SetPath(dbPath + "\\Users");
  EXPECT_EQ(0, State(kCmdDelete));
  EXPECT_EQ(0, State(kCmdRename));
  // Starts as TRUE so that the FALSE expected below must come from the control. The call answers
  // the previous setting: switching on gives FALSE, switching off again gives TRUE.
  BOOL old = TRUE;
  ctl().InvokeHelper(dispidTreeRouting, DISPATCH_METHOD, VT_BOOL, &old, VTS_BOOL, TRUE);
  EXPECT_FALSE(old);
  ctl().InvokeHelper(dispidTreeRouting, DISPATCH_METHOD, VT_BOOL, &old, VTS_BOOL, FALSE);
  EXPECT_TRUE(old);
}

TEST_F(Tree, CopyAndCutPutTheObjectOnTheClipboardThroughTheDataService) {
  CLSID clsid;
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"KEST.DATASOURCE", &clsid));
  IDataSource* svc = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDataSource, reinterpret_cast<void**>(&svc)));
  struct Case {
    // Copy and cut each have a clipboard format of their own, so the two can be told apart by
    // format alone.
    long command, format;
  } cases[] = {{kCmdCopy, KEST_FORMAT_ATTRDEFOBJECT}, {kCmdCut, KEST_FORMAT_CUT}};
  SetPath(dbPath + "\\Sales\\Order process");
  for (const Case& c : cases) {
    EXPECT_EQ(1, State(c.command));
    ctl().InvokeHelper(dispidTreeCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, c.command);
    ASSERT_TRUE(svc->IsObjectFormatOnClipboard(c.format)) << c.command;
    // Declared inside the loop so that each pass attaches to the clipboard as its own command left
    // it; one kept from the copy pass would not show the cut.
    COleDataObject clip;
    ASSERT_TRUE(clip.AttachClipboard());
    ostk::list<DbObjectRef> got;
    CString server, database;
    // Each reference carries the OID and class id, and the database name comes beside the list, so
    // the object can be found again without the tree.
    ASSERT_EQ(S_OK, svc->GetObjects(&clip, c.format, &got, &server, &database));
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(order.GetOID(), got.front().Oid);
    EXPECT_EQ(kClsModel, got.front().ClassId);
    EXPECT_STREQ("Demo", database);
  }
  svc->Release();
  // Nothing to copy on a list, and paste stays off.
  SetPath(dbPath + "\\Users");
  EXPECT_EQ(0, State(kCmdCopy));
  EXPECT_EQ(0, State(kCmdPaste));
}

TEST_F(Tree, RenameInPlaceWritesTheNameAndTellsTheContainerAfterwards) {
  SetPath(dbPath + "\\Sales\\Billing");
  frame->events.clear();
  ctl().InvokeHelper(dispidTreeCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, static_cast<long>(kCmdRename));
  // The rename command opens an edit box in place and gives it the focus, which is how the test
  // finds it.
  HWND edit = ::GetFocus();
  ASSERT_TRUE(edit);
  char cls[32] = {};
  ::GetClassNameA(edit, cls, sizeof cls);
  // Makes sure the text and the Enter key below go to the edit box and not to the tree, where
  // Enter would open the item.
  ASSERT_STREQ("Edit", cls);
  ::SetWindowTextA(edit, "Invoicing");
  ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  // SendMessage returns only after the key is handled, so the edit box must already be gone here
  // without any message loop.
  EXPECT_FALSE(::IsWindow(edit));
  EXPECT_EQ(dbPath + "\\Sales\\Invoicing", Path());
  ASSERT_FALSE(frame->events.empty());
  EXPECT_EQ("explorer 8 0", frame->events[0]);
  // Another connection reads the new name.
  B_Database other;
  other.OpenDb(server.c_str(), "Demo");
  B_Model m;
  m.transform(other.GetObject(billing.GetOID()));
  EXPECT_EQ("Invoicing", B_AttrDefObject(billing).FindAttrDef(1, english).ValueAsString());
  EXPECT_EQ("Invoicing", m.FindAttrDef(1, B_KestRoot::GetKestRoot(other, 0).GetLanguage(1033, 0)).ValueAsString());
}

TEST_F(Tree, ARenameRefusedByAnotherConnectionsLockKeepsTheName) {
  B_Database other;
  other.OpenDb(server.c_str(), "Demo");
  B_Model m;
  m.transform(other.GetObject(billing.GetOID()));
  // Locked before the edit box opens, so the conflict is met when Enter tries to store the name.
  m.Lock(1);
  // Must be in place before Enter is sent: the refusal shows a message box, and the scripted
  // answer closes it without a user.
  kest::MessageBoxScript script;
  script.Answer(IDOK);
  SetPath(dbPath + "\\Sales\\Billing");
  frame->events.clear();
  ctl().InvokeHelper(dispidTreeCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, static_cast<long>(kCmdRename));
  HWND edit = ::GetFocus();
  ::SetWindowTextA(edit, "Stolen");
  ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(1u, script.Calls().size());
  EXPECT_EQ(dbPath + "\\Sales\\Billing", Path());
  // Other events are allowed, but the first must not be the one that reports a finished rename.
  EXPECT_TRUE(frame->events.empty() || frame->events[0] != "explorer 8 0");
  m.Unlock(1);
}

TEST_F(Tree, ARefreshReadsWhatAnotherConnectionAddedAndKeepsThePlace) {
  SetPath(dbPath + "\\Sales\\Order process");
  {
    // The block ends this connection's objects before the tree is refreshed, so the new model can
    // only be found by reading the database again.
    B_Database other;
    other.OpenDb(server.c_str(), "Demo");
    B_Group g;
    g.transform(other.GetObject(sales.GetOID()));
    B_Model added = other.CreateModel(1, g);
    added.CreateAttrTextDef(1, B_KestRoot::GetKestRoot(other, 0).GetLanguage(1033, 0), "Added elsewhere");
  }
  frame->events.clear();
  Refresh(1);
  EXPECT_EQ(dbPath + "\\Sales\\Order process", Path());
  // Re-reading selects the place again, so the container hears of it at once.
  ASSERT_FALSE(frame->events.empty());
  EXPECT_EQ("sel 10005 " + dbPath + "\\Sales\\Order process", frame->events[0]);
  // An unknown path leaves the tree where it was, so arriving here proves that the refresh brought
  // in the new model.
  SetPath(dbPath + "\\Sales\\Added elsewhere");
  EXPECT_EQ(dbPath + "\\Sales\\Added elsewhere", Path());
  // Code 0 reads nothing.
  frame->events.clear();
  Refresh(0);
  EXPECT_TRUE(frame->events.empty());
}

// Built on ControlFixture and not on Tree, because the hub has to be on the document before the
// control starts, and Tree's SetUp would already have started it.
TEST_F(ControlFixture, AChangeAnnouncedOnTheHubIsReadAtOnce) {
  CLSID clsid;
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"Kest.DbConnect.4", &clsid));
  IDatabaseWatch* hub = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDatabaseWatch,
                                   reinterpret_cast<void**>(&hub)));
  doc->watch = hub;
  ASSERT_TRUE(Host(CLSID_ExplorerTree, dispidTreeInit));
  ctl().SetProperty(dispidTreePath, VT_BSTR, (dbPath + "\\Sales").c_str());
  // Declared outside the block because its OID goes into the change record further down.
  B_Model added;
  {
    B_Database other;
    other.OpenDb(server.c_str(), "Demo");
    B_Group g;
    g.transform(other.GetObject(sales.GetOID()));
    added = other.CreateModel(1, g);
    added.CreateAttrTextDef(1, B_KestRoot::GetKestRoot(other, 0).GetLanguage(1033, 0), "Announced");
  }
  // Another document of this process announces it: the tree reads it again
  // and stays where it was.
  ostk::list<DbChangeRecord> changes{{16, {added.GetOID(), kClsModel}, {sales.GetOID(), kClsGroup}}};
  CString keyB = "Demo", keyA = server.c_str();
  frame->events.clear();
  // The database name is passed before the server name.
  EXPECT_EQ(S_OK, hub->NotifyChange(nullptr, &keyB, &keyA, &changes));
  EXPECT_EQ(dbPath + "\\Sales", Path());
  // No messages are pumped in between, so an event here shows that the tree read again during the
  // NotifyChange call.
  EXPECT_FALSE(frame->events.empty());
  ctl().SetProperty(dispidTreePath, VT_BSTR, (dbPath + "\\Sales\\Announced").c_str());
  EXPECT_EQ(dbPath + "\\Sales\\Announced", Path());
  // Changes of another database are not heard.
  CString otherDb = "Other";
  frame->events.clear();
  // Server and changes are the same as before; only the database name differs, so the name alone
  // must make the tree ignore the call.
  hub->NotifyChange(nullptr, &otherDb, &keyA, &changes);
  EXPECT_TRUE(frame->events.empty());
  // The windows go first and the document's pointer is cleared next, so that by the last line the
  // test's own reference should be the only one left.
  ctl().DestroyWindow();
  frame->DestroyWindow();
  frame = nullptr;
  doc->watch = nullptr;
  // The control let go of its registration with its container.
  EXPECT_EQ(0u, hub->Release());
}

TEST_F(Tree, OpeningFiresTheOpenEventWithTheContainersAnswer) {
  SetPath(dbPath + "\\Sales\\Order process");
  frame->events.clear();
  ::SendMessage(Inner(), WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_FALSE(frame->events.empty());
  EXPECT_EQ("open", frame->events[0]);
}

TEST_F(Tree, ARightClickGoesToTheItemAndNamesItsKindsMenu) {
  SetPath(dbPath + "\\Sales\\Order process");
  // The item above the current one is Billing.
  HTREEITEM caret = reinterpret_cast<HTREEITEM>(::SendMessage(Inner(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  // Siblings are walked from the current item: Billing stands directly before Order process under
  // Sales.
  HTREEITEM billing =
      reinterpret_cast<HTREEITEM>(::SendMessage(Inner(), TVM_GETNEXTITEM, TVGN_PREVIOUS, reinterpret_cast<LPARAM>(caret)));
  // TVM_GETITEMRECT takes the item's handle in the first bytes of the RECT it then fills, so the
  // handle must be written just before the message is sent. TRUE asks for the label alone and not
  // the full row.
  RECT rc{};
  *reinterpret_cast<HTREEITEM*>(&rc) = billing;
  ASSERT_TRUE(::SendMessage(Inner(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc)));
  // Four pixels inside the label and halfway down it: a top of 32 and a bottom of 48 give y = 40.
  POINT pt{rc.left + 4, (rc.top + rc.bottom) / 2};
  // Two copies are needed: the mouse message carries client coordinates, while SetCursorPos takes
  // screen coordinates.
  POINT screen = pt;
  ::ClientToScreen(Inner(), &screen);
  ::SetCursorPos(screen.x, screen.y);
  frame->events.clear();
  ::SendMessage(Inner(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
  EXPECT_EQ(dbPath + "\\Sales\\Billing", Path());
  // The move to Billing comes before the menu, so the menu is looked for as the last event.
  EXPECT_EQ("menu Explorer_Model", frame->Last());
  // Above the groups, on a list item.
  SetPath(dbPath + "\\Users");
  POINT beside{395, 5};  // right of every label: the current item stays
  ::ClientToScreen(Inner(), &beside);
  ::SetCursorPos(beside.x, beside.y);
  ::SendMessage(Inner(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(395, 5));
  EXPECT_EQ(dbPath + "\\Users", Path());
  EXPECT_EQ("menu Explorer_Item", frame->Last());
}

TEST_F(Tree, WithoutADatabaseTheTreeRefusesToStart) {
  // A second control, because the one from SetUp has already been started with a database.
  CWnd second;
  ASSERT_TRUE(second.CreateControl(CLSID_ExplorerTree, "", WS_CHILD, CRect(0, 0, 10, 10), frame, 9));
  // Stands in for the document but refuses every interface, so the control can get no database
  // from it.
  struct NoContext final : IUnknown {
    STDMETHOD(QueryInterface)(REFIID, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // The object lives on the stack, so the counts are fixed and never reach 0.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
  } none;
  // Starts as TRUE so that the refusal must come from the control.
  BOOL ok = TRUE;
  second.InvokeHelper(dispidTreeInit, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN,
                      static_cast<IUnknown*>(&none), static_cast<IUnknown*>(nullptr));
  EXPECT_FALSE(ok);
}

// Pages: each is handed the item the tree stands on and lists what it holds.
class Pages : public ControlFixture {
 protected:
  // Starts a small tree, moves it to the path, takes its current item and destroys the tree again.
  // The item outlives the tree and the caller releases it. A path that is not found gives the item
  // the tree already stood on, not null.
  IUnknown* ItemAt(const std::string& path) {
    CWnd tree;
    EXPECT_TRUE(tree.CreateControl(CLSID_ExplorerTree, "", WS_CHILD, CRect(0, 0, 10, 10), frame, 50));
    BOOL ok = FALSE;
    // The conversion to IUnknown* has to happen here, because variable arguments are passed on
    // without any conversion.
    IUnknown* d = doc.get();
    tree.InvokeHelper(dispidTreeInit, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, d,
                      static_cast<IUnknown*>(nullptr));
    tree.SetProperty(dispidTreePath, VT_BSTR, path.c_str());
    IUnknown* item = nullptr;
    tree.InvokeHelper(dispidTreeCurrentItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, &item);
    tree.DestroyWindow();
    return item;
  }
  // The answer is not checked; the tests judge by the rows the page then shows.
  void Give(IUnknown* item) {
    BOOL ok = FALSE;
    ctl().InvokeHelper(dispidPageSetItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL VTS_I2, item, TRUE,
                       short{1});
  }
};

TEST_F(Pages, EachPageListsWhatItsItemHolds) {
  struct Case {
    const GUID* clsid;
    std::string tail;
    const char* caption;
    std::vector<std::string> names;
  } cases[] = {
      {&CLSID_ExplorerPage1, "\\Sales", "Contents", {"Billing", "Order process"}},
      {&CLSID_ExplorerPage3, "", "Databases", {"Demo"}},
      {&CLSID_ModelList, "", "Models", {"Billing", "Order process", "Overview"}},
      {&CLSID_ObjectList, "", "Objects", {"Customer", "Invoice"}},
      {&CLSID_ExplorerPage6, "\\Sales\\Order process", "Model contents", {"Customer", "Invoice"}},
      {&CLSID_ExplorerPage7, "\\Languages", "Languages", {"English (United States)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Every row hosts its page in the same ctl(), so the page before must be gone first. On the
    // first pass there is none.
    if (ctl().m_hWnd) ctl().DestroyWindow();
    ASSERT_TRUE(Host(*c.clsid, dispidPageInit));
    CString caption;
    ctl().GetProperty(dispidPageCaption, VT_BSTR, &caption);
    EXPECT_STREQ(c.caption, caption);
    // The databases page needs a server item, which lies above dbPath, so its row leaves the tail
    // empty.
    std::string path = c.clsid == &CLSID_ExplorerPage3 ? "Servers\\" + server : dbPath + c.tail;
    IUnknown* item = ItemAt(path);
    ASSERT_TRUE(item);
    Give(item);
    item->Release();
    auto names = ListTexts();
    if (c.clsid == &CLSID_ExplorerPage7) {
      // For languages only the presence of one name is checked. The other pages must match in full
      // and in order.
      EXPECT_NE(std::find(names.begin(), names.end(), c.names[0]), names.end()) << names.size();
    } else {
      EXPECT_EQ(c.names, names);
    }
  }
}

// The first flag chooses between replacing and appending: TRUE leaves Order process and Overview,
// FALSE then puts Billing behind them without sorting, and TRUE with an empty list clears the
// rows.
TEST_F(Pages, TheListsTakeModelsAndObjectsFromTheContainer) {
  ASSERT_TRUE(Host(CLSID_ModelList, dispidPageInit));
  std::list<B_Model> models{order, overview};
  BOOL ok = FALSE;
  // The list's address travels as an integer, so the compiler cannot check its element type. It
  // must be a std::list of what the page shows, and it must live through the call.
  ctl().InvokeHelper(dispidListSetObjects, DISPATCH_METHOD, VT_BOOL, &ok, VTS_INT_PTR VTS_BOOL VTS_BOOL,
                     reinterpret_cast<LONG_PTR>(&models), TRUE, TRUE);
  EXPECT_EQ((std::vector<std::string>{"Order process", "Overview"}), ListTexts());
  std::list<B_Model> more{billing};
  ctl().InvokeHelper(dispidListSetObjects, DISPATCH_METHOD, VT_BOOL, &ok, VTS_INT_PTR VTS_BOOL VTS_BOOL,
                     reinterpret_cast<LONG_PTR>(&more), FALSE, TRUE);
  EXPECT_EQ((std::vector<std::string>{"Order process", "Overview", "Billing"}), ListTexts());
  std::list<B_Model> none;
  ctl().InvokeHelper(dispidListSetObjects, DISPATCH_METHOD, VT_BOOL, &ok, VTS_INT_PTR VTS_BOOL VTS_BOOL,
                     reinterpret_cast<LONG_PTR>(&none), TRUE, TRUE);
  EXPECT_TRUE(ListTexts().empty());
  // A page that is not a list does not read what it does not know.
  ctl().DestroyWindow();
  ASSERT_TRUE(Host(CLSID_ExplorerPage1, dispidPageInit));
  ctl().InvokeHelper(dispidListSetObjects, DISPATCH_METHOD, VT_BOOL, &ok, VTS_INT_PTR VTS_BOOL VTS_BOOL,
                     reinterpret_cast<LONG_PTR>(&models), TRUE, TRUE);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(ListTexts().empty());
}

TEST_F(Pages, SelectAllDeleteAndOpenGoToTheContainer) {
  ASSERT_TRUE(Host(CLSID_ExplorerPage1, dispidPageInit));
  IUnknown* item = ItemAt(dbPath + "\\Sales");
  Give(item);
  item->Release();
  ctl().InvokeHelper(dispidPageCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, static_cast<long>(kCmdSelectAll));
  IUnknown* unk = nullptr;
  BOOL ok = FALSE;
  ctl().InvokeHelper(dispidPageSelection, DISPATCH_METHOD, VT_BOOL, &ok, VTS_I4 VTS_PUNKNOWN, 1L, &unk);
  IViewSelection* sel = nullptr;
  ASSERT_EQ(S_OK, unk->QueryInterface(IID_IViewSelection, reinterpret_cast<void**>(&sel)));
  ostk::list<ISelectObject*> items;
  // Equal bounds narrow the range to one class. Sales holds two models, Billing and Order process.
  EXPECT_EQ(0, sel->QuerySelectedObjects(kClsModel, kClsModel, items));
  EXPECT_EQ(2u, items.size());
  for (auto* i : items) i->Release();
  sel->Release();
  unk->Release();
  frame->events.clear();
  ctl().InvokeHelper(dispidPageCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, static_cast<long>(kCmdDelete));
  EXPECT_EQ("explorer 11 0", frame->Last());
  // Enter opens the selected row: event 2 with code 1, then its name is asked.
  LVITEMA it{};
  // The mask limits the change to the selected bit. Index -1 applies it to all rows, undoing
  // Select All, so that Enter meets one selected row.
  it.stateMask = LVIS_SELECTED;
  it.state = 0;
  ::SendMessage(Inner(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
  it.state = LVIS_SELECTED;
  ::SendMessage(Inner(), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&it));
  frame->events.clear();
  ::SendMessage(Inner(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ("explorer 1 0", frame->Last());
  CString name;
  ctl().InvokeHelper(dispidPageOpenedName, DISPATCH_METHOD, VT_BSTR, &name, VTS_NONE);
  // Row 1 is the second one: Billing is row 0 and Order process row 1.
  EXPECT_STREQ("Order process", name);
}

TEST_F(Pages, TheColumnLayoutIsSavedAndLoadedByName) {
  ASSERT_TRUE(Host(CLSID_ObjectList, dispidPageInit));
  ::SendMessage(Inner(), LVM_SETCOLUMNWIDTH, 0, 222);
  static const char kName[] = "NavSearchCols";
  ctl().InvokeHelper(dispidPageRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_INT_PTR, kListSaveLayout,
                     reinterpret_cast<LONG_PTR>(kName));
  // It lives in the shell's profile, in the explorer's section.
  CString app;
  YRegistry::GetAppName(app);
  // The widths are stored in column order, separated by commas: the 222 set above, then the two
  // columns left as they were.
  EXPECT_STREQ("222,120,120", YRegistry::GetProfileString(app, "Explorer", kName, ""));
  ::SendMessage(Inner(), LVM_SETCOLUMNWIDTH, 0, 50);
  ctl().InvokeHelper(dispidPageRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_INT_PTR, kListLoadLayout,
                     reinterpret_cast<LONG_PTR>(kName));
  // The column was narrowed to 50 after saving, so 222 can only come from the stored layout.
  EXPECT_EQ(222, ::SendMessage(Inner(), LVM_GETCOLUMNWIDTH, 0, 0));
}

}  // namespace
}  // namespace ctltest
