// Late-bound calls on automation objects: properties read and written,
// methods with arguments, objects returned from calls, default members,
// nested collections walked with For Each, and CreateObject by ProgID.
#include <basic/engine.h>
#include <gtest/gtest.h>
#include <objbase.h>
#include <oleauto.h>
#include <winreg.h>

#include "fakeobject.h"

#include <basic/enumvariant.h>

using kest::basic::Engine;
using namespace basictest;

namespace {

// VARIANT_ALPHABOOL makes booleans read "True" and "False" instead of -1 and 0. A value with no
// text form gives "?", so that a test fails on its comparison and doesn't stop here.
std::string Text(const VARIANT* v) {
  VARIANT s;
  VariantInit(&s);
  if (FAILED(VariantChangeType(&s, const_cast<VARIANT*>(v), VARIANT_ALPHABOOL, VT_BSTR))) return "?";
  std::string r = kest::Utf16ToUtf8(s.bstrVal, SysStringLen(s.bstrVal));
  VariantClear(&s);
  return r;
}

// A small stand-in of the report generator's object model: a report with a
// title, sections holding items, and a method that collects output lines.
class ReportModel {
 public:
  FakeObject* gen = new FakeObject;  // reached by bare names
  // The model holds one reference to each of these two objects and releases both in its
  // destructor.
  FakeObject* report = new FakeObject;
  std::vector<std::string> lines;

  ReportModel() {
    report->Prop("Title", std::string("Quarter"));
    report->Prop("Pages", 3L);
    std::vector<IDispatch*> sections;
    for (const char* name : {"North", "South"}) {
      auto* sec = new FakeObject;
      sec->Prop("Name", std::string(name));
      std::vector<IDispatch*> items;
      // North gets the amounts 10 and 20, South 10, 20 and 30. These make the sums 30 and 60 and
      // the counts 2 and 3 that the cases expect.
      for (int i = 1; i <= (name[0] == 'N' ? 2 : 3); ++i) {
        auto* it = new FakeObject;
        it->Prop("Amount", long(i * 10));
        items.push_back(it);
      }
      FakeObject* coll = MakeCollection(items);
      sec->Prop("Items", coll);
      coll->Release();
      sections.push_back(sec);
    }
    FakeObject* secs = MakeCollection(sections);
    report->Prop("Sections", secs);
    secs->Release();
    // Starts as a null object, so the property exists before a case assigns to it with Set.
    report->Prop("Owner", static_cast<IDispatch*>(nullptr));
    // Captures the model itself, so the model must outlive the runs that call this method.
    gen->Def("AddLine", [this](DISPPARAMS* dp, VARIANT*) {
      std::string line;
      // Automation passes arguments last to first, so counting down restores the order in which
      // the script wrote them.
      for (UINT i = dp->cArgs; i-- > 0;) line += (line.empty() ? "" : ",") + Text(&dp->rgvarg[i]);
      lines.push_back(line);
      return S_OK;
    });
    gen->Def("Sum", [](DISPPARAMS* dp, VARIANT* r) {
      double s = 0;
      for (UINT i = 0; i < dp->cArgs; ++i) {
        VARIANT d;
        VariantInit(&d);
        // Numeric text is converted too: Sum(1, 2.5, "3") is 6.5, which the case doubles to 13.
        if (FAILED(VariantChangeType(&d, &dp->rgvarg[i], 0, VT_R8))) return DISP_E_TYPEMISMATCH;
        s += d.dblVal;
      }
      r->vt = VT_R8;
      r->dblVal = s;
      return S_OK;
    });
    // The same object that the tests add as Rep, so scripts can reach it by either route.
    gen->Prop("Report", report);
    gen->Prop("Level", 1L);
  }
  ~ReportModel() {
    gen->Release();
    report->Release();
  }
  // Joins the calls with "|", while a comma separates the arguments within one call: "a|b,1"
  // stands for two calls.
  std::string Joined() const {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "|") + l;
    return s;
  }
};

// One script body with its expected outcome. The name serves as the failure message and, with its
// punctuation replaced, as the test's name, so names must still differ after that.
struct Case {
  const char* name;
  const char* body;
  const char* lines;  // what AddLine collected, or "error N line L"
};

const Case kCases[] = {
    {"property read through a named object", "AddLine Rep.Title, Rep.Pages", "Quarter,3"},
    {"property read through a returned object", "AddLine Report.Title & \"!\"", "Quarter!"},
    {"property put", "Rep.Title = \"Year\"\nAddLine Rep.Title", "Year"},
    {"method with a result in an expression", "AddLine Sum(1, 2.5, \"3\") * 2", "13"},
    {"method called with parentheses and Call", "AddLine(\"a\")\nCall AddLine(\"b\", 1)", "a|b,1"},
    {"nested collections with For Each",
     "For Each s In Rep.Sections\nt = 0\nFor Each it In s.Items\nt = t + it.Amount\nNext\nAddLine s.Name, t\nNext",
     "North,30|South,60"},
    {"collection Count and Item, and the default member",
     "Set secs = Rep.Sections\nAddLine secs.Count, secs.Item(2).Name, secs(1).Name, Rep.Sections(2).Items.Count", "2,South,North,3"},
    {"set by reference and Is",
     "Set first = Rep.Sections(1)\nSet Rep.Owner = first\nAddLine Rep.Owner.Name, Rep.Owner Is first, first Is Nothing", "North,True,False"},
    {"an object passed as an argument", "Set s = Rep.Sections(2)\nShow s\n", "South"},
    {"with block on a returned object", "With Rep.Sections(2)\nAddLine .Name, .Items.Count, .Items(1).Amount\nEnd With", "South,3,10"},
    {"with blocks nest and put", "With Rep\n.Title = \"Y\"\nWith .Sections(1)\nAddLine .Name\nEnd With\nAddLine .Title\nEnd With", "North|Y"},
    {"an array of objects", "Dim objs(1)\nSet objs(0) = Rep.Sections(2)\nSet objs(1) = Rep.Sections(1)\nFor Each o In objs\nAddLine o.Name\nNext", "South|North"},
    {"set of an array element needs an object", "Dim objs(1)\nSet objs(0) = 5", "error 424 line 2"},
    {"a bare property of the unnamed object is put, not a new variable", "Level = 5\nAddLine Level + 1", "6"},
    {"a declared variable hides the object's property", "Dim level\nlevel = 9\nAddLine level, Report.Title", "9,Quarter"},
    {"unknown member", "x = Rep.NoSuchThing", "error 438 line 1"},
    {"member of Nothing", "Dim o As Object\nx = o.Name", "error 91 line 2"},
    {"member of a number", "n = 5\nx = n.Name", "error 424 line 2"},
    {"index out of range from the collection", "AddLine 1\nx = Rep.Sections(7).Name", "error 9 line 2"},
    {"caught automation error", "On Error Resume Next\nx = Rep.Missing\nAddLine Err.Number", "438"},
    {"unregistered ProgID", "Set o = CreateObject(\"No.Such.Class\")", "error 429 line 1"},
};

class Automation : public ::testing::TestWithParam<Case> {};

TEST_P(Automation, CallsThroughIDispatch) {
  const Case& c = GetParam();
  ReportModel m;
  // Taken before the engine sees the objects, to serve as the baseline for the leak check at the
  // end.
  ULONG genRefs = m.gen->refs, reportRefs = m.report->refs;
  Engine e;
  // The empty name is what lets scripts use the members of this object bare, such as AddLine and
  // Level; the other needs its prefix.
  e.AddObject("", m.gen);
  e.AddObject("Rep", m.report);
  // Show is there for the case that passes an object as an argument. The body follows "Sub Main: "
  // on the same line, after the three lines of Show.
  std::string text = std::string("Sub Show(obj)\nAddLine obj.Name\nEnd Sub\nSub Main: ") + c.body + "\nEnd Sub\n";
  // The body starts on line 5 of the text; errors are told relative to it.
  std::string got;
  if (e.Run(text, 100000)) {
    got = m.Joined();
  } else {
    got = "error " + std::to_string(e.LastError().number) + " line " + std::to_string(e.LastError().line - 3);
  }
  EXPECT_EQ(got, c.lines) << c.name;
  // Must come before the counts are compared, since the engine refers to the objects until they
  // are cleared.
  e.ClearObjects();
  // Every reference the run took is given back.
  EXPECT_EQ(m.gen->refs, genRefs);
  EXPECT_EQ(m.report->refs, reportRefs);
}

INSTANTIATE_TEST_SUITE_P(Objects, Automation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores, so
                           // "property put" becomes "property_put".
                           for (const char* p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// The member id is asked once per call site, not once per call.
TEST(Automation, RepeatedReadsAskTheNameOnce) {
  ReportModel m;
  Engine e;
  e.AddObject("Rep", m.report);
  // Reset after the object is added, so that only lookups made by the run are counted.
  m.report->getIdsCalls = 0;
  ASSERT_TRUE(e.Run("Sub Main\nFor i = 1 To 1000\nn = n + Rep.Pages\nNext\nEnd Sub"));
  EXPECT_EQ(m.report->getIdsCalls, 1);
  // The calls are logged as name and flags. 3 is DISPATCH_METHOD and DISPATCH_PROPERTYGET
  // together, since a read can't tell a property from a method without arguments. All 1000 reads
  // must still reach the object; only the name lookup is saved.
  EXPECT_EQ(std::count_if(m.report->calls.begin(), m.report->calls.end(),
                          [](const std::string& c) { return c == "Pages/3"; }),
            1000);
}

TEST(Automation, PutsAndPutRefsUseTheirFlagsAndTheNamedArgument) {
  ReportModel m;
  Engine e;
  e.AddObject("Rep", m.report);
  ASSERT_TRUE(e.Run("Sub Main\nRep.Pages = 9\nSet Rep.Owner = Rep\nEnd Sub"));
  // 4 is DISPATCH_PROPERTYPUT, for a plain assignment, and 8 is DISPATCH_PROPERTYPUTREF, for Set.
  // The whole log is compared, so an additional read would fail the test as well.
  EXPECT_EQ(m.report->calls, (std::vector<std::string>{"Pages/4", "Owner/8"}));
  EXPECT_EQ(Text(m.report->Get("Pages")), "9");
  // The report holds itself now; let it go so the model is freed.
  VariantClear(m.report->Get("Owner"));
  e.ClearObjects();
}

// A class registered in this process under a ProgID in the registry.
class Factory : public IClassFactory {
 public:
  int created = 0;
  // Hands out the pointer without counting, because the factory lives on the test's stack and its
  // lifetime doesn't depend on references.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: nothing is ever deleted through Release.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    ++created;
    auto* o = new FakeObject;
    o->Prop("Greeting", std::string("hello"));
    HRESULT hr = o->QueryInterface(riid, ppv);
    // Drops the reference from creation, which leaves the caller with the one from QueryInterface.
    // If that call failed, this frees the object.
    o->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

TEST(Automation, CreateObjectByProgID) {
  // {6B2A1C9E-3F41-4D7A-9A0B-1C2D3E4F5A6B}
  const CLSID clsid = {0x6B2A1C9E, 0x3F41, 0x4D7A, {0x9A, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x5A, 0x6B}};
  // Maps the ProgID to the class id. The text must spell the same id as the constant above, under
  // which the factory is registered.
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "KestTest.Greeter\\CLSID", REG_SZ, "{6B2A1C9E-3F41-4D7A-9A0B-1C2D3E4F5A6B}", 0),
            ERROR_SUCCESS);
  Factory f;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(clsid, &f, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  ReportModel m;
  Engine e;
  e.AddObject("", m.gen);
  EXPECT_TRUE(e.Run("Sub Main\nSet g = CreateObject(\"KestTest.Greeter\")\nAddLine g.Greeting\nEnd Sub"))
      << e.LastError().message;
  EXPECT_EQ(m.Joined(), "hello");
  // One CreateObject call must make exactly one instance.
  EXPECT_EQ(f.created, 1);
  // Withdrawn while the factory still exists, as the registration would otherwise keep a pointer
  // to a dead stack object.
  CoRevokeClassObject(cookie);
  e.ClearObjects();
}

}  // namespace

namespace {

// A collection that hands out an enumerator through _NewEnum and counts how
// many enumerators are alive.
class EnumItems : public IEnumVARIANT {
 public:
  // The item pointers are borrowed without AddRef and the counter belongs to the collection, so
  // the collection must outlive its enumerators.
  EnumItems(std::vector<IDispatch*> items, int* alive) : m_items(std::move(items)), m_alive(alive) { ++*m_alive; }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IEnumVARIANT) {
      *ppv = static_cast<IEnumVARIANT*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG r = --m_refs;
    if (r == 0) {
      // Counted down before the delete, because the pointer to the counter is itself a member.
      --*m_alive;
      delete this;
    }
    return r;
  }
  // Hands out up to n items and returns S_FALSE when fewer were left. With three items and n = 2,
  // the first call gives two and S_OK, the second one and S_FALSE. Each item gets a reference that
  // the caller must release.
  STDMETHODIMP Next(ULONG n, VARIANT* out, ULONG* got) override {
    ULONG k = 0;
    for (; k < n && m_at < m_items.size(); ++k, ++m_at) {
      out[k].vt = VT_DISPATCH;
      out[k].pdispVal = m_items[m_at];
      m_items[m_at]->AddRef();
    }
    // The count is optional, so a null pointer is accepted.
    if (got) *got = k;
    return k == n ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG n) override {
    // May pass the end; Next then finds nothing left and returns S_FALSE.
    m_at += n;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    m_at = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

 private:
  // Private, so that an enumerator can't be put on the stack or deleted other than through
  // Release.
  virtual ~EnumItems() = default;
  std::vector<IDispatch*> m_items;
  size_t m_at = 0;
  int* m_alive;
  ULONG m_refs = 1;
};

class EnumCollection : public FakeObject {
 public:
  std::vector<IDispatch*> items;
  int alive = 0;
  ~EnumCollection() override {
    // The collection owns the references the test received when it created the items.
    for (IDispatch* d : items) d->Release();
  }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ex,
                      UINT* err) override {
    // Intercepts only the request for an enumerator. The rest goes to the base class, where the
    // Count defined by the test would answer.
    if (id != DISPID_NEWENUM) return FakeObject::Invoke(id, riid, lcid, flags, dp, result, ex, err);
    calls.push_back("_NewEnum");
    result->vt = VT_UNKNOWN;
    // The new enumerator starts with one reference, which passes to the result, so the engine must
    // release it for alive to return to 0.
    result->punkVal = new EnumItems(items, &alive);
    return S_OK;
  }
};

}  // namespace

// For Each takes the collection's enumerator when it has one (and never its
// Count or Item), and lets go of it at the end of the loop, also when the
// loop is left early or fails.
TEST(Automation, ForEachWalksTheEnumeratorOfNewEnum) {
  struct Run {
    const char* body;
    const char* lines;
  };
  // In the nested case both loops walk the same collection, so each needs an enumerator with its
  // own position: the inner loop runs through a, b and c while the outer one is still at a. The
  // last body fails at its first item on purpose.
  const Run runs[] = {
      {"For Each o In Coll\nAddLine o.Name\nNext", "a|b|c"},
      {"For Each o In Coll\nAddLine o.Name\nIf o.Name = \"b\" Then Exit For\nNext\nAddLine \"out\"", "a|b|out"},
      {"For Each o In Coll\nFor Each p In Coll\nAddLine o.Name & p.Name\nNext\nIf o.Name = \"a\" Then Exit For\nNext", "aa|ab|ac"},
      {"For Each o In Coll\nAddLine o.Name\nx = o.Missing\nNext", "a"},
  };
  for (const Run& r : runs) {
    ReportModel m;
    auto* coll = new EnumCollection;
    // A wrong count on purpose: a loop that relied on it would run past the three items.
    coll->Def("Count", [](DISPPARAMS*, VARIANT* v) {
      v->vt = VT_I4;
      v->lVal = 99;
      return S_OK;
    });
    for (const char* name : {"a", "b", "c"}) {
      auto* it = new FakeObject;
      it->Prop("Name", std::string(name));
      coll->items.push_back(it);
    }
    Engine e;
    e.AddObject("", m.gen);
    e.AddObject("Coll", coll);
    // The result isn't checked because the last body is meant to fail; the collected lines show
    // how far each run got.
    e.Run(std::string("Sub Main\n") + r.body + "\nEnd Sub\n", 10000);
    EXPECT_EQ(m.Joined(), r.lines) << r.body;
    // A loop that asked for another member of the collection would leave its name in this log.
    for (const std::string& c : coll->calls) EXPECT_EQ(c, "_NewEnum") << r.body;
    e.ClearObjects();
    // Read before the release below, since the counter is part of the collection. A value above 0
    // means a loop kept its enumerator.
    EXPECT_EQ(coll->alive, 0) << r.body;
    coll->Release();
  }
}
