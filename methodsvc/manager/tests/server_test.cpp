// The manager as the method server serves it: created by ProgID, its methods
// are the real method narrowed by the record.
#include <gtest/gtest.h>

#include <methodmgr/IMethodManager.h>
#include <method/Method.h>
#include <objbase.h>

#include <vector>

namespace {

TEST(MethodManagerServer, MethodsOfTheServerFollowTheirRecord) {
  CLSID clsid;
  // A build whose method server does not register this ProgID skips the test instead of failing
  // it.
  if (FAILED(CLSIDFromProgID(u"Kest.MethodManager.4", &clsid)))
    GTEST_SKIP() << "the method server of this build does not serve the manager";
  IMethodManager* m = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMethodManager,
                                   reinterpret_cast<void**>(&m)));
  IAttr* full = nullptr;
  ASSERT_EQ(S_OK, m->CreateFullMethod(&full));
  IModel* fullModel = nullptr;
  ASSERT_EQ(S_OK, full->QueryInterface(IID_IModel, reinterpret_cast<void**>(&fullModel)));
  ostk::list<long> all;
  ASSERT_EQ(0, fullModel->GetModelTypes(&all));
  // Two types are needed so that front and back differ. With a single type, all.front() would be
  // the admitted one and the expected 1 below could not hold.
  ASSERT_GE(all.size(), 2u);

  auto* r = new FilterRecord;
  // Only the last model type is admitted, and the other lists of the record stay empty.
  r->modelTypes = {all.back()};
  IAttr* narrow = nullptr;
  ASSERT_EQ(S_OK, m->CreateFilteredMethod(&narrow, r));
  IModel* model = nullptr;
  ASSERT_EQ(S_OK, narrow->QueryInterface(IID_IModel, reinterpret_cast<void**>(&model)));
  ostk::list<long> some;
  EXPECT_EQ(0, model->GetModelTypes(&some));
  EXPECT_EQ((std::vector<long>{all.back()}), std::vector<long>(some.begin(), some.end()));
  // The filter question answers 0 for admitted and 1 for left out, so the narrowed method refuses
  // the first type while the full method still admits it.
  EXPECT_EQ(1, model->IsModelTypeInFilter(all.front()));
  EXPECT_EQ(0, fullModel->IsModelTypeInFilter(all.front()));

  for (IUnknown* u : std::vector<IUnknown*>{model, narrow, fullModel, full, m}) u->Release();
}

}  // namespace
