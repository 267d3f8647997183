// The registry tree and its text form.
//
//   KEST-REGISTRY 1
//   key "Software" "Brennic"            selects (and creates) a key by its path
//   val "Name" sz "text"                REG_SZ whose bytes end with one terminator
//   val "Count" dword 00000409          REG_DWORD, four bytes
//   val "Blob" hex 3 0102ff             any type, the bytes in hexadecimal
//   end                                 marks a complete file
//
// Quoted texts escape '"', '\', control bytes and bytes that are not UTF-8 as
// \xHH (also \\ \" \n \r \t), so any name and any data round-trips.
#include <kest/registry.h>
#include <kest/text.h>

#include <algorithm>
#include <cstdio>

namespace kest::reg {

// Holds the registry tree and converts it to and from a line-based text. Subkeys are kept sorted
// by name without regard to case, which the binary searches rely on, while values keep the order
// in which they were added. FormatRegistryText walks the tree depth first and writes one key line
// with the full path before that key's values. ParseRegistryText rebuilds the tree line by line
// through AddSubkey and SetValue, keeps what it can from a damaged file, and returns true only for
// an undamaged one with both header and end mark.
Key* Key::FindSubkey(std::string_view n) const {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), n,
                             [](const std::unique_ptr<Key>& k, std::string_view x) { return CompareNoCase(k->name, x) < 0; });
  if (it != subkeys.end() && EqualNoCase((*it)->name, n)) return it->get();
  return nullptr;
}

// Returns the existing key when the name is there in any case, so no duplicates arise and the
// first spelling stays. Otherwise it inserts at the lower_bound position, which keeps the order
// FindSubkey searches by.
Key* Key::AddSubkey(std::string_view n) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), n,
                             [](const std::unique_ptr<Key>& k, std::string_view x) { return CompareNoCase(k->name, x) < 0; });
  if (it != subkeys.end() && EqualNoCase((*it)->name, n)) return it->get();
  auto k = std::make_unique<Key>();
  k->name = std::string(n);
  return subkeys.insert(it, std::move(k))->get();
}

bool Key::RemoveSubkey(std::string_view n) {
  for (auto it = subkeys.begin(); it != subkeys.end(); ++it)
    if (EqualNoCase((*it)->name, n)) {
      subkeys.erase(it);
      return true;
    }
  return false;
}

Value* Key::FindValue(std::string_view n) {
  for (auto& v : values)
    if (EqualNoCase(v.name, n)) return &v;
  return nullptr;
}

// Overwriting keeps the stored name's spelling and the value's position; only a new name goes to
// the end.
void Key::SetValue(std::string_view n, uint32_t type, std::string data) {
  if (Value* v = FindValue(n)) {
    v->type = type;
    v->data = std::move(data);
    return;
  }
  values.push_back(Value{std::string(n), type, std::move(data)});
}

bool Key::RemoveValue(std::string_view n) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (EqualNoCase(it->name, n)) {
      values.erase(it);
      return true;
    }
  return false;
}

std::unique_ptr<Key> Key::Clone() const {
  auto k = std::make_unique<Key>();
  k->name = name;
  k->values = values;
  // The source is already sorted, so appending in turn keeps the order without a search.
  for (auto& s : subkeys) k->subkeys.push_back(s->Clone());
  return k;
}

namespace {

constexpr std::string_view kHeader = "KEST-REGISTRY 1";
const char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at s[i] (at least two bytes), or 0.
size_t Utf8Len(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // C0 and C1 could only start overlong forms and bytes above F4 would pass U+10FFFF, so neither
  // counts as a lead byte.
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : (c & 0xF0) == 0xE0 ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (!n || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
  // The first continuation byte has a narrower range after these four lead bytes. E0 80 80, for
  // one, has the right bit pattern but is an overlong form, so it gives 0 and Quote escapes each
  // byte.
  if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
  if (c == 0xED && c1 >= 0xA0) return 0;  // surrogates
  if (c == 0xF0 && c1 < 0x90) return 0;
  if (c == 0xF4 && c1 >= 0x90) return 0;
  return n;
}

bool Plain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

void Quote(std::string_view s, std::string& out) {
  out += '"';
  // Each pass consumes a plain run, one quote or backslash, one whole UTF-8 sequence, or one
  // escaped byte. The bytes C3 A9 go out unchanged, while a lone FF becomes \xff and a newline
  // \x0a, so a quoted text never breaks its line.
  for (size_t i = 0; i < s.size();) {
    size_t run = i;
    while (run < s.size() && Plain(static_cast<unsigned char>(s[run]))) ++run;
    if (run > i) {
      out.append(s.data() + i, run - i);  // the common case: one append per run
      i = run;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (size_t n = c >= 0x80 ? Utf8Len(s, i) : 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  out += '"';
}

void Hex(std::string_view s, std::string& out) {
  for (unsigned char c : s) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
}

void FormatKey(const Key& k, std::vector<const std::string*>& path, std::string& out) {
  out += "key";
  // The root has an empty path and gives a bare "key" line, which the parser reads as the root
  // again.
  for (auto* p : path) {
    out += ' ';
    Quote(*p, out);
  }
  out += '\n';
  for (auto& v : k.values) {
    out += "val ";
    Quote(v.name, out);
    // The sz form drops the final terminator and the parser adds it back. A REG_SZ without one
    // therefore has to go out as hex, or it would come back a byte longer.
    if (v.type == 1 && !v.data.empty() && v.data.back() == '\0') {
      out += " sz ";
      Quote(std::string_view(v.data).substr(0, v.data.size() - 1), out);
    } else if (v.type == 4 && v.data.size() == 4) {
      uint32_t d = 0;
      // Builds the number from the last byte down because the data is little-endian: 09 04 00 00
      // gives 00000409.
      for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.data[i]);
      char buf[16];
      std::snprintf(buf, sizeof buf, " dword %08x", d);
      out += buf;
    } else {
      out += " hex " + std::to_string(v.type) + " ";
      Hex(v.data, out);
    }
    out += '\n';
  }
  for (auto& s : k.subkeys) {
    // `path` borrows pointers to the names, which holds because the tree is const and each push is
    // popped after its subtree.
    path.push_back(&s->name);
    FormatKey(*s, path, out);
    path.pop_back();
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A cursor over one line.
struct Line {
  std::string_view s;
  size_t i = 0;

  void Blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool AtEnd() {
    Blanks();
    return i >= s.size();
  }
  std::string_view Word() {
    Blanks();
    size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    return s.substr(b, i - b);
  }
  bool Quoted(std::string& out) {
    Blanks();
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    out.clear();
    while (i < s.size()) {
      // Everything up to the next quote or backslash is taken as it stands, in one append.
      size_t stop = s.find_first_of("\"\\", i);
      if (stop == std::string_view::npos) return false;  // no closing quote
      out.append(s.data() + i, stop - i);
      // At this point s[i] is a quote or a backslash; a quote ends the text and a backslash needs
      // at least one more character.
      i = stop;
      char c = s[i++];
      if (c == '"') return true;
      if (i >= s.size()) return false;
      char e = s[i++];
      switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
          if (i + 2 > s.size()) return false;
          int h = HexDigit(s[i]), l = HexDigit(s[i + 1]);
          if (h < 0 || l < 0) return false;
          out += static_cast<char>(h * 16 + l);
          i += 2;
          break;
        }
        default: return false;
      }
    }
    return false;  // no closing quote
  }
};

bool ParseHexBytes(std::string_view w, std::string& out) {
  // Two digits make a byte, so an odd count can't be complete. An empty word is valid and gives
  // empty data.
  if (w.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < w.size(); i += 2) {
    int h = HexDigit(w[i]), l = HexDigit(w[i + 1]);
    if (h < 0 || l < 0) return false;
    out += static_cast<char>(h * 16 + l);
  }
  return true;
}

// The key is touched only after the whole line has been accepted, so a damaged line leaves an
// older value of that name as it was.
bool ParseValue(Line& ln, Key& key) {
  std::string name;
  if (!ln.Quoted(name)) return false;
  std::string_view kind = ln.Word();
  std::string data;
  uint32_t type;
  if (kind == "sz") {
    if (!ln.Quoted(data)) return false;
    data += '\0';
    type = 1;
  } else if (kind == "dword") {
    std::string_view w = ln.Word();
    if (w.size() != 8) return false;
    uint32_t d = 0;
    for (char c : w) {
      int h = HexDigit(c);
      if (h < 0) return false;
      d = d * 16 + static_cast<uint32_t>(h);
    }
    // Stores the lowest byte first, the reverse of FormatKey: 00000409 becomes 09 04 00 00.
    for (int k = 0; k < 4; ++k) data += static_cast<char>((d >> (8 * k)) & 0xFF);
    type = 4;
  } else if (kind == "hex") {
    std::string_view t = ln.Word();
    // Ten digits are enough for 4294967295, the largest 32-bit type, and keep the sum far from
    // overflowing 64 bits before the range check.
    if (t.empty() || t.size() > 10) return false;
    uint64_t v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    type = static_cast<uint32_t>(v);
    // Empty data is written as a hex value with nothing after the type, so a missing word here is
    // valid.
    std::string_view bytes = ln.AtEnd() ? std::string_view() : ln.Word();
    if (!ParseHexBytes(bytes, data)) return false;
  } else {
    return false;
  }
  if (!ln.AtEnd()) return false;
  key.SetValue(name, type, std::move(data));
  return true;
}

}  // namespace

std::string FormatRegistryText(const Key& root) {
  std::string out(kHeader);
  out += '\n';
  std::vector<const std::string*> path;
  FormatKey(root, path, out);
  out += "end\n";
  return out;
}

namespace {

// Whether a line whose keyword is damaged still has the shape of a value line:
// a quoted name, then a known kind. Such a line is dropped alone; any other
// damaged line may have been a key line, so it ends the current key.
bool ShapedLikeValue(Line ln) {
  // `ln` is a copy that stands after the damaged keyword: for a line such as vxl "Name" sz "text"
  // it begins at the quoted name, and the caller's cursor doesn't move.
  std::string name;
  if (!ln.Quoted(name)) return false;
  std::string_view kind = ln.Word();
  return kind == "sz" || kind == "dword" || kind == "hex";
}

void Note(std::string* report, size_t lineNo, std::string_view what) {
  if (!report) return;
  *report += "line " + std::to_string(lineNo) + ": ";
  report->append(what);
  *report += '\n';
}

}  // namespace

bool ParseRegistryText(std::string_view text, Key& root, std::string* report) {
  bool clean = true, sawHeader = false, sawEnd = false;
  Key* current = &root;
  size_t pos = 0, lineNo = 0;
  // With current null, later value lines are dropped until a good key line, so they can't land in
  // the wrong key.
  auto loseKey = [&](std::string_view why) {
    Note(report, lineNo, why);
    current = nullptr;
  };
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    bool complete = nl != std::string_view::npos;
    std::string_view raw = text.substr(pos, complete ? nl - pos : std::string_view::npos);
    pos = complete ? nl + 1 : text.size();
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A last line without its newline still goes through the parser, but the result is already
    // false.
    if (!complete) {
      clean = false;  // a cut last line
      Note(report, lineNo, "the file is cut short here");
    }
    if (lineNo == 1) {
      if (raw == kHeader) {
        sawHeader = true;
        continue;
      }
      clean = false;
      Note(report, lineNo, "no registry header");
    }
    // Blank lines may follow the end mark; other text there is ignored but makes the result false.
    if (sawEnd) {
      if (!raw.empty()) clean = false;
      continue;
    }
    Line ln{raw};
    // AtEnd has skipped the blanks, so ln.i is at the first character that counts.
    if (ln.AtEnd() || raw[ln.i] == '#') continue;
    std::string_view word = ln.Word();
    if (word == "key") {
      Key* k = &root;
      std::string comp;
      bool ok = true;
      size_t depth = 0;
      // A key line with no names skips this loop and selects the root.
      while (!ln.AtEnd()) {
        if (!ln.Quoted(comp) || comp.empty() || ++depth > kMaxKeyDepth) {
          ok = false;
          break;
        }
        k = k->AddSubkey(comp);
      }
      if (ok) {
        current = k;
      } else {
        clean = false;
        loseKey("damaged key line; its values are dropped");
      }
    } else if (word == "val") {
      if (!current) {
        clean = false;
        Note(report, lineNo, "value dropped: its key is unknown");
      } else if (!ParseValue(ln, *current)) {
        clean = false;
        Note(report, lineNo, "damaged value line dropped");
      }
    } else if (word == "end" && ln.AtEnd() && complete) {
      sawEnd = true;
    } else {
      clean = false;
      if (current && ShapedLikeValue(ln))
        Note(report, lineNo, "damaged value line dropped");
      else if (current)
        loseKey("damaged line; the values after it up to the next key line are dropped");
      else
        Note(report, lineNo, "damaged line");
    }
  }
  if (!sawEnd) Note(report, lineNo, "no end mark");
  return clean && sawHeader && sawEnd;
}

}  // namespace kest::reg
