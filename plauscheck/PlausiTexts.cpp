// Texts, booleans, value lists and file, web and mail links.
#include <cstdlib>
#include <cstring>
#include <string>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>
#include <windows.h>

#include "IfacePtr.h"
#include "PlausiCore.h"

namespace {

// Converts plain texts, booleans, value lists and links between stored values and shown texts.
// Stored texts and links are copied out unchanged, and checks apply only when an entry is read.
// Booleans and value lists are stored as numbers, whose names come from the method, so both
// directions need one. The web link check falls back on those for file and mail links.
constexpr int kMaxPath = 259;

// The length is passed along, so a null character inside the text does not end the copy.
void Copy(const std::string& from, CString* to) { *to = CString(from.c_str(), static_cast<int>(from.size())); }
void Copy(const CString& from, std::string* to) { to->assign(from.GetString(), static_cast<size_t>(from.GetLength())); }

// The link prefixes are compared on a lower-case copy, at the start only.
bool StartsWithNoCase(const CString& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (static_cast<size_t>(text.GetLength()) < n) return false;
  CString head = text.Left(static_cast<int>(n));
  // Only the text is lowered, so the prefix has to be given in small letters.
  head.MakeLower();
  return std::strcmp(head, prefix) == 0;
}

bool HasAll(const CString& text, const char* required) {
  // Each character must occur somewhere, in no set order; an empty list is met by every text.
  for (const char* r = required; *r; ++r)
    if (text.Find(*r) < 0) return false;
  return true;
}

}  // namespace

long YPlausiCore::ConvertText(CString* text, std::string* value, BOOL toText) {
  if (toText) Copy(*value, text);
  else Copy(*text, value);
  return PLAUSI_OK;
}

long YPlausiCore::ConvertMultiLineText(CString* text, std::string* value, BOOL toText) {
  if (toText) return ConvertText(text, value, toText);
  if (text->IsEmpty()) return PLAUSI_OK;
  CString line = *text;
  // Each character is replaced by itself, so a line end of "\r\n" leaves two blanks. Text and
  // value both get the single line, whereas stored line breaks are shown as they are.
  line.Replace('\n', ' ');
  line.Replace('\r', ' ');
  *text = line;
  Copy(line, value);
  return PLAUSI_OK;
}

bool YPlausiCore::ReadValueName(long value, CString* name) const {
  IfacePtr<IAttr> attr(MethodInterface(IID_IAttr));
  if (!attr) return false;
  AttrValueRecord rec{};
  // Value numbers are looked up without an attribute type, so they are unique across the method. A
  // value without a name counts as a failure, and name is then unchanged.
  if (attr->GetAttrValue(value, &rec) != S_OK || !rec.name.Text()) return false;
  *name = rec.name.Text();
  return true;
}

long YPlausiCore::ConvertBoolean(long /*attrType*/, CString* text, long* value, BOOL toText) {
  {
    IfacePtr<IAttr> attr(MethodInterface(IID_IAttr));
    // Checks only that the method can be reached, so that even "0" and "1", which need no names,
    // are refused without one.
    if (!attr) return PLAUSI_E_METHOD;
  }
  if (toText) {
    // Two codings are understood here, but reading an entry yields only -1, 4 or 5: a stored 0 is
    // shown as "0" and comes back as 4.
    switch (*value) {
      case -1: text->Empty(); break;
      case 0:
      case 4: *text = "0"; break;
      case 1:
      case 5: *text = "1"; break;
      default: m_strLastError.Empty(); return PLAUSI_E_BOOLEAN;
    }
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) {
    *value = -1;
    return PLAUSI_OK;
  }
  m_strLastError.Empty();
  if (*text == "0" || *text == "4") {
    *value = 4;
    *text = "0";
    return PLAUSI_OK;
  }
  if (*text == "1" || *text == "5") {
    *value = 5;
    *text = "1";
    return PLAUSI_OK;
  }
  // The method names its boolean values with the words for false and true,
  // which the user may type in either case.
  CString name;
  // 4 and 5 are also the value numbers under which the method keeps the two words. The digits are
  // tried first, so they work without any names.
  if (!ReadValueName(4, &name)) return PLAUSI_E_BOOLEAN;
  if (text->CompareNoCase(name) == 0) {
    *value = 4;
    *text = "0";
    return PLAUSI_OK;
  }
  if (!ReadValueName(5, &name)) return PLAUSI_E_BOOLEAN;
  if (text->CompareNoCase(name) == 0) {
    *value = 5;
    *text = "1";
    return PLAUSI_OK;
  }
  return PLAUSI_E_BOOLEAN;
}

long YPlausiCore::ConvertValueList(long attrType, CString* text, long* value, BOOL toText) {
  ostk::list<long> allowed;
  {
    IfacePtr<IAttr> attr(MethodInterface(IID_IAttr));
    if (!attr || attr->GetAttrTypeValues(attrType, &allowed) != S_OK) {
      m_strLastError.Empty();
      return PLAUSI_E_METHOD;
    }
  }
  if (toText) {
    if (*value == -1) {
      text->Empty();
      return PLAUSI_OK;
    }
    bool found = false;
    // A name may exist for a number that this attribute type does not allow, so the list is
    // checked before the name is fetched.
    for (long n : allowed) found = found || n == *value;
    if (!found) return PLAUSI_E_VALUELIST;
    CString name;
    if (!ReadValueName(*value, &name)) {
      m_strLastError.Empty();
      return PLAUSI_E_METHOD;
    }
    *text = name;
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) {
    *value = -1;
    return PLAUSI_OK;
  }
  for (long n : allowed) {
    // An entry may be the number or the exact name, here with case taken into account. The text
    // stays as typed, so "12" is not replaced by its name. The first entry in the list that fits
    // wins, be it by number or by name.
    bool take = *text == std::to_string(n).c_str();
    if (!take) {
      CString name;
      if (!ReadValueName(n, &name)) {
        m_strLastError.Empty();
        return PLAUSI_E_METHOD;
      }
      take = *text == name;
    }
    if (take) {
      *value = n;
      m_strLastError.Empty();
      return PLAUSI_OK;
    }
  }
  return PLAUSI_E_VALUELIST;
}

long YPlausiCore::ConvertFileLink(CString* text, std::string* value, BOOL toText) {
  if (toText) {
    Copy(*value, text);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) return PLAUSI_OK;
  // Such a link is taken as it stands, with no lookup of the file.
  if (StartsWithNoCase(*text, "file://")) {
    // Callers take 10000 to mean that the value holds the link.
    Copy(*text, value);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  // The classic Windows path limit of 260 characters includes the closing null, which leaves 259.
  if (text->GetLength() > kMaxPath) {
    m_strLastError.Empty();
    return PLAUSI_E_FILELINK;
  }
  // A pattern names no file: only the very name is looked up.
  if (text->FindOneOf("*?") >= 0) return PLAUSI_E_FILELINK;
  // Folders have attributes too, so an existing folder passes as well as a file.
  if (GetFileAttributesA(*text) == INVALID_FILE_ATTRIBUTES) return PLAUSI_E_FILELINK;
  Copy(*text, value);
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::ConvertWebLink(CString* text, std::string* value, BOOL toText) {
  if (toText) {
    Copy(*value, text);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) return PLAUSI_OK;
  CString trimmed = *text;
  trimmed.TrimLeft();
  // The trimmed copy serves only this test for blanks; the link is stored with its leading blanks.
  if (trimmed.IsEmpty()) return PLAUSI_E_WEBLINK;
  if (StartsWithNoCase(*text, "http://")) {
    Copy(*text, value);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  // Whichever check succeeds has already stored the value. The mail check runs only when the file
  // check has failed.
  if (ConvertFileLink(text, value, FALSE) == PLAUSI_OK || ConvertMailLink(text, value, FALSE) == PLAUSI_OK) {
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  // What fits no known form is still accepted and stored as typed, so only an entry of nothing but
  // blanks is refused.
  Copy(*text, value);
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::ConvertMailLink(CString* text, std::string* value, BOOL toText) {
  if (toText) {
    Copy(*value, text);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  // Unlike file and web links, an empty mail link is an error.
  if (text->IsEmpty()) return PLAUSI_E_MAILLINK;
  // An "@" anywhere is enough, and no "mailto:" is added to the stored value.
  if (StartsWithNoCase(*text, "mailto:") || HasAll(*text, "@")) {
    Copy(*text, value);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  return PLAUSI_E_MAILLINK;
}

long YPlausiCore::ConvertUnchecked(CString* text, std::string* value, BOOL toText) {
  if (toText) Copy(*value, text);
  else Copy(*text, value);
  m_strLastError.Empty();
  // This code is returned in both directions in place of PLAUSI_OK, though the copy has been made.
  return PLAUSI_UNCHECKED;
}
