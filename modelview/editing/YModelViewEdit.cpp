// The model view's changes of the model: the document locks, new objects,
// free texts and connections, the default attribute texts, deleting the
// selection and the drawing order. Every change runs under locks 1 and 2 and
// one change bracket; what a refusal leaves half done is discarded and every
// view is told what the model holds.
#include <method/Method.h>
#include <method/MethodIds.h>
#include <modeldoc/UpdateHints.h>

#include <YResourceCache.h>
#include <YSymbol.h>

#include <algorithm>

#include "EditGuards.h"
#include "YModelCxnRep.h"
#include "YModelFFTRep.h"
#include "YModelObjRep.h"
#include "YModelTxtRep.h"
#include "YModelView.h"

namespace {

constexpr long kAttrName = 1;
constexpr long kAttrFreeText = 9;
constexpr int kCanvasLimit = 32700;
constexpr UINT kNewTextStringId = 33022;

// The shift that brings [x, x + w] into the canvas; the far edge wins.
int CanvasShift(int x, int w) {
  // At x = -30 and width 100 the shift is 30; at x = 32650 it is 32700 - 32750 = -50. An item
  // wider than the canvas therefore keeps its far edge at the limit and starts below zero.
  int shift = 0;
  if (x < 0) shift = -x;
  if (x + w > kCanvasLimit) shift = kCanvasLimit - (x + w);
  return shift;
}

// The font of the in-place editor: the database font at the view's zoom.
CFont* ZoomedFont(B_Font const& f, int zoom) {
  // Works on a copy of the font's data. Scaling keeps the sign of the height: -12 at zoom 150
  // becomes -18.
  bLogfont_t lf = f.Logfont();
  lf.lfHeight = MulDiv(lf.lfHeight, zoom, 100);
  CString face(f.FaceName().c_str());
  DWORD colour = lf.lfColor;
  return YResourceCache::GetFontPtr(face, lf, colour, 1.0f);
}

}  // namespace

// --- locks ------------------------------------------------------------------------------------

int YModelView::InitLock(DocLockType kind) {
  // A view without a base document cannot lock, which callers see as a refusal, so no change
  // starts there.
  if (m_pBaseDoc == nullptr) return 0;
  return m_pBaseDoc->Lock(kind, 0) != 0 ? 1 : 0;
}

void YModelView::ResetLock(DocLockType kind) {
  if (m_pBaseDoc != nullptr) m_pBaseDoc->Unlock(kind, 0);
}

// m_outer is set before kind 2 is asked for, so that a refusal there makes Release give back kind
// 1 and nothing else.
bool YChangeLocks::Take() {
  if (!m_view->InitLock(kDocLockChange)) return false;
  m_outer = true;
  if (!m_view->InitLock(kDocLockChangeInner)) {
    Release();
    return false;
  }
  m_inner = true;
  return true;
}

// Takes over the caller's kind 1 even when kind 2 is refused: Release then gives up both, and the
// caller must not unlock kind 1 again.
bool YChangeLocks::TakeInner(bool outerHeld) {
  m_outer = outerHeld;
  if (!m_view->InitLock(kDocLockChangeInner)) {
    Release();
    return false;
  }
  m_inner = true;
  return true;
}

void YChangeLocks::ReleaseInner() {
  if (m_inner) m_view->ResetLock(kDocLockChangeInner);
  m_inner = false;
}

// The flags make a second call do nothing, so an operation may release early and still leave the
// destructor to run.
void YChangeLocks::Release() {
  ReleaseInner();
  if (m_outer) m_view->ResetLock(kDocLockChange);
  m_outer = false;
}

// --- shared steps -------------------------------------------------------------------------------

void YModelView::Announce(long hint, B_DbObject const& occ, bool toSelfToo) {
  if (m_pBaseDoc == nullptr) return;
  // A local copy whose address goes out with the hint: it is valid during the call and must not be
  // kept by a receiver.
  B_DbObject data(occ);
  m_pBaseDoc->UpdateAllViews(toSelfToo ? nullptr : m_pBaseView, hint, &data);
}

// Unlinks a representation from the list and the graph but does not free it; that stays with the
// caller. A node takes its connections along, and those still listed are handed back through
// cxnsTakenOut so that they can be freed as well.
void YModelView::TakeOutRep(YHasPlacingRep* rep, std::list<YHasPlacingRep*>* cxnsTakenOut) {
  InvalidateLogical(rep->GetUpdateRect());
  m_reps.remove(rep);
  short kind = -1;
  void* elem = rep->GetGraphElem(kind);
  if (m_pGraph == nullptr || elem == nullptr) return;
  if (kind == 0) {
    auto* node = static_cast<YRepGraphNode*>(elem);
    // The edges are gathered into a list of their own first, because the loop removes them from
    // the graph as it goes.
    std::list<YRepGraphEdge*> edges;
    node->GetEdges(edges);
    for (YRepGraphEdge* e : edges) {
      YEdgeRepresentation* cxn = e->m_element;
      m_pGraph->RemoveEdge(e);
      if (cxn == nullptr) continue;
      // The representation outlives its edge for a while, so its pointer to the removed edge is
      // cleared.
      cxn->SetGraphElem(nullptr);
      // Only a listed connection is the view's to free; one that is not is
      // already on its way out (a selected connection deleted before its node).
      if (!m_reps.contains(cxn)) continue;
      InvalidateLogical(cxn->GetUpdateRect());
      m_reps.remove(cxn);
      if (cxnsTakenOut != nullptr) cxnsTakenOut->push_back(cxn);
    }
    static_cast<YNodeRepresentation*>(rep)->SetGraphElem(nullptr);
    m_pGraph->RemoveNode(node);
  } else if (kind == 1) {
    m_pGraph->RemoveEdge(static_cast<YRepGraphEdge*>(elem));
    static_cast<YEdgeRepresentation*>(rep)->SetGraphElem(nullptr);
  }
}

// Enters the node in the graph, made here if the view has none yet, and in the list, at its end
// and so on top. The returned rectangle is in client coordinates, normalized and one pixel larger
// on each side; NewNode and NewFFT place the editor by it.
CRect YModelView::ShowNewNode(YNodeRepresentation* rep) {
  if (m_pGraph == nullptr) m_pGraph = new YRepGraph;
  rep->SetGraphElem(m_pGraph->AddNode(rep));
  m_reps.push_back(rep);
  CRect client = rep->GetUpdateRect();
  TransformToClientKoords(client);
  client.NormalizeRect();
  client.InflateRect(1, 1);
  InvalidateClient(client);
  return client;
}

// Takes logical rectangles, while inflate counts client pixels since it is applied after the
// transformation. One union covers both the old and the new place of a moved item.
void YModelView::InvalidateUnion(CRect const& a, CRect const& b, int inflate) {
  CRect r;
  r.UnionRect(a, b);
  TransformToClientKoords(r);
  r.NormalizeRect();
  r.InflateRect(inflate, inflate);
  InvalidateClient(r);
}

// Closes the change bracket that a creation left open with KeepOpen, and clears m_pNewItemRep, the
// mark of an item still waiting for its name. It must run once per creation, which is why callers
// compare that mark after the editor returns.
void YModelView::CompleteNewItem(B_Occ& occ) {
  Announce(kHintItemNew, occ);
  if (m_pModelDoc) m_pModelDoc->EndChange();
  m_pNewItemRep = nullptr;
}

// --- new occurrences ----------------------------------------------------------------------------

void YModelView::NewNode(UINT symbol, POINT& point) {
  // Declared before the bracket and so destroyed after it: an early return cancels the change
  // while the locks are still held.
  YChangeLocks locks(this);
  if (!locks.Take()) return;
  YWaitCursor wait(this);
  if (m_pModelDoc == nullptr) return;
  YChangeBracket bracket(m_pModelDoc);
  IUnknown* method = m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr;
  if (method == nullptr) {
    bracket.End();  // nothing was created yet
    return;
  }
  CPoint p(point);
  TransformToModelKoords(p);
  YSymbol* sym = YSymbol::GetSymbolStatic(static_cast<long>(symbol), method);
  // The symbol is centred on the click: 400 x 200 at (1000, 500) starts at (800, 400). At (100,
  // 500) x would be -100, and CanvasShift moves it to 0.
  const int w = sym->m_nDefaultWidth, h = sym->m_nDefaultHeight;
  int x = p.x - w / 2, y = p.y - h / 2;
  x += CanvasShift(x, w);
  y += CanvasShift(y, h);

  YComRef<IModel> model(method, IID_IModel);
  SymbolRecord record{};
  if (model) model->GetSymbol(static_cast<long>(symbol), &record);
  B_ObjOcc occ;
  ObjOccPlacement placement{static_cast<int32_t>(symbol), x, y, w, h};
  // A refusal after the definition exists discards the whole creation:
  // committed, it would stand in the model shown by no view.
  if (m_pModelDoc->CreateObjOcc(occ, record.objType, &placement) != 0) return;
  bBrush_t brush = occ.Brush();
  brush[0] = 0;
  brush[1] = static_cast<int32_t>(sym->m_crFill);
  if (m_pModelDoc->SetObjOccBrush(occ, &brush) != 0) return;
  if (m_pModelDoc->SetObjOccShaded(occ, 0) != 0) return;
  // Places the texts of the attributes except the name, which is left to the editor below.
  CreateDefaultAttrOccs(occ);
  // The editor runs a message loop inside this call, so held locks would last as long as the user
  // types. The bracket does stay open: from here each way out must lead to CompleteNewItem or to
  // the end of the name editor.
  locks.Release();
  bracket.KeepOpen();

  YModelObjRep* rep = m_objProtos.empty() ? nullptr : m_objProtos.back()->CreateFromPrototype(occ);
  if (rep == nullptr) {
    CompleteNewItem(occ);
    return;
  }
  const CRect client = ShowNewNode(rep);

  m_nNewNamePlace = 5;
  // The name gets an editor only if the method has a row for exactly this symbol; unlike
  // CreateDefaultAttrOccs, there is no second try with symbol 0. Without a row the object is
  // complete as it stands.
  SymbolAttrDefaultRecord row{};
  if (!model || model->GetModelSymbolProps(record.objType, static_cast<long>(symbol), kAttrName, &row) != METH_FOUND) {
    CompleteNewItem(occ);
    return;
  }
  // Marks the item as waiting before the editor opens, because the editor's end message arrives
  // while RunNameEditor is still running.
  m_pNewItemRep = rep;
  m_nNewItemSymbol = static_cast<int32_t>(symbol);
  wait.End();

  CFont* font = nullptr;
  try {
    B_DbObject modelObj = m_pModelDoc->GetModel() ? *m_pModelDoc->GetModel() : B_DbObject();
    B_Database* db = modelObj.GetDb();
    B_Language language;
    if (db == nullptr || m_pDocContext->GetLanguage(language) != 0) throw ex_Db(ex_Db::StorageFailure, "no language");
    B_FontStyleSheet fss = B_KestRoot::GetKestRoot(*db, 0).GetDefaultFontStyleSheet(0);
    font = ZoomedFont(fss.GetDefaultFont(language, 0), GetAktZoom());
  } catch (const ex_Db&) {
    // Without the font the name cannot be edited; the object stays, named by nobody.
    CompleteNewItem(occ);
    return;
  }
  m_pNewNameFont = font;
  // The anchor goes to the edge or corner the place code names, and the box then grows away from
  // it. For a client rectangle (100, 50)-(300, 150), place 2 gives (200, 50) with the box above
  // it, and place 9 gives (300, 150) with the box below and to the right.
  CRect r = client;
  CPoint anchor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  const int hw = (r.right - r.left) / 2, hh = (r.bottom - r.top) / 2;
  int16_t place = static_cast<int16_t>(row.pass6);
  switch (place) {
    case 1: anchor.Offset(-hw, -hh); break;
    case 2: anchor.Offset(0, -hh); break;
    case 3: anchor.Offset(hw, -hh); break;
    case 4: anchor.Offset(-hw, 0); break;
    case 5: break;
    case 6: anchor.Offset(hw, 0); break;
    case 7: anchor.Offset(-hw, hh); break;
    case 8: anchor.Offset(0, hh); break;
    case 9: anchor.Offset(hw, hh); break;
    default: place = 5; break;
  }
  m_nNewNamePlace = place;
  m_ptNewNameAnchor = anchor;
  m_strNewItemName = record.name.Text() ? record.name.Text() : "";
  int maxChars = 0;
  YComRef<IAttr> attr(method, IID_IAttr);
  AttrTypeRecord type{};
  if (attr && attr->GetAttrType(kAttrName, &type) == METH_FOUND) maxChars = type.maxLength;
  // Returns after the editing is over, not when the box opens. On failure the mark is compared
  // first, so that an item completed meanwhile is not completed twice; rep is compared as a
  // pointer and not dereferenced.
  if (!RunNameEditor(anchor, font, maxChars, place, m_strNewItemName) && m_pNewItemRep == rep)
    CompleteNewItem(occ);  // the editor could not be opened: keep the object with its default texts
}

void YModelView::NewFFT(tagPOINT& point) {
  YChangeLocks locks(this);
  if (!locks.Take()) return;
  YWaitCursor wait(this);
  if (m_pModelDoc == nullptr) return;
  YChangeBracket bracket(m_pModelDoc);
  CPoint p(point);
  TransformToModelKoords(p);
  // The text starts 5 model units left of and above the click: (105, 205) gives (100, 200).
  p.Offset(-5, -5);
  B_FontStyleSheet fss;
  B_Font font;
  // A missing language leaves this false and the text is still created, just without an editor. A
  // database failure gives up before anything exists.
  bool haveFont = false;
  try {
    B_DbObject modelObj = m_pModelDoc->GetModel() ? *m_pModelDoc->GetModel() : B_DbObject();
    B_Database* db = modelObj.GetDb();
    if (db == nullptr) throw ex_Db(ex_Db::StorageFailure, "no database");
    fss = B_KestRoot::GetKestRoot(*db, 0).GetDefaultFontStyleSheet(0);
    B_Language language;
    if (m_pDocContext && m_pDocContext->GetLanguage(language) == 0) {
      font = fss.GetDefaultFont(language, 0);
      haveFont = true;
    }
  } catch (const ex_Db&) {
    bracket.End();  // nothing was created yet
    return;
  }
  B_TextOcc occ;
  if (m_pModelDoc->CreateTextOcc(occ, fss, p, 1) != 0) {
    bracket.End();
    return;
  }
  // As in NewNode, the locks go before the editor's message loop starts, while the bracket stays
  // open until the item is completed.
  locks.Release();
  bracket.KeepOpen();
  YModelFFTRep* rep = m_fftProtos.empty() ? nullptr : m_fftProtos.back()->CreateFromPrototype(occ);
  if (rep == nullptr) {
    CompleteNewItem(occ);
    return;
  }
  const CRect client = ShowNewNode(rep);
  m_pNewItemRep = rep;

  CFont* editFont = nullptr;
  if (haveFont) {
    try {
      editFont = ZoomedFont(font, GetAktZoom());
    } catch (const ex_Db&) {
      haveFont = false;
    }
  }
  wait.End();
  if (!haveFont) {
    CompleteNewItem(occ);
    return;
  }
  int maxChars = 0;
  // haveFont can be true only when m_pDocContext was present, so it needs no test here.
  YComRef<IAttr> attr(m_pDocContext->GetMethodUnknown(), IID_IAttr);
  AttrTypeRecord type{};
  if (attr && attr->GetAttrType(kAttrFreeText, &type) == METH_FOUND) maxChars = type.maxLength;
  CString text;
  // StartEdit selects the whole text, so the first key typed replaces this default.
  text.LoadString(kNewTextStringId);
  if (!RunNameEditor(client.TopLeft(), editFont, maxChars, 5, text) && m_pNewItemRep == rep) CompleteNewItem(occ);
}

// Blocks until the editing ends, since StartEdit runs its own loop. FALSE means that no editing
// took place, and the caller must then complete the item itself.
BOOL YModelView::RunNameEditor(CPoint anchor, CFont* font, int maxChars, short place, CString const& text) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  return m_directEdit.StartEdit(anchor, this, font, maxChars, place, text, 50);
}

// Shows a connection that already exists in the model; no lock is taken and no bracket opened
// here.
void YModelView::NewCxn(YModelObjRep* from, YModelObjRep* to, B_CxnOcc& occ) {
  YWaitCursor wait(this);
  if (m_cxnProtos.empty()) return;
  YModelCxnRep* rep = m_cxnProtos.back()->CreateFromPrototype(occ);
  rep->UpdateFromDb(0);
  m_reps.push_back(rep);
  if (m_pGraph == nullptr) m_pGraph = new YRepGraph;
  // The ends are found by comparing representation pointers, so from and to must be the very
  // objects entered in this view's graph.
  YRepGraphNode *fromNode = nullptr, *toNode = nullptr;
  for (GraphNodeBase* base : m_pGraph->m_nodes) {
    auto* node = static_cast<YRepGraphNode*>(base);
    if (node->m_element == from) fromNode = node;
    if (node->m_element == to) toNode = node;
    if (fromNode && toNode) break;
  }
  if (fromNode == nullptr || toNode == nullptr) return;
  rep->SetGraphElem(m_pGraph->AddEdge(rep, fromNode, toNode));
  Announce(kHintItemNew, occ);
  CRect r = rep->GetBoundingRect();
  r.InflateRect(10, 10);
  InvalidateLogical(r);
}

// The caller must hold kind 1 on entry and has lost it on return, whatever the result.
BOOL YModelView::SetNewEdgeListWithLock(YEdgeRepresentation* rep, std::list<CPoint>& points) {
  YWaitCursor wait(this);
  YChangeLocks locks(this);
  if (rep == nullptr) {
    // The guard has not taken over kind 1 yet, so its destructor would not release it; this path
    // does so by hand.
    ResetLock(kDocLockChange);
    return FALSE;
  }
  auto* cxn = dynamic_cast<YCxnOccRepresentation*>(rep);
  // Taken before UpdateFromDb changes the shape, or the old line could not be included in the
  // repaint.
  const CRect before = rep->GetBoundingRect();
  if (!locks.TakeInner(true)) return FALSE;
  if (cxn == nullptr || m_pModelDoc == nullptr) return FALSE;
  ostk::list<CPoint> pts(points.begin(), points.end());
  if (m_pModelDoc->SetCxnOccPoints(cxn->GetOcc(), pts) != 0) return FALSE;
  rep->UpdateFromDb(0x800);
  // Kind 2 is given back before the other views are told; kind 1 stays held until the return.
  locks.ReleaseInner();
  Announce(kHintItemChanged, cxn->GetOcc());
  InvalidateUnion(before, rep->GetBoundingRect(), 10);
  return TRUE;
}

// --- default attribute texts ----------------------------------------------------------------------

void YModelView::CreateDefaultAttrOccs(B_Occ& occ) {
  // Creates a text for each allocated attribute type that has a placement row in the method.
  // Missing interfaces or a database failure leave the item without default texts and report
  // nothing to the caller.
  if (!occ.IsValid() || m_pModelDoc == nullptr || m_pDocContext == nullptr) return;
  IUnknown* method = m_pDocContext->GetMethodUnknown();
  YComRef<IAttr> attr(method, IID_IAttr);
  if (!attr) return;
  B_FontStyleSheet fss;
  long cls = 0, type = 0;
  try {
    B_DbObject modelObj = m_pModelDoc->GetModel() ? *m_pModelDoc->GetModel() : B_DbObject();
    B_Database* db = modelObj.GetDb();
    if (db == nullptr) return;
    fss = B_KestRoot::GetKestRoot(*db, 0).GetDefaultFontStyleSheet(0);
    cls = occ.ClassID();
    type = occ.TypeNum();
  } catch (const ex_Db&) {
    return;
  }
  AttrOccPlacement placement{0, 0, 1};
  ostk::list<long> attrTypes;
  // The placement is shared by all the texts; only its place code changes from one to the next.
  auto create = [&](long attrType, int32_t place) {
    placement.place = static_cast<int16_t>(place);
    B_AttrOcc out;
    m_pModelDoc->CreateAttrOcc(out, attrType, occ, fss, &placement);  // a refused text does not stop the others
  };
  if (cls == kClsObjOcc) {
    YComRef<IModel> model(method, IID_IModel);
    B_ObjOcc obj;
    if (!model || !obj.transform(occ)) return;
    const long symbol = obj.SymbolNum();
    if (attr->GetAttrAllocs(10009, type, &attrTypes) != METH_FOUND || attrTypes.empty()) return;
    for (long a : attrTypes) {
      if (a == kAttrName) continue;
      // The row of the symbol itself comes first, then the one stored for symbol 0 of the same
      // type. With neither, the attribute gets no text.
      SymbolAttrDefaultRecord row{};
      if (model->GetModelSymbolProps(type, symbol, a, &row) != METH_FOUND &&
          model->GetModelSymbolProps(type, 0, a, &row) != METH_FOUND)
        continue;
      create(a, row.pass6);
    }
  } else if (cls == kClsCxnOcc) {
    YComRef<ICxn> cxn(method, IID_ICxn);
    B_CxnOcc c;
    if (!cxn || !c.transform(occ)) return;
    if (attr->GetAttrAllocs(10008, type, &attrTypes) != METH_FOUND || attrTypes.empty()) return;
    // No type is skipped here, unlike for objects: a connection's name is placed too if it has a
    // row.
    for (long a : attrTypes) {
      CxnAuxRecord row{};
      if (cxn->GetCxnAuxRows(type, a, &row) != METH_FOUND) continue;
      create(a, row.pass3);
    }
  }
}

// --- deleting the selection -----------------------------------------------------------------------

BOOL YModelView::DeleteSelectedItems() {
  // It may point to an item that is freed below, so it is cleared before anything else.
  m_pPressedItem = nullptr;
  if (m_selection.empty()) return TRUE;
  YChangeLocks locks(this);
  if (!locks.Take()) return FALSE;
  YWaitCursor wait(this);
  if (m_pModelDoc == nullptr) return FALSE;
  YChangeBracket bracket(m_pModelDoc);
  // Each removed representation lands in exactly one of the two lists and is freed once. With an
  // object and its connection c1 selected but c2 not, c1 and the object go to takenOut and c2 to
  // cxnsByNode.
  std::list<YHasPlacingRep*> takenOut;    // representations out of the view, by this call
  std::list<YHasPlacingRep*> cxnsByNode;  // unselected connections that left with their node

  auto refused = [&] {
    // The model keeps every occurrence, so every view is rebuilt from it;
    // ours clears its selection and graph, and what this call took out of
    // the list is ours to free.
    bracket.Cancel();
    // The rebuild takes the document locks itself: held here, it would find
    // them taken and leave every view empty.
    locks.Release();
    Announce(kHintRebuild, B_DbObject(), true);
    // Freed after the rebuild, because until then m_selection still points to these
    // representations.
    for (YHasPlacingRep* rep : takenOut) DestroyRep(rep);
    for (YHasPlacingRep* rep : cxnsByNode) DestroyRep(rep);
    return FALSE;
  };
  auto remove = [&](YHasPlacingRep* rep, B_DbObject const& obj) {
    Announce(kHintItemChanged3, obj);
    TakeOutRep(rep, &cxnsByNode);
    takenOut.push_back(rep);
  };

  // Connections go before nodes: each leaves the graph with its edge, so a node deleted later no
  // longer finds it among its own edges. The class is compared exactly, so objects of derived
  // classes do not match.
  for (YHasPlacingRep* rep : m_selection) {
    if (rep->GetRuntimeClass() != RUNTIME_CLASS(YModelCxnRep)) continue;
    B_CxnOcc occ = static_cast<YModelCxnRep*>(rep)->GetOcc();
    if (m_pModelDoc->DeleteCxnOcc(occ) != 0) return refused();
    remove(rep, occ);
  }
  for (YHasPlacingRep* rep : m_selection) {
    CRuntimeClass* cls = rep->GetRuntimeClass();
    if (cls == RUNTIME_CLASS(YModelObjRep)) {
      B_ObjOcc occ = static_cast<YModelObjRep*>(rep)->GetOcc();
      if (m_pModelDoc->DeleteObjOcc(occ) != 0) return refused();
      remove(rep, occ);
    } else if (cls == RUNTIME_CLASS(YModelFFTRep)) {
      B_TextOcc occ = static_cast<YModelFFTRep*>(rep)->GetOcc();
      if (m_pModelDoc->DeleteTextOcc(occ) != 0) return refused();
      remove(rep, occ);
    }
  }
  // What left the view is freed; a selected item of a kind not deleted here
  // stays in the view, only deselected.
  std::list<YHasPlacingRep*> selected;
  // Emptied before the freeing starts, so that the view's selection holds no pointer to a
  // destroyed item.
  selected.swap(m_selection);
  for (YHasPlacingRep* rep : selected) {
    if (std::find(takenOut.begin(), takenOut.end(), rep) == takenOut.end()) {
      rep->SetBaseState(bsNormal);
      continue;
    }
    DestroyRep(rep);
  }
  // Connections that left through their node and were not selected.
  for (YHasPlacingRep* rep : cxnsByNode) DestroyRep(rep);
  CRect r;
  GetUpdateSelRect(r);
  InvalidateClient(r);
  UpdateSelectionRect();
  // Commits all the deletions as one change. On the refused path the bracket was already
  // cancelled, which makes its destructor do nothing.
  bracket.End();
  return TRUE;
}

// --- drawing order --------------------------------------------------------------------------------

void YModelView::ChangeObjHierarchy(int mode) {
  // Moves just the first selected item. m_reps is in drawing order, so its front lies at the
  // bottom of the picture and its end on top.
  if (m_selection.empty()) return;
  YHasPlacingRep* rep = m_selection.front();
  auto at = m_reps.find(rep);
  if (at == m_reps.end()) return;
  {
    // The inner scope gives the locks back before the repaint is asked for.
    YChangeLocks locks(this);
    if (locks.Take()) {
      B_DbObject held;
      B_Occ occ;
      ISelectDbObject* sel = rep->GetSafeSelectDbObject();
      if (sel == nullptr || sel->GetDbObject(held) != 0 || !occ.transform(held)) return;
      if (m_pModelDoc != nullptr) {
        // The list follows only what the model has recorded, so the two orders stay the same.
        switch (mode) {
          case 1:
            if (m_pModelDoc->SendOccToBack(occ) == 0) {
              m_reps.erase(at);
              m_reps.push_front(rep);
            }
            break;
          case 2:
            if (m_pModelDoc->BringOccToFront(occ) == 0) {
              m_reps.erase(at);
              m_reps.push_back(rep);
            }
            break;
          case 3:
            // The neighbour is found before the erase, as at is unusable after it. Moving C in A B
            // C D inserts it before B: A C B D. For the first item the model is still asked, but
            // the list stays as it is.
            if (m_pModelDoc->SendOccBackward(occ) == 0 && at != m_reps.begin()) {
              auto before = std::prev(at);
              m_reps.erase(at);
              m_reps.insert(before, rep);
            }
            break;
          case 4:
            if (m_pModelDoc->BringOccForward(occ) == 0 && std::next(at) != m_reps.end()) {
              // Insertion goes before a position, so stepping over one neighbour needs the
              // position two further on. Moving B in A B C D inserts it before D: A C B D. If C
              // were the last item, the position would be the end of the list, which is valid for
              // an insert.
              auto after = std::next(at, 2);
              m_reps.erase(at);
              m_reps.insert(after, rep);
            }
            break;
          default:
            break;
        }
      }
    }
  }
  CRect r;
  GetUpdateSelRect(r);
  InvalidateClient(r);
}
