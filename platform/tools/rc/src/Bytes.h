// A little-endian byte buffer for the binary resource formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrc {

class Bytes {
 public:
  std::vector<uint8_t> data;

  void U8(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // A wide string with its terminator.
  void WStr(const std::u16string& s) {
    for (char16_t c : s) U16(c);
    U16(0);
  }
  void Raw(const std::vector<uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); }
  // Pads with zeros to the next 32-bit boundary of the resource.
  void Align4() {
    while (data.size() % 4) data.push_back(0);
  }
  void PatchU16(size_t at, uint32_t v) {
    data[at] = static_cast<uint8_t>(v & 0xFF);
    data[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  size_t Size() const { return data.size(); }
};

// A name-or-ordinal field of the dialog and menu formats.
struct SzOrOrd {
  bool present = false;
  bool ordinal = false;
  uint16_t id = 0;
  std::u16string text;
  void Write(Bytes& b) const {
    if (!present) {
      b.U16(0);
    } else if (ordinal) {
      b.U16(0xFFFF);
      b.U16(id);
    } else {
      b.WStr(text);
    }
  }
};

}  // namespace kestrc
