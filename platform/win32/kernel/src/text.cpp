#include <kest/casemap.h>
#include <kest/text.h>
#include <kest/utf.h>

namespace kest {
namespace {

// Names (files, registry keys) keep every byte distinct: an ill-formed byte is
// taken as itself, offset above every code point, so two different names never
// fold alike.
constexpr uint32_t kRawByte = 0x110000u;

uint32_t Decode(std::string_view s, size_t& i) {
  size_t at = i;
  char32_t cp;
  if (DecodeUtf8(s, i, cp)) return cp;
  i = at + 1;
  return kRawByte + static_cast<unsigned char>(s[at]);
}

void Encode(uint32_t cp, std::string& out) {
  if (cp >= kRawByte) {
    out += static_cast<char>(cp - kRawByte);
    return;
  }
  AppendUtf8(out, cp);
}

}  // namespace

uint32_t FoldCodePoint(uint32_t cp) { return cp > 0x10FFFF ? cp : FoldedCaseOf(cp); }

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    uint32_t x = FoldCodePoint(Decode(a, i));
    uint32_t y = FoldCodePoint(Decode(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string FoldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) Encode(FoldCodePoint(Decode(s, i)), out);
  return out;
}

std::vector<uint32_t> FoldedLetters(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(FoldCodePoint(Decode(s, i)));
  return out;
}

}  // namespace kest
