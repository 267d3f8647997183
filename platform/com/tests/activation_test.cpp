// In-process activation end to end: registration by regsvr, creation by ProgID,
// interface identity and counting, and when server libraries are unloaded.
#include <gtest/gtest.h>
#include <kest/guidtext.h>
#include <kest/hooks.h>
#include <kest/testenv.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "comtest.h"

// Drives the activation functions against a real server library, comtestsrv.so, and checks both
// the returned codes and whether the library is mapped. The fixture registers the server by
// running regsvr as a child process, then initialises COM in the test process. Helpers look inside
// the loaded library for its live object count and its readiness to unload. Each fixture test must
// end with exactly one initialisation outstanding, since TearDown undoes one. LocalFactory stands
// in for the library where the tests need a class object whose count they can see.
extern char** environ;

namespace {

// FARPROC is a placeholder type; the cast through void(*)() says so.
template <typename F>
F ProcAs(FARPROC proc) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

std::string Bin(const std::string& file) { return kest::testing::ProgramDir() + "/" + file; }

// Runs regsvr with the test's environment (its registry); answers the exit code
// and what it wrote to stderr.
int RunRegsvr(const std::vector<std::string>& args, std::string* err = nullptr) {
  // Each run writes to a file in its own temporary directory. A file, unlike a pipe, cannot fill
  // up and block the child while the parent waits for it.
  std::string errFile = kest::testing::MakeTempSubdir("regsvr") + "/stderr";
  std::vector<std::string> all = {Bin("regsvr")};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer to the strings in all, so all must not change until the child has been
  // spawned.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (err) {
    std::ifstream in(errFile);
    err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A child ended by a signal gives -1, the same as one that could not be started, so neither can
  // pass for an exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the file is mapped into this process (the loader's own view aside).
bool Mapped(const std::string& file) {
  // Reads the kernel's list of mappings. A line matches only if it ends in the file name with a
  // "/" before it, so a longer name with the same ending does not count. The length test comes
  // first to keep the subtractions from wrapping.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() > file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0 &&
        line[line.size() - file.size() - 1] == '/')
      return true;
  return false;
}

long LiveObjects() {
  HMODULE m = GetModuleHandleA("comtestsrv.so");
  // -1 stands for "not loaded" or "no such export", which keeps it apart from a loaded library
  // with 0 objects.
  if (!m) return -1;
  auto proc = ProcAs<ComTestLiveObjectsProc>(GetProcAddress(m, "ComTestLiveObjects"));
  return proc ? proc() : -1;
}

HRESULT CanUnloadNow() {
  HMODULE m = GetModuleHandleA("comtestsrv.so");
  auto proc = m ? ProcAs<LPFNCANUNLOADNOW>(GetProcAddress(m, "DllCanUnloadNow")) : nullptr;
  // E_UNEXPECTED differs from both answers the tests look for, S_OK and S_FALSE, so an unloaded
  // library fails either check.
  return proc ? proc() : E_UNEXPECTED;
}

void SetClassesDefault(const std::string& key, const std::string& value) {
  // ASSERT_EQ returns only from this helper; the calling test is marked as failed but goes on.
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size())),
            ERROR_SUCCESS);
}

class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration is done anew for each test, so an earlier test that unregistered the server
    // does no harm. If an assertion fails here, the test body is skipped.
    ASSERT_EQ(RunRegsvr({"/s", Bin("comtestsrv.so")}), 0);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    // Keeps a failure forced in one test from reaching the next.
    kest::ClearForcedFailures();
  }
};

TEST_F(Activation, ByProgIdWithOneIdentityOneCountAndUnloadOnlyWhenUnused) {
  CLSID clsid{};
  // Registry names ignore case, so the ProgID does too.
  ASSERT_EQ(CLSIDFromProgID(u"KEST.COMTEST.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_ComTest);
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"Kest.ComTest.1");
  CoTaskMemFree(progId);

  IComTestCounter* counter = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IComTestCounter,
                             reinterpret_cast<void**>(&counter)),
            S_OK);
  ASSERT_NE(counter, nullptr);
  EXPECT_TRUE(Mapped("comtestsrv.so"));
  EXPECT_EQ(LiveObjects(), 1);

  IComTestName* name = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IComTestName, reinterpret_cast<void**>(&name)), S_OK);
  IUnknown *id1 = nullptr, *id2 = nullptr;
  counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id1));
  name->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id2));
  EXPECT_EQ(id1, id2) << "one identity";
  // Two interfaces of one object have different addresses, which is why identity is compared
  // through IUnknown above.
  EXPECT_NE(static_cast<void*>(name), static_cast<void*>(counter));
  // counter, name, id1, id2: four references on one count.
  EXPECT_EQ(name->AddRef(), 5u);
  EXPECT_EQ(counter->Release(), 4u);
  id1->Release();
  id2->Release();
  // Starts as a non-null value to show that a failed QueryInterface sets the pointer to null.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(name->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  BSTR text = nullptr;
  ASSERT_EQ(name->GetName(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"ComTest");
  SysFreeString(text);

  // While an object lives the library must stay.
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  CoFreeUnusedLibraries();
  EXPECT_TRUE(Mapped("comtestsrv.so"));
  EXPECT_EQ(LiveObjects(), 1);

  // Two references are left: five after AddRef, less counter, id1 and id2. Both are released
  // through name, which works because the interfaces share one count.
  EXPECT_EQ(name->Release(), 1u);
  EXPECT_EQ(name->Release(), 0u);
  EXPECT_EQ(LiveObjects(), 0) << "destroyed at the last release";
  EXPECT_EQ(CanUnloadNow(), S_OK);
  CoFreeUnusedLibraries();
  // Checked in two ways: the module table no longer knows the library, and the kernel no longer
  // maps it.
  EXPECT_EQ(GetModuleHandleA("comtestsrv.so"), nullptr);
  EXPECT_FALSE(Mapped("comtestsrv.so"));

  // It loads again on demand.
  IUnknown* again = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
  again->Release();
}

TEST_F(Activation, LastUninitializeFreesTheLibraries) {
  // The second initialisation on top of the fixture's. Two calls to CoUninitialize are then
  // needed, and only the second may unload the library.
  ASSERT_EQ(CoInitialize(nullptr), S_FALSE) << "nested";
  IUnknown* obj = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_SERVER, IID_IUnknown, reinterpret_cast<void**>(&obj)),
            S_OK);
  // Released while COM is still initialised, so that no object is alive when the library goes.
  obj->Release();
  CoUninitialize();
  EXPECT_TRUE(Mapped("comtestsrv.so")) << "still initialised once";
  CoUninitialize();
  EXPECT_FALSE(Mapped("comtestsrv.so"));
  ASSERT_EQ(CoInitialize(nullptr), S_OK);  // for TearDown
}

TEST_F(Activation, FailuresGiveTheirCodes) {
  void* p = reinterpret_cast<void*>(1);
  CLSID clsid = CLSID_ComTest;
  EXPECT_EQ(CLSIDFromProgID(u"Kest.NoSuchThing.1", &clsid), CO_E_CLASSSTRING);

  // A freshly made GUID, so nothing can be registered under it until the test itself does so
  // further down.
  GUID unknown;
  ASSERT_EQ(CoCreateGuid(&unknown), S_OK);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  LPOLESTR progId = nullptr;
  EXPECT_EQ(ProgIDFromCLSID(unknown, &progId), REGDB_E_CLASSNOTREG);
  // Nothing runs out of process.
  EXPECT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  // Registered to the library, which does not serve it.
  EXPECT_EQ(CoCreateInstance(CLSID_ComTestOther, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  IUnknown* outer = reinterpret_cast<IUnknown*>(&clsid);  // never called: aggregation is refused first
  EXPECT_EQ(CoCreateInstance(CLSID_ComTest, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);

  // Affects a single call: the creation right after it gives E_FAIL, while the later ones in this
  // test are expected to give their own codes again.
  kest::ForceFailure("CoCreateInstance");
  EXPECT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), E_FAIL);
  EXPECT_EQ(p, nullptr);

  std::string key = "CLSID\\" + kest::GuidToString(unknown) + "\\InprocServer32";
  // Registers the new class with a path that does not exist, so the lookup succeeds and the load
  // is what fails.
  SetClassesDefault(key, Bin("no-such-server.so"));
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CO_E_DLLNOTFOUND);

  // A library whose start-up fails fails the activation, and stays unloaded.
  SetClassesDefault(key, Bin("comtestbad.so"));
  setenv("COMTEST_REFUSE_INIT", "1", 1);
  HRESULT hr = CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p);
  // Removed straight after the call, since the variable belongs to the whole test process and
  // would affect later loads.
  unsetenv("COMTEST_REFUSE_INIT");
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_DLL_INIT_FAILED));
  EXPECT_FALSE(Mapped("comtestbad.so"));
  // The subkey goes before its parent, because RegDeleteKeyA does not remove a key that still has
  // subkeys.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
  RegDeleteKeyA(HKEY_CLASSES_ROOT, ("CLSID\\" + kest::GuidToString(unknown)).c_str());
}

// Serves CLSID_ComTest from inside the test, without a library.
struct LocalFactory : IClassFactory {
  ULONG refs = 1;
  int created = 0;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    ++created;
    // Hands out the factory as the created object, so references to the "object" are counted in
    // the same refs, and the test can recognise it by address.
    return QueryInterface(riid, ppv);  // any object will do
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

TEST_F(Activation, RegisteredClassObjectsComeBeforeTheRegistry) {
  LocalFactory local;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_ComTest, &local, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_EQ(local.refs, 2u);
  IUnknown* obj = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&obj)),
            S_OK);
  EXPECT_EQ(obj, static_cast<IUnknown*>(&local));
  EXPECT_EQ(local.created, 1);
  obj->Release();
  // The library was never loaded, which shows that the registered class object was used without
  // going through the registry's server.
  EXPECT_FALSE(Mapped("comtestsrv.so"));

  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  // Back to the test's own reference: obj was released and the revocation dropped the one taken at
  // registration.
  EXPECT_EQ(local.refs, 1u);
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  ASSERT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&obj)),
            S_OK);
  // Still 1 from the first creation, so the local factory was not asked again after it was
  // revoked.
  EXPECT_EQ(local.created, 1) << "the registry's server again";
  obj->Release();
}

// Follows the count through one lock and two unlocks: 1, 2, 1 and still 1. The last step matters
// most, since an unlock without a lock must not take away the test's own reference.
TEST_F(Activation, CoLockObjectExternalHoldsOneReferencePerLock) {
  LocalFactory obj;
  EXPECT_EQ(CoLockObjectExternal(&obj, TRUE, TRUE), S_OK);
  EXPECT_EQ(obj.refs, 2u);
  EXPECT_EQ(CoLockObjectExternal(&obj, FALSE, TRUE), S_OK);
  EXPECT_EQ(obj.refs, 1u);
  EXPECT_EQ(CoLockObjectExternal(&obj, FALSE, TRUE), S_OK) << "unlocking what is not locked changes nothing";
  EXPECT_EQ(obj.refs, 1u);
}

// Does not use the fixture, so it registers the server itself and never initialises COM. It leaves
// the class unregistered at the end.
TEST(Regsvr, UnregisterRemovesAndFailuresAreReported) {
  ASSERT_EQ(RunRegsvr({"/s", Bin("comtestsrv.so")}), 0);
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"Kest.ComTest.1", &clsid), S_OK);
  ASSERT_EQ(RunRegsvr({"/u", "/s", Bin("comtestsrv.so")}), 0);
  EXPECT_EQ(CLSIDFromProgID(u"Kest.ComTest.1", &clsid), CO_E_CLASSSTRING);
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ComTest, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);

  std::string err;
  // The exit codes tell the failures apart: 2 for a library that cannot be loaded, 5 for a
  // registration that did not take effect and 1 for wrong arguments.
  EXPECT_EQ(RunRegsvr({"/s", Bin("no-such-server.so")}, &err), 2);
  EXPECT_NE(err.find("cannot load"), std::string::npos) << err;
  // Success answered without a registration written is still a failure.
  EXPECT_EQ(RunRegsvr({"/s", Bin("comtestbad.so")}, &err), 5);
  // The message shows the library's own answer, which was S_OK, so the code printed is zero even
  // though the run failed.
  EXPECT_NE(err.find("0x00000000"), std::string::npos) << err;
  EXPECT_EQ(RunRegsvr({"/s"}, &err), 1);
  EXPECT_NE(err.find("usage"), std::string::npos);
}

}  // namespace
