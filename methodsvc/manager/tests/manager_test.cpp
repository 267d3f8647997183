// The method manager: one cached method per server and filter key, fresh
// full and caller-filtered methods, and a manager without configuration
// service; with the real configuration service, a filter read once and a
// message box that asks the manager again.
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/msgboxhook.h>

#include <cfgstore.h>

#include "YMethodManager.h"
#include "fakes.h"

#include "ConfigServer.h"

namespace {

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YMethodManager::DefaultMaker() = &MakeFakeMethod;
    kest::SetMessageBoxHook([](const char*, const char*, unsigned, void*) { return IDOK; }, nullptr);
  }
  void TearDown() override {
    kest::SetMessageBoxHook(nullptr, nullptr);
    kest::ClearForcedFailures();
    EXPECT_EQ(0, FilteredFakeMethod::live);
  }
  // The manager through its interface; the object goes with the last reference.
  static IMethodManager* Open(YMethodManager* m) {
    IMethodManager* i = nullptr;
    m->ExternalQueryInterface(&IID_IMethodManager, reinterpret_cast<void**>(&i));
    m->InternalRelease();
    return i;
  }
};

TEST_F(ManagerTest, SameServerAndKeyGiveTheSameMethodReadOnce) {
  FakeConf conf;
  conf.modelTypeOf = {{"Sales", 4}, {"SALES", 8}};
  auto* mgr = new YMethodManager(&conf);
  IMethodManager* m = Open(mgr);
  IAttr *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  ASSERT_EQ(S_OK, m->GetFilteredMethod(&a, "srv", "Sales"));
  ASSERT_EQ(S_OK, m->GetFilteredMethod(&b, "srv", "Sales"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(1, conf.reads);
  ASSERT_EQ(S_OK, m->GetFilteredMethod(&c, "srv", "SALES"));  // case counts
  ASSERT_EQ(S_OK, m->GetFilteredMethod(&d, "other", "Sales"));
  EXPECT_NE(a, c);
  EXPECT_NE(a, d);
  EXPECT_EQ(3, conf.reads);
  EXPECT_EQ(3u, mgr->CachedMethodCount());
  EXPECT_EQ(0, OpsOf(a).IsModelTypeInFilter(4));
  EXPECT_EQ(0, OpsOf(c).IsModelTypeInFilter(8));

  IAttr* e = reinterpret_cast<IAttr*>(0x1);
  EXPECT_EQ(1, m->GetFilteredMethod(&e, "srv", "Unknown"));
  EXPECT_EQ(reinterpret_cast<IAttr*>(0x1), e);  // not set
  EXPECT_EQ(3u, mgr->CachedMethodCount());
  EXPECT_EQ(1, m->GetFilteredMethod(&e, "srv", "Unknown"));  // tried again
  EXPECT_EQ(5, conf.reads);

  for (IAttr* x : {b, c, d}) x->Release();
  EXPECT_EQ(0u, m->Release());  // the manager releases its cached methods once
  EXPECT_EQ(1, FilteredFakeMethod::live);  // the client's still works
  EXPECT_EQ(0, OpsOf(a).IsModelTypeInFilter(4));
  EXPECT_EQ(0u, a->Release());
  EXPECT_EQ(1u, conf.refs);
}

TEST_F(ManagerTest, FullAndCallerFilteredMethodsAreNewAndNotCached) {
  FakeConf conf;
  auto* mgr = new YMethodManager(&conf);
  IMethodManager* m = Open(mgr);
  IAttr *f1 = nullptr, *f2 = nullptr, *own = nullptr;
  ASSERT_EQ(S_OK, m->CreateFullMethod(&f1));
  ASSERT_EQ(S_OK, m->CreateFullMethod(&f2));
  EXPECT_NE(f1, f2);
  EXPECT_EQ(nullptr, OpsOf(f1).Filter());
  auto* r = new FilterRecord;
  r->fullMethod = 1;
  r->modelTypes = {3};
  ASSERT_EQ(S_OK, m->CreateFilteredMethod(&own, r));
  EXPECT_EQ(r, OpsOf(own).Filter());
  EXPECT_EQ(0, OpsOf(own).IsModelTypeInFilter(99));  // answers like the full method
  EXPECT_EQ(0u, mgr->CachedMethodCount());
  EXPECT_EQ(0, conf.reads);
  for (IAttr* x : {f1, f2, own}) EXPECT_EQ(0u, x->Release());
  m->Release();
}

TEST_F(ManagerTest, WithoutConfigurationServiceNullIsNeverASuccess) {
  kest::ForceFailure("CoCreateInstance", -1);
  IMethodManager* m = Open(new YMethodManager());
  IConfAPI* api = reinterpret_cast<IConfAPI*>(0x1);
  EXPECT_EQ(1, m->GetConfAPI(&api));
  EXPECT_EQ(nullptr, api);
  IAttr* method = reinterpret_cast<IAttr*>(0x1);
  EXPECT_EQ(1, m->GetFilteredMethod(&method, "srv", "Sales"));
  EXPECT_EQ(nullptr, method);
  IAttr* full = nullptr;
  EXPECT_EQ(S_OK, m->CreateFullMethod(&full));  // the rest still works
  full->Release();
  m->Release();
}

// With the real service: what a user stored is what the method admits, and a
// failed read's message box may ask the same manager again on this thread.
TEST_F(ManagerTest, RealServiceFiltersAndToleratesReentryFromItsMessageBox) {
  const char* admin = "Mgr-Admin-Passphrase-4";
  kest::testing::NewConfigServer("mgrsrv", admin);
  auto* mgr = new YMethodManager();
  IMethodManager* m = Open(mgr);
  IConfAPI* api = nullptr;
  ASSERT_EQ(S_OK, m->GetConfAPI(&api));
  ASSERT_NE(nullptr, api);
  ASSERT_EQ(0, api->IsAdminUserOk("mgrsrv", admin));
  FilterRecord r;
  r.key = "Web";
  r.attrs = {{7, 10009, 12, 3}};
  ASSERT_EQ(0, api->StoreFilter("mgrsrv", "Web", r));

  IAttr* web = nullptr;
  ASSERT_EQ(S_OK, m->GetFilteredMethod(&web, "mgrsrv", "Web"));
  EXPECT_EQ(0, web->IsAttrInFilter(10009, 7, 12));
  EXPECT_EQ(1, web->IsAttrInFilter(10009, 7, 13));
  long alloc = 0, member = -1;
  EXPECT_EQ(0, web->FindAttrAlloc(10009, 7, 12, &alloc, &member));
  EXPECT_EQ(3, alloc);
  EXPECT_EQ(0, member);

  static IMethodManager* s_m;
  static int s_boxes;
  static HRESULT s_inner;
  s_m = m;
  s_boxes = 0;
  s_inner = S_OK;
  kest::SetMessageBoxHook(
      [](const char*, const char*, unsigned, void*) {
        if (++s_boxes == 1) {
          IAttr* again = nullptr;
          s_inner = s_m->GetFilteredMethod(&again, "mgrsrv", "Web");
          if (again) again->Release();
        }
        return IDOK;
      },
      nullptr);
  IAttr* missing = nullptr;
  EXPECT_EQ(1, m->GetFilteredMethod(&missing, "mgrsrv", "Nope"));
  EXPECT_EQ(1, s_boxes);
  EXPECT_EQ(S_OK, s_inner);
  EXPECT_EQ(1u, mgr->CachedMethodCount());

  web->Release();
  api->Release();
  m->Release();
}

}  // namespace
