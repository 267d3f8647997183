// Builds expected resource bytes field by field, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ExpectBytes {
  std::vector<uint8_t> v;
  ExpectBytes& b(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  ExpectBytes& w(uint32_t x) { return b(x & 0xFF).b((x >> 8) & 0xFF); }
  ExpectBytes& d(uint32_t x) { return w(x & 0xFFFF).w(x >> 16); }
  ExpectBytes& s(const std::u16string& t) {  // wide string with terminator
    for (char16_t c : t) w(c);
    return w(0);
  }
  ExpectBytes& align() {
    while (v.size() % 4) v.push_back(0);
    return *this;
  }
};
