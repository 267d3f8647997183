/*
 * Pins how the hash index grows, what it keeps for a repeated key and the order in which it visits
 * the rows of one key. Built with false it keeps one row per key, built with true it keeps them
 * all. Insert takes the key and then the row, Find gives a row or -1, and Rows gives the rows in
 * visiting order.
 */
#include "LookupIndex.h"

#include <gtest/gtest.h>

#include <climits>

TEST(LookupIndex, GrowsPastTheLoadLimitToTwiceThePlusOne) {
  LookupIndex ix(false);
  EXPECT_EQ(ix.BucketCount(), 203u);
  EXPECT_EQ(ix.LoadLimit(), 152u);
  for (int k = 0; k < 152; ++k) ix.Insert(k, k);
  EXPECT_EQ(ix.BucketCount(), 203u) << "152 entries stay within the limit";
  ix.Insert(152, 152);
  EXPECT_EQ(ix.BucketCount(), 407u);
  EXPECT_EQ(ix.LoadLimit(), 305u);
  // Each growth doubles the buckets and adds one: 407, 815, 1631, 3263, 6527, 13055.
  for (int k = 153; k < 5308; ++k) ix.Insert(k, k);
  EXPECT_EQ(ix.BucketCount(), 13055u);
  for (int k = 0; k < 5308; k += 97) EXPECT_EQ(ix.Find(k), k);
}

TEST(LookupIndex, UniqueIndexKeepsTheFirstRowAndCountsOnlyIt) {
  LookupIndex ix(false);
  ix.Insert(7, 0);
  ix.Insert(7, 1);
  ix.Insert(8, 2);
  EXPECT_EQ(ix.Find(7), 0);
  EXPECT_EQ(ix.Rows(7), std::vector<int32_t>({0}));
  EXPECT_EQ(ix.Count(), 2u);
  EXPECT_EQ(ix.Find(9), -1);
}

TEST(LookupIndex, MultipleKeyIsVisitedFirstThenLastToSecondAndReversedByARebuild) {
  LookupIndex ix(true);
  ix.Insert(5, 1);
  ix.Insert(5, 2);
  ix.Insert(5, 3);
  ix.Insert(208, 9);  // same bucket (208 % 203 == 5), another key
  EXPECT_EQ(ix.Rows(5), std::vector<int32_t>({1, 3, 2}));
  EXPECT_EQ(ix.Rows(208), std::vector<int32_t>({9}));
  // Other keys are added just until the first growth, which rebuilds the chains and turns 1, 3, 2
  // into 2, 3, 1.
  for (int k = 1000; ix.BucketCount() == 203; ++k) ix.Insert(k, k);
  EXPECT_EQ(ix.Rows(5), std::vector<int32_t>({2, 3, 1}));
  ix.Insert(5, 4);  // behind the key's first entry after the rebuild
  EXPECT_EQ(ix.Rows(5), std::vector<int32_t>({2, 4, 3, 1}));
  EXPECT_EQ(ix.Rows(208), std::vector<int32_t>({9}));
}

TEST(LookupIndex, SignBitKeysShareTheHashButNotTheKey) {
  // This is 0x80000005; without its sign bit it is 5.
  const int32_t neg = INT32_MIN | 5;
  EXPECT_EQ(LookupIndex::Hash(neg), LookupIndex::Hash(5));
  LookupIndex ix(true);
  ix.Insert(5, 0);
  ix.Insert(neg, 1);
  ix.Insert(neg, 2);
  EXPECT_EQ(ix.Rows(5), std::vector<int32_t>({0}));
  EXPECT_EQ(ix.Rows(neg), std::vector<int32_t>({1, 2}));
  EXPECT_EQ(ix.Find(-5), -1);
}
