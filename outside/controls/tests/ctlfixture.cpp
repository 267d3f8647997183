/*
 * Registers the control library, seeds a database on a server of its own and opens a frame for
 * each test, then hosts a control there and reads it back through window messages and properties.
 * The event map routes events by child id to the handlers of HostFrame, which record them, so Host
 * has to create each kind of control under the id the map expects. SetUp comes before Host, and
 * TearDown closes the frame before it drops the document and the database.
 */
#include "ctlfixture.h"

namespace ctltest {

BEGIN_EVENTSINK_MAP(HostFrame, CFrameWnd)
  ON_EVENT(HostFrame, kCtlId, eventTreeExplorer, Explorer, VTS_I4 VTS_I4)
  ON_EVENT(HostFrame, kCtlId, eventTreeSelChange, SelChange, VTS_I4 VTS_UNKNOWN)
  ON_EVENT(HostFrame, kCtlId, eventTreeOpen, Open, VTS_UNKNOWN VTS_PBOOL)
  ON_EVENT(HostFrame, kCtlId, eventTreeContextMenu, Menu, VTS_I4 VTS_I4 VTS_BSTR)
  // The pages' events 1 and 2 share the ids of the attribute control's; the
  // test of each control hosts one kind only.
  ON_EVENT(HostFrame, kCtlId + 1, eventPageExplorer, Explorer, VTS_I4 VTS_I4)
  ON_EVENT(HostFrame, kCtlId + 1, eventPageContextMenu, Menu, VTS_I4 VTS_I4 VTS_BSTR)
  ON_EVENT(HostFrame, kCtlId + 2, eventAttrContextMenu, AttrMenu,
           VTS_BOOL VTS_I4 VTS_UNKNOWN VTS_I4 VTS_I4 VTS_I4 VTS_PBOOL)
  ON_EVENT(HostFrame, kCtlId + 2, eventAttrSelChange, AttrSelChange, VTS_NONE)
  ON_EVENT(HostFrame, kCtlId + 2, eventAttrCellChange, CellEvent, VTS_I4 VTS_UNKNOWN VTS_PBOOL)
  ON_EVENT(HostFrame, kCtlId + 2, eventAttrBeginEdit, BeginEdit, VTS_I4 VTS_UNKNOWN VTS_PBOOL)
  ON_EVENT(HostFrame, kCtlId + 2, eventAttrEndEdit, EndEdit, VTS_I4 VTS_UNKNOWN VTS_PBSTR VTS_PBOOL)
  ON_EVENT(HostFrame, kCtlId + 3, eventComboSelChange, SelChange, VTS_I4 VTS_UNKNOWN)
END_EVENTSINK_MAP()

void ControlFixture::SetUpTestSuite() {
  // Without this call an MFC window cannot host an OLE control.
  AfxEnableControlContainer();
  InitKestDb("KEST", "en", 1252);
}

void ControlFixture::SetUp() {
  module = LoadLibraryA((kest::testing::ProgramDir() + "/kestctl.so").c_str());
  ASSERT_TRUE(module);
  auto reg = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  ASSERT_TRUE(reg);
  // Registration lets CreateControl find the controls by their class ids.
  ASSERT_EQ(S_OK, reg());

  server = NewServerName();
  B_Database::CreateSrv(server.c_str(), "Ctl-Admin-Passphrase-1");
  db = std::make_unique<B_Database>();
  db->CreateDb(server.c_str(), "Demo");
  db->InitializeDatabase(0, 0);
  B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
  english = root.GetLanguage(1033, 0);
  // The language is created only if the new database does not bring it along.
  if (!english.IsValid()) english = db->CreateLanguage(1033);
  // Names are attribute type 1, the same number that Named and Item::GetName look up.
  auto name = [&](B_AttrDefObject o, const char* text) { o.CreateAttrTextDef(1, english, text); };
  // Sales holds two of the models and both objects, while Overview sits directly under the root
  // group.
  B_Group top = root.RootGroup(0);
  sales = db->CreateGroup("Sales", top);
  order = db->CreateModel(1, sales);
  name(order, "Order process");
  billing = db->CreateModel(2, sales);
  name(billing, "Billing");
  overview = db->CreateModel(1, top);
  name(overview, "Overview");
  customer = db->CreateObjDef(5, sales);
  name(customer, "Customer");
  invoice = db->CreateObjDef(6, sales);
  name(invoice, "Invoice");
  // Only the order model gets occurrences; Billing and Overview stay without any.
  db->CreateObjOcc(order, customer, 1, bPosition_t{100, 100}, bPosition_t{50, 30});
  db->CreateObjOcc(order, invoice, 1, bPosition_t{300, 100}, bPosition_t{50, 30});
  doc = std::make_unique<StandInDoc>(db.get(), english);
  dbPath = "Servers\\" + server + "\\Demo";

  // The fixture never deletes the frame: a CFrameWnd deletes itself once its window is destroyed.
  frame = new HostFrame;
  ASSERT_TRUE(frame->Create(NULL, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
}

void ControlFixture::TearDown() {
  // TearDown also runs after a failed ASSERT in SetUp, when there may be no frame yet.
  if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  doc.reset();
  db.reset();
  // Comes last, as the code of the controls lives in this module.
  FreeLibrary(module);
}

bool ControlFixture::Host(REFCLSID clsid, DISPID initId, CRect rect) {
  UINT id = kCtlId;
  // The ids must match the event map: tree 1, pages 2, attribute control 3, combo box 4. A class
  // id that is none of the three tested here counts as a page.
  if (IsEqualGUID(clsid, CLSID_AttrControl)) id = kCtlId + 2;
  else if (IsEqualGUID(clsid, CLSID_ExplorerComboBox)) id = kCtlId + 3;
  else if (!IsEqualGUID(clsid, CLSID_ExplorerTree)) id = kCtlId + 1;
  if (!ctl().CreateControl(clsid, "", WS_CHILD | WS_VISIBLE, rect, frame, id)) return false;
  if (!initId) return true;
  BOOL ok = FALSE;
  IUnknown* d = doc.get();
  // The controller is passed as null; ok stays FALSE unless the control accepts the document.
  ctl().InvokeHelper(initId, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, d,
                     static_cast<IUnknown*>(nullptr));
  return ok;
}

B_DbObject ControlFixture::Named(const char* wanted) {
  for (B_DbObject o : {B_DbObject(order), B_DbObject(billing), B_DbObject(overview), B_DbObject(customer),
                       B_DbObject(invoice)}) {
    B_AttrDefObject a;
    a.transform(o);
    if (a.FindAttrDef(1, english).ValueAsString() == wanted) return o;
  }
  // An empty object tells the caller that no seeded item has this name.
  return {};
}

std::vector<std::string> ControlFixture::ListTexts() {
  std::vector<std::string> out;
  HWND list = Inner();
  int n = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[256] = {};
    LVITEMA it{};
    it.iSubItem = 0;
    it.pszText = buf;
    // Texts longer than 255 characters are cut to fit the buffer with its closing zero.
    it.cchTextMax = sizeof buf;
    ::SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&it));
    out.push_back(buf);
  }
  return out;
}

// Path and SetPath use the property of the explorer tree, so they need that control to be hosted.
std::string ControlFixture::Path() {
  CString p;
  ctl().GetProperty(dispidTreePath, VT_BSTR, &p);
  return static_cast<const char*>(p);
}

void ControlFixture::SetPath(const std::string& path) { ctl().SetProperty(dispidTreePath, VT_BSTR, path.c_str()); }

}  // namespace ctltest
