// What the registry says about an embeddable class: its verbs and its user
// type names, read from the class key below HKEY_CLASSES_ROOT\CLSID.
#include <kest/guidtext.h>
#include <objbase.h>
#include <oleembed.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "textutil.h"

namespace {

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + kest::GuidToString(clsid); }

struct RegVerb {
  LONG verb;
  std::u16string name;
  DWORD menuFlags;
  DWORD attribs;
};

// "name,menu flags,attributes": the name may itself hold commas, so the two
// numbers are taken from the end; missing numbers count as 0.
RegVerb ParseVerb(LONG number, const std::string& text) {
  RegVerb v{number, {}, 0, 0};
  std::string name = text;
  DWORD numbers[2] = {0, 0};
  // Fills the array backwards: "Edit, now,0,2" first gives 2 for the attributes and loses ",2",
  // then gives 0 for the menu flags, leaving "Edit, now" as the name.
  for (int i = 1; i >= 0; --i) {
    const size_t comma = name.rfind(',');
    if (comma == std::string::npos) break;
    const std::string tail = name.substr(comma + 1);
    char* end = nullptr;
    const unsigned long value = std::strtoul(tail.c_str(), &end, 10);
    // A tail that is not wholly a number belongs to the name, so its comma stays: "Save, close" is
    // kept entire.
    if (tail.empty() || end == tail.c_str() || *end != 0) break;
    numbers[i] = static_cast<DWORD>(value);
    name.erase(comma);
  }
  v.name = kest::com::ToUtf16(name);
  v.menuFlags = numbers[0];
  v.attribs = numbers[1];
  return v;
}

// Works on a list read once by OleRegEnumVerbs, so later registry changes do not show in it or its
// clones. The position stays within 0 and the list's size, which Next and Skip both depend on.
class VerbEnum final : public IEnumOLEVERB {
 public:
  explicit VerbEnum(std::vector<RegVerb> verbs, size_t at = 0) : m_verbs(std::move(verbs)), m_at(at) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IEnumOLEVERB)) return E_NOINTERFACE;
    *ppv = static_cast<IEnumOLEVERB*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHOD(Next)(ULONG celt, OLEVERB* out, ULONG* fetched) override {
    if (out == nullptr || (celt > 1 && fetched == nullptr)) return E_INVALIDARG;
    ULONG n = 0;
    for (; n < celt && m_at < m_verbs.size(); ++n, ++m_at) {
      const RegVerb& v = m_verbs[m_at];
      out[n].lVerb = v.verb;
      // A fresh task-memory copy for each item; the caller frees it with CoTaskMemFree, and the
      // enumerator keeps its own name.
      out[n].lpszVerbName = kest::com::TaskMemString(v.name);
      out[n].fuFlags = v.menuFlags;
      out[n].grfAttribs = v.attribs;
    }
    if (fetched != nullptr) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  STDMETHOD(Skip)(ULONG celt) override {
    const size_t left = m_verbs.size() - m_at;
    // Clamped to the end: with 3 verbs at position 2, Skip(2) moves by 1 and returns S_FALSE.
    m_at += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  STDMETHOD(Reset)() override {
    m_at = 0;
    return S_OK;
  }
  STDMETHOD(Clone)(IEnumOLEVERB** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new VerbEnum(m_verbs, m_at);
    return S_OK;
  }

 private:
  // The creator's reference, passed on to the caller by OleRegEnumVerbs and Clone.
  ULONG m_refs = 1;
  std::vector<RegVerb> m_verbs;
  size_t m_at;
};

}  // namespace

STDAPI OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB** ppenum) {
  if (ppenum == nullptr) return E_INVALIDARG;
  *ppenum = nullptr;
  HKEY cls = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str(), 0, KEY_READ, &cls) != ERROR_SUCCESS)
    return REGDB_E_CLASSNOTREG;
  HKEY verbs = nullptr;
  const LONG opened = RegOpenKeyExA(cls, "Verb", 0, KEY_READ, &verbs);
  // Closed before the result is tested, so both outcomes release the class key.
  RegCloseKey(cls);
  if (opened != ERROR_SUCCESS) return OLEOBJ_E_NOVERBS;
  std::vector<RegVerb> list;
  char name[64];
  for (DWORD i = 0;; ++i) {
    // Both input and output: the call replaces the buffer size with the name's length, so it must
    // be set again on each pass.
    DWORD cch = sizeof name;
    if (RegEnumKeyExA(verbs, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    char* end = nullptr;
    const long number = std::strtol(name, &end, 10);
    if (end == name || *end != 0) continue;  // a key that is no verb number
    std::string text;
    // The value is read by its full path, not through the open handle; a verb whose value can't be
    // read is left out.
    if (!kest::com::ReadClassesValue(ClassKey(clsid) + "\\Verb\\" + name, &text)) continue;
    list.push_back(ParseVerb(static_cast<LONG>(number), text));
  }
  RegCloseKey(verbs);
  // Also reached when the Verb key exists but none of its subkeys gave a usable verb.
  if (list.empty()) return OLEOBJ_E_NOVERBS;
  // Ordered by number and not by key name, which would put "10" before "2"; negative verbs come
  // first.
  std::sort(list.begin(), list.end(), [](const RegVerb& a, const RegVerb& b) { return a.verb < b.verb; });
  *ppenum = new VerbEnum(std::move(list));
  return S_OK;
}

STDAPI OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR* pszUserType) {
  if (pszUserType == nullptr) return E_INVALIDARG;
  *pszUserType = nullptr;
  std::string text;
  // Only the short and application names have a key of their own; other forms use the class key's
  // default value.
  const bool aux = dwFormOfType == USERCLASSTYPE_SHORT || dwFormOfType == USERCLASSTYPE_APPNAME;
  // The auxiliary name is tried first. If it does not apply, is missing or is empty, the class's
  // default value is read instead, and only when that fails too is the class reported as not
  // registered.
  if (!(aux && kest::com::ReadClassesValue(ClassKey(clsid) + "\\AuxUserType\\" + std::to_string(dwFormOfType), &text) &&
        !text.empty()) &&
      !kest::com::ReadClassesValue(ClassKey(clsid), &text))
    return REGDB_E_CLASSNOTREG;
  *pszUserType = kest::com::TaskMemString(kest::com::ToUtf16(text));
  return *pszUserType != nullptr ? S_OK : E_OUTOFMEMORY;
}
