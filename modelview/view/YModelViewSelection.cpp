// IBaseView and IViewSelection of the model view: the document's hints, the
// selection by kind and by type code, and the mirror of another view's selection.
#include <afxexcept.h>
#include <modeldb.h>
#include <modelview/SelectionCodes.h>

#include "YModelSelect.h"
#include "PartUnknown.h"
#include "YModelView.h"
#include "YModelViewGuards.h"
#include "YOccRepresentation.h"

namespace {

// Gives 0 for a representation without a select object. The switch below passes such an item over,
// while QuerySelectedTypes puts the 0 into its set.
long CodeOf(YHasPlacingRep* rep) {
  ISelectObject* s = rep->GetSafeSelectObject();
  return s != nullptr ? s->GetClassID() : 0;
}

}  // namespace

// Finds the kind without touching reference counts. An empty selection counts as the model even
// when m_pModelSelect is null, unlike in QuerySelectionKind. For a mix other than objects with
// connections, *kind keeps the value the caller put there and the result is still 0, so set it
// before the call.
long YModelView::QuerySelectionTypeOnly(long* kind) {
  if (m_selection.empty()) {
    *kind = kSelModel;
    return 0;
  }
  bool obj = false, com = false, cxn = false, text = false;
  for (YHasPlacingRep* rep : m_selection) {
    switch (CodeOf(rep)) {
      case kSelObjOcc: obj = true; break;
      case kSelComObjOcc: com = true; break;
      case kSelCxnOcc: cxn = true; break;
      case kSelFreeTextOcc: text = true; break;
      default: break;
    }
    // With all four flags set, the remaining items can't change the result.
    if (obj && com && cxn && text) break;
  }
  // The flags add up as 0 or 1. Two objects and a connection give 1 + 0 + 1 + 0 = 2, which is
  // kSelObjAndCxn; an object and a free text also give 2 but fail the obj && cxn test.
  const int n = obj + com + cxn + text;
  if (n == 1)
    *kind = obj ? kSelObjOcc : com ? kSelComObjOcc : cxn ? kSelCxnOcc : kSelFreeTextOcc;
  else if (n == 2 && obj && cxn)
    *kind = kSelObjAndCxn;
  return 0;
}

// Fills the list as well as the kind. Each item handed out carries one reference that the caller
// must release. For a mix that has no kind of its own the list stays empty, *kind is not written
// and the result is still 0.
long YModelView::QuerySelectionKind(long* kind, ostk::list<ISelectObject*>* items) {
  items->clear();
  if (m_selection.empty()) {
    ISelectObject* model = m_pModelSelect != nullptr ? m_pModelSelect->GetSafeSelectObject() : nullptr;
    if (model == nullptr) return 1;
    model->AddRef();
    items->push_back(model);
    *kind = kSelModel;
    return 0;
  }
  // Sorting into one list per kind puts objects ahead of connections in a mixed result, whatever
  // the order of selection. The pointers in these lists are borrowed.
  ostk::list<ISelectObject*> objs, coms, cxns, texts;
  for (YHasPlacingRep* rep : m_selection) {
    ISelectObject* s = rep->GetSafeSelectObject();
    if (s == nullptr) continue;
    switch (s->GetClassID()) {
      case kSelObjOcc: objs.push_back(s); break;
      case kSelComObjOcc: coms.push_back(s); break;
      case kSelCxnOcc: cxns.push_back(s); break;
      case kSelFreeTextOcc: texts.push_back(s); break;
      default: break;
    }
  }
  const int n = !objs.empty() + !coms.empty() + !cxns.empty() + !texts.empty();
  if (n == 1) {
    ostk::list<ISelectObject*>& only = !objs.empty() ? objs : !coms.empty() ? coms : !cxns.empty() ? cxns : texts;
    *kind = !objs.empty() ? kSelObjOcc : !coms.empty() ? kSelComObjOcc : !cxns.empty() ? kSelCxnOcc : kSelFreeTextOcc;
    // The splice moves the list nodes and leaves the reference counts alone.
    items->splice(items->end(), only);
  } else if (n == 2 && !objs.empty() && !cxns.empty()) {
    *kind = kSelObjAndCxn;
    items->splice(items->end(), objs);
    items->splice(items->end(), cxns);
  }
  // References are taken only on what is really handed out, so the items of a mix without a kind
  // need no release.
  for (ISelectObject* s : *items) s->AddRef();
  return 0;
}

// The set folds duplicates: three objects and one connection give two codes.
long YModelView::QuerySelectedTypes(ostk::set<long>& types) {
  types.clear();
  if (m_selection.empty()) {
    types.insert(kSelModel);
    return 0;
  }
  for (YHasPlacingRep* rep : m_selection) types.insert(CodeOf(rep));
  return 0;
}

// Appends the items whose code lies in lo..hi, both ends included, without clearing the list;
// MirrorSelection relies on this to collect type after type. With nothing selected the model is
// appended whatever the range is. Each appended item carries a reference for the caller.
long YModelView::QuerySelectedObjects(long lo, long hi, ostk::list<ISelectObject*>& items) {
  if (m_selection.empty()) {
    ISelectObject* model = m_pModelSelect != nullptr ? m_pModelSelect->GetSafeSelectObject() : nullptr;
    if (model == nullptr) return 1;
    model->AddRef();
    items.push_back(model);
    return 0;
  }
  for (YHasPlacingRep* rep : m_selection) {
    ISelectObject* s = rep->GetSafeSelectObject();
    if (s == nullptr) continue;
    const long code = s->GetClassID();
    if (lo <= code && code <= hi) {
      s->AddRef();
      items.push_back(s);
    }
  }
  return 0;
}

// Takes over the other view's selection through IViewSelection: first the type codes, then the
// objects of each type, then this view's own representation of the same database object. The own
// selection is cleared before the documents are compared, so a refusal from there on leaves the
// old selection gone.
long YModelView::MirrorSelection(IBaseView* other) {
  if (other == nullptr || other == m_pBaseView) return 1;
  ClearSelectedReps();
  if (other->GetBaseDoc() != m_pBaseDoc) return 1;
  void* p = nullptr;
  if (other->QueryInterface(IID_IViewSelection, &p) != S_OK || p == nullptr) return 1;
  auto* sel = static_cast<IViewSelection*>(p);
  ostk::set<long> types;
  if (sel->QuerySelectedTypes(types) != 0) {
    sel->Release();
    return 1;
  }
  ostk::list<ISelectObject*> objects;
  for (long type : types) sel->QuerySelectedObjectsOfType(type, objects);
  // The collected objects hold references of their own, so the interface can go before they are
  // used.
  sel->Release();
  auto releaseAll = [&objects] {
    for (ISelectObject* o : objects) o->Release();
  };
  for (ISelectObject* o : objects) {
    void* q = nullptr;
    if (o->QueryInterface(IID_ISelectDbObject, &q) != S_OK || q == nullptr) {
      releaseAll();
      return 1;
    }
    auto* dbSel = static_cast<ISelectDbObject*>(q);
    B_DbObject held;
    const bool has = dbSel->GetDbObject(held) == 0;
    dbSel->Release();
    YRepList::iterator it;
    // The select objects belong to the other view, so the database object is the link between the
    // two. What this view does not show is left out.
    if (has && FindRepByOcc(held, it)) AddSelectedRep((*it)->GetSafeSelectObject());
  }
  releaseAll();
  // The rectangle must be brought up to date before it is read for the repaint.
  UpdateSelectionRect();
  CRect area;
  GetUpdateSelRect(area);
  if (GetSafeHwnd() != nullptr) InvalidateRect(&area, TRUE);
  return 0;
}

// --- IBaseView -----------------------------------------------------------------------------------

KEST_PART_IUNKNOWN(YModelView, BaseView)
KEST_PART_IUNKNOWN(YModelView, ViewSelection)
KEST_PART_IUNKNOWN(YModelView, ModelView)

STDMETHODIMP_(IBaseDoc*) YModelView::XBaseView::GetBaseDoc() {
  // METHOD_PROLOGUE works out pThis, the enclosing view, from the address of its nested interface
  // part. The part named here must be the one the method belongs to, or the offset is wrong.
  METHOD_PROLOGUE(YModelView, BaseView)
  return pThis->m_pBaseDoc;
}

STDMETHODIMP_(long) YModelView::XBaseView::Update(IBaseView*, long hint, void* data) {
  METHOD_PROLOGUE(YModelView, BaseView)
  // One view's failure must not cut the document's broadcast short.
  KEST_MV_GUARDED(1, return pThis->DispatchHint(hint, data);)
}

STDMETHODIMP_(UINT) YModelView::XBaseView::GetResourceID() {
  METHOD_PROLOGUE(YModelView, BaseView)
  return pThis->m_nResourceID;
}

STDMETHODIMP_(long) YModelView::XBaseView::Close() {
  METHOD_PROLOGUE(YModelView, BaseView)
  pThis->YViewMixin::Close();
  return 0;
}

STDMETHODIMP_(long) YModelView::XBaseView::QuerySelection(long* kind, ostk::list<ISelectObject*>* items) {
  METHOD_PROLOGUE(YModelView, BaseView)
  if (kind == nullptr || items == nullptr) return 1;
  KEST_MV_GUARDED(1, return pThis->QuerySelectionKind(kind, items);)
}

STDMETHODIMP_(long) YModelView::XBaseView::QuerySelectionType(long* kind) {
  METHOD_PROLOGUE(YModelView, BaseView)
  if (kind == nullptr) return 0;
  KEST_MV_GUARDED(0, return pThis->QuerySelectionTypeOnly(kind);)
}

// --- IViewSelection ------------------------------------------------------------------------------

STDMETHODIMP_(long) YModelView::XViewSelection::QuerySelectedTypes(ostk::set<long>& types) {
  METHOD_PROLOGUE(YModelView, ViewSelection)
  KEST_MV_GUARDED(0, return pThis->QuerySelectedTypes(types);)
}

STDMETHODIMP_(long) YModelView::XViewSelection::QuerySelectedObjects(long lo, long hi,
                                                                     ostk::list<ISelectObject*>& items) {
  METHOD_PROLOGUE(YModelView, ViewSelection)
  KEST_MV_GUARDED(1, return pThis->QuerySelectedObjects(lo, hi, items);)
}

STDMETHODIMP_(long) YModelView::XViewSelection::QuerySelectedObjectsOfType(long type,
                                                                           ostk::list<ISelectObject*>& items) {
  // Passing the type as both ends narrows the inclusive range to that single code.
  METHOD_PROLOGUE(YModelView, ViewSelection)
  KEST_MV_GUARDED(1, return pThis->QuerySelectedObjects(type, type, items);)
}
