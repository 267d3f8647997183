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

 protected:
  // Throws away the representations and the graph and builds both anew from the model.
  virtual void ConvertGraph();
  // Deletes every representation the graph or the list holds and empties the graph.
  virtual void DeleteGraph();
  void DeletePrototypes();
};
