/*
 * Turns a database row into a flat byte string and back, so that a row can be restored as it was.
 * The writer and the reader must keep to one layout: a column count, then for each column a type
 * byte and its value. Integers and doubles take eight bytes, texts and blobs a length and their
 * bytes, and a null nothing more. Numbers go low byte first, whatever the machine's own byte
 * order.
 */
#include "journal.h"

#include <sqlite3.h>

#include <cstring>

#include "sql.h"

namespace mdb {

namespace {
// A row has at most this many columns: the widest table has 19.
constexpr uint32_t kMaxColumns = 64;

// Leaves p and v as they are when fewer than four bytes remain. Bytes 01 02 00 00 give 513.
bool GetU32(const unsigned char*& p, const unsigned char* end, uint32_t& v) {
  if (end - p < 4) return false;
  v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  p += 4;
  return true;
}
}  // namespace

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string EncodeRow(Stmt& st) {
  std::string out;
  int n = st.Columns();
  PutU32(out, static_cast<uint32_t>(n));
  for (int c = 0; c < n; ++c) {
    int t = sqlite3_column_type(st.Raw(), c);
    out.push_back(static_cast<char>(t));
    if (t == SQLITE_INTEGER) {
      int64_t v = st.Int(c);
      PutU32(out, static_cast<uint32_t>(v & 0xFFFFFFFF));
      PutU32(out, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    } else if (t == SQLITE_FLOAT) {
      double d = st.Real(c);
      uint64_t u;
      std::memcpy(&u, &d, 8);
      PutU32(out, static_cast<uint32_t>(u & 0xFFFFFFFF));
      PutU32(out, static_cast<uint32_t>(u >> 32));
    } else if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
      const void* p = t == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st.Raw(), c))
                                       : sqlite3_column_blob(st.Raw(), c);
      // Asked after the text or blob call, because fetching a column as text may convert it and so
      // change its length.
      int len = sqlite3_column_bytes(st.Raw(), c);
      PutU32(out, static_cast<uint32_t>(len));
      if (len) out.append(static_cast<const char*>(p), static_cast<size_t>(len));
    }
  }
  return out;
}

bool DecodeRow(const unsigned char* p, size_t size, std::vector<ImageValue>& out, std::string& why) {
  out.clear();
  if (!p) {
    why = "row image cut before its column count";
    return false;
  }
  const unsigned char* end = p + size;
  uint32_t n = 0;
  if (!GetU32(p, end, n)) {
    why = "row image cut before its column count";
    return false;
  }
  // Tested before the resize, so a damaged count cannot ask for a huge allocation.
  if (n == 0 || n > kMaxColumns) {
    why = "row image with " + std::to_string(n) + " columns";
    return false;
  }
  out.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    if (p >= end) {
      why = "row image cut at column " + std::to_string(i + 1);
      return false;
    }
    ImageValue& v = out[i];
    v.type = *p++;
    if (v.type == SQLITE_INTEGER || v.type == SQLITE_FLOAT) {
      uint32_t lo = 0, hi = 0;
      if (!GetU32(p, end, lo) || !GetU32(p, end, hi)) {
        why = "row image cut in column " + std::to_string(i + 1);
        return false;
      }
      uint64_t u = lo | (static_cast<uint64_t>(hi) << 32);
      if (v.type == SQLITE_INTEGER)
        v.i = static_cast<int64_t>(u);
      else
        std::memcpy(&v.d, &u, 8);
    } else if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) {
      uint32_t len = 0;
      // The length is compared with the bytes left rather than added to p, so a huge value cannot
      // carry the pointer past the end.
      if (!GetU32(p, end, len) || static_cast<size_t>(end - p) < len) {
        why = "row image cut in column " + std::to_string(i + 1);
        return false;
      }
      v.bytes.assign(reinterpret_cast<const char*>(p), len);
      p += len;
    } else if (v.type != SQLITE_NULL) {
      why = "row image with a value of unknown type in column " + std::to_string(i + 1);
      return false;
    }
  }
  if (p != end) {
    why = "row image longer than its columns";
    return false;
  }
  return true;
}

// Ids lie four bytes each: 12 bytes give three ids, and an empty list is valid.
bool DecodeCreated(const unsigned char* p, size_t size, std::vector<uint32_t>& out, std::string& why) {
  out.clear();
  if (size % 4 != 0) {
    why = "list of created rows cut";
    return false;
  }
  const unsigned char* end = p + size;
  uint32_t v = 0;
  while (p && GetU32(p, end, v)) out.push_back(v);
  return true;
}

}  // namespace mdb
