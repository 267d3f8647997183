// Outgoing dispatch calls: arguments made from a parameter string and the
// caller's values, the result converted to the caller's type, a failure
// thrown as COleDispatchException.
#include <afxdisp.h>

#include <cstring>

#include "dispimpl.h"

#include <kest/utf.h>

namespace kest::afx {

// A caller's variable whose width differs from the callee's reference.
struct DispCallArgs::Out {
  // Tells WriteBack which union member is in use and what type target points to.
  enum Kind { Long, Bool } kind;
  void* target;
  union {
    LONG l;
    VARIANT_BOOL b;
  };
};

// Turns the caller's variable arguments into DISPPARAMS, one for each code in pbParamInfo. The
// codes must match the real arguments, because nothing else tells how to read the list. The object
// must outlive the call, as the parameters point into it.
DispCallArgs::DispCallArgs(const char* pbParamInfo, va_list* argList, bool propertyPut)
    : m_params{NULL, NULL, 0, 0}, m_args(NULL), m_outs(NULL), m_nOuts(0), m_putId(DISPID_PROPERTYPUT), m_bad(false) {
  size_t n = pbParamInfo && argList ? strlen(pbParamInfo) : 0;
  if (n == 0) return;
  m_args = new VARIANT[n];
  m_outs = new Out[n];
  // Initialised up front, so the destructor can go over the whole array even if an unknown code
  // stops the loop early.
  for (size_t i = 0; i < n; ++i) VariantInit(&m_args[i]);
  m_params.rgvarg = m_args;
  m_params.cArgs = static_cast<UINT>(n);
  // A property put must name its value DISPID_PROPERTYPUT; the id is a member so that its address
  // stays valid during the call.
  if (propertyPut) {
    m_params.rgdispidNamedArgs = &m_putId;
    m_params.cNamedArgs = 1;
  }
  // Works on a copy, so the caller's list is not advanced.
  va_list ap;
  va_copy(ap, *argList);
  for (size_t i = 0; i < n && !m_bad; ++i) {
    // With 3 arguments, the first goes to m_args[2] and the last to m_args[0].
    VARIANT& v = m_args[n - 1 - i];  // the last argument first
    BYTE code = static_cast<BYTE>(pbParamInfo[i]);
    VARTYPE vt = static_cast<VARTYPE>(code & ~VT_MFCBYREF);
    if (code & VT_MFCBYREF) {
      v.vt = static_cast<VARTYPE>(vt | VT_BYREF);
      void* p = va_arg(ap, void*);
      if (vt == VT_I4 && p) {
        // The caller's long is 64 bits; the callee writes a 32-bit LONG.
        Out& o = m_outs[m_nOuts++];
        o.kind = Out::Long;
        o.target = p;
        // The current value is passed in too, since the callee may read the reference before
        // writing it.
        o.l = static_cast<LONG>(*static_cast<long*>(p));
        v.plVal = &o.l;
      } else if (vt == VT_BOOL && p) {
        Out& o = m_outs[m_nOuts++];
        o.kind = Out::Bool;
        o.target = p;
        o.b = *static_cast<BOOL*>(p) ? VARIANT_TRUE : VARIANT_FALSE;
        v.pboolVal = &o.b;
      } else {
        // Other types have the same layout on both sides, so the callee writes straight into the
        // caller's variable.
        v.byref = p;
      }
      continue;
    }
    v.vt = vt;
    switch (vt) {
      // Small integers arrive as int and float as double after the default promotions, so they
      // must be fetched with those types.
      case VT_UI1: v.bVal = static_cast<BYTE>(va_arg(ap, int)); break;
      case VT_I2: v.iVal = static_cast<SHORT>(va_arg(ap, int)); break;
      // Taken as long and cut to 32 bits: right for an int or a long argument.
      case VT_I4: v.lVal = static_cast<LONG>(va_arg(ap, long)); break;
      case VT_ERROR: v.scode = static_cast<SCODE>(va_arg(ap, long)); break;
      case VT_INT_PTR: v.intptrVal = static_cast<INT_PTR>(va_arg(ap, long)); break;
      case VT_UINT_PTR: v.uintptrVal = static_cast<UINT_PTR>(va_arg(ap, unsigned long)); break;
      case VT_BOOL: v.boolVal = va_arg(ap, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_R4: v.fltVal = static_cast<FLOAT>(va_arg(ap, double)); break;
      case VT_R8:
      case VT_DATE: v.dblVal = va_arg(ap, double); break;
      case VT_CY: v.cyVal = va_arg(ap, CY); break;
      case VT_BSTR: {
        const char* text = va_arg(ap, const char*);
        // A null text is sent as an empty string. The BSTR belongs to this object and is freed by
        // the destructor.
        v.bstrVal = CString(text ? text : "").AllocSysString();
        break;
      }
      case VT_DISPATCH:
      // No reference is added; the caller's own one has to last for the call.
      case VT_UNKNOWN: v.punkVal = va_arg(ap, IUnknown*); break;
      case VT_VARIANT: {
        const VARIANT* src = va_arg(ap, const VARIANT*);
        // A null pointer is sent as an empty variant.
        v.vt = VT_EMPTY;
        if (src) v = *src;  // shallow: the caller keeps it
        v.wReserved1 = 1;   // not ours to free
        break;
      }
      default:
        v.vt = VT_EMPTY;
        m_bad = true;  // no value can be taken past a type we do not know
        break;
    }
  }
  va_end(ap);
}

DispCallArgs::~DispCallArgs() {
  for (UINT i = 0; i < m_params.cArgs; ++i) {
    // Only the texts were made here; the rest is the caller's.
    if (m_args[i].vt == VT_BSTR && m_args[i].wReserved1 == 0) SysFreeString(m_args[i].bstrVal);
  }
  delete[] m_args;
  delete[] m_outs;
  m_args = NULL;
  m_outs = NULL;
  m_params.cArgs = 0;
}

void DispCallArgs::WriteBack() {
  for (UINT i = 0; i < m_nOuts; ++i) {
    const Out& o = m_outs[i];
    if (o.kind == Out::Long)
      *static_cast<long*>(o.target) = o.l;
    else
      *static_cast<BOOL*>(o.target) = o.b ? TRUE : FALSE;
  }
}

// Throws the failure as an exception that the catcher has to delete. Takes over the strings in x:
// they are copied, then freed.
[[noreturn]] void ThrowDispatchFailure(HRESULT hr, EXCEPINFO* x) {
  auto* e = new COleDispatchException(NULL, 0, 0);
  e->m_scError = hr;
  if (hr == DISP_E_EXCEPTION && x) {
    // A callee may postpone filling in the details, so this must run before the fields are read.
    if (x->pfnDeferredFillIn) x->pfnDeferredFillIn(x);
    e->m_wCode = x->wCode;
    // The callee's own code says more than the general DISP_E_EXCEPTION, which remains if there is
    // none.
    if (x->scode) e->m_scError = x->scode;
    e->m_strSource = BstrToCString(x->bstrSource);
    e->m_strDescription = BstrToCString(x->bstrDescription);
    e->m_strHelpFile = BstrToCString(x->bstrHelpFile);
    e->m_dwHelpContext = x->dwHelpContext;
  }
  // Runs for other failures as well, so strings the callee has set are not leaked.
  if (x) {
    SysFreeString(x->bstrSource);
    SysFreeString(x->bstrDescription);
    SysFreeString(x->bstrHelpFile);
  }
  throw e;
}

// Makes one outgoing call: packs the arguments, invokes, writes references back, then converts the
// result and stores it in pvRet. Failures leave by exception, so a normal return means success.
void InvokeOn(LPDISPATCH pDisp, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo,
              va_list* argList) {
  if (!pDisp) ThrowDispatchFailure(E_UNEXPECTED, NULL);
  DispCallArgs args(pbParamInfo, argList, (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0);
  if (args.Bad()) ThrowDispatchFailure(DISP_E_BADVARTYPE, NULL);
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep;
  memset(&excep, 0, sizeof excep);
  UINT argErr = 0;
  HRESULT hr = pDisp->Invoke(dwDispID, GUID_NULL, 0, wFlags, args.Params(), vtRet == VT_EMPTY ? NULL : &result,
                             &excep, &argErr);
  if (FAILED(hr)) {
    VariantClear(&result);
    ThrowDispatchFailure(hr, &excep);
  }
  // Done before the result is converted, so the caller's variables are up to date even if that
  // conversion throws.
  args.WriteBack();
  if (vtRet == VT_EMPTY) return;
  // VT_VARIANT takes whatever the callee returned; otherwise a result of another type is
  // converted, for example a VT_I2 to the VT_I4 asked for.
  if (vtRet != VT_VARIANT && result.vt != vtRet) {
    hr = VariantChangeType(&result, &result, 0, vtRet);
    if (FAILED(hr)) {
      VariantClear(&result);
      ThrowDispatchFailure(hr, NULL);
    }
  }
  // The result is not wanted, so anything it owns is freed.
  if (!pvRet) {
    VariantClear(&result);
    return;
  }
  // The type of pvRet follows from vtRet: VT_I4 writes a long, VT_BOOL a BOOL and VT_BSTR an
  // existing CString. A smaller variable would be overrun.
  switch (vtRet) {
    case VT_UI1: *static_cast<BYTE*>(pvRet) = result.bVal; break;
    case VT_I2: *static_cast<short*>(pvRet) = result.iVal; break;
    case VT_I4: *static_cast<long*>(pvRet) = result.lVal; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
    case VT_INT_PTR: *static_cast<LONG_PTR*>(pvRet) = result.intptrVal; break;
    case VT_UINT_PTR: *static_cast<ULONG_PTR*>(pvRet) = result.uintptrVal; break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal ? TRUE : FALSE; break;
    case VT_R4: *static_cast<float*>(pvRet) = result.fltVal; break;
    case VT_R8:
    case VT_DATE: *static_cast<double*>(pvRet) = result.dblVal; break;
    case VT_CY: *static_cast<CY*>(pvRet) = result.cyVal; break;
    case VT_BSTR:
      *static_cast<CString*>(pvRet) = BstrToCString(result.bstrVal);
      // The text has been copied, so the BSTR is freed. Interfaces and variants are handed over
      // instead, and the caller must release them.
      VariantClear(&result);
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN: *static_cast<IUnknown**>(pvRet) = result.punkVal; break;  // the caller's reference
    case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = result; break;
    default: VariantClear(&result); break;
  }
}

}  // namespace kest::afx

// --- COleDispatchDriver ---------------------------------------------------------------------

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(NULL), m_bAutoRelease(TRUE) {}
// Adds no reference: with bAutoRelease the driver takes over the caller's.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}
// The copy gets its own reference and therefore releases it, even if the source does not release
// its own.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& src)
    : m_lpDispatch(src.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch) m_lpDispatch->AddRef();
}
COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& src) {
  if (this != &src) {
    // The new reference is taken before the old one goes. If both drivers hold the same object,
    // the other order could destroy it in between.
    if (src.m_lpDispatch) src.m_lpDispatch->AddRef();
    ReleaseDispatch();
    m_lpDispatch = src.m_lpDispatch;
    m_bAutoRelease = TRUE;
  }
  return *this;
}
// Takes over the caller's reference without adding one.
const COleDispatchDriver& COleDispatchDriver::operator=(LPDISPATCH lpDispatch) {
  AttachDispatch(lpDispatch, TRUE);
  return *this;
}

// The old object is released first, so the driver is empty after a failure.
BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  ReleaseDispatch();
  LPDISPATCH p = NULL;
  HRESULT hr = CoCreateInstance(clsid, NULL, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&p));
  if (FAILED(hr)) {
    if (pError) pError->m_sc = hr;
    return FALSE;
  }
  AttachDispatch(p, TRUE);
  return TRUE;
}
// If the ProgID is unknown, the driver keeps its present object, since the release happens in the
// CLSID version.
BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
  CLSID clsid;
  std::u16string name = kest::Utf8ToUtf16(lpszProgID ? lpszProgID : "");
  HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
  if (FAILED(hr)) {
    if (pError) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}
void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}
// The reference passes to the caller, who has to release it.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH p = m_lpDispatch;
  m_lpDispatch = NULL;
  return p;
}
// The pointer is cleared either way, so a second call does nothing.
void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = NULL;
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
  va_list ap;
  // A va_list parameter may be an array that has decayed to a pointer, so its address would have
  // the wrong type. A local copy has the right one.
  va_copy(ap, argList);
  try {
    kest::afx::InvokeOn(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, kest::afx::VtsText(pbParamInfo), &ap);
  } catch (...) {
    // A failed call throws, and the copy must be ended on that way out too.
    va_end(ap);
    throw;
  }
  va_end(ap);
}
// Each argument after pbParamInfo must have the type its code stands for, since the compiler
// cannot check them. A failure throws COleDispatchException.
void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const char* pbParamInfo, ...) {
  KEST_VA_CALL(pbParamInfo, kest::afx::InvokeOn(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, pbParamInfo, &ap))
}
void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
  KEST_VA_CALL(pbParamInfo, kest::afx::InvokeOn(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet,
                                                kest::afx::VtsText(pbParamInfo), &ap))
}

namespace kest::afx {
// Without a parameter string no arguments are made, which is what a plain property read needs.
void GetPropertyOf(LPDISPATCH p, DISPID id, VARTYPE vt, void* pv) {
  InvokeOn(p, id, DISPATCH_PROPERTYGET, vt, pv, NULL, NULL);
}
void SetPropertyOf(LPDISPATCH p, DISPID id, const char* vts, va_list* ap) {
  // An object value is assigned by reference, other values by copy. The first code is read here,
  // so vts must not be null.
  WORD flags = vts[0] == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  InvokeOn(p, id, flags, VT_EMPTY, NULL, vts, ap);
}
}  // namespace kest::afx

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  kest::afx::GetPropertyOf(m_lpDispatch, dwDispID, vtProp, pvProp);
}
// Expects one value after vts, of the type its code names.
void COleDispatchDriver::SetPropertyAs(DISPID dwDispID, const char* vts, ...) {
  KEST_VA_CALL(vts, kest::afx::SetPropertyOf(m_lpDispatch, dwDispID, vts, &ap))
}
