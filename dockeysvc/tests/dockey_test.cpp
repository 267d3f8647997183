// Document keys created by ProgID: equality and order of every class against
// every other, assignment, the object-id list, and registration.
#include <gtest/gtest.h>

#include <afx.h>
#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <kest/testenv.h>
#include <objbase.h>
#include <winbase.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The order carries meaning: a kind indexes kProgIds, and kind >= kDb stands for a key that has
// names.
enum Kind { kBase, kDb, kMulti };
const char16_t* const kProgIds[] = {u"Kest.BaseDocKey.4", u"Kest.DBDocKey.4", u"Kest.MultiDocKey.4"};

// Describes a key for Make, which ignores the names of a base key and the ids of any key but a
// multi key.
struct KeySpec {
  Kind kind;
  uint32_t value;  // Data1 of the value; the rest stays zero
  const char* server;
  const char* database;
  std::vector<uint32_t> oids;
};

GUID Value(uint32_t data1) {
  GUID g = GUID_NULL;
  g.Data1 = data1;
  return g;
}

// Returns a new reference that the caller must release, or null when the interface is not there.
template <typename I>
I* Query(IUnknown* p, REFIID iid) {
  I* out = nullptr;
  return SUCCEEDED(p->QueryInterface(iid, reinterpret_cast<void**>(&out))) ? out : nullptr;
}

// Creates the key the way a client does, from ProgID to class id to instance, so a missing
// registration shows up here as null.
IBaseDocKey* NewKey(Kind kind) {
  CLSID clsid;
  if (CLSIDFromProgID(kProgIds[kind], &clsid) != S_OK) return nullptr;
  IBaseDocKey* key = nullptr;
  if (CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseDocKey, reinterpret_cast<void**>(&key)) != S_OK)
    return nullptr;
  return key;
}

IBaseDocKey* Make(const KeySpec& s) {
  IBaseDocKey* key = NewKey(s.kind);
  if (!key) return nullptr;
  key->SetValue(Value(s.value));
  // Names are set for database and multi keys alike, since a multi key also serves IDBDocKey. Each
  // queried part is released again, which leaves the caller with the single reference from NewKey.
  if (s.kind >= kDb) {
    IDBDocKey* db = Query<IDBDocKey>(key, IID_IDBDocKey);
    db->SetServer(s.server);
    db->SetDatabase(s.database);
    db->Release();
  }
  if (s.kind == kMulti) {
    IMultiDocKey* m = Query<IMultiDocKey>(key, IID_IMultiDocKey);
    for (uint32_t id : s.oids) m->AddOid(B_OID(id));
    m->Release();
  }
  return key;
}

// A key of another implementation: its own key class.
class ForeignKey : public IBaseDocKey {
 public:
  // The class id is the test's choice, so one type can stand before or after the server's keys in
  // class order.
  explicit ForeignKey(const GUID& keyClass) : m_class(keyClass) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_IBaseDocKey) {
      *ppv = static_cast<IBaseDocKey*>(this);
      // No reference is counted: the object lives on the test's stack, and AddRef and Release
      // return fixed numbers and never delete it.
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP_(BOOL) IsEqual(IBaseDocKey*) override { return FALSE; }
  STDMETHODIMP_(BOOL) IsLess(IBaseDocKey*) override { return FALSE; }
  STDMETHODIMP_(long) Assign(IBaseDocKey*) override { return 1; }
  STDMETHODIMP_(GUID) GetKeyClass() override { return m_class; }
  STDMETHODIMP_(void) SetValue(const GUID&) override {}
  // The same value as the keys it is compared with below, so that only the class can make the
  // difference.
  STDMETHODIMP_(GUID) GetValue() override { return Value(7); }

 private:
  GUID m_class;
};

class DocKeys : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(NULL); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(DocKeys, EachClassAgainstEach) {
  // Each row states what a answers about b, and the left key's rule applies. A base key looks at
  // the value alone and finds a database key with value 5 equal. The other way round, the database
  // key finds no names in the base key and answers neither equal nor less. Both columns are also
  // FALSE when a is simply greater, as with (1,1) against (1), where the shorter list is a prefix
  // and comes first.
  struct {
    const char* what;
    KeySpec a, b;
    BOOL equal, less;
  } table[] = {
      {"new base keys", {kBase, 0, "", "", {}}, {kBase, 0, "", "", {}}, TRUE, FALSE},
      {"new db keys", {kDb, 0, "", "", {}}, {kDb, 0, "", "", {}}, TRUE, FALSE},
      {"new multi keys", {kMulti, 0, "", "", {}}, {kMulti, 0, "", "", {}}, TRUE, FALSE},
      {"base values", {kBase, 1, "", "", {}}, {kBase, 2, "", "", {}}, FALSE, TRUE},
      {"base values reversed", {kBase, 2, "", "", {}}, {kBase, 1, "", "", {}}, FALSE, FALSE},
      // Stored layout: Data1 0x100 begins with byte 00, Data1 0x1 with byte 01.
      {"values by stored bytes", {kBase, 0x100, "", "", {}}, {kBase, 0x1, "", "", {}}, FALSE, TRUE},
      {"base vs db, same value", {kBase, 5, "", "", {}}, {kDb, 5, "S", "D", {}}, TRUE, FALSE},
      {"db vs base, same value", {kDb, 5, "S", "D", {}}, {kBase, 5, "", "", {}}, FALSE, FALSE},
      {"base vs db, smaller value", {kBase, 4, "", "", {}}, {kDb, 5, "S", "D", {}}, FALSE, TRUE},
      {"db vs base, larger value", {kDb, 5, "S", "D", {}}, {kBase, 4, "", "", {}}, FALSE, FALSE},
      {"db vs base, smaller value", {kDb, 4, "S", "D", {}}, {kBase, 5, "", "", {}}, FALSE, TRUE},
      {"base vs multi", {kBase, 5, "", "", {}}, {kMulti, 5, "S", "D", {1}}, TRUE, FALSE},
      {"multi vs base", {kMulti, 5, "S", "D", {1}}, {kBase, 5, "", "", {}}, FALSE, FALSE},
      {"db same", {kDb, 5, "S", "D", {}}, {kDb, 5, "S", "D", {}}, TRUE, FALSE},
      {"server case differs", {kDb, 5, "Srv", "D", {}}, {kDb, 5, "srv", "D", {}}, FALSE, TRUE},
      {"server case differs reversed", {kDb, 5, "srv", "D", {}}, {kDb, 5, "Srv", "D", {}}, FALSE, FALSE},
      {"database decides", {kDb, 5, "S", "A", {}}, {kDb, 5, "S", "B", {}}, FALSE, TRUE},
      {"server before database", {kDb, 5, "A", "Z", {}}, {kDb, 5, "B", "A", {}}, FALSE, TRUE},
      {"value before names", {kDb, 4, "Z", "Z", {}}, {kDb, 5, "A", "A", {}}, FALSE, TRUE},
      {"db vs multi", {kDb, 5, "S", "D", {}}, {kMulti, 5, "S", "D", {1}}, TRUE, FALSE},
      {"multi vs db", {kMulti, 5, "S", "D", {}}, {kDb, 5, "S", "D", {}}, FALSE, FALSE},
      {"multi same list", {kMulti, 5, "S", "D", {1, 2}}, {kMulti, 5, "S", "D", {1, 2}}, TRUE, FALSE},
      {"empty list first", {kMulti, 5, "S", "D", {}}, {kMulti, 5, "S", "D", {1}}, FALSE, TRUE},
      {"(1,2) before (1,3)", {kMulti, 5, "S", "D", {1, 2}}, {kMulti, 5, "S", "D", {1, 3}}, FALSE, TRUE},
      {"(1,2) before (1,2,0)", {kMulti, 5, "S", "D", {1, 2}}, {kMulti, 5, "S", "D", {1, 2, 0}}, FALSE, TRUE},
      {"(1,3) after (1,2,0)", {kMulti, 5, "S", "D", {1, 3}}, {kMulti, 5, "S", "D", {1, 2, 0}}, FALSE, FALSE},
      {"duplicates count", {kMulti, 5, "S", "D", {1, 1}}, {kMulti, 5, "S", "D", {1}}, FALSE, FALSE},
      {"names before list", {kMulti, 5, "A", "D", {9}}, {kMulti, 5, "B", "D", {1}}, FALSE, TRUE},
  };
  for (auto& row : table) {
    IBaseDocKey* a = Make(row.a);
    IBaseDocKey* b = Make(row.b);
    // Stops at the first key that could not be created, before the calls below would use a null
    // pointer.
    ASSERT_TRUE(a && b) << row.what;
    EXPECT_EQ(a->IsEqual(b), row.equal) << row.what;
    EXPECT_EQ(a->IsLess(b), row.less) << row.what;
    EXPECT_TRUE(a->IsEqual(a)) << row.what;  // the key's own lock is taken again inside
    EXPECT_FALSE(a->IsLess(a)) << row.what;
    a->Release();
    b->Release();
  }
}

TEST_F(DocKeys, AllClassesReportTheBaseKeyClassAndTheirInterfaces) {
  for (Kind kind : {kBase, kDb, kMulti}) {
    IBaseDocKey* key = NewKey(kind);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetKeyClass(), CLSID_BaseDocKey);
    EXPECT_EQ(key->GetValue(), GUID_NULL);
    struct {
      // A multi key is expected to offer the database interface as well as its own two.
      REFIID iid;
      bool expected;
    } parts[] = {{IID_IDBDocKey, kind >= kDb}, {IID_IMultiDocKey, kind == kMulti}, {IID_ISingleDocKey, kind == kMulti}};
    for (auto& p : parts) {
      IUnknown* part = Query<IUnknown>(key, p.iid);
      EXPECT_EQ(part != nullptr, p.expected) << kind;
      if (part) {
        // COM identity: asking any part for IUnknown must give the same pointer. Both queries
        // leave a reference behind on the one object, and the two key releases below return them.
        EXPECT_EQ(Query<IUnknown>(part, IID_IUnknown), Query<IUnknown>(key, IID_IUnknown));  // one identity
        part->Release();
        key->Release();
        key->Release();
      }
    }
    key->Release();
  }
}

TEST_F(DocKeys, ForeignKeyClassIsNeitherEqualNorAssignedAndOrdersByClass) {
  // Ids are compared as bytes, so one step in the last byte gives a class just before and one just
  // after the server's. This needs that byte to be neither 0 nor 255, where the step would wrap.
  GUID before = CLSID_BaseDocKey, after = CLSID_BaseDocKey;
  before.Data4[7] = static_cast<unsigned char>(before.Data4[7] - 1);
  after.Data4[7] = static_cast<unsigned char>(after.Data4[7] + 1);
  ForeignKey lower(before), higher(after);
  for (Kind kind : {kBase, kDb, kMulti}) {
    IBaseDocKey* key = Make({kind, 7, "S", "D", {1}});
    EXPECT_FALSE(key->IsEqual(&lower)) << kind;  // even with the same value
    // The lower class comes first, so the key is not less than it; against the higher class it is.
    // Value, names and ids play no part.
    EXPECT_FALSE(key->IsLess(&lower)) << kind;
    EXPECT_TRUE(key->IsLess(&higher)) << kind;
    // Moves the value away from the foreign key's 7, so that an assignment which copied it before
    // refusing would be noticed.
    key->SetValue(Value(3));
    EXPECT_EQ(key->Assign(&lower), 1) << kind;
    EXPECT_EQ(key->GetValue(), Value(3)) << kind;
    key->Release();
  }
}

TEST_F(DocKeys, AssignCopiesWhatTheOtherKeyHas) {
  // A base key has a value but no names. Assigning it to a database key therefore copies 9, fails
  // on the missing interface and leaves both old names.
  IBaseDocKey* base = Make({kBase, 9, "", "", {}});
  IBaseDocKey* db = Make({kDb, 1, "Old", "Old", {}});
  EXPECT_EQ(db->Assign(base), static_cast<long>(E_NOINTERFACE));
  EXPECT_EQ(db->GetValue(), Value(9));  // copied before the query failed
  IDBDocKey* names = Query<IDBDocKey>(db, IID_IDBDocKey);
  EXPECT_STREQ(names->GetServer(), "Old");

  IBaseDocKey* multi = Make({kMulti, 4, "Srv", "Db", {3, 1, 3}});
  // Starts with an id of its own, which would remain in the list if assignment appended instead of
  // replacing.
  IBaseDocKey* target = Make({kMulti, 0, "", "", {8}});
  EXPECT_EQ(target->Assign(multi), 0);
  EXPECT_TRUE(target->IsEqual(multi));
  EXPECT_TRUE(multi->IsEqual(target));

  // The key reads itself through its own interface here, so its lock is entered a second time by
  // the same thread.
  EXPECT_EQ(multi->Assign(multi), 0);  // itself: unchanged
  IBaseDocKey* same = Make({kMulti, 4, "Srv", "Db", {3, 1, 3}});
  EXPECT_TRUE(multi->IsEqual(same));

  // Each target takes what its own class knows: the base key just the value 4, the database key
  // the names as well, and neither the ids.
  EXPECT_EQ(base->Assign(multi), 0);
  EXPECT_EQ(base->GetValue(), Value(4));
  EXPECT_EQ(db->Assign(multi), 0);
  EXPECT_STREQ(names->GetServer(), "Srv");
  EXPECT_STREQ(names->GetDatabase(), "Db");
  names->Release();
  for (IBaseDocKey* k : {base, db, multi, target, same}) k->Release();
}

TEST_F(DocKeys, ObjectIdListAndSingleId) {
  IBaseDocKey* key = Make({kMulti, 0, "", "", {5, 6, 7}});
  IMultiDocKey* multi = Query<IMultiDocKey>(key, IID_IMultiDocKey);
  ISingleDocKey* single = Query<ISingleDocKey>(key, IID_ISingleDocKey);
  // The 99 must be gone after GetOids, which shows that the list is replaced and not added to.
  ostk::list<B_OID> out = {B_OID(99)};
  EXPECT_EQ(multi->GetOids(out), 0);
  EXPECT_EQ(out, (ostk::list<B_OID>{B_OID(5), B_OID(6), B_OID(7)}));
  EXPECT_EQ(single->GetOid(), B_OID(5));
  // Setting the single id discards the other two as well.
  single->SetOid(B_OID(42));
  EXPECT_EQ(multi->GetOids(out), 0);
  EXPECT_EQ(out, ostk::list<B_OID>{B_OID(42)});
  EXPECT_EQ(single->GetOid(), B_OID(42));
  // Equal ids are not merged, hence the size of 2 below.
  EXPECT_EQ(multi->SetOids({B_OID(1), B_OID(1)}), 0);
  EXPECT_EQ(multi->GetOids(out), 0);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(multi->ClearOids(), 0);
  EXPECT_TRUE(single->GetOid().IsNull());  // an empty list reads as the null id
  multi->Release();
  single->Release();
  key->Release();
}

TEST_F(DocKeys, ServerStaysLoadedWhileAKeyLivesAndReportsFailedRegistration) {
  // The key has to be created first: that loads the module whose handle is looked up next.
  IBaseDocKey* key = NewKey(kDb);
  ASSERT_NE(key, nullptr);
  HMODULE mod = GetModuleHandleA("dockeysvc");
  ASSERT_NE(mod, nullptr);
  auto proc = [&](const char* name) {
    // The exports used here all take no arguments and return an HRESULT, so one function type fits
    // them.
    return reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(mod, name)));
  };
  ASSERT_NE(proc("DllCanUnloadNow"), nullptr);
  // The living key holds the module's lock count. The S_OK after its release also depends on no
  // other key being alive, so a reference leaked by an earlier test in this process would show
  // here.
  EXPECT_EQ(proc("DllCanUnloadNow")(), S_FALSE);
  key->Release();
  EXPECT_EQ(proc("DllCanUnloadNow")(), S_OK);

  auto reg = proc("DllRegisterServer");
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg(), S_OK);
  // A registry that cannot be written: its directory lies below a plain file.
  std::string saved = getenv("KEST_REGISTRY_DIR");
  std::string blocker = kest::testing::MakeTempSubdir("blocked") + "/file";
  FILE* f = fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The empty file has only to exist: no directory can be made beneath it, so the registry path
  // set next cannot be created.
  fclose(f);
  setenv("KEST_REGISTRY_DIR", (blocker + "/registry").c_str(), 1);
  // A failed EXPECT lets the test go on, so the environment is restored either way; an ASSERT
  // would leave the broken path to later tests.
  EXPECT_EQ(reg(), SELFREG_E_CLASS);
  setenv("KEST_REGISTRY_DIR", saved.c_str(), 1);
}

}  // namespace
