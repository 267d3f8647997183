// The attribute document on a temporary server: one item per id of its key,
// their kinds, types and names, the attributes they hand out, ids that no
// longer name an item, and the references the caller and the items hold.
#include <gtest/gtest.h>

#include <YDocJoin.h>
#include <modeldoc/IAttribute.h>
#include <modeldoc/IItem.h>
#include <modeldoc/IItemContainer.h>
#include <modeldoc/IReportDocument.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>

#include <memory>
#include <string>
#include <vector>

#include "dbfixture.h"

using namespace doctest;

namespace {

constexpr long kCxnType = 7;
constexpr long kDescription = 2;

// A document class whose key ids name items, as the standard document is.
class ItemDoc final : public YDocJoin<CDocument> {
 public:
  // CDocument deletes itself on close by default. That is switched off because a unique_ptr in the
  // fixture owns the document. With items false, the same key opens something other than an
  // attribute document, which the container test relies on.
  explicit ItemDoc(bool items = true) {
    m_bAutoDelete = FALSE;
    m_bItemKeys = items;
  }
  // Closing here means that destroying the document also runs its close path, so docs.clear() in a
  // test is enough to close it.
  ~ItemDoc() override { OnCloseDocument(); }
  void Serialize(CArchive&) override {}
};

// Plain values copied out of an item, so that expected and actual can be compared without holding
// references.
struct Item {
  long kind;
  long type;
  std::string name;
};

class AttrDoc : public DbFixture {
 protected:
  // Builds what the tests read: two object definitions, a connection definition between them, and
  // a name for the model. Names are stored as text attributes of type 1. Only order gets a second
  // text, kDescription.
  void SetUp() override {
    DbFixture::SetUp();
    db.OpenDb(server, "models");
    B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
    std::list<B_Language> languages;
    root.GetLanguages(languages, 0);
    // A fatal assertion leaves SetUp here, before front() could be called on an empty list.
    ASSERT_FALSE(languages.empty());
    language = languages.front();
    B_Group group = root.RootGroup(0);
    order = db.CreateObjDef(kObjType, group);
    invoice = db.CreateObjDef(kObjType + 1, group);
    B_CxnDef cxn = db.CreateCxnDef(kCxnType, order, invoice, group);
    order.CreateAttrTextDef(1, language, "Order");
    order.CreateAttrTextDef(kDescription, language, "taken by phone");
    invoice.CreateAttrTextDef(1, language, "Invoice");
    cxn.CreateAttrTextDef(1, language, "is billed by");
    B_Model model;
    ASSERT_TRUE(model.transform(db.GetObject(modelOid)));
    model.CreateAttrTextDef(1, language, "Sales");
    cxnOid = cxn.GetOID();
  }

  // Documents go first, because closing them may still need the database, and the base fixture is
  // torn down last.
  void TearDown() override {
    docs.clear();
    db.CloseDb();
    DbFixture::TearDown();
  }

  // The items of a document opened on those ids, one reference each for the caller.
  std::vector<IItem*> Items(const ostk::list<B_OID>& ids, bool itemKeys = true) {
    // The key is kept in a vector because TestKey does not delete itself on its last Release.
    // Growth of the vector moves only the unique_ptr, so the raw pointer given to the document
    // stays good.
    keys.push_back(std::make_unique<TestKey>(server, "models", ids));
    docs.push_back(std::make_unique<ItemDoc>(itemKeys));
    EXPECT_TRUE(docs.back()->OnOpenDocument(keys.back().get(), info));
    IItemContainer* container = Query<IItemContainer>(docs.back()->GetBaseDoc(), IID_IItemContainer);
    // An empty vector can mean either no container or a container without items. Tests that care
    // which one it is query the interface themselves.
    if (container == nullptr) return {};
    ostk::list<IItem*> list;
    EXPECT_EQ(0, container->GetItems(list));
    // The container is needed only for the call. The items in the list carry their own references,
    // which the caller gives back through ReleaseAll.
    container->Release();
    return {list.begin(), list.end()};
  }

  // Ignores the result of GetName, so an item without a name reads as an empty string.
  static Item Read(IItem* item) {
    CString name;
    item->GetName(name);
    return {item->GetItemKind(), item->GetTypeNum(), static_cast<const char*>(name)};
  }

  // Clearing after the releases keeps a test from touching a pointer it no longer has a reference
  // to.
  static void ReleaseAll(std::vector<IItem*>& items) {
    for (IItem* i : items) i->Release();
    items.clear();
  }

  B_Database db;
  B_Language language;
  B_ObjDef order, invoice;
  B_OID cxnOid;
  // Owns the documents opened through Items. The newest is at the back, where the tests look for
  // the one they just opened.
  std::vector<std::unique_ptr<ItemDoc>> docs;
};

TEST_F(AttrDoc, OneItemPerIdWithItsKindTypeAndNameInKeyOrder) {
  // The kinds are mixed on purpose: definition, model, definition, connection. A container that
  // grouped its items by kind would fail here.
  std::vector<IItem*> items = Items({order.GetOID(), modelOid, invoice.GetOID(), cxnOid});
  ASSERT_EQ(4u, items.size());
  const Item want[] = {{kItemKindObjDef, kObjType, "Order"},
                       {kItemKindModel, kModelType, "Sales"},
                       {kItemKindObjDef, kObjType + 1, "Invoice"},
                       {kItemKindCxnDef, kCxnType, "is billed by"}};
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    Item got = Read(items[i]);
    EXPECT_EQ(want[i].kind, got.kind);
    EXPECT_EQ(want[i].type, got.type);
    EXPECT_EQ(want[i].name, got.name);
    // A selected row is handed on as any selected item: its kind and its object.
    ISelectObject* select = Query<ISelectObject>(items[i], IID_ISelectObject);
    ASSERT_NE(nullptr, select);
    EXPECT_EQ(want[i].kind, select->GetClassID());
    select->Release();
    B_DbObject object;
    EXPECT_EQ(0, items[i]->GetDbObject(object));
    EXPECT_EQ(want[i].kind, object.ClassID());
  }
  // The loop compares only kinds, types and names. Comparing the id as well shows that the first
  // item hands out the very object named by the key.
  EXPECT_EQ(order.GetOID(), [&] {
    B_DbObject o;
    items[0]->GetDbObject(o);
    return o.GetOID();
  }());
  ReleaseAll(items);
}

TEST_F(AttrDoc, AnItemWithoutANameAnswersOneAndAnEmptyName) {
  B_ObjDef unnamed = db.CreateObjDef(kObjType, B_KestRoot::GetKestRoot(db, 0).RootGroup(0));
  std::vector<IItem*> items = Items({unnamed.GetOID()});
  ASSERT_EQ(1u, items.size());
  // Starting from a non-empty string shows that GetName clears its output when it answers 1, and
  // does not just leave it alone.
  CString name = "stale";
  EXPECT_EQ(1, items[0]->GetName(name));
  EXPECT_TRUE(name.IsEmpty());
  ReleaseAll(items);
}

TEST_F(AttrDoc, AnAttributeIsADefinitionWithOrWithoutAValue) {
  struct Case {
    long attrType;
    bool hasValue;
    const char* text;
  };
  // The order definition has texts for type 1 and kDescription but none for 99. All three must
  // still give a definition object, and only the value behind 99 is absent.
  const Case cases[] = {{1, true, "Order"}, {kDescription, true, "taken by phone"}, {99, false, ""}};
  std::vector<IItem*> items = Items({order.GetOID()});
  ASSERT_EQ(1u, items.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrType);
    IUnknown* definition = nullptr;
    ASSERT_EQ(0, items[0]->GetAttrDef(c.attrType, &definition));
    ASSERT_NE(nullptr, definition);

    ISelectObject* select = Query<ISelectObject>(definition, IID_ISelectObject);
    ASSERT_NE(nullptr, select);
    // The class id is the same for all three cases, so it says nothing about whether a value
    // exists.
    EXPECT_EQ(-20001, select->GetClassID());
    select->Release();

    IAttribute* attribute = Query<IAttribute>(definition, IID_IAttribute);
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ(c.attrType, attribute->GetAttrTypeNum());
    IItem* owner = nullptr;
    ASSERT_EQ(0, attribute->GetItem(&owner));
    // The owner is the same pointer that was asked, not a second item for the same id. GetItem
    // hands out a reference, hence the release that follows.
    EXPECT_EQ(items[0], owner);
    owner->Release();
    attribute->Release();

    ISelectDbObject* value = Query<ISelectDbObject>(definition, IID_ISelectDbObject);
    ASSERT_NE(nullptr, value);
    B_DbObject got;
    // Absence shows up only here: 0 with an object for types 1 and kDescription, 1 for type 99.
    EXPECT_EQ(c.hasValue ? 0 : 1, value->GetDbObject(got));
    if (c.hasValue) {
      B_AttrDef def;
      ASSERT_TRUE(def.transform(got));
      EXPECT_EQ(c.text, def.ValueAsString());
    }
    value->Release();
    // A count of 0 proves that the caller held the only reference and that the three queried
    // interfaces were given back in full.
    EXPECT_EQ(0u, definition->Release());
  }
  EXPECT_EQ(1, items[0]->GetAttrDef(1, nullptr));
  ReleaseAll(items);
}

TEST_F(AttrDoc, IdsThatNameNoItemAreLeftOut) {
  B_ObjDef gone = db.CreateObjDef(kObjType, B_KestRoot::GetKestRoot(db, 0).RootGroup(0));
  B_OID goneOid = gone.GetOID();
  db.DeleteObject(gone);
  B_OID group = B_KestRoot::GetKestRoot(db, 0).RootGroup(0).GetOID();
  // Of five ids three drop out: a deleted definition, a number no object was created with, and a
  // group, which exists but is no item. The other two keep their order, so the definition comes
  // before the model.
  std::vector<IItem*> items = Items({goneOid, order.GetOID(), B_OID(999999), group, modelOid});
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(kItemKindObjDef, items[0]->GetItemKind());
  EXPECT_EQ(kItemKindModel, items[1]->GetItemKind());
  ReleaseAll(items);

  // Nothing left at all is still an attribute document, with no items.
  EXPECT_TRUE(Items({goneOid}).empty());
  // Items returned an empty vector, which would also happen without a container, so the interface
  // is asked for directly.
  IItemContainer* container = Query<IItemContainer>(docs.back()->GetBaseDoc(), IID_IItemContainer);
  ASSERT_NE(nullptr, container);
  container->Release();
}

TEST_F(AttrDoc, OnlyAnAttributeDocumentAnswersTheContainer) {
  // The same model key opens a model document for other document classes,
  // and no document answers the report interface before report definitions exist.
  std::vector<IItem*> items = Items({modelOid}, false);
  EXPECT_TRUE(items.empty());
  // GetBaseDoc's pointer is used without a release, so it is good only while the document stays in
  // docs.
  IBaseDoc* base = docs.back()->GetBaseDoc();
  void* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, base->QueryInterface(IID_IItemContainer, &out));
  EXPECT_EQ(S_OK, base->QueryInterface(IID_IModelDoc, &out));
  static_cast<IUnknown*>(out)->Release();

  items = Items({modelOid});
  ASSERT_EQ(1u, items.size());
  // Items has added a new document, so the base pointer must be fetched again. The earlier one
  // still belongs to the first document.
  base = docs.back()->GetBaseDoc();
  EXPECT_EQ(E_NOINTERFACE, base->QueryInterface(IID_IModelDoc, &out));
  EXPECT_EQ(E_NOINTERFACE, base->QueryInterface(IID_IReportDocument, &out));
  ReleaseAll(items);
}

TEST_F(AttrDoc, ReferencesAreBalancedAndItemsOutliveTheirDocument) {
  std::vector<IItem*> items = Items({order.GetOID()});
  ASSERT_EQ(1u, items.size());
  IItem* item = items[0];
  // The document holds one, the caller one.
  EXPECT_EQ(3u, item->AddRef());
  EXPECT_EQ(2u, item->Release());

  IUnknown* definition = nullptr;
  ASSERT_EQ(0, item->GetAttrDef(1, &definition));
  // Four are the document, the caller, the attribute and this AddRef itself. The extra one is
  // released at once, so the next count starts from three.
  EXPECT_EQ(4u, item->AddRef()) << "the attribute holds its item";
  item->Release();
  EXPECT_EQ(0u, definition->Release());
  EXPECT_EQ(3u, item->AddRef()) << "and lets it go with itself";
  item->Release();

  ASSERT_EQ(0, item->GetAttrDef(1, &definition));
  // Destroying the document closes it and drops its reference. The item now lives on the caller's
  // and the attribute's references, but it can no longer reach its object, so the calls below
  // answer 1.
  docs.clear();  // the document closes while the view still holds both
  B_DbObject object;
  EXPECT_EQ(1, item->GetDbObject(object));
  CString name;
  EXPECT_EQ(1, item->GetName(name));
  ISelectDbObject* value = Query<ISelectDbObject>(definition, IID_ISelectDbObject);
  ASSERT_NE(nullptr, value);
  EXPECT_EQ(1, value->GetDbObject(object));
  value->Release();
  // The attribute goes first and gives back its hold on the item. That leaves the caller's
  // reference as the last, and the next release reaches 0.
  EXPECT_EQ(0u, definition->Release());
  EXPECT_EQ(0u, item->Release());
}

}  // namespace
