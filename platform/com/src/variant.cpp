// VARIANT life cycle and copies.
#include <oleauto.h>

#include <cstring>

#include "varconv.h"

namespace kest::com {

// Guards the ownership rules of a VARIANT: which type tags are valid, what a variant must release
// and how a copy comes to own its content. Clearing and copying check the tag first, because it
// decides how the union is read. A by-reference variant only borrows, so clearing it frees nothing
// and VariantCopy copies just the pointer, while VariantCopyInd follows it and makes an owned
// value. Apart from VariantInit, the destination must already hold a valid variant, since its old
// content is released.
bool IsValidScalarVt(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_UNKNOWN:
    case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
    case VT_INT_PTR: case VT_UINT_PTR:
      return true;
    default:
      return false;
  }
}

// A variant as stored (not by reference) may hold any scalar type but VT_VARIANT.
bool IsValidVariantVt(VARTYPE vt) {
  VARTYPE base = vt & VT_TYPEMASK;
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  if (!IsValidScalarVt(base)) return false;
  if ((vt & (VT_BYREF | VT_ARRAY)) == 0 && base == VT_VARIANT) return false;
  if ((vt & (VT_BYREF | VT_ARRAY)) && (base == VT_EMPTY || base == VT_NULL)) return false;
  return true;
}

// Releases nothing, so the content must already have been freed or never have been owned.
void ZeroVariant(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->llVal = 0;
}

}  // namespace kest::com

using namespace kest::com;

STDAPI_(void) VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  // Does not look at the old content, so it suits raw memory; on a variant that owns something it
  // would leak.
  std::memset(pvarg, 0, sizeof *pvarg);
}

STDAPI VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  VARTYPE vt = pvarg->vt;
  if (!IsValidVariantVt(vt)) return DISP_E_BADVARTYPE;
  if (vt & VT_BYREF) {
    // a reference owns nothing
  } else if (vt & VT_ARRAY) {
    if (pvarg->parray) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      // If the array cannot be destroyed, the variant keeps its type and pointer, so the caller
      // still owns the array.
      if (FAILED(hr)) return hr;
    }
  } else if (vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    // One branch serves both types: IDispatch derives from IUnknown and the two pointers share
    // storage in the union.
    if (pvarg->punkVal) pvarg->punkVal->Release();
  }
  ZeroVariant(pvarg);
  return S_OK;
}

STDAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARTYPE vt = pvargSrc->vt;
  if (!IsValidVariantVt(vt)) return DISP_E_BADVARTYPE;
  // The old value is gone from here on. If a copy below fails, the destination stays VT_EMPTY.
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) return hr;
  VARIANT out = *pvargSrc;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      out.parray = nullptr;
      if (pvargSrc->parray) {
        hr = SafeArrayCopy(pvargSrc->parray, &out.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (vt == VT_BSTR) {
      if (pvargSrc->bstrVal) {
        // Copies by byte length, which keeps embedded nulls and an odd number of bytes in strings
        // that carry binary data.
        out.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                            SysStringByteLen(pvargSrc->bstrVal));
        if (!out.bstrVal) return E_OUTOFMEMORY;
      }
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (out.punkVal) out.punkVal->AddRef();
    }
  }
  *pvargDest = out;
  return S_OK;
}

STDAPI VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  if (!IsValidVariantVt(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  HRESULT hr = Dereference(pvargSrc, &value);
  if (FAILED(hr)) return hr;
  // value borrows from the referenced storage; VariantCopy makes it owned.
  VARIANT owned;
  VariantInit(&owned);
  // Made before the destination is cleared, because the source may point into the destination's
  // own storage.
  hr = VariantCopy(&owned, &value);
  if (FAILED(hr)) return hr;
  // When both are the same variant it is a reference and owns nothing, so it can simply be
  // overwritten.
  if (pvarDest != pvargSrc) {
    hr = VariantClear(pvarDest);
    if (FAILED(hr)) {
      VariantClear(&owned);
      return hr;
    }
  }
  *pvarDest = owned;
  return S_OK;
}
