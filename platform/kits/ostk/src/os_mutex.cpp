/*
 * Builds a recursive lock from a plain mutex and a condition variable. m_guard is held only while
 * the owner and count are read or changed; the lock itself is held while m_count is above 0, and
 * blocked threads sleep on m_free.
 */
#include <ostk/os_mutex.h>

void os_recursive_lock_base::lock() {
  const auto me = std::this_thread::get_id();
  std::unique_lock<std::mutex> g(m_guard);
  if (m_count > 0 && m_owner == me) {
    ++m_count;
    return;
  }
  m_free.wait(g, [this] { return m_count == 0; });
  m_owner = me;
  m_count = 1;
}

bool os_recursive_lock_base::try_lock() {
  const auto me = std::this_thread::get_id();
  std::lock_guard<std::mutex> g(m_guard);
  if (m_count > 0 && m_owner != me) return false;
  // Serves a first lock (0 to 1) and a nested one (1 to 2) alike.
  m_owner = me;
  ++m_count;
  return true;
}

bool os_recursive_lock_base::unlock() {
  std::lock_guard<std::mutex> g(m_guard);
  if (m_count == 0 || m_owner != std::this_thread::get_id()) return false;
  // Only the outermost unlock frees the lock; one waiter is woken because only one can take it.
  if (--m_count == 0) {
    m_owner = std::thread::id();
    m_free.notify_one();
  }
  return true;
}

bool os_recursive_lock_base::is_locked_by_me() const {
  std::lock_guard<std::mutex> g(m_guard);
  return m_count > 0 && m_owner == std::this_thread::get_id();
}

int os_recursive_lock_base::lock_count() const {
  std::lock_guard<std::mutex> g(m_guard);
  return m_count;
}

os_critical_section::os_critical_section(int initially_locked) {
  if (initially_locked) lock();
}
