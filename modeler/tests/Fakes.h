// Data-driven stand-ins for what the shell creates by ProgID: application
// plug-ins, the document manager and the controller, registered as class
// objects of this process under ProgIDs written into the test's registry.
#pragma once

#include <afxwin.h>
#include <dockey/IBaseDocKey.h>
#include <shell/IApplication.h>
#include <shell/IApplicationOptions.h>

#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// What one fake application plug-in answers.
struct AppSpec {
  std::string name = "A";
  unsigned priority = 10;
  std::string resourceDll = "SHTEST";
  bool offersApplication = true;
  std::vector<DocTypeInfo> docTypes;
  UINT mainMenu = 0, docMenu = 0, viewMenu = 0, accel = 0;
  // Key dialogs: the answer and whether a key comes with it.
  int keyAnswer = 0;
  bool givesKey = true;
  GUID keyValue = {0x1, 0, 0, {0}};
  BOOL canClose = TRUE;
  // Writes to the output window from SetAtriumNotify and from its last Release.
  bool writesOutput = false;
  std::vector<UINT> handles;  // commands it handles
  std::vector<long> pageKinds;  // option pages, one sheet kind each
  // Toolbars of document type 0: resource id, whether it holds symbols, and
  // the numbers of the symbols it asks for (placeholders of no method).
  struct ToolBar {
    UINT resID;
    bool symbol;
    std::vector<long> symbols = {};
    std::vector<UINT> buttons = {};  // of a resource toolbar; empty: New, a separator, Open
    // The symbols are those of the active document's model: none without one.
    bool ofActiveDocument = false;
  };
  std::vector<ToolBar> toolBars;
};

// A document key compared by its value.
class FakeKey final : public IBaseDocKey {
 public:
  explicit FakeKey(const GUID& value) : m_value(value) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD_(BOOL, IsEqual)(IBaseDocKey* other) override;
  STDMETHOD_(BOOL, IsLess)(IBaseDocKey* other) override;
  STDMETHOD_(long, Assign)(IBaseDocKey* other) override;
  STDMETHOD_(GUID, GetKeyClass)() override { return GUID{}; }
  STDMETHOD_(void, SetValue)(const GUID& value) override { m_value = value; }
  STDMETHOD_(GUID, GetValue)() override { return m_value; }
  ULONG Refs() const { return m_refs; }

 private:
  GUID m_value;
  ULONG m_refs = 1;
};

DocTypeInfo DocType(UINT id, const char* view, const char* doc, BOOL openKey = TRUE, BOOL newKey = TRUE,
                    BOOL nameEdit = FALSE, long typeNumber = 7);

// Deletes a registry key with everything below it.
void DeleteTree(HKEY parent, const std::string& path);

// Registers the fakes for one test and takes them away again.
class FakeComponents {
 public:
  FakeComponents();
  ~FakeComponents();
  FakeComponents(const FakeComponents&) = delete;
  FakeComponents& operator=(const FakeComponents&) = delete;

  // A plug-in under "ShellTest.App<n>", entered into "Applications" as value
  // `valueName` unless that is empty. Returns its ProgID.
  std::string AddApp(const AppSpec& spec, const std::string& valueName = "auto");
  // The plug-in's own copy, which it reads at every call.
  AppSpec& LastApp() { return *m_specs.back(); }
  // A value of any type into "Applications".
  static void SetApplicationsValue(const std::string& name, DWORD type, const std::string& text, DWORD number = 0);
  // The document manager answers no IDocManager.
  static void DocManagerWithoutInterface();
  static IUnknown* LastDocManager();

 private:
  void Register(const std::string& progId, IClassFactory* factory, int index);
  std::vector<std::unique_ptr<AppSpec>> m_specs;
  std::vector<IClassFactory*> m_factories;
  std::vector<DWORD> m_cookies;
  int m_nextValue = 0;
};

}  // namespace shelltest
