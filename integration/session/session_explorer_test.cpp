// The explorer, the attribute view and the picture export in the program:
// an object found in the explorer's tree, an attribute of it changed in the
// attribute view (a wrong value refused), and the model's picture written as
// an enhanced metafile. Each step is driven by keys and menus and checked
// from the windows' captions, the database and a screenshot.
#include "session.h"

namespace {

// What the database holds for one attribute of the definition of an object
// of the process chain, in English; empty when it has no value.
std::string AttributeOf(const std::string& object, long attrType) {
  B_Database& db = Db();
  B_Language en = B_KestRoot::GetKestRoot(db, 0).GetLanguage(1033, 0);
  const ModelState m = ReadModel("Order handling");
  const Shown* shown = m.Named(object);
  if (shown == nullptr) return "<no object " + object + ">";
  B_ObjOcc occ;
  if (!occ.transform(db.GetObject(B_OID(shown->oid)))) return "<no occurrence>";
  B_AttrDef value = occ.Definition(0).FindAttrDef(attrType, en);
  return value.IsValid() ? value.ValueAsString() : std::string();
}

template <class Pred>
bool Within(std::chrono::milliseconds limit, Pred pred) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(150ms);
  }
  return pred();
}

// The general attribute types of the method: a text and a whole number.
constexpr long kDescription = 2;
constexpr long kIdentifier = 3;

TEST_F(Session, FindsAnObjectInTheExplorerAndChangesAnAttribute) {
  Window main = OpenTheProcessChain("explorer-");
  if (main == 0) return;
  const ModelState model = ReadModel("Order handling");
  ASSERT_NE(model.Named("Check order"), nullptr);
  ASSERT_EQ(AttributeOf("Check order", kIdentifier), "");

  // Everything of the model selected (objects, connections, a free text):
  // Edit > Attributes... shows their definitions, one tab per kind and type.
  Key(XK_a, XK_Control_L);
  std::this_thread::sleep_for(300ms);
  Key(XK_e, XK_Alt_L);
  std::this_thread::sleep_for(300ms);
  Shot("explorer-06-model-edit-menu", main);
  Key(XK_a);
  ASSERT_NE(WaitFor("Attributes - ", 10s), 0u) << "Attributes... did nothing; windows: " << Captions();
  Shot("explorer-06-model-attributes", main);
  Key(XK_F4, XK_Control_L);
  ASSERT_NE(WaitFor("Order handling - KEST Atrium", 10s), 0u) << "windows: " << Captions();

  // File > Open, the chooser's second type: the explorer of the database
  // logged in to, in a window of its own beside the model's.
  Key(XK_o, XK_Control_L);
  Window chooser = 0;
  for (int i = 0; i < 100 && chooser == 0; ++i) {
    for (auto& [w, c] : TopLevels(d))
      if (c == "Open") chooser = w;
    if (chooser == 0) std::this_thread::sleep_for(100ms);
  }
  ASSERT_NE(chooser, 0u) << "windows: " << Captions();
  Key(XK_Down);
  Shot("explorer-07-choose-explorer", chooser);
  Key(XK_Return);
  ASSERT_NE(WaitFor("Explorer - KEST Atrium", 10s), 0u) << "windows: " << Captions();
  EXPECT_GT(Shot("explorer-07-explorer", main), 8u) << "the tree and the database's pages";

  // The tree down to the object: the database (shown first, its models'
  // page taking the focus), its groups (Organisation, then Processes), the
  // process chain, and its objects in the order of their names.
  std::set<std::string> names;
  for (const Shown& o : model.objects) names.insert(o.name);
  const int above = static_cast<int>(std::distance(names.begin(), names.find("Check order")));
  Key(XK_Tab, XK_Shift_L);  // from the first page back to the tree
  Key(XK_Right);            // the database opens
  std::this_thread::sleep_for(300ms);
  Key(XK_Down);
  Key(XK_Down);
  Key(XK_Right);  // Processes
  std::this_thread::sleep_for(300ms);
  Key(XK_Down);
  Key(XK_Right);  // Order handling
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i <= above; ++i) Key(XK_Down);
  Shot("explorer-08-found", main);

  // Edit > Attributes... on the tree's selection: the attribute view shows
  // the object, its first cell current.
  Key(XK_e, XK_Alt_L);
  std::this_thread::sleep_for(300ms);
  Shot("explorer-09-edit-menu", main);
  Key(XK_a);
  ASSERT_NE(WaitFor("Attributes - ", 10s), 0u) << "no attribute view; windows: " << Captions();
  Shot("explorer-10-attributes", main);

  // The description, in place: the next cell, F2, the new text, Enter.
  Key(XK_Right);
  Key(XK_F2);
  std::this_thread::sleep_for(300ms);
  Key(XK_End);
  Key(XK_Home, XK_Shift_L);
  Type("Checks the order against the stock");
  Shot("explorer-11-editing", main);
  Key(XK_Return);
  EXPECT_TRUE(Within(10s, [] { return AttributeOf("Check order", kDescription) == "Checks the order against the stock"; }))
      << "the description is " << AttributeOf("Check order", kDescription) << "; windows: " << Captions();
  Shot("explorer-12-changed", main);

  // A word for the whole number of the identifier: the checker's reason in
  // a box, nothing written, the editor kept for another try.
  Key(XK_Right);
  Key(XK_F2);
  std::this_thread::sleep_for(300ms);
  Type("twelve");
  Key(XK_Return);
  Window refused = WaitForBox("KEST Atrium");
  ASSERT_NE(refused, 0u) << "no refusal; windows: " << Captions();
  Shot("explorer-13-refused", refused);
  EXPECT_EQ(AttributeOf("Check order", kIdentifier), "");
  Key(XK_Return);
  for (int i = 0; i < 50 && WaitForBox("KEST Atrium", 100ms); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(WaitForBox("KEST Atrium", 100ms), 0u) << "the box stayed";
  Key(XK_Escape);  // the editor goes without writing
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(WaitForBox("KEST Atrium", 300ms), 0u) << "the refused text was offered again";
  EXPECT_EQ(AttributeOf("Check order", kIdentifier), "");
  Shot("explorer-14-cancelled", main);

  // Back to the model's window: it is the model's only one and bears its
  // name alone, without a number.
  bool modelActive = false;
  for (int i = 0; i < 3 && !(modelActive = WaitFor("Order handling - KEST Atrium", 500ms) != 0); ++i)
    Key(XK_F6, XK_Control_L);
  EXPECT_TRUE(modelActive) << "windows: " << Captions();
  EXPECT_EQ(Captions().find(":1"), std::string::npos) << Captions();
  EXPECT_TRUE(Running());
}

// Reads a little-endian 32-bit field.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST_F(Session, ExportsAnEnhancedMetafile) {
  Window main = OpenTheProcessChain("export-");
  if (main == 0) return;
  const std::string path = kest::testing::TestDir() + "/order.emf";
  unlink(path.c_str());

  // File > Export picture..., a name typed into the file dialog.
  Key(XK_f, XK_Alt_L);
  std::this_thread::sleep_for(300ms);
  Shot("export-06-file-menu", main);
  Key(XK_e);
  Window dialog = WaitForBox("Save As");
  ASSERT_NE(dialog, 0u) << "windows: " << Captions();
  Key(XK_n, XK_Alt_L);  // the file name's field
  Type(path);
  Shot("export-07-file-dialog", dialog);
  Key(XK_Return);
  std::string bytes;
  EXPECT_TRUE(Within(10s, [&] {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes.size() > 88 && U32(bytes, 48) == bytes.size();  // the header's byte count: complete
  })) << "no picture at " << path << "; windows: " << Captions();
  EXPECT_EQ(WaitForBox("KEST Atrium", 300ms), 0u) << "a message after the export";
  Shot("export-08-exported", main);
  ASSERT_GT(bytes.size(), 88u);

  // The header record (type 1, the signature at byte 40) with a frame of
  // the picture's size, then drawing records and the model's names as text.
  EXPECT_EQ(U32(bytes, 0), 1u);
  EXPECT_EQ(bytes.substr(40, 4), " EMF");
  const int32_t frameWide = static_cast<int32_t>(U32(bytes, 32)) - static_cast<int32_t>(U32(bytes, 24));
  const int32_t frameHigh = static_cast<int32_t>(U32(bytes, 36)) - static_cast<int32_t>(U32(bytes, 28));
  EXPECT_GT(frameWide, 10000) << "the frame in 0.01 mm: the chain is wider than 10 cm";
  EXPECT_GT(frameHigh, 5000);
  std::set<std::string> texts;
  int drawn = 0;
  bool ended = false;
  for (size_t at = U32(bytes, 4); at + 8 <= bytes.size();) {
    const uint32_t type = U32(bytes, at), size = U32(bytes, at + 4);
    if (size < 8 || at + size > bytes.size()) break;
    if (type == 83 || type == 84) {  // EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW: the text after the record's fixed part
      const uint32_t chars = U32(bytes, at + 44), offset = U32(bytes, at + 48);
      std::string text;
      for (uint32_t i = 0; i < chars && at + offset + (i + 1) * (type == 84 ? 2 : 1) <= at + size; ++i)
        text += bytes[at + offset + i * (type == 84 ? 2 : 1)];  // the demonstration's names are ASCII
      texts.insert(text);
    } else if ((type >= 2 && type <= 8) || (type >= 41 && type <= 47) || (type >= 85 && type <= 92) || type == 54) {
      ++drawn;  // poly-shapes, ellipses, rectangles, arcs, lines
    }
    if (type == 14) ended = true;  // EMR_EOF
    at += size;
  }
  EXPECT_TRUE(ended) << "no end record";
  EXPECT_GT(drawn, 10) << "the symbols and connections";
  for (const char* name : {"Order received", "Check order", "Ship goods", "Warehouse"})
    EXPECT_EQ(texts.count(name), 1u) << name;
  EXPECT_TRUE(Running());
}

}  // namespace
