/*
 * Stands in for COM components the shell uses, so tests can script plug-ins and read back what was
 * called on them. FakeComponents registers class factories with COM and writes the registry
 * entries that lead to them; a factory then builds a fake when an instance is asked for. A fake
 * plug-in takes its answers from an AppSpec that FakeComponents owns, so it must be released
 * before that object goes. Selected calls and final releases are noted in the shared Log(), which
 * a new FakeComponents empties.
 */
#include "Fakes.h"

#include <docmanager/IDocManager.h>
#include <kest/guidtext.h>
#include <afxres.h>
#include <afxsheet.h>
#include <objbase.h>
#include <shell/IAtriumNotify.h>
#include <shell/IOutputWnd.h>

#include <YSymbol.h>

#include <cstring>

#include "ShellTestSupport.h"

namespace shelltest {

STDMETHODIMP FakeKey::QueryInterface(REFIID iid, void** out) {
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseDocKey)) {
    *out = static_cast<IBaseDocKey*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) FakeKey::Release() {
  const ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP_(BOOL) FakeKey::IsEqual(IBaseDocKey* other) {
  const GUID v = other->GetValue();
  return IsEqualGUID(v, m_value);
}

// Compares the GUIDs byte by byte as they lie in memory, not as numbers: on a little-endian
// machine a first field of 0x100 (00 01 00 00) sorts before 1 (01 00 00 00). The order is
// consistent, which is what sorting needs.
STDMETHODIMP_(BOOL) FakeKey::IsLess(IBaseDocKey* other) {
  const GUID v = other->GetValue();
  return memcmp(&m_value, &v, sizeof v) < 0;
}

STDMETHODIMP_(long) FakeKey::Assign(IBaseDocKey* other) {
  m_value = other->GetValue();
  return 0;
}

DocTypeInfo DocType(UINT id, const char* view, const char* doc, BOOL openKey, BOOL newKey, BOOL nameEdit,
                    long typeNumber) {
  DocTypeInfo info;
  // The memcpy calls below copy no terminator, so the one after a shorter name comes from this
  // zeroing, as do the zeros in fields not set.
  memset(&info, 0, sizeof info);
  info.nResourceID = id;
  memcpy(info.szViewDll, view, strnlen(view, sizeof info.szViewDll));
  memcpy(info.szDocDll, doc, strnlen(doc, sizeof info.szDocDll));
  info.nTypeNumber = static_cast<int32_t>(typeNumber);
  info.bOpenKeyDialog = openKey;
  info.bNewKeyDialog = newKey;
  info.bNameEdit = nameEdit;
  info.nSplitterStyle = -1;
  return info;
}

namespace {
// Plug-in pages are never shown by the tests, so any template id serves.
constexpr UINT kFakePageTemplate = 9001;

void LogCall(const AppSpec& spec, const std::string& what) { Log().push_back(spec.name + ":" + what); }

class FakeApp final : public IApplication, public IApplicationOptions {
 public:
  explicit FakeApp(const AppSpec* spec) : m_spec(spec) {}

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    // With offersApplication off, IUnknown still succeeds while IApplication is refused, so a test
    // can present a component that is no plug-in. The options interface is offered only when the
    // spec lists pages.
    if (IsEqualGUID(iid, IID_IUnknown) || (m_spec->offersApplication && IsEqualGUID(iid, IID_IApplication)))
      *out = static_cast<IApplication*>(this);
    else if (IsEqualGUID(iid, IID_IApplicationOptions) && !m_spec->pageKinds.empty())
      *out = static_cast<IApplicationOptions*>(this);
    if (*out == nullptr) return E_NOINTERFACE;
    ++m_refs;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG n = --m_refs;
    if (n == 0) {
      // The output goes through m_notify, which holds no reference; the notify object must
      // therefore still exist at the last release.
      if (m_spec->writesOutput && m_notify != nullptr) WriteOutput("at release");
      LogCall(*m_spec, "gone");
      delete this;
    }
    return n;
  }

  STDMETHOD_(unsigned, GetPriority)() override { return m_spec->priority; }
  STDMETHOD_(void, SetControler)(IUnknown* controler) override {
    LogCall(*m_spec, controler != nullptr ? "SetControler" : "SetControler(null)");
  }
  STDMETHOD_(void, SetAtriumNotify)(IAtriumNotify* notify) override {
    LogCall(*m_spec, "SetAtriumNotify");
    m_notify = notify;
    if (m_spec->writesOutput) WriteOutput("at notify");
  }
  STDMETHOD_(void, GetResourceDllName)(char* name) override {
    // Writes 260 bytes whatever the length, since strncpy pads with zeros, so the caller's buffer
    // must hold them. The explicit zero ends a name of 259 characters or more.
    strncpy(name, m_spec->resourceDll.c_str(), 259);
    name[259] = 0;
  }
  STDMETHOD_(BOOL, CanCloseFrame)() override {
    LogCall(*m_spec, "CanCloseFrame");
    return m_spec->canClose;
  }
  STDMETHOD_(int, GetDocTypeCount)() override { return static_cast<int>(m_spec->docTypes.size()); }
  STDMETHOD_(void, GetDocTypeInfo)(int index, DocTypeInfo* info) override {
    *info = m_spec->docTypes.at(static_cast<size_t>(index));
  }
  STDMETHOD_(unsigned, GetToolBarCount)(UINT docType) override {
    return docType == 0 ? static_cast<unsigned>(m_spec->toolBars.size()) : 0;
  }
  STDMETHOD_(UINT, GetToolBarInfo)(UINT, unsigned index, const UINT** ids, int* count) override {
    static const UINT buttons[] = {ID_FILE_NEW, 0, ID_FILE_OPEN};
    const std::vector<UINT>& own = m_spec->toolBars.at(index).buttons;
    *ids = own.empty() ? buttons : own.data();
    *count = own.empty() ? 3 : static_cast<int>(own.size());
    return m_spec->toolBars.at(index).resID;
  }
  STDMETHOD_(void, SetToolBar)(UINT, unsigned index, CWnd* bar) override {
    LogCall(*m_spec, "toolbar " + std::to_string(index) + (bar != nullptr ? " made" : " null"));
  }
  STDMETHOD_(void, OnViewActivated)(IBaseView*) override {}
  STDMETHOD_(void, OnStartupDone)() override { LogCall(*m_spec, "OnStartupDone"); }
  // FALSE means a bad index or a bar that is not a symbol toolbar. TRUE with an untouched list is
  // a symbol toolbar with nothing to show, as for an ofActiveDocument bar while no document is
  // active.
  STDMETHOD_(BOOL, GetToolBarButtons)(unsigned index, ostk::list<YSymbol*>* symbols) override {
    if (index >= m_spec->toolBars.size() || !m_spec->toolBars[index].symbol) return FALSE;
    if (m_spec->toolBars[index].ofActiveDocument && (m_notify == nullptr || m_notify->GetActiveBaseDoc() == nullptr))
      return TRUE;
    for (long n : m_spec->toolBars[index].symbols) symbols->push_back(YSymbol::GetSymbolStatic(n, nullptr));
    return TRUE;
  }
  STDMETHOD_(UINT, GetAcceleratorId)(UINT docType) override { return docType != 0 ? m_spec->accel : 0; }
  STDMETHOD_(UINT, GetMenuId)(UINT docType, BOOL viewMenu) override {
    if (docType == 0) return viewMenu ? 0 : m_spec->mainMenu;
    return viewMenu ? m_spec->viewMenu : m_spec->docMenu;
  }
  STDMETHOD_(int, NewDocKeyDialog)(IBaseDocKey** key, long typeNumber) override { return Key("new", key, typeNumber); }
  STDMETHOD_(int, OpenDocKeyDialog)(IBaseDocKey** key, long typeNumber) override {
    return Key("open", key, typeNumber);
  }
  STDMETHOD_(BOOL, EditName)(char*, long) override { return FALSE; }
  // Claims the ids in handles whatever the notification code, but logs only a real command. Update
  // requests and handler look-ups, which pass another code or a non-null info, return TRUE quietly
  // and do not clutter the log.
  STDMETHOD_(BOOL, OnCmdMsg)(UINT id, int code, void*, AFX_CMDHANDLERINFO* info) override {
    for (UINT h : m_spec->handles)
      if (h == id) {
        if (code == CN_COMMAND && info == nullptr) LogCall(*m_spec, "command " + std::to_string(id));
        return TRUE;
      }
    return FALSE;
  }

  STDMETHOD_(unsigned, GetPageCount)() override { return static_cast<unsigned>(m_spec->pageKinds.size()); }
  STDMETHOD_(void, GetPageInfo)(unsigned index, long* kind, CString* title) override {
    *kind = m_spec->pageKinds.at(index);
    title->Format("%s page %u", m_spec->name.c_str(), index);
  }
  // The page is allocated here and must come back through DestroyPage, which deletes it. The two
  // log entries let a test check that it did.
  STDMETHOD_(CPropertyPage*, CreatePage)(unsigned index, long) override {
    LogCall(*m_spec, "page " + std::to_string(index));
    return new CPropertyPage(kFakePageTemplate);
  }
  STDMETHOD_(void, DestroyPage)(CPropertyPage* page, long kind) override {
    LogCall(*m_spec, "page back " + std::to_string(kind));
    delete page;
  }

 private:
  // An answer of 1 comes without a key, even when givesKey is set. With another answer and
  // givesKey set, the caller receives a new FakeKey.
  int Key(const char* what, IBaseDocKey** key, long typeNumber) {
    LogCall(*m_spec, std::string(what) + " key dialog " + std::to_string(typeNumber));
    *key = m_spec->givesKey && m_spec->keyAnswer != 1 ? new FakeKey(m_spec->keyValue) : nullptr;
    return m_spec->keyAnswer;
  }
  void WriteOutput(const char* when) {
    void* out = nullptr;
    if (FAILED(m_notify->QueryInterface(IID_IOutputWnd, &out)) || out == nullptr) return;
    auto* output = static_cast<IOutputWnd*>(out);
    const long page = output->AddPage("Messages", "");
    const long line = output->AddLine(page, 1, 2, "p", "two", "three");
    output->Release();
    LogCall(*m_spec, std::string("output ") + when + " " + std::to_string(page) + " " + std::to_string(line));
  }

  const AppSpec* m_spec;
  IAtriumNotify* m_notify = nullptr;
  ULONG m_refs = 1;
};

// Counts its references and logs its end.
template <class Base>
class Counted : public Base {
 public:
  explicit Counted(const char* name) : m_name(name) {}
  // Release deletes through this class, so the destructor must be virtual for the derived part to
  // be destroyed.
  virtual ~Counted() = default;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG n = --m_refs;
    if (n == 0) {
      Log().push_back(std::string(m_name) + " gone");
      delete this;
    }
    return n;
  }

 protected:
  HRESULT Answer(bool offered, void** out) {
    *out = offered ? this : nullptr;
    if (!offered) return E_NOINTERFACE;
    ++m_refs;
    return S_OK;
  }

 private:
  const char* m_name;
  ULONG m_refs = 1;
};

// The document manager: IDocManager with nothing behind it.
class FakeDocManager final : public Counted<IDocManager> {
 public:
  explicit FakeDocManager(bool offers) : Counted("docmanager"), m_offers(offers) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    return Answer(IsEqualGUID(iid, IID_IUnknown) || (m_offers && IsEqualGUID(iid, IID_IDocManager)), out);
  }
  STDMETHOD(GetDatabaseConnect)(IDatabaseConnect** out) override {
    *out = nullptr;
    return E_FAIL;
  }
  STDMETHOD(RegisterDocument)(IBaseDoc*, IBaseDocKey*) override { return S_OK; }
  STDMETHOD(UnregisterDocument)(IBaseDoc*) override { return S_OK; }
  STDMETHOD(GetMethodManager)(IUnknown** out) override {
    *out = nullptr;
    return E_FAIL;
  }
  STDMETHOD_(long, GetDocumentCount)() override { return 0; }
  STDMETHOD(FindDocument)(IBaseDocKey*, IBaseDoc** out) override {
    *out = nullptr;
    // This is S_FALSE, a success code, so a caller that tests only SUCCEEDED would take the null
    // pointer for a document.
    return 1;
  }

 private:
  bool m_offers;
};

class FakeControler final : public Counted<IUnknown> {
 public:
  FakeControler() : Counted("controler") {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return Answer(IsEqualGUID(iid, IID_IUnknown), out); }
};

IUnknown* g_lastDocManager = nullptr;
// Read when a manager is created, so DocManagerWithoutInterface has to be called before that.
bool g_docManagerWithout = false;

// Makes one kind of fake per call of CreateInstance.
class Factory final : public IClassFactory {
 public:
  enum Kind { kApp, kDocManager, kControler };
  Factory(Kind kind, const AppSpec* spec) : m_kind(kind), m_spec(spec) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    *out = this;
    ++m_refs;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IUnknown* object = nullptr;
    switch (m_kind) {
      case kApp:
        object = static_cast<IApplication*>(new FakeApp(m_spec));
        break;
      case kDocManager:
        object = new FakeDocManager(!g_docManagerWithout);
        g_lastDocManager = object;
        break;
      case kControler:
        object = new FakeControler;
        break;
    }
    const HRESULT hr = object->QueryInterface(iid, out);
    // Drops the creation reference. After a successful query the caller's one remains; after a
    // failed one the count reaches 0 and the object ends here, so a refused FakeApp still logs
    // "gone".
    object->Release();
    return hr;
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }

 private:
  Kind m_kind;
  const AppSpec* m_spec;
  ULONG m_refs = 1;
};

}  // namespace

// Subkeys go first, because RegDeleteKey refuses a key that still has some. The loop asks for
// index 0 each time, since a deletion moves the next subkey up to it. A missing key returns at
// once.
void DeleteTree(HKEY parent, const std::string& path) {
  HKEY key = NULL;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  char name[256];
  while (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS) DeleteTree(key, name);
  RegCloseKey(key);
  RegDeleteKeyA(parent, path.c_str());
}

namespace {

// The index is added to the first field: 0 gives 5E110000 and 11 gives 5E11000B, so different
// components get different class ids.
CLSID FakeClsid(int index) {
  return CLSID{0x5E110000u + static_cast<uint32_t>(index), 0x7A21, 0x4C3B, {0x9F, 0x10, 0x55, 0x21, 0x6B, 0x0D, 0x3E, 0x44}};
}

}  // namespace

FakeComponents::FakeComponents() {
  Log().clear();
  Docs() = DocControl{};
  Register(KEST_DOCMANAGER_PROGID, new Factory(Factory::kDocManager, nullptr), 0);
  Register(kControlerProgId, new Factory(Factory::kControler, nullptr), 1);
}

FakeComponents::~FakeComponents() {
  // Revoking comes first, so COM stops handing out the factories before their references are given
  // up. m_specs is destroyed after this body, once the factories pointing into it have been
  // released.
  for (DWORD cookie : m_cookies) CoRevokeClassObject(cookie);
  for (IClassFactory* f : m_factories) f->Release();
  DeleteTree(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\Applications");
  g_docManagerWithout = false;
  g_lastDocManager = nullptr;
}

IUnknown* FakeComponents::LastDocManager() { return g_lastDocManager; }

void FakeComponents::DocManagerWithoutInterface() { g_docManagerWithout = true; }

// Takes over the factory's first reference, which the destructor releases. The ProgID leads to the
// class id in the registry, and the class id to the factory in this process, so no server DLL is
// needed.
void FakeComponents::Register(const std::string& progId, IClassFactory* factory, int index) {
  const CLSID clsid = FakeClsid(index);
  const std::string text = kest::GuidToString(clsid);
  RegSetValueA(HKEY_CLASSES_ROOT, (progId + "\\CLSID").c_str(), REG_SZ, text.c_str(),
               static_cast<DWORD>(text.size() + 1));
  DWORD cookie = 0;
  CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  m_cookies.push_back(cookie);
  m_factories.push_back(factory);
}

// The value name decides how the plug-in is listed: empty registers it without an entry, "auto"
// takes "App" plus the next number, and other text is used as it is.
std::string FakeComponents::AddApp(const AppSpec& spec, const std::string& valueName) {
  // Each copy has its own heap block, so the pointer given to the factory stays good when the
  // vector grows.
  m_specs.push_back(std::make_unique<AppSpec>(spec));
  // The first plug-in gets 11 (10 + size 1) and the ProgID ShellTest.App11, clear of 0 and 1,
  // which the constructor uses.
  const int index = 10 + static_cast<int>(m_specs.size());
  const std::string progId = "ShellTest.App" + std::to_string(index);
  Register(progId, new Factory(Factory::kApp, m_specs.back().get()), index);
  if (!valueName.empty()) {
    const std::string name = valueName == "auto" ? "App" + std::to_string(++m_nextValue) : valueName;
    SetApplicationsValue(name, REG_SZ, progId);
  }
  return progId;
}

void FakeComponents::SetApplicationsValue(const std::string& name, DWORD type, const std::string& text,
                                          DWORD number) {
  HKEY key = NULL;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\Applications", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                  &key, NULL);
  // Text is stored with its terminator. Another type stores the 4-byte number and ignores the
  // text, so a test can plant a value that is no string.
  if (type == REG_SZ)
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
  else
    RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
}

}  // namespace shelltest
