// The view of the model editor: an editor view over the representations of
// one model, tied to its document by the view mix-in. This part holds its
// members, the representation prototypes and the building of the picture from
// the model; the view's own handling (updates, printing, OLE, drag and drop,
// the controller's operations) is completed beside it.
#pragma once

#include <YEditorView.h>
#include <YViewMixin.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IModelDoc.h>

#include <list>

#include "CDirectEdit.h"
#include <view/YNameUniqueCheck.h>

class YModelObjRep;
class YModelCxnRep;
class YModelComObjRep;
class YModelTxtRep;
class YModelFFTRep;
class YFont;
interface IPlausi;

class YModelView : public YEditorView, public YViewMixin {
  DECLARE_DYNCREATE(YModelView)
 public:
  YModelView();
  ~YModelView() override;

  // One prototype of each kind, cloned for every occurrence the view shows.
  virtual void CreateRepPrototypes();
  float GetScreenFactor() const { return m_fScreenFactor; }

  IModelDoc* m_pModelDoc = nullptr;      // kept for the view's life
  IDocContext* m_pDocContext = nullptr;  // kept for the view's life
  IPlausi* m_pPlausi = nullptr;          // the value checker of the attribute texts
  // The last element of each list is the prototype that is cloned.
  std::list<YModelObjRep*> m_objProtos;
  std::list<YModelCxnRep*> m_cxnProtos;
  std::list<YModelComObjRep*> m_comObjProtos;
  std::list<YModelTxtRep*> m_txtProtos;
  std::list<YModelFFTRep*> m_fftProtos;
  float m_fScreenFactor = 1.0f;  // logical units per screen pixel

  // Pending creation and name editing.
  YHasPlacingRep* m_pNewItemRep = nullptr;
  int32_t m_nNewItemSymbol = 0;
  CString m_strNewItemName;
  CPoint m_ptNewNameAnchor;
  CFont* m_pNewNameFont = nullptr;  // owned by the font cache
  int16_t m_nNewNamePlace = 0;
  ISelectObject* m_pPressedItem = nullptr;  // the item hit at the last left-button press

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
  void SetNewEdgeListWithLock(YEdgeRepresentation* rep, std::list<CPoint>& points);
  void DeleteSelectedItems();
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
  // Takes a representation out of the list, the selection and the graph (with
  // the connections at a node); the caller deletes it.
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
  void DeletePrototypes();
};
