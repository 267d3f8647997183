// The method manager "Kest.MethodManager.4": the full method, methods narrowed
// by a login's filter (cached per server and filter key) or by a caller's
// record, and the configuration service it reads filters through.
#pragma once

#include <confapi/IConfAPI.h>
#include <method/IAttr.h>

DEFINE_GUID(IID_IMethodManager, 0x7C2E4A41, 0x1D58, 0x4B6F, 0xA3, 0x07, 0x5E, 0x91, 0xC4, 0x2B, 0x60, 0x01);
DEFINE_GUID(CLSID_YMethodManager, 0x7C2E4A42, 0x1D58, 0x4B6F, 0xA3, 0x07, 0x5E, 0x91, 0xC4, 0x2B, 0x60, 0x01);
#define KEST_METHODMANAGER_PROGID "Kest.MethodManager.4"

interface IMethodManager : public IUnknown {
  // A new method over the caller's heap record, which it takes over; not cached.
  STDMETHOD(CreateFilteredMethod)(IAttr** out, FilterRecord* record) PURE;  // 3
  // The cached method of (server, filterKey), read on the first request.
  STDMETHOD(GetFilteredMethod)(IAttr** out, const CString& server, const CString& filterKey) PURE;  // 4
  STDMETHOD(CreateFullMethod)(IAttr** out) PURE;  // 5
  // 1 with *out null when the manager holds no configuration service.
  STDMETHOD(GetConfAPI)(IConfAPI** out) PURE;  // 6
};
