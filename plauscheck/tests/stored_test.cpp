// Every typed attribute value of a test database shown as its text.
#include <memory>
#include <string>

#include <modeldb.h>

#include "Checker.h"

using namespace plausi_test;

namespace {

// Stores one value per attribute type in a real test database and checks the text the checker
// makes of it. Each test gets its own database with a single object definition, and values that
// need a typed handle are built by Make. GetAttrValueText looks up the type's name and data type
// in the method, then reads the value accordingly; it answers 0 on success and 1 on failure. The
// expected texts are in en-US, the default locale of Checker.
class StoredValues : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts across tests, so each one creates a server under a name not used before.
    static int n = 0;
    server = "plausi" + std::to_string(++n);
    B_Database::CreateSrv(server.c_str(), "Plausi-Test-Passphrase");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    // 1033 is 0x0409 in decimal, the same locale the checkers use.
    en = root.GetLanguage(1033, 0);
    def = db->CreateObjDef(18, root.RootGroup(0));
  }

  // A value of an attribute type, set through its typed handle.
  template <class Typed, class Set>
  B_AttrDef Make(long attrType, int dataType, Set&& set) {
    B_AttrDef v = def.CreateAttrDef(attrType, en, dataType);
    Typed typed(v);
    set(typed);
    typed.Store();
    // Looked up again after storing, so the test gets the value as the database returns it and not
    // the handle used to set it.
    return def.FindAttrDef(attrType, en);
  }

  std::string server;
  // Declared before the language and the object definition, so those handles are destroyed while
  // the database still exists.
  std::unique_ptr<B_Database> db;
  B_Language en;
  B_ObjDef def;
};

TEST_F(StoredValues, AreShownAsTextByTheirDataType) {
  std::list<std::pair<B_AttrDef, std::string>> cases;
  cases.emplace_back(def.CreateAttrTextDef(kText, en, "Check order"), "Check order");
  // A value other than 0 and 1 is still shown as 1.
  cases.emplace_back(Make<B_AttrLongDef>(kBool, kAttrLong, [](auto& t) { t.Value(5); }), "1");
  cases.emplace_back(Make<B_AttrLongDef>(kColour, kAttrLong, [](auto& t) { t.Value(8); }), "green");
  cases.emplace_back(def.CreateAttrTextDef(kMulti, en, "two\nlines"), "two\nlines");
  cases.emplace_back(Make<B_AttrLongDef>(kCount, kAttrLong, [](auto& t) { t.Value(-1234567); }), "-1,234,567");
  // Above the upper bound of 100, but showing a stored value does not fail on its range.
  cases.emplace_back(Make<B_AttrLongDef>(kPercent, kAttrLong, [](auto& t) { t.Value(150); }), "150");
  cases.emplace_back(Make<B_AttrDoubleDef>(kWeight, kAttrDouble, [](auto& t) { t.Value(2.5); }), "2.50");
  // Rounding to two decimals lifts 99.999 to 100.00.
  cases.emplace_back(Make<B_AttrDoubleDef>(kShare, kAttrDouble, [](auto& t) { t.Value(99.999); }), "100.00");
  cases.emplace_back(Make<B_AttrDateDef>(kDue, kAttrDate, [](auto& t) { t.Value(os_date(2, 29, 2000)); }),
                     "2/29/2000");
  cases.emplace_back(Make<B_AttrTimeDef>(kAt, kAttrTime, [](auto& t) { t.Value(os_time(13, 5, 9)); }),
                     "1:05:09 PM");
  cases.emplace_back(Make<B_AttrTimeAndDateDef>(kStamp, kAttrTimeAndDate,
                                                [](auto& t) {
                                                  t.Value(os_time_and_date(os_time(8, 0, 0), os_date(10, 20, 1995)));
                                                }),
                     "10/20/1995 8:00:00 AM");
  // 381 days are 364 for a year, 14 for two weeks and 3 more.
  cases.emplace_back(
      Make<B_AttrPeriodDef>(kSpan, kAttrPeriod, [](auto& t) { t.Value(os_time_period(381, 4, 5, 6)); }),
      "00010203040506");
  // The path is shown as stored, although no such file exists.
  cases.emplace_back(def.CreateAttrTextDef(kDoc, en, "/no/such/file.doc"), "/no/such/file.doc");
  cases.emplace_back(Make<B_AttrDoubleAndLongDef>(kDistance, kAttrDoubleAndLong, [](auto& t) { t.Value(12.5, 26); }),
                     "12.50 km");
  cases.emplace_back(Make<B_AttrDoubleAndLongDef>(kItemType, kAttrDoubleAndLong, [](auto& t) { t.Value(10008, 3); }),
                     "activates");  // the stored pair decides, not the owner
  for (auto& [value, shown] : cases) {
    Checker k;
    // Both texts start filled, so a call that reported success without writing would be caught.
    CString name = "old", text = "old";
    EXPECT_EQ(k.core.GetAttrValueText(&value, &name, &text), 0) << shown;
    EXPECT_STREQ(name, k.method.attrTypeNames[value.AttrTypeNum()].c_str());
    EXPECT_STREQ(text, shown.c_str());
  }
}

TEST_F(StoredValues, OfOtherTypesShowTheDatabasesOwnText) {
  B_AttrDef v = def.CreateAttrTextDef(kOther, en, "as stored");
  Checker k;
  CString name, text;
  EXPECT_EQ(k.core.GetAttrValueText(&v, &name, &text), 0);
  EXPECT_STREQ(text, v.ValueAsString().c_str());
  // The literal is compared as well, since two empty texts would satisfy the line above.
  EXPECT_STREQ(text, "as stored");
}

TEST_F(StoredValues, FailWithoutTypeOrMethod) {
  B_AttrDef unknownType = def.CreateAttrTextDef(kNoType, en, "x");
  Checker k;
  CString name, text;
  EXPECT_EQ(k.core.GetAttrValueText(&unknownType, &name, &text), 1);
  EXPECT_STREQ(name, "Type 140");  // written before the data type is looked at
  B_AttrDef notInMethod = def.CreateAttrTextDef(999, en, "x");
  // Here the method does not know the attribute type at all, whereas the type before still had a
  // name.
  EXPECT_EQ(k.core.GetAttrValueText(&notInMethod, &name, &text), 1);
  // A value of another data type than the method says: the database refuses to read it.
  B_AttrDef wrongKind = def.CreateAttrTextDef(kCount, en, "not a number");
  EXPECT_EQ(k.core.GetAttrValueText(&wrongKind, &name, &text), 1);
  YPlausiCore fresh;
  B_AttrDef v = def.CreateAttrTextDef(kText, en, "x");
  // Without a context there is no method to ask, so even a plain text value cannot be shown.
  EXPECT_EQ(fresh.GetAttrValueText(&v, &name, &text), 1);
}

}  // namespace
