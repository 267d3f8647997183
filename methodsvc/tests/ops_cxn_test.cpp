/*
 * Checks how connection types, styles, occurrence rules and target symbols are looked up for a
 * pair of symbols in a model type. The tests start from the tables of CxnFixture, add style rows
 * that tie a connection rule to a source and target symbol, and admit those rows to model type 1
 * before calling Ops(). A style row with 0 at an end leaves that end open, and the rule's object
 * types then decide whether it fits. The expected values pin down which row wins, how results are
 * ordered and what the outputs hold when nothing is found.
 */
#include "HandTables.h"

#include <gtest/gtest.h>

namespace {

// Symbols 5, 6 draw object type 60; 7 draws 70; 8 draws 80.
// Rules: 1 = type 100 from 70 to 60; 2 = type 200 from 70 to 60; 3 = type 300 from 80 to 60.
HandTables CxnFixture() {
  HandTables h;
  h.symbols = {{5, {0}, 1, 60, 0, 0}, {6, {0}, 1, 60, 0, 0}, {7, {0}, 1, 70, 0, 0}, {8, {0}, 1, 80, 0, 0}};
  h.cxnRules = {{1, 100, 70, 60}, {2, 200, 70, 60}, {3, 300, 80, 60}};
  h.lineStyles = {{1, 0, 1, 0, 0, 61}};
  return h;
}

// Admits style rows directly (kind 1) with state 0, the state that lets a direct row into
// ModelRuleSet. Ids go on from the current table size, so two calls on an empty table give rows 1
// and 2.
void Admit(HandTables& h, int32_t model, std::initializer_list<int32_t> styleRows) {
  int32_t id = int32_t(h.modelCxnRules.size()) + 1;
  for (int32_t s : styleRows) h.modelCxnRules.push_back({id++, model, 1, s, 0, 7});
}

}  // namespace

TEST(CxnOps, RuleSetTakesStateZeroRowsAndWholeGroupsSortedUnique) {
  HandTables h = CxnFixture();
  // Direct rows 30 and 12 have state 0 and count; 20 and 21 have states -1 and 1 and drop out, and
  // 99 belongs to model type 2. The kind 2 row names group 9, which brings in 30 and 11 despite
  // its state -1. 30 therefore arrives twice but is expected once, and 50 stays out with group 8.
  h.modelCxnRules = {{1, 1, 1, 30, 0, 7}, {2, 1, 1, 20, -1, 7}, {3, 1, 1, 21, 1, 7},
                     {4, 1, 2, 9, -1, 7}, {5, 1, 1, 12, 0, 7},  {6, 2, 1, 99, 0, 7}};
  h.cxnRuleGroups = {{1, 9, 30}, {2, 9, 11}, {3, 8, 50}};
  YMethodOps& ops = h.Ops();
  EXPECT_EQ(ops.ModelRuleSet(1), (std::vector<int32_t>{11, 12, 30}));
}

TEST(CxnOps, GetCxnTypesExactRowsIgnoreObjectTypesLooseRowsCompareThem) {
  HandTables h = CxnFixture();
  // Row 10 fixes both ends, row 11 leaves both open and row 12 leaves the source open. For 7 to 5,
  // row 10 misses the target, row 12 wants 6, and row 11 fits through rule 2 (70 to 60), which
  // gives 200.
  h.cxnRuleStyles = {{10, 1, 7, 6, 1}, {11, 2, 0, 0, 1}, {12, 3, 0, 6, 1}};
  Admit(h, 1, {10, 11, 12});
  YMethodOps& ops = h.Ops();
  struct Case { long s, t, os, ot; std::vector<long> want; };
  const Case cases[] = {
      {7, 6, 70, 60, {100, 200}},  // exact row 10 plus loose row 11
      {7, 6, 1, 2, {100}},         // exact row counts although the object types differ
      {7, 5, 70, 60, {200}},       // only the loose row
      {8, 6, 80, 60, {300}},       // row 12 fixes only the target; rule 2 wants source 70
  };
  for (const Case& c : cases) {
    ostk::list<long> l;
    ops.GetCxnTypes(1, c.s, c.t, c.os, c.ot, l);
    EXPECT_EQ(L(l), c.want) << c.s << "->" << c.t;
  }
  // The list starts with entries of its own: the call adds 100 and 200 to them and leaves the
  // whole list sorted, not just its own part.
  ostk::list<long> viaSymbols = {300, 50};
  ops.GetCxnTypesForSymbols(1, 7, 6, viaSymbols);
  EXPECT_EQ(L(viaSymbols), (std::vector<long>{50, 100, 200, 300}));
  ostk::list<long> unknown;
  ops.GetCxnTypesForSymbols(1, 9, 6, unknown);
  EXPECT_TRUE(unknown.empty()) << "a symbol without a row has no object type";
}

// A row naming both symbols beats the others wherever it stands. Among rows with one open end the
// last wins, and among rows with both ends open the first. The result is 0 when a style was found
// and 1 when not.
TEST(CxnOps, GetCxnRuleStyleExactWinsThenLastOneEndedThenFirstOpen) {
  struct Case {
    std::vector<CxnRuleStyleRecord> rows;
    long s, t, result, style;
  };
  const Case cases[] = {
      {{{1, 1, 7, 0, 3}, {2, 1, 7, 6, 4}}, 7, 6, 0, 4},   // exact row
      {{{1, 1, 7, 0, 3}, {2, 1, 7, 6, 4}}, 7, 5, 0, 3},   // 5 shares 6's object type
      {{{1, 1, 7, 0, 3}, {2, 1, 0, 6, 4}}, 7, 6, 0, 4},   // the later one-ended row wins
      {{{1, 1, 0, 6, 4}, {2, 1, 7, 0, 3}}, 7, 6, 0, 3},
      {{{1, 1, 0, 0, 8}, {2, 1, 0, 0, 9}}, 7, 6, 0, 8},   // the first open row
      {{{1, 1, 7, 0, 3}, {2, 1, 0, 0, 9}}, 7, 6, 0, 3},   // an open row never overwrites
      {{{1, 2, 7, 6, 4}}, 7, 6, 1, -1},                   // rows of another rule do not count
  };
  for (const Case& c : cases) {
    HandTables h = CxnFixture();
    h.cxnRuleStyles = c.rows;
    // All rows are admitted, so the outcome of a case depends on their ends, their order and their
    // rule alone.
    for (auto& r : h.cxnRuleStyles) Admit(h, 1, {r.styleRowId});
    YMethodOps& ops = h.Ops();
    // Reset for each case, so that the expected -1 proves a failed lookup leaves the output alone.
    long style = -1;
    EXPECT_EQ(ops.GetCxnRuleStyle(1, c.s, c.t, 100, &style), c.result);
    EXPECT_EQ(style, c.style);
  }
  HandTables h = CxnFixture();
  h.cxnRuleStyles = {{1, 1, 7, 6, 4}};
  Admit(h, 1, {1});
  long style = -1;
  EXPECT_EQ(h.Ops().GetCxnRuleStyle(1, 7, 6, 999, &style), 1) << "no rule for the connection type";
}

TEST(CxnOps, GetCxnOccRuleIgnoresStyleRowsOfOtherConnectionTypes) {
  HandTables h = CxnFixture();
  // Occurrence rule 500 hangs on style row 10 and 501 on row 11. The connection type picks the
  // rows first: type 100 leaves only the open row 11, hence 501, while type 200 leaves row 10,
  // hence 500.
  h.cxnRuleStyles = {{10, 2, 7, 6, 1}, {11, 1, 0, 0, 1}};
  Admit(h, 1, {10, 11});
  h.cxnOccRules = {{500, 10, 1, 1, 1}, {501, 11, 2, 2, 2}};
  h.modelCxnOccRules = {{1, 500}, {1, 501}};
  YMethodOps& ops = h.Ops();
  CxnOccRuleRecord r{};
  ASSERT_EQ(ops.GetCxnOccRule(1, 7, 6, 100, &r), 0);
  EXPECT_EQ(r.ruleId, 501) << "row 10 matches exactly but belongs to type 200";
  ASSERT_EQ(ops.GetCxnOccRule(1, 7, 6, 200, &r), 0);
  EXPECT_EQ(r.ruleId, 500);
  // Rule 3, the one for type 300, has no style row here, so the call answers 1 and must not write
  // to the record.
  CxnOccRuleRecord untouched{-1, -1, -1, -1, -1};
  EXPECT_EQ(ops.GetCxnOccRule(1, 7, 6, 300, &untouched), 1);
  EXPECT_EQ(untouched.ruleId, -1);
}

TEST(CxnOps, ValidDestSymbolsSortedUniqueAndEmptyForAnUnadmittedSource) {
  HandTables h = CxnFixture();
  h.cxnRuleStyles = {{10, 1, 7, 8, 1}, {11, 2, 0, 6, 1}, {12, 3, 8, 0, 1}};
  Admit(h, 1, {10, 11, 12});
  YMethodOps& ops = h.Ops();
  // 8 is already in the list and is also the target named by row 10, yet it must appear once.
  ostk::list<long> l = {8};
  EXPECT_EQ(ops.GetValidDestSymbols(1, 7, 70, &l), 0);
  EXPECT_EQ(L(l), (std::vector<long>{5, 6, 8})) << "row 11 admits every symbol of object type 60";
  ostk::list<long> none;
  // Symbol 5 has object type 60, which no rule takes as source. That is an empty answer with
  // result 0, not a failure.
  EXPECT_EQ(ops.GetValidDestSymbols(1, 5, 60, &none), 0);
  EXPECT_TRUE(none.empty());
}

TEST(CxnOps, ValidCxnTypesForObjsBuildsSortedTriples) {
  HandTables h = CxnFixture();
  h.cxnRuleStyles = {{10, 1, 7, 6, 1}, {11, 2, 0, 0, 1}};
  Admit(h, 1, {10, 11});
  YMethodOps& ops = h.Ops();
  // Triples are type, source, target, and are sorted in that order. Only 7 has the source type 70
  // that rules 1 and 2 want: row 10 gives 100 for 7 to 6, and the open row 11 gives 200 for 7 to 5
  // and 7 to 6.
  ostk::list<long> symbols = {5, 6, 7}, objTypes = {60, 70};
  ostk::list<CxnTriple> out;
  EXPECT_EQ(ops.GetValidCxnTypesForObjs(1, &symbols, &objTypes, &out), 0);
  const std::vector<CxnTriple> want = {{100, 7, 6}, {200, 7, 5}, {200, 7, 6}};
  EXPECT_EQ(std::vector<CxnTriple>(out.begin(), out.end()), want);
}

TEST(CxnOps, ModelCxnRuleListKeepsStatesAndOrder) {
  HandTables h = CxnFixture();
  h.cxnRuleStyles = {{10, 1, 7, 6, 1}, {11, 2, 0, 0, 1}, {12, 2, 0, 5, 1}};
  // The pairs are type and state, one for each matching style row, neither sorted nor merged. Row
  // 11 gives 200 with -1; group 4 passes its own state 1 on to row 10, giving 100 with 1; the
  // direct row 10 then gives 100 with 0.
  h.modelCxnRules = {{1, 1, 1, 11, -1, 7}, {2, 1, 2, 4, 1, 7}, {3, 1, 1, 10, 0, 7}};
  h.cxnRuleGroups = {{1, 4, 12}, {2, 4, 10}};
  YMethodOps& ops = h.Ops();
  ostk::list<CxnPair> out;
  EXPECT_EQ(ops.GetModelCxnRuleList(1, 6, 70, 60, &out), 0);
  const std::vector<CxnPair> want = {{200, -1}, {100, 1}, {100, 0}};
  EXPECT_EQ(std::vector<CxnPair>(out.begin(), out.end()), want) << "row 12 targets 5, not 6";
  EXPECT_EQ(ops.ModelRuleSet(1), (std::vector<int32_t>{10, 12})) << "a group row counts whatever its state";
}
