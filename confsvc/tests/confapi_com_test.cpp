// The server "KEST.CONFIGAPI.4" as its clients reach it: created by ProgID,
// answering through IConfAPI, and registering itself.
#include <gtest/gtest.h>
#include <kest/msgboxhook.h>
#include <kest/testenv.h>

#include <cfgstore.h>
#include <confapi/IConfAPI.h>
#include <objbase.h>
#include <windows.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

const char* kAdmin = "Com-Admin-Passphrase-3";

IConfAPI* Create() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"KEST.CONFIGAPI.4", &clsid))) return nullptr;
  IConfAPI* api = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IConfAPI, reinterpret_cast<void**>(&api))))
    return nullptr;
  return api;
}

TEST(ConfApiServer, CreatedByProgIdStoresAndReadsFilters) {
  kest::SetMessageBoxHook([](const char*, const char*, unsigned, void*) { return IDOK; }, nullptr);
  B_Database::CreateSrv("comsrv", kAdmin);
  {
    B_Database db;
    db.CreateDb("comsrv", kCfgStoreDb);
    db.InitializeDatabase(0, 0);
  }
  IConfAPI* api = Create();
  ASSERT_NE(nullptr, api);
  EXPECT_EQ(0, api->Reserved(nullptr, api));
  FilterRecord r;
  r.key = "Web";
  r.modelTypes = {4};
  EXPECT_EQ(1, api->StoreFilter("comsrv", "Web", r));  // no administrator yet
  EXPECT_EQ(0, api->IsAdminUserOk("comsrv", kAdmin));
  EXPECT_EQ(0, api->StoreFilter("comsrv", "Web", r));
  FilterRecord back;
  EXPECT_EQ(0, api->ReadFilter("comsrv", "web", back));
  EXPECT_EQ((std::set<long>{4}), back.modelTypes);
  EXPECT_EQ(1, api->ReadFilter("comsrv", "none", back));
  EXPECT_EQ(0u, api->Release());
  kest::SetMessageBoxHook(nullptr, nullptr);
}

using RegisterProc = HRESULT (*)();

TEST(ConfApiServer, RegistrationThatCannotBeWrittenIsReported) {
  HMODULE h = LoadLibraryA((kest::testing::ProgramDir() + "/confsvc.so").c_str());
  ASSERT_NE(nullptr, h);
  auto reg = reinterpret_cast<RegisterProc>(reinterpret_cast<void*>(GetProcAddress(h, "DllRegisterServer")));
  ASSERT_NE(nullptr, reg);
  EXPECT_EQ(S_OK, reg());

  // The machine tree's file replaced by something that cannot be written.
  const char* dir = std::getenv("KEST_REGISTRY_DIR");
  ASSERT_NE(nullptr, dir);
  std::string file = std::string(dir) + "/machine.reg";
  std::string aside = file + ".aside";
  ASSERT_EQ(0, std::rename(file.c_str(), aside.c_str()));
  ASSERT_EQ(0, mkdir(file.c_str(), 0555));
  HRESULT hr = reg();
  rmdir(file.c_str());
  std::rename(aside.c_str(), file.c_str());
  EXPECT_EQ(SELFREG_E_CLASS, hr);
  FreeLibrary(h);
}

}  // namespace
