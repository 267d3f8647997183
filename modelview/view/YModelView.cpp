#include "YModelView.h"

#include <method/Method.h>
#include <method/MethodIds.h>

#include <unordered_map>
#include <vector>

#include "YModelComObjRep.h"
#include "YModelCxnRep.h"
#include "YModelFFTRep.h"
#include "YModelObjRep.h"
#include "YModelTxtRep.h"

IMPLEMENT_DYNCREATE(YModelView, YEditorView)

namespace {

constexpr long kKindObj = 10009;
constexpr long kKindCxn = 10008;
constexpr long kKindText = 10012;
constexpr long kKindComObj = 10010;

// Whatever way the build leaves, the document lock of kind 0, IAttr and the
// wait cursor are given back: a lock left behind would refuse every later one.
class BuildGuard {
 public:
  explicit BuildGuard(YModelView* view) : m_view(view) { m_view->BeginWaitCursor(); }
  ~BuildGuard() {
    if (m_attr) m_attr->Release();
    if (m_locked) m_doc->Unlock(kDocLockGraph, 0);
    m_view->EndWaitCursor();
  }
  BuildGuard(const BuildGuard&) = delete;
  BuildGuard& operator=(const BuildGuard&) = delete;
  bool Lock(IBaseDoc* doc) {
    m_doc = doc;
    m_locked = doc != nullptr && doc->Lock(kDocLockGraph, 0) != 0;
    return m_locked;
  }
  IAttr* m_attr = nullptr;

 private:
  YModelView* m_view;
  IBaseDoc* m_doc = nullptr;
  bool m_locked = false;
};

}  // namespace

YModelView::YModelView() { m_nMode = 1; }

YModelView::~YModelView() {
  DeleteGraph();
  DeletePrototypes();
}

void YModelView::CreateRepPrototypes() {
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  B_Model model;
  if (m_pModelDoc && m_pModelDoc->GetModel()) model = *m_pModelDoc->GetModel();
  m_objProtos.push_back(new YModelObjRep(this, method, m_pModelDoc));
  m_cxnProtos.push_back(new YModelCxnRep(this, method, m_pModelDoc));
  m_txtProtos.push_back(new YModelTxtRep(this, method, m_pModelDoc, m_fScreenFactor, model));
  m_fftProtos.push_back(new YModelFFTRep(this, m_pModelDoc));
  m_comObjProtos.push_back(new YModelComObjRep(this, m_pModelDoc, dynamic_cast<COleDocument*>(m_pDocument)));
}

void YModelView::DeletePrototypes() {
  for (auto* p : m_objProtos) delete p;
  for (auto* p : m_cxnProtos) delete p;
  for (auto* p : m_txtProtos) delete p;
  for (auto* p : m_fftProtos) delete p;
  for (auto* p : m_comObjProtos) delete p;
  m_comObjProtos.clear();
  m_objProtos.clear();
  m_cxnProtos.clear();
  m_txtProtos.clear();
  m_fftProtos.clear();
}

void YModelView::DeleteGraph() {
  // Representations that stand only in the list (a connection whose ends are
  // not both shown) are freed here too, not only those of graph elements.
  std::vector<YHasPlacingRep*> listOnly;
  for (YHasPlacingRep* rep : m_reps) {
    short kind = 0;
    if (rep->GetGraphElem(kind) == nullptr) listOnly.push_back(rep);
  }
  m_selection.clear();
  m_reps.clear();
  for (YHasPlacingRep* rep : listOnly) delete rep;
  if (m_pGraph == nullptr) return;
  for (GraphNodeBase* n : m_pGraph->m_nodes) delete static_cast<YRepGraphNode*>(n)->m_element;
  for (GraphNodeBase* n : m_pGraph->m_auxNodes) delete static_cast<YRepGraphNode*>(n)->m_element;
  for (GraphEdgeBase* e : m_pGraph->m_edges) delete static_cast<YRepGraphEdge*>(e)->m_element;
  for (GraphEdgeBase* e : m_pGraph->m_auxEdges) delete static_cast<YRepGraphEdge*>(e)->m_element;
  m_pGraph->DeleteAll();
}

void YModelView::ConvertGraph() {
  BuildGuard guard(this);
  if (!m_selection.empty()) ClearSelectedReps();
  if (m_pGraph != nullptr)
    DeleteGraph();
  else {
    DeleteGraph();  // list-only representations of an earlier build
    m_pGraph = new YRepGraph;
  }
  if (!guard.Lock(m_pBaseDoc)) return;
  if (m_pModelDoc == nullptr) return;
  ostk::list<B_DbObject> objects;
  m_pModelDoc->GetModelObjects(objects);
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  if (method == nullptr || FAILED(method->QueryInterface(IID_IAttr, reinterpret_cast<void**>(&guard.m_attr))))
    return;

  const short centreAlign = GetCenterTextAlign();
  for (const B_DbObject& obj : objects) {
    YHasPlacingRep* rep = nullptr;
    long kind = 0;
    B_Occ occ;
    B_ComObjOcc comObj;
    B_ObjOcc objOcc;
    B_CxnOcc cxnOcc;
    B_TextOcc textOcc;
    if (comObj.transform(obj)) {
      if (m_comObjProtos.empty()) continue;
      auto* r = m_comObjProtos.back()->CreateFromPrototype(comObj);
      r->SetGraphElem(m_pGraph->AddNode(r));
      rep = r;
      kind = kKindComObj;
      occ = comObj;
    } else if (objOcc.transform(obj) && !m_objProtos.empty()) {
      auto* r = m_objProtos.back()->CreateFromPrototype(objOcc);
      r->SetGraphElem(m_pGraph->AddNode(r));
      rep = r;
      kind = kKindObj;
      occ = objOcc;
    } else if (cxnOcc.transform(obj) && !m_cxnProtos.empty()) {
      rep = m_cxnProtos.back()->CreateFromPrototype(cxnOcc);
      kind = kKindCxn;
      occ = cxnOcc;
    } else if (textOcc.transform(obj) && !m_fftProtos.empty()) {
      auto* r = m_fftProtos.back()->CreateFromPrototype(textOcc);
      r->SetGraphElem(m_pGraph->AddNode(r));
      rep = r;
      kind = kKindText;
      occ = textOcc;
    } else {
      continue;
    }
    m_reps.push_back(rep);
    std::list<B_AttrOcc> attrs;
    occ.GetAttrOccs(attrs, 0);
    if (attrs.empty() || m_txtProtos.empty()) continue;
    const long type = occ.TypeNum();
    for (B_AttrOcc& attr : attrs) {
      if (guard.m_attr->IsAttrInFilter(kind, type, attr.AttrTypeNum()) == 0)
        rep->NewPlacedItem(m_txtProtos.back()->CreateFromPrototype(&attr));
    }
    rep->UpdatePlacedItems(centreAlign, 0, nullptr);
  }

  // The object nodes by occurrence, the first in node order for each, so
  // joining the connections costs one look-up per end instead of a walk.
  std::unordered_map<uint32_t, YRepGraphNode*> nodeOf;
  for (GraphNodeBase* base : m_pGraph->m_nodes) {
    auto* node = static_cast<YRepGraphNode*>(base);
    if (auto* obj = dynamic_cast<YModelObjRep*>(node->m_element)) nodeOf.emplace(obj->GetOcc().GetOID().Value(), node);
  }
  for (YHasPlacingRep* rep : m_reps) {
    ISelectObject* sel = rep->GetSafeSelectObject();
    if (sel == nullptr || sel->GetClassID() != kClsCxnOcc) continue;
    auto* cxn = dynamic_cast<YModelCxnRep*>(rep);
    if (cxn == nullptr) continue;
    B_ObjOcc source, target;
    try {
      B_DbObject held;
      B_CxnOcc occ;
      if (rep->GetSafeSelectDbObject()->GetDbObject(held) != 0 || !occ.transform(held)) continue;
      source = occ.Source(0);
      target = occ.Target(0);
    } catch (const ex_Db&) {
      continue;
    }
    auto from = nodeOf.find(source.GetOID().Value()), to = nodeOf.find(target.GetOID().Value());
    if (from != nodeOf.end() && to != nodeOf.end())
      cxn->SetGraphElem(m_pGraph->AddEdge(cxn, from->second, to->second));
  }
  if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}
