// Automation of command targets: IDispatch answered from dispatch maps by
// late binding (names and dispids from the map, arguments coerced to the
// entry's types), and events of hosted controls routed through event sink maps.
#include <afxdisp.h>

#include <kest/utf.h>
#include <olectl.h>

#include <cstring>
#include <vector>

#include "dispimpl.h"

// --- the maps' roots ------------------------------------------------------------------

const AFX_DISPMAP* PASCAL CCmdTarget::GetThisDispatchMap() {
  // The entry without a name stops the scan of a map, and the null base getter stops the walk up
  // the classes. FindEntry relies on both.
  static const AFX_DISPMAP_ENTRY entries[] = {{NULL, DISPID_UNKNOWN, NULL, VT_EMPTY, NULL, NULL}};
  static const AFX_DISPMAP map = {NULL, &entries[0]};
  return &map;
}
const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_EVENTSINKMAP* PASCAL CCmdTarget::GetThisEventSinkMap() {
  // Here the null handler ends the entries, which is what FireSinkEvent tests for.
  static const AFX_EVENTSINKMAP_ENTRY entries[] = {{0, DISPID_UNKNOWN, NULL, NULL, 0}};
  static const AFX_EVENTSINKMAP map = {NULL, &entries[0]};
  return &map;
}
const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const { return GetThisEventSinkMap(); }

// Until this is called, GetIDispatch returns NULL.
void CCmdTarget::EnableAutomation() { m_bAutomation = TRUE; }

namespace {
// The code argument stays 0, so FillExcepInfo reports the SCODE set here. The exception is on the
// heap; CallGuarded deletes it.
[[noreturn]] void ThrowNotSupported(const char* text, SCODE sc) {
  auto* e = new COleDispatchException(text, 0, 0);
  e->m_scError = sc;
  throw e;
}
}  // namespace
// Meant to run as the accessor of a property: CallGuarded turns the throw into DISP_E_EXCEPTION
// for the client.
void CCmdTarget::GetNotSupported() { ThrowNotSupported("The property cannot be read.", CTL_E_GETNOTSUPPORTED); }
void CCmdTarget::SetNotSupported() { ThrowNotSupported("The property is read-only.", CTL_E_SETNOTSUPPORTED); }

// The pointer leads to a member of this object, so it is valid only as long as the object lives.
// Without bAddRef the caller gets no reference of its own and must not release it.
LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (!m_bAutomation) return NULL;
  if (bAddRef) ExternalAddRef();
  return &m_xDispatch;
}

namespace {
// Steps back from the embedded part to the object around it by the member's offset. The part must
// really be the m_xDispatch of a CCmdTarget.
CCmdTarget* OwnerOf(CCmdTarget::XDispatch* part) {
  KEST_OFFSETOF_BEGIN
  return reinterpret_cast<CCmdTarget*>(reinterpret_cast<BYTE*>(part) - offsetof(CCmdTarget, m_xDispatch));
  KEST_OFFSETOF_END
}
// The vtable of the framework's dispatch part, to know our own objects.
const void* DispatchVtable() {
  // Reads the first pointer of a sample part, which is where the vtable pointer lies in a class of
  // this kind.
  static CCmdTarget::XDispatch probe;
  const void* vt;
  memcpy(&vt, static_cast<const void*>(&probe), sizeof vt);
  return vt;
}
}  // namespace

// Returns NULL for an interface implemented elsewhere, and adds no reference to the object it
// finds.
CCmdTarget* PASCAL CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
  if (!lpDispatch) return NULL;
  const void* vt;
  memcpy(&vt, static_cast<const void*>(lpDispatch), sizeof vt);
  // This test must come before the cast: OwnerOf on a foreign interface would compute a
  // meaningless address.
  if (vt != DispatchVtable()) return NULL;
  return OwnerOf(static_cast<CCmdTarget::XDispatch*>(lpDispatch));
}

// --- conversions the typed calls use ------------------------------------------------------

namespace kest::afx {

// Reads the number by the variant's own type, without parsing or changing it. Floating values lose
// their fraction, so 2.9 gives 2, and a type not listed gives 0.
LONGLONG VariantToInt64(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    case VT_I8: return v.llVal;
    case VT_UI8: return static_cast<LONGLONG>(v.ullVal);
    case VT_INT_PTR: return v.intptrVal;
    case VT_UINT_PTR: return static_cast<LONGLONG>(v.uintptrVal);
    // VARIANT_TRUE is -1, so it is turned into the framework's TRUE, which is 1.
    case VT_BOOL: return v.boolVal ? TRUE : FALSE;
    case VT_ERROR: return v.scode;
    case VT_R4: return static_cast<LONGLONG>(v.fltVal);
    case VT_R8:
    case VT_DATE: return static_cast<LONGLONG>(v.dblVal);
    default: return 0;
  }
}

double VariantToDouble(const VARIANT& v) {
  switch (v.vt) {
    case VT_R4: return v.fltVal;
    case VT_R8:
    case VT_DATE: return v.dblVal;
    // VT_CY is an integer scaled by 10000: a stored 12345 reads as 1.2345.
    case VT_CY: return static_cast<double>(v.cyVal.int64) / 10000.0;
    default: return static_cast<double>(VariantToInt64(v));
  }
}

namespace {
// Anything other than a non-null reference gives an empty variant, which the readers below turn
// into 0.
VARIANT Deref(const VARIANT& v) {
  VARIANT out;
  VariantInit(&out);
  if ((v.vt & VT_BYREF) && v.byref) {
    VARIANT tmp;
    VariantInit(&tmp);
    // A shallow view of the target: numbers only, so nothing is owned.
    if (VariantCopyInd(&tmp, &v) == S_OK) out = tmp;
  }
  return out;
}
}  // namespace

LONGLONG ByRefToInt64(const VARIANT& v) {
  VARIANT d = Deref(v);
  LONGLONG n = VariantToInt64(d);
  VariantClear(&d);
  return n;
}
double ByRefToDouble(const VARIANT& v) {
  VARIANT d = Deref(v);
  double n = VariantToDouble(d);
  VariantClear(&d);
  return n;
}

// Writes through the client's pointer in the width the client declared, so high bits are cut: 300
// stored to a VT_UI1 becomes 44. A variant that is no reference, or a null one, is left alone.
void StoreByRefInt64(const VARIANT& v, LONGLONG n) {
  if (!(v.vt & VT_BYREF) || !v.byref) return;
  switch (v.vt & VT_TYPEMASK) {
    case VT_I1: *v.pcVal = static_cast<CHAR>(n); break;
    case VT_UI1: *v.pbVal = static_cast<BYTE>(n); break;
    case VT_I2: *v.piVal = static_cast<SHORT>(n); break;
    case VT_UI2: *v.puiVal = static_cast<USHORT>(n); break;
    case VT_I4: *v.plVal = static_cast<LONG>(n); break;
    case VT_UI4: *v.pulVal = static_cast<ULONG>(n); break;
    case VT_INT: *v.pintVal = static_cast<INT>(n); break;
    case VT_UINT: *v.puintVal = static_cast<UINT>(n); break;
    case VT_I8: *v.pllVal = n; break;
    case VT_UI8: *v.pullVal = static_cast<ULONGLONG>(n); break;
    case VT_INT_PTR: *v.pintptrVal = static_cast<INT_PTR>(n); break;
    case VT_UINT_PTR: *v.puintptrVal = static_cast<UINT_PTR>(n); break;
    case VT_BOOL: *v.pboolVal = n ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_ERROR: *v.pscode = static_cast<SCODE>(n); break;
    case VT_R4: *v.pfltVal = static_cast<FLOAT>(n); break;
    case VT_R8:
    case VT_DATE: *v.pdblVal = static_cast<DOUBLE>(n); break;
    default: break;
  }
}

// Handles the types that can keep a fraction and leaves the rest to StoreByRefInt64, after cutting
// the fraction off.
void StoreByRefDouble(const VARIANT& v, double n) {
  if (!(v.vt & VT_BYREF) || !v.byref) return;
  switch (v.vt & VT_TYPEMASK) {
    case VT_R4: *v.pfltVal = static_cast<FLOAT>(n); break;
    case VT_R8:
    case VT_DATE: *v.pdblVal = n; break;
    // Scales back to currency units: 1.5 is stored as 15000.
    case VT_CY: v.pcyVal->int64 = static_cast<LONGLONG>(n * 10000.0); break;
    default: StoreByRefInt64(v, static_cast<LONGLONG>(n)); break;
  }
}

// Takes over the natural value: on return its contents have been moved to the result or freed, and
// the caller need not clear it. Without a result, or for a member of type VT_EMPTY, the value is
// dropped.
void StoreResult(VARIANT* natural, VARTYPE vt, VARIANT* result) {
  if (!result || vt == VT_EMPTY) {
    VariantClear(natural);
    return;
  }
  VariantInit(result);
  // The bits are copied and the source is reset, so a string or interface inside has one owner and
  // is not freed twice.
  if (vt == VT_VARIANT || vt == natural->vt) {
    *result = *natural;
    VariantInit(natural);
    return;
  }
  // An error code delivered as a 64-bit integer is relabelled rather than converted. A VT_I8 owns
  // nothing, so there is nothing to clear.
  if (vt == VT_ERROR && natural->vt == VT_I8) {
    result->vt = VT_ERROR;
    result->scode = static_cast<SCODE>(natural->llVal);
    return;
  }
  if (FAILED(VariantChangeType(result, natural, 0, vt))) {
    // The member's own type does not fit the map's: give what it gave.
    *result = *natural;
    VariantInit(natural);
    return;
  }
  VariantClear(natural);
}

// A null BSTR counts as an empty string.
CString BstrToCString(BSTR b) {
  if (!b) return CString();
  return CString(kest::Utf16ToUtf8(b, SysStringLen(b)).c_str());
}

// --- coercion of incoming arguments -----------------------------------------------------

CoercedArgs::~CoercedArgs() {
  // Frees the copies and converted values. For an argument passed by reference, VariantClear
  // resets just the variant and does not touch the client's data.
  for (VARIANT& v : m_args) VariantClear(&v);
}

// Builds one variant for each byte of pbParams, in declaration order, ready for the typed call.
// The first nFirstPositional entries of rgvarg are named arguments and are skipped.
HRESULT CoercedArgs::Coerce(const char* pbParams, const DISPPARAMS* dp, UINT nFirstPositional, UINT* puArgErr) {
  size_t n = pbParams ? strlen(pbParams) : 0;
  UINT have = dp ? dp->cArgs : 0;
  // The first test keeps the unsigned subtraction from wrapping. With 3 arguments of which 1 is
  // named, the parameter string must have 2 codes.
  if (have < nFirstPositional || have - nFirstPositional != n) return DISP_E_BADPARAMCOUNT;
  m_args.assign(n, VARIANT{});
  for (VARIANT& v : m_args) VariantInit(&v);
  for (size_t i = 0; i < n; ++i) {
    // rgvarg holds the last argument first; named arguments come before the positional ones.
    UINT at = static_cast<UINT>(have - 1 - i);
    // With 3 arguments, parameter 0 comes from rgvarg[2] and parameter 2 from rgvarg[0].
    const VARIANT& src = dp->rgvarg[at];
    BYTE code = static_cast<BYTE>(pbParams[i]);
    VARTYPE want = static_cast<VARTYPE>(code & ~VT_MFCBYREF);
    HRESULT hr = S_OK;
    if (code & VT_MFCBYREF) {
      // A reference must be one of the declared type (or a variant to fill).
      if (src.vt == (VT_BYREF | want) || (want == VT_VARIANT && src.vt == (VT_BYREF | VT_VARIANT)))
        m_args[i] = src;  // shallow: the caller owns it
      else
        hr = DISP_E_TYPEMISMATCH;
    } else if (want == VT_VARIANT) {
      // Accepts any type. VariantCopyInd also follows a reference, so the handler gets a value of
      // its own.
      hr = VariantCopyInd(&m_args[i], &src);
    } else {
      // References are resolved into a temporary first, so that the cases below see plain types
      // only.
      VARIANT plain;
      VariantInit(&plain);
      hr = VariantCopyInd(&plain, &src);
      if (SUCCEEDED(hr)) {
        if ((want == VT_UNKNOWN || want == VT_DISPATCH) && (plain.vt == VT_EMPTY || plain.vt == VT_NULL)) {
          m_args[i].vt = want;  // a missing interface is a null one
          m_args[i].punkVal = NULL;
        } else if (want == VT_BSTR && plain.vt == VT_EMPTY) {
          // An omitted string becomes a null BSTR.
          m_args[i].vt = VT_BSTR;
          m_args[i].bstrVal = NULL;
        } else if (plain.vt == want) {
          // Moves the value: the temporary is reset, so clearing it below frees nothing that the
          // argument now owns.
          m_args[i] = plain;
          VariantInit(&plain);
        } else {
          // Automation's usual conversions apply, so the text "12" fits a VT_I4 parameter as 12.
          hr = VariantChangeType(&m_args[i], &plain, 0, want);
        }
      }
      VariantClear(&plain);
    }
    if (FAILED(hr)) {
      // Reports the position in rgvarg, as IDispatch::Invoke defines it, not the parameter's
      // number.
      if (puArgErr) *puArgErr = at;
      // Overflow is passed on as it is; other failures all become a type mismatch.
      return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
  }
  return S_OK;
}

// Translates a framework exception into the form IDispatch clients read. The strings are newly
// allocated, and the receiver of the structure has to free them.
void FillExcepInfo(CException* e, EXCEPINFO* pExcepInfo) {
  if (!pExcepInfo) return;
  memset(pExcepInfo, 0, sizeof *pExcepInfo);
  if (auto* d = dynamic_cast<COleDispatchException*>(e)) {
    pExcepInfo->wCode = d->m_wCode;
    // EXCEPINFO carries either wCode or scode, so scode is 0 when there is a code. Without both,
    // E_FAIL makes sure that the client sees an error.
    pExcepInfo->scode = d->m_wCode ? 0 : (d->m_scError ? d->m_scError : E_FAIL);
    pExcepInfo->bstrDescription = d->m_strDescription.IsEmpty() ? NULL : d->m_strDescription.AllocSysString();
    CString source = d->m_strSource.IsEmpty() ? CString(AfxGetAppName() ? AfxGetAppName() : "") : d->m_strSource;
    pExcepInfo->bstrSource = source.IsEmpty() ? NULL : source.AllocSysString();
    pExcepInfo->bstrHelpFile = d->m_strHelpFile.IsEmpty() ? NULL : d->m_strHelpFile.AllocSysString();
    pExcepInfo->dwHelpContext = d->m_dwHelpContext;
    return;
  }
  // Other exceptions have no help or source fields, so they give an SCODE and, if available, their
  // message text.
  pExcepInfo->scode = COleException::Process(e);
  char text[512] = "";
  if (e && e->GetErrorMessage(text, sizeof text)) pExcepInfo->bstrDescription = CString(text).AllocSysString();
}

// Runs a member and keeps CException from crossing the COM boundary, where the client could not
// catch it. Exceptions of other types are not caught here.
HRESULT CallGuarded(AFX_DISPTHUNK call, CCmdTarget* target, VARIANT* args, VARTYPE vt, VARIANT* result,
                    EXCEPINFO* pExcepInfo) {
  try {
    call(target, args, vt, result);
    return S_OK;
  } catch (CException* e) {
    FillExcepInfo(e, pExcepInfo);
    e->Delete();
    return DISP_E_EXCEPTION;
  }
}

// --- events ------------------------------------------------------------------------------

HRESULT FireSinkEvent(CCmdTarget* target, UINT nID, DISPID dispid, DISPPARAMS* params, UINT* puArgErr) {
  // S_FALSE says that nobody handles the event, which differs from a handler that failed.
  if (!target) return S_FALSE;
  // The walk starts at the object's own class, so its handler comes before one of a base class for
  // the same event, and just the first match runs.
  for (const AFX_EVENTSINKMAP* map = target->GetEventSinkMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : NULL) {
    for (const AFX_EVENTSINKMAP_ENTRY* e = map->lpEntries; e && e->pfnCall; ++e) {
      // One entry can serve a range of controls: with ids 100 to 105, control 103 matches and 106
      // does not.
      if (e->dispid != dispid || nID < e->nCtlID || nID > e->nLastCtlID) continue;
      CoercedArgs args;
      HRESULT hr = args.Coerce(e->pbParams, params, params ? params->cNamedArgs : 0, puArgErr);
      if (FAILED(hr)) return hr;
      // A handler's exception must not unwind into the control that fired.
      return CallGuarded(e->pfnCall, target, args.Data(), VT_EMPTY, NULL, NULL) == S_OK ? S_OK : DISP_E_EXCEPTION;
    }
  }
  return S_FALSE;
}

}  // namespace kest::afx

// --- IDispatch of a command target -----------------------------------------------------------

namespace {

// A null entry means not found.
struct Found {
  const AFX_DISPMAP_ENTRY* entry = nullptr;
  DISPID dispid = DISPID_UNKNOWN;
};

// Entries without an id are numbered 1, 2, ... in their map, the high word
// telling the map's distance from the object's own class.
DISPID IdOf(const AFX_DISPMAP_ENTRY* e, size_t index, int depth) {
  // An id written in the map is used unchanged.
  if (e->lDispID != DISPID_UNKNOWN) return static_cast<DISPID>(e->lDispID);
  // The second entry of the object's own map gets 2; the first entry one base class up gets
  // 0x00010001. Entries with explicit ids count as well, so moving or inserting entries changes
  // the ids that clients may have kept.
  return static_cast<DISPID>(MAKELONG(index + 1, depth));
}

// Walks the maps from the object's class to the root and returns the first hit, so a derived
// member hides a base member of the same name. Lookups by name and by id share this walk and
// therefore agree on the numbering.
template <class Match>
Found FindEntry(CCmdTarget* t, Match match) {
  int depth = 0;
  for (const AFX_DISPMAP* map = t->GetDispatchMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : NULL) {
    size_t i = 0;
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e && e->lpszName; ++e, ++i) {
      DISPID id = IdOf(e, i, depth);
      if (match(e, id)) return {e, id};
    }
    ++depth;
  }
  return {};
}

}  // namespace

// The part has no count of its own: references to the interface keep the whole object alive.
ULONG CCmdTarget::XDispatch::AddRef() { return OwnerOf(this)->ExternalAddRef(); }
ULONG CCmdTarget::XDispatch::Release() { return OwnerOf(this)->ExternalRelease(); }
HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  return static_cast<HRESULT>(OwnerOf(this)->ExternalQueryInterface(&iid, ppvObj));
}
HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;  // late binding only
  return S_OK;
}
// GetTypeInfoCount reports 0, so any index is out of range.
HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = NULL;
  return DISP_E_BADINDEX;
}

// Finds the id of a member by name, ignoring case. Further names would be parameter names, for
// which the ids stay DISPID_UNKNOWN.
HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!IsEqualIID(riid, GUID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  CCmdTarget* pThis = OwnerOf(this);
  // Switches to the module state the object belongs to, since the call may come from another
  // module.
  AFX_MANAGE_STATE(pThis->m_pModuleState);
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
  std::u16string_view w(rgszNames[0]);
  CString name(kest::Utf16ToUtf8(w).c_str());
  Found f = FindEntry(pThis, [&](const AFX_DISPMAP_ENTRY* e, DISPID) { return name.CompareNoCase(e->lpszName) == 0; });
  if (!f.entry) return DISP_E_UNKNOWNNAME;
  // The member's id is delivered even when extra names make the call fail.
  rgDispId[0] = f.dispid;
  // Members have no named parameters.
  return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

// Finds the entry for the id, then treats it as a method, a property put or a property get.
// Arguments are coerced before the member runs, so a bad argument has no side effects in the
// object.
HRESULT CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (!IsEqualIID(riid, GUID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  CCmdTarget* pThis = OwnerOf(this);
  AFX_MANAGE_STATE(pThis->m_pModuleState);
  // A null parameter block is treated as a call without arguments.
  DISPPARAMS none = {NULL, NULL, 0, 0};
  DISPPARAMS* dp = pDispParams ? pDispParams : &none;
  if (pVarResult) VariantInit(pVarResult);
  Found f = FindEntry(pThis, [&](const AFX_DISPMAP_ENTRY*, DISPID id) { return id == dispIdMember; });
  if (!f.entry) return DISP_E_MEMBERNOTFOUND;
  const AFX_DISPMAP_ENTRY* e = f.entry;

  // The object stays alive while its member runs, whatever the member releases.
  pThis->InternalAddRef();
  // Undoes the reference and the result flag on every way out, early returns included. Restoring
  // the saved flag matters when a member calls Invoke on the same object again.
  struct Hold {
    CCmdTarget* t;
    BOOL expected;
    ~Hold() {
      t->m_bResultExpected = expected;
      t->InternalRelease();
    }
  } hold{pThis, pThis->m_bResultExpected};

  // Declared after the hold, so the arguments are freed while the object is still referenced.
  kest::afx::CoercedArgs args;
  HRESULT hr;
  // A parameter string marks a method even when it is empty; for a property the pointer is null.
  if (e->pbParams) {  // a method
    if (!(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    // Some clients read a method's value like a property. That is allowed only if the method
    // returns something.
    if (!(wFlags & DISPATCH_METHOD) && e->vt == VT_EMPTY) return DISP_E_MEMBERNOTFOUND;
    if (dp->cNamedArgs) return DISP_E_NONAMEDARGS;
    hr = args.Coerce(e->pbParams, dp, 0, puArgErr);
    if (FAILED(hr)) return hr;
    // Lets the member find out whether the client wants its return value.
    pThis->m_bResultExpected = pVarResult != NULL;
    return kest::afx::CallGuarded(e->pfnCall, pThis, args.Data(), e->vt, pVarResult, pExcepInfo);
  }
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // Automation passes the new value of a property as a single argument named DISPID_PROPERTYPUT.
    if (dp->cNamedArgs != 1 || !dp->rgdispidNamedArgs || dp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTOPTIONAL;
    if (!e->pfnCallSet) return DISP_E_MEMBERNOTFOUND;
    // The property's type serves as a parameter string of one code, so the value is coerced like a
    // method's argument.
    char one[2] = {static_cast<char>(e->vt), 0};
    // The value is the named argument, rgvarg[0].
    if (dp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // The value is itself the named argument, so none may be skipped and the first position is 0.
    hr = args.Coerce(one, dp, 0, puArgErr);
    if (FAILED(hr)) return hr;
    return kest::afx::CallGuarded(e->pfnCallSet, pThis, args.Data(), VT_EMPTY, NULL, pExcepInfo);
  }
  if (!(wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return DISP_E_MEMBERNOTFOUND;
  if (dp->cArgs) return DISP_E_BADPARAMCOUNT;
  if (!e->pfnCall) return DISP_E_MEMBERNOTFOUND;
  // A getter is given a place for its value even if the client wants none; clearing it frees a
  // string or interface returned that way.
  VARIANT ignored;
  VariantInit(&ignored);
  hr = kest::afx::CallGuarded(e->pfnCall, pThis, args.Data(), e->vt, pVarResult ? pVarResult : &ignored, pExcepInfo);
  VariantClear(&ignored);
  return hr;
}
