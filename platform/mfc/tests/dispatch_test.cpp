// Late binding on an automated command target: names and dispids from its
// dispatch map, argument coercion, property put with its named argument, the
// documented failure codes, and exceptions reported through EXCEPINFO.
#include <afxdisp.h>
#include <gtest/gtest.h>
#include <olectl.h>

#include <string>
#include <vector>

namespace {

// The tests call a CCalc through its IDispatch, as a script would, and then look at its members or
// at the answer. GetIDsOfNames turns a name into a dispid; Invoke finds that id in the dispatch
// map, converts the arguments to the types listed there and runs the member. Entries without an id
// of their own are numbered by position, so Add is 1, Total 2, Name 3 and Fixed 4, and moving an
// entry breaks the numbers used below. Var holds arguments and results, and the fixture makes a
// new object for each test.
class CCalc : public CCmdTarget {
 public:
  // GetIDispatch can hand out an interface only after EnableAutomation has run.
  CCalc() : m_total(0) { EnableAutomation(); }
  long Add(long a, long b) {
    // The total grows across calls, while the result is the sum of this call alone.
    m_total += a + b;
    return a + b;
  }
  // The caller owns the returned string and has to free it.
  BSTR GetName() { return m_name.AllocSysString(); }
  void SetName(LPCTSTR s) { m_name = s; }
  long GetFixed() { return 5; }
  void Fail() {
    // 42 is the help context and 0 the error code. The scode set on the next line is what the
    // caller finds in EXCEPINFO.
    auto* e = new COleDispatchException("Not today.", 42, 0);
    e->m_scError = E_ACCESSDENIED;
    throw e;
  }
  long m_total;
  CString m_name;
  DECLARE_DISPATCH_MAP()
};

// Fixed pairs its getter with SetNotSupported, which throws, so a put does find the member and
// ends in DISP_E_EXCEPTION and not in DISP_E_MEMBERNOTFOUND. Fail carries the explicit id 77,
// which doesn't depend on its place.
BEGIN_DISPATCH_MAP(CCalc, CCmdTarget)
  DISP_FUNCTION(CCalc, "Add", Add, VT_I4, VTS_I4 VTS_I4)
  DISP_PROPERTY(CCalc, "Total", m_total, VT_I4)
  DISP_PROPERTY_EX(CCalc, "Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY_EX(CCalc, "Fixed", GetFixed, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CCalc, "Fail", 77, Fail, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

struct Var {
  VARIANT v;
  // The other constructors delegate to this one, so the variant is initialised before its type and
  // value are set.
  Var() { VariantInit(&v); }
  explicit Var(LONG l) : Var() {
    v.vt = VT_I4;
    v.lVal = l;
  }
  explicit Var(const char16_t* s) : Var() {
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
  }
  // Frees a string that the variant holds, including one that Invoke returned, so results need no
  // clean-up of their own.
  ~Var() { VariantClear(&v); }
};

DISPID IdOf(IDispatch* d, const char16_t* name, HRESULT* hr = nullptr) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // Starts with a value no member has, so a call that writes nothing can't pass for a found or an
  // unknown id.
  DISPID id = 12345;
  HRESULT r = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  if (hr) *hr = r;
  return id;
}

class Dispatch : public ::testing::Test {
 protected:
  // FALSE means no added reference: disp is borrowed and must not be released by the tests.
  void SetUp() override { disp = calc->GetIDispatch(FALSE); }
  // Gives back the one reference the object is created with, which deletes it.
  void TearDown() override { calc->ExternalRelease(); }
  CCalc* calc = new CCalc;
  IDispatch* disp = nullptr;
};

TEST_F(Dispatch, NamesAreFoundIgnoringCaseAndNumberedByPosition) {
  EXPECT_EQ(1, IdOf(disp, u"add"));
  EXPECT_EQ(2, IdOf(disp, u"TOTAL"));
  EXPECT_EQ(3, IdOf(disp, u"Name"));
  EXPECT_EQ(77, IdOf(disp, u"fail"));
  HRESULT hr;
  EXPECT_EQ(DISPID_UNKNOWN, IdOf(disp, u"Nothing", &hr));
  EXPECT_EQ(DISP_E_UNKNOWNNAME, hr);
  // A parameter name is unknown: members have none.
  LPOLESTR two[] = {const_cast<LPOLESTR>(u"Add"), const_cast<LPOLESTR>(u"a")};
  DISPID ids[2];
  // The first name is the member and the others are its parameters. One unknown name fails the
  // call, yet the ids are still filled in one by one.
  EXPECT_EQ(DISP_E_UNKNOWNNAME, disp->GetIDsOfNames(GUID_NULL, two, 2, 0, ids));
  EXPECT_EQ(1, ids[0]);
  EXPECT_EQ(DISPID_UNKNOWN, ids[1]);
  // The object is what its IDispatch leads back to, and IUnknown answers it.
  EXPECT_EQ(calc, CCmdTarget::FromIDispatch(disp));
  IUnknown* unk = nullptr;
  ASSERT_EQ(S_OK, disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)));
  EXPECT_EQ(static_cast<IUnknown*>(disp), unk);
  unk->Release();
  // Starts at 9, so the 0 below must have been written by the call.
  UINT count = 9;
  EXPECT_EQ(S_OK, disp->GetTypeInfoCount(&count));
  EXPECT_EQ(0u, count);
}

TEST_F(Dispatch, ArgumentsAreCoercedToTheMapsTypes) {
  // Stored last first: Add("40", 2) with the text converted to a number.
  Var args[2] = {Var(2), Var(u"40")};
  DISPPARAMS dp = {&args[0].v, nullptr, 2, 0};
  Var result;
  ASSERT_EQ(S_OK, disp->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &dp, &result.v, nullptr, nullptr));
  EXPECT_EQ(VT_I4, result.v.vt);
  EXPECT_EQ(42, result.v.lVal);
  EXPECT_EQ(42, calc->m_total);
}

TEST_F(Dispatch, PropertiesAreReadAndPutWithTheNamedArgument) {
  DISPID put = DISPID_PROPERTYPUT;
  Var value(u"Widget");
  // A put passes the new value as one argument that is also named, with DISPID_PROPERTYPUT as its
  // name.
  DISPPARAMS dp = {&value.v, &put, 1, 1};
  ASSERT_EQ(S_OK, disp->Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr));
  EXPECT_STREQ("Widget", calc->m_name);
  Var n(7);
  DISPPARAMS dpTotal = {&n.v, &put, 1, 1};
  // Total is mapped straight to the member, so no setter runs.
  ASSERT_EQ(S_OK, disp->Invoke(2, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &dpTotal, nullptr, nullptr, nullptr));
  EXPECT_EQ(7, calc->m_total);

  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  Var got;
  ASSERT_EQ(S_OK, disp->Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &got.v, nullptr, nullptr));
  // ASSERT, because the string pointer is valid only if the variant really holds a BSTR.
  ASSERT_EQ(VT_BSTR, got.v.vt);
  EXPECT_EQ(std::u16string(u"Widget"), std::u16string(got.v.bstrVal));
}

TEST_F(Dispatch, FailuresAnswerTheDocumentedCodes) {
  DISPID put = DISPID_PROPERTYPUT;
  Var one(1), text(u"abc");
  // Again last first: the text at index 1 is Add's first parameter.
  Var pair[2] = {Var(1), Var(u"abc")};
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    DISPPARAMS dp;
    HRESULT want;
  } cases[] = {
      {"no such member", 99, DISPATCH_METHOD, {nullptr, nullptr, 0, 0}, DISP_E_MEMBERNOTFOUND},
      {"too few arguments", 1, DISPATCH_METHOD, {&one.v, nullptr, 1, 0}, DISP_E_BADPARAMCOUNT},
      {"text that is no number", 1, DISPATCH_METHOD, {&pair[0].v, nullptr, 2, 0}, DISP_E_TYPEMISMATCH},
      {"named arguments to a method", 1, DISPATCH_METHOD, {&pair[0].v, &put, 2, 1}, DISP_E_NONAMEDARGS},
      {"put without its named argument", 2, DISPATCH_PROPERTYPUT, {&one.v, nullptr, 1, 0},
       DISP_E_PARAMNOTOPTIONAL},
      {"a method put as a property", 1, DISPATCH_PROPERTYPUT, {&one.v, &put, 1, 1}, DISP_E_MEMBERNOTFOUND},
      {"put of a read-only property", 4, DISPATCH_PROPERTYPUT, {&one.v, &put, 1, 1}, DISP_E_EXCEPTION},
  };
  // Not const, since Invoke takes a pointer to modifiable DISPPARAMS.
  for (Case& c : cases) {
    UINT argErr = 99;
    EXCEPINFO ex{};
    EXPECT_EQ(c.want, disp->Invoke(c.id, GUID_NULL, 0, c.flags, &c.dp, nullptr, &ex, &argErr)) << c.what;
    if (c.want == DISP_E_TYPEMISMATCH) {
      // The reported index counts in the reversed array, so the first parameter of two is 1.
      EXPECT_EQ(1u, argErr) << "rgvarg index of the first argument";
    }
    if (c.want == DISP_E_EXCEPTION) {
      EXPECT_EQ(CTL_E_SETNOTSUPPORTED, ex.scode);
    }
    // The caller owns the three strings. Those left null by the zeroed struct can be passed as
    // well, as SysFreeString ignores null.
    SysFreeString(ex.bstrDescription);
    SysFreeString(ex.bstrSource);
    SysFreeString(ex.bstrHelpFile);
  }
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  // The interface id must be GUID_NULL. It is checked before the arguments, or this call without
  // any would answer DISP_E_BADPARAMCOUNT.
  EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, disp->Invoke(1, IID_IDispatch, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
}

TEST_F(Dispatch, AThrowingMemberFillsExcepInfo) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  EXCEPINFO ex{};
  ASSERT_EQ(DISP_E_EXCEPTION, disp->Invoke(77, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &ex, nullptr));
  EXPECT_EQ(E_ACCESSDENIED, ex.scode);
  EXPECT_EQ(42u, ex.dwHelpContext);
  EXPECT_EQ(std::u16string(u"Not today."), std::u16string(ex.bstrDescription));
  SysFreeString(ex.bstrDescription);
  SysFreeString(ex.bstrSource);
  SysFreeString(ex.bstrHelpFile);

  // The driver turns it into COleDispatchException with the same fields.
  COleDispatchDriver driver(disp, FALSE);
  try {
    driver.InvokeHelper(77, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
    // Reached only if InvokeHelper returns, which would otherwise let the test pass without a
    // check.
    ADD_FAILURE() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(E_ACCESSDENIED, e->m_scError);
    EXPECT_STREQ("Not today.", e->m_strDescription);
    EXPECT_EQ(42u, e->m_dwHelpContext);
    e->Delete();
  }
}

}  // namespace
