// CString to BSTR through UTF-16 (the COM runtime owns the BSTR layout).
#include <afx.h>

#include "textutil.h"

#include <oleauto.h>

BSTR CString::AllocSysString() const {
  std::u16string w = kest::afx::ToUtf16(m_pchData, GetLength());
  BSTR b = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  if (!b) AfxThrowMemoryException();
  return b;
}

BSTR CString::SetSysString(BSTR* pbstr) const {
  if (!pbstr) return NULL;
  BSTR b = AllocSysString();
  SysFreeString(*pbstr);
  *pbstr = b;
  return b;
}
