/*
 * Flattens object lists and raw payloads into byte blocks and parses them back. The writers
 * reserve four bytes at the front, append their fields and patch the total in last, once the size
 * is known. The readers start with OpenBlock, which checks that total and narrows a Reader to the
 * body, and then pull each field through the Reader, whose reads fail instead of passing the end.
 * Parsed data is collected in locals and handed over only on success.
 */
#include "blocks.h"

#include <cstring>
#include <sstream>

namespace dragdata {
namespace {

// Has the value of the platform's CF_TEXT; no platform header is included here.
constexpr unsigned kCfText = 1;

void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Overwrites in place, so `out` must already hold the four bytes from `at` on.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads within [p, end); every read says whether the bytes were there.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : m_p(p), m_left(n) {}
  size_t Left() const { return m_left; }
  bool U8(uint8_t* v) {
    if (m_left < 1) return false;
    *v = *m_p;
    Skip(1);
    return true;
  }
  bool U16(uint16_t* v) {
    if (m_left < 2) return false;
    *v = static_cast<uint16_t>(m_p[0] | (m_p[1] << 8));
    Skip(2);
    return true;
  }
  bool U32(uint32_t* v) {
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    if (m_left < 4) return false;
    *v = static_cast<uint32_t>(m_p[0]) | (static_cast<uint32_t>(m_p[1]) << 8) |
         (static_cast<uint32_t>(m_p[2]) << 16) | (static_cast<uint32_t>(m_p[3]) << 24);
    Skip(4);
    return true;
  }
  bool Bytes(size_t n, std::string* s) {
    // Comparing lengths before moving the pointer means even 0xFFFFFFFF is refused without any
    // address being computed from it.
    if (n > m_left) return false;
    s->assign(reinterpret_cast<const char*>(m_p), n);
    Skip(n);
    return true;
  }
  // Each prefix width has an escape to the next: FF 2C 01 is 0xFF followed by the 16-bit length
  // 300, and FF FF FF leads to a 32-bit length.
  bool ArchiveString(std::string* s) {
    uint8_t b = 0;
    if (!U8(&b)) return false;
    if (b < 0xFF) return Bytes(b, s);
    uint16_t w = 0;
    if (!U16(&w)) return false;
    if (w < 0xFFFE) return Bytes(w, s);
    // 0xFFFE would announce wide characters, which these blocks never hold.
    if (w == 0xFFFE) return false;
    uint32_t d = 0;
    return U32(&d) && Bytes(d, s);
  }

 private:
  void Skip(size_t n) {
    m_p += n;
    m_left -= n;
  }
  const uint8_t* m_p;
  size_t m_left;
};

// The total size at the front, checked against the bytes present.
bool OpenBlock(const uint8_t* data, size_t available, Reader* body) {
  if (!data || available < 4) return false;
  Reader r(data, available);
  uint32_t total = 0;
  r.U32(&total);
  // The total counts its own four bytes. A smaller value would make total - 4 wrap round to a huge
  // body length.
  if (total < 4 || total > available) return false;
  *body = Reader(data + 4, total - 4);
  return true;
}

std::string OidText(const B_OID& oid) {
  std::ostringstream os;
  os << oid;
  return os.str();
}

bool ParseOid(const std::string& text, B_OID* oid) {
  std::istringstream is(text);
  B_OID v;
  if (!(is >> v)) return false;
  *oid = v;
  return true;
}

}  // namespace

void AppendArchiveString(std::vector<uint8_t>& out, const std::string& s) {
  size_t n = s.size();
  // 0xFF itself is the escape, so a length of 255 already takes the three-byte prefix.
  if (n < 0xFF) {
    out.push_back(static_cast<uint8_t>(n));
  } else if (n < 0xFFFE) {
    out.push_back(0xFF);
    AppendU16(out, static_cast<uint16_t>(n));
  } else {
    out.push_back(0xFF);
    AppendU16(out, 0xFFFF);
    AppendU32(out, static_cast<uint32_t>(n));
  }
  out.insert(out.end(), s.begin(), s.end());
}

std::vector<uint8_t> WriteObjectBlock(const ObjectBlock& block) {
  std::vector<uint8_t> out(4, 0);
  AppendArchiveString(out, block.text1);
  AppendArchiveString(out, block.text2);
  AppendU32(out, static_cast<uint32_t>(block.objects.size()));
  for (const DbObjectRef& ref : block.objects) {
    std::string text = OidText(ref.Oid);
    AppendU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    // A negative class number travels as two's complement, -3 as 0xFFFFFFFD, and the reader's cast
    // to int32_t restores it.
    AppendU32(out, static_cast<uint32_t>(ref.ClassId));
  }
  PutU32(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

bool ReadObjectBlock(const uint8_t* data, size_t available, ObjectBlock* out) {
  Reader r(nullptr, 0);
  if (!out || !OpenBlock(data, available, &r)) return false;
  ObjectBlock got;
  uint32_t count = 0;
  if (!r.ArchiveString(&got.text1) || !r.ArchiveString(&got.text2) || !r.U32(&count)) return false;
  // The smallest element is a length and a class number.
  if (count > r.Left() / 8) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = 0, cls = 0;
    std::string text;
    DbObjectRef ref{};
    // The order of the tests is the order of the fields, and short-circuiting keeps a failed read
    // from feeding the next one.
    if (!r.U32(&n) || !r.Bytes(n, &text) || !r.U32(&cls) || !ParseOid(text, &ref.Oid)) return false;
    ref.ClassId = static_cast<int32_t>(cls);
    got.objects.push_back(ref);
  }
  *out = std::move(got);
  return true;
}

std::vector<uint8_t> WriteRawBlock(unsigned format, const uint8_t* payload, size_t length) {
  std::vector<uint8_t> out(4, 0);
  if (length) out.insert(out.end(), payload, payload + length);
  // The length test comes first, so an empty payload is never indexed at length - 1.
  if (format == kCfText && (length == 0 || payload[length - 1] != 0)) out.push_back(0);
  PutU32(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

bool ReadRawBlock(const uint8_t* data, size_t available, std::vector<uint8_t>* payload) {
  Reader r(nullptr, 0);
  if (!payload || !OpenBlock(data, available, &r)) return false;
  std::string bytes;
  // Asks for exactly what is left, so it cannot fail. A 0 added for text stays part of the
  // payload: "abc" comes back as four bytes.
  r.Bytes(r.Left(), &bytes);
  payload->assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace dragdata
