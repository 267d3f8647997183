// OLE data transfer: format descriptions, storage media, data objects and
// their enumerators, the OLE clipboard, and the drag-and-drop interfaces.
#pragma once

#include "objbase.h"

#include <winclipboard.h>

interface IStream;
interface IStorage;
interface IAdviseSink;
interface IEnumSTATDATA;

// A target device (printer) description; the data follows the header.
typedef struct tagDVTARGETDEVICE {
  DWORD tdSize;
  WORD tdDriverNameOffset;
  WORD tdDeviceNameOffset;
  WORD tdPortNameOffset;
  WORD tdExtDevmodeOffset;
  BYTE tdData[1];
} DVTARGETDEVICE;

typedef enum tagDVASPECT {
  DVASPECT_CONTENT = 1,
  DVASPECT_THUMBNAIL = 2,
  DVASPECT_ICON = 4,
  DVASPECT_DOCPRINT = 8
} DVASPECT;

typedef enum tagTYMED {
  TYMED_NULL = 0,
  TYMED_HGLOBAL = 1,
  TYMED_FILE = 2,
  TYMED_ISTREAM = 4,
  TYMED_ISTORAGE = 8,
  TYMED_GDI = 16,
  TYMED_MFPICT = 32,
  TYMED_ENHMF = 64
} TYMED;

typedef enum tagDATADIR { DATADIR_GET = 1, DATADIR_SET = 2 } DATADIR;

typedef struct tagFORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC, *LPFORMATETC;

// The medium holding the data. With pUnkForRelease set, releasing the medium
// releases that object instead of freeing the data.
typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    HBITMAP hBitmap;
    HGLOBAL hMetaFilePict;
    HENHMETAFILE hEnhMetaFile;
    HGLOBAL hGlobal;
    LPOLESTR lpszFileName;
    IStream* pstm;
    IStorage* pstg;
  };
  IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

interface IEnumFORMATETC : public IUnknown {
  STDMETHOD(Next)(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumFORMATETC** ppenum) PURE;
};
typedef IEnumFORMATETC* LPENUMFORMATETC;

interface IDataObject : public IUnknown {
  STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) PURE;
  STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium) PURE;
  STDMETHOD(QueryGetData)(FORMATETC* pformatetc) PURE;
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) PURE;
  STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) PURE;
  STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) PURE;
  STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
  STDMETHOD(DUnadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
};
typedef IDataObject* LPDATAOBJECT;

// --- drag and drop -------------------------------------------------------------------
typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000u

interface IDropSource : public IUnknown {
  STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState) PURE;
  STDMETHOD(GiveFeedback)(DWORD dwEffect) PURE;
};
typedef IDropSource* LPDROPSOURCE;

interface IDropTarget : public IUnknown {
  STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
  STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
  STDMETHOD(DragLeave)() PURE;
  STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
};
typedef IDropTarget* LPDROPTARGET;

DEFINE_OLEGUID(IID_IDataObject, 0x0000010E, 0, 0);
DEFINE_OLEGUID(IID_IEnumFORMATETC, 0x00000103, 0, 0);
DEFINE_OLEGUID(IID_IDropSource, 0x00000121, 0, 0);
DEFINE_OLEGUID(IID_IDropTarget, 0x00000122, 0, 0);

// Frees the data of a medium (or releases its pUnkForRelease) and clears it.
STDAPI_(void) ReleaseStgMedium(LPSTGMEDIUM pmedium);

// The OLE clipboard over the process clipboard. OleSetClipboard announces the
// object's global-memory formats and holds a reference until the clipboard is
// emptied, replaced or flushed; null empties the clipboard when it is ours.
STDAPI OleSetClipboard(LPDATAOBJECT pDataObj);
// A data object over the clipboard's present content (CLIPBRD_E_CANT_OPEN
// when the clipboard cannot be opened).
STDAPI OleGetClipboard(LPDATAOBJECT* ppDataObj);
// Renders every format onto the clipboard and lets the object go.
STDAPI OleFlushClipboard();
// S_OK when pDataObj is the object OleSetClipboard put there, else S_FALSE.
STDAPI OleIsCurrentClipboard(LPDATAOBJECT pDataObj);

// Drag and drop. A window's drop target is held (AddRef) until RevokeDragDrop.
STDAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget);
STDAPI RevokeDragDrop(HWND hwnd);
// Runs the drag with the mouse button held: DRAGDROP_S_DROP with the effect
// the target took (DROPEFFECT_NONE over no target), or DRAGDROP_S_CANCEL.
STDAPI DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects, LPDWORD pdwEffect);

namespace kest {
// A standard enumerator over a copy of the given descriptions (target devices
// are not copied: the enumerator hands out null ptd).
HRESULT CreateFormatEnumerator(ULONG count, const FORMATETC* formats, IEnumFORMATETC** ppenum);
// Copies an HGLOBAL medium into a new block the receiver owns; DV_E_TYMED for
// other media, E_OUTOFMEMORY when no block can be had.
HRESULT CopyGlobalMedium(const STGMEDIUM& from, STGMEDIUM* to);
}  // namespace kest
