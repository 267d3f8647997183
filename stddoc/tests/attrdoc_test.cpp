// The standard document as the shell opens it, on a temporary server: a key
// with ids makes an attribute document, one without a database document.
#include <gtest/gtest.h>

#include <YDocJoin.h>
#include <modeldoc/IItem.h>
#include <modeldoc/IItemContainer.h>

#include "../../outside/doccore/tests/dbfixture.h"

namespace {

// Loads the plug-in on top of the database fixture, which supplies the ids and the connection info
// the test opens its documents with.
class StdDocItems : public doctest::DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    module = LoadLibraryA("stddoc.dll");
    ASSERT_NE(nullptr, module);
    auto getClass =
        reinterpret_cast<CRuntimeClass* (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "GetDocClass")));
    ASSERT_NE(nullptr, getClass);
    cls = getClass();
  }
  void TearDown() override {
    DbFixture::TearDown();
    // The class object and the documents' code live in the module, so cls must not be used after
    // this call.
    if (module) FreeLibrary(module);
  }
  HMODULE module = nullptr;
  CRuntimeClass* cls = nullptr;
};

TEST_F(StdDocItems, AKeyWithIdsOpensTheirItemsAndOneWithoutNone) {
  struct Case {
    B_OID id;
    bool container;
  };
  // The model's id must give a container holding exactly one item of the model kind. An empty id
  // still opens, but its base document answers no container.
  for (const Case& c : {Case{modelOid, true}, Case{B_OID(), false}}) {
    SCOPED_TRACE(c.container);
    CDocument* doc = dynamic_cast<CDocument*>(cls->CreateObject());
    ASSERT_NE(nullptr, doc);
    // An MFC document with this flag set deletes itself in OnCloseDocument; the test deletes it
    // explicitly below.
    doc->m_bAutoDelete = FALSE;
    YKESTDocCore* core = dynamic_cast<YKESTDocCore*>(doc);
    ASSERT_TRUE(core->OnOpenDocument(Key(c.id), info));
    IItemContainer* container = doctest::Query<IItemContainer>(core->GetBaseDoc(), IID_IItemContainer);
    EXPECT_EQ(c.container, container != nullptr);
    if (container) {
      ostk::list<IItem*> items;
      EXPECT_EQ(0, container->GetItems(items));
      ASSERT_EQ(1u, items.size());
      EXPECT_EQ(kItemKindModel, items.front()->GetItemKind());
      // The references obtained from the container and from the query are given back before the
      // document closes.
      items.front()->Release();
      container->Release();
    }
    EXPECT_EQ(nullptr, doctest::Query<IUnknown>(core->GetBaseDoc(), IID_IModelDoc)) << "never a model document";
    doc->OnCloseDocument();
    delete doc;
  }
}

}  // namespace
