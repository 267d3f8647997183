// A small full method with recognisable answers, a method object over it for
// the manager, and a configuration service that serves records from a table.
#pragma once

#include <afxwin.h>
#include <confapi/IConfAPI.h>
#include <method/IAttr.h>

#include <functional>
#include <map>
#include <string>

#include "FakeMethod.h"
#include "YFilteredMethod.h"

// Stands in as Base for YFilteredMethod. Each list operation adds its own round number, so a test
// can tell from the value which operation of the full method answered; GetAttrAllocs also mixes in
// the type number, giving 904 for type 4. The Is...InFilter questions all answer 0 here, so a 1
// from one of them must come from a filter.
struct FakeFull {
  virtual ~FakeFull() = default;
  virtual void GetAttrAllocs(long, long typeNumber, ostk::list<long>& out) { out.push_back(900 + typeNumber); }
  virtual void GetModelSymbols(long, ostk::list<long>& out) { out.push_back(800); }
  virtual void GetModelTypes(ostk::list<long>& out) { out.push_back(700); }
  virtual void GetCxnTypes(long, long, long, long, long, ostk::list<long>& out) { out.push_back(300); }
  virtual void GetCxnTypesForSymbols(long, long, long, ostk::list<long>& out) { out.push_back(600); }
  virtual void GetAssignableModelTypes(long, ostk::list<long>& out) { out.push_back(500); }
  virtual void GetObjTypes(ostk::list<long>& out) { out.push_back(400); }
  // Only attribute type 1 has an allocation in the full method.
  virtual long FindAttrAlloc(long, long, long attrType, long& allocId, long& memberId) {
    // Leaves both ids as the caller set them, which lets tests check that a miss writes nothing.
    if (attrType != 1) return 1;
    // 111 and 222 lie apart from the order numbers and the member 0 that a record yields, so the
    // source of an answer shows.
    allocId = 111;
    memberId = 222;
    return 0;
  }
  virtual long IsAttrInFilter(long, long, long) { return 0; }
  virtual long IsCxnInFilter(long, long, long, long) { return 0; }
  virtual long IsSymbolInFilter(long, long) { return 0; }
  virtual long IsModelTypeInFilter(long) { return 0; }
  virtual long IsObjTypeInFilter(long) { return 0; }
  virtual long IsAssignInFilter(long, long) { return 0; }
};

using FakeFiltered = YFilteredMethod<FakeFull>;

// The method object the manager makes: the shared fake, whose allocation
// questions the filtered fake answers.
class FilteredFakeMethod : public kest::testing::FakeMethod {
 public:
  // ops takes the record over, and it is freed together with this object.
  explicit FilteredFakeMethod(FilterRecord* r) : ops(r) {
    deleteOnLastRelease = true;
    ++live;
  }
  ~FilteredFakeMethod() override { --live; }
  // Number of these objects now in existence, shared by the whole test program. A test can compare
  // it before and after to see whether references were released.
  static inline int live = 0;
  FakeFiltered ops;

  // out must not be null. The status looks at the whole list, so METH_NOT_FOUND needs a list that
  // was passed in empty.
  STDMETHOD(GetAttrAllocs)(long kind, long type, ostk::list<long>* out) override {
    ops.GetAttrAllocs(kind, type, *out);
    return out->empty() ? METH_NOT_FOUND : S_OK;
  }
  // The 0 and 1 of the filter become S_OK and S_FALSE. Both pass SUCCEEDED, so callers have to
  // compare the value itself.
  STDMETHOD(IsAttrInFilter)(long kind, long type, long attr) override {
    return static_cast<HRESULT>(ops.IsAttrInFilter(kind, type, attr));
  }
  STDMETHOD(FindAttrAlloc)(long kind, long type, long attr, long* alloc, long* member) override {
    return static_cast<HRESULT>(ops.FindAttrAlloc(kind, type, attr, *alloc, *member));
  }
};

// Has the signature of YMethodManager::MethodMaker, so a test can assign it to DefaultMaker().
inline HRESULT MakeFakeMethod(FilterRecord* record, IAttr** out) {
  *out = new FilteredFakeMethod(record);
  return S_OK;
}

// The cast is unchecked: it is valid just for objects that MakeFakeMethod created.
inline FakeFiltered& OpsOf(IAttr* a) { return static_cast<FilteredFakeMethod*>(a)->ops; }

// Serves the model types of its table per key; other keys fail with a box.
class FakeConf : public IConfAPI {
 public:
  // Filter key to the single model type its record will list; the server name is ignored, so two
  // servers with the same key get equal records.
  std::map<std::string, long> modelTypeOf;
  // Counts failed reads too. A request answered from the manager's cache leaves it unchanged.
  int reads = 0;

  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Counts without deleting, so a test may keep the object on the stack and inspect refs
  // afterwards.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(int, GetFilterList)(const CString&, long, ostk::list<FilterListEntry>&) override { return 1; }
  STDMETHOD_(int, GetLanguages)(const CString&, ostk::set<CString>&, ostk::map<long, CString>&,
                                ostk::set<FilterKeyAttr>&) override {
    return 1;
  }
  STDMETHOD_(int, Reserved)(void*, void*) override { return 0; }
  STDMETHOD_(int, ReadFilter)(const CString&, const CString& key, FilterRecord& r) override {
    ++reads;
    auto it = modelTypeOf.find(static_cast<const char*>(key));
    if (it == modelTypeOf.end()) {
      // The box runs a modal message loop while GetFilteredMethod is still waiting for this read,
      // so the same manager can be entered again from here.
      AfxMessageBox("no such filter", MB_OK);
      return 1;
    }
    r.key = key;
    // Replaces the whole set with one entry; fields not set here keep what the manager's new
    // record started with.
    r.modelTypes = {it->second};
    return 0;
  }
  STDMETHOD_(int, StoreFilter)(const CString&, const CString&, FilterRecord&) override { return 1; }
  STDMETHOD_(int, DeleteFilter)(const CString&, const CString&) override { return 1; }
  STDMETHOD_(int, ExportFilter)(const CString&, const CString&, const CString&) override { return 1; }
  STDMETHOD_(int, ImportFilter)(const CString&, const CString&) override { return 1; }
  STDMETHOD_(int, IsAdminUserOk)(const CString&, const CString&) override { return 1; }
  // Starts at 1 for the test's own reference: a manager built over the object raises it to 2, and
  // destroying that manager brings it back to 1.
  ULONG refs = 1;
};
