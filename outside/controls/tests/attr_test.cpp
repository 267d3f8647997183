// The attribute control over a seeded database: rows of items, columns of the
// attribute types the method allocates, values as the value checker writes
// them, in-place edits offered to the container, a wrong value refused with
// the checker's own text and a right one stored; the combo box of scopes.
#include <kest/msgbox.h>
#include <kest/nlshooks.h>
#include <modeldoc/IAttribute.h>
#include <modeldoc/IItem.h>
#include <objbase.h>
#include <plausi/IPlausi.h>
#include <plausi/PlausiCodes.h>
#include <select/ISelectDbObject.h>

#include "attrstandins.h"

namespace ctltest {
namespace {

// Hosts the attribute control with the columns kText, kCount and kPercent, in that order. The
// items first and second stand for the seeded customer and invoice; each test adds the ones it
// needs, so the first one added is row 0 for Edit.
class Attr : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // 0x0409 is US English, the same language as the 1033 under which the fixture's names are
    // stored.
    kest::SetUserDefaultLCID(0x0409);
    // With an initId of 0 Host hands over no document; this control gets its data from the method
    // and the items instead.
    ASSERT_TRUE(Host(CLSID_AttrControl, 0, CRect(0, 0, 600, 200)));
    customer.CreateAttrDef(kest::testing::kCount, english, kAttrLong);
    B_AttrLongDef count(customer.FindAttrDef(kest::testing::kCount, english));
    // The customer starts with a stored count of 12, which the test of a refused edit expects to
    // find unchanged.
    count.Value(12);
    count.Store();
    // Method and item type are set before a test adds items. The pair kExplObjDef and kObjType is
    // the one for which Method::GetAttrAllocs answers with attribute types.
    ctl().SetProperty(dispidAttrMethod, VT_UNKNOWN, method.Unknown());
    ctl().InvokeHelper(dispidAttrSetItemType, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, kExplObjDef, kObjType);
    first = std::make_unique<Item>(customer, english);
    second = std::make_unique<Item>(invoice, english);
  }
  // Gives the control's own answer, which is TRUE for an item it already holds as well.
  BOOL Add(IItem* item) {
    BOOL ok = FALSE;
    ctl().InvokeHelper(dispidAttrAddItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL,
                       static_cast<IUnknown*>(item), TRUE);
    return ok;
  }
  long Count() {
    long n = 0;
    ctl().InvokeHelper(dispidAttrGetItemCount, DISPATCH_METHOD, VT_I4, &n, VTS_NONE);
    return n;
  }
  // Double-clicks a cell and types into its editor.
  HWND Edit(int row, int col) {
    // A point inside the cell: the row headers are 160 wide and the columns 130, the header is 22
    // high and the rows 20. Edit(0, 2) clicks at x 160 + 260 + 10 = 430 and y 22 + 0 + 10 = 32.
    CPoint pt(160 + col * 130 + 10, 22 + row * 20 + 10);
    ::SendMessage(ctl().m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(pt.x, pt.y));
    // An editor that opens takes the focus, so a focus still on the control means that none
    // opened.
    return ::GetFocus() != ctl().m_hWnd ? ::GetFocus() : nullptr;
  }
  // Reads the value through a second database object, so that it shows what was stored and not
  // what the objects of the fixture or the control hold. An attribute without a value gives an
  // empty text.
  std::string Stored(long type) {
    B_Database other;
    other.OpenDb(server.c_str(), "Demo");
    B_AttrDefObject o;
    o.transform(other.GetObject(customer.GetOID()));
    B_AttrDef v = o.FindAttrDef(type, B_KestRoot::GetKestRoot(other, 0).GetLanguage(1033, 0));
    return v.IsValid() ? v.ValueAsString() : "";
  }
  Method method;
  std::unique_ptr<Item> first, second;
};

TEST_F(Attr, RowsOfItemsAndColumnsOfTheMethodsAttributeTypes) {
  EXPECT_TRUE(Add(first.get()));
  EXPECT_TRUE(Add(second.get()));
  EXPECT_TRUE(Add(first.get()));  // held already: no second row
  EXPECT_EQ(2, Count());
  IUnknown* got = nullptr;
  SCODE sc = E_FAIL;
  // Rows count from 1 here: 2 is the second item, and 3 is past the end and must fail.
  ctl().InvokeHelper(dispidAttrGetItem, DISPATCH_METHOD, VT_ERROR, &sc, VTS_I4 VTS_PUNKNOWN, 2L, &got);
  EXPECT_EQ(S_OK, sc);
  EXPECT_EQ(static_cast<IUnknown*>(second.get()), got);
  // GetItem hands out a reference, which the caller gives back.
  if (got) got->Release();
  ctl().InvokeHelper(dispidAttrGetItem, DISPATCH_METHOD, VT_ERROR, &sc, VTS_I4 VTS_PUNKNOWN, 3L, &got);
  EXPECT_NE(S_OK, sc);
  BOOL removed = FALSE;
  ctl().InvokeHelper(dispidAttrRemoveItem, DISPATCH_METHOD, VT_BOOL, &removed, VTS_UNKNOWN,
                     static_cast<IUnknown*>(second.get()));
  EXPECT_TRUE(removed);
  // The item is gone after the first removal, so the same call now answers FALSE.
  ctl().InvokeHelper(dispidAttrRemoveItem, DISPATCH_METHOD, VT_BOOL, &removed, VTS_UNKNOWN,
                     static_cast<IUnknown*>(second.get()));
  EXPECT_FALSE(removed);
  EXPECT_EQ(1, Count());
  // An item of another type is refused.
  struct Other final : IUnknown {
    // Offers no interface at all, so the control cannot get an IItem from it.
    STDMETHOD(QueryInterface)(REFIID, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // The object lives on the stack, so the counts are constants and Release frees nothing.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
  } notAnItem;
  BOOL ok = TRUE;
  ctl().InvokeHelper(dispidAttrAddItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL,
                     static_cast<IUnknown*>(&notAnItem), TRUE);
  EXPECT_FALSE(ok);
  // Every member the view calls answers normally.
  BOOL disabled = FALSE;
  ctl().InvokeHelper(dispidAttrIsSplitDisabled, DISPATCH_METHOD, VT_BOOL, &disabled, VTS_NONE);
  EXPECT_TRUE(disabled);
  for (DISPID id : {7, 8, 39, 40, 41, 42, 45}) {
    // Starts as TRUE, so that the FALSE expected below has to come from the call.
    BOOL b = TRUE;
    ctl().InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &b, VTS_NONE);
    EXPECT_FALSE(b) << id;
  }
}

TEST_F(Attr, AWrongValueIsRefusedWithTheCheckersTextAndARightOneStored) {
  ASSERT_TRUE(Add(first.get()));
  // The checker refuses 150 for a percentage as above its maximum.
  IPlausi* p = nullptr;
  // The checker is asked directly first, so that a later failure points to the control and not to
  // the checker's range.
  CLSID clsid;
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"Kest.PlausiCheck.4", &clsid));
  ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlausi, reinterpret_cast<void**>(&p)));
  p->SetContext(0x0409, method.Unknown());
  CString wrong = "150";
  long v = 0;
  EXPECT_EQ(PLAUSI_E_ABOVEMAX, p->CheckLongRange(kest::testing::kPercent, &wrong, &v, FALSE));
  p->Release();
  const std::string reason = "The value must not be above 100.";

  // Answers the message boxes in place of a user and records them. Two answers are ready although
  // one box is expected, so that a surplus box shows up in the count of calls.
  kest::MessageBoxScript script({IDOK, IDOK});
  frame->events.clear();
  HWND edit = Edit(0, 2);
  ASSERT_TRUE(edit);
  EXPECT_NE(std::find(frame->events.begin(), frame->events.end(), "begin " + std::to_string(kest::testing::kPercent)),
            frame->events.end());
  ::SetWindowTextA(edit, "150");
  ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(1u, script.Calls().size());
  EXPECT_EQ(reason, script.Calls()[0].text);
  EXPECT_TRUE(::IsWindow(edit));  // the editor stays for another try
  // The customer was seeded without a percentage, so an empty text means that the 150 was not
  // stored.
  EXPECT_EQ("", Stored(kest::testing::kPercent));
  ::SetWindowTextA(edit, "75");
  ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(::IsWindow(edit));
  // Still one: the accepted 75 brought up no further box.
  EXPECT_EQ(1u, script.Calls().size());
  EXPECT_EQ("75", Stored(kest::testing::kPercent));
  // The container gets the new text in the end event, and no other event follows it.
  EXPECT_EQ("end " + std::to_string(kest::testing::kPercent) + " 75", frame->Last());
}

// The box that refuses a value takes the focus from the editor; when the
// program's window is active again the focus comes back to the control,
// which hands it on to the editor still open: the user types the next try.
TEST_F(Attr, AfterTheRefusalTheFocusGoesBackToTheEditor) {
  ASSERT_TRUE(Add(first.get()));
  struct Box {
    // The hook is a plain function that can capture nothing, so the window to focus comes in
    // through the pointer registered with it.
    static int TakesTheFocus(const char*, const char*, unsigned, void* away) {
      ::SetFocus(*static_cast<HWND*>(away));
      return IDOK;
    }
  };
  HWND away = frame->m_hWnd;
  HWND edit = Edit(0, 2);
  ASSERT_TRUE(edit);
  // Set only once the editor is open, so that the focus moves at the refusal and not earlier.
  kest::SetMessageBoxHook(&Box::TakesTheFocus, &away);
  ::SetWindowTextA(edit, "150");
  ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  // Taken off before the next ASSERT, which could leave the test early with the hook still
  // pointing to the local variable.
  kest::SetMessageBoxHook(nullptr, nullptr);
  ASSERT_TRUE(::IsWindow(edit));
  // The refusal itself does not pull the focus back; only the SetFocus on the control below leads
  // it to the editor.
  EXPECT_EQ(away, ::GetFocus());
  ::SetFocus(ctl().m_hWnd);
  EXPECT_EQ(edit, ::GetFocus());
}

TEST_F(Attr, TheContainerMayRefuseTheEditOrItsText) {
  ASSERT_TRUE(Add(first.get()));
  frame->allowEdit = FALSE;
  // The frame answers FALSE to the begin event, so no editor may open.
  EXPECT_EQ(nullptr, Edit(0, 1));
  frame->allowEdit = TRUE;
  // FALSE makes the frame refuse the text in its end event, although 99 is a value that is stored
  // further down.
  frame->endAnswer = FALSE;
  HWND edit = Edit(0, 1);
  ASSERT_TRUE(edit);
  ::SetWindowTextA(edit, "99");
  ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(::IsWindow(edit));
  // The seeded value is still there, so the refusal by the container kept the 99 out of the
  // database.
  EXPECT_EQ("12", Stored(kest::testing::kCount));
  // At -1 the frame leaves the control's own verdict alone, so the next attempt can succeed.
  frame->endAnswer = -1;
  // Save ends the open edit as Enter does.
  BOOL saved = FALSE;
  ctl().InvokeHelper(dispidAttrSave, DISPATCH_METHOD, VT_BOOL, &saved, VTS_NONE);
  EXPECT_TRUE(saved);
  EXPECT_FALSE(::IsWindow(edit));
  EXPECT_EQ("99", Stored(kest::testing::kCount));
}

TEST_F(Attr, SelectionOfRowsAndOfOneColumn) {
  ASSERT_TRUE(Add(first.get()));
  ASSERT_TRUE(Add(second.get()));
  // The keys travel as the message's wParam: with MK_CONTROL the second click adds its row to the
  // selection instead of replacing the first.
  auto click = [&](int x, int y, UINT keys) {
    ::SendMessage(ctl().m_hWnd, WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
    ::SendMessage(ctl().m_hWnd, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
  };
  // x 20 lies in the row headers; y 27 is in the first row (22 to 42) and y 47 in the second (42
  // to 62).
  click(20, 22 + 5, 0);
  click(20, 42 + 5, MK_CONTROL);
  BSTR rows = nullptr;
  long n = 0;
  ctl().InvokeHelper(dispidAttrGetSelectedRows, DISPATCH_METHOD, VT_I4, &n, VTS_PBSTR VTS_BOOL VTS_BOOL, &rows, TRUE,
                     TRUE);
  ASSERT_EQ(2, n);
  // The BSTR carries 32-bit numbers and not text. The selected rows start at index 1 and count
  // from 1.
  auto* entries = reinterpret_cast<const int32_t*>(rows);
  EXPECT_EQ(1, entries[1]);
  EXPECT_EQ(2, entries[2]);
  SysFreeString(rows);
  // Both start at -1, so the 0 and 1 expected below must have been written by the call.
  long attrDef = -1, rowsSel = -1;
  BOOL ok = FALSE;
  ctl().InvokeHelper(dispidAttrGetSelectionState, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PI4 VTS_PI4, &attrDef, &rowsSel);
  EXPECT_EQ(0, attrDef);
  EXPECT_EQ(1, rowsSel);
  EXPECT_EQ("selection", frame->Last());
  // A click on a column header selects that attribute definition.
  click(160 + 130 + 5, 5, 0);
  // The click at x 295 fell into the second column, 290 to 420, which is that of kCount.
  long type = 0;
  IUnknown* item = nullptr;
  SCODE sc = E_FAIL;
  ctl().InvokeHelper(dispidAttrGetSelectedAttrDef, DISPATCH_METHOD, VT_ERROR, &sc, VTS_PI4 VTS_PUNKNOWN, &type, &item);
  EXPECT_EQ(S_OK, sc);
  EXPECT_EQ(kest::testing::kCount, type);
  EXPECT_TRUE(item);
  if (item) item->Release();
  // The old string is freed already, so the pointer must not keep it. Selecting a column has ended
  // the row selection, hence the 0 below.
  rows = nullptr;
  ctl().InvokeHelper(dispidAttrGetSelectedRows, DISPATCH_METHOD, VT_I4, &n, VTS_PBSTR VTS_BOOL VTS_BOOL, &rows, TRUE,
                     TRUE);
  EXPECT_EQ(0, n);
  SysFreeString(rows);
  // Right clicks: on a header, on a row header, in a cell.
  ::SendMessage(ctl().m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(160 + 5, 5));
  // The parts are the header flag, the attribute type and the word item if one was passed; a
  // column header has no item.
  EXPECT_EQ("attrmenu 1 " + std::to_string(kest::testing::kText), frame->Last());
  ::SendMessage(ctl().m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 27));
  // A row header belongs to no single attribute, which shows as -1.
  EXPECT_EQ("attrmenu 0 -1 item", frame->Last());
  ::SendMessage(ctl().m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(160 + 260 + 5, 27));
  // x 425 lies in the third column, 420 to 550, so both the attribute and the item are known.
  EXPECT_EQ("attrmenu 0 " + std::to_string(kest::testing::kPercent) + " item", frame->Last());
}

// Builds on ControlFixture directly, as the combo box needs the document but not the method and
// items of Attr.
TEST_F(ControlFixture, TheComboOffersServersAndDatabasesAndAnswersTheScope) {
  ASSERT_TRUE(Host(CLSID_ExplorerComboBox, dispidComboInit, CRect(0, 0, 300, 24)));
  // In the events below 10003 comes with a database and 10001 with a server.
  for (long kind : {120L, 10001L, 10003L})
    ctl().InvokeHelper(dispidComboAddKind, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, kind);
  HWND combo = Inner();
  EXPECT_GE(::SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  // Drops what the setup caused, so that Last() can only show the event of the new path.
  frame->events.clear();
  ctl().SetProperty(dispidComboPath, VT_BSTR, dbPath.c_str());
  EXPECT_EQ("sel 10003 " + dbPath, frame->Last());
  IUnknown* unk = nullptr;
  BOOL ok = FALSE;
  ctl().InvokeHelper(dispidComboCurrent, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, &unk);
  ASSERT_TRUE(ok && unk);
  IExplorerItem* item = nullptr;
  ASSERT_EQ(S_OK, unk->QueryInterface(IID_IExplorerItem, reinterpret_cast<void**>(&item)));
  EXPECT_EQ(kExplDatabase, item->GetKind());
  CString name;
  item->GetDatabaseName(name);
  EXPECT_STREQ("Demo", name);
  item->Release();
  unk->Release();
  // Choosing the server in the list tells the container its kind.
  int at = -1;
  for (int i = 0; i < ::SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
    char text[128] = {};
    ::SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    // The server's entry in the list is its name after two spaces.
    if (std::string(text) == "  " + server) at = i;
  }
  // CB_SETCURSEL sends no notification, so the test sends the CBN_SELCHANGE that a user's choice
  // would cause.
  ASSERT_GE(at, 0);
  ::SendMessage(combo, CB_SETCURSEL, at, 0);
  ::SendMessage(ctl().m_hWnd, WM_COMMAND, MAKEWPARAM(1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ("sel 10001 Servers\\" + server, frame->Last());
}

}  // namespace
}  // namespace ctltest
