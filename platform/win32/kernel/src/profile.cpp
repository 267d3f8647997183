// Profile (.ini) files with the Win32 rules: sections and keys ignore case, the
// first of duplicates wins, values are trimmed and lose one pair of quotes on
// reading, and a write changes only the line it concerns.
#include <winbase.h>

#include <kest/paths.h>
#include <kest/text.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct IniFile {
  std::vector<std::string> lines;
  bool crlf = false;
};

std::string PathOf(LPCSTR name) { return kest::ResolvePath(name); }

bool Load(const std::string& path, IniFile& f) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    text.append(buf, static_cast<size_t>(r));
  }
  close(fd);
  f.crlf = text.find("\r\n") != std::string::npos;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    f.lines.push_back(line);
    pos = nl == std::string::npos ? text.size() : nl + 1;
  }
  return true;
}

bool Store(const std::string& path, const IniFile& f) {
  std::string text;
  for (auto& l : f.lines) text += l + (f.crlf ? "\r\n" : "\n");
  return kest::WriteFileAtomically(path, text);
}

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

// Line range [first, end) of the first section of that name (header excluded).
bool FindSection(const IniFile& f, const std::string& name, size_t& header, size_t& first, size_t& end) {
  for (size_t i = 0; i < f.lines.size(); ++i) {
    auto h = Header(f.lines[i]);
    if (!h || !kest::EqualNoCase(*h, name)) continue;
    header = i;
    first = i + 1;
    end = first;
    while (end < f.lines.size() && !Header(f.lines[end])) ++end;
    return true;
  }
  return false;
}

std::optional<size_t> FindKey(const IniFile& f, size_t first, size_t end, const std::string& key) {
  std::string k, v;
  for (size_t i = first; i < end; ++i)
    if (Entry(f.lines[i], k, v) && kest::EqualNoCase(k, key)) return i;
  return std::nullopt;
}

std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return v;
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
  for (auto& l : f.lines)
    if (auto h = Header(l)) out.push_back(*h);
  return out;
}

void Insert(IniFile& f, size_t at, const std::string& line) {
  f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
}

// Where a new entry of a section goes: after its last non-blank line.
size_t AppendPoint(const IniFile& f, size_t first, size_t end) {
  size_t at = end;
  while (at > first && Trim(f.lines[at - 1]).empty()) --at;
  return at;
}

void AppendSection(IniFile& f, const std::string& name) {
  if (!f.lines.empty() && !Trim(f.lines.back()).empty()) f.lines.push_back("");
  f.lines.push_back("[" + name + "]");
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buf, DWORD n, LPCSTR file) {
  if (!buf || n == 0 || !file) return 0;
  IniFile f;
  Load(PathOf(file), f);
  if (!app) return CopyList(SectionNames(f), buf, n);
  size_t header, first, end;
  bool has = FindSection(f, app, header, first, end);
  if (!key) {
    std::vector<std::string> keys;
    std::string k, v;
    if (has)
      for (size_t i = first; i < end; ++i)
        if (Entry(f.lines[i], k, v)) keys.push_back(k);
    return CopyList(keys, buf, n);
  }
  if (has)
    if (auto i = FindKey(f, first, end, key)) {
      std::string k, v;
      Entry(f.lines[*i], k, v);
      return CopyText(Unquote(v), buf, n);
    }
  // The default loses its trailing blanks, as in Win32.
  std::string d = def ? def : "";
  while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.pop_back();
  return CopyText(d, buf, n);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT def, LPCSTR file) {
  if (!app || !key || !file) return static_cast<UINT>(def);
  IniFile f;
  if (!Load(PathOf(file), f)) return static_cast<UINT>(def);
  size_t header, first, end;
  if (!FindSection(f, app, header, first, end)) return static_cast<UINT>(def);
  auto i = FindKey(f, first, end, key);
  if (!i) return static_cast<UINT>(def);
  std::string k, v;
  Entry(f.lines[*i], k, v);
  v = Unquote(v);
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
  if (!app) return !key && !value;  // a flush request: nothing is cached
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = PathOf(file);
  IniFile f;
  bool existed = Load(path, f);
  size_t header, first, end;
  bool has = FindSection(f, app, header, first, end);
  if (!key) {
    if (!has) return TRUE;
    f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(header),
                  f.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return Store(path, f);
  }
  if (!value) {
    if (!has) return TRUE;
    auto i = FindKey(f, first, end, key);
    if (!i) return TRUE;
    f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(*i));
    return Store(path, f);
  }
  if (!has) {
    if (!existed) f.lines.clear();
    AppendSection(f, app);
    f.lines.push_back(std::string(key) + "=" + value);
    return Store(path, f);
  }
  if (auto i = FindKey(f, first, end, key)) {
    std::string k, v;
    Entry(f.lines[*i], k, v);
    f.lines[*i] = k + "=" + value;  // the key keeps the spelling it has in the file
  } else {
    Insert(f, AppendPoint(f, first, end), std::string(key) + "=" + value);
  }
  return Store(path, f);
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR app, LPSTR buf, DWORD n, LPCSTR file) {
  if (!buf || n == 0 || !app || !file) return 0;
  IniFile f;
  Load(PathOf(file), f);
  size_t header, first, end;
  std::vector<std::string> items;
  if (FindSection(f, app, header, first, end)) {
    std::string k, v;
    for (size_t i = first; i < end; ++i)
      if (Entry(f.lines[i], k, v)) items.push_back(f.lines[i].find('=') == std::string::npos ? k : k + "=" + v);
  }
  return CopyList(items, buf, n);
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buf, DWORD n, LPCSTR file) {
  if (!buf || n == 0 || !file) return 0;
  IniFile f;
  Load(PathOf(file), f);
  return CopyList(SectionNames(f), buf, n);
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR app, LPCSTR text, LPCSTR file) {
  if (!app || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = PathOf(file);
  IniFile f;
  Load(path, f);
  size_t header, first, end;
  bool has = FindSection(f, app, header, first, end);
  if (!text) {
    if (!has) return TRUE;
    f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(header),
                  f.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return Store(path, f);
  }
  std::vector<std::string> items;
  for (const char* p = text; *p; p += std::strlen(p) + 1) items.push_back(p);
  if (!has) {
    AppendSection(f, app);
    for (auto& s : items) f.lines.push_back(s);
    return Store(path, f);
  }
  // The section's entries are replaced; its trailing blank lines stay.
  size_t stop = AppendPoint(f, first, end);
  f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(first),
                f.lines.begin() + static_cast<std::ptrdiff_t>(stop));
  f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(first), items.begin(), items.end());
  return Store(path, f);
}
