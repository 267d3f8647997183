// Storage media: releasing them, and copying global-memory media.
#include <oleidl.h>
#include <winbase.h>

#include <cstring>

// Resets the medium to TYMED_NULL whichever way the data was released, so releasing it again does
// nothing.
STDAPI_(void) ReleaseStgMedium(LPSTGMEDIUM m) {
  if (!m) return;
  if (m->pUnkForRelease) {
    // The data belongs to that object.
    m->pUnkForRelease->Release();
  } else {
    switch (m->tymed) {
      case TYMED_HGLOBAL:
        if (m->hGlobal) GlobalFree(m->hGlobal);
        break;
      case TYMED_FILE:
        CoTaskMemFree(m->lpszFileName);
        break;
      case TYMED_ISTREAM:
      case TYMED_ISTORAGE:
        // Stream and storage pointers share the union and both derive from IUnknown, so one
        // Release serves either.
        if (m->pstm) reinterpret_cast<IUnknown*>(m->pstm)->Release();
        break;
      default:
        // Drawing objects are left to the drawing layer.
        break;
    }
  }
  m->tymed = TYMED_NULL;
  m->hGlobal = nullptr;
  m->pUnkForRelease = nullptr;
}

namespace kest {

// Leaves the source with its owner and writes to only on success, without releasing what it held.
// The copy has no pUnkForRelease, so ReleaseStgMedium frees its block directly.
HRESULT CopyGlobalMedium(const STGMEDIUM& from, STGMEDIUM* to) {
  if (!to) return E_POINTER;
  if (from.tymed != TYMED_HGLOBAL || !from.hGlobal) return DV_E_TYMED;
  SIZE_T size = GlobalSize(from.hGlobal);
  const void* src = GlobalLock(from.hGlobal);
  if (!src) return DV_E_STGMEDIUM;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  void* dst = copy ? GlobalLock(copy) : nullptr;
  if (!dst) {
    // Undoes the source lock and drops a copy that was allocated but could not be locked.
    GlobalUnlock(from.hGlobal);
    if (copy) GlobalFree(copy);
    return E_OUTOFMEMORY;
  }
  if (size) std::memcpy(dst, src, size);
  GlobalUnlock(copy);
  GlobalUnlock(from.hGlobal);
  to->tymed = TYMED_HGLOBAL;
  to->hGlobal = copy;
  to->pUnkForRelease = nullptr;
  return S_OK;
}

}  // namespace kest
