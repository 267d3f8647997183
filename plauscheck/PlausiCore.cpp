// The checker's context and last error text.
#include "PlausiCore.h"

#include <compare>  // before the method headers, which need it
#include <method/Method.h>
#include <windows.h>

#include "IfacePtr.h"
#include "NumberPatterns.h"

// The locale is set from the start, so conversions before the first context
// read the user's default locale rather than an unset value.
YPlausiCore::YPlausiCore() : m_lcid(LOCALE_USER_DEFAULT) {}
YPlausiCore::~YPlausiCore() = default;

long YPlausiCore::SetContext(LCID locale, IUnknown* method) {
  m_lcid = locale;
  if (!method) return 1;
  m_pMethod = method;
  return 0;
}

long YPlausiCore::GetLastError(CString* out) {
  *out = m_strLastError;
  m_strLastError.Empty();
  return 0;
}

IUnknown* YPlausiCore::MethodInterface(REFIID iid) const {
  if (!m_pMethod) return nullptr;
  void* p = nullptr;
  if (m_pMethod->QueryInterface(iid, &p) != S_OK) return nullptr;
  return static_cast<IUnknown*>(p);
}

bool YPlausiCore::ReadAttrType(long attrType, AttrTypeRecord* record) const {
  IfacePtr<IAttr> attr(MethodInterface(IID_IAttr));
  return attr && attr->GetAttrType(attrType, record) == S_OK;
}
