// Run-time library compatibility functions.
#include <kest/crt.h>
#include <kest/paths.h>
#include <kest/text.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kest::crt {

int _mbscmp(const unsigned char* a, const unsigned char* b) {
  return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}
int _mbscmp(const char* a, const char* b) { return std::strcmp(a, b); }
int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  return CompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}
int _mbsicmp(const char* a, const char* b) { return CompareNoCase(a, b); }
int _stricmp(const char* a, const char* b) { return CompareNoCase(a, b); }

// strnlen stops at the terminator or after count bytes, whichever comes first, so neither string
// needs a terminator within its first count bytes.
int _strnicmp(const char* a, const char* b, size_t count) {
  // Count is in bytes, as in the run-time library; a cut inside a UTF-8 sequence
  // compares the cut bytes.
  return CompareNoCase(std::string_view(a, strnlen(a, count)), std::string_view(b, strnlen(b, count)));
}

// A null source gives null, and so does a failed allocation. The terminator is counted in n and
// copied with the text.
char* _strdup(const char* s) {
  if (!s) return nullptr;
  size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(std::malloc(n));
  if (p) std::memcpy(p, s, n);
  return p;
}

// The caller's buffer must hold the longest result: 33 bytes for radix 2 (32 digits and the
// terminator), 21 for a 64-bit value in radix 10 with its sign. A radix outside 2..36 gives an
// empty string.
char* _ltoa(long value, char* buffer, int radix) {
  if (!buffer) return nullptr;
  if (radix < 2 || radix > 36) {
    buffer[0] = 0;
    return buffer;
  }
  char tmp[72];
  int n = 0;
  bool neg = radix == 10 && value < 0;
  // Negating in unsigned arithmetic keeps the most negative long well defined, where -value would
  // overflow. Other radixes keep only the low 32 bits, so -1 in radix 16 gives "ffffffff".
  unsigned long long v = radix == 10 ? (neg ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value))
                                     : static_cast<uint32_t>(value);
  // Digits come out lowest first and are copied back in reverse below. Testing v after the first
  // pass makes zero print as "0".
  do {
    int d = static_cast<int>(v % radix);
    tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    v /= radix;
  } while (v);
  int i = 0;
  if (neg) buffer[i++] = '-';
  while (n) buffer[i++] = tmp[--n];
  buffer[i] = 0;
  return buffer;
}

char* _itoa(int value, char* buffer, int radix) { return _ltoa(value, buffer, radix); }

namespace {

// Text-mode reader: CR LF comes out as LF; the position is the file's byte offset
// of what has been handed out, so ftell/fseek agree with the file.
struct TextReader {
  int fd = -1;
  off_t pos = 0;  // file offset of the next byte handed out
  char buf[4096];
  size_t have = 0, at = 0;  // buf[at..have) read ahead, starting at `pos`

  // Refills only when the read-ahead is used up. pread takes its offset from pos, so the
  // descriptor's own file position plays no part.
  bool Fill() {
    if (at < have) return true;
    for (;;) {
      ssize_t r = pread(fd, buf, sizeof buf, pos);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      have = static_cast<size_t>(r);
      at = 0;
      return true;
    }
  }
  // Next byte without consuming it; -1 at end.
  int Peek(size_t ahead) {
    // A byte past the read-ahead is fetched singly, leaving the buffer alone. This finds an LF
    // whose CR was the last byte buffered.
    if (at + ahead < have) return static_cast<unsigned char>(buf[at + ahead]);
    char c;
    ssize_t r = pread(fd, &c, 1, pos + static_cast<off_t>(ahead));
    return r == 1 ? static_cast<unsigned char>(c) : -1;
  }
  void Consume(size_t n) {
    pos += static_cast<off_t>(n);
    at += n;
    // Consuming a CR LF split across the buffer end steps one past it: with have at 4096 and the
    // CR at 4095, at becomes 4097. Emptying the buffer makes Fill read again from pos.
    if (at > have) at = have = 0;
  }
};

ssize_t ReadText(void* cookie, char* out, size_t size) {
  auto* r = static_cast<TextReader*>(cookie);
  size_t n = 0;
  while (n < size) {
    if (!r->Fill()) break;
    int c = r->Peek(0);
    // Only a CR directly followed by LF is folded; a lone CR passes through. The pair yields one
    // character but moves pos by two, so after "A\r\n" the position is 3.
    if (c == '\r' && r->Peek(1) == '\n') {
      out[n++] = '\n';
      r->Consume(2);
    } else {
      out[n++] = static_cast<char>(c);
      r->Consume(1);
    }
  }
  return static_cast<ssize_t>(n);
}

// Offsets count raw file bytes, CRs included, and the resulting position is written back through
// offset as fopencookie requires.
int SeekText(void* cookie, off64_t* offset, int whence) {
  auto* r = static_cast<TextReader*>(cookie);
  off_t base = 0;
  if (whence == SEEK_CUR) {
    base = r->pos;
  } else if (whence == SEEK_END) {
    struct stat st;
    if (fstat(r->fd, &st) != 0) return -1;
    base = st.st_size;
  }
  off_t target = base + *offset;
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  // The read-ahead belongs to the old position and is dropped on a real move. A query such as
  // SEEK_CUR with 0 keeps it.
  if (target != r->pos) r->have = r->at = 0;
  r->pos = target;
  *offset = target;
  return 0;
}

// Runs when the stream is closed and frees the reader that fopen allocated, even if close reports
// an error.
int CloseText(void* cookie) {
  auto* r = static_cast<TextReader*>(cookie);
  int rc = close(r->fd);
  delete r;
  return rc;
}

}  // namespace

FILE* fopen(const char* path, const char* mode) {
  if (!path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  std::string p = ResolvePath(path);
  std::string m = mode;
  bool text = (m == "r" || m == "rt");
  if (!text) {
    std::string clean;
    for (char c : m)
      if (c != 't') clean += c;  // "wt" etc.: glibc has no text flag
    // The global qualifier reaches glibc's function; an unqualified call would find this one
    // again.
    return ::fopen(p.c_str(), clean.c_str());
  }
  int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto* r = new TextReader;
  r->fd = fd;
  cookie_io_functions_t io{ReadText, nullptr, SeekText, CloseText};
  // From here the stream owns the reader and its descriptor. If no stream could be made, both are
  // released here instead.
  FILE* f = fopencookie(r, "r", io);
  if (!f) {
    close(fd);
    delete r;
    return nullptr;
  }
  // Unbuffered, so the stream's position is always the reader's file offset.
  setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

std::string FormatPointer(const void* p) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// Stops at the first character that is not a hex digit and ignores the rest, so "1aZ" gives 0x1A.
// Sixteen digits of four bits fill the 64-bit value exactly. On failure out is left untouched, and
// it may be null when only the check matters.
bool ParsePointer(const char* text, void** out) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  uint64_t v = 0;
  int n = 0;
  for (; n < 16; ++n) {
    char c = text[n];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) break;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  if (n == 0) return false;
  if (out) *out = reinterpret_cast<void*>(static_cast<uintptr_t>(v));
  return true;
}

}  // namespace kest::crt
