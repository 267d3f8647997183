// Filters in the configuration database.
#include "fixture.h"

using namespace modeldb_test;

class Filters : public DbTest {};

TEST_F(Filters, StoredUnderTheUpperCaseKeyWithSetsAndTexts) {
  // The key carries SQL after a semicolon. It must stay plain text, since a key that ran as a
  // statement would drop the table the later lookups and GetFilters read.
  B_Filter f = root.CreateFilter("Sales; DROP TABLE filters");
  EXPECT_EQ(f.Key(), "SALES; DROP TABLE FILTERS");
  // This key differs only in case, so it folds to the same upper-case key and is refused.
  EXPECT_EQ(ErrorCode([&] { root.CreateFilter("sales; drop table filters"); }), ex_Db::AlreadyExists);
  f.CreateAttrTextDef(1, en, "Sales");
  f.CreateAttrTextDef(2, de, "Vertrieb");

  B_ConfDBData in;
  in.fullMethod = 1;
  in.modelTypes = {3, 1};
  in.objTypes = {9};
  in.assigns = {{2, 35}};
  // The last number of each entry in symbols, cxns and attrs comes back as orderNum (3, 5 and 4),
  // and the second number in assigns as modelType 35.
  in.symbols = {{5, 7, 3}};
  in.cxns = {{1, 2, 3, 4, 5}};
  in.attrs = {{10, 10009, 1, 4}};
  f.WriteConf(in);
  B_ConfDBData before;
  root.GetFilter("SALES; drop table FILTERS", 0).ReadConf(before);
  EXPECT_TRUE(before.modelTypes.empty());  // not yet stored
  f.Store();

  B_ConfDBData out;
  out.objTypes = {42};  // replaced by what is stored
  root.GetFilter("sales; drop table filters", 0).ReadConf(out);
  EXPECT_EQ(out.key, "SALES; DROP TABLE FILTERS");
  EXPECT_EQ(out.fullMethod, 1);
  EXPECT_EQ(out.modelTypes, (std::set<long>{1, 3}));
  EXPECT_EQ(out.objTypes, (std::set<long>{9}));
  ASSERT_EQ(out.symbols.size(), 1u);
  EXPECT_EQ(out.symbols.begin()->orderNum, 3);
  ASSERT_EQ(out.cxns.size(), 1u);
  EXPECT_EQ(out.cxns.begin()->orderNum, 5);
  EXPECT_EQ(out.attrs.begin()->orderNum, 4);
  EXPECT_EQ(out.assigns.begin()->modelType, 35);

  std::list<B_Filter> all;
  EXPECT_EQ(root.GetFilters(all, 0), 1);
  std::list<B_AttrDef> texts;
  EXPECT_EQ(f.GetAttrDefs(texts, {1, 2}, {en, de}, 0), 2);

  // Taken before the delete, so that reading it afterwards shows the filter's texts go with the
  // filter.
  B_AttrDef text = texts.front();
  f.Delete();
  EXPECT_EQ(ErrorCode([&] { root.GetFilter("SALES; DROP TABLE FILTERS", 0); }), ex_Db::MissingFilter);
  EXPECT_EQ(ErrorCode([&] { text.ValueAsString(); }), ex_Db::ObjectDeleted);
  all.clear();
  EXPECT_EQ(root.GetFilters(all, 0), 0);
}

TEST_F(Filters, MissingKeyThrows) {
  EXPECT_EQ(ErrorCode([&] { root.GetFilter("NOPE", 0); }), ex_Db::MissingFilter);
  EXPECT_EQ(ErrorCode([&] { root.CreateFilter(""); }), ex_Db::BadArgument);
}
