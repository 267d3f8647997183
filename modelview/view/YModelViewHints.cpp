// Update hints: what the view does when another view (or the document)
// announces a change, and the delete of a list of this view's items.
#include <YRasteredTracker.h>
#include <method/Method.h>
#include <method/MethodIds.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/SelectionCodes.h>

#include <algorithm>

#include "YModelCxnRep.h"
#include "YModelFFTRep.h"
#include "YModelObjRep.h"
#include "YModelTxtRep.h"
#include "YModelView.h"
#include "YModelViewOle.h"
#include "YModelViewGuards.h"

namespace {

// The item kinds the method's attribute filter is asked with.
long FilterKindOf(YHasPlacingRep* rep) {
  // The match is on the exact class, so a class derived from one of these three gets 0, and
  // UpdateAttrs then gives it no attribute texts.
  if (typeid(*rep) == typeid(YModelObjRep)) return 10009;
  if (typeid(*rep) == typeid(YModelCxnRep)) return 10008;
  if (typeid(*rep) == typeid(YModelFFTRep)) return 10012;
  return 0;
}

// What a representation's drawing covers: its update rectangle and, since an
// outline is centred on the edge, half the outline's width beyond it.
CRect DrawnExtent(YHasPlacingRep* rep) {
  CRect r = rep->GetUpdateRect();
  long width = 0;
  if (typeid(*rep) == typeid(YModelObjRep))
    width = static_cast<YModelObjRep*>(rep)->GetPen()[3];
  else if (typeid(*rep) == typeid(YModelCxnRep))
    width = static_cast<YModelCxnRep*>(rep)->GetPen()[3];
  // Half the width is rounded up so that an odd pen is covered too: width 3 gives (3 + 1) / 2 = 2,
  // width 4 also gives 2, and a zero or negative width adds nothing.
  const int half = static_cast<int>(std::max(0L, width) + 1) / 2;
  r.InflateRect(half, half);
  return r;
}

// Both rectangles are normalized first because IsRectEmpty takes one with swapped edges for empty:
// top 10 and bottom 0 would be dropped instead of joined. A rectangle without width or height adds
// nothing, so an area can start empty and grow.
CRect Joined(CRect a, CRect const& b) {
  a.NormalizeRect();
  CRect n = b;
  n.NormalizeRect();
  if (a.IsRectEmpty()) return n;
  if (n.IsRectEmpty()) return a;
  a.UnionRect(&a, &n);
  return a;
}

}  // namespace

// The type behind data depends on the hint: a B_DbObject for the item hints, the sending IBaseView
// for the selection hints, a list of ISelectObject pointers for the delete hints. The answer is 1
// even for a hint that is ignored; the selection hints alone return what MirrorSelection answers.
long YModelView::DispatchHint(long hint, void* data) {
  switch (hint) {
    case kHintRebuild: ConvertGraph(); break;
    case kHintItemChanged:
    case kHintItemChanged3:
    case kHintAttrValueChanged:
    case kHintItemChanged9:
    // With keep FALSE an item that the hint takes out is destroyed at once; DeleteDeletedItems is
    // the caller that keeps it.
    case kHintItemChanged10: ItemChange(static_cast<UINT>(hint), data, FALSE); break;
    case kHintItemNew:
    case kHintItemNew13: ItemNew(static_cast<UINT>(hint), data); break;
    case kHintSelectionChanged:
    case kHintSelectionChanged6: return MirrorSelection(static_cast<IBaseView*>(data));
    case kHintAttrsChanged: UpdateAttribs(); break;
    case kHintTitle: {
      CString title;
      if (m_pBaseDoc != nullptr && m_pBaseDoc->GetPathName(title) == 0 && GetDocument() != nullptr)
        GetDocument()->SetTitle(title);
      break;
    }
    case kHintItemDeleted:
    case kHintItemDeleted15: BaseStateDeleted(static_cast<UINT>(hint), data); break;
    case kHintOleChanged: mvole::ComObjChange(this, data); break;
    default: break;  // 4 and anything above 15
  }
  return 1;
}

// Compares database identities, not pointers, so an occurrence announced by another view finds
// this view's own representation of it. When the answer is false, the iterator stands at the end
// of m_reps and must not be dereferenced.
bool YModelView::FindRepByOcc(B_DbObject const& object, YRepList::iterator& it) {
  const B_OID oid = object.GetOID();
  for (it = m_reps.begin(); it != m_reps.end(); ++it) {
    ISelectDbObject* sel = (*it)->GetSafeSelectDbObject();
    if (sel == nullptr) continue;
    B_DbObject held;
    if (sel->GetDbObject(held) == 0 && held.GetOID() == oid) return true;
  }
  return false;
}

// Here the identity of the interface pointer decides. A null item matches nothing and leaves the
// iterator at the end.
bool YModelView::FindRepByInterface(ISelectObject* item, YRepList::iterator& it) {
  for (it = m_reps.begin(); it != m_reps.end(); ++it)
    if (item != nullptr && (*it)->GetSafeSelectObject() == item) return true;
  return false;
}

// The transform calls find out which kind of occurrence was announced. The matching prototype is
// cloned and put into the graph, then the clone is listed, given its attribute texts and
// repainted. An object of no known kind changes nothing in the list.
void YModelView::ItemNew(UINT hint, void* data) {
  if (data == nullptr) return;
  // AddNode and AddEdge below need a graph, so an empty one is made if the view has none yet.
  if (m_pGraph == nullptr) m_pGraph = new YRepGraph;
  const B_DbObject& obj = *static_cast<const B_DbObject*>(data);
  B_ComObjOcc com;
  B_ObjOcc o;
  B_TextOcc t;
  B_CxnOcc c;
  YHasPlacingRep* rep = nullptr;
  B_Occ occ;
  if (com.transform(obj)) {
    return;  // embedded objects come with their own prototype
  } else if (o.transform(obj)) {
    // Without a prototype there is nothing to clone, and back() on an empty list is undefined; the
    // new occurrence is then not shown.
    if (m_objProtos.empty()) return;
    auto* r = m_objProtos.back()->CreateFromPrototype(o);
    r->SetGraphElem(m_pGraph->AddNode(r));
    rep = r;
    occ = o;
  } else if (t.transform(obj)) {
    if (m_fftProtos.empty()) return;
    auto* r = m_fftProtos.back()->CreateFromPrototype(t);
    r->SetGraphElem(m_pGraph->AddNode(r));
    rep = r;
    occ = t;
  } else if (c.transform(obj)) {
    if (m_cxnProtos.empty()) return;
    auto* r = m_cxnProtos.back()->CreateFromPrototype(c);
    YRepList::iterator from, to;
    // An edge needs the graph nodes of both ends. If this view does not show one of them, the
    // connection is still listed, but without a graph element.
    if (FindRepByOcc(c.Source(0), from) && FindRepByOcc(c.Target(0), to)) {
      short k1 = -1, k2 = -1;
      void* n1 = (*from)->GetGraphElem(k1);
      void* n2 = (*to)->GetGraphElem(k2);
      if (n1 != nullptr && n2 != nullptr && k1 == 0 && k2 == 0)
        r->SetGraphElem(m_pGraph->AddEdge(r, static_cast<YRepGraphNode*>(n1), static_cast<YRepGraphNode*>(n2)));
    }
    rep = r;
    occ = c;
  } else {
    return;
  }
  m_reps.push_back(rep);
  std::list<B_AttrOcc> attrs;
  occ.GetAttrOccs(attrs, 0);
  if (!attrs.empty() && !m_txtProtos.empty()) {
    for (B_AttrOcc& a : attrs) rep->NewPlacedItem(m_txtProtos.back()->CreateFromPrototype(&a));
    rep->UpdatePlacedItems(GetCenterTextAlign(), 0, nullptr);
  }
  InvalidateModelRect(DrawnExtent(rep));
  if (hint == kHintItemNew13) AddSelectedRep(rep->GetSafeSelectObject());
}

void YModelView::ItemChange(UINT hint, void* data, BOOL keep) {
  ItemChangeCollect(hint, data, keep, nullptr);
}

// Attribute hints refresh the owner of the attribute and go on to UpdateAttrs; item hints either
// reread the item or take it out. With keep TRUE the item taken out is not destroyed here, so the
// caller must hold a pointer to it and destroy it later.
void YModelView::ItemChangeCollect(UINT hint, void* data, BOOL keep, std::vector<YHasPlacingRep*>* unlisted) {
  if (data == nullptr) return;
  const B_DbObject& obj = *static_cast<const B_DbObject*>(data);
  if (hint == kHintAttrValueChanged || hint == kHintItemChanged9 || hint == kHintItemChanged10) {
    B_AttrOcc attr;
    YRepList::iterator it;
    if (attr.transform(obj) && FindRepByOcc(attr.Occ(0), it)) {
      YHasPlacingRep* owner = *it;
      // The old rectangle is read before the update, because a text that shrinks or moves would
      // otherwise leave its former picture on the screen.
      const CRect old = owner->GetUpdateRect();
      owner->UpdateFromDb(static_cast<long>(hint) | 0x40);
      if (hint == kHintAttrValueChanged && !m_txtProtos.empty())
        owner->NewPlacedItem(m_txtProtos.back()->CreateFromPrototype(&attr));
      owner->UpdatePlacedItems(-1, 0, nullptr);
      InvalidateModelRect(Joined(Joined(owner->GetUpdateRect(), owner->GetBoundingRect()), old));
    }
    // This runs even if no owner was found above: the data may be an occurrence and not an
    // attribute, and UpdateAttrs tests for that itself.
    UpdateAttrs(hint, data);
    return;
  }
  if (hint != kHintItemChanged && hint != kHintItemChanged3) return;
  YRepList::iterator it;
  if (!FindRepByOcc(obj, it)) return;
  YHasPlacingRep* rep = *it;
  CRect area = Joined(rep->GetUpdateRect(), rep->GetBoundingRect());
  if (hint == kHintItemChanged) {
    rep->UpdateFromDb(-1);
    area = Joined(Joined(area, rep->GetUpdateRect()), rep->GetBoundingRect());
  } else {
    std::list<YHasPlacingRep*> cxns;
    TakeOutRep(rep, &cxns);
    // Each connection's rectangle must be read before DestroyRep frees it. The connections go
    // first, the node they were attached to afterwards.
    for (YHasPlacingRep* cxn : cxns) {
      area = Joined(area, cxn->GetBoundingRect());
      if (!keep)
        DestroyRep(cxn);
      else if (unlisted != nullptr)
        unlisted->push_back(cxn);
    }
    if (!keep) DestroyRep(rep);
  }
  // The list and the graph are already up to date here; only the repainting needs a window.
  if (GetSafeHwnd() == nullptr) return;
  // The area is in model units up to here, while the selection rectangle is in client units, so it
  // is converted before the two are joined.
  TransformToClientKoords(area);
  area.NormalizeRect();
  UpdateSelectionRect();
  CRect sel;
  GetUpdateSelRect(sel);
  area = Joined(area, sel);
  // The tracker's handles reach beyond the selection rectangle. With a handle size of 6 the area
  // grows by 12 pixels on each side.
  if (GetTracker() != nullptr) area.InflateRect(2 * TrackerHandleSize(), 2 * TrackerHandleSize());
  if (!area.IsRectEmpty()) InvalidateRect(&area, TRUE);
}

void YModelView::UpdateAttrs(UINT hint, void* data) {
  if (data == nullptr) return;
  const B_DbObject& obj = *static_cast<const B_DbObject*>(data);
  YRepList::iterator it;
  if (hint == kHintItemChanged10) {
    B_AttrOcc attr;
    if (!attr.transform(obj) || !FindRepByOcc(attr.Occ(0), it)) return;
    YHasPlacingRep* owner = *it;
    owner->UpdateFromDb(0x40);
    CRect before;
    GetUpdateSelRect(before);
    // Placing the texts can change the bounds of an object, and its edges must then follow. The
    // old position, size and bounds are therefore read before UpdatePlacedItems, which overwrites
    // them.
    auto* objRep = typeid(*owner) == typeid(YModelObjRep) ? static_cast<YModelObjRep*>(owner) : nullptr;
    CPoint oldPos;
    CSize oldSize;
    CRect oldBounds;
    if (objRep != nullptr) {
      oldPos = objRep->GetPosition();
      oldSize = objRep->GetSize();
      oldBounds = objRep->GetBoundingRect();
    }
    owner->UpdatePlacedItems(GetCenterTextAlign(), 1, nullptr);
    if (objRep != nullptr && objRep->GetBoundingRect() != oldBounds)
      CompEdgesNew(objRep, oldPos, oldSize, oldBounds, objRep->GetBoundingRect());
    UpdateSelectionRect();
    CRect after;
    GetUpdateSelRect(after);
    const CRect area = Joined(before, after);
    if (!area.IsRectEmpty() && GetSafeHwnd() != nullptr) InvalidateRect(&area, TRUE);
    return;
  }
  if (hint != kHintAttrValueChanged) return;
  B_Occ occ;
  if (!occ.transform(obj) || !FindRepByOcc(occ, it)) return;
  YHasPlacingRep* rep = *it;
  IAttr* attr = nullptr;
  IUnknown* method = m_pDocContext != nullptr ? m_pDocContext->GetMethodUnknown() : nullptr;
  // The method's filter is optional. Without it attr stays null and every attribute gets its text;
  // with it, the reference obtained here is given back by the Release below.
  if (method != nullptr && FAILED(method->QueryInterface(IID_IAttr, reinterpret_cast<void**>(&attr)))) attr = nullptr;
  const CRect old = rep->GetUpdateRect();
  // The view may still point to one of these texts, as the pressed item or the one being edited.
  // Those pointers must go before the texts are destroyed; true keeps the pointers to the
  // representation itself.
  ForgetRep(rep, true);
  rep->DeletePlacedItems();
  std::list<B_AttrOcc> attrs;
  occ.GetAttrOccs(attrs, 0);
  const int widen = GetTracker() != nullptr ? TrackerHandleSize() : 0;
  // Starting from the old rectangle erases the former texts even when the occurrence has no
  // attributes left.
  CRect area = old;
  if (!attrs.empty()) {
    const long kind = FilterKindOf(rep);
    if (kind != 0 && !m_txtProtos.empty()) {
      for (B_AttrOcc& a : attrs)
        if (attr == nullptr || attr->IsAttrInFilter(kind, occ.TypeNum(), a.AttrTypeNum()) == 0)
          rep->NewPlacedItem(m_txtProtos.back()->CreateFromPrototype(&a));
    }
    rep->UpdatePlacedItems(GetCenterTextAlign(), 1, nullptr);
    area = Joined(area, rep->GetUpdateRect());
  }
  if (attr != nullptr) attr->Release();
  if (GetSafeHwnd() == nullptr) return;
  TransformToClientKoords(area);
  area.NormalizeRect();
  area.InflateRect(widen, widen);
  InvalidateRect(&area, TRUE);
}

// Takes over the model's settings, then places the texts of every representation again, since the
// text alignment may have changed, and reroutes the edges of objects that moved through it.
void YModelView::UpdateAttribs() {
  B_Model* model = m_pModelDoc != nullptr ? m_pModelDoc->GetModel() : nullptr;
  if (model == nullptr) return;
  m_pModelDoc->BeginChange();
  bool changed = false;
  // Only a value that differs counts as a change: a grid of 10 read again as 10 leaves changed
  // false, and if nothing else differs the bracket is cancelled rather than ended.
  auto take = [&changed](auto& setting, auto value) {
    if (setting == value) return;
    setting = value;
    changed = true;
  };
  try {
    take(m_bOrthogonalCxns, static_cast<BOOL>(model->DiagonalCxns()));
    take(m_nGrid, static_cast<UINT>(model->Grid()));
    take(m_bUseGrid, static_cast<BOOL>(model->UseGrid()));
    take(m_bShowGrid, m_bUseGrid);
    // A stored scale of 250 or 5 becomes 100 here, while the limits 10 and 200 are kept.
    take(m_nPrintScaling, SaneScale(model->PrintScale()));
    take(m_nCenterTextAlign, static_cast<short>(model->AttrHandling()));
    take(m_crBackground, static_cast<COLORREF>(model->BgColor()));
  } catch (const ex_Db&) {
    // what was read is taken; the bracket ends as for a partial change
  }
  if (changed)
    m_pModelDoc->EndChange();
  else
    m_pModelDoc->CancelChange();

  // The loop runs over a copy, so it does not depend on m_reps staying unchanged while texts are
  // placed and edges rerouted.
  const std::vector<YHasPlacingRep*> reps(m_reps.begin(), m_reps.end());
  for (YHasPlacingRep* rep : reps) {
    auto* objRep = typeid(*rep) == typeid(YModelObjRep) ? static_cast<YModelObjRep*>(rep) : nullptr;
    CRect oldBounds;
    CPoint oldPos;
    CSize oldSize;
    if (objRep != nullptr) {
      oldBounds = objRep->GetBoundingRect();
      oldPos = objRep->GetPosition();
      oldSize = objRep->GetSize();
    }
    rep->UpdatePlacedItems(GetCenterTextAlign(), 1, nullptr);
    if (objRep == nullptr || objRep->GetPosition() == oldPos || objRep->GetGraphNode() == nullptr) continue;
    std::list<YRepGraphEdge*> outs, ins;
    objRep->GetGraphNode()->GetOutEdges(outs);
    objRep->GetGraphNode()->GetInEdges(ins);
    for (YRepGraphEdge* e : outs)
      CalcScaledEdge(e, 1, oldPos, oldSize, oldBounds, objRep->GetBoundingRect());
    for (YRepGraphEdge* e : ins)
      CalcScaledEdge(e, 0, oldPos, oldSize, oldBounds, objRep->GetBoundingRect());
  }
  if (GetSafeHwnd() != nullptr) InvalidateRect(nullptr, TRUE);
}

// One delete hint removes the occurrences themselves; the other only marks the items as deleted.
// Marking stops at the first item that refuses, and those before it keep their mark.
void YModelView::BaseStateDeleted(UINT hint, void* data) {
  auto* items = static_cast<std::list<ISelectObject*>*>(data);
  if (hint == kHintItemDeleted15) {
    DeleteDeletedItems(items);
    return;
  }
  if (items == nullptr) return;
  for (ISelectObject* item : *items) {
    void* p = nullptr;
    if (item == nullptr || item->QueryInterface(IID_IRepresentationSelect, &p) != S_OK || p == nullptr) return;
    auto* rs = static_cast<IRepresentationSelect*>(p);
    const long r = rs->SetBaseState(bsDeleted);
    rs->Release();
    if (r != 0) return;
  }
}

// Works in steps: collect this view's items, delete connections, delete nodes and texts, clean up
// the selection, then commit or rebuild. An empty or missing list counts as done and takes no
// lock.
BOOL YModelView::DeleteDeletedItems(std::list<ISelectObject*>* items) {
  if (items == nullptr || items->empty()) return TRUE;
  if (m_pModelDoc == nullptr) return FALSE;
  // The outer lock is taken before the inner one. If the second is refused, the guard gives the
  // first back on return.
  mvguard::DocLock lock1(m_pBaseDoc, kDocLockChange);
  if (!lock1) return FALSE;
  mvguard::DocLock lock2(m_pBaseDoc, kDocLockChangeInner);
  if (!lock2) return FALSE;
  mvguard::WaitCursor wait(this);
  mvguard::ChangeBracket bracket(m_pModelDoc);

  CRect area(0, 0, 0, 0);
  // The items are collected before anything is deleted, because each delete takes entries out of
  // m_reps, against which the items are checked.
  std::vector<YHasPlacingRep*> work;
  std::vector<YHasPlacingRep*> takenOut;  // this call's, kept alive for the caller
  std::vector<YHasPlacingRep*> unlisted;  // connections that went with a node
  bool failed = false;
  try {
    for (ISelectObject* item : *items) {
      void* p = nullptr;
      if (item == nullptr || item->QueryInterface(IID_IRepresentationSelect, &p) != S_OK || p == nullptr) {
        // A single item that cannot be resolved fails the whole call: the delete loops below test
        // failed before their first step.
        failed = true;
        break;
      }
      auto* rs = static_cast<IRepresentationSelect*>(p);
      YRepresentation* rep = rs->GetRepresentation();
      rs->Release();
      // Another view's items are that view's business: deleting them here
      // would delete their occurrences twice and free what it still lists.
      if (rep == nullptr || !m_reps.contains(rep)) continue;
      auto* placing = static_cast<YHasPlacingRep*>(rep);
      area = Joined(area, placing->GetUpdateRect());
      work.push_back(placing);
    }
    // The model's delete has already run when this is called, as its result is the argument. Only
    // after a success do the other views hear of it and does this view unlist the item, which
    // stays alive in takenOut.
    auto remove = [&](YHasPlacingRep* rep, B_Occ& occ, long result) {
      if (result != 0) return false;
      AnnounceToOthers(kHintItemChanged3, &occ);
      ItemChangeCollect(kHintItemChanged3, &occ, TRUE, &unlisted);
      takenOut.push_back(rep);
      return true;
    };
    // Connections go before nodes, because a node takes its remaining connections out with it.
    // Given node A and connection A-B in the list, A-B is deleted here; an unselected A-C leaves
    // later with A, lands in unlisted and is destroyed below.
    for (size_t i = 0; !failed && i < work.size(); ++i) {
      YHasPlacingRep& rep = *work[i];
      if (typeid(rep) != typeid(YModelCxnRep)) continue;
      B_CxnOcc occ = static_cast<YModelCxnRep*>(work[i])->GetOcc();
      failed = !remove(work[i], occ, m_pModelDoc->DeleteCxnOcc(occ));
    }
    for (size_t i = 0; !failed && i < work.size(); ++i) {
      YHasPlacingRep* rep = work[i];
      if (typeid(*rep) == typeid(YModelObjRep)) {
        B_ObjOcc occ = static_cast<YModelObjRep*>(rep)->GetOcc();
        failed = !remove(rep, occ, m_pModelDoc->DeleteObjOcc(occ));
      } else if (typeid(*rep) == typeid(YModelFFTRep)) {
        B_TextOcc occ = static_cast<YModelFFTRep*>(rep)->GetOcc();
        failed = !remove(rep, occ, m_pModelDoc->DeleteTextOcc(occ));
      }
    }
  } catch (const ex_Db&) {
    failed = true;
  }

  // A connection that left with its node and that nobody listed has no owner but us.
  for (YHasPlacingRep* cxn : unlisted)
    if (std::find(work.begin(), work.end(), cxn) == work.end()) DestroyRep(cxn);
  // The deleted items leave the selection now; the caller may still read them until its call is over.
  bool deselected = false;
  for (YHasPlacingRep* rep : takenOut) {
    auto at = std::find(m_selection.begin(), m_selection.end(), rep);
    if (at == m_selection.end()) continue;
    rep->SetBaseState(bsNormal);
    m_selection.erase(at);
    deselected = true;
  }
  if (deselected) UpdateSelectionRect();
  // Destruction is put off because the caller's list still points to these items. The view's own
  // pointers are dropped right away, so no later input reaches a deleted item.
  for (YHasPlacingRep* rep : takenOut) {
    ForgetRep(rep, false);
    DeferDestroy(rep);
  }

  if (failed) {
    // The change and both locks are given back by hand, inner lock first, because the guards would
    // do so only after the announcement, and the views would then rebuild with the document still
    // locked.
    bracket.Abort();
    lock2.Release();
    lock1.Release();
    // What was deleted before the failure stays deleted in no view's picture
    // unless every view rebuilds from what the database holds now.
    AnnounceToAll(kHintRebuild, nullptr);
    return FALSE;
  }
  InvalidateModelRect(area);
  // The change is closed while both locks are still held; the guards release them on return.
  bracket.Commit();
  return TRUE;
}

// An exception from another view's update is swallowed here, so it cannot break off a delete that
// is half done in this view.
void YModelView::AnnounceToOthers(long hint, void* data) {
  if (m_pBaseDoc == nullptr) return;
  try {
    m_pBaseDoc->UpdateAllViews(m_pBaseView, hint, data);
  } catch (const ex_Db&) {
  } catch (CException* e) {
    e->Delete();
  }
}

// Without a document no one passes the hint on, so the view handles it itself.
void YModelView::AnnounceToAll(long hint, void* data) {
  if (m_pBaseDoc == nullptr) {
    DispatchHint(hint, data);
    return;
  }
  try {
    m_pBaseDoc->UpdateAllViews(nullptr, hint, data);
  } catch (const ex_Db&) {
  } catch (CException* e) {
    e->Delete();
  }
}

// Measures the screen again and, if the factor has changed, rereads and repaints the
// representations. A screen 300 mm high with 1200 pixel rows gives 300 * 10 / 1200 = 2.5 units per
// pixel; a height of 0 rows keeps the old factor and avoids a division by zero.
BOOL YModelView::OnDeviceChange(UINT, DWORD_PTR) {
  float factor = m_fScreenFactor;
  {
    CClientDC dc(this);
    const int res = dc.GetDeviceCaps(VERTRES);
    if (res > 0) factor = static_cast<float>(dc.GetDeviceCaps(VERTSIZE) * 10.0 / res);
  }
  if (factor != m_fScreenFactor) {
    m_fScreenFactor = factor;
    for (YHasPlacingRep* rep : m_reps) {
      rep->UpdateFromDb(0x80);
      rep->UpdatePlacedItems(GetCenterTextAlign(), 0, nullptr);
    }
    InvalidateRect(nullptr, TRUE);
  }
  return static_cast<BOOL>(Default());
}
