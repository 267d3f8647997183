// The framework's data transfer classes: a data source that caches blocks and
// offers them as an IDataObject (to the clipboard or a drop), and a data
// object wrapper that reads from any IDataObject or from the clipboard.
#pragma once

#include <afxole.h>
#include <oleidl.h>

#include <vector>

class COleDropSource;
class COleDataObject;
class CWnd;

// What a drag asks of its source: whether to go on and what the pointer shows.
class COleDropSource : public CCmdTarget {
 public:
  COleDropSource();
  // Escape cancels; the drag drops once neither the left nor the right button is held.
  virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
  // The default cursors of the effect.
  virtual SCODE GiveFeedback(DROPEFFECT dropEffect);

  BEGIN_INTERFACE_PART(DropSource, IDropSource)
    STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState);
    STDMETHOD(GiveFeedback)(DWORD dwEffect);
  END_INTERFACE_PART(DropSource)
  DECLARE_INTERFACE_MAP()
};

class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
 public:
  COleDataSource();
  ~COleDataSource() override;

  // The source owns the block from now on. Without a description the format
  // is described as global memory, content aspect, lindex -1. A block cached
  // again under the same description replaces the old one.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
  // The source owns the medium from now on.
  void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
  // Frees everything cached.
  void Empty();

  // Puts the source on the clipboard, which then owns it (the creator's
  // reference passes to the clipboard). Throws COleException on failure.
  void SetClipboard();
  // Renders the clipboard owner's formats onto the clipboard and lets it go.
  static void PASCAL FlushClipboard();
  // The source on the clipboard, when it is one of ours; else NULL.
  static COleDataSource* PASCAL GetClipboardOwner();

  // Drags the cached data from where the last message was, until dropped or
  // cancelled; the effect the target took, DROPEFFECT_NONE when none. Without
  // a drop source a default one is used. The drag starts at once: the start
  // rectangle is not waited for.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = NULL, COleDropSource* pDropSource = NULL);

  BEGIN_INTERFACE_PART(DataObject, IDataObject)
    STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium);
    STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium);
    STDMETHOD(QueryGetData)(FORMATETC* pformatetc);
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut);
    STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease);
    STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc);
    STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection);
    STDMETHOD(DUnadvise)(DWORD dwConnection);
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise);
  END_INTERFACE_PART(DataObject)
  DECLARE_INTERFACE_MAP()

 protected:
  struct CacheEntry {
    FORMATETC m_formatEtc;
    STGMEDIUM m_stgMedium;
  };
  // The entry a request matches, or NULL (*why says what did not fit).
  const CacheEntry* Lookup(const FORMATETC* lpFormatEtc, HRESULT* why) const;
  std::vector<CacheEntry> m_cache;
};

class COleDataObject {
 public:
  COleDataObject();
  ~COleDataObject();
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  // Takes the pointer without adding a reference; with bAutoRelease the
  // wrapper releases it in Release() and at destruction.
  void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
  LPDATAOBJECT Detach();
  void Release();
  // FALSE when the clipboard cannot be opened.
  BOOL AttachClipboard();

  void BeginEnumFormats();
  BOOL GetNextFormat(LPFORMATETC lpFormatEtc);

  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
  BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
  // A global memory block the caller owns (a copy where the data object keeps
  // its own), or NULL when the format is not offered.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

  LPDATAOBJECT m_lpDataObject;
  LPENUMFORMATETC m_lpEnumerator;
  BOOL m_bAutoRelease;
};

// A window's drop target: the drag's calls come to these members with the
// data wrapped and the point in the window's client coordinates.
class COleDropTarget : public CCmdTarget {
 public:
  COleDropTarget();
  ~COleDropTarget() override;

  // One window per target; FALSE when it has one already or the window has
  // a target.
  BOOL Register(CWnd* pWnd);
  void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // Asked first at a drop; (DROPEFFECT)-1 hands the drop to OnDrop.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                              DROPEFFECT dropList, CPoint point);

  BEGIN_INTERFACE_PART(DropTarget, IDropTarget)
    STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
    STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
    STDMETHOD(DragLeave)();
    STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect);
  END_INTERFACE_PART(DropTarget)
  DECLARE_INTERFACE_MAP()

 protected:
  HWND m_hWnd = NULL;
  LPDATAOBJECT m_lpDataObject = NULL;  // referenced from enter to leave or drop
  DWORD m_dwEffects = DROPEFFECT_NONE;  // what the source allows, from enter on
};
