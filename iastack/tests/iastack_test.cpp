// The dispatching stack: order, result codes, removal, copies, and handlers
// that add interactions while an event is being dispatched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "YAbsNotifyIA.h"
#include "YBlockIA.h"
#include "YNonBlockIA.h"
#include "YViewIAStack.h"

namespace {

// Records, in call order, which handlers ran and which interactions were destroyed, and the tests
// compare this log with the expected sequence. Probe writes the entries and answers with a preset
// code or a hook, Blocker stands for an interaction that consumes events, and Names reads the
// stack from the newest down. The log is global because it must outlive the probes, whose
// destructors write to it too. The fixture clears it before each test, and tests clear it again
// where setup or an earlier stack has left entries.
std::vector<std::string> g_log;

// Logs its name on every handler and answers with its result (or its hook).
class Probe : public YNonBlockIA {
 public:
  Probe(YBaseIAStack* stack, std::string name, int result = 0) : YNonBlockIA(stack), name_(std::move(name)), result_(result) {}
  // The added apostrophe tells a copy from its source in the log and in Names. The hook is not
  // copied, so a copy answers with the preset result.
  Probe(Probe& source, YBaseIAStack* stack)
      : YNonBlockIA(source, stack), name_(source.name_ + "'"), result_(source.result_) {}
  ~Probe() override { g_log.push_back("~" + name_); }
  YAbsIA* CopyIntoStack(YBaseIAStack* stack) override { return new Probe(*this, stack); }
  // Returns the preset code too, so a test can check that DeInit does not act on -1 or -2.
  int DeInit() override { return Hit("DeInit"); }
  int IALButtonDown(UINT, POINT& p) override {
    ++p.x;  // later interactions see what earlier ones changed
    return Hit("L");
  }
  int IAKeyDown(UINT, UINT, UINT) override { return Hit("K"); }
  int IANotify(YAbsNotifyIA* n) override { return Hit("N" + std::to_string(n->GetNotifyType())); }

  // When set, it replaces the preset result and can change the stack in the middle of a dispatch.
  std::function<int()> hook;
  IBaseView* View() { return GetBaseViewIface(); }
  const std::string& Name() const { return name_; }

 private:
  int Hit(const std::string& what) {
    g_log.push_back(name_ + ":" + what);
    return hook ? hook() : result_;
  }
  std::string name_;
  int result_;
};

class Blocker : public YBlockIA {
 public:
  explicit Blocker(YBaseIAStack* stack) : YBlockIA(stack) {}
  YAbsIA* CopyIntoStack(YBaseIAStack* stack) override { return new Blocker(stack); }
};

class TestNotify : public YAbsNotifyIA {
 public:
  explicit TestNotify(int code) : YAbsNotifyIA(code) {}
};

// No object stands behind this address; the tests only compare it.
IBaseView* const kView = reinterpret_cast<IBaseView*>(0x1000);

std::vector<std::string> Names(const YBaseIAStack& s) {
  std::vector<std::string> out;
  // The cast is unchecked, so this may be used only on stacks that hold nothing but Probes.
  for (int i = 0; i < s.GetCount(); ++i) out.push_back(static_cast<Probe*>(s.GetAt(i))->Name());
  return out;
}

class IAStackTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
};

TEST_F(IAStackTest, ResultCodesDecideWhoSeesTheEventAndWhoIsRemoved) {
  struct Case {
    std::vector<int> results;  // newest first
    int expected;
    std::vector<std::string> called;
    std::vector<std::string> left;
  } cases[] = {
      {{}, 0, {}, {}},
      {{0, -1, 0}, 0, {"A:L", "B:L", "~B", "C:L"}, {"A", "C"}},
      {{-2, 0, 0}, -2, {"A:L", "~A"}, {"B", "C"}},
      {{0, 5, 0}, 5, {"A:L", "B:L"}, {"A", "B", "C"}},
      {{-1, -1, -1}, 0, {"A:L", "~A", "B:L", "~B", "C:L", "~C"}, {}},
      {{1, 0}, 1, {"A:L"}, {"A", "B"}},
  };
  // In the second case A answers 0 and stays, B answers -1 and is deleted, and C is still called,
  // which leaves A and C with result 0.
  for (const Case& c : cases) {
    YViewIAStack stack(kView);
    // Built oldest first, so the first result belongs to the newest.
    const char* names[] = {"A", "B", "C"};
    // The pointer is not kept: the constructor enters the probe in the stack, which deletes it
    // later.
    for (int i = static_cast<int>(c.results.size()) - 1; i >= 0; --i) new Probe(&stack, names[i], c.results[i]);
    // The previous case's stack logged the destruction of its remaining probes when it went out of
    // scope.
    g_log.clear();
    POINT p{0, 0};
    EXPECT_EQ(stack.StLButtonDown(0, p), c.expected);
    EXPECT_EQ(g_log, c.called);
    EXPECT_EQ(Names(stack), c.left);
    EXPECT_EQ(stack.GetCurrentIA(), nullptr);
  }
}

TEST_F(IAStackTest, ArgumentsPassByReferenceDownTheStack) {
  YViewIAStack stack(kView);
  new Probe(&stack, "B");
  new Probe(&stack, "A");
  POINT p{10, 0};
  stack.StLButtonDown(0, p);
  // The start value 10 plus one from A and one from B.
  EXPECT_EQ(p.x, 12);
  TestNotify n(1009);
  EXPECT_EQ(stack.StNotifyIA(&n), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A:L", "B:L", "A:N1009", "B:N1009"}));
}

TEST_F(IAStackTest, ABlockingInteractionConsumesEveryEvent) {
  YViewIAStack stack(kView);
  new Probe(&stack, "old");
  // Created last, so it is the newest and is asked before "old".
  new Blocker(&stack);
  POINT p{0, 0};
  DWORD effect = 0;
  int result = 0;
  TestNotify n(8);
  int results[] = {
      stack.StLButtonDown(0, p), stack.StRButtonDown(0, p), stack.StMButtonDown(0, p), stack.StLButtonUp(0, p),
      stack.StRButtonUp(0, p), stack.StMButtonUp(0, p), stack.StLButtonDblClk(0, p), stack.StRButtonDblClk(0, p),
      stack.StMButtonDblClk(0, p), stack.StKeyDown(1, 1, 0), stack.StKeyUp(1, 1, 0), stack.StKeyChar(1, 1, 0),
      stack.StMouseMove(0, p), stack.StDragEnter(nullptr, 0, p, effect), stack.StDragLeave(),
      stack.StDragOver(nullptr, 0, p, effect), stack.StDrop(nullptr, 0, p, result),
      stack.StDropEx(nullptr, 0, 0, p, effect), stack.StNotifyIA(&n), stack.StNotifyActionIA(1, 2)};
  // Probe would answer 0 to each of these events, so a 1 shows that the walk ended at the blocker.
  for (int r : results) EXPECT_EQ(r, 1);
  // Must be checked while the stack lives, since destroying it logs "~old".
  EXPECT_TRUE(g_log.empty());
}

TEST_F(IAStackTest, AHandlerThatPushesAnInteractionIsCalledOnceAndTheWalkGoesOn) {
  // Result 0 and -1, each pushing a new interaction on every call: the old
  // index would now name the handler again (0) or a newer one (-1).
  for (int result : {0, -1}) {
    g_log.clear();
    YViewIAStack stack(kView);
    new Probe(&stack, "older");
    auto* pusher = new Probe(&stack, "pusher");
    int pushed = 0;
    // With result -1 the pusher is deleted only after this hook has returned, so the running
    // function is not destroyed under itself.
    pusher->hook = [&] {
      new Probe(&stack, "new" + std::to_string(pushed++));
      return result;
    };
    POINT p{0, 0};
    EXPECT_EQ(stack.StLButtonDown(0, p), 0);
    EXPECT_EQ(pushed, 1) << result;
    std::vector<std::string> expected = {"pusher:L"};
    if (result == -1) expected.push_back("~pusher");
    expected.push_back("older:L");
    EXPECT_EQ(g_log, expected) << result;
    // The new probe took index 0 and moved the pusher to 1 and "older" to 2, where the walk went
    // on.
    if (result == 0) EXPECT_EQ(Names(stack), (std::vector<std::string>{"new0", "pusher", "older"}));
    else EXPECT_EQ(Names(stack), (std::vector<std::string>{"new0", "older"}));
  }
}

TEST_F(IAStackTest, AnInteractionTakesTheStacksViewAndLeavesItWhenDeleted) {
  {
    YViewIAStack stack(kView);
    auto* a = new Probe(&stack, "A");
    auto* b = new Probe(&stack, "B");
    EXPECT_EQ(a->View(), kView);
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"B", "A"}));
    delete b;
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"A"}));
    new Probe(&stack, "C");
    // Leaves only the destructor entries written at the closing brace.
    g_log.clear();
  }
  // The stack deletes what is left, newest first.
  EXPECT_EQ(g_log, (std::vector<std::string>{"~C", "~A"}));
  g_log.clear();
  // With no stack to own and delete it, this probe can be a local variable.
  Probe loose(nullptr, "loose");
  EXPECT_EQ(loose.View(), nullptr);
}

TEST_F(IAStackTest, InsertingAStackCopiesItInReverseOrderAboveWhatIsThere) {
  YViewIAStack source(kView);
  new Probe(&source, "C");
  new Probe(&source, "B");
  new Probe(&source, "A");
  YViewIAStack target(kView);
  new Probe(&target, "T");
  // The source reads A, B, C from the newest. Each copy becomes the newest in turn, so A' ends up
  // lowest, just above T.
  target.InsertIAStack(source);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"C'", "B'", "A'", "T"}));
  // The copies take the view passed here, not the source's.
  YViewIAStack copy(source, reinterpret_cast<IBaseView*>(0x2000));
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"C'", "B'", "A'"}));
  EXPECT_EQ(static_cast<Probe*>(copy.GetAt(0))->View(), reinterpret_cast<IBaseView*>(0x2000));
}

TEST_F(IAStackTest, DeInitReachesEveryInteractionAndRemovesNone) {
  YViewIAStack stack(kView);
  // In a dispatch these codes would remove both probes, and A's -2 would keep B from being called.
  new Probe(&stack, "B", -1);
  new Probe(&stack, "A", -2);
  stack.DeInit();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A:DeInit", "B:DeInit"}));
  EXPECT_EQ(stack.GetCount(), 2);
}

TEST_F(IAStackTest, NotificationsCarryTheirCodeAndItemHandle) {
  YActivationNotify n(1004, 77u);
  EXPECT_EQ(n.GetNotifyType(), 1004);
  EXPECT_EQ(n.GetItemHandle(), 77u);
  // A copied notification must keep its code.
  YActivationNotify copy = n;
  EXPECT_EQ(copy.GetNotifyType(), 1004);
}

}  // namespace
