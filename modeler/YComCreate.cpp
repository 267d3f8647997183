/*
 * Turns a ProgID into a live in-process COM object in three steps, text to wide string, wide
 * string to CLSID, CLSID to object, and stops at the first one that fails.
 */
#include "YComCreate.h"

#include <string>

HRESULT CreateInProcByProgId(const CString& progId, IUnknown** out) {
  *out = nullptr;
  int n = MultiByteToWideChar(CP_UTF8, 0, progId, -1, nullptr, 0);
  // The count includes the terminator, so 1 means an empty ProgID and 0 a failed conversion.
  if (n <= 1) return CO_E_CLASSSTRING;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, progId, -1, reinterpret_cast<LPWSTR>(wide.data()), n);
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid);
  if (FAILED(hr)) return hr;
  void* object = nullptr;
  hr = CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
  if (FAILED(hr)) return hr;
  if (object == nullptr) return E_NOINTERFACE;
  *out = static_cast<IUnknown*>(object);
  return S_OK;
}
