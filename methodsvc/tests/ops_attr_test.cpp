/*
 * Checks the attribute look-ups of YMethodOps on a few hand-written rows, where each expected
 * answer can be worked out by eye. Every test makes its own fixture and calls Ops() before the
 * first question; the fixture has to stay alive as long as the returned reference is used. The
 * look-ups answer 0 when something was found and 1 when not, and the list calls work on the list
 * the caller passes in, including what it already holds.
 */
#include "HandTables.h"

#include <gtest/gtest.h>

namespace {

// Object type 1 gets 9 and 5 directly and group 2 (5, 3); group 4 holds 5 only.
HandTables AttrFixture() {
  HandTables h;
  // The first cell is the allocation id and the last the allocated number. The fourth says how to
  // read that number: 1 for an attribute, 2 for a group. Member rows hold their own id, the group
  // and the attribute.
  h.attrAllocs = {{1, 10009, 1, 1, 9}, {2, 10009, 1, 2, 2}, {3, 10009, 1, 1, 5},
                  {4, 10009, 2, 2, 4}, {5, 10005, 7, 1, 2}};
  h.attrGroupMembers = {{11, 2, 5}, {12, 2, 3}, {13, 4, 5}};
  h.attrTypeValues = {{1, 4, 30, 0, 0}, {2, 4, 10, 0, 0}, {3, 6, 10, 0, 0}, {4, 4, 20, 7, 100}};
  h.attrTypeLinks = {{12, 2}, {13, 2}, {14, 3}};
  h.attrRanges = {{199, 0, 100, 0, 100}};
  return h;
}

}  // namespace

TEST(AttrOps, AllocationsExpandGroupsAndSortTheWholeList) {
  HandTables h = AttrFixture();
  YMethodOps& ops = h.Ops();
  // The list starts with entries of its own: 9, 5 and 3 join 8, 3 and 100, and the result holds 3
  // and 5 once each.
  ostk::list<long> l = {8, 3, 100};
  ops.GetAttrAllocs(10009, 1, l);
  EXPECT_EQ(L(l), (std::vector<long>{3, 5, 8, 9, 100})) << "5 comes directly and through group 2";
  ostk::list<long> none;
  ops.GetAttrAllocs(10009, 3, none);
  EXPECT_TRUE(none.empty());
}

TEST(AttrOps, FindAttrAllocDirectThroughGroupAndMissing) {
  HandTables h = AttrFixture();
  YMethodOps& ops = h.Ops();
  struct Case { long kind, type, attr, result, alloc, member; };
  const Case cases[] = {
      {10009, 1, 9, 0, 1, 0},   // direct: member id stays 0
      {10009, 1, 3, 0, 2, 12},  // only through group 2
      {10009, 1, 5, 0, 2, 11},  // group row 2 comes before direct row 3
      {10009, 2, 5, 0, 4, 13},
      {10009, 1, 77, 1, 0, 0},
      {10005, 7, 2, 0, 5, 0},   // an attribute number equal to a group number
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that both outputs are written in every case, and are set to 0 when
    // nothing is found.
    long alloc = -1, member = -1;
    EXPECT_EQ(ops.FindAttrAlloc(c.kind, c.type, c.attr, alloc, member), c.result) << c.attr;
    EXPECT_EQ(alloc, c.alloc) << c.attr;
    EXPECT_EQ(member, c.member) << c.attr;
  }
}

TEST(AttrOps, GetAttrAllocFindsTheFirstRowOfANumberWhateverItsKind) {
  HandTables h = AttrFixture();
  YMethodOps& ops = h.Ops();
  AttrAllocRecord r{};
  ASSERT_EQ(ops.GetAttrAlloc(2, &r), 0);
  EXPECT_EQ(r.allocId, 2) << "group 2 of row 2 before attribute 2 of row 5";
  // Unlike FindAttrAlloc, a miss here leaves the caller's record as it was.
  AttrAllocRecord untouched{-7, -7, -7, -7, -7};
  EXPECT_EQ(ops.GetAttrAlloc(42, &untouched), 1);
  EXPECT_EQ(untouched.allocId, -7);
  long count = 0;
  EXPECT_EQ(ops.GetAttrAllocCount(&count), 0);
  EXPECT_EQ(count, 5);
}

TEST(AttrOps, ValueListsLinksAndRanges) {
  HandTables h = AttrFixture();
  YMethodOps& ops = h.Ops();
  ostk::list<long> values;
  EXPECT_EQ(ops.GetAttrTypeValues(4, &values), 0);
  // Row 3 also holds value 10 but belongs to attribute type 6, so it is not listed.
  EXPECT_EQ(L(values), (std::vector<long>{30, 10, 20})) << "table order, not sorted";
  AttrTypeValueRecord v{};
  EXPECT_EQ(ops.GetAttrTypeValue(4, 20, &v), 0);
  EXPECT_EQ(v.passAttrType, 7);
  ostk::list<long> links, by;
  EXPECT_EQ(ops.GetAttrTypeLinks(14, &links), 0);
  EXPECT_EQ(L(links), (std::vector<long>{3}));
  EXPECT_EQ(ops.GetAttrTypeLinkedBy(2, &by), 0);
  EXPECT_EQ(L(by), (std::vector<long>{12, 13}));
  AttrRangeRecord range{};
  EXPECT_EQ(ops.GetAttrRange(199, &range), 0);
  EXPECT_EQ(range.maximum, 100);
  EXPECT_EQ(ops.GetAttrRange(198, &range), 1);
}

TEST(AttrOps, ListResultReportsTheListAfterTheWork) {
  HandTables h = AttrFixture();
  YMethodOps& ops = h.Ops();
  ostk::list<long> empty, filled = {1};
  // Group 99 has no members, so the result depends only on what the list held before. A caller who
  // wants to learn whether anything was found must pass an empty list.
  EXPECT_EQ(ops.GetAttrGroupMembers(99, &empty), 1);
  EXPECT_EQ(ops.GetAttrGroupMembers(99, &filled), 0) << "a non-empty list gives 0 though nothing was added";
  EXPECT_EQ(L(filled), (std::vector<long>{1}));
}
