// Automation functions: BSTR allocation, VARIANT handling and conversion, and a
// minimal SAFEARRAY.
#pragma once

#include "oaidl.h"

// --- BSTR ------------------------------------------------------------------------
// SysAllocString(nullptr) answers nullptr; SysFreeString(nullptr) is harmless.
STDAPI_(BSTR) SysAllocString(const OLECHAR* psz);
// Copies len units from psz (or leaves them zero when psz is null) and terminates.
STDAPI_(BSTR) SysAllocStringLen(const OLECHAR* psz, UINT len);
// Copies len bytes from psz (or zeros) and terminates; the length may be odd.
STDAPI_(BSTR) SysAllocStringByteLen(LPCSTR psz, UINT len);
STDAPI_(INT) SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
STDAPI_(INT) SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
STDAPI_(void) SysFreeString(BSTR bstr);
STDAPI_(UINT) SysStringLen(BSTR bstr);
STDAPI_(UINT) SysStringByteLen(BSTR bstr);

// --- VARIANT -----------------------------------------------------------------------
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02  // VT_BOOL to VT_BSTR gives "True"/"False", not "-1"/"0"
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

STDAPI_(void) VariantInit(VARIANTARG* pvarg);
// Frees what the variant owns (BSTR, interface reference, array) and empties it.
STDAPI VariantClear(VARIANTARG* pvarg);
// Clears the destination, then copies deeply: a new BSTR, an AddRef, a copied array.
STDAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// Like VariantCopy, but a VT_BYREF source is copied as the value it points at.
STDAPI VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
// Conversions among VT_EMPTY, VT_I1, VT_I2, VT_I4, VT_I8, VT_INT, VT_UI1, VT_UI2,
// VT_UI4, VT_UI8, VT_UINT, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL and VT_BSTR.
// Integers are rounded half to even; out of range gives DISP_E_OVERFLOW; text that
// is no number gives DISP_E_TYPEMISMATCH. Texts use "." as the decimal point and
// dates the form "M/D/YYYY h:mm:ss AM" (either part alone when the other is zero).
STDAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
STDAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

// --- SAFEARRAY (enough to carry arrays in variants) ----------------------------------
STDAPI_(SAFEARRAY*) SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
STDAPI_(SAFEARRAY*) SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
STDAPI SafeArrayDestroy(SAFEARRAY* psa);
STDAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
STDAPI_(UINT) SafeArrayGetDim(SAFEARRAY* psa);
STDAPI_(UINT) SafeArrayGetElemsize(SAFEARRAY* psa);
STDAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
STDAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
STDAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
STDAPI SafeArrayLock(SAFEARRAY* psa);
STDAPI SafeArrayUnlock(SAFEARRAY* psa);
STDAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
STDAPI SafeArrayUnaccessData(SAFEARRAY* psa);
// rgIndices holds one index per dimension, the right-most (fastest) dimension
// first, the way the bounds are stored in rgsabound.
STDAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
STDAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
