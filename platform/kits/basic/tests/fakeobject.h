// A hand-written automation object for the tests: named properties and
// methods, answered through IDispatch as a real server would.
#pragma once
#include <kest/utf.h>
#include <ole2.h>

#include <functional>
#include <memory>
#include <strings.h>
#include <string>
#include <vector>

namespace basictest {

// IUnknown and the type information parts of an object that lives as long
// as its owner (a static or a local of the test): references are not counted.
class UncountedDispatch : public IDispatch {
 public:
  // Hands out the pointer without counting a reference, so the owner must outlive all users.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed non-zero answers: a caller is never told that it gave up the last reference.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
};

// A counted object whose members are found by position: the DISPID is the index in members plus
// one. Entries may be appended at any time, but removing or reordering them would change ids
// already given out. Release deletes the object, so it has to come from new.
class FakeObject : public IDispatch {
 public:
  using Method = std::function<HRESULT(DISPPARAMS*, VARIANT*)>;
  // Has no destructor for its VARIANT on purpose of the vector: growing it moves the raw bits, and
  // FakeObject's destructor clears each value once.
  struct Member {
    std::string name;
    VARIANT value;  // a property
    Method method;  // or a method
  };
  std::vector<Member> members;
  // The flags are written in decimal, so a read of Name with DISPATCH_PROPERTYGET alone is logged
  // as "Name/2".
  std::vector<std::string> calls;  // "name/flags" of each Invoke
  // The first reference belongs to whoever created the object.
  ULONG refs = 1;
  int getIdsCalls = 0;

  FakeObject() = default;
  virtual ~FakeObject() {
    for (Member& m : members) VariantClear(&m.value);
  }
  // A copy would share strings and object pointers, and both destructors would free them.
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;

  // A property with a value; the put replaces it.
  void Prop(const std::string& name, const VARIANT& v) {
    Member m{name, {}, {}};
    VariantInit(&m.value);
    // Takes a deep copy; the caller still owns v and has to clear it.
    VariantCopy(&m.value, &v);
    members.push_back(std::move(m));
  }
  void Prop(const std::string& name, long v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = LONG(v);
    Prop(name, x);
  }
  void Prop(const std::string& name, const std::string& s) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    std::u16string w = kest::Utf8ToUtf16(s);
    x.bstrVal = SysAllocStringLen(w.data(), UINT(w.size()));
    Prop(name, x);
    // The member has its own copy of the string by now, so this one is freed.
    VariantClear(&x);
  }
  void Prop(const std::string& name, IDispatch* d) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_DISPATCH;
    x.pdispVal = d;
    Prop(name, x);  // VariantCopy took its own reference
  }
  // The value stays empty; a non-empty method is what makes Invoke treat the entry as a call.
  void Def(const std::string& name, Method m) {
    Member x{name, {}, std::move(m)};
    VariantInit(&x.value);
    members.push_back(std::move(x));
  }
  // Compares case exactly, unlike GetIDsOfNames. The pointer goes stale when the next Prop or Def
  // makes the vector grow; an absent name gives null.
  VARIANT* Get(const std::string& name) {
    for (Member& m : members)
      if (m.name == name) return &m.value;
    return nullptr;
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs is gone after the delete.
    ULONG r = --refs;
    if (r == 0) delete this;
    return r;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Looks up names[0] without regard to case, and the first match wins. Further names, which would
  // be argument names, get DISPID_UNKNOWN although the call still succeeds.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) override {
    ++getIdsCalls;
    std::string want = kest::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(names[0])));
    for (size_t i = 0; i < members.size(); ++i)
      if (strcasecmp(members[i].name.c_str(), want.c_str()) == 0) {
        ids[0] = DISPID(i + 1);
        for (UINT k = 1; k < n; ++k) ids[k] = DISPID_UNKNOWN;
        return S_OK;
      }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    // Without a default member this becomes DISPID_UNKNOWN, which is negative and is turned away
    // by the next check.
    if (id == DISPID_VALUE) id = ValueId();
    if (id < 1 || size_t(id) > members.size()) return DISP_E_MEMBERNOTFOUND;
    Member& m = members[size_t(id - 1)];
    // Logged before the work, so calls that fail are in the list too, while unknown ids are not.
    calls.push_back(m.name + "/" + std::to_string(flags));
    // A method gets the call whatever the flags say; the rules below apply to properties.
    if (m.method) return m.method(dp, result);
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      // Automation passes the new value of a put as a single argument named DISPID_PROPERTYPUT.
      if (dp->cNamedArgs != 1 || dp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
      VariantClear(&m.value);
      return VariantCopy(&m.value, &dp->rgvarg[0]);
    }
    if (dp->cArgs) return DISP_E_BADPARAMCOUNT;
    // A caller that doesn't want the value passes a null result.
    if (result) return VariantCopy(result, &m.value);
    return S_OK;
  }
  // The default member: "Item" when there is one.
  DISPID ValueId() const {
    // Of the two names, the one added first is taken.
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i].name == "Item" || members[i].name == "Value") return DISPID(i + 1);
    return DISPID_UNKNOWN;
  }
};

// A 1-based collection of objects with Count, Item and Add.
inline FakeObject* MakeCollection(std::vector<IDispatch*> items) {
  // The caller gets the collection with one reference, and the collection takes over one reference
  // to each item.
  auto* c = new FakeObject;
  auto store = std::make_shared<std::vector<IDispatch*>>(std::move(items));
  c->Def("Count", [store](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_I4;
    r->lVal = LONG(store->size());
    return S_OK;
  });
  c->Def("Item", [store](DISPPARAMS* dp, VARIANT* r) {
    if (dp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT i;
    VariantInit(&i);
    if (FAILED(VariantChangeType(&i, &dp->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    // Index 1 reads slot 0; 0 and size + 1 are refused.
    if (i.lVal < 1 || size_t(i.lVal) > store->size()) return DISP_E_BADINDEX;
    r->vt = VT_DISPATCH;
    r->pdispVal = (*store)[size_t(i.lVal - 1)];
    // The result carries a reference of its own, which the receiver releases.
    r->pdispVal->AddRef();
    return S_OK;
  });
  // The collection keeps its items until the last copy of `store` goes.
  auto holder = std::shared_ptr<void>(nullptr, [store](void*) {
    // The held pointer is null, but a shared_ptr with a deleter runs it all the same when its last
    // owner goes, so each item is released once.
    for (IDispatch* d : *store) d->Release();
  });
  // This entry is there for its capture: holder lives as long as the collection's members do.
  c->Def("(keep)", [holder](DISPPARAMS*, VARIANT*) { return S_OK; });
  return c;
}

}  // namespace basictest
