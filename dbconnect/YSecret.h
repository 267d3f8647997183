// A secret text (a login's password) that is overwritten with zeros before its
// memory is given back: when it is replaced, cleared or destroyed.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

template <class Alloc = std::allocator<char>>
class YSecretT {
 public:
  YSecretT() = default;
  explicit YSecretT(const Alloc& alloc) : m_alloc(alloc) {}
  ~YSecretT() { Clear(); }
  YSecretT(const YSecretT&) = delete;
  YSecretT& operator=(const YSecretT&) = delete;

  void Set(const char* text) {
    Clear();
    size_t n = text ? std::strlen(text) : 0;
    if (n == 0) return;
    m_data = std::allocator_traits<Alloc>::allocate(m_alloc, n + 1);
    std::memcpy(m_data, text, n + 1);
    m_size = n;
  }
  void Clear() {
    if (!m_data) return;
    // Through a volatile pointer, so the stores are not dropped as dead.
    volatile char* p = m_data;
    for (size_t i = 0; i <= m_size; ++i) p[i] = 0;
    std::allocator_traits<Alloc>::deallocate(m_alloc, m_data, m_size + 1);
    m_data = nullptr;
    m_size = 0;
  }
  const char* c_str() const { return m_data ? m_data : ""; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

 private:
  Alloc m_alloc;
  char* m_data = nullptr;
  size_t m_size = 0;
};

using YSecret = YSecretT<>;
