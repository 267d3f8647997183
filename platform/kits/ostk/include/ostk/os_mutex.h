// Recursive locks. The owning thread may lock again; each lock needs its unlock.
// An unlock by a thread that does not hold the lock is ignored (and reported by
// the return value) instead of corrupting the lock.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class os_recursive_lock_base {
 public:
  os_recursive_lock_base() = default;
  os_recursive_lock_base(const os_recursive_lock_base&) = delete;
  os_recursive_lock_base& operator=(const os_recursive_lock_base&) = delete;

  void lock();
  bool try_lock();
  // False when the calling thread does not hold the lock.
  bool unlock();
  // True when the calling thread holds the lock.
  bool is_locked_by_me() const;
  // How often the holder has locked it (0 when free).
  int lock_count() const;

 protected:
  ~os_recursive_lock_base() = default;

 private:
  mutable std::mutex m_guard;
  std::condition_variable m_free;
  std::thread::id m_owner;
  int m_count = 0;
};

class os_mutex : public os_recursive_lock_base {
 public:
  os_mutex() = default;
};

// A critical section in the Win32 manner. A nonzero argument creates it already
// held by the constructing thread; 0 leaves it free.
class os_critical_section : public os_recursive_lock_base {
 public:
  explicit os_critical_section(int initially_locked = 0);
  void enter() { lock(); }
  void leave() { unlock(); }
};

// Holds a lock for the lifetime of a scope.
template <class Lock>
class os_scoped_lock {
 public:
  explicit os_scoped_lock(Lock& lock) : m_lock(lock) { m_lock.lock(); }
  ~os_scoped_lock() { m_lock.unlock(); }
  os_scoped_lock(const os_scoped_lock&) = delete;
  os_scoped_lock& operator=(const os_scoped_lock&) = delete;

 private:
  Lock& m_lock;
};
