/*
 * Checks the lookups around model types: which symbols they hold, which of them are listed, and
 * which layouts, attribute defaults and symbol rules apply. All tests share the tables of
 * ModelFixture, whose rows are partly out of order so that sorting by row or index shows in the
 * results. Single lookups answer 0 when something was found and 1 when not.
 */
#include "HandTables.h"

#include <gtest/gtest.h>

namespace {

HandTables ModelFixture() {
  HandTables h;
  h.modelTypes = {{1, {0}, {0}}, {2, {0}, {0}}, {3, {0}, {0}}, {4, {0}, {0}}};
  // 1 in group 1 (then listing group 15), 2 in group 13, 3 has none, 4 in group 12.
  h.modelTypeGroups = {{1, 10005, 1}, {13, 10005, 2}, {15, 10005, 1}, {23, 10005, 1},
                       {24, 10005, 1}, {12, 10005, 4}, {14, 10009, 4}};
  h.symbols = {{5, {0}, 2, 60, 0, 0}, {6, {0}, 2, 60, 0, 0}, {7, {0}, 3, 70, 0, 0}, {9, {0}, 2, 0, 0, 0}};
  // Kind 1 rows name a symbol and kind 2 rows a palette. In row order, model type 1 gets palette 1
  // at row 10, symbol 9 at row 20 and symbol 7 at row 30.
  h.modelSymbols = {{30, 1, 1, 7, 0, 7}, {10, 1, 2, 1, 0, 7}, {20, 1, 1, 9, 0, 0}, {40, 2, 2, 2, 0, 7}};
  h.paletteSymbols = {{3, 1, 6, 0}, {1, 1, 5, 0}, {2, 2, 9, 0}};
  h.symbolLayouts = {{1, 0, 0, 0, 1}, {2, 50, 0, 8, 0}, {3, 100, 0, 8, 2}, {4, 0, 100, 0, 0}};
  h.symbolLayoutGroups = {{2, 1}, {2, 2}, {2, 3}, {2, 4}};
  h.symbolAttrDefaults = {{60, 0, 1, 1, 1, 1}, {60, 6, 1, 2, 1, 2}, {60, 0, 1, 3, 1, 3}, {60, 0, 8, 4, 1, 4}};
  h.assigns = {{10009, 60, 10005, 1, 1, 0}, {10009, 60, 10005, 2, 1, -1}, {10009, 60, 10005, 3, 1, 0},
               {10009, 60, 10005, 4, 1, 0}};
  h.objTypes = {{70, {0}}, {60, {0}}};
  h.itemKinds = {{10005, {1990}}};
  h.symbolRules = {{1, 5, 0, 0, 1}, {2, 7, 1, 0, 0}, {3, 7, 0, 2, 0}};
  h.modelSymbolRules = {{1, 3}, {1, 2}, {1, 1}};
  return h;
}

}  // namespace

TEST(ModelOps, PaletteGroupsExpandAtTheirRowInPaletteRowOrder) {
  HandTables h = ModelFixture();
  YMethodOps& ops = h.Ops();
  // The 99 shows that results are appended. Row 10 expands to palette rows 1 and 3, symbols 5 and
  // 6, before rows 20 and 30 add 9 and 7. Symbol 9 is listed here although its usage of 0 makes
  // IsSymbolInModelType refuse it.
  ostk::list<long> l = {99};
  ops.GetModelSymbols(1, l);
  EXPECT_EQ(L(l), (std::vector<long>{99, 5, 6, 9, 7}));
  long row = -1, pal = -1;
  // A symbol that comes through a palette reports both the model row and the palette row; one
  // named directly reports palette row 0. A miss sets the model row to 0.
  EXPECT_EQ(ops.FindModelSymbol(1, 6, &row, &pal), 0);
  EXPECT_EQ(row, 10);
  EXPECT_EQ(pal, 3);
  EXPECT_EQ(ops.FindModelSymbol(1, 7, &row, &pal), 0);
  EXPECT_EQ(row, 30);
  EXPECT_EQ(pal, 0);
  EXPECT_EQ(ops.FindModelSymbol(1, 8, &row, &pal), 1);
  EXPECT_EQ(row, 0);
}

TEST(ModelOps, ModelTypeGroupsDecideWhatIsListed) {
  HandTables h = ModelFixture();
  YMethodOps& ops = h.Ops();
  ostk::list<long> types;
  ops.GetModelTypes(types);
  EXPECT_EQ(L(types), (std::vector<long>{1, 4})) << "group 13 and no group are not listed";
  ostk::list<long> groups;
  // Model type 1 has rows in groups 1, 15, 23 and 24, but just 15 and 23 come back here, while
  // GetModelTypeGroup below answers 1.
  EXPECT_EQ(ops.GetModelTypeGroups(1, &groups), 0);
  EXPECT_EQ(L(groups), (std::vector<long>{15, 23}));
  long g = -1;
  EXPECT_EQ(ops.GetModelTypeGroup(1, &g), 0);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(ops.GetModelTypeGroup(3, &g), 1);
  EXPECT_EQ(g, 1) << "untouched";
  // The answer follows the order of the wanted groups: 12 gives model type 4, then 1 gives model
  // type 1.
  ostk::list<long> wanted = {12, 1}, ofGroups;
  EXPECT_EQ(ops.GetModelTypesOfGroups(&wanted, &ofGroups), 0);
  EXPECT_EQ(L(ofGroups), (std::vector<long>{4, 1}));
  ostk::list<long> assignable;
  // Object type 60 has assignment rows for all four model types, but 2 and 3 are left out, as they
  // are from GetModelTypes.
  ops.GetAssignableModelTypes(60, assignable);
  EXPECT_EQ(L(assignable), (std::vector<long>{1, 4}));
  AssignRecord a{};
  EXPECT_EQ(ops.GetAssignment(60, 3, &a), 0) << "still found without a group";
  EXPECT_EQ(a.modelType, 3);
}

// A layout fits when its variant equals the wanted one or is 0. Layouts for any attribute step in
// only when none for the attribute fits: symbol 5 with attribute 8 and variant 1 gives layout 2
// alone, although 1 and 4 would fit that variant.
TEST(ModelOps, SymbolLayoutFullFallsBackToAnyAttributeLayouts) {
  HandTables h = ModelFixture();
  YMethodOps& ops = h.Ops();
  struct Case { long symbol, attr, variant, result; std::vector<long> want; };
  const Case cases[] = {
      {5, 8, 2, 0, {3, 2}},  // layouts of a group come in index order
      {5, 8, 1, 0, {2}},
      {5, 77, 1, 0, {1, 4}},  // no layout for 77: the layouts for any attribute
      {5, 77, 2, 0, {4}},
      {7, 8, 1, 1, {}},       // group 3 has no layouts
      {8, 8, 1, 1, {}},       // no such symbol
  };
  for (const Case& c : cases) {
    ostk::list<long> l;
    EXPECT_EQ(ops.GetSymbolLayoutFull(c.symbol, c.attr, c.variant, &l), c.result) << c.symbol << "/" << c.attr;
    EXPECT_EQ(L(l), c.want) << c.symbol << "/" << c.attr << "/" << c.variant;
  }
}

TEST(ModelOps, ModelSymbolPropsPreferTheSymbolsRowElseTheLastAnySymbolRow) {
  HandTables h = ModelFixture();
  YMethodOps& ops = h.Ops();
  SymbolAttrDefaultRecord r{};
  // Symbol 6 has a row of its own, which wins even though a row for any symbol follows it. Symbol
  // 5 has none, so the later of the two any-symbol rows for attribute 1 applies and gives 3.
  ASSERT_EQ(ops.GetModelSymbolProps(60, 6, 1, &r), 0);
  EXPECT_EQ(r.pass4, 2);
  ASSERT_EQ(ops.GetModelSymbolProps(60, 5, 1, &r), 0);
  EXPECT_EQ(r.pass4, 3);
  EXPECT_EQ(ops.GetModelSymbolProps(70, 7, 1, &r), 1);
}

TEST(ModelOps, IsSymbolInModelTypeHonoursUsageAndPalettes) {
  HandTables h = ModelFixture();
  YMethodOps& ops = h.Ops();
  struct Case { long symbol, model, result; };
  const Case cases[] = {{7, 1, 0}, {5, 1, 0}, {9, 1, 1},  // usage 0 keeps symbol 9 out
                        {9, 2, 0},                        // ... but palette 2 of model 2 holds it
                        {5, 2, 1}};                       // palette 1 belongs to another model type
  for (const Case& c : cases) EXPECT_EQ(ops.IsSymbolInModelType(c.symbol, c.model), c.result) << c.symbol;
}

// GetSymbols must take its candidates from the overridable GetModelSymbols, so that a derived
// class narrowing that list narrows this answer too.
TEST(ModelOps, SymbolsOfAnObjectTypeGoThroughTheVirtualModelSymbols) {
  struct Narrowed : YMethodOps {
    using YMethodOps::YMethodOps;
    void GetModelSymbols(long, ostk::list<long>& out) override { out.push_back(6); }
  };
  HandTables h = ModelFixture();
  // Called for its effect on h: the lines below use h.tables, h.indexes and h.ops.
  h.Ops();
  Narrowed narrowed(h.tables, h.indexes);
  ostk::list<long> full, narrow;
  EXPECT_EQ(h.ops->GetSymbols(1, 60, &full), 0);
  EXPECT_EQ(L(full), (std::vector<long>{5, 6}));
  EXPECT_EQ(narrowed.GetSymbols(1, 60, &narrow), 0);
  EXPECT_EQ(L(narrow), (std::vector<long>{6}));
}

TEST(ModelOps, SymbolRulesInIndexOrder) {
  HandTables h = ModelFixture();
  YMethodOps& ops = h.Ops();
  ostk::list<long> ids;
  EXPECT_EQ(ops.GetModelSymbolRules(1, &ids), 0);
  // 3, 1, 2 is neither the order of the rule ids nor that of the modelSymbolRules rows, which is
  // 3, 2, 1.
  EXPECT_EQ(L(ids), (std::vector<long>{3, 1, 2}));
  SymbolRuleRecord r{};
  ASSERT_EQ(ops.FindSymbolRule(1, 7, &r), 0);
  EXPECT_EQ(r.ruleId, 3) << "the first rule for the symbol in index order";
  ItemKindRecord k{};
  EXPECT_EQ(ops.GetItemKindName(10005, &k), 0);
  // No texts have been loaded, so the name still holds its string id.
  EXPECT_EQ(k.name.Id(), 1990);
  EXPECT_EQ(ops.GetItemKindName(10013, &k), 1);
}
