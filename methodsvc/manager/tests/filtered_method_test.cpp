// The filtered method's answers: the full method's without a filter that
// applies, the record's otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"

namespace {

// Copies into a vector so that lists can be compared with literal expected values.
std::vector<long> V(const ostk::list<long>& l) { return {l.begin(), l.end()}; }

// The returned record has no owner yet; passing it to a FakeFiltered hands it over. With
// fullMethod 0 the record applies, with 1 it is ignored although its entries are the same.
FilterRecord* Sample(int fullMethod) {
  auto* r = new FilterRecord;
  r->fullMethod = fullMethod;
  // Given out of order on purpose: the record iterates it as 2, 5, which is what the list tests
  // expect.
  r->modelTypes = {5, 2};
  r->objTypes = {9};
  r->assigns = {{9, 5}};
  // Fields are model type, symbol, order number. The entry under model type 6 must stay out of
  // answers for model type 5.
  r->symbols = {{5, 7, 2}, {5, 3, 1}, {6, 1, 0}};
  r->cxns = {{5, 30, 7, 3, 0}, {5, 20, 7, 3, 0}};
  // Fields are type number, item kind, attribute type, order number. The last one is what
  // FindAttrAlloc reports as the allocation.
  r->attrs = {{9, 10009, 4, 17}, {9, 10009, 2, 18}, {5, 10005, 1, 19}};
  return r;
}

// Every answer of the fourteen operations, in a fixed order.
std::vector<long> AllAnswers(FakeFull& m) {
  std::vector<long> out;
  auto add = [&](const ostk::list<long>& l) {
    out.insert(out.end(), l.begin(), l.end());
    // The -1 closes each list, so entries cannot slide between neighbours unnoticed: lists {1} and
    // {2} give 1, -1, 2, -1, while {1, 2} and an empty one give 1, 2, -1, -1.
    out.push_back(-1);
  };
  ostk::list<long> l;
  // The comma operator runs left to right: fill the list, record it, empty it for the next
  // operation.
  m.GetAttrAllocs(10009, 9, l), add(l), l.clear();
  m.GetModelSymbols(5, l), add(l), l.clear();
  m.GetModelTypes(l), add(l), l.clear();
  m.GetCxnTypes(5, 7, 3, 9, 9, l), add(l), l.clear();
  m.GetCxnTypesForSymbols(5, 7, 3, l), add(l), l.clear();
  m.GetAssignableModelTypes(9, l), add(l), l.clear();
  m.GetObjTypes(l), add(l), l.clear();
  // No answer in these tests uses -5, so finding it afterwards means the id was not written.
  long a = -5, g = -5;
  out.push_back(m.FindAttrAlloc(10009, 9, 4, a, g));
  out.push_back(a), out.push_back(g);
  // 99 occurs nowhere in Sample, so an applying filter would answer 1 here where the full method
  // answers 0.
  out.push_back(m.IsAttrInFilter(10009, 9, 99));
  out.push_back(m.IsCxnInFilter(5, 99, 7, 3));
  out.push_back(m.IsSymbolInFilter(99, 5));
  out.push_back(m.IsModelTypeInFilter(99));
  out.push_back(m.IsObjTypeInFilter(99));
  out.push_back(m.IsAssignInFilter(99, 5));
  return out;
}

// Covers both ways a filter can fail to apply: no record at all, and a record whose fullMethod is
// set. Sample(1) would give visibly different answers if it were used, such as model types 2, 5 in
// place of 700.
TEST(FilteredMethod, WithoutAnApplyingFilterEveryAnswerIsTheFullMethods) {
  FakeFull full;
  const std::vector<long> expected = AllAnswers(full);
  FakeFiltered none(nullptr);
  EXPECT_EQ(expected, AllAnswers(none));
  FakeFiltered fullFlag(Sample(1));
  EXPECT_EQ(expected, AllAnswers(fullFlag));
}

TEST(FilteredMethod, AnEmptyFilterAdmitsNothingButOtherItemKindsAttributes) {
  // A default record applies although it is empty, so having no entries means nothing is admitted,
  // not that nothing is restricted.
  FakeFiltered m(new FilterRecord);
  ostk::list<long> l;
  m.GetModelTypes(l);
  m.GetObjTypes(l);
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(1, m.IsModelTypeInFilter(1));
  EXPECT_EQ(1, m.IsObjTypeInFilter(1));
  EXPECT_EQ(1, m.IsSymbolInFilter(1, 1));
  EXPECT_EQ(1, m.IsCxnInFilter(1, 1, 1, 1));
  EXPECT_EQ(1, m.IsAssignInFilter(1, 1));
  // These three kinds are answered from the empty record, hence 1; the three in the next loop pass
  // to FakeFull, hence 0.
  for (long kind : {10005L, 10008L, 10009L}) EXPECT_EQ(1, m.IsAttrInFilter(kind, 1, 1)) << kind;
  for (long kind : {10001L, 10010L, 10012L}) EXPECT_EQ(0, m.IsAttrInFilter(kind, 1, 1)) << kind;
  m.GetAttrAllocs(10001, 4, l);
  EXPECT_EQ((std::vector<long>{904}), V(l));  // other item kinds: the full method
}

TEST(FilteredMethod, ListsComeFromTheRecordAppendedUnsorted) {
  FakeFiltered m(Sample(0));
  struct Case {
    const char* name;
    std::function<void(ostk::list<long>&)> call;
    std::vector<long> expected;  // after the caller's 42
  } cases[] = {
      {"attr allocs", [&](auto& l) { m.GetAttrAllocs(10009, 9, l); }, {42, 2, 4}},
      {"model symbols by order", [&](auto& l) { m.GetModelSymbols(5, l); }, {42, 3, 7}},
      {"model types", [&](auto& l) { m.GetModelTypes(l); }, {42, 2, 5}},
      {"cxn types for symbols", [&](auto& l) { m.GetCxnTypesForSymbols(5, 7, 3, l); }, {42, 20, 30}},
      {"assignable model types", [&](auto& l) { m.GetAssignableModelTypes(9, l); }, {42, 5}},
      {"obj types", [&](auto& l) { m.GetObjTypes(l); }, {42, 9}},
      {"cxn types stay unfiltered", [&](auto& l) { m.GetCxnTypes(5, 7, 3, 9, 9, l); }, {42, 300}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 42 stands for entries the caller already had. It must still come first, which shows that
    // the operations append and do not clear.
    ostk::list<long> l = {42};
    c.call(l);
    EXPECT_EQ(c.expected, V(l));
  }
  EXPECT_EQ(1, m.IsCxnInFilter(5, 300, 7, 3));  // what GetCxnTypes gave is not in the filter
}

TEST(FilteredMethod, SymbolsWithEqualOrderNumbersKeepSymbolOrder) {
  auto* r = new FilterRecord;
  // Symbol 7 is written first, but the record iterates 3 before 7; with equal order numbers the
  // stable sort keeps that.
  r->symbols = {{5, 7, 1}, {5, 3, 1}};
  FakeFiltered m(r);
  ostk::list<long> l;
  m.GetModelSymbols(5, l);
  EXPECT_EQ((std::vector<long>{3, 7}), V(l));
}

TEST(FilteredMethod, TestsLookUpTheRecordsKeys) {
  FakeFiltered m(Sample(0));
  // Hits are set beside near misses that change one field or swap two, so a key built with its
  // fields in the wrong order would fail here.
  struct Case {
    const char* name;
    long got, expected;
  } cases[] = {
      {"attr listed", m.IsAttrInFilter(10009, 9, 4), 0},
      {"attr of another type number", m.IsAttrInFilter(10009, 5, 4), 1},
      {"cxn all four", m.IsCxnInFilter(5, 30, 7, 3), 0},
      {"cxn swapped ends", m.IsCxnInFilter(5, 30, 3, 7), 1},
      {"symbol", m.IsSymbolInFilter(7, 5), 0},
      {"symbol in another model type", m.IsSymbolInFilter(7, 6), 1},
      {"model type", m.IsModelTypeInFilter(2), 0},
      {"obj type", m.IsObjTypeInFilter(9), 0},
      {"assign", m.IsAssignInFilter(9, 5), 0},
      {"assign reversed", m.IsAssignInFilter(5, 9), 1},
  };
  for (auto& c : cases) EXPECT_EQ(c.expected, c.got) << c.name;
}

TEST(FilteredMethod, FindAttrAllocGivesTheOrderNumberOrTheFullAnswer) {
  FakeFiltered m(Sample(0));
  struct Case {
    long kind, type, attr;
    long result, alloc, member;
  } cases[] = {
      {10009, 9, 4, 0, 17, 0},     // listed: its order number, whatever the full method has
      {10005, 5, 1, 0, 19, 0},     // listed, and the full method has one too
      {10009, 9, 1, 0, 111, 222},  // not listed: the full method's allocation
      {10009, 9, 3, 1, -5, -5},    // not listed, none in the full method: 1, untouched
      {10001, 9, 4, 1, -5, -5},    // other item kinds go to the full method
  };
  for (auto& c : cases) {
    // Set anew for every row, so an id written for one row cannot pass for the answer to the next.
    long alloc = -5, member = -5;
    EXPECT_EQ(c.result, m.FindAttrAlloc(c.kind, c.type, c.attr, alloc, member)) << c.attr;
    EXPECT_EQ(c.alloc, alloc) << c.attr;
    EXPECT_EQ(c.member, member) << c.attr;
  }
}

}  // namespace
