// Text forms of GUIDs and task memory.
#include <kest/guidtext.h>
#include <objbase.h>

#include <cstdlib>
#include <cstring>
#include <sys/random.h>

#include "textutil.h"

namespace kest {
namespace {

// Two braces, 32 hex digits and four hyphens: 2 + 32 + 4 = 38.
constexpr int kGuidChars = 38;  // without the terminator

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses exactly 38 units of any character type; nothing may follow.
template <typename Ch>
bool ParseGuid(const Ch* s, GUID* out) {
  if (!s) return false;
  // Looks for an early terminator before any fixed position is read; a shorter string would
  // otherwise be read past its end.
  for (int i = 0; i < kGuidChars; ++i)
    if (s[i] == 0) return false;
  if (s[kGuidChars] != 0) return false;
  if (s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-') return false;
  // Reads digits from the most significant on: "1A" gives 1, then 1 * 16 + 10 = 26.
  auto hex = [&](int pos, int digits, uint64_t* v) {
    *v = 0;
    for (int i = 0; i < digits; ++i) {
      // Widened, not narrowed, so a wide unit such as 0x0130 keeps its value and is not taken for
      // '0' (0x30).
      int h = HexValue(static_cast<int>(s[pos + i]));
      if (h < 0) return false;
      *v = (*v << 4) | static_cast<uint64_t>(h);
    }
    return true;
  };
  // Every group is decoded before out is written, so a failed parse leaves it unchanged.
  uint64_t d1, d2, d3, d4a, d4b;
  if (!hex(1, 8, &d1) || !hex(10, 4, &d2) || !hex(15, 4, &d3) || !hex(20, 4, &d4a) || !hex(25, 12, &d4b))
    return false;
  out->Data1 = static_cast<uint32_t>(d1);
  out->Data2 = static_cast<uint16_t>(d2);
  out->Data3 = static_cast<uint16_t>(d3);
  out->Data4[0] = static_cast<uint8_t>(d4a >> 8);
  out->Data4[1] = static_cast<uint8_t>(d4a);
  // d4b holds 48 bits. The first byte comes from a shift of 40 and the last from a shift of 0,
  // which keeps the text's byte order on any host.
  for (int i = 0; i < 6; ++i) out->Data4[2 + i] = static_cast<uint8_t>(d4b >> (8 * (5 - i)));
  return true;
}

}  // namespace

std::string GuidToString(REFGUID g) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(kGuidChars);
  // Writes a fixed number of digits, high one first, keeping leading zeros: 0x1F in 4 digits is
  // "001F".
  auto put = [&](uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) s += kHex[(v >> (4 * i)) & 0xF];
  };
  s += '{';
  put(g.Data1, 8);
  s += '-';
  put(g.Data2, 4);
  s += '-';
  put(g.Data3, 4);
  s += '-';
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  s += '-';
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  s += '}';
  return s;
}

bool StringToGuid(const char* text, GUID* guid) {
  GUID g;
  if (!guid || !ParseGuid(text, &g)) return false;
  *guid = g;
  return true;
}

namespace com {
bool WideToGuid(LPCOLESTR text, GUID* guid) {
  GUID g;
  if (!guid || !ParseGuid(text, &g)) return false;
  *guid = g;
  return true;
}
}  // namespace com

}  // namespace kest

// Returns the units written with the terminator, 39, or 0 when the buffer is too small; nothing is
// written in that case.
STDAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < kest::kGuidChars + 1) return 0;
  std::string s = kest::GuidToString(rguid);
  for (int i = 0; i < kest::kGuidChars; ++i) lpsz[i] = static_cast<OLECHAR>(s[i]);
  lpsz[kest::kGuidChars] = 0;
  return kest::kGuidChars + 1;
}

// The string comes from CoTaskMemAlloc, and the caller frees it with CoTaskMemFree.
STDAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  *lplpsz = kest::com::TaskMemString(kest::com::ToUtf16(kest::GuidToString(rclsid)));
  return *lplpsz ? S_OK : E_OUTOFMEMORY;
}

STDAPI StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return StringFromCLSID(rclsid, lplpsz); }

STDAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  if (!lpsz) {  // documented: a null string is CLSID_NULL
    *pclsid = CLSID_NULL;
    return S_OK;
  }
  return kest::com::WideToGuid(lpsz, pclsid) ? S_OK : CO_E_CLASSSTRING;
}

STDAPI IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  if (!lpsz) {
    *lpiid = IID_NULL;
    return S_OK;
  }
  return kest::com::WideToGuid(lpsz, lpiid) ? S_OK : E_INVALIDARG;
}

STDAPI CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  uint8_t bytes[16];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked, so the loop goes on from where it stopped. The
  // caller's GUID is written only once all 16 are there.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) return E_FAIL;
    got += static_cast<size_t>(n);
  }
  std::memcpy(pguid, bytes, sizeof bytes);
  pguid->Data3 = static_cast<uint16_t>((pguid->Data3 & 0x0FFF) | 0x4000);  // random (version 4)
  // Sets the top two bits to binary 10, so 0xFF becomes 0xBF and the fourth group starts with 8,
  // 9, A or B.
  pguid->Data4[0] = static_cast<uint8_t>((pguid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

// malloc(0) may return null, which a caller would take for lack of memory, so at least one byte is
// requested.
STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
STDAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
  // Handled here because the result of realloc with size 0 depends on the C library.
  if (cb == 0) {
    std::free(pv);
    return nullptr;
  }
  return std::realloc(pv, cb);
}
STDAPI_(void) CoTaskMemFree(LPVOID pv) { std::free(pv); }
