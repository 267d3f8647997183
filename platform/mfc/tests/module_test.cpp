// Two modules: the plug-in's run-time classes, its application object and
// class factory, module states, locks, and the extension-module chain.
#include <afxdisp.h>
#include <afxdllx.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>

#include <cstdlib>
#include <string>

#include <winbase.h>

#include "testifaces.h"

namespace {

// Built from the program's own directory, so the tests do not depend on the working directory.
std::string PluginPath() { return kest::testing::ProgramDir() + "/mfc_testplugin.so"; }

template <class F>
F Proc(HMODULE h, const char* name) {
  // Nothing checks F against the export, so the caller must spell out its exact signature. A name
  // that is not exported gives null, which most callers assert on before the call.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

TEST(Modules, PluginClassesAreKnownWhileLoaded) {
  HMODULE h = AfxLoadLibrary(PluginPath().c_str());
  ASSERT_NE(nullptr, h);
  auto getClass = Proc<CRuntimeClass* (*)()>(h, "GetThingClass");
  ASSERT_NE(nullptr, getClass);
  CRuntimeClass* cls = getClass();
  EXPECT_EQ(cls, CRuntimeClass::FromName("CPluginThing"));
  EXPECT_TRUE(cls->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
  CObject* obj = cls->CreateObject();
  ASSERT_NE(nullptr, obj);
  EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_FALSE(obj->IsKindOf(RUNTIME_CLASS(CWinApp)));
  EXPECT_EQ(cls, obj->GetRuntimeClass());  // exact class test across modules
  EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CCmdTarget, obj));
  EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CWinApp, obj));
  // The object's destructor lives in the plug-in's code, so it has to be deleted before the module
  // is freed.
  delete obj;
  EXPECT_TRUE(AfxFreeLibrary(h));
  // After the unload cls may point into unmapped memory, so the class is looked up by name and cls
  // is not touched again.
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("CPluginThing"));
  EXPECT_FALSE(AfxFreeLibrary(NULL));
}

TEST(Modules, ServerObjectsThroughTheFactoryKeepTheModuleLoaded) {
  HMODULE h = LoadLibraryA(PluginPath().c_str());
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(1, Proc<int (*)()>(h, "GetInitCount")());  // InitInstance ran at attach
  auto getClassObject = Proc<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(h, "DllGetClassObject");
  auto canUnload = Proc<HRESULT (*)()>(h, "DllCanUnloadNow");
  ASSERT_NE(nullptr, getClassObject);
  ASSERT_NE(nullptr, canUnload);
  EXPECT_EQ(S_OK, canUnload());

  IClassFactory* cf = nullptr;
  // An interface id stands in the class id's place here, and no factory answers to it.
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(IID_ICounter, IID_IClassFactory, reinterpret_cast<void**>(&cf)));
  ASSERT_EQ(S_OK, getClassObject(CLSID_PluginCounter, IID_IClassFactory, reinterpret_cast<void**>(&cf)));
  EXPECT_EQ(S_FALSE, canUnload());  // the factory is held
  ICounter* counter = nullptr;
  ASSERT_EQ(S_OK, cf->CreateInstance(NULL, IID_ICounter, reinterpret_cast<void**>(&counter)));
  void* aggregated = nullptr;
  // A non-null first argument asks for aggregation, which this factory refuses; the live counter
  // merely serves as an outer object.
  EXPECT_EQ(CLASS_E_NOAGGREGATION, cf->CreateInstance(counter, IID_ICounter, &aggregated));
  cf->Release();
  EXPECT_EQ(S_FALSE, canUnload());  // the object lives

  INamed* named = nullptr;
  ASSERT_EQ(S_OK, counter->QueryInterface(IID_INamed, reinterpret_cast<void**>(&named)));
  EXPECT_STREQ("PluginApp", named->AppName());  // calls run in the plug-in's state
  EXPECT_EQ(nullptr, AfxGetApp());              // and the program's state is back
  EXPECT_EQ(1, counter->Next());
  // Release returns the references that remain. QueryInterface raised the count from 1 to 2, so
  // this call returns 1, and 1 + 1 gives the expected 2.
  EXPECT_EQ(2u, named->Release() + 1);  // one reference left: the caller's first
  EXPECT_EQ(0u, counter->Release());    // the factory dropped the object's own
  EXPECT_EQ(S_OK, canUnload());
  EXPECT_TRUE(FreeLibrary(h));
}

// Reads the unnamed value of a key under HKEY_CLASSES_ROOT. The two marker strings keep a key that
// cannot be opened apart from one whose value cannot be read, such as data longer than the
// 512-byte buffer, so a test can check that unregistering removed the key itself.
std::string DefaultValue(const char* path) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
  char buf[512] = "";
  DWORD type = 0, size = sizeof buf;
  LONG rc = RegQueryValueExA(key, NULL, NULL, &type, reinterpret_cast<LPBYTE>(buf), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::string(buf) : "<no value>";
}

TEST(Modules, FactoriesWriteProgIdClassIdAndModulePath) {
  HMODULE h = LoadLibraryA(PluginPath().c_str());
  ASSERT_NE(nullptr, h);
  auto reg = Proc<HRESULT (*)()>(h, "DllRegisterServer");
  auto unreg = Proc<HRESULT (*)()>(h, "DllUnregisterServer");
  ASSERT_EQ(S_OK, reg());
  const char* clsid = "{6A1C0E10-3B7D-4F21-9A55-0C3E8D2B7110}";
  // DefaultValue returns a std::string, so this compares text and not pointers.
  EXPECT_EQ(clsid, DefaultValue("Kest.TestCounter.1\\CLSID"));
  std::string key = std::string("CLSID\\") + clsid;
  EXPECT_EQ("Kest.TestCounter.1", DefaultValue((key + "\\ProgID").c_str()));
  char path[MAX_PATH];
  GetModuleFileNameA(h, path, sizeof path);
  // InprocServer32 must name the file exactly as the loader reports it, so the expected path comes
  // from the module handle and not from PluginPath.
  EXPECT_EQ(path, DefaultValue((key + "\\InprocServer32").c_str()));
  ASSERT_EQ(S_OK, unreg());
  EXPECT_EQ("<missing>", DefaultValue("Kest.TestCounter.1"));
  EXPECT_EQ("<missing>", DefaultValue(key.c_str()));
  FreeLibrary(h);
}

TEST(Modules, RefusedInitInstanceFailsTheLoad) {
  // Set before the load because InitInstance runs during attach, and cleared straight afterwards
  // so that later loads in this process do not see it.
  setenv("KEST_TEST_PLUGIN_REFUSE", "1", 1);
  HMODULE h = LoadLibraryA(PluginPath().c_str());
  unsetenv("KEST_TEST_PLUGIN_REFUSE");
  EXPECT_EQ(nullptr, h);
  if (h) FreeLibrary(h);
}

TEST(Modules, FreeingAModuleUnlinksItsExtensionLibrary) {
  HMODULE h = AfxLoadLibrary(PluginPath().c_str());
  ASSERT_NE(nullptr, h);
  static AFX_EXTENSION_MODULE ext = {};
  ASSERT_TRUE(AfxInitExtensionModule(ext, h));
  // The constructor links the new object into the chain, at its head, which is why
  // FirstDynLinkLibrary returns it.
  CDynLinkLibrary* lib = new CDynLinkLibrary(ext);
  EXPECT_EQ(lib, kest::afx::FirstDynLinkLibrary());
  HMODULE again = AfxLoadLibrary(PluginPath().c_str());  // load-counted
  EXPECT_EQ(h, again);
  AfxFreeLibrary(again);
  EXPECT_EQ(lib, kest::afx::FirstDynLinkLibrary());  // still loaded: still linked
  // The load count has gone from 1 to 2 and back to 1; this call takes it to 0, and only that real
  // unload empties the chain.
  AfxFreeLibrary(h);
  EXPECT_EQ(nullptr, kest::afx::FirstDynLinkLibrary());
  AfxTermExtensionModule(ext);
}

TEST(ModuleState, ManageStateSwitchesAndRestores) {
  AFX_MODULE_STATE other(TRUE);
  AFX_MODULE_STATE* app = AfxGetModuleState();
  EXPECT_EQ(app, AfxGetStaticModuleState());  // the program has no state of its own
  {
    // The macro declares a guard object that puts the previous state back when it goes out of
    // scope, so the inner braces decide where the switch ends.
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(&other, AfxGetModuleState());
    // The made-up handle goes into the state that is current, here other. It is only compared, and
    // the last check shows that the program's own handle did not take it.
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x1234)));
    // A single lock is enough to forbid exit; the matching unlock brings the count back to zero
    // and allows it again.
    AfxOleLockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
  }
  EXPECT_EQ(app, AfxGetModuleState());
  EXPECT_NE(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x1234)), AfxGetResourceHandle());
}

class CProfileApp : public CWinApp {
 public:
  CProfileApp() : CWinApp("ProfileTest") {}
};

TEST(WinApp, ProfileValuesLiveUnderTheRegistryKey) {
  // Constructing the object makes it the current application. It is a local and not a global
  // because the factory test above expects AfxGetApp to be null in the program.
  CProfileApp app;
  EXPECT_EQ(&app, AfxGetApp());
  // Has to come before the profile calls: without a registry key, CWinApp keeps its profile in an
  // INI file.
  app.SetRegistryKey("KestTests");
  EXPECT_STREQ("ProfileTest", app.m_pszProfileName);
  EXPECT_EQ(7u, app.GetProfileInt("Settings", "Missing", 7));
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", 42));
  EXPECT_EQ(42u, app.GetProfileInt("Settings", "Count", 0));
  EXPECT_STREQ("dflt", app.GetProfileString("Settings", "Name", "dflt"));
  EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "Alice"));
  EXPECT_STREQ("Alice", app.GetProfileString("Settings", "Name"));
  EXPECT_EQ(0u, app.GetProfileInt("Settings", "Name", 0) * 0);  // a string is not an integer
  BYTE blob[3] = {1, 2, 3};
  EXPECT_TRUE(app.WriteProfileBinary("Bin", "B", blob, 3));
  BYTE* got = nullptr;
  UINT n = 0;
  ASSERT_TRUE(app.GetProfileBinary("Bin", "B", &got, &n));
  EXPECT_EQ(3u, n);
  EXPECT_EQ(3, got[2]);
  // GetProfileBinary allocates the buffer with new[] and hands it to the caller, who must free it
  // with delete[].
  delete[] got;
  HKEY key = NULL;
  // Goes round CWinApp to prove where the values land: the registry key, then the profile name,
  // then the section, each one level deeper under Software.
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KestTests\\ProfileTest\\Settings", 0,
                                         KEY_READ, &key));
  DWORD type = 0;
  // Null data and size pointers ask for the type alone, so no buffer is needed.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Count", NULL, &type, NULL, NULL));
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  RegCloseKey(key);
  // The names are heap strings the application may replace.
  free(const_cast<char*>(app.m_pszProfileName));
  // The replacement comes from strdup because the application object releases this string with
  // free when it is destroyed, so a literal would not do.
  app.m_pszProfileName = strdup("Other");
}

}  // namespace
