// String resources through the module state's resource chain.
#include <afxwin.h>

#include <cstring>

#include <winresource.h>

int AFXAPI AfxLoadString(UINT nID, LPTSTR pszBuf, UINT nMaxBuf) {
  if (!pszBuf || nMaxBuf == 0) return 0;
  pszBuf[0] = '\0';
  HINSTANCE h = AfxFindStringResourceHandle(nID);
  if (!h) return 0;
  return LoadStringA(h, nID, pszBuf, static_cast<int>(nMaxBuf));
}

BOOL CString::LoadString(UINT nID) {
  // Grow until the whole string fits: a full buffer may mean a cut string.
  for (int size = 256; size <= (1 << 20); size *= 4) {
    char* buf = GetBuffer(size);
    int n = AfxLoadString(nID, buf, static_cast<UINT>(size) + 1);
    if (n < size) {
      ReleaseBuffer(n > 0 ? n : 0);
      return n > 0;
    }
    ReleaseBuffer(n);
  }
  return !IsEmpty();
}
