// The demonstration database as `make run` makes it: what a new user finds
// after one log-in, checked against the shipped method, and made only once.
#include <gtest/gtest.h>

#include <compare>  // before the method headers, which need it
#include <afxdisp.h>
#include <kest/testenv.h>
#include <method/Method.h>
#include <modeldb.h>
#include <objbase.h>
#include <report/IReportDefinition.h>
#include <report/IReportObject.h>
#include <report/ReportIds.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "ComCreate.h"

namespace fs = std::filesystem;

namespace {

// Seeding and opening must name the same server, so both take it from here.
const char kServer[] = "LOCAL";

// Answers the raw status of std::system, not the exit code, so callers compare it with 0 only. The
// arguments go to the shell unquoted and split at spaces.
int Admin(const std::string& args) {
  const std::string cmd = "KEST_ADMIN_PASSWORD=admin '" + kest::testing::ProgramDir() + "/modeldb-admin' " + args;
  return std::system(cmd.c_str());
}

int Seed() { return Admin(std::string("seed ") + kServer); }

// Answers an empty string when the attribute has no value in that language, so callers test for
// emptiness. In these tests type 1 is the name and type 2 the description.
std::string Text(const B_AttrDefObject& holder, long type, const B_Language& language) {
  B_AttrDef v = holder.FindAttrDef(type, language);
  return v.IsValid() ? v.ValueAsString() : std::string();
}

// The reports lie beside the data root, not in it: for a root "/x/data" this gives
// "/x/reports/Demo models.krp".
std::string ReportFile() {
  return (fs::path(B_Database::DataRoot()).parent_path() / "reports" / "Demo models.krp").string();
}

// Everything a user sees of the database, one line per item, for comparing
// two states.
std::string Listing(B_Database& db) {
  // Root and language are fetched from the given database on each call, so a listing taken after a
  // reopen does not lean on handles from the earlier connection.
  B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
  B_Language en = root.GetLanguage(1033, 0);
  std::ostringstream out;
  std::list<B_Group> groups;
  db.GetGroups(groups);
  for (auto& g : groups) out << "group " << g.Name() << "\n";
  std::list<B_Model> models;
  db.GetModels(models);
  for (auto& m : models) {
    // The number of occurrences stands for the model's content, so a model filled twice would show
    // even though its name stayed the same.
    std::list<B_DbObject> occs;
    m.GetOccs(occs, 0);
    out << "model " << Text(m, 1, en) << " " << occs.size() << "\n";
  }
  std::list<B_DbObject> defs;
  db.GetDefinitions(defs);
  // Counted over the whole database, so definitions added without an occurrence in a model show as
  // well.
  out << "definitions " << defs.size() << "\n";
  return out.str();
}

// The suite seeds the database once, before its first test; each test then opens its own
// connection and finds the root, both languages and the models ready. A test that closes the
// database must open it again before it ends, as TearDown closes it.
class DemoDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(Seed(), 0); }

  void SetUp() override {
    db = std::make_unique<B_Database>();
    db->OpenDb(kServer, "Demo");
    root = B_KestRoot::GetKestRoot(*db, 0);
    en = root.GetLanguage(1033, 0);
    de = root.GetLanguage(1031, 0);
    std::list<B_Model> all;
    db->GetModels(all);
    // Keyed by the English name: two models of the same name would fall into one entry, so the
    // size counts distinct names.
    for (auto& m : all) models[Text(m, 1, en)] = m;
  }
  void TearDown() override { db->CloseDb(); }

  template <class Fn>
  void ForEachOcc(const B_Model& model, Fn fn) {
    // The callback gets the general object and finds its kind with transform. An ASSERT inside the
    // callback leaves only that call, and the loop goes on with the next occurrence.
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    for (auto& o : occs) fn(o);
  }

  // Declared first and so destroyed last, after the root, languages and models obtained from it.
  std::unique_ptr<B_Database> db;
  B_KestRoot root;
  B_Language en, de;
  std::map<std::string, B_Model> models;
};

TEST_F(DemoDatabase, HoldsGroupsAndTwoModelsNamedInEnglishAndGerman) {
  std::list<B_Group> groups;
  db->GetGroups(groups);
  std::map<std::string, std::string> parentOf;
  for (auto& g : groups) {
    B_Group p = g.Parent(0);
    // A group without a valid parent is entered with an empty parent name.
    parentOf[g.Name()] = p.IsValid() ? p.Name() : "";
  }
  const std::string main = root.RootGroup(0).Name();
  // A missing group gets an empty entry from the [] operator, which then differs from the main
  // group's name and fails here.
  EXPECT_EQ(parentOf["Processes"], main);
  EXPECT_EQ(parentOf["Organisation"], main);

  ASSERT_EQ(models.size(), 2u);
  // Checked before the [] lookups below, which would otherwise insert an empty model for a missing
  // name and go on with it.
  ASSERT_TRUE(models.count("Order handling"));
  ASSERT_TRUE(models.count("Organisation"));
  const B_Model& order = models["Order handling"];
  EXPECT_EQ(Text(order, 1, de), "Auftragsabwicklung");
  EXPECT_FALSE(Text(order, 2, en).empty());
  EXPECT_EQ(order.Group(0).Name(), "Processes");
  EXPECT_EQ(models["Organisation"].Group(0).Name(), "Organisation");
}

// Each object: a name in both languages, a description, and its name shown
// below the symbol as the bare value; a unit that works in both models is
// one definition.
TEST_F(DemoDatabase, ObjectsShowTheirNamesBelowTheSymbolWithoutTheAttributeName) {
  // Collects the definition ids seen under each English name across both models. A unit shown
  // twice through one definition inserts the same id twice and leaves a set of size 1; two
  // definitions of the same name would make it 2.
  std::map<std::string, std::set<uint32_t>> defsByName;
  int objects = 0, texts = 0, cxns = 0;
  for (auto& entry : models)
    ForEachOcc(entry.second, [&, &name = entry.first](const B_DbObject& o) {
      // One of each kind is tried in turn; transform answers whether the object is of that kind
      // and fills the variable if so.
      B_ObjOcc occ;
      B_TextOcc text;
      B_CxnOcc cxn;
      if (occ.transform(o)) {
        ++objects;
        B_ObjDef def;
        // The name and description belong to the definition, which several occurrences can share;
        // the occurrence holds what is shown at the symbol.
        ASSERT_TRUE(def.transform(occ.Definition(0)));
        const std::string en1 = Text(def, 1, en), de1 = Text(def, 1, de);
        EXPECT_FALSE(en1.empty());
        EXPECT_FALSE(de1.empty()) << en1;
        defsByName[en1].insert(def.GetOID().Value());
        if (name == "Order handling") {
          EXPECT_FALSE(Text(def, 2, en).empty()) << en1;
        }
        std::list<B_AttrOcc> attrs;
        occ.GetAttrOccs(attrs, 0);
        ASSERT_EQ(attrs.size(), 1u) << en1;
        const B_AttrOcc& a = attrs.front();
        EXPECT_EQ(a.AttrTypeNum(), 1);
        EXPECT_EQ(a.Port(), 8) << "below the symbol";
        // Only the two lowest bits must be clear: a value of 4 passes, while 1, 2 or 3 fails.
        EXPECT_EQ(a.Flags() & 0x3, 0) << "neither the attribute's name nor a symbol";
        EXPECT_EQ(a.Alignment(), 1) << "centred";
      } else if (text.transform(o)) {
        ++texts;
        // A text's values are read from the text itself, not through a definition as for an
        // object.
        B_AttrDefObject values;
        ASSERT_TRUE(values.transform(text));
        EXPECT_FALSE(Text(values, 1, en).empty());
        EXPECT_FALSE(Text(values, 1, de).empty());
        std::list<B_AttrOcc> attrs;
        text.GetAttrOccs(attrs, 0);
        EXPECT_EQ(attrs.size(), 1u);
      } else if (cxn.transform(o)) {
        ++cxns;
      }
    });
  // These are occurrences summed over both models, so a unit shown in both counts twice.
  EXPECT_EQ(objects, 10);
  EXPECT_EQ(cxns, 8);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(defsByName["Sales"].size(), 1u);
  EXPECT_EQ(defsByName["Warehouse"].size(), 1u);
}

// Every symbol belongs to its object type in its model's type, and every
// connection is one the method admits between its two symbols.
TEST_F(DemoDatabase, SymbolsAndConnectionsAreThoseTheMethodAdmits) {
  CoInitialize(nullptr);
  IModel* method = kest::testing::CreateByProgId<IModel>(u"KEST.METHODE.4", IID_IModel);
  ASSERT_NE(method, nullptr);
  // A second interface of the same method object, with a reference of its own, so both are
  // released at the end.
  ICxn* rules = kest::testing::Query<ICxn>(method, IID_ICxn);
  ASSERT_NE(rules, nullptr);
  for (auto& entry : models)
    ForEachOcc(entry.second, [&, &name = entry.first, &model = entry.second](const B_DbObject& o) {
      B_ObjOcc occ;
      B_CxnOcc cxn;
      if (occ.transform(o)) {
        ostk::list<long> symbols;
        // The answer depends on the model's type as well as the object's, so a symbol admitted in
        // one model type need not be in another.
        method->GetSymbols(model.TypeNum(), occ.TypeNum(), &symbols);
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), occ.SymbolNum()), symbols.end())
            << name << ": symbol " << occ.SymbolNum() << " of object type " << occ.TypeNum();
      } else if (cxn.transform(o)) {
        B_ObjOcc a = cxn.Source(0), b = cxn.Target(0);
        ostk::list<long> types;
        rules->GetCxnTypes(model.TypeNum(), a.SymbolNum(), b.SymbolNum(), a.TypeNum(), b.TypeNum(), &types);
        // Gathered only for the failure message, to show what would have been accepted.
        std::string admitted;
        for (long t : types) admitted += " " + std::to_string(t);
        EXPECT_NE(std::find(types.begin(), types.end(), cxn.TypeNum()), types.end())
            << name << ": type " << cxn.TypeNum() << " from symbol " << a.SymbolNum() << " to "
            << b.SymbolNum() << "; admitted:" << admitted;
        std::list<bPosition_t> points;
        cxn.GetPoints(points);
        // The loop below starts at the second point, so there must be at least two.
        ASSERT_GE(points.size(), 2u);
        // Walks neighbouring pairs, each of which must share x or y. The points (0,0), (0,50),
        // (80,50) pass, first by x and then by y; going straight from (0,0) to (80,50) would fail.
        for (auto p = points.begin(), q = std::next(p); q != points.end(); ++p, ++q)
          EXPECT_TRUE(p->x == q->x || p->y == q->y) << name << ": routed orthogonally";
      }
    });
  rules->Release();
  method->Release();
  CoUninitialize();
}

TEST_F(DemoDatabase, TheReportDefinitionLoadsAndListsTheModels) {
  CoInitialize(nullptr);
  {
    IReportDefinition* def = kest::testing::CreateByProgId<IReportDefinition>(
        u"" KEST_REPORTDEFINITION_PROGID, IID_IReportDefinition);
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(def->Load(ReportFile().c_str()));
    CString script;
    // The script that came with the file is kept and set again below, after the context and the
    // login, so the objects counted are those present after it.
    def->GetScript(&script);
    // Run on the database: a model's name, its description, a table of its
    // objects and its picture each, and no error text.
    def->SetContext(db.get(), 1033, nullptr);
    def->SetLogin("demo");
    def->SetScript(script);
    std::string texts;
    int tables = 0, pictures = 0;
    for (long i = 0; i < def->GetObjectCount(); ++i) {
      IReportObject* o = def->GetObject(i);
      const std::string cls = static_cast<const char*>(o->GetClassName());
      if (cls == "YReportTable") ++tables;
      if (cls == "YReportGraphic") ++pictures;
      // The query gives null for an object that is not a text; otherwise it adds a reference,
      // which is released once the text is copied.
      if (IReportText* t = kest::testing::Query<IReportText>(o, IID_IReportText)) {
        // The "|" after each text lets the checks below demand neighbours: "Order handling|From
        // the customer" matches only when the description directly follows the name.
        texts += std::string(static_cast<const char*>(t->GetText(0))) + "|";
        t->Release();
      }
    }
    EXPECT_NE(texts.find("Order handling|From the customer"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Organisation|Who does what"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Error"), std::string::npos) << texts;
    EXPECT_EQ(tables, 2);
    EXPECT_EQ(pictures, 2);
    // Released inside the block, which also ends the script string's life, before CoUninitialize.
    def->Release();
  }
  CoUninitialize();
}

TEST_F(DemoDatabase, ASecondSeedChangesNothing) {
  const std::string before = Listing(*db);
  std::ifstream f(ReportFile(), std::ios::binary);
  const std::string report((std::istreambuf_iterator<char>(f)), {});
  // The seed runs in another process, so the connection is closed around it and the second listing
  // is read through a new one. Reopening also leaves the database open for TearDown.
  db->CloseDb();
  // Finding the database already made is a success, not an error.
  ASSERT_EQ(Seed(), 0);
  db->OpenDb(kServer, "Demo");
  EXPECT_EQ(Listing(*db), before);
  std::ifstream g(ReportFile(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(g)), {}), report);
  std::list<std::string> dbs;
  B_Database::GetDbList(kServer, dbs);
  EXPECT_EQ(std::count(dbs.begin(), dbs.end(), "Demo"), 1);
}

// A seed cut short leaves "Demo" empty (its change rolled back); the next
// seed fills it instead of taking it for done.
TEST(DemoSeed, FillsADemonstrationDatabaseLeftEmpty) {
  // A server of its own keeps this apart from the "Demo" on LOCAL that the other tests use.
  // Creating the database without seeding it gives the empty state: "Demo" exists but holds no
  // models, so its existence alone must not stop the seed.
  ASSERT_EQ(Admin("create-server CUT"), 0);
  ASSERT_EQ(Admin("create-db CUT Demo"), 0);
  ASSERT_EQ(Admin("seed CUT"), 0);
  B_Database db;
  db.OpenDb("CUT", "Demo");
  std::list<B_Model> models;
  db.GetModels(models);
  EXPECT_EQ(models.size(), 2u);
  db.CloseDb();
}

}  // namespace
