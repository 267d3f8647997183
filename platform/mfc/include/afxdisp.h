// Class factories of in-process COM servers, module locks and the server
// entry-point helpers.
#pragma once

#include "afxwin.h"
#include "afxdatetime.h"
#include "kest/dispcall.h"

#include <ole2.h>

#include <cstdarg>

class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  // Joins the factory list of the module that holds the factory object.
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
  ~COleObjectFactory() override;

  BOOL IsRegistered() const { return m_bRegistered; }
  REFCLSID GetClassID() const { return m_clsid; }
  LPCTSTR GetProgID() const { return m_lpszProgID; }

  // In-process bookkeeping only.
  virtual BOOL Register();
  void Revoke();
  static BOOL PASCAL RegisterAll();
  static void PASCAL RevokeAll();
  // Writes (or removes) ProgID, class id and the module path in HKEY_CLASSES_ROOT.
  static BOOL PASCAL UpdateRegistryAll(BOOL bRegister = TRUE);
  virtual BOOL UpdateRegistry(BOOL bRegister);
  BOOL Unregister();

  // A new object made with the run-time class's default constructor.
  virtual CCmdTarget* OnCreateObject();

  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  LPCTSTR m_lpszProgID;
  BOOL m_bRegistered;
  COleObjectFactory* m_pNextFactory;

  BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
    STDMETHOD(CreateInstance)(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject) override;
    STDMETHOD(LockServer)(BOOL fLock) override;
  END_INTERFACE_PART(ClassFactory)

  DECLARE_INTERFACE_MAP()
};

#define DECLARE_OLECREATE(class_name)   \
 public:                                \
  static COleObjectFactory factory;     \
  static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                    \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, external_name);

// The bodies of a server's DllGetClassObject and DllCanUnloadNow (call them
// after AFX_MANAGE_STATE(AfxGetStaticModuleState())).
HRESULT AFXAPI AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK only when no object lives and no lock is held.
HRESULT AFXAPI AfxDllCanUnloadNow();

BOOL AFXAPI AfxOleInit();
void AFXAPI AfxEnableControlContainer();

// --- parameter strings: one byte per parameter, 0x40 marks a reference ----------------

#define VT_COLOR VT_I4
#define VT_FONT VT_DISPATCH
#define VT_MFCBYREF 0x40

#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"  // narrow text (LPCSTR), converted
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"  // const VARIANT*
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_COLOR VTS_I4
#define VTS_FONT VTS_DISPATCH
#define VTS_HANDLE VTS_I4
// Pointer-sized integers (long, LONG_PTR, a pointer cast to long): never truncated.
#define VTS_INT_PTR "\x25"
#define VTS_PI2 "\x42"
// long* (64 bits here); the callee sees a 32-bit VT_I4 reference.
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PCY "\x46"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"  // BSTR*
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"  // BOOL*; the callee sees a VARIANT_BOOL reference
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"  // IUnknown**
#define VTS_PUI1 "\x51"
#define VTS_PINT_PTR "\x65"  // LONG_PTR*

// --- dispatch maps ----------------------------------------------------------------------

struct AFX_DISPMAP_ENTRY {
  LPCTSTR lpszName;      // NULL ends the map
  long lDispID;          // DISPID_UNKNOWN: numbered by position in the map
  const char* pbParams;  // the parameter string of a method, NULL for a property
  VARTYPE vt;            // result or property type (VT_EMPTY: no result)
  AFX_DISPTHUNK pfnCall;     // method, or property get (NULL: no get)
  AFX_DISPTHUNK pfnCallSet;  // property put (NULL: read-only)
};

#define DECLARE_DISPATCH_MAP()                            \
 protected:                                               \
  static const AFX_DISPMAP* PASCAL GetThisDispatchMap();  \
  const AFX_DISPMAP* GetDispatchMap() const override;     \
                                                          \
 public:

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                           \
  const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); }    \
  const AFX_DISPMAP* PASCAL theClass::GetThisDispatchMap() {                              \
    typedef theClass ThisClass;                                                           \
    typedef baseClass TheBaseClass;                                                       \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                                                \
  {NULL, DISPID_UNKNOWN, NULL, VT_EMPTY, NULL, NULL}                                      \
  }                                                                                       \
  ;                                                                                       \
  static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap, &_dispatchEntries[0]}; \
  return &dispatchMap;                                                                    \
  }

#define KEST_DISP_CALL(fn) (&::kest::afx::CallMember<&ThisClass::fn>)
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  {szExternalName, DISPID_UNKNOWN, vtsParams, (VARTYPE)(vtRetVal), KEST_DISP_CALL(pfnMember), NULL},
#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams) \
  {szExternalName, (long)(dispid), vtsParams, (VARTYPE)(vtRetVal), KEST_DISP_CALL(pfnMember), NULL},
#define DISP_PROPERTY(theClass, szExternalName, memberName, vtPropType)                   \
  {szExternalName, DISPID_UNKNOWN, NULL, (VARTYPE)(vtPropType),                           \
   &::kest::afx::GetMemberVar<&ThisClass::memberName>, &::kest::afx::SetMemberVar<&ThisClass::memberName>},
#define DISP_PROPERTY_ID(theClass, szExternalName, dispid, memberName, vtPropType)        \
  {szExternalName, (long)(dispid), NULL, (VARTYPE)(vtPropType),                           \
   &::kest::afx::GetMemberVar<&ThisClass::memberName>, &::kest::afx::SetMemberVar<&ThisClass::memberName>},
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  {szExternalName, DISPID_UNKNOWN, NULL, (VARTYPE)(vtPropType), KEST_DISP_CALL(pfnGet), KEST_DISP_CALL(pfnSet)},
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType) \
  {szExternalName, (long)(dispid), NULL, (VARTYPE)(vtPropType), KEST_DISP_CALL(pfnGet), KEST_DISP_CALL(pfnSet)},
// A property served by the framework's stock members of COleControl.
#define DISP_PROPERTY_STOCK(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType) \
  DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType)

// --- event sink maps: events of hosted controls, by control id and dispid -------------------

struct AFX_EVENTSINKMAP_ENTRY {
  UINT nCtlID;
  DISPID dispid;
  const char* pbParams;
  AFX_DISPTHUNK pfnCall;
  UINT nLastCtlID;  // ON_EVENT_RANGE; equal to nCtlID otherwise
};

#define DECLARE_EVENTSINK_MAP()                                \
 protected:                                                    \
  static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap(); \
  const AFX_EVENTSINKMAP* GetEventSinkMap() const override;    \
                                                               \
 public:

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                        \
  const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
  const AFX_EVENTSINKMAP* PASCAL theClass::GetThisEventSinkMap() {                       \
    typedef theClass ThisClass;                                                         \
    typedef baseClass TheBaseClass;                                                     \
    static const AFX_EVENTSINKMAP_ENTRY _eventsinkEntries[] = {
#define END_EVENTSINK_MAP()                                                             \
  {0, DISPID_UNKNOWN, NULL, NULL, 0}                                                    \
  }                                                                                     \
  ;                                                                                     \
  static const AFX_EVENTSINKMAP eventsinkMap = {&TheBaseClass::GetThisEventSinkMap, &_eventsinkEntries[0]}; \
  return &eventsinkMap;                                                                 \
  }
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams) \
  {(UINT)(id), (DISPID)(dispid), vtsParams, KEST_DISP_CALL(pfnHandler), (UINT)(id)},
#define ON_EVENT_RANGE(theClass, idFirst, idLast, dispid, pfnHandler, vtsParams) \
  {(UINT)(idFirst), (DISPID)(dispid), vtsParams, KEST_DISP_CALL(pfnHandler), (UINT)(idLast)},

namespace kest::afx {
// Routes an event of control nID to the first matching entry of target's
// event sink maps. S_FALSE when no entry takes it.
HRESULT FireSinkEvent(CCmdTarget* target, UINT nID, DISPID dispid, DISPPARAMS* params, UINT* puArgErr);

// The arguments of one outgoing dispatch call, made from a parameter string
// and the caller's values; the out values go back to the caller's variables
// when the call returns, and what was allocated for the call is freed.
class DispCallArgs {
 public:
  // argList may be NULL when there are no arguments.
  DispCallArgs(const char* pbParamInfo, va_list* argList, bool propertyPut);
  ~DispCallArgs();
  DispCallArgs(const DispCallArgs&) = delete;
  void operator=(const DispCallArgs&) = delete;
  DISPPARAMS* Params() { return &m_params; }
  void WriteBack();
  // A parameter string with a type this runtime does not know.
  bool Bad() const { return m_bad; }

 private:
  struct Out;
  DISPPARAMS m_params;
  VARIANT* m_args;
  Out* m_outs;
  UINT m_nOuts;
  DISPID m_putId;
  bool m_bad;
};

// Invokes and turns a failure into COleDispatchException; the result goes to
// pvRet as the type vtRet names (VT_BSTR: CString*, VT_I4: long*).
void InvokeOn(LPDISPATCH pDisp, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo,
              va_list* argList);
void GetPropertyOf(LPDISPATCH pDisp, DISPID dwDispID, VARTYPE vtProp, void* pvProp);
// vts: the one-type parameter string of the value.
void SetPropertyOf(LPDISPATCH pDisp, DISPID dwDispID, const char* vts, va_list* argList);
}  // namespace kest::afx

// --- the client of a dispatch interface ------------------------------------------------------

class COleDispatchDriver {
 public:
  COleDispatchDriver();
  explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
  ~COleDispatchDriver();
  const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
  const COleDispatchDriver& operator=(LPDISPATCH lpDispatch);
  operator LPDISPATCH() { return m_lpDispatch; }

  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = NULL);
  BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = NULL);
  void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();

  // The parameter string is a VTS_ literal or a BYTE array made from one.
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo, ...);
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                     va_list argList);
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  // vtProp names the one value that follows, as in a parameter string.
  template <class... A>
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, A... value) {
    const char vts[2] = {static_cast<char>(vtProp), 0};
    SetPropertyAs(dwDispID, vts, value...);
  }
  void SetPropertyAs(DISPID dwDispID, const char* vts, ...);

  LPDISPATCH m_lpDispatch;
  BOOL m_bAutoRelease;
};


#include "afxocc.h"
