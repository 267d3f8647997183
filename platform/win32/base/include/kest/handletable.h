// A table of live objects addressed by handles: index plus generation, so that a
// stale handle is refused instead of reaching a reused slot. Values fit 31 bits.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kest {

template <class T>
class HandleTable {
 public:
  static constexpr uint32_t kIndexBits = 20;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kGenMask = 0x7ffu;  // 11 bits

  // Stores the object and returns its handle value (never 0).
  uint32_t Add(std::shared_ptr<T> obj) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    uint32_t index;
    if (!m_free.empty()) {
      index = m_free.back();
      m_free.pop_back();
    } else {
      index = static_cast<uint32_t>(m_slots.size());
      if (index > kIndexMask - 1) return 0;
      m_slots.push_back(Slot{});
    }
    Slot& s = m_slots[index];
    s.obj = std::move(obj);
    return Encode(index, s.gen);
  }

  // The object behind a handle, or null for 0, stale or foreign values.
  std::shared_ptr<T> Get(uint32_t h) const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const Slot* s = Find(h);
    return s ? s->obj : nullptr;
  }
  template <class H>
  std::shared_ptr<T> Get(H h) const {
    return Get(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)));
  }

  bool Remove(uint32_t h) {
    std::shared_ptr<T> keep;  // destroyed outside the lock
    {
      std::lock_guard<std::recursive_mutex> g(m_lock);
      Slot* s = const_cast<Slot*>(Find(h));
      if (!s) return false;
      keep = std::move(s->obj);
      s->obj.reset();
      s->gen = (s->gen + 1) & kGenMask;
      if (s->gen == 0) s->gen = 1;
      m_free.push_back((h & kIndexMask) - 1);
    }
    return true;
  }
  template <class H>
  bool Remove(H h) {
    return Remove(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)));
  }

  template <class H>
  static H ToHandle(uint32_t v) {
    return reinterpret_cast<H>(static_cast<uintptr_t>(v));
  }

  // Visits every live object (in slot order).
  template <class F>
  void ForEach(F&& f) const {
    std::vector<std::pair<uint32_t, std::shared_ptr<T>>> live;
    {
      std::lock_guard<std::recursive_mutex> g(m_lock);
      for (uint32_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].obj) live.emplace_back(Encode(i, m_slots[i].gen), m_slots[i].obj);
    }
    for (auto& [h, o] : live) f(h, o);
  }

  size_t Count() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_slots.size() - m_free.size();
  }

 private:
  struct Slot {
    std::shared_ptr<T> obj;
    uint32_t gen = 1;
  };
  static uint32_t Encode(uint32_t index, uint32_t gen) { return (gen << kIndexBits) | (index + 1); }
  const Slot* Find(uint32_t h) const {
    if (h == 0) return nullptr;
    uint32_t idx = (h & kIndexMask);
    if (idx == 0) return nullptr;
    idx -= 1;
    uint32_t gen = (h >> kIndexBits) & kGenMask;
    if (idx >= m_slots.size()) return nullptr;
    const Slot& s = m_slots[idx];
    if (!s.obj || s.gen != gen) return nullptr;
    return &s;
  }

  mutable std::recursive_mutex m_lock;
  std::vector<Slot> m_slots;
  std::vector<uint32_t> m_free;
};

}  // namespace kest
