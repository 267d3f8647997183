// The framework's OLE container: a document holding client items, each the
// container's side of one embedded object (its site, its state, its verbs,
// change notifications, extents and serialisation).
#pragma once

#include <afxwin.h>
#include <oleembed.h>

class COleClientItem;

enum OLE_NOTIFICATION { OLE_CHANGED = 0, OLE_SAVED = 1, OLE_CLOSED = 2, OLE_RENAMED = 3,
                        OLE_CHANGED_STATE = 4, OLE_CHANGED_ASPECT = 5 };

enum : UINT { OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3 };

class COleDocument : public CDocument {
  DECLARE_DYNAMIC(COleDocument)
 public:
  COleDocument();
  // Deletes the items still in the document.
  ~COleDocument() override;

  virtual void AddItem(COleClientItem* pItem);
  virtual void RemoveItem(COleClientItem* pItem);
  POSITION GetStartPosition() const { return m_docItemList.GetHeadPosition(); }
  COleClientItem* GetNextClientItem(POSITION& pos) const;
  BOOL IsCompoundFile() const { return m_bCompoundFile; }
  // Items left from earlier loads are deleted with the contents.
  void DeleteContents() override;
  // The one item the view shows as selected (CView::IsSelected), or NULL
  // when none or several are.
  virtual COleClientItem* GetPrimarySelectedItem(CView* pView);
  // The verb commands (ID_OLE_VERB_FIRST + verb) run the verb on the primary
  // selected item of the active view of this document.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CPtrList m_docItemList;
  BOOL m_bCompoundFile;
  DWORD m_dwNextItemNumber;

 private:
  CView* RoutingView() const;
};

// Client items of a class that the code which makes them cannot link (the
// class lives in a plug-in): the plug-in registers a maker under the class's
// name, and the code that shows the items asks for one by that name. What
// `pOwner` points to is the item class's own business (each maker says).
typedef COleClientItem* (*AFX_CLIENTITEM_MAKER)(COleDocument* pDoc, CView* pView, void* pOwner);
void AFXAPI AfxRegisterClientItemMaker(LPCSTR lpszClassName, AFX_CLIENTITEM_MAKER pfnMaker);
// A new item of the named class, or NULL when no maker is registered or it
// refuses (for example a document of another kind).
COleClientItem* AFXAPI AfxMakeClientItem(LPCSTR lpszClassName, COleDocument* pDoc, CView* pView, void* pOwner);

// Builds the object entry at position iMenuItem of pMenu from the verbs the
// item's class registers for a container's menu (non-negative verbs with
// OLEVERBATTRIB_ONCONTAINERMENU), each the command nIDVerbMin + verb (up to
// nIDVerbMax when nonzero): one verb and no convert command give the entry
// "<verb> <short type> &Object"; otherwise a submenu "<short type> &Object"
// with the verbs, then a separator and "&Convert..." (nIDConvert) when given.
// Without an item, an object or verbs the entry is "&Object", greyed.
void AFXAPI AfxOleSetEditMenu(COleClientItem* pClient, CMenu* pMenu, UINT iMenuItem, UINT nIDVerbMin,
                              UINT nIDVerbMax = 0, UINT nIDConvert = 0);

class COleClientItem : public CCmdTarget {
  DECLARE_DYNAMIC(COleClientItem)
 public:
  enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };

  explicit COleClientItem(COleDocument* pContainerDoc = NULL);
  // Releases the object and leaves the document.
  ~COleClientItem() override;

  // A new object of the class, initialised empty; FALSE when it cannot be made.
  BOOL CreateNewItem(REFCLSID clsid);
  // Opens the object's server (any verb but OLEIVERB_HIDE); TRUE when the server ran it.
  virtual BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = NULL);
  // Closes the server; the object stays loaded.
  void Close(DWORD dwCloseOption = OLECLOSE_SAVEIFDIRTY);
  // Releases the object: the item becomes empty.
  void Release(DWORD dwCloseOption = OLECLOSE_NOSAVE);

  UINT GetItemState() const { return m_nItemState; }
  // OT_EMBEDDED with an object (links and static pictures are not made
  // here), OT_UNKNOWN without.
  UINT GetType() const { return m_lpObject != NULL ? static_cast<UINT>(OT_EMBEDDED) : static_cast<UINT>(OT_UNKNOWN); }
  BOOL IsRunning() const { return m_lpObject != NULL && OleIsRunning(m_lpObject); }
  COleDocument* GetDocument() const { return m_pDocument; }
  IOleClientSite* GetClientSite() { return &m_xOleClientSite; }
  // The object's extent in HIMETRIC for the aspect (-1: the item's own).
  BOOL GetCachedExtent(LPSIZE lpSize, DWORD nDrawAspect = static_cast<DWORD>(-1));
  // Draws the object's picture into the rectangle (the DC's logical units);
  // FALSE when there is no object or it cannot draw itself.
  BOOL Draw(CDC* pDC, LPCRECT lpBounds, DWORD nDrawAspect = static_cast<DWORD>(-1));

  // Called on every change the object reports; by default marks the document
  // modified for a change, a save and a close.
  virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
  virtual void OnGetItemPosition(CRect& rPosition);
  virtual BOOL OnChangeItemPosition(const CRect& rectPos);
  virtual void OnGetClipRect(CRect& rClipRect);

  // Stores or loads the item: a header (version 0x0100, item number, a spare
  // value, the moniker flag, the drawing aspect) and the object itself. A
  // damaged record raises CArchiveException.
  void Serialize(CArchive& ar) override;
  // The object: its class id, a 32-bit length and its persistent bytes.
  virtual void WriteItem(CArchive& ar);
  virtual void ReadItem(CArchive& ar);
  // After a creation or a load: on success the site and the advise sink join.
  BOOL FinishCreate(SCODE sc);

  IOleObject* m_lpObject;
  DWORD m_nItemNumber;
  DWORD m_nDrawAspect;
  UINT m_nItemState;
  COleDocument* m_pDocument;
  DWORD m_dwConnection;
  // Loaded without its object (damaged or unknown): shown as a placeholder.
  BOOL m_bBlank;

 protected:
  class XOleClientSite : public IOleClientSite, public IAdviseSink {
   public:
    COleClientItem* m_pItem = nullptr;
    STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(SaveObject)() override;
    STDMETHOD(GetMoniker)(DWORD, DWORD, IUnknown** ppmk) override;
    STDMETHOD(GetContainer)(IUnknown** ppContainer) override;
    STDMETHOD(ShowObject)() override { return S_OK; }
    STDMETHOD(OnShowWindow)(BOOL fShow) override;
    STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }
    STDMETHOD_(void, OnDataChange)(FORMATETC*, STGMEDIUM*) override;
    STDMETHOD_(void, OnViewChange)(DWORD dwAspect, LONG) override;
    STDMETHOD_(void, OnRename)(IUnknown*) override {}
    STDMETHOD_(void, OnSave)() override;
    STDMETHOD_(void, OnClose)() override;
  } m_xOleClientSite;
  friend class XOleClientSite;

 private:
  void Notify(OLE_NOTIFICATION code, DWORD param);
};
