// The view of the model editor: an editor view over the representations of
// one model, tied to its document and the controller by the view mix-in, and
// reached from outside through IBaseView, IModelView and IViewSelection.
//
// The view keeps its representations in step with the other views of the
// document through update hints, routes its input to the controller (with
// the dwell and name-edit timers and the typed notifications), and answers
// the controller's interactions through IModelView.
#pragma once

#include <YEditorView.h>
#include <YViewMixin.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IModelDoc.h>
#include <modelview/IModelView.h>
#include <modelview/IViewSelection.h>
#include <view/IBaseView.h>

#include "YModelViewDrop.h"

#include <list>
#include <vector>

#include "CDirectEdit.h"
#include <view/YNameUniqueCheck.h>

class YModelObjRep;
class YModelCxnRep;
class YModelComObjRep;
class YModelTxtRep;
class YModelFFTRep;
class YModelSelect;
class YFont;
interface IPlausi;

class YModelView : public YEditorView, public YViewMixin {
  DECLARE_DYNCREATE(YModelView)
 public:
  YModelView();
  ~YModelView() override;

  // One prototype of each kind, cloned for every occurrence the view shows.
  virtual void CreateRepPrototypes();
  virtual void DestroyRepPrototypes();
  float GetScreenFactor() const { return m_fScreenFactor; }

  // --- lifecycle and drawing
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL IsSelected(const CObject* item) const override;
  // The current zoom into the model's scale; a database error leaves it unstored.
  void WriteZoom();
  BOOL GetMousePos(CPoint& out);
  void GetHDC(HDC& out);
  // The model's graphics settings into the view's; values the view cannot show
  // (zoom or print scaling outside 10..200) are taken as 100.
  void ReadModelSettings();
  static int SaneScale(long percent) { return percent >= 10 && percent <= 200 ? static_cast<int>(percent) : 100; }

  // --- printing: pages cut from the modelled area at the print scale, in
  // rows from the top, left to right; each with the model's name and number
  struct PrintPage {
    short page;
    double left;  // the tile's corner in model units
    double top;
  };
  virtual void SetPrintBlackWhite(int on) { m_bPrintBlackWhite = on; }
  BOOL IsPrintBlackWhite() override { return m_bPrintBlackWhite; }
  void SetPreviewMode(int on) { m_nPreviewMode = on; }
  int IsInPreviewMode() const { return m_nPreviewMode; }
  int GetActivePrintScale() { return GetPrintScaling(); }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  // The framework's preview of the pages, with the preview mode flag set meanwhile.
  afx_msg virtual void OnFilePrintPreview();
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
  // The page list and the page range.
  virtual void StartPrinting(CPrintInfo* pInfo, CDC* pDC);
  virtual void PrintPages(CDC* pDC, CPrintInfo* pInfo);
  virtual void PrintPageHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo, CString& title, short paperWidth,
                                        short paperHeight);
  // The model's name in the document's language, on one line; empty without one.
  CString PrintTitle();
  std::vector<PrintPage> m_printPages;

  // --- pictures: HIMETRIC rectangles out, handles the caller's
  // The union of the update rectangles of the selection or of every representation.
  CRect PictureBounds(int selectionOnly);
  long GetEnhMetaFileA(HENHMETAFILE& out, CRect& rect, int selectionOnly);
  // 0 or 1; the rectangle scaled by percent.
  long GetMetaFileA(HMETAFILE& out, CRect& rect, int selectionOnly, int percent);
  // `rect` in: margins in pixels (left, top, right, bottom), added as white
  // space at the right and the bottom; out: the scaled HIMETRIC bounds.
  long GetBitmap(HBITMAP& out, CRect& rect, int selectionOnly, int percent);
  // Both at the current zoom; TRUE only when both were made.
  BOOL GetGraphic(HBITMAP& bitmap, HMETAFILE& wmf, CRect& rect, int selectionOnly);

  // --- drop target: the drag is the controller's; the mark follows one drag
  // over the view (set by enter, reset by drop or leave)
  virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
  virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual void OnDragLeave();
  BOOL IsDropTargetRegistered() const { return m_bDropRegistered; }

  // --- update hints from the document (answer of IBaseView::Update)
  long DispatchHint(long hint, void* data);
  void ItemNew(UINT hint, void* data);
  void ItemChange(UINT hint, void* data, BOOL keep);
  // As ItemChange; with keep TRUE the connections taken out with a deleted node go to unlisted.
  void ItemChangeCollect(UINT hint, void* data, BOOL keep, std::vector<YHasPlacingRep*>* unlisted);
  void UpdateAttrs(UINT hint, void* data);
  void UpdateAttribs();
  void BaseStateDeleted(UINT hint, void* data);
  // Deletes the occurrences behind the items, which must be this view's own
  // representations (others are passed over). TRUE done; FALSE refused or failed.
  BOOL DeleteDeletedItems(std::list<ISelectObject*>* items);
  // Through the document: to the other views, or (sender none) to every view.
  void AnnounceToOthers(long hint, void* data);
  void AnnounceToAll(long hint, void* data);
  bool FindRepByOcc(B_DbObject const& object, YRepList::iterator& it);
  bool FindRepByInterface(ISelectObject* item, YRepList::iterator& it);
  // Every pointer the view keeps to rep or to its placed texts is dropped, and
  // an in-place edit of one of those texts is cancelled; called before the
  // representation (or only its placed texts, placedOnly) is destroyed.
  void ForgetRep(YHasPlacingRep* rep, bool placedOnly = false);
  // Destroys a representation that is no longer listed, with its graph element gone.
  void DestroyRep(YHasPlacingRep* rep);
  // Representations taken out by a delete: destroyed once the caller's call is over.
  void DeferDestroy(YHasPlacingRep* rep);
  void FreeDeferred();

  // --- selection
  long QuerySelectionKind(long* kind, ostk::list<ISelectObject*>* items);
  long QuerySelectionTypeOnly(long* kind);
  long QuerySelectedTypes(ostk::set<long>& types);
  long QuerySelectedObjects(long lo, long hi, ostk::list<ISelectObject*>& items);
  long MirrorSelection(IBaseView* other);

  // --- notifications to the controller
  void StopNewObjIA();
  void StopNewCxnIA();

  // --- renaming a placed text in place (the editor: m_directEdit)
  long StartDirectEdit();

  IModelDoc* m_pModelDoc = nullptr;      // kept for the view's life
  IDocContext* m_pDocContext = nullptr;  // kept for the view's life
  IUnknown* m_pDocExtra = nullptr;       // the document's further interface, for scaling
  IPlausi* m_pPlausi = nullptr;          // the value checker of the attribute texts
  // The locale the checker is given for the texts of a language: read once
  // per language and picture build, not once per text.
  long CheckerLocale(B_Language const& language);
  YModelSelect* m_pModelSelect = nullptr;
  // The last element of each list is the prototype that is cloned.
  std::list<YModelObjRep*> m_objProtos;
  std::list<YModelCxnRep*> m_cxnProtos;
  std::list<YModelComObjRep*> m_comObjProtos;
  std::list<YModelTxtRep*> m_txtProtos;
  std::list<YModelFFTRep*> m_fftProtos;
  // Logical units (0.1 mm) per screen pixel, measured once per process.
  static float m_fScreenFactor;
  static int m_bFactorCalc;

  // Pending creation and name editing.
  YHasPlacingRep* m_pNewItemRep = nullptr;
  int32_t m_nNewItemSymbol = 0;
  CString m_strNewItemName;
  CPoint m_ptNewNameAnchor;
  CFont* m_pNewNameFont = nullptr;  // owned by the font cache
  int16_t m_nNewNamePlace = 0;
  ISelectObject* m_pPressedItem = nullptr;  // the item hit at the last left-button press

  // Input routing.
  UINT m_nButtonDownHit = 0;
  ISelectObject* m_pButtonDownItem = nullptr;
  ISelectObject* m_pDwellItem = nullptr;
  int m_bNameEditTimer = 0;
  ISelectObject* m_pPressedAttrText = nullptr;
  int m_bEdgeCreateArmed = 0;
  int m_bDwellTimer = 0;
  CPoint m_ptLastMouse;
  UINT m_nLastMouseFlags = 0;
  UINT m_nEdgeCreateDelay = 500;

  // Kept for the controller and the other parts of the view.
  int m_nPrintFlag = 0;
  int m_nPreviewMode = 0;
  int m_bPrintBlackWhite = 1;
  int m_bDragOver = 0;
  UINT m_nObjDefFormat = 0;
  YModelViewDropTarget m_dropTarget{this};
  BOOL m_bDropRegistered = FALSE;
  int m_nContextMenuState = 0;
  int m_nClientValue = 0;

  // ---- model editing ----
 public:
  // Document locks: nonzero when granted; none without a document.
  int InitLock(DocLockType kind);
  void ResetLock(DocLockType kind);

  void NewNode(UINT symbol, POINT& point) override;
  virtual void NewFFT(tagPOINT& point);
  using YEditorView::NewCxn;
  virtual void NewCxn(YModelObjRep* from, YModelObjRep* to, B_CxnOcc& occ);
  // The caller holds lock 1; it is released here on every path.
  // FALSE when lock 2 or the write was refused.
  BOOL SetNewEdgeListWithLock(YEdgeRepresentation* rep, std::list<CPoint>& points);
  // FALSE when a lock or a delete was refused (the views then show what the model holds).
  BOOL DeleteSelectedItems();
  void CreateDefaultAttrOccs(B_Occ& occ);

  void GetValidDestSymbolNums(ISelectObject* source, std::list<long>& symbols);
  int IsDestObjectValid(ISelectObject* target, std::list<long>& symbols);
  int GetCxnStyleFromMethod(YModelObjRep* from, YModelObjRep* to, std::list<long>& types, long& fromSymbol,
                            long& toSymbol);

  void ComputeNewEdgeRoute(YModelCxnRep* rep);
  int CalcScaledEdge(YRepGraphEdge* edge, int movedEnd, CPoint oldPosition, CSize oldSize, CRect before,
                     CRect after);
  void CompEdgesNew(YModelObjRep* obj, CPoint const& oldPosition, CSize const& oldSize, CRect const& before,
                    CRect const& after);
  // Resizing the selection with the tracker at a client point: 1 when the tracker ran.
  virtual int ActivateTracking(tagPOINT const& point);
  // The caller holds lock 1; lock 2 and the change bracket are taken here.
  virtual void ScaleObjects(CRect& before);
  void SetEdgeInGrid(std::list<CPoint> const& in, std::list<CPoint>& out, int orthogonal, int withNodes,
                     CPoint oldFrom, CPoint oldTo, YNodeRepresentation* from, YNodeRepresentation* to);
  // 1 when every write was taken, 0 at the first refusal.
  int SetInGrid();
  int AdjustSelNodes(int mode);
  void ChangeObjHierarchy(int mode);

  // The end of an in-place edit (WM_DIRECTEDIT_END): 1 done, 0 failed, 10001 keep editing.
  LRESULT OnEditFinish(WPARAM wParam, LPARAM lParam);
  BOOL NameIsUnique(B_Occ& occ, CString name);
  BOOL NameIsUniqueDuringCreation(YNameUniqueCheck& check);

  CDirectEdit m_directEdit;
  YModelTxtRep* m_pEditTxtRep = nullptr;  // the attribute text being renamed

 protected:
  void CalcPortsAndComputeEdgeNew(YRepGraphEdge* edge, CPoint const& refFrom, CPoint const& refTo,
                                  std::list<CPoint>& out);
  // Runs the in-place editor for a new item's name; returns when the edit has ended.
  virtual BOOL RunNameEditor(CPoint anchor, CFont* font, int maxChars, short place, CString const& text);

 private:
  // Completes a creation whose name cannot be edited: announce it and keep it.
  void CompleteNewItem(B_Occ& occ);
  // Puts a new node into the graph and on top of the list; its client area, repainted.
  CRect ShowNewNode(YNodeRepresentation* rep);
  // Repaints the union of two logical rectangles, widened by some pixels.
  void InvalidateUnion(CRect const& a, CRect const& b, int inflate);
  // Takes a representation out of the list and the graph; the listed
  // connections at a node leave with it and go to cxnsTakenOut. The caller
  // destroys them all.
  void TakeOutRep(YHasPlacingRep* rep, std::list<YHasPlacingRep*>* cxnsTakenOut);
  void Announce(long hint, B_DbObject const& occ, bool toSelfToo = false);
  LRESULT FinishRename(CString const& text);
  LRESULT FinishNewItem(CString const& text);
  // ---- end of model editing ----

 protected:
  // Throws away the representations and the graph and builds both anew from the model.
  virtual void ConvertGraph();
  // Deletes every representation the graph or the list holds and empties the graph.
  virtual void DeleteGraph();

 protected:
  void DeletePrototypes() { DestroyRepPrototypes(); }
  void InvalidateModelRect(CRect area);
  int TrackerHandleSize() const;
  void ChooseContextMenu(CPoint screen);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint screen);
  afx_msg BOOL OnDeviceChange(UINT event, DWORD_PTR data);
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM lParam);
  afx_msg LRESULT OnFreeDeferred(WPARAM, LPARAM);
  // An embedded object's session: ended (posted), started, changed.
  afx_msg LRESULT OnDecrementUpdateCount(WPARAM, LPARAM);
  afx_msg LRESULT OnIncrementUpdateCount(WPARAM, LPARAM);
  afx_msg LRESULT OnChangeItem(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 public:
  BEGIN_INTERFACE_PART(BaseView, IBaseView)
    STDMETHOD_(IBaseDoc*, GetBaseDoc)();
    STDMETHOD_(long, Update)(IBaseView* sender, long hint, void* data);
    STDMETHOD_(UINT, GetResourceID)();
    STDMETHOD_(long, Close)();
    STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items);
    STDMETHOD_(long, QuerySelectionType)(long* kind);
  END_INTERFACE_PART(BaseView)

  BEGIN_INTERFACE_PART(ModelView, IModelView)
    using PointList = std::list<CPoint>;
    STDMETHOD_(long, Reserved3)();
    STDMETHOD_(long, SetZoom)(int percent);
    STDMETHOD_(long, DoFullScreenMode)();
    STDMETHOD_(long, GetAktZoom)();
    STDMETHOD_(long, GetMaxZoom)();
    STDMETHOD_(long, GetMinZoom)();
    STDMETHOD_(long, ToggleOverview)();
    STDMETHOD_(long, Draw)(CDC* dc, ZNVDrawParam* param);
    STDMETHOD_(long, SetTrackerCursor)(BOOL on);
    STDMETHOD_(long, SelectionHit)(CPoint const& client);
    STDMETHOD_(ISelectObject*, GetSafeOccHit)(CPoint const& client, UINT& hitCode);
    STDMETHOD_(long, AddSelectedRep)(ISelectObject* item);
    STDMETHOD_(long, RemoveSelectedRep)(ISelectObject* item);
    STDMETHOD_(long, ClearSelectedReps)();
    STDMETHOD_(long, GroupSelect)(CRect rect);
    STDMETHOD_(long, InitRubberMode)(CPoint client);
    STDMETHOD_(long, DrawRubberRect)(CPoint client, BOOL undrawFirst);
    STDMETHOD_(long, EndRubberMode)();
    STDMETHOD_(HICON, ChangeCursor)(HICON cursor);
    STDMETHOD_(long, CaptureMouse)();
    STDMETHOD_(long, MouseInClientRect)();
    STDMETHOD_(long, EndFreeZooming)(CPoint client, BOOL cancel);
    STDMETHOD_(long, DrawRubberLines)(PointList const& points, int kind);
    STDMETHOD_(long, NewCxn)(IUnknown* source, IUnknown* target, B_CxnOcc& occ);
    STDMETHOD_(long, LeaveObject)(IUnknown* object, PointList& route, CPoint target);
    STDMETHOD_(long, AddPoint)(PointList& route, CPoint point);
    STDMETHOD_(long, AddEdgeLastPoint)(PointList& route, IUnknown* cxn, CPoint point, BOOL reverse);
    STDMETHOD_(long, AddLastPoint)(PointList& route, IUnknown* from, IUnknown* to, CPoint point, BOOL orthogonal);
    STDMETHOD_(long, ComputeEdgeNew)(IUnknown* from, IUnknown* to, PointList& route, BOOL orthogonal);
    STDMETHOD_(PointList*, GetEdgePointList)(IUnknown* cxn);
    STDMETHOD_(long, IsEdgeClicked)(IUnknown* cxn, CPoint const& point, int tolerance, PointList const& route);
    STDMETHOD_(long, CalcEdgeWithOneMovedBend)(IUnknown* cxn, CPoint const& a, CPoint const& b, PointList& out);
    STDMETHOD_(long, SetNewEdgeListWithLock)(IUnknown* cxn, PointList& route);
    STDMETHOD_(long, InitLock)(DocLockType kind);
    STDMETHOD_(long, ResetLock)(DocLockType kind);
    STDMETHOD_(long, CalcEdgeWithUnionBends)(IUnknown* cxn, CPoint const& a, CPoint const& b, PointList& out);
    STDMETHOD_(long, CalcEdgeWithNewPoints)(IUnknown* cxn, CPoint const& a, CPoint const& b, PointList& out);
    STDMETHOD_(long, SetEdgeInGrid)(PointList const& in, PointList& out, BOOL orthogonal, IUnknown* source, IUnknown* target);
    STDMETHOD_(long, SetPointListInGrid)(PointList const& in, PointList& out, BOOL orthogonal);
    STDMETHOD_(long, GetNearestPort)(IUnknown* object, CPoint client, CPoint& port, int alignToGrid, int methodPorts, long cxnType, int reserved);
    STDMETHOD_(long, DrawInvertedMark)(CPoint const& point);
    STDMETHOD_(long, GetNearestPoint)(IUnknown* edge, CPoint& point, UINT kind);
    STDMETHOD_(long, IsOrthogonal)(IUnknown* cxn);
    STDMETHOD_(long, ComputeNewEdgeRoute)(IUnknown* cxn);
    STDMETHOD_(long, SetDefaultSymbolSize)(std::list<B_ObjOcc>& occs);
    STDMETHOD_(long, RecalcCxnRoute)(B_CxnOcc& occ);
    STDMETHOD_(long, IsOrthogonalCxns)();
    STDMETHOD_(long, SetOrthogonalCxns)(BOOL on);
    STDMETHOD_(long, GetUseGrid)();
    STDMETHOD_(long, SetUseGrid)(BOOL on);
    STDMETHOD_(long, GetShowGrid)();
    STDMETHOD_(long, SetShowGrid)(BOOL on);
    STDMETHOD_(UINT, GetGrid)();
    STDMETHOD_(long, SetGrid)(UINT grid);
    STDMETHOD_(long, InvalidateRect)(RECT const* client);
    STDMETHOD_(long, AdjustSelNodes)(int mode);
    STDMETHOD_(long, SetInGrid)();
    STDMETHOD_(long, TransformToModelKoords)(CRect& rect, CDC* dc);
    STDMETHOD_(long, TransformToModelKoords)(CPoint& point, CDC* dc);
    STDMETHOD_(long, TransformToClientKoords)(CRect& rect, CDC* dc);
    STDMETHOD_(long, TransformToClientKoords)(CPoint& point, CDC* dc);
    STDMETHOD_(long, SnapPointToGrid)(CPoint const& in, CPoint& out, int const& grid);
    STDMETHOD_(long, InsertObject)();
    STDMETHOD_(long, CloseServer)();
    STDMETHOD_(long, StartServer)(ISelectObject* item);
    STDMETHOD_(long, InsertStaticOleItem)(const char16_t* classId);
    STDMETHOD_(long, UpdateVerbMenu)(CCmdUI* cmdUI);
    STDMETHOD_(long, IsInplaceActive)();
    STDMETHOD_(long, GetValidDestSymbolNums)(ISelectObject* source, std::list<long>& symbols);
    STDMETHOD_(long, IsDestObjectValid)(ISelectObject* target, std::list<long>& symbols);
    STDMETHOD_(long, GetCxnStyleFromMethod)(IUnknown* source, IUnknown* target, std::list<long>& types, long& sourceSymbol, long& targetSymbol);
    STDMETHOD_(long, GetEdgeNodes)(IUnknown* cxn, ISelectObject** source, ISelectObject** target);
    STDMETHOD_(long, NewNode)(UINT symbol, POINT& point);
    STDMETHOD_(long, NewFFT)(POINT& point);
    STDMETHOD_(long, ActivateTracking)(POINT const& client);
    STDMETHOD_(long, ChangeObjHierarchy)(int mode);
    STDMETHOD_(long, CreateUnion)();
    STDMETHOD_(long, DeleteUnion)();
    STDMETHOD_(long, DeleteSelectedItems)();
    STDMETHOD_(long, DeleteDeletedItems)(std::list<ISelectObject*>* items);
    STDMETHOD_(long, GetHDC)(HDC& out);
    STDMETHOD_(long, GetMousePos)(CPoint& out);
    STDMETHOD_(long, GetGraphic)(HBITMAP& bitmap, HMETAFILE& metafile, CRect& marginsAndBounds, int selectionOnly);
    STDMETHOD_(long, CompEdgeWithOneMovedNode)(B_DbObject& cxnOcc, PointList& out, int sourceMoved, CSize offset, CPoint point, CRect oldRect, CRect newRect);
    STDMETHOD_(long, StartDirectEdit)();
    STDMETHOD_(long, SelectAll)();
    STDMETHOD_(long, Reserved89)(long a, long b);
    STDMETHOD_(long, Reserved90)(long a, long b);
    STDMETHOD_(long, TrackerHandleHit)(CPoint const& client);
    STDMETHOD_(float, GetScreenFactor)();
    STDMETHOD_(long, SetInteractionMode)(int mode);
    STDMETHOD_(long, SetContextMenuState)(int state);
    STDMETHOD_(long, GetInteractionMode)();
    STDMETHOD_(long, GetContextMenuState)();
    STDMETHOD_(long, StopNewObjIA)();
    STDMETHOD_(long, StopNewCxnIA)();
    STDMETHOD_(long, SetClientValue)(int value);
    STDMETHOD_(long, GetClientValue)();
    STDMETHOD_(long, SetPrintFlag)(int flag);
    STDMETHOD_(long, PrintModel)();
    STDMETHOD_(ISelectObject*, GetLastHitObject)();
    STDMETHOD_(long, CreateDefaultAttrOccs)(B_Occ& occ);
    STDMETHOD_(long, CancelDirectEdit)();
    STDMETHOD_(long, IsInPreviewMode)();
    STDMETHOD_(ISelectObject*, GetButtonDownItem)(UINT* hitCode);
    STDMETHOD_(long, IsEdgeCreateArmed)();
    STDMETHOD_(long, GetActivePrintScale)();
    STDMETHOD_(long, GetMetaFileA)(HMETAFILE& out, CRect& bounds, int selectionOnly, int percent);
    STDMETHOD_(long, GetBitmap)(HBITMAP& out, CRect& marginsAndBounds, int selectionOnly, int percent);
  END_INTERFACE_PART(ModelView)

  BEGIN_INTERFACE_PART(ViewSelection, IViewSelection)
    STDMETHOD_(long, QuerySelectedTypes)(ostk::set<long>& types);
    STDMETHOD_(long, QuerySelectedObjects)(long loType, long hiType, ostk::list<ISelectObject*>& items);
    STDMETHOD_(long, QuerySelectedObjectsOfType)(long type, ostk::list<ISelectObject*>& items);
  END_INTERFACE_PART(ViewSelection)
  DECLARE_INTERFACE_MAP()

 private:
  std::vector<YHasPlacingRep*> m_deferred;
  bool m_bDeferredPosted = false;
  uint32_t m_nLocaleLanguage = 0;  // the language whose locale m_lLocale is
  long m_lLocale = 0;
};
