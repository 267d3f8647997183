// The shipped method: the tables given in full, the rows other components
// name, and the shape of the indexes over them.
#include "MethodIndexes.h"
#include "MethodOps.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The test framework makes a new fixture object for each test, so ops is new each time, while the
// indexes are a function static and are built only once for all of them.
struct Shipped : ::testing::Test {
  static MethodIndexes& Indexes() {
    static MethodIndexes ix = [] {
      MethodIndexes i;
      i.Build(ShippedMethodTables());
      return i;
    }();
    return ix;
  }
  const MethodTables& t = ShippedMethodTables();
  YMethodOps ops{ShippedMethodTables(), Indexes()};
};

// Turns each row into an array of numbers, so that one comparison covers the row count, the row
// order and every chosen cell. Callers name R and N explicitly, because a lambda does not convert
// to a function pointer during template deduction.
template <class R, size_t N>
std::vector<std::array<long, N>> Cells(const MethTable<R>& table, std::array<long, N> (*cells)(const R&)) {
  std::vector<std::array<long, N>> out;
  for (const R& r : table) out.push_back(cells(r));
  return out;
}

}  // namespace

TEST_F(Shipped, TablesGivenInFull) {
  using A2 = std::array<long, 2>;
  // Each pair is the kind's code and its name id. The codes are in no numeric order, but the name
  // ids run on without a gap from 1990 to 2003, so a moved row shows up as well as a changed one.
  const std::vector<A2> kinds = {{10005, 1990}, {10009, 1991}, {10008, 1992}, {10003, 1993}, {10004, 1994},
                                 {10002, 1995}, {10006, 1996}, {10007, 1997}, {9, 1998},     {10001, 1999},
                                 {10010, 2000}, {10011, 2001}, {60002, 2002}, {10012, 2003}};
  EXPECT_EQ((Cells<ItemKindRecord, 2>(t.itemKinds, [](const ItemKindRecord& r) { return A2{r.code, r.name.Id()}; })),
            kinds);
  // The data-type rows as the method defines them: number, name id, code.
  struct DataTypeRow { long number, nameId; const char* code; };
  const DataTypeRow dataTypes[] = {{1, 0, "1"},   {2, 1, "2"},   {3, 2, "2"},   {4, 3, "1"},
                                   {5, 4, "3"},   {6, 5, "3"},   {7, 6, "3"},   {8, 7, "3"},
                                   {9, 8, "4"},   {10, 9, "4"},  {11, 10, "4"}, {12, 11, "4"},
                                   {13, 12, "5"}, {14, 13, "6"}, {15, 14, "7"}, {16, 15, "8"}};
  // Has to stop the test on a mismatch, because the loop below indexes the shipped table up to the
  // length of the hand-written one.
  ASSERT_EQ(t.dataTypes.count, std::size(dataTypes));
  for (size_t i = 0; i < std::size(dataTypes); ++i) {
    EXPECT_EQ(t.dataTypes[i].number, dataTypes[i].number);
    EXPECT_EQ(t.dataTypes[i].name.Id(), dataTypes[i].nameId);
    // The codes are C strings, so their text is compared; EXPECT_EQ would compare the two
    // pointers.
    EXPECT_STREQ(t.dataTypes[i].code, dataTypes[i].code) << "data type " << dataTypes[i].number;
  }
  using A6 = std::array<long, 6>;
  const std::vector<A6> styles = {
      {1, 0, 1, 0, 0, 61},  {2, 0, 1, 0, 0, 0},   {3, 0, 1, 0, 154, 0},        {4, 0, 1, 2, 0, 61},
      {5, 0, 1, 0, 0, 0},   {6, 0, 1, 0, 61, 81}, {7, 0, 0, 0, 61, 0},         {8, 0, 1, 0, 81, 81},
      {9, 0, 0, 2, 0, 0},   {10, 0, 0, 2, 0, 61}, {11, 0, 1, 0, 0, 61},        {12, 0, 0, 0, 0, 80},
      {13, 0, 0, 4, 0, 0},  {14, 0, 1, 0, 0, 61}, {15, 0, 1, 0, 61, 61},       {16, 16711680, 5, 0, 0, 0},
      {17, 0, 5, 0, 0, 61}, {18, 0, 1, 2, 0, 0},  {19, 255, 1, 2, 0, 0},       {20, 0, 1, 0, 400, 0}};
  // Fixes the column order of the rows above: style id, color, width, pen style, source mark,
  // target mark.
  auto styleCells = [](const LineStyleRecord& r) {
    return A6{r.styleId, r.color, r.width, r.penStyle, r.sourceMark, r.targetMark};
  };
  EXPECT_EQ((Cells<LineStyleRecord, 6>(t.lineStyles, styleCells)), styles);
  using A5 = std::array<long, 5>;
  // A connection type can have several rows, such as 105 with attribute types 41, 40 and 42, so
  // neither column alone identifies a row. The comparison also fixes their order.
  const std::vector<A5> aux = {
      {198, 1, 1, 0, 0},   {265, 143, 1, 0, 0}, {296, 25, 1, 0, 0},  {296, 1, 1, 0, 0},   {297, 1, 1, 0, 0},
      {304, 1, 1, 0, 0},   {103, 26, 1, 1, 0},  {104, 1, 1, 1, 0},   {135, 1, 1, 1, 0},   {135, 279, 1, 1, 0},
      {194, 1, 1, 1, 0},   {202, 1, 1, 1, 0},   {236, 1, 1, 1, 0},   {250, 1, 1, 1, 0},   {296, 389, 1, 2, 5},
      {105, 41, 2, 1, 2},  {105, 40, 2, 1, 2},  {106, 41, 2, 1, 2},  {106, 40, 2, 1, 2},  {107, 41, 2, 1, 2},
      {107, 40, 2, 1, 2},  {189, 141, 2, 1, 2}, {194, 149, 2, 1, 2}, {194, 279, 3, 1, 0}, {189, 142, 3, 1, 1},
      {204, 156, 4, 0, 0}, {194, 151, 4, 1, 3}, {186, 143, 6, 1, 0}, {105, 42, 8, 1, 2},  {106, 42, 8, 1, 2},
      {107, 42, 8, 1, 2},  {186, 141, 8, 1, 2}, {194, 150, 8, 1, 2}, {135, 28, 9, 1, 0},  {416, 979, 2, 1, 2}};
  auto auxCells = [](const CxnAuxRecord& r) { return A5{r.cxnType, r.attrType, r.pass3, r.pass4, r.pass5}; };
  EXPECT_EQ((Cells<CxnAuxRecord, 5>(t.cxnAux, auxCells)), aux);
  ASSERT_EQ(t.attrRanges.count, 1u);
  EXPECT_EQ(t.attrRanges[0].attrType, 199);
  EXPECT_EQ(t.attrRanges[0].maximum2, 100);
  ASSERT_EQ(t.namedGroups.count, 25u);
  // Numbers and name ids both rise by one per row: row 0 has number 1 and name 2742, row 24 has
  // number 25 and name 2766. The neighbouring tables checked below use ids on either side of that
  // range, 2741 and 2768.
  for (size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(t.namedGroups[i].number, long(i + 1));
    EXPECT_EQ(t.namedGroups[i].name.Id(), 2742 + long(i));
    EXPECT_EQ(t.namedGroups[i].reserved, 0);
  }
  ASSERT_EQ(t.auxNames.count, 2u);
  EXPECT_EQ(t.auxNames[1].name.Id(), 2768);
  ASSERT_EQ(t.objRelations.count, 2u);
  EXPECT_EQ(t.objRelations[1].name.Id(), 2741);
  EXPECT_EQ(t.objRelations[1].kind2, 10009);
}

TEST_F(Shipped, IndexesOverTheShippedTables) {
  EXPECT_EQ(Indexes()[IX_MODELCXNOCC_MODEL].Count(), 5308u);
  // The bucket count follows from the growth rule that the LookupIndex test pins with the same
  // 5308 entries. A changed number of rows can alter the first figure and leave this one as it is.
  EXPECT_EQ(Indexes()[IX_MODELCXNOCC_MODEL].BucketCount(), 13055u);
  // The table has 2796 allocation rows, so most of them share their number with an earlier row and
  // are not reachable through this index.
  EXPECT_EQ(Indexes()[IX_ATTRALLOC_ITEM].Count(), 759u) << "one entry per distinct allocated number";
  std::set<long> from, to;
  for (const AttrTypeLinkRow& l : t.attrTypeLinks) {
    // The second member of the insert result is false for a repeated key. Each of the 616 rows
    // thus has its own source type, while together they point to only 92 different targets.
    EXPECT_TRUE(from.insert(l.attrType).second) << l.attrType << " links twice";
    to.insert(l.linkedAttrType);
  }
  EXPECT_EQ(t.attrTypeLinks.count, 616u);
  EXPECT_EQ(to.size(), 92u);
  ostk::list<long> linkedBy;
  ASSERT_EQ(ops.GetAttrTypeLinkedBy(2, &linkedBy), 0);
  EXPECT_NE(std::find(linkedBy.begin(), linkedBy.end(), 12), linkedBy.end()) << "the short description qualifies it";
  AttrAllocRecord first{};
  ASSERT_EQ(ops.GetAttrAlloc(1, &first), 0);
  // The plain walk finds the expected row without using the index. The break matters: without it,
  // later rows with item 1 would be compared as well and would fail, having other allocation ids.
  for (const AttrAllocRecord& a : t.attrAllocs)
    if (a.item == 1) {
      EXPECT_EQ(first.allocId, a.allocId) << "the first row in table order";
      break;
    }
  CxnOccRuleRecord occ{};
  ASSERT_EQ(ops.GetCxnOccRuleRow(3159, &occ), 0);
  // This rule id occurs in two rows, and the look-up by id must give the earlier one. Only pass3
  // is compared to tell them apart.
  for (const CxnOccRuleRecord& r : t.cxnOccRules)
    if (r.ruleId == 3159) {
      EXPECT_EQ(occ.pass3, r.pass3) << "the first of the two rows";
      break;
    }
}

TEST_F(Shipped, RowsTheSystemNames) {
  AttrTypeRecord at{};
  ASSERT_EQ(ops.GetAttrType(57, &at), 0);
  EXPECT_EQ(at.dataType, 15);
  EXPECT_EQ(at.unitAttrType, 70);
  EXPECT_EQ(at.baseUnitValue, 25);
  AttrValueRecord v{};
  ASSERT_EQ(ops.GetAttrValue(27, &v), 0);
  EXPECT_EQ(v.factor, 1000000);
  SymbolRecord s{};
  ASSERT_EQ(ops.GetSymbol(1, &s), 0);
  EXPECT_EQ(s.objType, 18);
  ASSERT_EQ(ops.GetSymbol(102, &s), 0);
  EXPECT_EQ(s.objType, 0);
  ostk::list<long> none;
  EXPECT_EQ(ops.GetSymbols(1, 0, &none), 1) << "symbols of object type 0 belong to no object type";
  CxnRuleRecord rule{};
  ASSERT_EQ(ops.GetCxnRuleRow(541, &rule), 0);
  EXPECT_EQ(rule.cxnType, 78);
  long style = 0;
  EXPECT_EQ(ops.GetCxnRuleStyle(1, 2, 4, 10, &style), 0) << "a unit carries out a function in a process chain";
  AttrRangeRecord range{};
  EXPECT_EQ(ops.GetAttrRange(199, &range), 0);
  // The range table holds a single row, for attribute type 199, so any other type gives 1.
  EXPECT_EQ(ops.GetAttrRange(57, &range), 1);
  long count = 0;
  ops.GetAttrAllocCount(&count);
  // Counts table rows, not the distinct numbers, of which the index holds 759.
  EXPECT_EQ(count, 2796);
  ostk::list<long> objTypes;
  ops.GetObjTypes(objTypes);
  // There are 181 object types, yet the last one is number 190, so the numbers have gaps and a
  // count must not be used as the highest number.
  EXPECT_EQ(objTypes.size(), 181u);
  ostk::list<long> dest;
  ops.GetValidDestSymbols(1, 1, 18, &dest);
  EXPECT_NE(std::find(dest.begin(), dest.end(), 4), dest.end()) << "an event activates a function";
}

TEST_F(Shipped, PictureSlotsCoverEverySymbolNumberOnly) {
  // The count is tested first, so that an empty picture table is not indexed.
  if (t.pictures.count == 0 || t.pictures[1].size == 0) GTEST_SKIP() << "pictures not built";
  EXPECT_EQ(ops.PictureSlot(0), nullptr);
  EXPECT_EQ(ops.PictureSlot(406), nullptr);
  EXPECT_EQ(ops.PictureSlot(499), nullptr);
  EXPECT_EQ(ops.PictureSlot(500), nullptr);
  EXPECT_EQ(ops.PictureSlot(-1), nullptr);
  // Slots go by symbol number and start at 1. Number 405 is the last with a picture, which agrees
  // with the last symbol found by GetSymbol.
  for (long n = 1; n <= 405; ++n) EXPECT_NE(ops.PictureSlot(n), nullptr) << n;
}

namespace {

// The connection types between two symbols by the rule's plain reading: walk
// the model type's style rows; one fixing both ends as asked admits its type,
// one leaving an end open (0) admits it only between the rule's object types.
std::set<long> CxnTypesByWalk(const MethodTables& t, const YMethodOps& ops, long model, long src, long dst,
                              long srcObj, long dstObj) {
  // Both maps are filled on the first call and kept, so the tables passed in later calls are not
  // read again. Every call must therefore pass the same tables, as the test below does.
  static const auto styles = [&] {
    std::map<long, CxnRuleStyleRecord> m;
    // emplace keeps the first row when an id occurs twice, the same choice a unique LookupIndex
    // makes.
    for (const CxnRuleStyleRecord& s : t.cxnRuleStyles) m.emplace(s.styleRowId, s);
    return m;
  }();
  static const auto rules = [&] {
    std::map<long, CxnRuleRecord> m;
    for (const CxnRuleRecord& r : t.cxnRules) m.emplace(r.ruleId, r);
    return m;
  }();
  std::set<long> out;
  // The ids in this set are style row ids, not rule ids: each leads to a style row, and that row's
  // ruleId leads to the rule.
  for (std::int32_t id : ops.ModelRuleSet(model)) {
    auto s = styles.find(id);
    // An id without a style row, or a style row without a rule, admits nothing and is passed over.
    if (s == styles.end()) continue;
    auto r = rules.find(s->second.ruleId);
    if (r == rules.end()) continue;
    const long ss = s->second.sourceSymbol, ts = s->second.targetSymbol;
    // Asked for symbols 2 to 4, a row (2, 4) is exact and admits its type whatever the object
    // types are. A row (0, 4) is only open and also needs the rule's source and target object
    // types to match those asked. A row (3, 4) is neither and is ignored.
    const bool exact = ss == src && ts == dst;
    const bool open = (ss == 0 || ss == src) && (ts == 0 || ts == dst);
    if (exact || (open && r->second.sourceObjType == srcObj && r->second.targetObjType == dstObj))
      out.insert(r->second.cxnType);
  }
  return out;
}

}  // namespace

TEST_F(Shipped, CxnTypesOfEverySymbolPairMatchTheRulesPlainReading) {
  // Every model type's own symbols and "any symbol" (0) at either end.
  for (const ModelTypeRecord& m : t.modelTypes) {
    ostk::list<long> symbols;
    ops.GetModelSymbols(m.number, symbols);
    std::set<long> ends(symbols.begin(), symbols.end());
    // The set drops repeated symbols and adds 0, so pairs with one or both ends left unspecified
    // are checked too.
    ends.insert(0);
    for (long a : ends)
      for (long b : ends) {
        // Symbol 0 has no object type to look up and is given 0. Between open ends a rule then
        // matches only if its own object type at that end is 0.
        const long ao = a ? ops.SymbolObjType(a) : 0, bo = b ? ops.SymbolObjType(b) : 0;
        ostk::list<long> got;
        ops.GetCxnTypes(m.number, a, b, ao, bo, got);
        // Comparing sets leaves the order and any repeats in the answer unchecked. The assertion
        // stops at the first differing pair, and the message names the model type and both
        // symbols.
        ASSERT_EQ(std::set<long>(got.begin(), got.end()), CxnTypesByWalk(t, ops, m.number, a, b, ao, bo))
            << "model type " << m.number << ", symbols " << a << " -> " << b;
      }
  }
}

TEST_F(Shipped, NumbersRunToTheLastObjectTypeAndSymbol) {
  ostk::list<long> objTypes;
  ops.GetObjTypes(objTypes);
  EXPECT_EQ(objTypes.back(), 190);
  SymbolRecord last{};
  EXPECT_EQ(ops.GetSymbol(405, &last), S_OK) << "slot 405 draws a symbol";
  EXPECT_EQ(ops.GetSymbol(406, &last), METH_NOT_FOUND);
}
