#include "FilterFile.h"

#include <confapi/IConfAPI.h>
#include <method/MethodRecords.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace confsvc {
namespace {

// A line break inside a value would end its line and let the rest pass for
// entries or sections of its own; quotes keep leading and trailing blanks and
// the text's own quotes, since the reader trims and takes one pair off.
std::string EntryText(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return "\"" + s + "\"";
}

class Writer {
 public:
  explicit Writer(const char* path) : m_path(path) {}
  bool Put(const char* section, const std::string& entry, const std::string& value) {
    if (m_failed) return false;
    if (!WritePrivateProfileStringA(section, entry.c_str(), value.c_str(), m_path)) m_failed = true;
    return !m_failed;
  }
  bool Put(const char* section, const std::string& entry, long value) {
    return Put(section, entry, std::to_string(value));
  }
  // The file is handed to other programs and users at once: write it out now
  // rather than when the profile layer would.
  bool Flush() {
    if (!m_failed && !WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path)) m_failed = true;
    return !m_failed;
  }
  bool Failed() const { return m_failed; }

 private:
  const char* m_path;
  bool m_failed = false;
};

std::string Row(const char* name, long i) { return name + std::to_string(i); }

template <class Set, class Fn>
void PutTable(Writer& w, const char* section, const char* countName, const Set& set, Fn&& row) {
  if (!w.Put(section, countName, static_cast<long>(set.size()))) return;
  long i = 1;
  for (const auto& e : set) {
    if (!row(e, i)) return;
    ++i;
  }
}

// --- reading -----------------------------------------------------------------

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A 32-bit decimal with an optional sign, nothing else.
bool ParseLong(const std::string& s, long& out) {
  size_t p = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  if (p == s.size()) return false;
  for (size_t i = p; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  if (s.size() - p > 11) return false;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<long>(v);
  return true;
}

class Reader {
 public:
  explicit Reader(const char* path) : m_path(path) {}

  std::string Text(const char* section, const std::string& entry, const char* def, DWORD size) {
    std::vector<char> buf(size);
    GetPrivateProfileStringA(section, entry.c_str(), def, buf.data(), size, m_path);
    return buf.data();
  }

  // The entry names of a section, read once, in upper case.
  std::vector<std::string> Names(const char* section) {
    for (DWORD n = 4096;; n *= 2) {
      std::vector<char> buf(n);
      DWORD got = GetPrivateProfileStringA(section, nullptr, "", buf.data(), n, m_path);
      if (got + 2 < n || n >= (1u << 30)) {
        std::vector<std::string> out;
        for (const char* p = buf.data(); *p; p += std::strlen(p) + 1) out.push_back(Upper(p));
        return out;
      }
    }
  }

  // An integer entry: 0 when absent, false when present but not a number.
  bool Number(const char* section, const std::string& entry, bool present, long& out) {
    out = 0;
    if (!present) return true;
    std::string t = Text(section, entry, "", 64);
    return t.size() < 63 && ParseLong(t, out);
  }

 private:
  const char* m_path;
};

// Row numbers as the writer spells them: decimal from 1, no leading zeros.
bool RowNumber(const std::string& name, const std::string& prefix, long& row) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  std::string digits = name.substr(prefix.size());
  if (digits[0] == '0' || digits.size() > 10) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  long long v = std::strtoll(digits.c_str(), nullptr, 10);
  if (v > INT32_MAX) return false;
  row = static_cast<long>(v);
  return true;
}

// How a row's field must be present in the file.
enum class Field {
  kType,       // names a type of the method: present and non-zero
  kTypeOrAny,  // names a type, or 0 for any (the symbols of a connection)
  kOptional,   // absent reads as 0
};

struct FieldRule {
  const char* name;  // entry-name prefix of the row
  Field need;
};

// The rows 1..count of one table. Every row up to the count must be there
// with each of its type numbers: a count larger than the rows present, or a
// row that lacks a type number, damages the file. Rows beyond the count are
// not read. `insert` gets a row's number and which fields the file holds, and
// returns false for a damaged row.
bool ReadRows(Reader& r, const char* section, const char* countName, const std::vector<FieldRule>& fields,
              const std::function<bool(long row, const std::vector<bool>& present)>& insert) {
  std::vector<std::string> names = r.Names(section);
  std::string countUpper = Upper(countName);
  bool hasCount = false;
  for (auto& n : names) hasCount = hasCount || n == countUpper;
  long count = 0;
  if (!r.Number(section, countName, hasCount, count)) return false;
  if (count <= 0) return true;

  std::map<long, std::vector<bool>> rows;
  for (auto& n : names)
    for (size_t f = 0; f < fields.size(); ++f) {
      long row = 0;
      if (RowNumber(n, Upper(fields[f].name), row) && row >= 1 && row <= count) {
        auto& p = rows[row];
        p.resize(fields.size());
        p[f] = true;
      }
    }
  // The map holds only rows 1..count, so fewer entries mean a row is missing.
  if (rows.size() < static_cast<size_t>(count)) return false;
  for (auto& [row, present] : rows) {
    for (size_t f = 0; f < fields.size(); ++f)
      if (fields[f].need != Field::kOptional && !present[f]) return false;
    if (!insert(row, present)) return false;
  }
  return true;
}

// Reads the integer fields of one row; a type number of 0 damages the row.
bool RowValues(Reader& r, const char* section, const std::vector<FieldRule>& fields, long row,
               const std::vector<bool>& present, std::vector<long>& v) {
  v.assign(fields.size(), 0);
  for (size_t f = 0; f < fields.size(); ++f) {
    if (!r.Number(section, Row(fields[f].name, row), present[f], v[f])) return false;
    if (fields[f].need == Field::kType && v[f] == 0) return false;
  }
  return true;
}

// `make` builds the element from the row's values; `valid` may refuse it.
template <class Set, class Make>
bool ReadTable(Reader& r, const char* section, const char* countName, const std::vector<FieldRule>& fields,
               Set& set, Make&& make) {
  return ReadRows(r, section, countName, fields, [&](long row, const std::vector<bool>& present) {
    std::vector<long> v;
    if (!RowValues(r, section, fields, row, present, v)) return false;
    set.insert(make(v));
    return true;
  });
}

bool CarriesTypeNumber(long itemKind) {
  return itemKind == METH_KIND_MODEL || itemKind == METH_KIND_CXNDEF || itemKind == METH_KIND_OBJDEF;
}

}  // namespace

int WriteFilterFile(const FilterRecord& rec, const char* path) {
  Writer w(path);
  w.Put("Info", "Version", "1") && w.Put("Info", "Key", EntryText(rec.key)) &&
      w.Put("Info", "FullMethodFlag", static_cast<long>(rec.fullMethod));

  long texts = 0;
  for (const FilterKeyAttr& t : rec.keyAttrs)
    if (std::strcmp(t.filterKey, rec.key) == 0) ++texts;
  if (w.Put("KeyAttrTbl", "NumOfAttrs", texts)) {
    long i = 1;
    for (const FilterKeyAttr& t : rec.keyAttrs) {
      if (std::strcmp(t.filterKey, rec.key) != 0) continue;
      if (!(w.Put("KeyAttrTbl", Row("Attr", i), t.attrType) && w.Put("KeyAttrTbl", Row("Tag", i), t.localeId) &&
            w.Put("KeyAttrTbl", Row("Value", i), EntryText(t.value))))
        break;
      ++i;
    }
  }
  PutTable(w, "ModelTbl", "NumOfModels", rec.modelTypes,
           [&](long v, long i) { return w.Put("ModelTbl", Row("Model", i), v); });
  PutTable(w, "OTNTbl", "NumOfOTN", rec.objTypes,
           [&](long v, long i) { return w.Put("OTNTbl", Row("OTN", i), v); });
  PutTable(w, "AssignTbl", "NumOfAssigns", rec.assigns, [&](const FilterAssign& e, long i) {
    return w.Put("AssignTbl", Row("OTN", i), e.objType) && w.Put("AssignTbl", Row("MTN", i), e.modelType);
  });
  PutTable(w, "StnTbl", "NumOfStns", rec.symbols, [&](const FilterSymbol& e, long i) {
    return w.Put("StnTbl", Row("MTN", i), e.modelType) && w.Put("StnTbl", Row("STN", i), e.symbol) &&
           w.Put("StnTbl", Row("ordernum", i), e.orderNum);
  });
  PutTable(w, "CxnTbl", "AttrTblCxns", rec.cxns, [&](const FilterCxn& e, long i) {
    return w.Put("CxnTbl", Row("MTN", i), e.modelType) && w.Put("CxnTbl", Row("CXN", i), e.cxnType) &&
           w.Put("CxnTbl", Row("srcSTN", i), e.srcSymbol) && w.Put("CxnTbl", Row("destSTN", i), e.destSymbol) &&
           w.Put("CxnTbl", Row("ordernum", i), e.orderNum);
  });
  PutTable(w, "AttrTbl", "NumOfAttrs", rec.attrs, [&](const FilterAttr& e, long i) {
    return w.Put("AttrTbl", Row("ITN", i), e.itemType) && w.Put("AttrTbl", Row("ItemNum", i), e.itemKind) &&
           w.Put("AttrTbl", Row("ATN", i), e.attrType) && w.Put("AttrTbl", Row("ordernum", i), e.orderNum);
  });
  return w.Flush() ? kConfDone : kConfFailed;
}

bool ReadFilterFile(const char* path, FilterRecord& rec) {
  Reader r(path);
  // A longer buffer than any key may be, so an over-long key is seen, not cut.
  std::string key = r.Text("Info", "Key", "ERROR", 4 * (kMaxEntryText + 1));
  if (key == "ERROR" || key.size() > static_cast<size_t>(kMaxEntryText) ||
      key.find_first_not_of(" \t") == std::string::npos)
    return false;

  std::vector<std::string> info = r.Names("Info");
  bool hasFlag = false;
  for (auto& n : info) hasFlag = hasFlag || n == "FULLMETHODFLAG";
  long flag = 0;
  if (!r.Number("Info", "FullMethodFlag", hasFlag, flag)) return false;
  rec.fullMethod = static_cast<int32_t>(flag);

  constexpr Field kType = Field::kType, kAny = Field::kTypeOrAny, kOpt = Field::kOptional;
  bool attrsOk = true;
  bool ok =
      ReadTable(r, "ModelTbl", "NumOfModels", {{"Model", kType}}, rec.modelTypes, [](auto& v) { return v[0]; }) &&
      ReadTable(r, "OTNTbl", "NumOfOTN", {{"OTN", kType}}, rec.objTypes, [](auto& v) { return v[0]; }) &&
      ReadTable(r, "AssignTbl", "NumOfAssigns", {{"OTN", kType}, {"MTN", kType}}, rec.assigns,
                [](auto& v) { return FilterAssign{v[0], v[1]}; }) &&
      ReadTable(r, "StnTbl", "NumOfStns", {{"MTN", kType}, {"STN", kType}, {"ordernum", kOpt}}, rec.symbols,
                [](auto& v) { return FilterSymbol{v[0], v[1], v[2]}; }) &&
      ReadTable(r, "CxnTbl", "AttrTblCxns",
                {{"MTN", kType}, {"CXN", kType}, {"srcSTN", kAny}, {"destSTN", kAny}, {"ordernum", kOpt}},
                rec.cxns, [](auto& v) { return FilterCxn{v[0], v[1], v[2], v[3], v[4]}; }) &&
      // Only models, object and connection definitions have type numbers;
      // the other item kinds carry 0 there.
      ReadTable(r, "AttrTbl", "NumOfAttrs", {{"ITN", kAny}, {"ItemNum", kType}, {"ATN", kType}, {"ordernum", kOpt}},
                rec.attrs, [&](auto& v) {
                  if (v[0] == 0 && CarriesTypeNumber(v[1])) attrsOk = false;
                  return FilterAttr{v[0], v[1], v[2], v[3]};
                }) &&
      attrsOk;
  if (!ok) return false;

  const std::vector<FieldRule> textFields = {{"Attr", kType}, {"Tag", kType}, {"Value", kOpt}};
  const std::vector<FieldRule> numberFields = {{"Attr", kType}, {"Tag", kType}};
  ok = ReadRows(r, "KeyAttrTbl", "NumOfAttrs", textFields, [&](long row, const std::vector<bool>& present) {
    std::vector<long> v;
    std::vector<bool> numbers(present.begin(), present.begin() + 2);
    if (!RowValues(r, "KeyAttrTbl", numberFields, row, numbers, v)) return false;
    FilterKeyAttr t;
    t.filterKey = key.c_str();
    t.attrType = v[0];
    t.localeId = v[1];
    if (present[2]) t.value = r.Text("KeyAttrTbl", Row("Value", row), "", kMaxEntryText + 1).c_str();
    rec.keyAttrs.insert(t);
    return true;
  });
  if (!ok) return false;
  rec.key = key.c_str();
  return true;
}

}  // namespace confsvc
