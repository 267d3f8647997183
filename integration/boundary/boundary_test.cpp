// Every server behind its exception boundary: the first allocation inside one
// call of each is made to fail, and the call answers its out-of-memory result
// instead of letting the exception reach the caller.
#include <gtest/gtest.h>
#include <kest/msgboxhook.h>

#include <compare>  // before the method headers, which need it
#include <afxoledata.h>
#include <confapi/IConfAPI.h>
#include <dbconnect/IDatabaseConnect.h>
#include <dockey/IMultiDocKey.h>
#include <dragdata/IDataSource.h>
#include <method/Method.h>
#include <methodmgr/IMethodManager.h>
#include <objbase.h>
#include <plausi/IPlausi.h>
#include <windows.h>

#include <functional>
#include <string>

#include "ComCreate.h"
#include "FailingAllocation.h"

namespace {

// Creates one object of each server by its program id, queries the interface under test and makes
// one call on each with an allocation set to fail. WithFailedAllocation arms the failure, runs the
// call and checks that the failure was really hit, so a call that allocates nothing cannot pass.
// Afterwards one server is called again normally, and the references are released.
IUnknown* Create(const char16_t* progId) { return kest::testing::CreateByProgId<IUnknown>(progId, IID_IUnknown); }
using kest::testing::Query;

// Runs `call` with the next allocation failing; the call must have reached an
// allocation, and answers what it returns.
long WithFailedAllocation(const std::function<long()>& call) {
  // Armed only now, when `call` is already built, so that the failure falls inside the call and
  // not in its preparation.
  kest::testing::FailNextAllocation();
  const long result = call();
  EXPECT_TRUE(kest::testing::AllocationFailureFired()) << "the call allocated nothing";
  return result;
}

TEST(ServerBoundary, AnAllocationFailureInsideACallOfEveryServerAnswersOutOfMemory) {
  // Answers message boxes with IDOK, so that none waits for a user during the test.
  kest::SetMessageBoxHook([](const char*, const char*, unsigned, void*) { return IDOK; }, nullptr);
  IUnknown* method = Create(u"KEST.METHODE.4");
  IUnknown* manager = Create(u"Kest.MethodManager.4");
  IUnknown* conf = Create(u"KEST.CONFIGAPI.4");
  IUnknown* checker = Create(u"Kest.PlausiCheck.4");
  IUnknown* connect = Create(u"Kest.DbConnect.4");
  IUnknown* key = Create(u"Kest.MultiDocKey.4");
  IUnknown* source = Create(u"KEST.DATASOURCE");
  // Stops here if an object is missing, before the queries below use the pointers.
  ASSERT_TRUE(method && manager && conf && checker && connect && key && source);

  IObj* obj = Query<IObj>(method, IID_IObj);
  IMethodManager* mm = Query<IMethodManager>(manager, IID_IMethodManager);
  IConfAPI* api = Query<IConfAPI>(conf, IID_IConfAPI);
  IPlausi* plausi = Query<IPlausi>(checker, IID_IPlausi);
  IDatabaseConnect* dbc = Query<IDatabaseConnect>(connect, IID_IDatabaseConnect);
  IMultiDocKey* multi = Query<IMultiDocKey>(key, IID_IMultiDocKey);
  IDataSource* data = Query<IDataSource>(source, IID_IDataSource);
  ASSERT_TRUE(obj && mm && api && plausi && dbc && multi && data);

  ostk::list<long> types;
  ostk::list<FilterListEntry> filters;
  const CString server = "no-such-server";
  // A short text might fit into the string's internal storage, and the conversion would then never
  // reach the failing allocation.
  CString text = "a text long enough to need its own buffer";
  std::string value;
  const ServerEntry entry("boundary-server");
  B_OID oid;
  COleDataSource offered;
  IAttr* full = nullptr;
  // The lambdas capture by reference, so the arguments above are built before a failure is armed
  // and must outlive the loop.
  struct Case {
    const char* server;
    std::function<long()> call;
  } cases[] = {
      {"method", [&] { return long(obj->GetObjTypes(&types)); }},
      {"method manager", [&] { return long(mm->CreateFullMethod(&full)); }},
      {"configuration service", [&] { return long(api->GetFilterList(server, 1033, filters)); }},
      {"value checker", [&] { return plausi->ConvertText(&text, &value, FALSE); }},
      {"connection service", [&] { return long(dbc->AddServer(&entry)); }},
      {"document key", [&] { return multi->AddOid(oid); }},
      {"data source", [&] { return long(data->PutObjects(&offered, 50, {}, CString(), CString())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    EXPECT_EQ(long(E_OUTOFMEMORY), WithFailedAllocation(c.call));
  }
  // Each answers again once memory is there.
  EXPECT_EQ(S_OK, obj->GetObjTypes(&types));
  // The list is the one handed to the failed call, so this also shows that it can still be filled.
  EXPECT_EQ(190, types.back());

  // Creation and query each gave a reference, so the seven servers need fourteen releases.
  for (IUnknown* p : {static_cast<IUnknown*>(obj), static_cast<IUnknown*>(mm), static_cast<IUnknown*>(api),
                      static_cast<IUnknown*>(plausi), static_cast<IUnknown*>(dbc), static_cast<IUnknown*>(multi),
                      static_cast<IUnknown*>(data), method, manager, conf, checker, connect, key, source})
    p->Release();
  // Removes the hook so that it does not affect later tests in this process.
  kest::SetMessageBoxHook(nullptr, nullptr);
}

}  // namespace
