// The change-notification hub: who receives which records, the references its
// registrations hold, and sinks that change the registrations while called.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "YDbChangeHub.h"
#include "fakesink.h"

namespace {

// Advise calls and the hub's callback take keyB before keyA, while Notify below takes keyA first.
const CString kB = "db", kA = "srv";

// Each sink starts with one reference, the test's own, so whatever Refs shows above 1 is the
// hub's. The log is declared before the hub and so outlives it: a sink freed by the hub's
// destructor still has a log to write to.
struct Hub : ::testing::Test {
  SinkLog log;
  YDbChangeHub hub;
  FakeSink* a = new FakeSink("A", log);
  FakeSink* b = new FakeSink("B", log);
  FakeSink* c = new FakeSink("C", log);

  // UnadviseAll also answers 0 for a sink registered nowhere, so it can run for all three whatever
  // the test did. A count other than 1 afterwards means the hub kept a reference or released one
  // too many; the final Release deletes the sink.
  void TearDown() override {
    hub.UnadviseAll(a->Unknown());
    hub.UnadviseAll(b->Unknown());
    hub.UnadviseAll(c->Unknown());
    EXPECT_TRUE(hub.IsEmpty());
    for (FakeSink* s : {a, b, c}) EXPECT_EQ(1u, s->Refs());
    a->Release();
    b->Release();
    c->Release();
  }
  // Calls in pointer order are the hub's; sort by name for a stable text.
  std::string Notify(IUnknown* sender, std::initializer_list<DbChangeRecord> records, CString keyA = kA,
                     CString keyB = kB) {
    log.calls.clear();
    ostk::list<DbChangeRecord> changes(records);
    EXPECT_EQ(0, hub.NotifyChange(sender, &keyB, &keyA, changes));
    std::sort(log.calls.begin(), log.calls.end(), [](auto& x, auto& y) { return x.sink < y.sink; });
    return log.Calls();
  }
};

TEST_F(Hub, RecordsReachTheSinksWhoseMasksAndObjectsMatch) {
  // A watches object 10 for bit 1, B object 20 for bit 2, C the whole database for bit 4.
  hub.AdviseObject(a->Unknown(), kB, kA, 1, B_OID(10));
  hub.AdviseObject(b->Unknown(), kB, kA, 2, B_OID(20));
  hub.AdviseDatabase(c->Unknown(), kB, kA, 4);

  // A mask matches when it shares a bit with the record: bits 5 reach both A (1) and C (4). Nobody
  // watches object 99, so its owner 20 is looked up and B gets the record, still listed as 99.
  // Object 10 has a watcher, so with bits 2 owner 20 is not tried, though A's mask misses.
  struct Case {
    const char* what;
    std::initializer_list<DbChangeRecord> records;
    const char* expected;
  } cases[] = {
      {"object watched", {Change(10, 0, 1)}, "A:10, "},
      {"owner consulted when nobody watches the object", {Change(99, 20, 2)}, "B:99, "},
      {"owner not consulted when the object is watched", {Change(10, 20, 2)}, ""},
      {"bits 0 reach nobody", {Change(10, 20, 0)}, ""},
      {"database sink by mask", {Change(10, 0, 5), Change(77, 0, 4)}, "A:10, C:10,77, "},
      {"one call per sink, records in order", {Change(10, 0, 1), Change(55, 10, 1)}, "A:10,55, "},
      {"nothing", {}, ""},
  };
  for (const Case& tc : cases) EXPECT_EQ(tc.expected, Notify(nullptr, tc.records)) << tc.what;

  // Bits 7 would match A and C under the right keys, so an empty text can only come from the key.
  EXPECT_EQ("", Notify(nullptr, {Change(10, 0, 7)}, "SRV")) << "keys are case-sensitive";
  EXPECT_EQ("", Notify(nullptr, {Change(10, 0, 7)}, kA, "other")) << "keyB is part of the key";
  EXPECT_EQ("C:10, ", Notify(a->Unknown(), {Change(10, 0, 5)})) << "never the sender";
}

TEST_F(Hub, ObjectAndDatabaseRegistrationsBothDeliver) {
  hub.AdviseObject(a->Unknown(), kB, kA, 1, B_OID(10));
  hub.AdviseDatabase(a->Unknown(), kB, kA, 1);
  // First what came through the object, then what came through the database.
  EXPECT_EQ("A:10,10,11, ", Notify(nullptr, {Change(10, 0, 1), Change(11, 0, 1)}));
  // Object 10 matches both registrations and is listed twice, yet the sink is called once with the
  // joined list.
  ASSERT_EQ(1u, log.calls.size());
  EXPECT_EQ("srv", log.calls[0].keyA);
  EXPECT_EQ("db", log.calls[0].keyB);
}

TEST_F(Hub, MasksGrowAndEachRegistrationHoldsOneReference) {
  EXPECT_EQ(0, hub.AdviseObject(a->Unknown(), kB, kA, 1, B_OID(1)));
  // The second mask is joined to the first, 1 | 4 = 5, and takes no further reference: the count
  // stays at 2, the test's and one registration's.
  EXPECT_EQ(0, hub.AdviseObject(a->Unknown(), kB, kA, 4, B_OID(1)));
  EXPECT_EQ(5u, hub.ObjectMask(a->Unknown(), kB, kA, B_OID(1)));
  EXPECT_EQ(2u, a->Refs());
  EXPECT_EQ(0, hub.AdviseObjects(a->Unknown(), kB, kA, 2, {B_OID(2), B_OID(3)}));
  EXPECT_EQ(0, hub.AdviseDatabase(a->Unknown(), kB, kA, 8));
  EXPECT_EQ(0, hub.AdviseDatabase(a->Unknown(), "x", "y", 8));
  EXPECT_EQ(0, hub.AdviseObject(a->Unknown(), "p", "q", 8, B_OID(1)));
  // One for the test, three for objects 1 to 3, two for the databases and one for the object under
  // p/q, where object 1 counts again because the key differs.
  EXPECT_EQ(7u, a->Refs());

  EXPECT_EQ(0, hub.UnadviseDatabase(a->Unknown(), kB, kA));  // three objects and the database
  // 7 - 4 leaves the test's reference and those of x/y and p/q.
  EXPECT_EQ(3u, a->Refs());
  EXPECT_EQ(0u, hub.ObjectMask(a->Unknown(), kB, kA, B_OID(1)));
  EXPECT_EQ(0, hub.UnadviseAll(a->Unknown()));
  EXPECT_EQ(1u, a->Refs());
  EXPECT_TRUE(hub.IsEmpty());
  EXPECT_EQ(0, hub.UnadviseAll(a->Unknown()));  // registered nowhere
  EXPECT_EQ(1u, a->Refs());

  EXPECT_EQ(1, hub.AdviseDatabase(nullptr, kB, kA, 1));
  EXPECT_EQ(1, hub.AdviseObject(nullptr, kB, kA, 1, B_OID(1)));
  EXPECT_EQ(1, hub.UnadviseAll(nullptr));
}

TEST_F(Hub, UnadvisingObjectsLeavesNoEmptyEntries) {
  hub.AdviseObjects(a->Unknown(), kB, kA, 1, {B_OID(1), B_OID(2)});
  hub.AdviseObject(b->Unknown(), kB, kA, 1, B_OID(2));
  // The answer tells whether the object has an entry, not whether this sink was in it.
  EXPECT_EQ(1, hub.UnadviseObject(a->Unknown(), kB, kA, B_OID(9)));  // no such object
  EXPECT_EQ(1, hub.UnadviseObject(a->Unknown(), "none", kA, B_OID(1)));
  EXPECT_EQ(0, hub.UnadviseObject(c->Unknown(), kB, kA, B_OID(1)));  // not registered there: 0
  // An unknown object in the list does not stop the others from being removed. Object 2 keeps its
  // entry because B still watches it.
  EXPECT_EQ(0, hub.UnadviseObjects(a->Unknown(), kB, kA, {B_OID(9), B_OID(1), B_OID(2)}));
  EXPECT_EQ(1u, a->Refs());
  EXPECT_EQ(0, hub.UnadviseObject(b->Unknown(), kB, kA, B_OID(2)));
  EXPECT_TRUE(hub.IsEmpty());
  EXPECT_EQ(1, hub.UnadviseObject(b->Unknown(), kB, kA, B_OID(2)));
  EXPECT_EQ(1, hub.UnadviseObjects(b->Unknown(), kB, kA, {B_OID(2)}));
}

// A sink registered through its plain IUnknown is reached through its sink
// interface; one without that interface is skipped.
TEST_F(Hub, SinksAreReachedThroughTheirSinkInterface) {
  FakeSink* bare = new FakeSink("N", log, false);
  hub.AdviseObject(a->Unknown(), kB, kA, 1, B_OID(1));
  hub.AdviseDatabase(bare->Unknown(), kB, kA, 1);
  EXPECT_EQ("A:1, ", Notify(nullptr, {Change(1, 0, 1)}));
  // A call made on the plain IUnknown pointer as if it were the sink interface would land in slot
  // 3 of the unrelated table and be logged here.
  EXPECT_TRUE(log.wrongTable.empty());
  EXPECT_EQ(2u, a->Refs());  // the registration's, and the test's
  EXPECT_EQ(2u, bare->Refs());
  // The registered pointer stays the identity for the sender test.
  EXPECT_EQ("", Notify(a->Unknown(), {Change(1, 0, 1)}, kA));
  // TearDown knows only A, B and C, so this sink must be unregistered here for the hub to end
  // empty.
  hub.UnadviseAll(bare->Unknown());
  bare->Release();
}

// Registrations changed from inside a callback: the round goes on with what was
// collected, and every collected sink stays alive until it is over.
TEST(HubReentry, SinksMayChangeRegistrationsWhileCalled) {
  using Action = std::function<void(YDbChangeHub&, FakeSink* self, FakeSink* other, SinkLog&)>;
  struct Case {
    const char* what;
    Action action;
    const char* destroyedByRound;  // freed as the round ends
  } cases[] = {
      {"unregisters the other sink, held only by its registrations",
       [](YDbChangeHub& h, FakeSink*, FakeSink* other, SinkLog&) { h.UnadviseAll(other->Unknown()); }, "other"},
      {"unregisters itself", [](YDbChangeHub& h, FakeSink* self, FakeSink*, SinkLog&) { h.UnadviseAll(self->Unknown()); },
       "self"},
      {"registers a new sink",
       [](YDbChangeHub& h, FakeSink*, FakeSink*, SinkLog& log) {
         FakeSink* n = new FakeSink("late", log);
         h.AdviseDatabase(n->Unknown(), kB, kA, 1);
         n->Release();
       },
       ""},
  };
  for (const Case& tc : cases) {
    SinkLog log;
    auto hub = std::make_unique<YDbChangeHub>();
    FakeSink* sa = new FakeSink("A", log);
    FakeSink* sb = new FakeSink("B", log);
    hub->AdviseDatabase(sa->Unknown(), kB, kA, 1);
    hub->AdviseObject(sb->Unknown(), kB, kA, 1, B_OID(1));
    // Whichever is called first acts, once.
    bool acted = false;
    // The running function is a member of the sink. If the sink were freed as it unregisters
    // itself, the function would be destroyed during its own call; the round's reference prevents
    // that.
    sa->onChange = [&, sa, sb] {
      if (!acted) tc.action(*hub, sa, sb, log), acted = true;
    };
    sb->onChange = [&, sa, sb] {
      if (!acted) tc.action(*hub, sb, sa, log), acted = true;
    };
    const std::string first = sa < sb ? "A" : "B", second = sa < sb ? "B" : "A";
    sa->Release();  // from here on held by the hub alone
    sb->Release();

    CString keyA = kA, keyB = kB;
    EXPECT_EQ(0, hub->NotifyChange(nullptr, &keyB, &keyA, {Change(1, 0, 1)})) << tc.what;
    // The second sink is called even if the first has just unregistered it.
    EXPECT_EQ(first + ":1, " + second + ":1, ", log.Calls()) << tc.what;
    std::string gone = tc.destroyedByRound;
    std::vector<std::string> expected;
    if (gone == "self") expected = {first};
    if (gone == "other") expected = {second};
    EXPECT_EQ(expected, log.destroyed) << tc.what;
    hub.reset();  // releases what is still registered
    EXPECT_EQ(std::string::npos, log.Calls().find("late")) << tc.what;
    // A and B, and in the third case the late sink as well, are freed once the hub has let go.
    EXPECT_EQ(gone.empty() ? 3u : 2u, log.destroyed.size()) << tc.what;
  }
}

TEST_F(Hub, DestructionReleasesEveryRegistration) {
  auto* h = new YDbChangeHub;
  h->AdviseObjects(a->Unknown(), kB, kA, 1, {B_OID(1), B_OID(2)});
  h->AdviseDatabase(a->Unknown(), kB, kA, 1);
  h->AdviseDatabase(b->Unknown(), "x", "y", 1);
  EXPECT_EQ(4u, a->Refs());
  delete h;
  EXPECT_EQ(1u, a->Refs());
  EXPECT_EQ(1u, b->Refs());
}

}  // namespace
