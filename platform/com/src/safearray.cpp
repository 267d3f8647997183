// A minimal SAFEARRAY: creation, copy, destruction and element access.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "varconv.h"

namespace kest::com {

// Doubles as the test for supported types: Allocate refuses a type whose size is 0.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: case VT_INT_PTR: case VT_UINT_PTR: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

}  // namespace kest::com

namespace {

using kest::com::ElementSize;

// The element type sits in front of the descriptor, where the array alone can find it.
struct Block {
  // Needed to copy or release elements properly; fixed by Allocate for the array's lifetime.
  VARTYPE vt;
  SAFEARRAY sa;  // followed by cDims - 1 further bounds
};

// Steps back from the descriptor to the start of the allocation. Valid only for arrays made by
// Allocate, and it is this address, not psa, that must be freed.
Block* BlockOf(SAFEARRAY* psa) {
  return reinterpret_cast<Block*>(reinterpret_cast<char*>(psa) - offsetof(Block, sa));
}

// Multiplies the dimensions: 3 by 4 gives 12, and any empty dimension gives 0. False means the
// product does not fit, and count is then left unset.
bool CountElements(const SAFEARRAY* psa, size_t* count) {
  size_t n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    size_t c = psa->rgsabound[i].cElements;
    // Divides before multiplying, so the overflow is caught before it happens; testing c first
    // avoids a division by zero.
    if (c && n > std::numeric_limits<size_t>::max() / c) return false;
    n *= c;
  }
  *count = n;
  return true;
}

// Leaves the slots holding stale pointers, so the data must be freed or rewritten afterwards. Zero
// slots are harmless here, which lets a partly filled array be destroyed.
void ReleaseElements(SAFEARRAY* psa, VARTYPE vt, size_t count) {
  if (!psa->pvData) return;
  for (size_t i = 0; i < count; ++i) {
    char* e = static_cast<char*>(psa->pvData) + i * psa->cbElements;
    if (vt == VT_BSTR) {
      SysFreeString(*reinterpret_cast<BSTR*>(e));
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (auto* p = *reinterpret_cast<IUnknown**>(e)) p->Release();
    } else if (vt == VT_VARIANT) {
      VariantClear(reinterpret_cast<VARIANT*>(e));
    }
  }
}

// Makes dst an independent owner of the value. What dst held before is overwritten without
// release, so it must own nothing.
HRESULT CopyElement(VARTYPE vt, void* dst, const void* src, ULONG size) {
  if (vt == VT_BSTR) {
    BSTR s = *static_cast<const BSTR*>(src);
    // Copies by byte length, so embedded zeros and an odd number of bytes survive.
    BSTR copy = s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
    if (s && !copy) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(dst) = copy;
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown* p = *static_cast<IUnknown* const*>(src);
    if (p) p->AddRef();
    *static_cast<IUnknown**>(dst) = p;
  } else if (vt == VT_VARIANT) {
    // VariantCopy clears its destination first, so uninitialized memory must be made an empty
    // variant before the call.
    VariantInit(static_cast<VARIANT*>(dst));
    return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
  } else {
    std::memcpy(dst, src, size);
  }
  return S_OK;
}

// Takes the bounds in descriptor order, right-most dimension first. Null stands for an unsupported
// type, a dimension count outside 1 to 60, a size that overflows or lack of memory.
SAFEARRAY* Allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* storedBounds) {
  ULONG size = ElementSize(vt);
  if (!size || cDims == 0 || cDims > 60) return nullptr;
  // SAFEARRAY already contains one bound, so three dimensions add room for two more.
  size_t bytes = sizeof(Block) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* b = static_cast<Block*>(std::calloc(1, bytes));
  if (!b) return nullptr;
  b->vt = vt;
  SAFEARRAY* psa = &b->sa;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->cbElements = size;
  psa->fFeatures = FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) psa->fFeatures |= FADF_BSTR;
  if (vt == VT_UNKNOWN) psa->fFeatures |= FADF_UNKNOWN;
  if (vt == VT_DISPATCH) psa->fFeatures |= FADF_DISPATCH;
  if (vt == VT_VARIANT) psa->fFeatures |= FADF_VARIANT;
  std::memcpy(psa->rgsabound, storedBounds, cDims * sizeof(SAFEARRAYBOUND));
  size_t count;
  // Also bounds the size in bytes. Since no array passes with an overflowing count, destroy and
  // copy can call CountElements without testing its result.
  if (!CountElements(psa, &count) || count > std::numeric_limits<size_t>::max() / size) {
    std::free(b);
    return nullptr;
  }
  // An empty array still gets room for one element, so a null pvData means failure. Zeroed slots
  // read as null strings, null interfaces or empty variants.
  psa->pvData = std::calloc(count ? count : 1, size);
  if (!psa->pvData) {
    std::free(b);
    return nullptr;
  }
  return psa;
}

// The flat position of an element; rgIndices pairs with rgsabound.
bool Offset(SAFEARRAY* psa, const LONG* rgIndices, size_t* pos) {
  // The first stored dimension varies fastest. With stored sizes 3 and 4, both bounds from 1,
  // indices {2, 3} give 1 * 1 + 2 * 3 = 7.
  size_t p = 0, stride = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    const SAFEARRAYBOUND& b = psa->rgsabound[i];
    // Computed in 64 bits, as an index of 2147483647 with a lower bound of -1 gives 2147483648,
    // too large for a LONG.
    int64_t k = static_cast<int64_t>(rgIndices[i]) - b.lLbound;
    if (k < 0 || k >= static_cast<int64_t>(b.cElements)) return false;
    p += static_cast<size_t>(k) * stride;
    stride *= b.cElements;
  }
  *pos = p;
  return true;
}

// Releases what one element owns, leaving the slot zero.
void ClearSlot(VARTYPE vt, char* e, ULONG size) {
  if (vt == VT_BSTR) {
    SysFreeString(*reinterpret_cast<BSTR*>(e));
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    if (auto* p = *reinterpret_cast<IUnknown**>(e)) p->Release();
  } else if (vt == VT_VARIANT) {
    VariantClear(reinterpret_cast<VARIANT*>(e));
  }
  // Freeing a string or releasing an interface leaves the old pointer in the slot; zeroing it
  // prevents a second release.
  std::memset(e, 0, size);
}

// BSTR and interface elements are passed as the value itself, all others by address.
const void* ElementSource(VARTYPE vt, void* const* pv) {
  return (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH) ? static_cast<const void*>(pv) : *pv;
}

}  // namespace

STDAPI_(SAFEARRAY*) SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (!rgsabound || cDims == 0 || cDims > 60) return nullptr;
  // The caller lists the left-most dimension first; the descriptor stores it last.
  SAFEARRAYBOUND stored[60];
  // Bounds of {2, 3} elements are stored as {3, 2}.
  for (UINT i = 0; i < cDims; ++i) stored[i] = rgsabound[cDims - 1 - i];
  return Allocate(vt, cDims, stored);
}

STDAPI_(SAFEARRAY*) SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return Allocate(vt, 1, &b);
}

STDAPI SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  // Refused while locked, since a holder may still use the data pointer.
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  size_t count = 0;
  CountElements(psa, &count);
  // Elements go first, while the data and the type in the block can still be read; the block goes
  // last.
  ReleaseElements(psa, BlockOf(psa)->vt, count);
  std::free(psa->pvData);
  std::free(BlockOf(psa));
  return S_OK;
}

STDAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  VARTYPE vt = BlockOf(psa)->vt;
  // The bounds are already in stored order, so they pass straight to Allocate without reversal.
  // Locks are not carried over.
  SAFEARRAY* out = Allocate(vt, psa->cDims, psa->rgsabound);
  if (!out) return E_OUTOFMEMORY;
  size_t count = 0;
  CountElements(psa, &count);
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = CopyElement(vt, static_cast<char*>(out->pvData) + i * out->cbElements,
                             static_cast<char*>(psa->pvData) + i * psa->cbElements, psa->cbElements);
    if (FAILED(hr)) {
      SafeArrayDestroy(out);  // the slots not yet copied are zero
      return hr;
    }
  }
  *ppsaOut = out;
  return S_OK;
}

STDAPI_(UINT) SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
STDAPI_(UINT) SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

STDAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  // Dimensions count from 1 at the left, which is stored last: of two, dimension 1 is
  // rgsabound[1].
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

STDAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  // The upper bound is inclusive: 5 elements from 1 end at 5, and an empty dimension ends one
  // below its lower bound.
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(b.lLbound + static_cast<int64_t>(b.cElements) - 1);
  return S_OK;
}

STDAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = BlockOf(psa)->vt;
  return S_OK;
}

// Locks nest, each needing its own unlock. They hold off SafeArrayDestroy only; element access
// does not look at them.
STDAPI SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  ++psa->cLocks;
  return S_OK;
}

STDAPI SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

STDAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  // Counts as a lock, so each successful call must be paired with SafeArrayUnaccessData.
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

STDAPI SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

STDAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  size_t pos;
  if (!Offset(psa, rgIndices, &pos)) return DISP_E_BADINDEX;
  VARTYPE vt = BlockOf(psa)->vt;
  const void* src = ElementSource(vt, &pv);
  // Fails only for types passed by address. For strings and interfaces src points at the parameter
  // itself, so a null value is stored as a null element.
  if (!src) return E_INVALIDARG;
  // The new value is copied here before the old one is released. A failed copy thus leaves the
  // element as it was, and a source that is the slot's own value is not freed too early.
  alignas(VARIANT) char staged[sizeof(VARIANT)];
  HRESULT hr = CopyElement(vt, staged, src, psa->cbElements);
  if (FAILED(hr)) return hr;
  char* e = static_cast<char*>(psa->pvData) + pos * psa->cbElements;
  ClearSlot(vt, e, psa->cbElements);
  // Moves ownership from the staged copy into the slot, so the staged one must not be released.
  std::memcpy(e, staged, psa->cbElements);
  return S_OK;
}

// Overwrites the target without releasing it; pv must have room for one element and own nothing.
STDAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  size_t pos;
  if (!Offset(psa, rgIndices, &pos)) return DISP_E_BADINDEX;
  VARTYPE vt = BlockOf(psa)->vt;
  // The caller receives its own copy (a new BSTR, an AddRef, a copied variant).
  return CopyElement(vt, pv, static_cast<char*>(psa->pvData) + pos * psa->cbElements, psa->cbElements);
}
