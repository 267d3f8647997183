// Rectangle rules, MulDiv rounding and the handle table.
#include <gtest/gtest.h>
#include <kest/handletable.h>
#include <kest/hooks.h>
#include <windows.h>

// The signs are varied because rounding works on magnitudes: 2.5 must become 3 and -2.5 must
// become -3. A result of 0x80000000 does not fit and has to give -1, like the zero divisor.
TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesZeroDivisor) {
  struct Case { int a, b, c, want; } cases[] = {
      {10, 15, 100, 2},  {5, 1, 2, 3},        {-5, 1, 2, -3},     {5, -1, 2, -3},
      {7, 1, 2, 4},      {1, 1, 3, 0},        {2, 1, 3, 1},       {0x40000000, 4, 2, -1},
      {1000, 150, 100, 1500}, {12, 100, 0, -1}, {-7, -1, 2, 4},
  };
  for (auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Rect, PtInRectIsHalfOpen) {
  RECT r{10, 20, 30, 40};
  EXPECT_TRUE(PtInRect(&r, POINT{10, 20}));
  EXPECT_TRUE(PtInRect(&r, POINT{29, 39}));
  EXPECT_FALSE(PtInRect(&r, POINT{30, 39}));
  EXPECT_FALSE(PtInRect(&r, POINT{29, 40}));
  EXPECT_FALSE(PtInRect(&r, POINT{9, 25}));
}

TEST(Rect, UnionIgnoresEmptyAndIntersectEmptiesDisjoint) {
  // The empty rectangle has height but no width, so one missing dimension must be enough. b
  // reaches further right than a but ends higher, which makes the union {0,0,20,10} and the
  // overlap {5,5,10,8}.
  RECT a{0, 0, 10, 10}, empty{50, 50, 50, 60}, b{5, 5, 20, 8}, out;
  EXPECT_TRUE(UnionRect(&out, &a, &empty));
  EXPECT_TRUE(EqualRect(&out, &a));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_EQ(out.right, 20);
  EXPECT_EQ(out.bottom, 10);
  EXPECT_FALSE(UnionRect(&out, &empty, &empty));
  EXPECT_TRUE(IsRectEmpty(&out));
  RECT far{100, 100, 110, 110};
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out.left, 5);
  EXPECT_EQ(out.right, 10);
  RECT neg{5, 5, 0, 10};
  EXPECT_TRUE(IsRectEmpty(&neg));
}

TEST(HandleTable, StaleHandleIsRefusedAfterSlotReuse) {
  kest::HandleTable<int> t{kest::HandleKind::Test};
  uint32_t h1 = t.Add(std::make_shared<int>(1));
  ASSERT_NE(h1, 0u);
  EXPECT_EQ(*t.Get(h1), 1);
  EXPECT_TRUE(t.Remove(h1));
  // Were the first value handed out again, a holder of h1 would silently reach the second object.
  uint32_t h2 = t.Add(std::make_shared<int>(2));
  EXPECT_NE(h1, h2);
  EXPECT_EQ(t.Get(h1), nullptr);
  EXPECT_EQ(*t.Get(h2), 2);
  EXPECT_FALSE(t.Remove(h1));
  EXPECT_EQ(t.Get(0u), nullptr);
  // A clear top bit lets the value pass through a signed 32-bit integer unchanged.
  EXPECT_LT(h2, 0x80000000u);
}

TEST(Hooks, ForcedFailureCountsDown) {
  kest::ForceFailure("LoadLibrary", 2);
  EXPECT_TRUE(kest::ShouldFail("LoadLibrary"));
  EXPECT_TRUE(kest::ShouldFail("LoadLibrary"));
  EXPECT_FALSE(kest::ShouldFail("LoadLibrary"));
  EXPECT_FALSE(kest::ShouldFail("SetTimer"));
}

TEST(Hooks, VirtualClockMovesOnlyWhenAdvanced) {
  // The test does not switch the clock itself; on a running clock the exact sum below would depend
  // on timing.
  ASSERT_TRUE(kest::IsVirtualClock());
  // Measured from the current reading, because the counter is shared by the whole process and need
  // not start at 0.
  uint64_t t0 = kest::ClockMs();
  kest::AdvanceClock(250);
  EXPECT_EQ(kest::ClockMs(), t0 + 250);
}
