// A table of live objects addressed by handles. A handle value carries the kind
// of its table, the slot's generation and the slot index, so a stale handle and a
// handle of another kind are both refused instead of reaching a live object.
//
// Layout (31 bits, so a value never collides with the predefined registry keys
// and survives a round trip through a signed 32-bit integer):
//   bits 26..30 kind, bits 19..25 generation, bits 0..18 slot index + 1.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace kest {

// One value per table in the platform; 0 is never a valid kind.
enum class HandleKind : uint32_t {
  Window = 1,
  Menu,
  Accelerator,
  DeferWindowPos,
  GdiObject,
  DeviceContext,
  EnhMetaFile,
  MetaFile,
  Icon,
  Resource,
  TreeItem,
  Kernel,
  RegistryKey,
  Module,
  GlobalMemory,
  Test,  // for tests of the table itself
};

template <class T>
class HandleTable {
 public:
  static constexpr uint32_t kIndexBits = 19;
  static constexpr uint32_t kGenBits = 7;
  static constexpr uint32_t kKindBits = 5;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kGenMask = (1u << kGenBits) - 1;
  static constexpr uint32_t kKindMask = (1u << kKindBits) - 1;
  static_assert(kIndexBits + kGenBits + kKindBits == 31);

  explicit HandleTable(HandleKind kind) : m_kind(static_cast<uint32_t>(kind) & kKindMask) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Stores the object and returns its handle value (never 0).
  uint32_t Add(std::shared_ptr<T> obj) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    uint32_t index;
    if (!m_free.empty()) {
      // The slot freed longest ago: a stale handle then meets a new generation
      // only after every other free slot was reused.
      index = m_free.front();
      m_free.pop_front();
    } else {
      index = static_cast<uint32_t>(m_slots.size());
      if (index > kIndexMask - 1) return 0;
      m_slots.push_back(Slot{});
    }
    Slot& s = m_slots[index];
    s.obj = std::move(obj);
    return Encode(index, s.gen);
  }

  // The object behind a handle, or null for 0, stale, foreign or other-kind values.
  std::shared_ptr<T> Get(uint32_t h) const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const Slot* s = Find(h);
    return s ? s->obj : nullptr;
  }
  template <class H>
  std::shared_ptr<T> Get(H h) const {
    return Get(Narrow(reinterpret_cast<uintptr_t>(h)));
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
    return Remove(Narrow(reinterpret_cast<uintptr_t>(h)));
  }

  template <class H>
  static H ToHandle(uint32_t v) {
    return reinterpret_cast<H>(static_cast<uintptr_t>(v));
  }

  // Whether a value is shaped as a handle of this table (it may still be stale).
  bool IsOwnKind(uint32_t h) const { return h != 0 && ((h >> (kIndexBits + kGenBits)) & kKindMask) == m_kind; }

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
  // A pointer-sized value with bits above the 31 of a handle is no handle at all.
  static uint32_t Narrow(uintptr_t v) { return v > 0x7fffffffu ? 0 : static_cast<uint32_t>(v); }
  uint32_t Encode(uint32_t index, uint32_t gen) const {
    return (m_kind << (kIndexBits + kGenBits)) | (gen << kIndexBits) | (index + 1);
  }
  const Slot* Find(uint32_t h) const {
    if (!IsOwnKind(h)) return nullptr;
    uint32_t idx = (h & kIndexMask);
    if (idx == 0) return nullptr;
    idx -= 1;
    uint32_t gen = (h >> kIndexBits) & kGenMask;
    if (idx >= m_slots.size()) return nullptr;
    const Slot& s = m_slots[idx];
    if (!s.obj || s.gen != gen) return nullptr;
    return &s;
  }

  const uint32_t m_kind;
  mutable std::recursive_mutex m_lock;
  std::vector<Slot> m_slots;
  std::deque<uint32_t> m_free;
};

}  // namespace kest
