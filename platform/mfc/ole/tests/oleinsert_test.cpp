// What the class registry says about embeddable classes, as the container
// shows it: the insert-object dialog's list of insertable classes and the
// class it hands back, the verbs read from the registry, the object entry of
// an edit menu built from them, and a verb command run on the selected item.
#include <gtest/gtest.h>

#include <afxodlgs.h>
#include <afxolecont.h>
#include <afxres.h>
#include <kest/dialogs.h>
#include <kest/guidtext.h>
#include <kest/wmtest.h>
#include <objbase.h>
#include <testpicture.h>

#include <string>
#include <vector>

using namespace kest::oletest;

namespace {

// Classes written into the test's own registry.
struct RegClass {
  CLSID clsid;
  const char* name;
  // Each flag writes one subkey of the class. To be listed, a class needs the first two and must
  // lack the third.
  bool insertable, inproc, notInsertable;
};

// Adding n to the first field gives CLSIDs that differ from the test picture's for nonzero n.
// Numbers outside the fixture's table, such as 99, stand for classes that are not registered.
CLSID Variant(int n) {
  CLSID c = CLSID_TestPicture;
  c.Data1 += static_cast<DWORD>(n);
  return c;
}

// Sets the key's default value and creates the key if needed. A failed ASSERT returns from this
// helper alone; the calling test is marked failed but goes on.
void SetValue(const std::string& key, const char* value) {
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value, static_cast<DWORD>(strlen(value))));
}

// Subkeys first: a key is deleted only without them.
void DeleteTree(const std::string& key) {
  HKEY k = nullptr;
  // A missing key is not an error, so SetVerbs can clear a class that never had verbs.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
  std::vector<std::string> subs;
  char name[256];
  // All names are collected before anything is deleted, because deleting during the enumeration
  // would shift the indexes and skip keys.
  for (DWORD i = 0;; ++i) {
    // RegEnumKeyEx overwrites the size with the length of the name, so it is set anew on each
    // pass.
    DWORD cch = sizeof name;
    if (RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subs.push_back(name);
  }
  RegCloseKey(k);
  for (const std::string& sub : subs) DeleteTree(key + "\\" + sub);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
}

void Register(const RegClass& c) {
  const std::string key = "CLSID\\" + kest::GuidToString(c.clsid);
  SetValue(key, c.name);
  // The key's presence is what counts here; its value stays empty.
  if (c.insertable) SetValue(key + "\\Insertable", "");
  if (c.notInsertable) SetValue(key + "\\NotInsertable", "");
  if (c.inproc) SetValue(key + "\\InprocServer32", "testpicture.dll");
}

// Replaces the verbs instead of adding to them, so one table case can't inherit verbs from the
// case before. A verb's number is the key name, and its text reads "name,flags,attributes".
void SetVerbs(REFCLSID clsid, const std::vector<std::pair<const char*, const char*>>& verbs) {
  const std::string key = "CLSID\\" + kest::GuidToString(clsid);
  DeleteTree(key + "\\Verb");
  for (const auto& [number, text] : verbs) SetValue(key + "\\Verb\\" + number, text);
}

// The class object is registered once for the suite, while the registry keys are written and
// deleted around each test. COM finds the picture's factory through the former; the dialog and the
// verb code read the latter.
class OleRegistry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cookie = RegisterTestPicture(); }
  static void TearDownTestSuite() { CoRevokeClassObject(cookie); }
  void SetUp() override {
    for (const RegClass& c : classes) Register(c);
    // The short form of the class name. Menu entries therefore say "Picture", not "Test Picture".
    SetValue("CLSID\\" + kest::GuidToString(CLSID_TestPicture) + "\\AuxUserType\\2", "Picture");
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, so none may stay installed after the
    // body ends.
    kest::SetModalDialogHook(nullptr);
    for (const RegClass& c : classes) DeleteTree("CLSID\\" + kest::GuidToString(c.clsid));
    // The test's own items are gone by now but doc, a fixture member, is not. An item must
    // therefore be destroyed within the test for the count to be 0.
    EXPECT_EQ(0, LiveTestPictures()) << "every object released";
  }

  // Only the first two meet every condition; each of the others breaks one. "Test Picture" is
  // written before "Bitmap Image", so the expected list also shows that the dialog sorts.
  const std::vector<RegClass> classes = {
      {CLSID_TestPicture, "Test Picture", true, true, false},
      {Variant(1), "Bitmap Image", true, true, false},
      {Variant(2), "Control Only", false, true, false},         // not insertable
      {Variant(3), "Remote Sheet", true, false, false},         // no in-process server
      {Variant(4), "Hidden Chart", true, true, true},           // marked not insertable
      {Variant(5), "", true, true, false},                      // no name to show
  };
  static DWORD cookie;
  COleDocument doc;
};
DWORD OleRegistry::cookie = 0;

std::vector<std::string> ListTexts(HWND dlg) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendDlgItemMessageA(dlg, AFX_IDC_INSERT_TYPES, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT takes no buffer size, so names registered for these tests must stay below 128
    // characters.
    char text[128] = {};
    SendDlgItemMessageA(dlg, AFX_IDC_INSERT_TYPES, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

TEST_F(OleRegistry, InsertDialogListsTheInsertableClassesAndCreatesTheChosenOne) {
  COleInsertDialog dlg(IOF_SELECTCREATENEW);
  std::vector<std::string> listed;
  UINT createNew = 0;
  // Runs while DoModal is under way and the dialog's window exists. Control contents are copied
  // into locals here and checked after DoModal returns.
  kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
    listed = ListTexts(h);
    createNew = IsDlgButtonChecked(h, AFX_IDC_INSERT_CREATENEW);
    SendDlgItemMessageA(h, AFX_IDC_INSERT_TYPES, LB_SETCURSEL, 1, 0);  // "Test Picture"
    // LB_SETCURSEL sends no notification, so the selection change a user's click would cause is
    // sent by hand.
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(AFX_IDC_INSERT_TYPES, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(h, AFX_IDC_INSERT_TYPES)));
    UpdateWindow(h);
    if (const char* dir = getenv("KEST_SCREENSHOT_DIR")) kest::wm::WriteWindowPng(h, std::string(dir) + "/insertdlg.png");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *result = IDOK;
    return true;
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ((std::vector<std::string>{"Bitmap Image", "Test Picture"}), listed);
  EXPECT_EQ(static_cast<UINT>(BST_CHECKED), createNew);
  EXPECT_TRUE(IsEqualGUID(CLSID_TestPicture, dlg.GetClassID()));
  EXPECT_EQ(CString("Test Picture"), dlg.GetUserTypeName());
  EXPECT_EQ(static_cast<UINT>(COleInsertDialog::createNewItem), dlg.GetSelectionType());
  COleClientItem item(&doc);
  // The chosen class leads through COM to the registered factory, and the new item ends up loaded
  // but not running.
  ASSERT_TRUE(dlg.CreateItem(&item));
  EXPECT_EQ(static_cast<UINT>(COleClientItem::loadedState), item.GetItemState());
}

TEST_F(OleRegistry, InsertDialogCancelledOrLeftWithoutAChoiceChoosesNothing) {
  const struct {
    const char* name;
    bool clearSelection;
    INT_PTR button;
  } cases[] = {{"cancelled", false, IDCANCEL}, {"OK with nothing chosen, then cancelled", true, IDCANCEL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COleInsertDialog dlg;
    BOOL okEnabled = TRUE;
    kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
      if (c.clearSelection) {
        // An index of -1 clears the list's selection.
        SendDlgItemMessageA(h, AFX_IDC_INSERT_TYPES, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(AFX_IDC_INSERT_TYPES, LBN_SELCHANGE), 0);
        okEnabled = IsWindowEnabled(GetDlgItem(h, IDOK));
        // Sent straight to the dialog, this gets past the disabled button. The dialog must still
        // refuse, so that the cancel below is what ends it.
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // stays open
      }
      SendMessageA(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.button), BN_CLICKED), 0);
      *result = c.button;
      return true;
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(IsEqualGUID(CLSID_NULL, dlg.GetClassID()));
    if (c.clearSelection) {
      EXPECT_FALSE(okEnabled);
    }
    COleClientItem item(&doc);
    // Without a class chosen there is nothing to create, and the item stays blank.
    EXPECT_FALSE(dlg.CreateItem(&item));
  }
}

// Flattens each verb to its number and "name|flags|attributes" so that whole lists can be
// compared. The status goes out through hr, and the list is empty when no enumerator came back.
std::vector<std::pair<LONG, std::string>> EnumVerbs(REFCLSID clsid, HRESULT* hr) {
  std::vector<std::pair<LONG, std::string>> out;
  IEnumOLEVERB* e = nullptr;
  *hr = OleRegEnumVerbs(clsid, &e);
  if (e == nullptr) return out;
  OLEVERB v;
  while (e->Next(1, &v, nullptr) == S_OK) {
    std::string name;
    // Narrows one unit at a time, which is exact for the plain ASCII names used here.
    for (const char16_t* p = v.lpszVerbName; p && *p; ++p) name += static_cast<char>(*p);
    out.push_back({v.lVerb, name + "|" + std::to_string(v.fuFlags) + "|" + std::to_string(v.grfAttribs)});
    // The caller owns the name of each verb returned and must free it.
    CoTaskMemFree(v.lpszVerbName);
  }
  e->Release();
  return out;
}

TEST_F(OleRegistry, VerbsAreReadFromTheClassKeyInVerbOrder) {
  // Written out of order, with cases for the parser: "x" is no number and is dropped, "Plain" gets
  // 0 for both missing fields, and "Print, then close,1,3" keeps its inner comma, so the two
  // numbers are taken from the end.
  SetVerbs(CLSID_TestPicture, {{"1", "&Open,0,2"}, {"0", "&Edit,0,2"}, {"-1", "Show,0,0"}, {"x", "junk"},
                               {"2", "Print, then close,1,3"}, {"3", "Plain"}});
  HRESULT hr = E_FAIL;
  EXPECT_EQ((std::vector<std::pair<LONG, std::string>>{{-1, "Show|0|0"},
                                                       {0, "&Edit|0|2"},
                                                       {1, "&Open|0|2"},
                                                       {2, "Print, then close|1|3"},
                                                       {3, "Plain|0|0"}}),
            EnumVerbs(CLSID_TestPicture, &hr));
  EXPECT_EQ(S_OK, hr);
  // A registered class without verbs and an unregistered class give different errors.
  EnumVerbs(Variant(1), &hr);
  EXPECT_EQ(OLEOBJ_E_NOVERBS, hr);
  EnumVerbs(Variant(99), &hr);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, hr);

  LPOLESTR type = nullptr;
  ASSERT_EQ(S_OK, OleRegGetUserType(Variant(1), USERCLASSTYPE_SHORT, &type));  // falls back to the full name
  EXPECT_EQ(std::u16string(u"Bitmap Image"), std::u16string(type));
  CoTaskMemFree(type);
}

struct MenuEntry {
  std::string text;
  UINT id;  // -1 for a submenu
  bool grayed;
  std::vector<std::pair<std::string, UINT>> sub;
};

// Reads one entry by position, and one level of submenu below it. A separator comes out as empty
// text with id 0, as the convert case expects.
MenuEntry EntryAt(HMENU menu, int pos) {
  MenuEntry e;
  char text[128] = {};
  GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
  e.text = text;
  e.id = GetMenuItemID(menu, pos);
  e.grayed = (GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION) & MF_GRAYED) != 0;
  if (HMENU sub = GetSubMenu(menu, pos)) {
    for (int i = 0; i < GetMenuItemCount(sub); ++i) {
      char t[128] = {};
      GetMenuStringA(sub, static_cast<UINT>(i), t, sizeof t, MF_BYPOSITION);
      e.sub.push_back({t, GetMenuItemID(sub, i)});
    }
  }
  return e;
}

TEST_F(OleRegistry, EditMenuEntryShowsTheVerbsForAContainersMenu) {
  const UINT first = ID_OLE_VERB_FIRST;
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> verbs;
    // The id of a convert command to add, or 0 for none.
    UINT convert;
    bool withObject;
    MenuEntry expected;
  } cases[] = {
      {"no object", {{"0", "&Edit,0,2"}}, 0, false, {"&Object", first, true, {}}},
      {"no verbs for a menu", {{"0", "&Edit,0,0"}, {"-2", "Open,0,2"}}, 0, true, {"&Object", first, true, {}}},
      {"one verb", {{"0", "&Edit,0,2"}, {"1", "Hidden,0,0"}}, 0, true, {"&Edit Picture &Object", first, false, {}}},
      {"two verbs", {{"0", "&Edit,0,2"}, {"1", "&Open,0,2"}}, 0, true,
       {"Picture &Object", static_cast<UINT>(-1), false, {{"&Edit", first}, {"&Open", first + 1}}}},
      {"one verb and convert", {{"0", "&Edit,0,2"}}, ID_OLE_EDIT_CONVERT, true,
       {"Picture &Object", static_cast<UINT>(-1), false, {{"&Edit", first}, {"", 0}, {"&Convert...", ID_OLE_EDIT_CONVERT}}}},
      {"a verb beyond the command range", {{"0", "&Edit,0,2"}, {"40", "Far,0,2"}}, 0, true,
       {"&Edit Picture &Object", first, false, {}}},
  };
  COleClientItem item(&doc);
  ASSERT_TRUE(item.CreateNewItem(CLSID_TestPicture));
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_EDIT_COPY, "&Copy");
  menu.AppendMenu(MF_STRING, first, "&Object");
  // All cases rebuild the same menu, so an entry must also turn from a submenu back into a plain
  // command. The count of 2 and "&Copy" at position 0 show that its neighbour is left alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetVerbs(CLSID_TestPicture, c.verbs);
    AfxOleSetEditMenu(c.withObject ? &item : nullptr, &menu, 1, first, ID_OLE_VERB_LAST, c.convert);
    ASSERT_EQ(2u, menu.GetMenuItemCount());
    const MenuEntry got = EntryAt(menu, 1);
    EXPECT_EQ(c.expected.text, got.text);
    EXPECT_EQ(c.expected.id, got.id);
    EXPECT_EQ(c.expected.grayed, got.grayed);
    EXPECT_EQ(c.expected.sub, got.sub);
    EXPECT_EQ("&Copy", EntryAt(menu, 0).text);
  }
}

// A view that shows one item as selected.
class SelectingView : public CView {
 public:
  COleClientItem* selected = nullptr;
  void OnDraw(CDC*) override {}
  BOOL IsSelected(const CObject* item) const override { return item == selected; }
};

TEST_F(OleRegistry, VerbCommandRunsTheVerbOnTheSelectedItemOnly) {
  COleClientItem item(&doc);
  ASSERT_TRUE(item.CreateNewItem(CLSID_TestPicture));
  // Never selected; its state at the end shows that the verb did not reach it.
  COleClientItem other(&doc);
  ASSERT_TRUE(other.CreateNewItem(CLSID_TestPicture));
  SelectingView view;
  doc.m_bAutoDelete = FALSE;  // the fixture owns it
  doc.AddView(&view);
  // Nothing selected: the document has no handler for the verb.
  EXPECT_FALSE(doc.OnCmdMsg(ID_OLE_VERB_FIRST, CN_COMMAND, nullptr, nullptr));
  view.selected = &item;
  CCmdUI state;
  state.m_nID = ID_OLE_VERB_FIRST + 1;
  EXPECT_TRUE(doc.OnCmdMsg(ID_OLE_VERB_FIRST + 1, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr));
  EXPECT_TRUE(state.m_bEnabled);
  EXPECT_TRUE(doc.OnCmdMsg(ID_OLE_VERB_FIRST, CN_COMMAND, nullptr, nullptr));
  // The id less ID_OLE_VERB_FIRST is verb 0. The picture starts running and reports
  // OnShowWindow(TRUE) to its site, and the item counts as open until Close.
  EXPECT_EQ(static_cast<UINT>(COleClientItem::openState), item.GetItemState());
  item.Close();

  // A menu's Object entry, updated as its menu opens, follows the selection.
  SetVerbs(CLSID_TestPicture, {{"0", "&Edit,0,2"}});
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_OLE_VERB_FIRST, "&Object");
  CCmdUI entry;
  entry.m_nID = ID_OLE_VERB_FIRST;
  entry.m_pMenu = &menu;
  // With a menu and an index set, the update rebuilds the entry at that place; the state object
  // above had no menu and was just enabled.
  entry.m_nIndex = 0;
  EXPECT_TRUE(doc.OnCmdMsg(ID_OLE_VERB_FIRST, static_cast<int>(CN_UPDATE_COMMAND_UI), &entry, nullptr));
  EXPECT_EQ("&Edit Picture &Object", EntryAt(menu, 0).text);
  EXPECT_FALSE(EntryAt(menu, 0).grayed);
  view.selected = nullptr;
  // The update is handled even with nothing selected, so that the entry can be reset and grayed.
  // The command itself went unhandled in that case.
  EXPECT_TRUE(doc.OnCmdMsg(ID_OLE_VERB_FIRST, static_cast<int>(CN_UPDATE_COMMAND_UI), &entry, nullptr));
  EXPECT_EQ("&Object", EntryAt(menu, 0).text);
  EXPECT_TRUE(EntryAt(menu, 0).grayed);
  EXPECT_EQ(static_cast<UINT>(COleClientItem::loadedState), other.GetItemState());
  item.Close();
  // Taken out before the view, a local, is destroyed while doc lives on.
  doc.RemoveView(&view);
}

}  // namespace
