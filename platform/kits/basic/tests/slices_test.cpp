// Running in slices: a budget of statements per step, Stop between
// statements, and the end or error told once.
#include <basic/engine.h>
#include <gtest/gtest.h>

using kest::basic::Engine;
using kest::basic::RunError;
using kest::basic::RunState;

namespace {

// Runs small scripts through Engine in slices and counts the callbacks, so a test can check that
// an end or an error is told once and never both. Start compiles and Step runs up to a budget of
// statements. The callbacks capture this, so a Counting must stay where it was built.
struct Counting {
  Engine e;
  int ends = 0, errors = 0;
  RunError last;
  void Record(const RunError& err) {
    ++errors;
    last = err;
  }
  Counting() {
    e.onEnd = [this] { ++ends; };
    e.onError = [this](const RunError& err) { Record(err); };
  }
};

TEST(Slices, AnEndlessLoopRunsAcrossSlicesUntilStopThenEndsOnce) {
  for (const char* loop : {"Do\nn = n + 1\nLoop", "While True\nWend", "Do: Loop", "For i = 1 To 2\ni = 1\nNext",
                           "again:\nGoTo again"}) {
    Counting c;
    ASSERT_TRUE(c.e.Start(std::string("Sub Main\n") + loop + "\nEnd Sub")) << loop;
    for (int slice = 0; slice < 5; ++slice) EXPECT_EQ(c.e.Step(50), RunState::Running) << loop;
    // Stop only leaves a request: the engine still counts as running, and the next Step turns it
    // into Ended and calls onEnd.
    c.e.Stop();
    EXPECT_TRUE(c.e.IsRunning());
    EXPECT_TRUE(c.e.StopPending());
    EXPECT_EQ(c.ends, 0);
    EXPECT_EQ(c.e.Step(50), RunState::Ended);
    EXPECT_FALSE(c.e.IsRunning());
    EXPECT_FALSE(c.e.StopPending());
    // Neither call may tell the end again once the run is over.
    c.e.Step(50);
    c.e.Stop();
    EXPECT_EQ(c.ends, 1) << loop;
    EXPECT_EQ(c.errors, 0);
  }
}

TEST(Slices, ABudgetCountsStatements) {
  Counting c;
  ASSERT_TRUE(c.e.Start("Sub Main\na = 1\nb = 2\nc = 3\nEnd Sub"));
  // Four statements and the End Sub line: it ends within the second slice of 3.
  EXPECT_EQ(c.e.Step(3), RunState::Running);
  EXPECT_EQ(c.e.Step(3), RunState::Ended);
  EXPECT_EQ(c.ends, 1);
}

TEST(Slices, ARunTimeErrorIsToldOnceWithItsLineAndNoEnd) {
  Counting c;
  ASSERT_TRUE(c.e.Start("Sub Main\nFor i = 1 To 100\nNext\nx = 1 / 0\nEnd Sub"));
  // The 100 passes outlast one budget of 10, so the error comes up in a later slice.
  while (c.e.Step(10) == RunState::Running) {
  }
  EXPECT_EQ(c.e.State(), RunState::Failed);
  EXPECT_EQ(c.errors, 1);
  EXPECT_EQ(c.ends, 0);
  EXPECT_EQ(c.last.line, 4);
  EXPECT_EQ(c.last.number, 11);
  EXPECT_EQ(c.last.message, "Division by zero");
  EXPECT_FALSE(c.last.syntax);
}

TEST(Slices, ASyntaxErrorIsToldBeforeAnythingRuns) {
  Counting c;
  EXPECT_FALSE(c.e.Start("Sub Main\nx = 1\nx = = 2\nEnd Sub"));
  EXPECT_EQ(c.errors, 1);
  EXPECT_TRUE(c.last.syntax);
  EXPECT_EQ(c.last.line, 3);
  EXPECT_EQ(c.e.Step(10), RunState::Failed);
  EXPECT_EQ(c.ends, 0);
}

TEST(Slices, MissingMainIsAnError) {
  Counting c;
  EXPECT_FALSE(c.e.Start("Sub Other\nEnd Sub"));
  EXPECT_EQ(c.last.number, 35);
}

TEST(Slices, AStepLimitEndsARunawayScriptAsAFailure) {
  Counting c;
  EXPECT_FALSE(c.e.Run("Sub Main\nDo\nLoop\nEnd Sub", 1000));
  EXPECT_FALSE(c.e.IsRunning());
  EXPECT_EQ(c.ends, 0);
  EXPECT_EQ(c.e.LastError().message, "Statement limit reached");
}

TEST(Slices, ARunawayConcatenationFailsInsteadOfEatingMemory) {
  Counting c;
  // s doubles each pass, reaching 2^30 characters after 30 passes, so the size error must come
  // well before the 1000 statements are used up.
  EXPECT_FALSE(c.e.Run("Sub Main\ns = \"x\"\nDo\ns = s & s\nLoop\nEnd Sub", 1000));
  EXPECT_EQ(c.last.number, 14);
}

}  // namespace
