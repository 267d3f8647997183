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
