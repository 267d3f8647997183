/*
 * Turns a document's model into a picture of representations, held in a list and a graph, and
 * takes it down again without leaving pointers into it. OnInitialUpdate fetches the document's
 * interfaces, then reads settings, makes prototypes and calls ConvertGraph, which clones those
 * prototypes for the occurrences found. The mouse, selection and text editor state points into the
 * same representations, so ForgetRep or DeleteGraph must clear it before they are freed.
 * DeferDestroy puts a deletion off to a posted message, and OnDestroy frees what is still waiting.
 */
#include "YModelView.h"

#include <YRasteredTracker.h>
#include <YRegistry.h>
#include <doccore/DocCoreIds.h>
#include <method/Method.h>
#include <method/MethodIds.h>
#include <modelview/ModelViewNotify.h>
#include <modelview/SelectionCodes.h>
#include <objbase.h>
#include <plausi/IPlausi.h>
#include <plausi/PlausiIds.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "YModelComObjRep.h"
#include "YModelViewOle.h"
#include "YModelCxnRep.h"
#include "YModelFFTRep.h"
#include "YModelObjRep.h"
#include "YModelSelect.h"
#include "YModelTxtRep.h"
#include "YModelViewMessages.h"

IMPLEMENT_DYNCREATE(YModelView, YEditorView)

float YModelView::m_fScreenFactor = 1.0f;
// Nonzero until the first view has measured the screen; the factor is static, so later views reuse
// it.
int YModelView::m_bFactorCalc = 1;

BEGIN_MESSAGE_MAP(YModelView, YEditorView)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_CONTEXTMENU()
  ON_WM_DESTROY()
  ON_WM_KILLFOCUS()
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_DEVICECHANGE()
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_MESSAGE(WM_DIRECTEDIT_END, OnEditFinish)
  ON_MESSAGE(kMsgFreeDeferred, OnFreeDeferred)
  ON_MESSAGE(WM_DECREMENTUPDATECOUNT, OnDecrementUpdateCount)
  ON_MESSAGE(WM_INCREMENTUPDATECOUNT, OnIncrementUpdateCount)
  ON_MESSAGE(WM_CHANGEITEM, OnChangeItem)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(YModelView, YEditorView)
  INTERFACE_PART(YModelView, IID_IBaseView, BaseView)
  INTERFACE_PART(YModelView, IID_IModelView, ModelView)
  INTERFACE_PART(YModelView, IID_IViewSelection, ViewSelection)
END_INTERFACE_MAP()

namespace {

// Kinds that ConvertGraph passes to IsAttrInFilter, chosen by the sort of occurrence a
// representation was made from.
constexpr long kKindObj = 10009;
constexpr long kKindCxn = 10008;
constexpr long kKindText = 10012;
constexpr const char* kProfile = "KEST-Atrium";
constexpr const char* kSection = "ModelApp";
constexpr long kKindComObj = 10010;

// Whatever way the build leaves, the document lock of kind 0, IAttr and the
// wait cursor are given back: a lock left behind would refuse every later one.
class BuildGuard {
 public:
  explicit BuildGuard(YModelView* view) : m_view(view) { m_view->BeginWaitCursor(); }
  ~BuildGuard() {
    // IAttr is given back before the document is unlocked, and both happen on each early return of
    // ConvertGraph as well as on an exception.
    if (m_attr) m_attr->Release();
    if (m_locked) m_doc->Unlock(kDocLockGraph, 0);
    m_view->EndWaitCursor();
  }
  BuildGuard(const BuildGuard&) = delete;
  BuildGuard& operator=(const BuildGuard&) = delete;
  bool Lock(IBaseDoc* doc) {
    m_doc = doc;
    // Lock answers nonzero when granted. Only then may the destructor unlock, or it would give
    // back a lock this build never had.
    m_locked = doc != nullptr && doc->Lock(kDocLockGraph, 0) != 0;
    return m_locked;
  }
  IAttr* m_attr = nullptr;

 private:
  YModelView* m_view;
  IBaseDoc* m_doc = nullptr;
  bool m_locked = false;
};

template <class I>
void ReleaseAndClear(I*& p) {
  // Clearing the pointer makes a second call harmless and lets later null tests see that the
  // interface is gone.
  if (p != nullptr) p->Release();
  p = nullptr;
}

}  // namespace

YModelView::YModelView() {
  m_nObjDefFormat = RegisterClipboardFormat("ObjDef");
  m_bOverviewMode = YRegistry::GetProfileInt(kProfile, kSection, "WithOverview", 0) != 0;
  m_nMode = kModeNormal;
  m_nEdgeCreateDelay = YRegistry::GetProfileInt(kProfile, kSection, "EdgeCreateTimer", 500);
}

YModelView::~YModelView() {
  // Goes first, while the members that ForgetRep compares and clears still describe the picture.
  FreeDeferred();
  // A view whose window never existed (or was never initialised) still owns these.
  DeleteGraph();
  DestroyRepPrototypes();
  delete m_pModelSelect;
  m_pModelSelect = nullptr;
}

BOOL YModelView::PreCreateWindow(CREATESTRUCT& cs) { return YEditorView::PreCreateWindow(cs); }

int YModelView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  void* own = nullptr;
  if (ExternalQueryInterface(&IID_IBaseView, &own) == S_OK) m_pBaseView = static_cast<IBaseView*>(own);
  // Registering a drop target needs the window handle, so it happens here and is undone in
  // OnDestroy.
  m_bDropRegistered = m_dropTarget.Register(this);
  return 0;
}

void YModelView::OnInitialUpdate() {
  Init(GetDocument(), "ZNVMod");
  void* p = nullptr;
  // An interface the document does not answer stays null, and the steps below test for that. Each
  // one obtained holds a reference that OnDestroy releases.
  if (m_pBaseDoc != nullptr) {
    if (m_pBaseDoc->QueryInterface(IID_IModelDoc, &p) == S_OK) m_pModelDoc = static_cast<IModelDoc*>(p);
    p = nullptr;
    if (m_pBaseDoc->QueryInterface(IID_IDocExtra, &p) == S_OK) m_pDocExtra = static_cast<IUnknown*>(p);
    p = nullptr;
    if (m_pBaseDoc->QueryInterface(IID_IDocContext, &p) == S_OK) m_pDocContext = static_cast<IDocContext*>(p);
  }
  // Deleting the earlier item first keeps a repeated initial update from leaking it.
  delete m_pModelSelect;
  m_pModelSelect = new YModelSelect(m_pModelDoc != nullptr ? m_pModelDoc->GetModel() : nullptr);

  CLSID clsid;
  p = nullptr;
  // The checker is optional: if its class is not registered or cannot be created, m_pPlausi stays
  // null and the view opens without it.
  if (SUCCEEDED(CLSIDFromProgID(u"Kest.PlausiCheck.4", &clsid)) &&
      SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlausi, &p)))
    m_pPlausi = static_cast<IPlausi*>(p);

  if (m_bFactorCalc) {
    m_bFactorCalc = 0;
    CClientDC dc(this);
    const int res = dc.GetDeviceCaps(VERTRES);
    // Tenths of a millimetre per pixel: a screen 300 mm high with 1200 rows gives 300 * 10 / 1200
    // = 2.5. A height of zero keeps the default of 1.
    if (res > 0) m_fScreenFactor = static_cast<float>(dc.GetDeviceCaps(VERTSIZE) * 10.0 / res);
  }
  ReadModelSettings();
  // Must follow the screen factor, which the text prototype receives, and precede ConvertGraph,
  // which skips occurrences whose prototype list is empty.
  CreateRepPrototypes();
  ConvertGraph();
  YZoomView::OnInitialUpdate();
}

void YModelView::ReadModelSettings() {
  B_Model* model = m_pModelDoc != nullptr ? m_pModelDoc->GetModel() : nullptr;
  if (model == nullptr) return;
  try {
    // Any of these reads may throw, so their order decides what survives: if Grid() fails, the
    // connection and grid flags are already set, while grid width, scalings, alignment and colour
    // keep their defaults.
    m_bOrthogonalCxns = model->DiagonalCxns();
    m_bUseGrid = model->UseGrid();
    m_bShowGrid = m_bUseGrid;
    m_nGrid = static_cast<UINT>(model->Grid());
    m_nPrintScaling = SaneScale(model->PrintScale());
    m_nCenterTextAlign = static_cast<short>(model->AttrHandling());
    m_crBackground = model->BgColor();
    m_nZoom = SaneScale(model->Scale());
  } catch (const ex_Db&) {
    // the settings read so far stay, the rest keep their defaults
  }
}

void YModelView::CreateRepPrototypes() {
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  B_Model model;
  // Without a model the text prototype is given an empty B_Model, so its constructor needs no null
  // case.
  if (m_pModelDoc && m_pModelDoc->GetModel()) model = *m_pModelDoc->GetModel();
  m_objProtos.push_back(new YModelObjRep(this, method, m_pModelDoc));
  m_cxnProtos.push_back(new YModelCxnRep(this, method, m_pModelDoc));
  m_txtProtos.push_back(new YModelTxtRep(this, method, m_pModelDoc, m_fScreenFactor, model));
  m_fftProtos.push_back(new YModelFFTRep(this, m_pModelDoc));
  // The cast yields null when the document is not a COleDocument.
  m_comObjProtos.push_back(new YModelComObjRep(this, m_pModelDoc, dynamic_cast<COleDocument*>(m_pDocument)));
}

void YModelView::DestroyRepPrototypes() {
  auto drain = [](auto& list) {
    while (!list.empty()) {
      auto* p = list.front();
      // The entry leaves the list before its object is deleted, so the list never holds a dangling
      // pointer.
      list.pop_front();
      delete p;
    }
  };
  drain(m_objProtos);
  drain(m_cxnProtos);
  drain(m_comObjProtos);
  drain(m_txtProtos);
  drain(m_fftProtos);
}

void YModelView::OnDraw(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  clip.NormalizeRect();  // logical units may run upwards
  // Works only after normalising: a rectangle with top 100 and bottom 20 counts as empty to
  // IsRectEmpty and would never be painted.
  if (clip.IsRectEmpty()) return;
  if (m_bDragOver) {
    YDragDropNotifyIA notify(clip);
    NotifyIA(&notify);
  }
  if (m_nMode == kModeRubberLines) DrawRubberLines(m_rubberPoints, 1);
  YEditorView::OnDraw(pDC);
}

void YModelView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  if (!activate) {
    YKillFocusNotifyIA notify;
    NotifyIA(&notify);
  }
  // A deactivation that names no successor is not passed to ActivateView, though the items have
  // already been told that focus is lost.
  if (activate || activated != nullptr) ActivateView(activate);
  CView::OnActivateView(activate, activated, deactivated);
}

BOOL YModelView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  if (!YEditorView::OnScrollBy(sizeScroll, bDoScroll)) return FALSE;
  // With bDoScroll FALSE the caller only asks whether scrolling is possible, so nothing is
  // repainted.
  if (!bDoScroll) return TRUE;
  UpdateWindow();
  return TRUE;
}

BOOL YModelView::IsSelected(const CObject* item) const {
  return mvole::IsItemSelected(this, item) ? TRUE : FALSE;
}

void YModelView::WriteZoom() {
  B_Model* model = m_pModelDoc != nullptr ? m_pModelDoc->GetModel() : nullptr;
  if (model == nullptr) return;
  try {
    // ReadModelSettings takes the zoom from this same value when the model is next opened.
    model->Scale(static_cast<short>(GetAktZoom()));
  } catch (const ex_Db&) {
    // not stored; the view keeps its zoom
  }
}

BOOL YModelView::GetMousePos(CPoint& out) {
  POINT p;
  if (!::GetCursorPos(&p)) return FALSE;
  // The point goes from screen to client to model coordinates; `out` is written only at the end,
  // so a failure leaves it alone.
  CPoint c(p);
  ScreenToClient(&c);
  TransformToModelKoords(c);
  out = c;
  return TRUE;
}

void YModelView::GetHDC(HDC& out) {
  CDC* dc = GetDC();
  out = nullptr;
  if (dc == nullptr) return;
  // Gives the context the view's mapping before its handle goes out. Nothing here releases it, so
  // it is still held when the caller receives it.
  OnPrepareDC(dc, nullptr);
  out = dc->GetSafeHdc();
}

void YModelView::OnDestroy() {
  mvole::CloseOpenObjects(this);
  m_dropTarget.Revoke();
  m_bDropRegistered = FALSE;
  // A posted kMsgFreeDeferred could no longer arrive once the window is gone, so waiting
  // representations are freed now.
  FreeDeferred();
  m_directEdit.CancelEdit();
  // The prototypes were made with m_pModelDoc and the method, so they go before the document's
  // interfaces are released.
  DestroyRepPrototypes();
  CView::OnDestroy();
  ReleaseAndClear(m_pModelDoc);
  ReleaseAndClear(m_pDocContext);
  ReleaseAndClear(m_pDocExtra);
  ReleaseAndClear(m_pPlausi);
  DeleteGraph();
  Done();
}

LRESULT YModelView::OnCommandHelp(WPARAM, LPARAM lParam) {
  LONG context = 0;
  if (lParam != 0) {
    context = static_cast<LONG>(lParam);
  } else if (m_nPreviewMode) {
    context = 0x20C90;
  } else {
    // A set, so one entry means that the whole selection is of one type, however many items it
    // has.
    ostk::set<long> types;
    QuerySelectedTypes(types);
    auto has = [&](long c) { return types.count(c) != 0; };
    if (types.size() == 1) {
      switch (*types.begin()) {
        case kSelCxnOcc: context = 0x20C8C; break;
        case kSelObjOcc: {
          ostk::list<ISelectObject*> objs;
          QuerySelectedObjects(kSelObjOcc, kSelObjOcc, objs);
          context = objs.size() > 1 ? 0x20C91 : objs.size() == 1 ? 0x20C8A : 0x20C8C;
          // The query hands out counted references, so they are released once the number of
          // objects has chosen the topic.
          for (ISelectObject* o : objs) o->Release();
          break;
        }
        case kSelComObjOcc: context = 0x20C8B; break;
        case kSelFreeTextOcc: context = 0x20C8E; break;
        default: context = 0x20C8D; break;
      }
    } else if (has(kSelObjOcc) && has(kSelCxnOcc)) {
      // Tested before the other pairs, so a selection of objects, connections and free texts
      // together also lands here.
      context = 0x20C8F;
    } else if (has(kSelObjOcc) && has(kSelFreeTextOcc)) {
      context = 0x20C8A;
    } else if (has(kSelCxnOcc) && has(kSelFreeTextOcc)) {
      context = 0x20C8C;
    } else {
      // An empty set of types ends here too.
      context = 0x20C8D;
    }
  }
  return CommandHelp(context);
}

int YModelView::TrackerHandleSize() const {
  YRasteredTracker* t = GetTracker();
  return t != nullptr ? t->m_nHandleSize : 0;
}

void YModelView::InvalidateModelRect(CRect area) {
  if (!area.IsRectEmpty()) InvalidateLogical(area);
}

void YModelView::DeleteGraph() {
  // Representations that stand only in the list (a connection whose ends are
  // not both shown) are freed here too, not only those of graph elements.
  // Everything goes: every pointer the view keeps into the picture goes with it.
  m_pButtonDownItem = m_pDwellItem = m_pPressedAttrText = m_pPressedItem = nullptr;
  m_nButtonDownHit = 0;
  m_bEdgeCreateArmed = 0;
  m_pNewItemRep = nullptr;
  // The editor is cancelled before its text is freed, since finishing the edit later would write
  // into a deleted representation.
  if (m_pEditTxtRep != nullptr) {
    m_directEdit.CancelEdit();
    m_pEditTxtRep = nullptr;
  }
  std::vector<YHasPlacingRep*> listOnly;
  for (YHasPlacingRep* rep : m_reps) {
    short kind = 0;
    // Representations with a graph element are deleted through that element further down; keeping
    // the two groups apart deletes each one once.
    if (rep->GetGraphElem(kind) == nullptr) listOnly.push_back(rep);
    ForgetPlacedItemsOf(rep);
  }
  if (!m_selection.empty()) {
    m_selection.clear();
    UpdateSelectionRect();
  }
  // Emptied before the deletions, so nothing that walks the list meanwhile meets a freed
  // representation.
  m_reps.clear();
  for (YHasPlacingRep* rep : listOnly) delete rep;
  if (m_pGraph == nullptr) return;
  for (GraphNodeBase* n : m_pGraph->m_nodes) delete static_cast<YRepGraphNode*>(n)->m_element;
  for (GraphNodeBase* n : m_pGraph->m_auxNodes) delete static_cast<YRepGraphNode*>(n)->m_element;
  for (GraphEdgeBase* e : m_pGraph->m_edges) delete static_cast<YRepGraphEdge*>(e)->m_element;
  for (GraphEdgeBase* e : m_pGraph->m_auxEdges) delete static_cast<YRepGraphEdge*>(e)->m_element;
  // Comes last because the loops above read m_element from the nodes and edges. The graph object
  // itself stays, and ConvertGraph fills it again.
  m_pGraph->DeleteAll();
}

long YModelView::CheckerLocale(B_Language const& language) {
  const uint32_t id = language.GetOID().Value();
  // Asking for language 7 twice reads the locale once and then returns the stored value. An id of
  // 0 identifies nothing, so it is read on each call.
  if (id == 0 || id != m_nLocaleLanguage) {
    m_lLocale = language.LocaleId();
    m_nLocaleLanguage = id;
  }
  return m_lLocale;
}

void YModelView::ConvertGraph() {
  BuildGuard guard(this);
  m_nLocaleLanguage = 0;  // read again once per build
  if (!m_selection.empty()) ClearSelectedReps();
  if (m_pGraph != nullptr)
    DeleteGraph();
  else {
    DeleteGraph();  // list-only representations of an earlier build
    m_pGraph = new YRepGraph;
  }
  // The old picture is already gone here, so a refused lock leaves the view empty rather than
  // showing outdated items.
  if (!guard.Lock(m_pBaseDoc)) return;
  if (m_pModelDoc == nullptr) return;
  ostk::list<B_DbObject> objects;
  m_pModelDoc->GetModelObjects(objects);
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  if (method == nullptr || FAILED(method->QueryInterface(IID_IAttr, reinterpret_cast<void**>(&guard.m_attr))))
    return;

  const short centreAlign = GetCenterTextAlign();
  // One device context of the window, prepared once, lays out every text of
  // the build: without it each representation would make one of its own.
  // (A representation lays its texts out once more when it is first drawn;
  // without a window nothing is laid out.)
  std::optional<CClientDC> layoutDC;
  if (GetSafeHwnd() != nullptr) {
    layoutDC.emplace(this);
    OnPrepareDC(&*layoutDC, nullptr);
  }
  // The object nodes by occurrence, the first in node order for each, sorted
  // once every object has its node, so joining the connections costs a
  // search by halving per end, and no allocation per object.
  std::vector<std::pair<uint32_t, YRepGraphNode*>> nodeOf;
  std::vector<YModelCxnRep*> cxns;
  nodeOf.reserve(objects.size());
  for (const B_DbObject& obj : objects) {
    YHasPlacingRep* rep = nullptr;
    long kind = 0;
    B_Occ occ;
    B_ComObjOcc comObj;
    B_ObjOcc objOcc;
    B_CxnOcc cxnOcc;
    B_TextOcc textOcc;
    // The first conversion that succeeds decides the kind, so an object that converts to several
    // is taken by the earliest branch.
    if (comObj.transform(obj)) {
      if (m_comObjProtos.empty()) continue;
      auto* r = m_comObjProtos.back()->CreateFromPrototype(comObj);
      r->SetGraphElem(m_pGraph->AddNode(r));
      rep = r;
      kind = kKindComObj;
      occ = comObj;
    } else if (objOcc.transform(obj) && !m_objProtos.empty()) {
      auto* r = m_objProtos.back()->CreateFromPrototype(objOcc);
      YRepGraphNode* node = m_pGraph->AddNode(r);
      r->SetGraphElem(node);
      nodeOf.emplace_back(objOcc.GetOID().Value(), node);
      rep = r;
      kind = kKindObj;
      occ = objOcc;
    } else if (cxnOcc.transform(obj) && !m_cxnProtos.empty()) {
      YModelCxnRep* r = m_cxnProtos.back()->CreateFromPrototype(cxnOcc);
      // The edge has to wait: an end may come later in the object list and have no node yet.
      cxns.push_back(r);
      rep = r;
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
      // Zero means the filter lets the attribute through; for other answers no text is made.
      if (guard.m_attr->IsAttrInFilter(kind, type, attr.AttrTypeNum()) == 0)
        rep->NewPlacedItem(m_txtProtos.back()->CreateFromPrototype(&attr));
    }
    if (!layoutDC) {
      // Without a window the texts are still attached, but there is no context to lay them out
      // with.
      rep->UpdatePlacedItems(centreAlign, 0, nullptr);
      continue;
    }
    // Each representation meets the context as a fresh one would be: the
    // fonts its texts select stay with it.
    const int saved = layoutDC->SaveDC();
    rep->UpdatePlacedItems(centreAlign, 0, &*layoutDC);
    layoutDC->RestoreDC(saved);
  }

  // Stable, so duplicates keep node order: (7,a), (3,b), (7,c) become (3,b), (7,a), (7,c). Looking
  // up 7 finds a; looking up 5 also stops at 7, fails the equality test and gives null.
  std::stable_sort(nodeOf.begin(), nodeOf.end(),
                   [](auto const& a, auto const& b) { return a.first < b.first; });
  auto nodeFor = [&nodeOf](uint32_t oid) -> YRepGraphNode* {
    auto it = std::lower_bound(nodeOf.begin(), nodeOf.end(), oid,
                               [](auto const& e, uint32_t id) { return e.first < id; });
    return it != nodeOf.end() && it->first == oid ? it->second : nullptr;
  };
  for (YModelCxnRep* cxn : cxns) {
    if (cxn->GetOcc().ClassID() != kClsCxnOcc) continue;
    // The ends were read when the representation was made, a moment ago.
    uint32_t sourceId = 0, targetId = 0;
    if (!cxn->GetEndIds(sourceId, targetId)) {
      try {
        B_CxnOcc& occ = cxn->GetOcc();
        sourceId = occ.Source(0).GetOID().Value();
        targetId = occ.Target(0).GetOID().Value();
      } catch (const ex_Db&) {
        // A connection whose ends cannot be read stays in m_reps without an edge.
        continue;
      }
    }
    YRepGraphNode *from = nodeFor(sourceId), *to = nodeFor(targetId);
    // Both ends need a node. Otherwise the connection has no graph element, and DeleteGraph later
    // frees it from the list.
    if (from != nullptr && to != nullptr) cxn->SetGraphElem(m_pGraph->AddEdge(cxn, from, to));
  }
  if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}

// --- forgetting and destroying representations -------------------------------------------------

void YModelView::ForgetRep(YHasPlacingRep* rep, bool placedOnly) {
  if (rep == nullptr) return;
  auto forgetItem = [this](ISelectObject* item) {
    // Without this test a null item would match an empty m_pButtonDownItem and reset the hit code
    // for nothing.
    if (item == nullptr) return;
    if (m_pButtonDownItem == item) {
      m_pButtonDownItem = nullptr;
      m_nButtonDownHit = 0;
    }
    if (m_pDwellItem == item) {
      m_pDwellItem = nullptr;
      m_bEdgeCreateArmed = 0;
    }
    if (m_pPressedAttrText == item) m_pPressedAttrText = nullptr;
    if (m_pPressedItem == item) m_pPressedItem = nullptr;
  };
  // Texts have select objects of their own, so a press or dwell may point at one of them rather
  // than at the representation.
  for (auto& [place, orders] : rep->GetPlacedItems()) {
    for (auto& [order, text] : orders) {
      forgetItem(text->GetSafeSelectObject());
      // Both sides are compared as YRepresentation pointers, since the edited text and the placed
      // item are held as different types.
      if (m_pEditTxtRep != nullptr && static_cast<YRepresentation*>(m_pEditTxtRep) == text) {
        // the text the name editor would write into goes away: nothing is written
        m_directEdit.CancelEdit();
        m_pEditTxtRep = nullptr;
      }
    }
  }
  ForgetPlacedItemsOf(rep);
  // With placedOnly the representation itself lives on; just the references to its texts are
  // dropped.
  if (placedOnly) return;
  forgetItem(rep->GetSafeSelectObject());
  if (m_pNewItemRep == rep) m_pNewItemRep = nullptr;
  ForgetRepresentation(rep);
}

void YModelView::DestroyRep(YHasPlacingRep* rep) {
  // Must come before the delete, because forgetting calls the representation to list its texts and
  // select object.
  ForgetRep(rep);
  delete rep;
}

void YModelView::DeferDestroy(YHasPlacingRep* rep) {
  m_deferred.push_back(rep);
  if (!m_bDeferredPosted && GetSafeHwnd() != nullptr) {
    // One message serves the whole batch. If posting fails the flag stays false, so the next call
    // tries again, and OnDestroy or the destructor frees the rest.
    m_bDeferredPosted = PostMessage(kMsgFreeDeferred, 0, 0) != FALSE;
  }
}

void YModelView::FreeDeferred() {
  std::vector<YHasPlacingRep*> doomed;
  // Swapping first leaves m_deferred empty and, with the flag cleared, lets a representation
  // deferred during these deletions start a new batch instead of changing the list being walked.
  doomed.swap(m_deferred);
  m_bDeferredPosted = false;
  for (YHasPlacingRep* rep : doomed) DestroyRep(rep);
}

LRESULT YModelView::OnFreeDeferred(WPARAM, LPARAM) {
  FreeDeferred();
  return 0;
}

// --- notifications ------------------------------------------------------------------------------

void YModelView::StopNewObjIA() {
  YSelectNotifyIA notify(kNotifyNewObjectEnd);
  NotifyIA(&notify);
  // The cursor is reset after the items have heard that placing a new object has ended;
  // StopNewCxnIA sends its notice without touching the cursor.
  ChangeCursor(LoadCursor(nullptr, IDC_ARROW));
}

void YModelView::StopNewCxnIA() {
  YSelectNotifyIA notify(kNotifyNewCxnEnd);
  NotifyIA(&notify);
}
