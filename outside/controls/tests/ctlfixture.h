// A seeded model database and a stand-in document over it, and a frame that
// hosts the library's controls and writes down every event it gets.
#pragma once

#include <afxctl.h>
#include <commctrl.h>
#include <controls/ControlIds.h>
#include <controls/IExplorerItem.h>
#include <dbconnect/IDatabaseWatch.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <modeldoc/IDocContext.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace ctltest {

// The lowest child id; Host adds 0 to 3 to it according to the kind of control, and the event map
// uses the same sums.
constexpr UINT kCtlId = 1;

// The document as the controls see it: a context with the open database.
class StandInDoc final : public IDocContext {
 public:
  // Keeps plain pointers, so the database and the method must outlive the document; ControlFixture
  // drops doc before db for this reason.
  StandInDoc(B_Database* db, B_Language language, IUnknown* method = nullptr)
      : m_db(db), m_language(language), m_method(method) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    // Lets a test make the hub appear as an interface of the document. While watch is null, the
    // same request ends in E_NOINTERFACE below.
    if (watch && IsEqualGUID(iid, IID_IDatabaseWatch)) return watch->QueryInterface(iid, out);
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDocContext)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  IUnknown* watch = nullptr;  // the change hub the document offers, if any
  // The fixture owns the document through unique_ptr, so the counts are constants and Release
  // deletes nothing.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, GetServerName)(CString& out) override {
    out = m_db->SrvName();
    return 0;
  }
  STDMETHOD_(long, GetDatabaseName)(CString& out) override {
    out = m_db->DbName();
    return 0;
  }
  STDMETHOD_(long, GetDatabase)(B_Database** out) override {
    *out = m_db;
    return 0;
  }
  // The 1 says that there is no user to give; the getters that fill their argument return 0.
  STDMETHOD_(long, GetUser)(B_User&) override { return 1; }
  STDMETHOD_(long, Reserved7)() override { return 1; }
  STDMETHOD_(long, GetLanguage)(B_Language& out) override {
    out = m_language;
    return 0;
  }
  STDMETHOD_(long, Reserved9)() override { return 1; }
  STDMETHOD_(long, Reserved10)() override { return 1; }
  // Null unless a method was passed to the constructor, as ControlFixture does not.
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return m_method; }

 private:
  B_Database* m_db;
  B_Language m_language;
  IUnknown* m_method;
};

// Plays the container: each handler turns its event into one line that starts with a fixed word,
// and a test compares Last() with the line it expects. The fields openResult, allowEdit and
// endAnswer decide what the handlers answer, so a test sets them before the step that fires the
// event.
class HostFrame : public CFrameWnd {
 public:
  std::vector<std::string> events;
  std::string Last() const { return events.empty() ? "" : events.back(); }
  void Explorer(long code, long value) { events.push_back("explorer " + std::to_string(code) + " " + std::to_string(value)); }
  void SelChange(long kind, LPUNKNOWN item) {
    CString path;
    IExplorerItem* it = nullptr;
    // A null item, or one without IExplorerItem, leaves the path empty, and the line then ends
    // after the kind and a space.
    if (item && SUCCEEDED(item->QueryInterface(IID_IExplorerItem, reinterpret_cast<void**>(&it)))) {
      it->GetPath(path);
      it->Release();
    }
    events.push_back("sel " + std::to_string(kind) + " " + static_cast<const char*>(path));
  }
  void Open(LPUNKNOWN, BOOL* result) {
    events.push_back("open");
    *result = openResult;
  }
  void Menu(long, long, LPCTSTR name) { events.push_back(std::string("menu ") + name); }
  void CellEvent(long attrType, LPUNKNOWN, BOOL* result) {
    events.push_back("cell " + std::to_string(attrType));
    // The result pointer is tested because the event may come without one.
    if (result) *result = TRUE;
  }
  void BeginEdit(long attrType, LPUNKNOWN, BOOL* allow) {
    events.push_back("begin " + std::to_string(attrType));
    *allow = allowEdit;
  }
  void EndEdit(long attrType, LPUNKNOWN, BSTR* text, BOOL* accepted) {
    events.push_back("end " + std::to_string(attrType) + " " +
                     static_cast<const char*>(kest::afx::BstrToCString(*text)));
    // A value of 0 or more replaces the control's verdict: FALSE refuses a text that the control
    // accepted.
    if (endAnswer >= 0) *accepted = endAnswer;
  }
  void AttrSelChange() { events.push_back("selection"); }
  void AttrMenu(BOOL header, long number, LPUNKNOWN item, long, long, long, BOOL*) {
    // A click in a row header gives "attrmenu 0 -1 item", one on a column header "attrmenu 1", the
    // type and no item.
    events.push_back("attrmenu " + std::to_string(header) + " " + std::to_string(number) + (item ? " item" : ""));
  }
  BOOL openResult = TRUE;
  BOOL allowEdit = TRUE;
  long endAnswer = -1;  // left as the control set it
  CWnd ctl;
  DECLARE_EVENTSINK_MAP()
};

// Where a test's server lives: its own per test.
inline std::string NewServerName() {
  // The process id keeps parallel runs apart and the counter the tests of one process: process
  // 4711 uses ctl4711_1, then ctl4711_2.
  static int n = 0;
  return "ctl" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

// Gives each test a fresh server, database, document and frame. A test first calls Host; ctl()
// then reaches the control by properties and methods, and Inner() the window inside it by
// messages.
class ControlFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // Creates the control in the frame and hands it the document.
  bool Host(REFCLSID clsid, DISPID initId, CRect rect = CRect(0, 0, 400, 300));
  // The window object belongs to the frame, so this is valid only between SetUp and TearDown.
  CWnd& ctl() { return frame->ctl; }
  // The first child window of the control, or null while it has none.
  HWND Inner() { return ::GetWindow(ctl().m_hWnd, GW_CHILD); }
  // Finds one of the five seeded models and objects by its English name.
  B_DbObject Named(const char* name);
  // The texts of the list view inside a page, first column.
  std::vector<std::string> ListTexts();
  std::string Path();
  void SetPath(const std::string& path);

  std::string server;
  std::unique_ptr<B_Database> db;
  B_Language english;
  B_Model order, billing, overview;
  B_ObjDef customer, invoice;
  B_Group sales;
  // Points to the database in db, so it has to be reset before it.
  std::unique_ptr<StandInDoc> doc;
  HostFrame* frame = nullptr;
  HMODULE module = nullptr;
  std::string dbPath;  // "Servers\<server>\Demo"
};

}  // namespace ctltest
