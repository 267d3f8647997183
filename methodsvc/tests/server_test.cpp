// The method as its clients reach it: by ProgID through COM, with one
// identity behind all five interfaces, its names from "methres", and its
// registration.
#include <method/Method.h>

#include <kest/testenv.h>
#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ServerRegistration.h"

namespace fs = std::filesystem;

namespace {

// Returns null when the ProgID is unknown or the object cannot be created. Otherwise the caller
// owns one reference. The pointer is the requested interface itself, usable as IUnknown because
// COM interfaces begin with its methods.
IUnknown* Create(REFIID iid) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(u"KEST.METHODE.4", &clsid))) return nullptr;
  void* p = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &p))) return nullptr;
  return static_cast<IUnknown*>(p);
}

// Loads a copy of the server from `dir` and asks it for an IObj (a child
// process runs this, so the copy never meets the server loaded by COM).
int CopyItemKindName(const std::string& dir, std::string* name, std::string* model) {
  // Each failing step has its own return code, which becomes the exit code of the child process; 2
  // means that the module did not load.
  HMODULE h = LoadLibraryA((dir + "/methodsvc.so").c_str());
  if (!h) return 2;
  // Calling the export directly bypasses the registry, which would lead to the registered server
  // instead of the copy in dir.
  auto get = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(
      reinterpret_cast<void*>(GetProcAddress(h, "DllGetClassObject")));
  IClassFactory* cf = nullptr;
  if (!get || FAILED(get(CLSID_Kest_Method, IID_IClassFactory, reinterpret_cast<void**>(&cf)))) return 3;
  IObj* obj = nullptr;
  if (FAILED(cf->CreateInstance(nullptr, IID_IObj, reinterpret_cast<void**>(&obj)))) return 4;
  cf->Release();
  ItemKindRecord kind{};
  if (obj->GetItemKindName(10005, &kind) != 0) return 5;
  *name = kind.name.Text();
  IModel* m = nullptr;
  if (FAILED(obj->QueryInterface(IID_IModel, reinterpret_cast<void**>(&m)))) return 6;
  ModelTypeRecord mt{};
  if (m->GetModelType(1, &mt) != 0) return 7;
  *model = std::string(mt.name.Text()) + "|" + mt.name2.Text();
  // The result is not looked at: what counts is that a kind without a string in the test module
  // reads as empty text.
  ItemKindRecord missing{};
  obj->GetItemKindName(10009, &missing);
  if (std::string(missing.name.Text()) != "") return 8;
  m->Release();
  obj->Release();
  return 0;
}

std::string Bin(const char* file) { return kest::testing::ProgramDir() + "/" + file; }

// Exits with 0 only if both names are those of the test module. Codes 2 to 8 pass on the step that
// failed, and 9 means that everything worked but the names were different.
void ExitWithTestNames(const std::string& dir) {
  std::string name, model;
  const int rc = CopyItemKindName(dir, &name, &model);
  std::exit(rc ? rc : (name == "Test model" && model == "Test chain|TC") ? 0 : 9);
}

void ExitWithLoadResult(const std::string& dir) {
  std::string name, model;
  std::exit(CopyItemKindName(dir, &name, &model));
}

}  // namespace

TEST(MethodServer, CreatedByProgIdWithOneIdentityBehindEveryInterface) {
  CoInitialize(nullptr);
  IUnknown* first = Create(IID_IAttr);
  ASSERT_NE(first, nullptr);
  // COM requires that asking for IUnknown gives the same pointer whichever interface is asked. All
  // 25 ordered pairs are tried, so each interface must also be reachable from each other one.
  const IID* iids[] = {&IID_IAttr, &IID_ICxn, &IID_IModel, &IID_IObj, &IID_IModel2};
  IUnknown* identity = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  for (const IID* from : iids) {
    IUnknown* a = nullptr;
    ASSERT_EQ(first->QueryInterface(*from, reinterpret_cast<void**>(&a)), S_OK);
    for (const IID* to : iids) {
      IUnknown* b = nullptr;
      ASSERT_EQ(a->QueryInterface(*to, reinterpret_cast<void**>(&b)), S_OK);
      IUnknown* unk = nullptr;
      ASSERT_EQ(b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
      EXPECT_EQ(unk, identity);
      unk->Release();
      b->Release();
    }
    a->Release();
  }
  // One count: what one interface adds, another releases.
  ICxn* cxn = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_ICxn, reinterpret_cast<void**>(&cxn)), S_OK);
  // The reference added through first is given back through cxn, so the count must drop to up - 1.
  // The reference that QueryInterface gave cxn is released separately below.
  const ULONG up = first->AddRef();
  EXPECT_EQ(cxn->Release(), up - 1);
  IUnknown* none = nullptr;
  // The class factory is an object of its own, so the method object must not answer for its
  // interface.
  EXPECT_EQ(first->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_EQ(cxn->Reserved19(1, 2, 3, 4), 0);
  cxn->Release();
  identity->Release();

  // The shipped names: item kind 10005 is string 1990 of the English file.
  IObj* obj = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_IObj, reinterpret_cast<void**>(&obj)), S_OK);
  ItemKindRecord kind{};
  ASSERT_EQ(obj->GetItemKindName(10005, &kind), 0);
  EXPECT_STREQ(kind.name.Text(), "Model");
  ostk::list<long> types;
  EXPECT_EQ(obj->GetObjTypes(&types), 0);
  EXPECT_EQ(types.size(), 181u);
  obj->Release();
  IModel* model = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_IModel, reinterpret_cast<void**>(&model)), S_OK);
  // 0 and 406 lie just outside the pictures, which run from 1 to 405. A picture that is returned
  // belongs to the caller, who deletes it.
  EXPECT_EQ(model->GetSymbolPicture(0), nullptr);
  EXPECT_EQ(model->GetSymbolPicture(406), nullptr);
  HENHMETAFILE pic = model->GetSymbolPicture(1);
  EXPECT_NE(pic, nullptr);
  if (pic) DeleteEnhMetaFile(pic);
  model->Release();
  // The last reference has to go before CoUninitialize, after which the object may no longer be
  // used.
  first->Release();
  CoUninitialize();
}

// The server's copy finds the test module beside it under the name methresxx.so. Its "Test model"
// differs from the shipped "Model", which proves where the text came from. EXPECT_EXIT runs the
// load in a child process.
TEST(MethodServerDeathTest, NamesComeFromTheModulesMethres) {
  const std::string dir = kest::testing::MakeTempSubdir("withmethres");
  fs::copy_file(Bin("methodsvc.so"), dir + "/methodsvc.so");
  fs::copy_file(Bin("methrestest.so"), dir + "/methresxx.so");
  EXPECT_EXIT(ExitWithTestNames(dir), ::testing::ExitedWithCode(0), "");
}

// The directory holds the server alone. Exit code 2 shows that LoadLibraryA itself fails, not a
// later lookup of a name.
TEST(MethodServerDeathTest, RefusesToLoadWithoutMethres) {
  const std::string dir = kest::testing::MakeTempSubdir("nomethres");
  fs::copy_file(Bin("methodsvc.so"), dir + "/methodsvc.so");
  EXPECT_EXIT(ExitWithLoadResult(dir), ::testing::ExitedWithCode(2), "") << "the load is refused";
}

TEST(MethodServer, RegistrationThatCannotBeWrittenIsReported) {
  const auto r = kest::testing::RegisterServerTwice("methodsvc.so");
  // The two results mean nothing unless the module was loaded, hence the ASSERT.
  ASSERT_TRUE(r.loaded);
  EXPECT_EQ(S_OK, r.writable);
  EXPECT_EQ(SELFREG_E_CLASS, r.unwritable);
}
