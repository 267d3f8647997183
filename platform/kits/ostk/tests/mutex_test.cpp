/*
 * Checks the recursive locks for counted re-entry by the holder, exclusion of other threads,
 * refusal of an unlock by a thread that does not hold them, and release by the scoped lock.
 * CheckRecursive runs one sequence on both lock types. Exclusion is probed through
 * TryFromOtherThread, on a second thread, because a try_lock by the holder itself would succeed
 * and prove nothing.
 */
#include <gtest/gtest.h>
#include <ostk/os_mutex.h>

#include <atomic>
#include <thread>

namespace {

template <class Lock>
bool TryFromOtherThread(Lock& l) {
  // A plain bool is enough, since join orders the thread's write before the read below.
  bool got = false;
  std::thread t([&] {
    got = l.try_lock();
    if (got) l.unlock();
  });
  t.join();
  return got;
}

template <class Lock>
void CheckRecursive(Lock& l) {
  l.lock();
  l.lock();  // the holder may take it again (a message box pumps while it is held)
  EXPECT_TRUE(l.try_lock());
  EXPECT_EQ(l.lock_count(), 3);
  EXPECT_FALSE(TryFromOtherThread(l));
  EXPECT_TRUE(l.unlock());
  EXPECT_TRUE(l.unlock());
  EXPECT_FALSE(TryFromOtherThread(l));  // still held once
  EXPECT_TRUE(l.unlock());
  EXPECT_EQ(l.lock_count(), 0);
  EXPECT_TRUE(TryFromOtherThread(l));
  EXPECT_FALSE(l.unlock());  // not held: refused, no harm done
  EXPECT_TRUE(TryFromOtherThread(l));
}

TEST(OsMutex, IsRecursiveAndExcludesOtherThreads) {
  os_mutex m;
  CheckRecursive(m);
}

TEST(OsCriticalSection, ZeroLeavesItFreeNonzeroHoldsIt) {
  os_critical_section free(0);
  EXPECT_FALSE(free.is_locked_by_me());
  CheckRecursive(free);

  os_critical_section held(1);
  EXPECT_TRUE(held.is_locked_by_me());
  EXPECT_FALSE(TryFromOtherThread(held));
  held.leave();
  EXPECT_TRUE(TryFromOtherThread(held));
}

TEST(OsMutex, UnlockByAnotherThreadIsRefused) {
  os_mutex m;
  m.lock();
  bool refused = false;
  std::thread t([&] { refused = !m.unlock(); });
  t.join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(m.is_locked_by_me());
  m.unlock();
}

TEST(OsMutex, ScopedLockSerialisesAndReleases) {
  os_mutex m;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      os_scoped_lock<os_mutex> hold(m);
      // counter is not atomic, so the sum 2 * 20000 = 40000 rests on the lock alone.
      ++counter;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
  {
    os_scoped_lock<os_mutex> hold(m);
    EXPECT_FALSE(TryFromOtherThread(m));
  }
  EXPECT_TRUE(TryFromOtherThread(m));
}

}  // namespace
