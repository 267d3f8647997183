/*
 * Reads a resource script's tokens from front to back and turns each statement into the binary
 * data of one or more resources. Run dispatches on the type after the resource name; the statement
 * methods share one token position and hand their finished bytes to Add, which refuses duplicates.
 * Strings are the exception: they gather in blocks and become resources only after the last token,
 * since several tables may fill one block. Errors are thrown as CompileError at the token
 * concerned, so parsing ends at the first one.
 */
#include "Parser.h"

#include <algorithm>
#include <cctype>

namespace kestrc {

namespace {

constexpr uint16_t kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtString = 6, kRtAccelerator = 9,
                   kRtRcdata = 10, kRtGroupCursor = 12, kRtGroupIcon = 14, kRtVersion = 16,
                   kRtDlgInit = 240, kRtToolbar = 241;

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Reads two bytes, low byte first: 0x28 0x00 gives 40. There is no range check, so callers must
// test the length beforehand.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(Le16(b, at)) | (static_cast<uint32_t>(Le16(b, at + 2)) << 16);
}

const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "PURE",
                                      "IMPURE", "DISCARDABLE", "SHARED", "NONSHARED"};

}  // namespace

// The preprocessor and the file access are kept by reference and must outlive the parser.
Parser::Parser(std::vector<Token> toks, Preprocessor& pp, FileAccess& files)
    : m_toks(std::move(toks)), m_pp(pp), m_files(files) {}

// A default token stands in for positions past the end, so looking ahead needs no size check.
const Token& Parser::Peek(size_t ahead) const {
  static const Token kEnd;
  return m_pos + ahead < m_toks.size() ? m_toks[m_pos + ahead] : kEnd;
}

const Token& Parser::Next() {
  if (AtEnd()) Fail("unexpected end of the script");
  return m_toks[m_pos++];
}

bool Parser::IsPunct(const char* p, size_t ahead) const {
  const Token& t = Peek(ahead);
  return t.kind == Tok::Punct && t.text == p;
}

bool Parser::IsKw(const char* kw, size_t ahead) const { return IsKeyword(Peek(ahead), kw); }

bool Parser::Accept(const char* p) {
  if (!IsPunct(p)) return false;
  ++m_pos;
  return true;
}

void Parser::ExpectPunct(const char* p) {
  if (!IsPunct(p)) Fail(std::string("'") + p + "' expected");
  ++m_pos;
}

void Parser::ExpectBegin() {
  if (!IsBegin()) Fail("BEGIN expected");
  ++m_pos;
}

void Parser::FailAt(const Token& t, const std::string& msg) const {
  throw CompileError(FileOf(t), t.line, msg);
}

void Parser::Fail(const std::string& msg) const {
  if (m_toks.empty()) throw CompileError(m_pp.FileName(1), 1, msg);
  if (AtEnd()) FailAt(m_toks.back(), msg + " at end of the script");
  const Token& t = Peek();
  std::string found = t.kind == Tok::String ? "a string" : t.kind == Tok::Number ? "a number" : "'" + t.text + "'";
  FailAt(t, msg + ", found " + found);
}

Value Parser::Expr() {
  ExprParser p(m_toks, m_pos, ExprParser::Mode::Script, [this](const Token& t) { return FileOf(t); });
  // Checked before parsing so that an unknown name is reported as an undefined symbol and not as a
  // missing number.
  if (!p.AtExpressionStart()) {
    if (Peek().kind == Tok::Ident) FailAt(Peek(), "undefined symbol '" + Peek().text + "'");
    Fail("number expected");
  }
  return p.Parse();
}

// A style: terms joined by '|', where "NOT term" removes bits.
Parser::Style Parser::StyleExpr() {
  Style s;
  ExprParser p(m_toks, m_pos, ExprParser::Mode::Script, [this](const Token& t) { return FileOf(t); });
  do {
    bool neg = false;
    if (IsKw("NOT")) {
      ++m_pos;
      neg = true;
    }
    if (!p.AtExpressionStart()) {
      if (Peek().kind == Tok::Ident) FailAt(Peek(), "undefined symbol '" + Peek().text + "'");
      Fail("style expected");
    }
    // ParseNoOr stops before '|', which leaves the joining to this loop; that is how each NOT can
    // be seen on its own. For 0x3 | NOT 0x1 the result is set = 0x2 and clear = 0x1. Keeping
    // `clear` apart lets the caller also remove default bits that the script never named.
    uint32_t v = static_cast<uint32_t>(p.ParseNoOr().v);
    if (neg) {
      s.clear |= v;
      s.set &= ~v;
    } else {
      s.set |= v;
    }
  } while (Accept("|"));
  return s;
}

// Names are stored in upper case, so "Main" and MAIN are the same resource. A token that is
// neither identifier nor string is read as a numeric id.
ResName Parser::ParseName() {
  const Token& t = Peek();
  ResName n;
  if (t.kind == Tok::Ident) {
    n.name = Upper(t.text);
    ++m_pos;
  } else if (t.kind == Tok::String) {
    if (t.text.empty()) Fail("empty resource name");
    n.name = Upper(t.text);
    ++m_pos;
  } else {
    n.id = static_cast<uint16_t>(Number());
  }
  return n;
}

// Joins adjacent string tokens into one value. Either output may be null when the caller wants
// only the other form; text is appended, so a buffer should start empty. The first token is
// returned to give errors a place.
const Token& Parser::StringTokenRun(std::string* bytes, std::u16string* wide) {
  if (Peek().kind != Tok::String) Fail("string expected");
  const Token& first = Peek();
  while (Peek().kind == Tok::String) {
    const Token& t = Next();
    if (bytes) *bytes += t.text;
    if (wide) *wide += t.wide;
  }
  return first;
}

std::u16string Parser::StringValue() {
  std::u16string s;
  StringTokenRun(nullptr, &s);
  return s;
}

// The options are accepted in any number and order and have no effect on the output.
void Parser::SkipMemoryOptions() {
  for (;;) {
    bool found = false;
    for (const char* o : kMemoryOptions) found = found || IsKw(o);
    if (!found) return;
    ++m_pos;
  }
}

// LANGUAGE, CHARACTERISTICS and VERSION before a resource's BEGIN.
void Parser::CommonOptions(uint16_t& lang) {
  // LANGUAGE changes only the caller's variable. The numbers after CHARACTERISTICS and VERSION are
  // read and dropped, but they must still be valid expressions.
  for (;;) {
    SkipMemoryOptions();
    if (IsKw("LANGUAGE")) {
      ++m_pos;
      uint32_t p = Number();
      ExpectComma();
      uint32_t s = Number();
      // The sublanguage goes in the upper 6 bits and the primary language in the lower 10:
      // LANGUAGE 9, 1 gives (1 << 10) | 9 = 0x0409.
      lang = static_cast<uint16_t>(((s & 0x3F) << 10) | (p & 0x3FF));
    } else if (IsKw("CHARACTERISTICS") || IsKw("VERSION")) {
      ++m_pos;
      Number();
    } else {
      return;
    }
  }
}

void Parser::Add(const ResName& type, const ResName& name, uint16_t lang, std::vector<uint8_t> data,
                 const Token& where) {
  // The language is part of the key, so the same type and name may appear once for each language.
  auto key = std::make_tuple(type, name, lang);
  if (m_resources.count(key)) {
    std::string what = name.name.empty() ? std::to_string(name.id) : name.name;
    FailAt(where, "duplicate resource " + what);
  }
  Resource r;
  r.type = type;
  r.name = name;
  r.language = lang;
  r.data = std::move(data);
  m_resources.emplace(key, std::move(r));
}

// Tries the directories in order, beginning with that of the file in which the name was written
// and ending with the include directories. The first match decides: if it cannot be read, that is
// an error and the search does not go on. Backslashes are turned into slashes first, so
// Windows-style paths work.
std::vector<uint8_t> Parser::ReadFile(const Token& nameTok) {
  std::string name = nameTok.text;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty()) FailAt(nameTok, "empty file name");
  std::vector<std::string> candidates;
  if (name.front() == '/') {
    candidates.push_back(name);
  } else {
    std::string here = m_pp.DirOf(nameTok.file);
    if (!here.empty()) candidates.push_back(here + "/" + name);
    candidates.push_back(m_pp.DirOf(1) + "/" + name);
    for (const auto& d : m_pp.IncludeDirs()) candidates.push_back(d + "/" + name);
  }
  for (const auto& c : candidates) {
    auto found = m_files.Find(c);
    if (!found) continue;
    std::string text;
    if (!m_files.Read(*found, text)) FailAt(nameTok, "cannot read \"" + nameTok.text + "\"");
    // Remembers each file once, so that Run can list it among the files the result depends on.
    if (std::find(m_extraFiles.begin(), m_extraFiles.end(), *found) == m_extraFiles.end())
      m_extraFiles.push_back(*found);
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  FailAt(nameTok, "cannot open \"" + nameTok.text + "\"");
}

Module Parser::Run() {
  while (!AtEnd()) {
    const Token& start = Peek();
    // At the top level LANGUAGE sets the default for all statements that follow. It and
    // STRINGTABLE take no name before them, so they are tested before ParseName, which would take
    // the word as a resource name.
    if (IsKw("LANGUAGE")) {
      ++m_pos;
      uint32_t p = Number();
      ExpectComma();
      uint32_t s = Number();
      m_language = static_cast<uint16_t>(((s & 0x3F) << 10) | (p & 0x3FF));
      continue;
    }
    if (IsKw("STRINGTABLE")) {
      ++m_pos;
      StringTable();
      continue;
    }
    ResName name = ParseName();
    const Token& type = Peek();
    if (AtEnd()) Fail("resource type expected after the name");
    if (type.kind == Tok::Ident) {
      std::string kw = Upper(type.text);
      ++m_pos;
      if (kw == "MENU" || kw == "MENUEX") Menu(name, kw == "MENUEX", start);
      else if (kw == "DIALOG" || kw == "DIALOGEX") Dialog(name, kw == "DIALOGEX", start);
      else if (kw == "ACCELERATORS") Accelerators(name, start);
      else if (kw == "BITMAP") Bitmap(name, start);
      else if (kw == "ICON") IconOrCursor(name, false, start);
      else if (kw == "CURSOR") IconOrCursor(name, true, start);
      else if (kw == "TOOLBAR") Toolbar(name, start);
      else if (kw == "VERSIONINFO") VersionInfo(name, start);
      else if (kw == "RCDATA") UserData(ResName{kRtRcdata, ""}, name, start);
      else if (kw == "DLGINIT") UserData(ResName{kRtDlgInit, ""}, name, start);
      else if (kw == "BEGIN" || kw == "END") FailAt(type, "resource type expected, found '" + type.text + "'");
      else UserData(ResName{0, kw}, name, start);
    } else if (type.kind == Tok::String && !type.text.empty()) {
      // A quoted type is taken as a user-defined one, even if its text matches a built-in keyword.
      ++m_pos;
      UserData(ResName{0, Upper(type.text)}, name, start);
    } else if (type.kind == Tok::Number) {
      ResName t{static_cast<uint16_t>(Number()), ""};
      if (t.id == 0) FailAt(type, "resource type 0 is not allowed");
      UserData(t, name, start);
    } else {
      Fail("resource type expected");
    }
  }

  // String blocks: block n holds the ids 16 (n - 1) to 16 n - 1.
  for (const auto& [key, entries] : m_strings) {
    Bytes b;
    for (const auto& e : entries) {
      const std::u16string s = e.value_or(std::u16string());
      b.U16(static_cast<uint32_t>(s.size()));
      for (char16_t c : s) b.U16(c);
    }
    // A block has no single place in the script. This token is needed only if Add finds the
    // block's number already taken, for instance by a resource declared with type number 6.
    Token where;
    where.file = 1;
    Add(ResName{kRtString, ""}, ResName{key.second, ""}, key.first, std::move(b.data), where);
  }

  Module m;
  // Moves the data out, so Run can be called only once on a parser.
  for (auto& [key, r] : m_resources) m.resources.push_back(std::move(r));
  m.files = m_pp.Dependencies();
  for (const auto& f : m_extraFiles)
    if (std::find(m.files.begin(), m.files.end(), f) == m.files.end()) m.files.push_back(f);
  m.versionBlock = m_version;
  return m;
}

void Parser::StringTable() {
  uint16_t lang = m_language;
  CommonOptions(lang);
  ExpectBegin();
  while (!IsEndKw()) {
    if (AtEnd()) Fail("END expected");
    const Token& at = Peek();
    uint32_t id = Number();
    if (id > 0xFFFF) FailAt(at, "string id " + std::to_string(id) + " out of range");
    // The comma between id and string is optional.
    Accept(",");
    std::u16string s = StringValue();
    // Id 17 goes to block (17 >> 4) + 1 = 2, slot 17 & 15 = 1.
    auto& block = m_strings[{lang, static_cast<uint16_t>((id >> 4) + 1)}];
    auto& slot = block[id & 15];
    // The slot records that a string was given, not what it holds, so even an empty string counts
    // as defined. Because blocks are shared, this also catches repeats between tables of the same
    // language.
    if (slot) FailAt(at, "duplicate string id " + std::to_string(id));
    if (s.size() > 0xFFFF) FailAt(at, "string too long");
    slot = s;
  }
  ++m_pos;
}

void Parser::Accelerators(const ResName& name, const Token& where) {
  uint16_t lang = m_language;
  CommonOptions(lang);
  ExpectBegin();
  struct Entry {
    uint16_t flags, key, id;
  };
  std::vector<Entry> entries;
  while (!IsEndKw()) {
    if (AtEnd()) Fail("END expected");
    const Token& ev = Peek();
    bool isString = ev.kind == Tok::String;
    std::string text;
    uint32_t key = 0;
    if (isString) {
      StringTokenRun(&text, nullptr);
    } else {
      key = Number();
    }
    ExpectComma();
    uint32_t id = Number();
    uint16_t flags = 0;
    bool virt = false, ascii = false;
    while (Accept(",")) {
      const Token& o = Next();
      if (IsKeyword(o, "VIRTKEY")) virt = true;
      else if (IsKeyword(o, "ASCII")) ascii = true;
      else if (IsKeyword(o, "NOINVERT")) flags |= 0x02;
      else if (IsKeyword(o, "SHIFT")) flags |= 0x04;
      else if (IsKeyword(o, "CONTROL")) flags |= 0x08;
      else if (IsKeyword(o, "ALT")) flags |= 0x10;
      else FailAt(o, "unknown accelerator option '" + o.text + "'");
    }
    if (virt && ascii) FailAt(ev, "accelerator is both VIRTKEY and ASCII");
    if (isString) {
      // "^C" stands for Ctrl+C: 'C' - '@' is 67 - 64 = 3. The range check allows '@' to '_', which
      // gives the codes 0 to 31.
      if (text.size() == 2 && text[0] == '^') {
        if (virt) FailAt(ev, "a \"^X\" control character cannot be VIRTKEY");
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
        if (c < '@' || c > '_') FailAt(ev, "bad control character \"" + text + "\"");
        key = static_cast<uint32_t>(c - '@');
      } else {
        std::u16string w = Utf8ToUtf16(text);
        // Counted in UTF-16 units, so a character that needs a surrogate pair is refused; the key
        // field holds one unit.
        if (w.size() != 1) FailAt(ev, "accelerator key must be one character");
        key = w[0];
        // Virtual keys of letters are the upper-case letters.
        if (virt && key < 0x80) key = static_cast<uint32_t>(std::toupper(static_cast<int>(key)));
      }
    }
    if (virt) flags |= 0x01;
    entries.push_back({flags, static_cast<uint16_t>(key), static_cast<uint16_t>(id)});
  }
  ++m_pos;
  Bytes b;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The table carries no count; 0x80 marks the last entry. The zero word after the id fills each
    // entry to 8 bytes.
    b.U16(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0));
    b.U16(entries[i].key);
    b.U16(entries[i].id);
    b.U16(0);
  }
  Add(ResName{kRtAccelerator, ""}, name, lang, std::move(b.data), where);
}

void Parser::Bitmap(const ResName& name, const Token& where) {
  SkipMemoryOptions();
  if (Peek().kind != Tok::String) Fail("bitmap file name expected");
  const Token& file = Next();
  std::vector<uint8_t> bytes = ReadFile(file);
  // The resource is the file without its 14-byte file header.
  if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
    FailAt(file, "\"" + file.text + "\" is not a bitmap file");
  // This shifts the offset that the file header held out of reach, and the data now starts with
  // the bitmap's own info header.
  bytes.erase(bytes.begin(), bytes.begin() + 14);
  Add(ResName{kRtBitmap, ""}, name, m_language, std::move(bytes), where);
}

// Splits one file into several resources. Each image is added under a number taken from a counter
// that runs through the whole script, and a group resource under the script's own name lists those
// numbers with the image sizes.
void Parser::IconOrCursor(const ResName& name, bool cursor, const Token& where) {
  SkipMemoryOptions();
  if (Peek().kind != Tok::String) Fail(cursor ? "cursor file name expected" : "icon file name expected");
  const Token& file = Next();
  std::vector<uint8_t> f = ReadFile(file);
  const std::string what = "\"" + file.text + "\" is not " + (cursor ? "a cursor file" : "an icon file");
  if (f.size() < 6 || Le16(f, 0) != 0 || Le16(f, 2) != (cursor ? 2 : 1)) FailAt(file, what);
  uint16_t count = Le16(f, 4);
  // The header takes 6 bytes and each directory entry 16, so a file with two images needs at least
  // 38 bytes before any image data.
  if (count == 0 || f.size() < 6 + 16u * count) FailAt(file, what);
  Bytes group;
  group.U16(0);
  group.U16(cursor ? 2 : 1);
  group.U16(count);
  for (uint16_t i = 0; i < count; ++i) {
    size_t e = 6 + 16u * i;
    uint32_t size = Le32(f, e + 8), offset = Le32(f, e + 12);
    // The offset is tested first; otherwise the subtraction could wrap around and let a bad size
    // pass.
    if (offset > f.size() || size > f.size() - offset || size == 0) FailAt(file, what + " (bad image entry)");
    std::vector<uint8_t> image(f.begin() + offset, f.begin() + offset + size);
    uint16_t ordinal = cursor ? m_nextCursor++ : m_nextIcon++;
    // The 16-bit ordinal has wrapped around to 0, so no number is left for this image.
    if (ordinal == 0) FailAt(file, "too many images");
    if (cursor) {
      // A cursor image starts with its hot spot; the directory gives the DIB's
      // height, which covers the colour and mask rows.
      Bytes img;
      img.U16(Le16(f, e + 4));
      img.U16(Le16(f, e + 6));
      img.Raw(image);
      // Only a 40-byte info header has its bit count at offset 14. For other image data the field
      // is written as 0.
      uint16_t bitCount = image.size() >= 16 && Le32(image, 0) == 40 ? Le16(image, 14) : 0;
      // A directory byte cannot hold 256, so 0 stands for it. A cursor of 32 by 32 is then listed
      // as 32 by 64.
      uint32_t w = f[e] ? f[e] : 256, h = f[e + 1] ? f[e + 1] : 256;
      group.U16(w);
      group.U16(h * 2);
      group.U16(1);
      group.U16(bitCount);
      // Takes the size of the stored image, which includes the 4 hot spot bytes added above.
      group.U32(static_cast<uint32_t>(img.Size()));
      group.U16(ordinal);
      Add(ResName{kRtCursor, ""}, ResName{ordinal, ""}, m_language, std::move(img.data), where);
    } else {
      for (int k = 0; k < 4; ++k) group.U8(f[e + k]);  // width, height, colours, reserved
      group.U16(Le16(f, e + 4));                         // planes
      group.U16(Le16(f, e + 6));                         // bit count
      group.U32(size);
      // The ordinal takes the place of the file offset, which would mean nothing once the images
      // are separate resources.
      group.U16(ordinal);
      Add(ResName{kRtIcon, ""}, ResName{ordinal, ""}, m_language, std::move(image), where);
    }
  }
  Add(ResName{static_cast<uint16_t>(cursor ? kRtGroupCursor : kRtGroupIcon), ""}, name, m_language,
      std::move(group.data), where);
}

void Parser::Toolbar(const ResName& name, const Token& where) {
  uint16_t lang = m_language;
  SkipMemoryOptions();
  uint32_t w = Number();
  ExpectComma();
  uint32_t h = Number();
  CommonOptions(lang);
  ExpectBegin();
  std::vector<uint16_t> ids;
  while (!IsEndKw()) {
    if (AtEnd()) Fail("END expected");
    if (IsKw("SEPARATOR")) {
      ++m_pos;
      // A separator is stored as id 0 and is included in the count.
      ids.push_back(0);
    } else if (IsKw("BUTTON")) {
      ++m_pos;
      ids.push_back(static_cast<uint16_t>(Number()));
    } else {
      Fail("BUTTON or SEPARATOR expected");
    }
  }
  ++m_pos;
  Bytes b;
  b.U16(1);
  b.U16(w);
  b.U16(h);
  b.U16(static_cast<uint32_t>(ids.size()));
  for (uint16_t id : ids) b.U16(id);
  Add(ResName{kRtToolbar, ""}, name, lang, std::move(b.data), where);
}

// Raw data items: strings without terminator (wide for L"..."), numbers as
// 16-bit words, or 32-bit with an L suffix.
std::vector<uint8_t> Parser::DataItems() {
  Bytes b;
  ExpectBegin();
  while (!IsEndKw()) {
    if (AtEnd()) Fail("END expected");
    if (Peek().kind == Tok::String) {
      while (Peek().kind == Tok::String) {
        const Token& t = Next();
        if (t.wideLiteral) {
          for (char16_t c : t.wide) b.U16(c);
        } else {
          for (char c : t.text) b.U8(static_cast<uint8_t>(c));
        }
      }
    } else {
      Value v = Expr();
      // One long operand is enough to make the whole item 32 bits wide, so 1L + 2 takes 4 bytes
      // and 1 + 2 takes 2.
      if (v.isLong) b.U32(static_cast<uint32_t>(v.v));
      else b.U16(static_cast<uint32_t>(v.v));
    }
    // Commas between items are optional.
    Accept(",");
  }
  ++m_pos;
  return std::move(b.data);
}

void Parser::UserData(const ResName& type, const ResName& name, const Token& where) {
  uint16_t lang = m_language;
  CommonOptions(lang);
  std::vector<uint8_t> data;
  // A string right after the options is a file whose bytes become the data unchanged; otherwise a
  // BEGIN...END block must follow.
  if (Peek().kind == Tok::String) {
    data = ReadFile(Next());
  } else {
    data = DataItems();
  }
  Add(type, name, lang, std::move(data), where);
}

// Reads one BEGIN...END level and calls itself for each BLOCK, so the node tree follows the
// nesting in the script.
std::vector<Parser::VNode> Parser::VersionChildren() {
  std::vector<VNode> out;
  ExpectBegin();
  while (!IsEndKw()) {
    if (AtEnd()) Fail("END expected");
    VNode n;
    if (IsKw("BLOCK")) {
      ++m_pos;
      n.block = true;
      n.text = true;
      n.key = StringValue();
      n.children = VersionChildren();
    } else if (IsKw("VALUE")) {
      ++m_pos;
      const Token& at = Peek();
      n.key = StringValue();
      bool sawString = false, sawNumber = false;
      Bytes bin;
      while (Accept(",")) {
        if (Peek().kind == Tok::String) {
          sawString = true;
          // Strings after further commas are joined to the value, not kept as separate ones.
          n.textValue += StringValue();
        } else {
          sawNumber = true;
          Value v = Expr();
          if (v.isLong) bin.U32(static_cast<uint32_t>(v.v));
          else bin.U16(static_cast<uint32_t>(v.v));
        }
      }
      if (sawString && sawNumber) FailAt(at, "VALUE mixes strings and numbers");
      // A VALUE with nothing after its key counts as text with an empty value.
      n.text = !sawNumber;
      n.binValue = std::move(bin.data);
      // A terminator written in the script is the one the format adds.
      while (!n.textValue.empty() && n.textValue.back() == 0) n.textValue.pop_back();
    } else {
      Fail("BLOCK or VALUE expected");
    }
    out.push_back(std::move(n));
  }
  ++m_pos;
  return out;
}

// Writes a node as length, value length, type, key and value, then its children. The length is
// unknown until the children are written, so a 0 holds its place and is patched at the end.
void Parser::EncodeVersionNode(Bytes& b, const VNode& n) {
  size_t start = b.Size();
  b.U16(0);
  if (n.block) {
    b.U16(0);
  } else if (n.text) {
    // Text is counted in UTF-16 units with the terminator, so "1.0" gives 4; the binary value
    // below is counted in bytes.
    b.U16(n.textValue.empty() ? 0 : static_cast<uint32_t>(n.textValue.size() + 1));
  } else {
    b.U16(static_cast<uint32_t>(n.binValue.size()));
  }
  b.U16(n.text ? 1 : 0);
  b.WStr(n.key);
  b.Align4();
  if (!n.block) {
    if (n.text) {
      if (!n.textValue.empty()) b.WStr(n.textValue);
    } else {
      b.Raw(n.binValue);
    }
  }
  for (const auto& c : n.children) {
    // Padding goes before each child and so counts towards the parent's length, while the child's
    // own length starts after it.
    b.Align4();
    EncodeVersionNode(b, c);
  }
  // The length field has 16 bits. Encoding runs after the whole statement was read, so the token
  // before the position is its last one.
  if (b.Size() - start > 0xFFFF) FailAt(m_toks[m_pos - 1], "version block too large");
  b.PatchU16(start, static_cast<uint32_t>(b.Size() - start));
}

void Parser::VersionInfo(const ResName& name, const Token& where) {
  uint16_t lang = m_language;
  uint32_t fileMS = 0, fileLS = 0, prodMS = 0, prodLS = 0, mask = 0, flags = 0, os = 0, type = 0, sub = 0;
  auto version = [&](uint32_t& ms, uint32_t& ls) {
    uint32_t part[4] = {0, 0, 0, 0};
    part[0] = Number() & 0xFFFF;
    // Parts that are left out stay 0: FILEVERSION 1,2,3 gives ms = 0x00010002 and ls = 0x00030000.
    for (int i = 1; i < 4 && Accept(","); ++i) part[i] = Number() & 0xFFFF;
    ms = (part[0] << 16) | part[1];
    ls = (part[2] << 16) | part[3];
  };
  for (;;) {
    SkipMemoryOptions();
    if (IsKw("FILEVERSION")) ++m_pos, version(fileMS, fileLS);
    else if (IsKw("PRODUCTVERSION")) ++m_pos, version(prodMS, prodLS);
    else if (IsKw("FILEFLAGSMASK")) ++m_pos, mask = Number();
    else if (IsKw("FILEFLAGS")) ++m_pos, flags = Number();
    else if (IsKw("FILEOS")) ++m_pos, os = Number();
    else if (IsKw("FILETYPE")) ++m_pos, type = Number();
    else if (IsKw("FILESUBTYPE")) ++m_pos, sub = Number();
    else if (IsKw("LANGUAGE") || IsKw("CHARACTERISTICS") || IsKw("VERSION")) CommonOptions(lang);
    else break;
  }
  VNode root;
  root.key = u"VS_VERSION_INFO";
  Bytes fixed;
  // These 13 values follow the field order of VS_FIXEDFILEINFO and make 52 bytes; the order must
  // not change.
  for (uint32_t v : {0xFEEF04BDu, 0x00010000u, fileMS, fileLS, prodMS, prodLS, mask, flags, os, type, sub, 0u, 0u})
    fixed.U32(v);
  root.binValue = fixed.data;
  root.children = VersionChildren();
  Bytes b;
  EncodeVersionNode(b, root);
  // The first VERSIONINFO of the script is also kept for the Module. The copy has to be made
  // before Add, which takes the bytes away.
  if (!m_version) m_version = b.data;
  Add(ResName{kRtVersion, ""}, name, lang, std::move(b.data), where);
}

}  // namespace kestrc
