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

#include "ServerRegistration.h"

#include "ConfigServer.h"

namespace {

const char* kAdmin = "Com-Admin-Passphrase-3";

// Null stands for two failures, a ProgID that is not registered and a class that cannot be
// created, so a caller checks the pointer before using it. On success the caller owns one
// reference and gives it back with Release.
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
  kest::testing::NewConfigServer("comsrv", kAdmin);
  IConfAPI* api = Create();
  ASSERT_NE(nullptr, api);
  EXPECT_EQ(0, api->Reserved(nullptr, api));
  FilterRecord r;
  r.key = "Web";
  r.modelTypes = {4};
  EXPECT_EQ(1, api->StoreFilter("comsrv", "Web", r));  // no administrator yet
  // The same object says why, to the dialog that asked.
  IConfAPIError* why = nullptr;
  // QueryInterface adds a reference of its own, given back by why->Release() below; without that
  // the final count would not reach 0.
  ASSERT_EQ(S_OK, api->QueryInterface(IID_IConfAPIError, reinterpret_cast<void**>(&why)));
  CString text;
  EXPECT_EQ(0, why->GetLastErrorText(text));
  EXPECT_STREQ(KEST_CONFAPI_ADMIN_REQUIRED, text);
  why->Release();
  EXPECT_EQ(0, api->IsAdminUserOk("comsrv", kAdmin));
  EXPECT_EQ(0, api->StoreFilter("comsrv", "Web", r));
  FilterRecord back;
  EXPECT_EQ(0, api->ReadFilter("comsrv", "web", back));
  EXPECT_EQ((std::set<long>{4}), back.modelTypes);
  EXPECT_EQ(1, api->ReadFilter("comsrv", "none", back));
  // The reference from Create() is the last one, so a result above 0 would mean that one of the
  // calls before kept the object alive.
  EXPECT_EQ(0u, api->Release());
  kest::SetMessageBoxHook(nullptr, nullptr);
}


TEST(ConfApiServer, RegistrationThatCannotBeWrittenIsReported) {
  const auto r = kest::testing::RegisterServerTwice("confsvc.so");
  // Checked first, since the two result codes say nothing about registration if the module did not
  // load.
  ASSERT_TRUE(r.loaded);
  EXPECT_EQ(S_OK, r.writable);
  EXPECT_EQ(SELFREG_E_CLASS, r.unwritable);
}

}  // namespace
