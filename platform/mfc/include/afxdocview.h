// Documents, document templates, the document manager and the views: the plain
// view, the scroll view and the form view.
#pragma once

#include <afxwin.h>

#include "afxframe.h"

class CView;
class CDocTemplate;
class CPrintInfo;
struct CPrintPreviewState;
class CPreviewView;

// --- documents ------------------------------------------------------------------------------

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  // Disconnects the views still attached: their document becomes NULL.
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  // Updates the titles of the frames that show the document.
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Keeps the full path; the title becomes its file name.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  virtual CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  // Every view but the sender hears OnUpdate, at once, in list order.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);
  void SendInitialUpdate();

  virtual void OnChangedViewList();
  virtual void DeleteContents() {}
  virtual BOOL OnNewDocument();
  // CFile and a loading CArchive round Serialize; failures leave a message and FALSE.
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  // Closes every frame of the document, then deletes it when m_bAutoDelete.
  virtual void OnCloseDocument();
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual BOOL SaveModified();
  virtual void PreCloseFrame(CFrameWnd* pFrame) { (void)pFrame; }
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  virtual void OnIdle() {}
  virtual HMENU GetDefaultMenu() { return NULL; }
  virtual HACCEL GetDefaultAccelerator() { return NULL; }
  void Serialize(CArchive& ar) override { (void)ar; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate;
  CPtrList m_viewList;
  BOOL m_bModified;
  BOOL m_bAutoDelete;
  BOOL m_bEmbedded;

 protected:
  DECLARE_MESSAGE_MAP()
  friend class CDocTemplate;
};

// --- templates --------------------------------------------------------------------------------

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

 public:
  ~CDocTemplate() override;

  // Fields of the document string, separated by "\n".
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

  // Loads the document string, the shared menu and the accelerators of the
  // resource id through the resource chain (AddDocTemplate calls it).
  virtual void LoadTemplate();
  void SetContainerInfo(UINT nIDOleInPlaceContainer);
  void SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer = 0, CRuntimeClass* pOleFrameClass = NULL,
                     CRuntimeClass* pOleViewClass = NULL);

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);

  virtual CDocument* CreateNewDocument();
  // A frame made with LoadFrame(nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)
  // whose context names the view class and pDoc; NULL when it fails.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual void OnIdle();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  UINT m_nIDResource;
  UINT m_nIDServerResource;
  UINT m_nIDEmbeddingResource;
  UINT m_nIDContainerResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CRuntimeClass* m_pOleFrameClass;
  CRuntimeClass* m_pOleViewClass;
  CString m_strDocStrings;
  BOOL m_bAutoDelete;
  HMENU m_hMenuInPlace;
  HACCEL m_hAccelInPlace;
  HMENU m_hMenuEmbedding;
  HACCEL m_hAccelEmbedding;
  HMENU m_hMenuInPlaceServer;
  HACCEL m_hAccelInPlaceServer;
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                    CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;

  void LoadTemplate() override;
  POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
  CDocument* GetNextDoc(POSITION& rPos) const override { return static_cast<CDocument*>(m_docList.GetNext(rPos)); }
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  // docName + (m_nUntitledCount + 1); the count itself is left to the caller.
  void SetDefaultTitle(CDocument* pDocument) override;
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

  HMENU m_hMenuShared;
  HACCEL m_hAccelTable;
  CPtrList m_docList;
  UINT m_nUntitledCount;
};

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                     CRuntimeClass* pViewClass);
  ~CSingleDocTemplate() override;

  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  void SetDefaultTitle(CDocument* pDocument) override;
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

  CDocument* m_pOnlyDoc;
};

// The application's templates in the order they were added; it deletes them.
class CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)
 public:
  CDocManager();
  ~CDocManager() override;

  virtual void AddDocTemplate(CDocTemplate* pTemplate);
  virtual POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
  virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
  }
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual int GetOpenDocumentCount();
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void OnFileNew();
  virtual BOOL OnDDECommand(LPTSTR lpszCommand) { (void)lpszCommand; return FALSE; }
  virtual void OnIdle();

  CPtrList m_templateList;
};

// --- views ------------------------------------------------------------------------------------

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 protected:
  CView();

 public:
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The frame holding the view (a child frame, or the frame of a splitter pane).
  CFrameWnd* GetParentFrame() const override;
  virtual BOOL IsSelected(const CObject* pDocItem) const { (void)pDocItem; return FALSE; }

  virtual void OnInitialUpdate();  // OnUpdate(NULL, 0, NULL)
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) { (void)nState; (void)pFrameWnd; }
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);  // invalidates the window
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

  // Printing.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { (void)pInfo; return TRUE; }
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC; (void)pInfo; }
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);  // OnDraw
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC; (void)pInfo; }
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
  // The print dialog unless pInfo->m_bDirect; FALSE when it is cancelled.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // Replaces the view in its frame by a preview of pPrintView's pages.
  BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                      CPrintPreviewState* pState);
  void OnFilePrint();
  void OnFilePrintPreview();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;

  CDocument* m_pDocument;

  // Framework handlers a derived view may call from its own.
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnDestroy();
  void OnPaint();
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  LRESULT OnInitialUpdateMsg(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
  friend class CDocument;
  friend class CFrameWnd;
  friend class CSplitterWnd;
  friend class CPreviewView;
};

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 protected:
  CScrollView();

 public:
  ~CScrollView() override;

  static const SIZE sizeDefault;

  // Sizes in logical units of nMapMode, kept in device units of a screen DC in
  // that mode (made positive). Page and line default to a tenth of the total
  // and a tenth of the page.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  void SetScaleToFitSize(SIZE sizeTotal);
  // The scroll position in logical units (y <= 0 in the modes whose y grows upwards).
  CPoint GetScrollPosition() const;
  CPoint GetDeviceScrollPosition() const;
  CSize GetTotalSize() const { return m_totalLog; }
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  // pt in logical units, limited to 0 .. total - client per axis in device units.
  void ScrollToPosition(POINT pt);
  void ScrollToDevicePosition(POINT ptDev);
  void FillOutsideRect(CDC* pDC, CBrush* pBrush);
  void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
  void CheckScrollBars(BOOL& bHasHorzBar, BOOL& bHasVertBar) const;
  int GetScrollLimitOf(int nBar) const;

  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

  // Framework handlers a derived view may call from its own.
  void OnSize(UINT nType, int cx, int cy);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

  int m_nMapMode;
  CSize m_totalLog;
  CSize m_totalDev;
  CSize m_pageDev;
  CSize m_lineDev;
  BOOL m_bCenter;
  BOOL m_bInsideUpdate;

 protected:
  virtual void UpdateBars();
  DECLARE_MESSAGE_MAP()
};

// A view made from a dialog template, its controls as children.
class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 protected:
  explicit CFormView(UINT nIDTemplate);
  explicit CFormView(LPCTSTR lpszTemplateName);

 public:
  ~CFormView() override;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override { (void)pDC; }
  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPCTSTR m_lpszTemplateName;
  UINT m_nIDHelp;

 protected:
  static INT_PTR CALLBACK FormDlgProc(HWND, UINT, WPARAM, LPARAM);
};
