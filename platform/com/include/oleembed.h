// Embedded objects, in-process: the object (IOleObject), its site in the
// container (IOleClientSite), the container's advise sink, the running state
// and persistence to a memory block.
#pragma once

#include <oleidl.h>
#include <windows.h>

#ifndef OLE_E_NOTRUNNING
#define OLE_E_NOTRUNNING _HR(0x80040005)
#endif
#ifndef OLE_E_BLANK
#define OLE_E_BLANK _HR(0x80040007)
#endif
#ifndef OLEOBJ_S_INVALIDVERB
#define OLEOBJ_S_INVALIDVERB _HR(0x00040180)
#endif

typedef SIZE SIZEL;
typedef SIZE* LPSIZEL;

enum : DWORD { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2 };
enum : LONG { OLEIVERB_PRIMARY = 0, OLEIVERB_SHOW = -1, OLEIVERB_OPEN = -2, OLEIVERB_HIDE = -3 };
enum : DWORD { OLEGETMONIKER_ONLYIFTHERE = 1, OLEGETMONIKER_FORCEASSIGN = 2 };
enum : DWORD { OLEWHICHMK_CONTAINER = 1, OLEWHICHMK_OBJREL = 2, OLEWHICHMK_OBJFULL = 3 };

interface IOleClientSite : public IUnknown {
  STDMETHOD(SaveObject)() PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IUnknown** ppmk) PURE;
  STDMETHOD(GetContainer)(IUnknown** ppContainer) PURE;
  STDMETHOD(ShowObject)() PURE;
  STDMETHOD(OnShowWindow)(BOOL fShow) PURE;
  STDMETHOD(RequestNewObjectLayout)() PURE;
};

interface IAdviseSink : public IUnknown {
  STDMETHOD_(void, OnDataChange)(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) PURE;
  STDMETHOD_(void, OnViewChange)(DWORD dwAspect, LONG lindex) PURE;
  STDMETHOD_(void, OnRename)(IUnknown* pmk) PURE;
  STDMETHOD_(void, OnSave)() PURE;
  STDMETHOD_(void, OnClose)() PURE;
};

// The members not used in process (monikers, data, verb lists) answer E_NOTIMPL.
interface IOleObject : public IUnknown {
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) PURE;
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) PURE;
  STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) PURE;
  STDMETHOD(Close)(DWORD dwSaveOption) PURE;
  STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IUnknown* pmk) PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IUnknown** ppmk) PURE;
  STDMETHOD(InitFromData)(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) PURE;
  STDMETHOD(GetClipboardData)(DWORD dwReserved, IDataObject** ppDataObject) PURE;
  STDMETHOD(DoVerb)(LONG iVerb, MSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                    const RECT* lprcPosRect) PURE;
  STDMETHOD(EnumVerbs)(IUnknown** ppEnumOleVerb) PURE;
  STDMETHOD(Update)() PURE;
  STDMETHOD(IsUpToDate)() PURE;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) PURE;
  STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) PURE;
  STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;  // HIMETRIC
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;
  STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
  STDMETHOD(Unadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumAdvise)(IUnknown** ppenumAdvise) PURE;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) PURE;
  STDMETHOD(SetColorScheme)(void* pLogpal) PURE;
};

interface IRunnableObject : public IUnknown {
  STDMETHOD(GetRunningClass)(CLSID* lpClsid) PURE;
  STDMETHOD(Run)(void* pbc) PURE;
  STDMETHOD_(BOOL, IsRunning)() PURE;
  STDMETHOD(LockRunning)(BOOL fLock, BOOL fLastUnlockCloses) PURE;
  STDMETHOD(SetContainedObject)(BOOL fContained) PURE;
};

interface IPersistMemory : public IUnknown {
  STDMETHOD(GetClassID)(CLSID* pClassID) PURE;
  STDMETHOD(IsDirty)() PURE;
  STDMETHOD(Load)(LPVOID pMem, ULONG cbSize) PURE;
  STDMETHOD(Save)(LPVOID pMem, BOOL fClearDirty, ULONG cbSize) PURE;
  STDMETHOD(GetSizeMax)(ULONG* pCbSize) PURE;
  STDMETHOD(InitNew)() PURE;
};

// Drawing an object's picture into a device context (bounds in its units).
interface IViewObject : public IUnknown {
  STDMETHOD(Draw)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                  HDC hdcDraw, const RECTL* lprcBounds, const RECTL* lprcWBounds, BOOL (*pfnContinue)(ULONG_PTR),
                  ULONG_PTR dwContinue) PURE;
  STDMETHOD(GetColorSet)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hicTargetDev,
                         void** ppColorSet) PURE;
  STDMETHOD(Freeze)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) PURE;
  STDMETHOD(Unfreeze)(DWORD dwFreeze) PURE;
  STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) PURE;
  STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) PURE;
};

DEFINE_OLEGUID(IID_IOleObject, 0x00000112, 0, 0);
DEFINE_OLEGUID(IID_IViewObject, 0x0000010D, 0, 0);
DEFINE_OLEGUID(IID_IOleClientSite, 0x00000118, 0, 0);
DEFINE_OLEGUID(IID_IAdviseSink, 0x0000010F, 0, 0);
DEFINE_OLEGUID(IID_IRunnableObject, 0x00000126, 0, 0);
DEFINE_GUID(IID_IPersistMemory, 0xBD1AE5E0, 0xA6AE, 0x11CE, 0xBD, 0x37, 0x50, 0x42, 0x00, 0xC1, 0x00, 0x00);

// A verb as a class registers it ("CLSID\{...}\Verb\<number>" = "name,menu flags,attributes").
enum : DWORD { OLEVERBATTRIB_NEVERDIRTIES = 1, OLEVERBATTRIB_ONCONTAINERMENU = 2 };
typedef struct tagOLEVERB {
  LONG lVerb;
  LPOLESTR lpszVerbName;  // task memory, the enumerator's caller frees it
  DWORD fuFlags;          // menu flags (MF_GRAYED, ...)
  DWORD grfAttribs;
} OLEVERB, *LPOLEVERB;

interface IEnumOLEVERB : public IUnknown {
  STDMETHOD(Next)(ULONG celt, OLEVERB* rgelt, ULONG* pceltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumOLEVERB** ppenum) PURE;
};
DEFINE_OLEGUID(IID_IEnumOLEVERB, 0x00000104, 0, 0);

#ifndef OLEOBJ_E_NOVERBS
#define OLEOBJ_E_NOVERBS _HR(0x80040180)
#endif
enum : DWORD { USERCLASSTYPE_FULL = 1, USERCLASSTYPE_SHORT = 2, USERCLASSTYPE_APPNAME = 3 };

// The verbs the class registers, in ascending verb order; OLEOBJ_E_NOVERBS
// when it registers none, REGDB_E_CLASSNOTREG for a class not registered.
STDAPI OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB** ppenum);
// The class's user type name in task memory: the full name is the class key's
// value, the short name and the application's name "AuxUserType\2" and "\3",
// which fall back to the full name.
STDAPI OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR* pszUserType);

// Whether the object is running: its IRunnableObject says so; an object
// without one is running while it exists.
inline BOOL OleIsRunning(IOleObject* pObject) {
  if (pObject == nullptr) return FALSE;
  IRunnableObject* run = nullptr;
  if (FAILED(pObject->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&run))) || run == nullptr)
    return TRUE;
  BOOL running = run->IsRunning();
  run->Release();
  return running;
}
