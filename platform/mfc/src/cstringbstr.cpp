// CString to BSTR through UTF-16 (the COM runtime owns the BSTR layout).
#include <afx.h>

#include "textutil.h"

#if KEST_HAVE_COM
#include <oleauto.h>
#endif

BSTR CString::AllocSysString() const {
#if KEST_HAVE_COM
  std::u16string w = kest::afx::ToUtf16(m_pchData, GetLength());
  BSTR b = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  if (!b) AfxThrowMemoryException();
  return b;
#else
  return NULL;
#endif
}

BSTR CString::SetSysString(BSTR* pbstr) const {
  if (!pbstr) return NULL;
#if KEST_HAVE_COM
  BSTR b = AllocSysString();
  SysFreeString(*pbstr);
  *pbstr = b;
  return b;
#else
  return *pbstr;
#endif
}
