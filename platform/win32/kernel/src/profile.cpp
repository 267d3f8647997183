// Profile (.ini) files with the Win32 rules: sections and keys ignore case, the
// first of duplicates wins, values are trimmed and lose one pair of quotes on
// reading, and a write changes only the line it concerns.
//
// The process keeps a parsed copy of one file, as Win32 does. It stays valid
// while the file's identity, modification time and size are unchanged, so a
// change by another process is seen; a time stamp too close to the moment the
// file was read is not trusted, since a change within the clock's tick would
// keep it. Changes are written back once per burst, atomically: at the
// documented flush (WritePrivateProfileString with all arguments null), when
// another file is taken up, and when the process ends. A file that another
// process replaced meanwhile is read again and the pending changes are applied
// to it, so neither side's changes are lost.
#include <winbase.h>

#include <kest/paths.h>
#include <kest/text.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// --- the parsed file ------------------------------------------------------------------

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool IsComment(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == ';'; }

// The section name of a header line, if it is one.
std::optional<std::string> Header(const std::string& line) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  size_t close = t.find(']');
  return Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// Key and raw value of an entry line (the key alone for a line without "=").
bool Entry(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || IsComment(t) || t[0] == '[') return false;
  size_t eq = t.find('=');
  key = Trim(t.substr(0, eq));
  value = eq == std::string::npos ? std::string() : Trim(t.substr(eq + 1));
  return true;
}

struct Section {
  bool hasHeader = false;  // false only for the lines before the first header
  std::string header;      // the header line as written
  std::string name;
  std::vector<std::string> lines;
  // Folded key -> line of its first entry; built on first use.
  mutable std::unordered_map<std::string, size_t> keys;
  mutable bool indexed = false;

  std::optional<size_t> FindKey(const std::string& key) const {
    if (!indexed) {
      keys.clear();
      std::string k, v;
      for (size_t i = 0; i < lines.size(); ++i)
        if (Entry(lines[i], k, v)) keys.emplace(kest::FoldCase(k), i);
      indexed = true;
    }
    auto it = keys.find(kest::FoldCase(key));
    if (it == keys.end()) return std::nullopt;
    return it->second;
  }
  // Where a new entry goes: after the last non-blank line.
  size_t AppendPoint() const {
    size_t at = lines.size();
    while (at > 0 && Trim(lines[at - 1]).empty()) --at;
    return at;
  }
  void Changed() { indexed = false; }
};

struct IniFile {
  std::vector<Section> sections{1};  // [0]: the lines before the first header
  std::unordered_map<std::string, size_t> byName;  // folded name -> first section of it
  bool crlf = false;

  void Index() {
    byName.clear();
    for (size_t i = 1; i < sections.size(); ++i) byName.emplace(kest::FoldCase(sections[i].name), i);
  }
  Section* Find(const std::string& name) {
    auto it = byName.find(kest::FoldCase(name));
    return it == byName.end() ? nullptr : &sections[it->second];
  }
  void Erase(Section* s) {
    sections.erase(sections.begin() + (s - sections.data()));
    Index();
  }
  Section& Append(const std::string& name) {
    // A blank line before the new section unless the file ends in one.
    for (size_t i = sections.size(); i-- > 0;) {
      const Section& last = sections[i];
      if (!last.lines.empty()) {
        if (!Trim(last.lines.back()).empty()) sections[i].lines.push_back("");
        break;
      }
      if (last.hasHeader) {
        sections[i].lines.push_back("");
        break;
      }
    }
    Section s;
    s.hasHeader = true;
    s.header = "[" + name + "]";
    s.name = *Header(s.header);
    sections.push_back(std::move(s));
    byName.emplace(kest::FoldCase(sections.back().name), sections.size() - 1);
    return sections.back();
  }
};

IniFile Parse(const std::string& text) {
  IniFile f;
  f.crlf = text.find("\r\n") != std::string::npos;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (auto h = Header(line)) {
      Section s;
      s.hasHeader = true;
      s.header = std::move(line);
      s.name = std::move(*h);
      f.sections.push_back(std::move(s));
    } else {
      f.sections.back().lines.push_back(std::move(line));
    }
  }
  f.Index();
  return f;
}

std::string Render(const IniFile& f) {
  const char* eol = f.crlf ? "\r\n" : "\n";
  std::string text;
  for (const Section& s : f.sections) {
    if (s.hasHeader) (text += s.header) += eol;
    for (const auto& l : s.lines) (text += l) += eol;
  }
  return text;
}

// --- changes ---------------------------------------------------------------------------

// One write call, kept until its burst is written back. A null argument of the
// call is an absent text here.
struct Change {
  bool wholeSection = false;  // WritePrivateProfileSection
  std::string app;
  std::optional<std::string> key, value;
};

// Applies a change; false when it leaves the file as it was.
bool Apply(IniFile& f, const Change& c) {
  Section* s = f.Find(c.app);
  if (c.wholeSection) {
    if (!c.value) {
      if (!s) return false;
      f.Erase(s);
      return true;
    }
    std::vector<std::string> items;
    for (const char* p = c.value->c_str(); *p; p += std::strlen(p) + 1) items.push_back(p);
    if (!s) {
      Section& n = f.Append(c.app);
      n.lines = std::move(items);
      return true;
    }
    // The section's entries are replaced; its trailing blank lines stay.
    size_t stop = s->AppendPoint();
    s->lines.erase(s->lines.begin(), s->lines.begin() + static_cast<std::ptrdiff_t>(stop));
    s->lines.insert(s->lines.begin(), items.begin(), items.end());
    s->Changed();
    return true;
  }
  if (!c.key) {
    if (!s) return false;
    f.Erase(s);
    return true;
  }
  if (!c.value) {
    if (!s) return false;
    auto i = s->FindKey(*c.key);
    if (!i) return false;
    s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(*i));
    s->Changed();
    return true;
  }
  if (!s) {
    f.Append(c.app).lines.push_back(*c.key + "=" + *c.value);
    return true;
  }
  if (auto i = s->FindKey(*c.key)) {
    std::string k, v;
    Entry(s->lines[*i], k, v);
    s->lines[*i] = k + "=" + *c.value;  // the key keeps the spelling it has in the file
    return true;
  }
  size_t at = s->AppendPoint();
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), *c.key + "=" + *c.value);
  // Only blank lines follow the new entry, so the other entries keep their lines.
  if (s->indexed) s->keys.emplace(kest::FoldCase(*c.key), at);
  return true;
}

// --- the cache -------------------------------------------------------------------------

struct Signature {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t mtimeNs = 0;
  off_t size = 0;
  bool operator==(const Signature& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && mtimeNs == o.mtimeNs && size == o.size;
  }
};

Signature SignatureOf(const std::string& path) {
  Signature s;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.size = st.st_size;
  return s;
}

// File times come from the coarse wall clock, so two changes within one of its
// ticks may share a time stamp; a stamp this close to the read is re-checked.
constexpr int64_t kStampTrustNs = 20'000'000;  // well above the clock's tick

int64_t WallNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Whether the file could be replaced (checked when a burst of changes starts, so
// a write that cannot succeed fails at once, as it does without the cache).
bool CanReplace(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || kest::IsReadOnlyFile(path))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  std::string dir = kest::DirName(path);
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (access(dir.c_str(), W_OK) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

class Cache {
 public:
  ~Cache() {
    // The process ends: whatever is pending is written now. A forked child
    // leaves its parent's changes to the parent.
    std::lock_guard<std::mutex> g(m_lock);
    if (m_owner == getpid() && !FlushLocked())
      std::fprintf(stderr, "profile: changes to %s could not be written\n", m_path.c_str());
  }

  std::mutex& Lock() { return m_lock; }

  // Makes the cache hold the file of that name, up to date. Called with the lock.
  IniFile& Take(LPCSTR name) {
    std::string path = kest::ResolvePath(name);
    if (path != m_path) {
      if (!m_pending.empty()) {
        if (!FlushLocked())
          std::fprintf(stderr, "profile: changes to %s could not be written\n", m_path.c_str());
        path = kest::ResolvePath(name);  // the file written may be the one this name finds
      }
      if (path != m_path) {
        m_path = path;
        m_pending.clear();
        Reload();
        return m_file;
      }
    }
    Signature now = SignatureOf(path);
    if (now == m_sig && m_readNs - now.mtimeNs > kStampTrustNs) return m_file;
    Refresh(now);
    return m_file;
  }

  // Applies one change of the held file. Called with the lock.
  bool Change(const ::Change& c) {
    bool first = m_pending.empty();
    if (!Apply(m_file, c)) return true;
    if (first && !CanReplace(m_path)) {
      m_file = Parse(m_text);  // nothing else was pending: the text is the file
      return false;
    }
    m_pending.push_back(c);
    m_owner = getpid();
    return true;
  }

  bool Flush() {
    std::lock_guard<std::mutex> g(m_lock);
    return FlushLocked();
  }

 private:
  void Reload() {
    m_existed = kest::ReadWholeFile(m_path, m_text);
    m_readNs = WallNs();
    m_sig = SignatureOf(m_path);
    m_file = Parse(m_text);
  }

  // Reads the file again; a text that changed is parsed and the pending changes
  // are applied to it.
  void Refresh(const Signature& now) {
    std::string text;
    bool existed = kest::ReadWholeFile(m_path, text);
    m_readNs = WallNs();
    m_sig = now;
    if (text == m_text && existed == m_existed) return;
    m_text = std::move(text);
    m_existed = existed;
    m_file = Parse(m_text);
    for (const auto& c : m_pending) Apply(m_file, c);
  }

  bool FlushLocked() {
    if (m_pending.empty()) return true;
    Refresh(SignatureOf(m_path));  // another process may have replaced it meanwhile
    std::string text = Render(m_file);
    m_pending.clear();
    if (!kest::WriteFileAtomically(m_path, text)) {
      m_path.clear();  // forget the changes that could not be written
      return false;
    }
    m_text = std::move(text);
    m_existed = true;
    m_sig = SignatureOf(m_path);
    m_readNs = WallNs();
    return true;
  }

  std::mutex m_lock;
  std::string m_path;  // the file held; empty for none
  IniFile m_file;
  std::string m_text;  // the file's text as last read or written
  bool m_existed = false;
  Signature m_sig;
  int64_t m_readNs = 0;  // wall time of the last read or write
  std::vector<::Change> m_pending;
  pid_t m_owner = 0;  // the process that made the pending changes
};

Cache& TheCache() {
  static Cache c;  // its destructor writes what is pending when the process ends
  return c;
}

// Copies one text: at most n-1 characters, always terminated.
DWORD CopyText(const std::string& s, LPSTR buf, DWORD n) {
  if (!buf || n == 0) return 0;
  size_t len = std::min<size_t>(s.size(), n - 1);
  std::memcpy(buf, s.data(), len);
  buf[len] = 0;
  return static_cast<DWORD>(len);
}

// Copies a list of texts, each terminated, the list ended by one more terminator.
// When it does not fit, the list is cut and the result is n-2, as in Win32.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buf, DWORD n) {
  if (!buf || n == 0) return 0;
  std::string all;
  for (auto& s : items) {
    all += s;
    all += '\0';
  }
  if (all.size() + 1 <= n) {
    std::memcpy(buf, all.data(), all.size());
    buf[all.size()] = 0;
    if (all.empty() && n >= 2) buf[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  if (n < 2) {
    buf[0] = 0;
    return 0;
  }
  std::memcpy(buf, all.data(), n - 2);
  buf[n - 2] = 0;
  buf[n - 1] = 0;
  return n - 2;
}

std::vector<std::string> SectionNames(const IniFile& f) {
  std::vector<std::string> out;
  for (size_t i = 1; i < f.sections.size(); ++i) out.push_back(f.sections[i].name);
  return out;
}

std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return v;
}

// The unquoted value of a key, if the file has it.
std::optional<std::string> ValueOf(IniFile& f, LPCSTR app, LPCSTR key) {
  Section* s = f.Find(app);
  if (!s) return std::nullopt;
  auto i = s->FindKey(key);
  if (!i) return std::nullopt;
  std::string k, v;
  Entry(s->lines[*i], k, v);
  return Unquote(v);
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buf, DWORD n, LPCSTR file) {
  if (!buf || n == 0 || !file) return 0;
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.Lock());
  IniFile& f = c.Take(file);
  if (!app) return CopyList(SectionNames(f), buf, n);
  if (!key) {
    std::vector<std::string> keys;
    std::string k, v;
    if (Section* s = f.Find(app))
      for (const auto& line : s->lines)
        if (Entry(line, k, v)) keys.push_back(k);
    return CopyList(keys, buf, n);
  }
  if (auto v = ValueOf(f, app, key)) return CopyText(*v, buf, n);
  // The default loses its trailing blanks, as in Win32.
  std::string d = def ? def : "";
  while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.pop_back();
  return CopyText(d, buf, n);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT def, LPCSTR file) {
  if (!app || !key || !file) return static_cast<UINT>(def);
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.Lock());
  IniFile& f = c.Take(file);
  auto found = ValueOf(f, app, key);
  if (!found) return static_cast<UINT>(def);
  const std::string& v = *found;
  // Leading decimal digits with an optional sign; no digits gives 0.
  size_t p = 0;
  bool neg = false;
  if (p < v.size() && (v[p] == '-' || v[p] == '+')) neg = v[p++] == '-';
  int64_t r = 0;
  for (; p < v.size() && v[p] >= '0' && v[p] <= '9'; ++p) {
    r = r * 10 + (v[p] - '0');
    if (r > 0xFFFFFFFFLL) r = 0xFFFFFFFFLL;
  }
  return static_cast<UINT>(neg ? -r : r);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!app) {
    // The documented flush: all three null writes back what is pending.
    if (key || value) return FALSE;
    return TheCache().Flush() ? TRUE : FALSE;
  }
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Change ch;
  ch.app = app;
  if (key) ch.key = key;
  if (value) ch.value = value;
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.Lock());
  c.Take(file);
  return c.Change(ch) ? TRUE : FALSE;
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR app, LPSTR buf, DWORD n, LPCSTR file) {
  if (!buf || n == 0 || !app || !file) return 0;
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.Lock());
  IniFile& f = c.Take(file);
  std::vector<std::string> items;
  if (Section* s = f.Find(app)) {
    std::string k, v;
    for (const auto& line : s->lines)
      if (Entry(line, k, v)) items.push_back(line.find('=') == std::string::npos ? k : k + "=" + v);
  }
  return CopyList(items, buf, n);
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buf, DWORD n, LPCSTR file) {
  if (!buf || n == 0 || !file) return 0;
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.Lock());
  return CopyList(SectionNames(c.Take(file)), buf, n);
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR app, LPCSTR text, LPCSTR file) {
  if (!app || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Change ch;
  ch.wholeSection = true;
  ch.app = app;
  if (text) {
    // The list up to its double terminator, kept whole.
    const char* p = text;
    while (*p) p += std::strlen(p) + 1;
    ch.value = std::string(text, static_cast<size_t>(p - text) + 1);
  }
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.Lock());
  c.Take(file);
  return c.Change(ch) ? TRUE : FALSE;
}
