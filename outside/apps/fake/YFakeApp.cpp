/*
 * Implements four creatable COM plug-ins that answer IApplication from registry entries and write
 * most of the calls to a log file. They share YFakeApp and differ in their number, which selects
 * the section App1 to App4 under FakeApps. The log file name is read once at construction and
 * toolbars once per document type; other entries are looked up when a call needs them. The notify
 * pointer given to SetAtriumNotify is used again by ProbeOutput, even during the final release, so
 * it must still be valid then.
 */
#include "YFakeApp.h"

#include <YRegistry.h>
#include <afxserver.h>
#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <objbase.h>
#include <shell/IAtriumNotify.h>
#include <shell/IOutputWnd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* kData = "FakeApps";

// Empty parts are kept: "a,,b" gives "a", "" and "b". Empty text gives one empty part, so parts[0]
// exists for the callers, but they must test for empty text themselves.
std::vector<CString> Split(const CString& text, char by) {
  std::vector<CString> parts;
  CString rest = text;
  for (;;) {
    int at = rest.Find(by);
    if (at < 0) break;
    parts.push_back(rest.Left(at));
    rest = rest.Mid(at + 1);
  }
  parts.push_back(rest);
  return parts;
}

// Base 0 takes the radix from the prefix: "0x10" is 16, "010" is 8 and "10" is 10. Empty or
// non-numeric text gives 0.
long ToLong(const CString& text) { return std::strtol(text, nullptr, 0); }

// A name of 16 characters or more fills the field without a terminator, as an
// outside plug-in may.
void CopyName(char (&field)[16], const CString& name) {
  // Zeroing first terminates a shorter name: 5 characters leave 11 zero bytes. The copy is capped
  // at the field size, so a 20-character name is cut to 16.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, static_cast<LPCTSTR>(name), std::min<size_t>(sizeof field, name.GetLength()));
}

}  // namespace

BEGIN_INTERFACE_MAP(YFakeApp, CCmdTarget)
  INTERFACE_PART(YFakeApp, IID_IApplication, Application)
END_INTERFACE_MAP()

YFakeApp::YFakeApp(int number) : m_nNumber(number) {
  // The order matters: Text reads from m_strSection, and Log writes nothing until m_strLog is set.
  m_strSection.Format("App%d", number);
  m_strLog = Text("Log");
  // Counts this object as a user of the module, so the module does not report itself ready to
  // unload while the object lives. The destructor gives the count back.
  AfxOleLockApp();
  Log("Create");
}

YFakeApp::~YFakeApp() { AfxOleUnlockApp(); }

// The last release runs at shut-down: the plug-in then still reaches the shell
// it was given and writes to the output window as a plug-in may.
void YFakeApp::OnFinalRelease() {
  Log("Release");
  if (Number("ProbeOutput", 0)) ProbeOutput("Release");
  // The base call deletes the object, so it must come last; members are used up to here.
  CCmdTarget::OnFinalRelease();
}

CString YFakeApp::Text(const char* entry, const char* fallback) const {
  return YRegistry::GetProfileString(kData, m_strSection, entry, fallback);
}

DWORD YFakeApp::Number(const char* entry, DWORD fallback) const {
  return YRegistry::GetProfileDWord(kData, m_strSection, entry, fallback);
}

void YFakeApp::Log(const CString& line) const {
  // An empty file name turns logging off.
  if (m_strLog.IsEmpty()) return;
  // Opening in append mode and closing after each line puts the line on disk at once and lets
  // several plug-ins share one file in call order. If the file cannot be opened, the line is
  // dropped.
  if (FILE* f = std::fopen(m_strLog, "a")) {
    std::fprintf(f, "%d %s\n", m_nNumber, static_cast<LPCTSTR>(line));
    std::fclose(f);
  }
}

void YFakeApp::ProbeOutput(const char* when) {
  if (!m_pNotify) return;
  void* out = nullptr;
  // Asks the shell's notify object for its output window; a refusal is logged, so the log shows
  // which of the two happened.
  if (FAILED(m_pNotify->QueryInterface(IID_IOutputWnd, &out)) || !out) {
    Log(CString("NoOutputWnd ") + when);
    return;
  }
  auto* output = static_cast<IOutputWnd*>(out);
  long page = output->AddPage("Fake", "");
  long line = output->AddLine(page, 0, 0, "fake", when, "");
  output->Release();
  CString text;
  // The page and line numbers the shell returned go into the log, where they can be compared.
  text.Format("Output %s %ld %ld", when, page, line);
  Log(text);
}

// Entry "ToolBars<type>": "400=57600,0,57601;401=" gives two toolbars, the
// first with three buttons.
std::vector<YFakeApp::Toolbar>& YFakeApp::Toolbars(UINT docType) {
  auto found = m_toolbars.find(docType);
  if (found != m_toolbars.end()) return found->second;
  // The empty vector is stored before the entry is read, so a type without toolbars is remembered
  // too and not looked up again.
  std::vector<Toolbar>& bars = m_toolbars[docType];
  CString entry;
  entry.Format("ToolBars%u", docType);
  CString text = Text(entry);
  if (text.IsEmpty()) return bars;
  for (const CString& bar : Split(text, ';')) {
    std::vector<CString> parts = Split(bar, '=');
    Toolbar t{static_cast<UINT>(ToLong(parts[0])), {}};
    // For "401=" the second part is empty, and splitting it would give one empty part and so a
    // false button 0. In "400=57600,0,57601" the 0 is written out and stays as a button id.
    if (parts.size() > 1 && !parts[1].IsEmpty())
      for (const CString& id : Split(parts[1], ',')) t.buttons.push_back(static_cast<UINT>(ToLong(id)));
    bars.push_back(std::move(t));
  }
  return bars;
}

// Entry "NewKey"/"OpenKey": "cancel" (or nothing) cancels, "null" answers 0
// without a key, "server|database" a database key, "server|database|id,id" a
// key with that id list.
int YFakeApp::KeyDialog(const char* entry, IBaseDocKey** key, long typeNumber) {
  CString answer = Text(entry, "cancel");
  CString line;
  line.Format("%s %ld %s", entry, typeNumber, static_cast<LPCTSTR>(answer));
  Log(line);
  // Cleared before the early returns, so the caller sees null after a cancel or a failure.
  if (key) *key = nullptr;
  // The result is 1 for cancel and 0 for done; a null key pointer counts as a cancel.
  if (answer == "cancel" || !key) return 1;
  if (answer == "null") return 0;
  std::vector<CString> parts = Split(answer, '|');
  // "srv|db|" has three parts but an empty id list, so it still makes a plain database key.
  bool withIds = parts.size() > 2 && !parts[2].IsEmpty();
  CLSID clsid;
  void* out = nullptr;
  // Needs COM initialised on this thread and the key classes registered. A failure here is
  // answered like a cancel.
  if (FAILED(CLSIDFromProgID(withIds ? u"Kest.MultiDocKey.4" : u"Kest.DBDocKey.4", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseDocKey, &out)))
    return 1;
  // The reference from CoCreateInstance passes to the caller through key, so it is not released
  // here. The two interfaces queried below are extra references and are released.
  auto* made = static_cast<IBaseDocKey*>(out);
  IDBDocKey* db = nullptr;
  if (SUCCEEDED(made->QueryInterface(IID_IDBDocKey, reinterpret_cast<void**>(&db)))) {
    db->SetServer(parts[0]);
    // An answer of just "srv" leaves the database unset.
    if (parts.size() > 1) db->SetDatabase(parts[1]);
    db->Release();
  }
  IMultiDocKey* ids = nullptr;
  if (withIds && SUCCEEDED(made->QueryInterface(IID_IMultiDocKey, reinterpret_cast<void**>(&ids)))) {
    // The ids pass through ToLong, so "5,0x10" adds the ids 5 and 16.
    for (const CString& id : Split(parts[2], ',')) ids->AddOid(B_OID(static_cast<uint32_t>(ToLong(id))));
    ids->Release();
  }
  *key = made;
  return 0;
}

// "NoApplication" 1: the object is created but refuses IApplication.
STDMETHODIMP_(ULONG) YFakeApp::XApplication::AddRef() {
  // METHOD_PROLOGUE finds the enclosing YFakeApp from the nested part, so the interface shares the
  // object's single reference count.
  METHOD_PROLOGUE(YFakeApp, Application)
  return pThis->ExternalAddRef();
}
STDMETHODIMP_(ULONG) YFakeApp::XApplication::Release() {
  METHOD_PROLOGUE(YFakeApp, Application)
  return pThis->ExternalRelease();
}
STDMETHODIMP YFakeApp::XApplication::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(YFakeApp, Application)
  if (IsEqualIID(iid, IID_IApplication) && pThis->Number("NoApplication", 0)) {
    // COM requires a null result on failure. Other interface ids, IUnknown among them, are still
    // answered below, so creation succeeds and just the request for IApplication fails.
    if (ppvObj) *ppvObj = nullptr;
    return E_NOINTERFACE;
  }
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP_(unsigned) YFakeApp::XApplication::GetPriority() {
  METHOD_PROLOGUE(YFakeApp, Application)
  return pThis->Number("Priority", 100);
}

STDMETHODIMP_(void) YFakeApp::XApplication::SetControler(IUnknown* controler) {
  METHOD_PROLOGUE(YFakeApp, Application)
  pThis->Log(controler ? "SetControler" : "SetControler null");
}

STDMETHODIMP_(void) YFakeApp::XApplication::SetAtriumNotify(IAtriumNotify* notify) {
  METHOD_PROLOGUE(YFakeApp, Application)
  pThis->m_pNotify = notify;
  pThis->Log(notify ? "SetAtriumNotify" : "SetAtriumNotify null");
  // Must follow the assignment, because ProbeOutput works through m_pNotify. With a null notify it
  // returns without a log line.
  if (pThis->Number("ProbeOutput", 0)) pThis->ProbeOutput("SetAtriumNotify");
}

STDMETHODIMP_(void) YFakeApp::XApplication::GetResourceDllName(char* name) {
  METHOD_PROLOGUE(YFakeApp, Application)
  pThis->Log("GetResourceDllName");
  CString base = pThis->Text("ResourceDll", "FakeAppRes");
  // The caller's buffer must hold 260 bytes; a longer name is cut to 259 characters and a
  // terminator.
  std::snprintf(name, 260, "%s", static_cast<LPCTSTR>(base));
}

STDMETHODIMP_(BOOL) YFakeApp::XApplication::CanCloseFrame() {
  METHOD_PROLOGUE(YFakeApp, Application)
  pThis->Log("CanCloseFrame");
  // Without the entry closing is allowed; a 0 refuses it.
  return pThis->Number("CanClose", 1) != 0;
}

STDMETHODIMP_(int) YFakeApp::XApplication::GetDocTypeCount() {
  METHOD_PROLOGUE(YFakeApp, Application)
  return static_cast<int>(pThis->Number("TypeCount", 0));
}

// Entry "Type<i>": "resource|view|document|type number|open|new|name edit|splitter".
STDMETHODIMP_(void) YFakeApp::XApplication::GetDocTypeInfo(int index, DocTypeInfo* info) {
  METHOD_PROLOGUE(YFakeApp, Application)
  CString entry;
  // The index goes straight into the entry name, so the first type is "Type0".
  entry.Format("Type%d", index);
  CString line;
  line.Format("GetDocTypeInfo %d", index);
  pThis->Log(line);
  std::vector<CString> f = Split(pThis->Text(entry), '|');
  // Pads a short or missing entry with empty fields, so f[7] can be read. "128|MyView" gives
  // resource 128, view "MyView", an empty document name, zeros for the numbers and splitter style
  // -1.
  f.resize(8);
  std::memset(info, 0, sizeof *info);
  info->nResourceID = static_cast<uint32_t>(ToLong(f[0]));
  CopyName(info->szViewDll, f[1]);
  CopyName(info->szDocDll, f[2]);
  info->nTypeNumber = static_cast<int32_t>(ToLong(f[3]));
  info->bOpenKeyDialog = static_cast<int32_t>(ToLong(f[4]));
  info->bNewKeyDialog = static_cast<int32_t>(ToLong(f[5]));
  info->bNameEdit = static_cast<int32_t>(ToLong(f[6]));
  // An empty field means not given and becomes -1, which keeps it apart from a written 0.
  info->nSplitterStyle = f[7].IsEmpty() ? -1 : static_cast<int32_t>(ToLong(f[7]));
}

STDMETHODIMP_(unsigned) YFakeApp::XApplication::GetToolBarCount(UINT docType) {
  METHOD_PROLOGUE(YFakeApp, Application)
  return static_cast<unsigned>(pThis->Toolbars(docType).size());
}

STDMETHODIMP_(UINT) YFakeApp::XApplication::GetToolBarInfo(UINT docType, unsigned index, const UINT** buttonIds,
                                                          int* count) {
  METHOD_PROLOGUE(YFakeApp, Application)
  std::vector<Toolbar>& bars = pThis->Toolbars(docType);
  // The outputs are cleared before the range check, so an index past the end gives id 0, no
  // buttons and count 0.
  if (buttonIds) *buttonIds = nullptr;
  if (count) *count = 0;
  if (index >= bars.size()) return 0;
  // Points into the vector kept by Toolbars, so the caller must not free it, and the cached
  // toolbars must not change while the pointer is in use.
  if (buttonIds) *buttonIds = bars[index].buttons.data();
  if (count) *count = static_cast<int>(bars[index].buttons.size());
  return bars[index].id;
}

STDMETHODIMP_(void) YFakeApp::XApplication::SetToolBar(UINT docType, unsigned index, CWnd* toolBar) {
  METHOD_PROLOGUE(YFakeApp, Application)
  CString line;
  // The window is logged but not kept.
  line.Format("SetToolBar %u %u %s", docType, index, toolBar ? "window" : "null");
  pThis->Log(line);
}

STDMETHODIMP_(void) YFakeApp::XApplication::OnViewActivated(IBaseView* view) {
  METHOD_PROLOGUE(YFakeApp, Application)
  pThis->Log(view ? "OnViewActivated" : "OnViewActivated null");
}

STDMETHODIMP_(void) YFakeApp::XApplication::OnStartupDone() {
  METHOD_PROLOGUE(YFakeApp, Application)
  pThis->Log("OnStartupDone");
}

STDMETHODIMP_(BOOL) YFakeApp::XApplication::GetToolBarButtons(unsigned, ostk::list<YSymbol*>*) { return FALSE; }

STDMETHODIMP_(UINT) YFakeApp::XApplication::GetAcceleratorId(UINT docType) {
  METHOD_PROLOGUE(YFakeApp, Application)
  CString entry;
  entry.Format("Accel%u", docType);
  return pThis->Number(entry, 0);
}

STDMETHODIMP_(UINT) YFakeApp::XApplication::GetMenuId(UINT docType, BOOL viewMenu) {
  METHOD_PROLOGUE(YFakeApp, Application)
  CString entry;
  // For type 128 the entry is "ViewMenu128" or "Menu128"; a missing one gives menu id 0.
  entry.Format(viewMenu ? "ViewMenu%u" : "Menu%u", docType);
  return pThis->Number(entry, 0);
}

STDMETHODIMP_(int) YFakeApp::XApplication::NewDocKeyDialog(IBaseDocKey** key, long typeNumber) {
  METHOD_PROLOGUE(YFakeApp, Application)
  return pThis->KeyDialog("NewKey", key, typeNumber);
}

STDMETHODIMP_(int) YFakeApp::XApplication::OpenDocKeyDialog(IBaseDocKey** key, long typeNumber) {
  METHOD_PROLOGUE(YFakeApp, Application)
  return pThis->KeyDialog("OpenKey", key, typeNumber);
}

STDMETHODIMP_(BOOL) YFakeApp::XApplication::EditName(char*, long) { return FALSE; }

// Entry "Commands": "34001,57634" are handled (enabled in the update pass,
// logged when run).
STDMETHODIMP_(BOOL) YFakeApp::XApplication::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  METHOD_PROLOGUE(YFakeApp, Application)
  bool handled = false;
  // The empty test matters when the entry is missing: Split then gives one empty part, which would
  // convert to 0 and match command id 0.
  for (const CString& c : Split(pThis->Text("Commands"), ','))
    if (!c.IsEmpty() && static_cast<UINT>(ToLong(c)) == id) handled = true;
  if (!handled) return FALSE;
  // CN_UPDATE_COMMAND_UI is an unsigned constant in MFC, hence the cast of the signed code.
  if (static_cast<UINT>(code) == CN_UPDATE_COMMAND_UI) {
    if (extra) static_cast<CCmdUI*>(extra)->Enable(TRUE);
  } else if (code == CN_COMMAND && !handlerInfo) {
    // With handlerInfo set, MFC is asking who would handle the command and not running it, so that
    // case is answered TRUE without a log line.
    CString line;
    line.Format("Command %u", id);
    pThis->Log(line);
  }
  return TRUE;
}

// --- the four classes --------------------------------------------------------------

#define FAKE_APP_CLASS(n, l1)                                                                    \
  class YFakeApp##n : public YFakeApp {                                                          \
    DECLARE_DYNCREATE(YFakeApp##n)                                                               \
    DECLARE_OLECREATE(YFakeApp##n)                                                               \
   public:                                                                                       \
    YFakeApp##n() : YFakeApp(n) {}                                                               \
  };                                                                                             \
  IMPLEMENT_DYNCREATE(YFakeApp##n, CCmdTarget)                                                   \
  IMPLEMENT_OLECREATE(YFakeApp##n, "Kest.FakeApp." #n, l1, 0x3E51, 0x4D0A, 0x9B, 0x66, 0x2C, 0x18, \
                      0x7A, 0x40, 0xD5, 0x0F)

// The argument n forms the class name, the section number and the ProgID, as in YFakeApp1 and
// "Kest.FakeApp.1". The class ids differ in their first part alone, so a further class needs a new
// value there.
FAKE_APP_CLASS(1, 0x8C2A7E01)
FAKE_APP_CLASS(2, 0x8C2A7E02)
FAKE_APP_CLASS(3, 0x8C2A7E03)
FAKE_APP_CLASS(4, 0x8C2A7E04)

CServerModuleApp theFakeAppsModule("fakeapps");
IMPLEMENT_SERVER_ENTRY_POINTS()
