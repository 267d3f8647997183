// GetFileVersionInfo and VerQueryValue over VS_VERSIONINFO blocks.
//
// The buffer handed out holds the block as stored (wide texts), then the tag
// "KVNA" and a narrow area: the UTF-8 copy of a text value stored at offset v
// of the block sits at narrow + 2 v. A wide value of n units takes 2 n bytes
// of the block, so its slot of 4 n bytes holds any UTF-8 form plus terminator.
#include <kest/modules.h>
#include <kest/paths.h>
#include <kest/resources.h>
#include <kest/utf.h>

#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Separates the stored block from the narrow area. VerQueryValueA looks for it before it trusts
// the narrow copies.
constexpr char kTag[4] = {'K', 'V', 'N', 'A'};

size_t Align4(size_t v) { return (v + 3) & ~size_t{3}; }
// Reads two little-endian bytes without a bounds check; the caller makes sure that both exist.
uint16_t U16(const uint8_t* b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

struct Node {
  // Positions in a Node are offsets from the start of the whole block, not from the node, so they
  // apply equally to the stored block and to its copy in the caller's buffer.
  size_t off = 0, end = 0;
  uint16_t valueLen = 0, type = 0;
  size_t keyOff = 0, keyUnits = 0;
  size_t valueOff = 0, valueBytes = 0;
  size_t childOff = 0;
};

// Reads the node at `off` of a block of `limit` bytes; false when malformed.
bool ReadNode(const uint8_t* b, size_t limit, size_t off, Node& n) {
  if (off + 6 > limit) return false;
  uint16_t len = U16(b, off);
  // A length below the 6-byte header is refused, which also guarantees that a walk over siblings
  // moves forward.
  if (len < 6 || off + len > limit) return false;
  n.off = off;
  n.end = off + len;
  n.valueLen = U16(b, off + 2);
  n.type = U16(b, off + 4);
  n.keyOff = off + 6;
  size_t k = n.keyOff;
  while (k + 2 <= n.end && U16(b, k) != 0) k += 2;
  // The key has no terminator inside the node.
  if (k + 2 > n.end) return false;
  n.keyUnits = (k - n.keyOff) / 2;
  // Padding is counted from b, so b must be the start of the block even when a child is read.
  n.valueOff = Align4(k + 2);
  // For text (type 1) the stored length counts UTF-16 units, otherwise bytes: a text length of 5
  // means 10 bytes.
  n.valueBytes = n.type == 1 ? 2 * static_cast<size_t>(n.valueLen) : n.valueLen;
  // Without a value, valueOff may be rounded up past the end of the node, so the check applies
  // only when there are bytes to read. The loops over children compare childOff with the end
  // themselves.
  if (n.valueBytes && n.valueOff + n.valueBytes > n.end) return false;
  n.childOff = Align4(n.valueOff + n.valueBytes);
  return true;
}

// Compares one UTF-16 unit with one byte of the key and folds only A to Z, which suits ASCII keys.
bool KeyIs(const uint8_t* b, const Node& n, const std::string& key) {
  if (n.keyUnits != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    uint16_t u = U16(b, n.keyOff + 2 * i);
    unsigned char c = static_cast<unsigned char>(key[i]);
    auto lower = [](uint32_t x) { return x >= 'A' && x <= 'Z' ? x + 32 : x; };
    if (lower(u) != lower(c)) return false;
  }
  return true;
}


bool IsRegular(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

std::optional<std::vector<uint8_t>> FromTable(const KestResourceTable* t) {
  const KestResourceEntry* e = kest::res::FindEntry(t, RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO), 0);
  if (!e) {
    // Any version block will do when it is not numbered 1.
    for (uint32_t i = 0; t && i < t->count && !e; ++i)
      if (!t->entries[i].typeName && t->entries[i].typeId == 16) e = &t->entries[i];
  }
  if (!e) return std::nullopt;
  // Copies the bytes, so the result stays usable after the caller closes the module.
  return std::vector<uint8_t>(e->data, e->data + e->size);
}

// The version block of a module file, checked to be well formed.
std::optional<std::vector<uint8_t>> BlockOfFile(LPCSTR file, DWORD& err) {
  // Set ahead of each stage: a failure up to the file search means the file was not found, a later
  // one that it has no usable version block. It is not cleared on success.
  err = ERROR_FILE_NOT_FOUND;
  if (!file || !*file) return std::nullopt;
  std::string p = kest::AbsolutePath(kest::NativePath(file));
  std::vector<std::string> candidates;
  // A name ending in .dll is first tried with .so in its place, then as given.
  if (p.size() > 4 && strcasecmp(p.c_str() + p.size() - 4, ".dll") == 0)
    candidates.push_back(p.substr(0, p.size() - 4) + ".so");
  candidates.push_back(p);
  std::string path;
  for (const auto& c : candidates) {
    std::string r = kest::FindFileCaseInsensitive(c);
    if (IsRegular(r)) {
      path = r;
      break;
    }
  }
  if (path.empty()) return std::nullopt;
  err = ERROR_RESOURCE_TYPE_NOT_FOUND;

  std::optional<std::vector<uint8_t>> block;
  bool loadedWithTable = false;
  // A loaded module answers from its own table; nothing is loaded to ask.
  if (RealPath(path) == RealPath("/proc/self/exe")) {
    const KestResourceTable* t = kest::res::TableOf(nullptr);
    if (t) {
      loadedWithTable = true;
      block = FromTable(t);
    }
  } else if (void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    const KestResourceTable* t = kest::res::TableOfDlHandle(dl);
    if (t) {
      loadedWithTable = true;
      block = FromTable(t);
    }
    // RTLD_NOLOAD still takes a reference on a module that is already loaded, and this gives it
    // back.
    dlclose(dl);
  }
  // The ".ver" file beside the module is read only if no table was found. A table that lacks a
  // version block does not fall back to it.
  if (!loadedWithTable) {
    std::string side = kest::FindFileCaseInsensitive(path + ".ver");
    std::ifstream f(side, std::ios::binary);
    if (f) {
      std::ostringstream ss;
      ss << f.rdbuf();
      std::string s = ss.str();
      block = std::vector<uint8_t>(s.begin(), s.end());
    }
  }
  if (!block) return std::nullopt;
  Node root;
  if (!ReadNode(block->data(), block->size(), 0, root)) return std::nullopt;
  // Drops whatever follows the root node, so that the block's size equals the length word at its
  // start. VerQueryValueA has only that word from which to find the tag and the narrow area.
  block->resize(root.end);
  return block;
}

// The aligned block, 4 bytes of tag, twice the aligned block for narrow text and 4 spare bytes:
// raw 101 gives 3 * 104 + 8 = 320.
size_t BufferSize(size_t raw) { return 3 * Align4(raw) + 8; }

// Writes the narrow copies of every text value below `n`.
void FillNarrow(uint8_t* buf, size_t raw, size_t total, const Node& n, int depth) {
  // Bounds the recursion, however deeply the data is nested.
  if (depth > 32) return;
  // VerQueryValueA computes the same position, so the two must change together. Writes land beyond
  // the stored block, which leaves the nodes still to be read intact.
  size_t narrow = Align4(raw) + 4;
  if (n.type == 1 && n.valueLen > 0) {
    std::string s = kest::Utf16LeToUtf8(buf + n.valueOff, n.valueLen, true);
    size_t at = narrow + 2 * n.valueOff;
    // A text that would not fit is skipped. Its slot stays zero, and the query then fails as it
    // does for an empty text.
    if (at + s.size() + 1 <= total) {
      std::memcpy(buf + at, s.data(), s.size());
      buf[at + s.size()] = 0;
    }
  }
  for (size_t c = n.childOff; c < n.end;) {
    Node child;
    if (!ReadNode(buf, n.end, c, child)) break;
    FillNarrow(buf, raw, total, child, depth + 1);
    c = Align4(child.end);
  }
}

}  // namespace

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  DWORD err = 0;
  auto block = BlockOfFile(lptstrFilename, err);
  if (!block) {
    SetLastError(err);
    return 0;
  }
  // Larger than the stored block, because the caller's buffer also has to hold the tag and the
  // narrow copies.
  return static_cast<DWORD>(BufferSize(block->size()));
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  if (!lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD err = 0;
  auto block = BlockOfFile(lptstrFilename, err);
  if (!block) {
    SetLastError(err);
    return FALSE;
  }
  size_t total = BufferSize(block->size());
  // Checked before the first write, so a short buffer is left untouched.
  if (dwLen < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* buf = static_cast<uint8_t*>(lpData);
  // Zeroes the padding and the narrow area, so a slot that is never filled reads as an empty
  // string.
  std::memset(buf, 0, total);
  std::memcpy(buf, block->data(), block->size());
  std::memcpy(buf + Align4(block->size()), kTag, 4);
  Node root;
  // The result needs no check: BlockOfFile has already accepted these same bytes with this length.
  ReadNode(buf, block->size(), 0, root);
  FillNarrow(buf, block->size(), total, root, 0);
  return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
  if (lplpBuffer) *lplpBuffer = nullptr;
  if (puLen) *puLen = 0;
  if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
  const auto* b = static_cast<const uint8_t*>(pBlock);
  // The call receives no buffer size, so the block's own length word serves as the limit.
  size_t raw = U16(b, 0);
  Node cur;
  if (!ReadNode(b, raw, 0, cur)) return FALSE;
  std::string path = lpSubBlock;
  size_t i = 0;
  bool atRoot = true;
  while (i < path.size()) {
    size_t j = path.find_first_of("\\/", i);
    if (j == std::string::npos) j = path.size();
    std::string seg = path.substr(i, j - i);
    i = j + 1;
    // Empty segments are skipped, so "\" stays at the root and a leading or doubled separator does
    // no harm.
    if (seg.empty()) continue;
    bool found = false;
    for (size_t c = cur.childOff; c < cur.end && !found;) {
      Node child;
      // A malformed sibling ahead of the wanted key fails the query, since the position of the
      // next node is unknown.
      if (!ReadNode(b, cur.end, c, child)) return FALSE;
      if (KeyIs(b, child, seg)) {
        cur = child;
        found = true;
      }
      c = Align4(child.end);
    }
    if (!found) return FALSE;
    atRoot = false;
  }
  if (cur.valueLen == 0) return FALSE;
  // The root's value is returned as stored whatever its type says, and so are other non-text
  // values, with their length in bytes.
  if (atRoot || cur.type != 1) {
    *lplpBuffer = const_cast<uint8_t*>(b + cur.valueOff);
    if (puLen) *puLen = static_cast<UINT>(cur.valueBytes);
    return TRUE;
  }
  // Text values come from the narrow copy that GetFileVersionInfo made.
  if (std::memcmp(b + Align4(raw), kTag, 4) != 0) return FALSE;
  const char* s = reinterpret_cast<const char*>(b + Align4(raw) + 4 + 2 * cur.valueOff);
  size_t n = std::strlen(s);
  if (n == 0) return FALSE;
  *lplpBuffer = const_cast<char*>(s);
  // The length includes the terminator: a value "CAP" reports 4.
  if (puLen) *puLen = static_cast<UINT>(n + 1);
  return TRUE;
}
