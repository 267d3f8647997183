// The database connection, configuration, method and value-checking services
// together, as the running program loads them: every object created by ProgID
// from the build's registrations, on a temporary model database server.
#include <gtest/gtest.h>
#include <kest/msgboxhook.h>

#include <compare>  // before the method headers, which need it
#include <confapi/IConfAPI.h>
#include <dbconnect/IDatabaseConnect.h>
#include <dbconnect/IMethodProvider.h>
#include <method/Method.h>
#include <methodmgr/IMethodManager.h>
#include <modeldb.h>
#include <objbase.h>
#include <plausi/IPlausi.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ComCreate.h"

namespace {

const char* kAdmin = "Integ-Admin-Passphrase-9";
const char* kAnnPassword = "Ann-Integ-Passphrase-4";

using kest::testing::CreateByProgId;
using kest::testing::Query;

// One identity per COM object: the pointer its IUnknown gives.
IUnknown* Identity(IUnknown* u) {
  IUnknown* id = Query<IUnknown>(u, IID_IUnknown);
  if (id) id->Release();
  return id;
}

// What the program hands the connection service: the holder of the method manager.
class Provider final : public IMethodProvider {
 public:
  explicit Provider(IMethodManager* manager) : m_manager(manager) { m_manager->AddRef(); }
  ~Provider() { m_manager->Release(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IMethodProvider) {
      *out = static_cast<IMethodProvider*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }  // lives on the test's stack
  STDMETHODIMP_(IMethodManager*) GetMethodManager() override { return m_manager; }
  ULONG Refs() const { return m_refs; }

 private:
  IMethodManager* m_manager;
  ULONG m_refs = 1;
};

std::vector<long> ModelTypes(IUnknown* method) {
  IModel* model = Query<IModel>(method, IID_IModel);
  ostk::list<long> out;
  if (model) model->GetModelTypes(&out), model->Release();
  return {out.begin(), out.end()};
}

std::vector<long> ModelSymbols(IUnknown* method, long modelType) {
  IModel* model = Query<IModel>(method, IID_IModel);
  ostk::list<long> out;
  if (model) model->GetModelSymbols(modelType, &out), model->Release();
  return {out.begin(), out.end()};
}

std::vector<long> ObjTypes(IUnknown* method) {
  IObj* obj = Query<IObj>(method, IID_IObj);
  ostk::list<long> out;
  if (obj) obj->GetObjTypes(&out), obj->Release();
  return {out.begin(), out.end()};
}

// Whether a module of the program directory is mapped into the process.
bool Loaded(const std::string& module) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() > module.size() && line.compare(line.size() - module.size() - 1, std::string::npos, "/" + module) == 0)
      return true;
  return false;
}

int MessageBoxesShown = 0;
int CountBox(const char*, const char*, unsigned, void*) {
  ++MessageBoxesShown;
  return IDOK;
}

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageBoxesShown = 0;
    kest::SetMessageBoxHook(CountBox, nullptr);
    static int n = 0;
    server = ("integ" + std::to_string(++n)).c_str();
    B_Database::CreateSrv(server, kAdmin);

    dbc = CreateByProgId<IDatabaseConnect>(u"Kest.DbConnect.4", IID_IDatabaseConnect);
    ASSERT_NE(nullptr, dbc);
    manager = CreateByProgId<IMethodManager>(u"Kest.MethodManager.4", IID_IMethodManager);
    ASSERT_NE(nullptr, manager);
    provider = std::make_unique<Provider>(manager);
    ASSERT_EQ(0, dbc->SetMethodProvider(provider.get()));
    EXPECT_EQ(1u, provider->Refs()) << "the service keeps the manager, not the provider";

    ServerEntry entry{server};
    ASSERT_EQ(0, dbc->AddServer(&entry));
    for (const char* name : {kCfgStoreDb, "models", "second"}) NewDatabase(name);
  }

  void TearDown() override {
    for (IUnknown* u : held) u->Release();
    if (dbc) {
      EXPECT_EQ(0u, dbc->Release());
    }
    if (manager) manager->Release();
    EXPECT_EQ(expectedBoxes, MessageBoxesShown);
    kest::SetMessageBoxHook(nullptr, nullptr);
  }

  // A database made through the service, with the user "ann" made through the library.
  void NewDatabase(const char* name) {
    CString db = name, admin = kAdmin;
    ASSERT_EQ(0, dbc->CreateDatabase(&server, &db, &admin)) << name;
    if (CString(name) == kCfgStoreDb) return;
    B_Database h;
    h.OpenDb(server, name);
    h.CreateUser("ann", kAnnPassword);
  }

  HRESULT Login(IDatabaseConnect* on, const char* db, const char* password) {
    CString d = db, u = "ann", p = password;
    return on->Login(&server, &d, &u, &p, FALSE);
  }

  // The method the service hands out for a database; null when it hands out none.
  IUnknown* MethodOf(IDatabaseConnect* on, const char* db, HRESULT* result = nullptr) {
    CString d = db;
    IUnknown* method = nullptr;
    HRESULT hr = on->GetMethod(&server, &d, &method);
    if (result) *result = hr;
    if (hr != 0) {
      EXPECT_EQ(nullptr, method);
      return nullptr;
    }
    if (method) held.push_back(method);
    return method;
  }

  IConfAPI* ConfApi() {
    IConfAPI* conf = nullptr;
    EXPECT_EQ(0, manager->GetConfAPI(&conf));
    if (conf) held.push_back(conf);
    return conf;
  }

  IUnknown* FullMethod() {
    IAttr* full = nullptr;
    EXPECT_EQ(0, manager->CreateFullMethod(&full));
    if (full) held.push_back(full);
    return full;
  }

  // Stores under key a filter of one model type with two of its symbols, the
  // later one first, and one object type; gives the model type.
  long StoreFilter(const char* key, size_t modelTypeIndex = 0) {
    IUnknown* full = FullMethod();
    std::vector<long> candidates;
    for (long mt : ModelTypes(full))
      if (ModelSymbols(full, mt).size() >= 3) candidates.push_back(mt);
    EXPECT_GT(candidates.size(), modelTypeIndex);
    if (candidates.size() <= modelTypeIndex) return 0;
    const long mt = candidates[modelTypeIndex];
    const std::vector<long> symbols = ModelSymbols(full, mt);
    FilterRecord r;
    r.key = key;
    r.modelTypes = {mt};
    r.objTypes = {ObjTypes(full).front()};
    r.symbols.insert(FilterSymbol{mt, symbols[2], 1});
    r.symbols.insert(FilterSymbol{mt, symbols[0], 2});
    IConfAPI* conf = ConfApi();
    EXPECT_EQ(0, conf->IsAdminUserOk(server, kAdmin));
    EXPECT_EQ(0, conf->StoreFilter(server, key, r));
    return mt;
  }

  CString server;
  IDatabaseConnect* dbc = nullptr;
  IMethodManager* manager = nullptr;
  std::unique_ptr<Provider> provider;
  std::vector<IUnknown*> held;  // references the test took, released at its end
  int expectedBoxes = 0;          // database errors the configuration service shows
};

TEST_F(Services, TheLoginsMethodAnswersAsItsStoredFilterSays) {
  IUnknown* full = FullMethod();
  const std::vector<long> allTypes = ModelTypes(full);
  ASSERT_GE(allTypes.size(), 2u);

  // Writing the configuration needs the server's administrator.
  IConfAPI* conf = ConfApi();
  FilterRecord early;
  early.modelTypes = {allTypes.front()};
  EXPECT_EQ(1, conf->StoreFilter(server, "Web", early));
  EXPECT_EQ(1, conf->IsAdminUserOk(server, "not-the-admin"));
  EXPECT_EQ(1, conf->StoreFilter(server, "Web", early));
  const long mt = StoreFilter("Web");
  const std::vector<long> symbols = ModelSymbols(full, mt);
  const long otherType = allTypes.front() != mt ? allTypes.front() : allTypes.back();

  ASSERT_EQ(0, Login(dbc, "models", kAnnPassword));
  // No filter chosen yet: the whole method.
  IUnknown* unfiltered = MethodOf(dbc, "models");
  ASSERT_NE(nullptr, unfiltered);
  EXPECT_EQ(allTypes, ModelTypes(unfiltered));

  CString db = "models", key = "Web";
  ASSERT_EQ(0, dbc->SetLoginFilter(&server, &db, &key));
  IUnknown* method = MethodOf(dbc, "models");
  ASSERT_NE(nullptr, method);
  EXPECT_EQ(std::vector<long>{mt}, ModelTypes(method));
  EXPECT_EQ((std::vector<long>{symbols[2], symbols[0]}), ModelSymbols(method, mt));
  EXPECT_EQ(std::vector<long>{ObjTypes(full).front()}, ObjTypes(method));
  IModel* narrow = Query<IModel>(method, IID_IModel);
  IModel* wide = Query<IModel>(full, IID_IModel);
  ASSERT_TRUE(narrow && wide);
  EXPECT_EQ(0, narrow->IsModelTypeInFilter(mt));
  EXPECT_EQ(1, narrow->IsModelTypeInFilter(otherType));
  EXPECT_EQ(0, wide->IsModelTypeInFilter(otherType));
  EXPECT_EQ(1, narrow->IsSymbolInFilter(symbols[1], mt));
  EXPECT_EQ(0, wide->IsSymbolInFilter(symbols[1], mt));
  narrow->Release();
  wide->Release();
  // The full method is not narrowed by anyone's filter.
  EXPECT_EQ(symbols, ModelSymbols(full, mt));

  CString user, password, filter;
  ASSERT_EQ(0, dbc->GetCurrentLogin(&user, &password, &filter));
  EXPECT_EQ("Web", filter);
}

TEST_F(Services, TheSameServerAndKeyGiveTheSameMethodObject) {
  StoreFilter("Web");
  StoreFilter("Print", 1);
  CString models = "models", second = "second", web = "Web", print = "Print";
  ASSERT_EQ(0, Login(dbc, "models", kAnnPassword));
  ASSERT_EQ(0, dbc->SetLoginFilter(&server, &models, &web));
  IUnknown* first = MethodOf(dbc, "models");
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, MethodOf(dbc, "models"));

  // Another client of the same program, on another database of the server.
  IDatabaseConnect* other = CreateByProgId<IDatabaseConnect>(u"Kest.DbConnect.4", IID_IDatabaseConnect);
  ASSERT_NE(nullptr, other);
  ASSERT_EQ(0, other->SetMethodProvider(provider.get()));
  ServerEntry entry{server};
  other->AddServer(&entry);
  ASSERT_EQ(0, Login(other, "second", kAnnPassword));
  ASSERT_EQ(0, other->SetLoginFilter(&server, &second, &web));
  EXPECT_EQ(Identity(first), Identity(MethodOf(other, "second")));

  // Another key is another method; the key survives a new login.
  ASSERT_EQ(0, other->SetLoginFilter(&server, &second, &print));
  IUnknown* printing = MethodOf(other, "second");
  ASSERT_NE(nullptr, printing);
  EXPECT_NE(Identity(first), Identity(printing));
  EXPECT_NE(ModelTypes(first), ModelTypes(printing));
  EXPECT_EQ(0, other->Logout(&server, &second));
  ASSERT_EQ(0, Login(other, "second", kAnnPassword));
  EXPECT_EQ(printing, MethodOf(other, "second"));
  EXPECT_EQ(0u, other->Release());
}

TEST_F(Services, NoMethodIsHandedOutWithoutAnAcceptedLoginAndAStoredFilter) {
  StoreFilter("Web");
  CString models = "models", second = "second", web = "Web", missing = "Missing";
  ASSERT_EQ(0, Login(dbc, "models", kAnnPassword));

  // A refused password on another database: the refusal bit, and nothing of that database.
  const HRESULT refused = Login(dbc, "second", "not-anns-password");
  EXPECT_NE(0, refused & KEST_LOGIN_REFUSED);
  EXPECT_EQ(static_cast<HRESULT>(0x80000002u), refused);
  EXPECT_FALSE(dbc->IsLoggedIn(&server, &second));
  EXPECT_EQ(1, dbc->SetLoginFilter(&server, &second, &web));
  HRESULT hr = 0;
  EXPECT_EQ(nullptr, MethodOf(dbc, "second", &hr));
  EXPECT_EQ(1, hr);
  // The database logged in before keeps its method.
  EXPECT_NE(nullptr, MethodOf(dbc, "models"));

  // A key no filter is stored under gives no method, not the full one; the
  // configuration service shows the database's error.
  ASSERT_EQ(0, dbc->SetLoginFilter(&server, &models, &missing));
  EXPECT_EQ(nullptr, MethodOf(dbc, "models", &hr));
  EXPECT_NE(0, hr);
  EXPECT_EQ(1, MessageBoxesShown);
  expectedBoxes = 1;

  // A fresh service that was never given a login.
  IDatabaseConnect* fresh = CreateByProgId<IDatabaseConnect>(u"Kest.DbConnect.4", IID_IDatabaseConnect);
  ASSERT_NE(nullptr, fresh);
  ASSERT_EQ(0, fresh->SetMethodProvider(provider.get()));
  ServerEntry entry{server};
  fresh->AddServer(&entry);
  EXPECT_EQ(static_cast<HRESULT>(0x80000002u), Login(fresh, "models", "wrong"));
  CString user, password, filter;
  EXPECT_EQ(1, fresh->GetCurrentLogin(&user, &password, &filter));
  EXPECT_EQ(nullptr, MethodOf(fresh, "models", &hr));
  EXPECT_EQ(1, hr);
  EXPECT_EQ(0u, fresh->Release());
}

// Attribute types of the shipped method: 199 "Utilization (%)", an integer of
// 0 to 100; 121, a floating number; 57 "Weight", a number with a unit of
// attribute type 70 (25 "Gram", 26 "Kilogram", base unit Gram).
constexpr long kUtilization = 199, kCost = 121, kWeight = 57;
constexpr LCID kGerman = 0x0407, kEnglish = 0x0409;

TEST_F(Services, TheCheckerReadsValuesOfTheShippedMethodsAttributeTypes) {
  IUnknown* method = CreateByProgId<IUnknown>(u"KEST.METHODE.4", IID_IAttr);
  ASSERT_NE(nullptr, method);
  held.push_back(method);
  IPlausi* checker = CreateByProgId<IPlausi>(u"Kest.PlausiCheck.4", IID_IPlausi);
  ASSERT_NE(nullptr, checker);

  struct Case {
    LCID locale;
    char kind;  // 'r' integer in the type's range, 'd' floating number, 'u' number with unit
    long attrType;
    const char* text;
    long code;
    double value;
    long unit;
  } cases[] = {
      {kGerman, 'r', kUtilization, "50", PLAUSI_OK, 50, 0},
      {kEnglish, 'r', kUtilization, "100", PLAUSI_OK, 100, 0},
      {kGerman, 'r', kUtilization, "101", PLAUSI_E_ABOVEMAX, 0, 0},
      {kEnglish, 'r', kUtilization, "-1", PLAUSI_E_BELOWMIN, 0, 0},
      {kEnglish, 'r', kUtilization, "5x", PLAUSI_E_LONG, 0, 0},
      {kGerman, 'd', kCost, "1234,5", PLAUSI_OK, 1234.5, 0},
      {kEnglish, 'd', kCost, "1234.5", PLAUSI_OK, 1234.5, 0},
      {kGerman, 'd', kCost, "12,3,4", PLAUSI_E_DOUBLE, 0, 0},
      {kGerman, 'u', kWeight, "12,5:Kilogram", PLAUSI_OK, 12.5, 26},
      {kEnglish, 'u', kWeight, "12.5:Kilogram", PLAUSI_OK, 12.5, 26},
      {kEnglish, 'u', kWeight, "3:", PLAUSI_OK, 3, 25},  // the base unit
      {kEnglish, 'u', kWeight, "3:Metre", PLAUSI_E_UNITNUMBER, 0, 0},
      {kGerman, 'u', kWeight, "12,5", PLAUSI_E_UNITNUMBER, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.locale == kGerman ? " (German)" : " (English)"));
    ASSERT_EQ(0, checker->SetContext(c.locale, method));
    CString text = c.text;
    long code = 0;
    double number = -7;
    long unit = -7;
    switch (c.kind) {
      case 'r': {
        long v = -7;
        code = checker->CheckLongRange(c.attrType, &text, &v, FALSE);
        number = static_cast<double>(v);
        break;
      }
      case 'd':
        code = checker->ConvertDouble(&text, &number, FALSE);
        break;
      default:
        code = checker->ConvertNumberWithUnit(c.attrType, &text, &number, &unit, FALSE);
    }
    EXPECT_EQ(c.code, code);
    if (c.code != PLAUSI_OK) continue;
    EXPECT_DOUBLE_EQ(c.value, number);
    if (c.kind == 'u') {
      EXPECT_EQ(c.unit, unit);
    }
  }

  // Values written back as text, in each locale.
  for (LCID locale : {kGerman, kEnglish}) {
    ASSERT_EQ(0, checker->SetContext(locale, method));
    CString text;
    double number = 2.5;
    long unit = 26;
    EXPECT_EQ(PLAUSI_OK, checker->ConvertNumberWithUnit(kWeight, &text, &number, &unit, TRUE));
    EXPECT_STREQ(locale == kGerman ? "2,50:Kilogram" : "2.50:Kilogram", text);
    long range = 42;
    EXPECT_EQ(PLAUSI_OK, checker->CheckLongRange(kUtilization, &text, &range, TRUE));
    EXPECT_STREQ("42", text);
  }
  EXPECT_EQ(0u, checker->Release());
}

// A value stored in a logged-in database, shown through the login's method.
TEST_F(Services, TheCheckerShowsAStoredValueThroughTheLoginsMethod) {
  ASSERT_EQ(0, Login(dbc, "models", kAnnPassword));
  IUnknown* method = MethodOf(dbc, "models");
  ASSERT_NE(nullptr, method);
  CString models = "models";
  B_Database* db = nullptr;
  ASSERT_EQ(0, dbc->OpenDatabase(&server, &models, &db));
  ASSERT_NE(nullptr, db);
  IPlausi* checker = CreateByProgId<IPlausi>(u"Kest.PlausiCheck.4", IID_IPlausi);
  ASSERT_NE(nullptr, checker);
  ASSERT_EQ(0, checker->SetContext(kGerman, method));
  {
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    B_Language en = root.GetLanguage(1033, 0);
    B_ObjDef def = db->CreateObjDef(ObjTypes(method).front(), root.RootGroup(0));
    B_AttrDoubleAndLongDef weight(def.CreateAttrDef(kWeight, en, kAttrDoubleAndLong));
    weight.Value(1234.5, 26);
    weight.Store();
    B_AttrLongDef share(def.CreateAttrDef(kUtilization, en, kAttrLong));
    share.Value(75);
    share.Store();

    struct {
      long attrType;
      const char* name;
      const char* shown;
    } cases[] = {{kWeight, "Weight", "1.234,50 Kilogram"}, {kUtilization, "Utilization (%)", "75"}};
    for (const auto& c : cases) {
      B_AttrDef stored = def.FindAttrDef(c.attrType, en);
      CString name, text;
      EXPECT_EQ(0, checker->GetAttrValueText(&stored, &name, &text)) << c.name;
      EXPECT_STREQ(c.name, name);
      EXPECT_STREQ(c.shown, text);
    }
  }
  EXPECT_EQ(0, dbc->CloseDatabase(db));
  EXPECT_EQ(0u, checker->Release());
}


// The program frees unused modules when idle: a module stays while any of its
// objects lives, and comes back by ProgID after it went.
TEST_F(Services, ModulesStayLoadedWhileTheirObjectsLiveAndComeBack) {
  const long mt = StoreFilter("Web");
  CString models = "models", web = "Web";
  ASSERT_EQ(0, Login(dbc, "models", kAnnPassword));
  ASSERT_EQ(0, dbc->SetLoginFilter(&server, &models, &web));
  IUnknown* method = MethodOf(dbc, "models");
  ASSERT_NE(nullptr, method);
  method->AddRef();
  IPlausi* checker = CreateByProgId<IPlausi>(u"Kest.PlausiCheck.4", IID_IPlausi);
  ASSERT_NE(nullptr, checker);
  ASSERT_EQ(0, checker->SetContext(kGerman, method));

  for (IUnknown* u : held) u->Release();
  held.clear();
  EXPECT_EQ(0u, dbc->Release());
  dbc = nullptr;
  manager->Release();
  manager = nullptr;
  provider.reset();  // the manager's last reference
  CoFreeUnusedLibraries();
  EXPECT_TRUE(Loaded("methodsvc.so"));
  EXPECT_TRUE(Loaded("plauscheck.so"));
  EXPECT_EQ(std::vector<long>{mt}, ModelTypes(method));
  CString text = "12,5:Kilogram";
  double number = 0;
  long unit = 0;
  EXPECT_EQ(PLAUSI_OK, checker->ConvertNumberWithUnit(kWeight, &text, &number, &unit, FALSE));
  EXPECT_EQ(0u, checker->Release());
  EXPECT_EQ(0u, method->Release());
  CoFreeUnusedLibraries();
  for (const char* module : {"dbconnect.so", "confsvc.so", "methodsvc.so", "plauscheck.so"})
    EXPECT_FALSE(Loaded(module)) << module;

  dbc = CreateByProgId<IDatabaseConnect>(u"Kest.DbConnect.4", IID_IDatabaseConnect);
  ASSERT_NE(nullptr, dbc);
  manager = CreateByProgId<IMethodManager>(u"Kest.MethodManager.4", IID_IMethodManager);
  ASSERT_NE(nullptr, manager);
  provider = std::make_unique<Provider>(manager);
  ASSERT_EQ(0, dbc->SetMethodProvider(provider.get()));
  ASSERT_EQ(0, Login(dbc, "models", kAnnPassword));  // the server is listed already
  ASSERT_EQ(0, dbc->SetLoginFilter(&server, &models, &web));
  IUnknown* again = MethodOf(dbc, "models");
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(std::vector<long>{mt}, ModelTypes(again));
  IAttr* attr = Query<IAttr>(again, IID_IAttr);
  ASSERT_NE(nullptr, attr);
  AttrTypeRecord rec{};
  EXPECT_EQ(0, attr->GetAttrType(kWeight, &rec));
  EXPECT_STREQ("Weight", rec.name.Text());
  attr->Release();
}

}  // namespace
