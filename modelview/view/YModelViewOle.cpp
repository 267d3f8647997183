#include "YModelViewOle.h"

#include <afxodlgs.h>
#include <afxolecont.h>
#include <afxres.h>
#include <objbase.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include <YOleClientItem.h>
#include <YOleDoc.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/ModelViewNotify.h>

#include "YModelComObjRep.h"
#include "YModelView.h"
#include "YModelViewGuards.h"

namespace mvole {
namespace {

constexpr UINT kArchiveBuffer = 4096;
constexpr UINT kGrowBy = 1024;
constexpr long kVerbShow = -1;
constexpr long kVerbOpen = -2;
constexpr long kVerbPrimary = 0;
// Natural size of an object whose server reports no extent, in model units.
constexpr int kDefaultWidth = 350, kDefaultHeight = 200;
// The tool-bar notification codes: an in-place session ended, or began.
constexpr int kToolbarsRestore = 1005, kToolbarsSave = 1006;

COleDocument* OleDocOf(YModelView* view) { return dynamic_cast<COleDocument*>(view->GetDocument()); }

// The representation behind the item when it is exactly an embedded object.
YModelComObjRep* ComObjOf(ISelectObject* item) {
  if (item == nullptr) return nullptr;
  void* p = nullptr;
  if (item->QueryInterface(IID_IRepresentationSelect, &p) != S_OK || p == nullptr) return nullptr;
  auto* sel = static_cast<IRepresentationSelect*>(p);
  CObject* rep = sel->GetRepresentation();
  sel->Release();
  if (rep == nullptr || typeid(*rep) != typeid(YModelComObjRep)) return nullptr;
  return static_cast<YModelComObjRep*>(rep);
}

std::vector<BYTE> Serialized(COleClientItem& item) {
  CMemFile file(kGrowBy);
  {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    item.Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Where the new object lands: the visible top-left corner, with the object's
// natural size when its server reports one.
CRect Placement(YModelView* view, COleClientItem& item) {
  CSize extent;
  if (item.GetCachedExtent(&extent, DVASPECT_CONTENT) && extent.cx > 0 && extent.cy > 0) {
    CClientDC dc(view);
    dc.HIMETRICtoDP(&extent);
    CRect r(0, 0, extent.cx, extent.cy);
    view->TransformToModelKoords(r);
    r.NormalizeRect();
    return r;
  }
  CPoint origin(0, 0);
  view->TransformToModelKoords(origin);
  return CRect(origin, CSize(kDefaultWidth, kDefaultHeight));
}

// Takes a representation that the model does not back out of the view again.
void Drop(YModelView* view, YModelComObjRep* rep) {
  view->m_reps.remove(rep);
  short kind = -1;
  void* elem = rep->GetGraphElem(kind);
  if (elem != nullptr && kind == 0 && view->m_pGraph != nullptr) {
    view->m_pGraph->RemoveNode(static_cast<YRepGraphNode*>(elem));
    rep->SetGraphElem(nullptr);
  }
  view->DestroyRep(rep);
}

bool IsOpen(COleClientItem* item) {
  if (item == nullptr) return false;
  const UINT state = item->GetItemState();
  return state == COleClientItem::openState || state == COleClientItem::activeState ||
         state == COleClientItem::activeUIState;
}

bool InPlace(COleClientItem* item) {
  const UINT state = item != nullptr ? item->GetItemState() : 0;
  return state == COleClientItem::activeState || state == COleClientItem::activeUIState;
}

std::vector<YModelComObjRep*> ComObjReps(YModelView* view) {
  std::vector<YModelComObjRep*> out;
  for (YHasPlacingRep* rep : view->m_reps)
    if (typeid(*rep) == typeid(YModelComObjRep)) out.push_back(static_cast<YModelComObjRep*>(rep));
  return out;
}

bool HasOtherViews(YModelView* view) {
  CDocument* doc = view->GetDocument();
  if (doc == nullptr) return false;
  POSITION pos = doc->GetFirstViewPosition();
  while (pos != nullptr)
    if (doc->GetNextView(pos) != view) return true;
  return false;
}

// The document of the view when it is the OLE document of a model (a class of
// the plug-in, known here by its name).
YOleDoc* ModelOleDocOf(YModelView* view) {
  CDocument* doc = view->GetDocument();
  CRuntimeClass* cls = CRuntimeClass::FromName("YOleDoc");
  return doc != nullptr && cls != nullptr && doc->IsKindOf(cls) ? static_cast<YOleDoc*>(doc) : nullptr;
}

// The view's own representation of the item, or null.
YModelComObjRep* RepOfItem(YModelView* view, YOleClientItem* item) {
  if (item == nullptr || item->m_pRepresentation == nullptr) return nullptr;
  for (YModelComObjRep* rep : ComObjReps(view))
    if (static_cast<YOleItemRepresentation*>(rep) == item->m_pRepresentation) return rep;
  return nullptr;
}

void InvalidateModel(YModelView* view, CRect area) {
  if (view->GetSafeHwnd() == nullptr) return;
  view->TransformToClientKoords(area);
  area.NormalizeRect();
  view->InvalidateRect(area, TRUE);
}

void NotifyToolbars(YModelView* view, int code) {
  YToolbarNotifyIA notify(code);
  view->NotifyIA(&notify);
}

}  // namespace

LRESULT SessionStarted(YModelView* view) {
  view->ClearSelectedReps();
  if (IsInplaceActive(view) != 0) NotifyToolbars(view, kToolbarsSave);
  return 1;
}

LRESULT ItemChanged(YModelView* view) {
  YOleDoc* doc = ModelOleDocOf(view);
  YModelComObjRep* rep = doc != nullptr ? RepOfItem(view, doc->GetChangedItem()) : nullptr;
  if (rep != nullptr) InvalidateModel(view, rep->GetBoundingRect());
  return 1;
}

LRESULT SessionEnded(YModelView* view) {
  if (IsInplaceActive(view) == 0) NotifyToolbars(view, kToolbarsRestore);
  YOleDoc* doc = ModelOleDocOf(view);
  YModelComObjRep* rep = doc != nullptr ? RepOfItem(view, doc->GetUpdateItem()) : nullptr;
  if (rep == nullptr) return 1;
  B_ComObjDef def;
  try {
    def = rep->GetOcc().ComObjDef(0);
  } catch (const ex_Db&) {
    return 1;  // the occurrence is gone: nothing to reload
  }
  view->AnnounceToAll(kHintOleChanged, &def);
  // The announcement may have rebuilt the view: select only what is still there.
  if (rep == RepOfItem(view, doc->GetUpdateItem())) view->AddSelectedRep(rep->GetSafeSelectObject());
  return 1;
}

void ComObjChange(YModelView* view, void* definition) {
  if (definition == nullptr) return;
  const B_OID oid = static_cast<B_ComObjDef*>(definition)->GetOID();
  for (YModelComObjRep* rep : ComObjReps(view)) {
    B_ComObjDef held;
    try {
      held = rep->GetOcc().ComObjDef(0);
    } catch (const ex_Db&) {
      continue;
    }
    if (!(held.GetOID() == oid)) continue;
    rep->UpdateFromDb(0x20);
    InvalidateModel(view, rep->GetBoundingRect());
  }
}

bool IsItemSelected(const YModelView* view, const CObject* item) {
  if (item == nullptr) return false;
  for (YHasPlacingRep* rep : view->m_selection)
    if (typeid(*rep) == typeid(YModelComObjRep) && static_cast<YModelComObjRep*>(rep)->GetClientItem() == item)
      return true;
  return false;
}

long CloseServer(YModelView* view) {
  YModelComObjRep* rep = nullptr;
  for (YModelComObjRep* r : ComObjReps(view))
    if (InPlace(r->GetClientItem())) rep = r;
  if (rep == nullptr) return 0;
  // The items of the view are the OLE document plug-in's (made by name).
  auto* item = static_cast<YOleClientItem*>(rep->GetClientItem());
  const CRect rect = item->m_rectLogical;
  B_ComObjOcc occ = rep->GetOcc();
  {
    mvguard::DocLock lock1(view->m_pBaseDoc, kDocLockChange);
    mvguard::DocLock lock2(view->m_pBaseDoc, kDocLockChangeInner);
    if (lock1 && lock2) {
      mvguard::ChangeBracket change(view->m_pModelDoc);
      if (view->m_pModelDoc->SetComObjOccPosition(occ, rect.TopLeft()) == 0 &&
          view->m_pModelDoc->SetComObjOccSize(occ, rect.Size()) == 0)
        change.Commit();
    }
    CRect area = rep->GetUpdateRect();
    view->TransformToClientKoords(area);
    if (view->GetSafeHwnd() != nullptr) view->InvalidateRect(area, TRUE);
    rep->UpdateFromDb(0x10000);
  }
  item->Close(OLECLOSE_SAVEIFDIRTY);
  item->OnChange(OLE_CLOSED, 0);
  return 0;
}

void CloseOpenObjects(YModelView* view) {
  const bool others = HasOtherViews(view);
  for (YModelComObjRep* rep : ComObjReps(view)) {
    auto* item = static_cast<YOleClientItem*>(rep->GetClientItem());
    if (!IsOpen(item)) continue;
    if (others) {
      mvguard::DocLock lock1(view->m_pBaseDoc, kDocLockChange);
      mvguard::DocLock lock2(view->m_pBaseDoc, kDocLockChangeInner);
      if (lock1 && lock2) {
        mvguard::ChangeBracket change(view->m_pModelDoc);
        if (rep->StoreToDb(0x20) != 0) change.Commit();
      }
    }
    item->m_bClosing = TRUE;
    item->Close(OLECLOSE_SAVEIFDIRTY);
  }
}

long StartServer(YModelView* view, ISelectObject* item) {
  YModelComObjRep* rep = ComObjOf(item);
  if (rep == nullptr || std::find(view->m_reps.begin(), view->m_reps.end(), rep) == view->m_reps.end()) return 0;
  COleClientItem* client = rep->GetClientItem();
  if (client == nullptr) return 0;
  mvguard::WaitCursor wait(view);
  // The server shows the object where the view has it.
  CRuntimeClass* itemClass = CRuntimeClass::FromName("YOleClientItem");  // the plug-in's, known by name
  if (itemClass != nullptr && client->IsKindOf(itemClass))
    static_cast<YOleClientItem*>(client)->m_rectLogical = rep->GetBoundingRect();
  const long verb = GetKeyState(VK_CONTROL) < 0 ? kVerbOpen : kVerbPrimary;
  client->DoVerb(verb, view, nullptr);
  return static_cast<long>(client->GetItemState());
}

namespace {

// Stores a made object as a new occurrence and shows it. The locks are taken
// here and given back on return; the change is the caller's, open on return.
// Null when a lock or the model refused.
YModelComObjRep* StoreNewObject(YModelView* view, std::unique_ptr<mvguard::ChangeBracket>& change,
                                std::vector<BYTE> const& bytes,
                                CRect const& rect) {
  mvguard::DocLock lock1(view->m_pBaseDoc, kDocLockChange);
  if (!lock1) return nullptr;
  mvguard::DocLock lock2(view->m_pBaseDoc, kDocLockChangeInner);
  if (!lock2) return nullptr;
  change = std::make_unique<mvguard::ChangeBracket>(view->m_pModelDoc);
  B_ComObjOcc occ;
  if (view->m_pModelDoc->CreateComObjOcc(occ, bytes.data(), static_cast<long>(bytes.size()), rect.Size(),
                                         rect.TopLeft(), 1) != 0)
    return nullptr;  // the caller's bracket is aborted on the way out
  if (view->m_pGraph == nullptr) view->m_pGraph = new YRepGraph;
  YModelComObjRep* rep = view->m_comObjProtos.back()->CreateFromPrototype(occ);
  view->m_reps.push_back(rep);
  rep->SetGraphElem(view->m_pGraph->AddNode(rep));
  return rep;
}

// A new object made in a temporary item of the document: where it lands and
// its stored form. The item goes before the model is asked for anything.
template <class Make>
bool MakeObject(YModelView* view, Make make, CRect& rect, std::vector<BYTE>& bytes) {
  COleClientItem item(OleDocOf(view));
  if (!make(item)) return false;
  rect = Placement(view, item);
  bytes = Serialized(item);
  item.Release(OLECLOSE_NOSAVE);
  return true;
}

bool CanInsert(YModelView* view) {
  return OleDocOf(view) != nullptr && view->m_pModelDoc != nullptr && !view->m_comObjProtos.empty();
}

}  // namespace

long InsertStaticOleItem(YModelView* view, const char16_t* classId) {
  if (classId == nullptr || !CanInsert(view)) return 0;
  CLSID clsid;
  if (FAILED(CLSIDFromString(classId, &clsid))) return 0;
  mvguard::WaitCursor wait(view);
  std::vector<BYTE> bytes;
  CRect rect;
  if (!MakeObject(view, [&](COleClientItem& item) { return item.CreateNewItem(clsid); }, rect, bytes)) return 0;
  std::unique_ptr<mvguard::ChangeBracket> change;
  YModelComObjRep* rep = StoreNewObject(view, change, bytes, rect);
  if (rep == nullptr) return 0;
  COleClientItem* client = rep->GetClientItem();
  if (client == nullptr || !client->DoVerb(kVerbShow, view, nullptr)) {
    change->Abort();
    Drop(view, rep);
    return 0;
  }
  change->Commit();
  return 1;
}

long InsertObject(YModelView* view) {
  if (!CanInsert(view)) return 0;
  COleInsertDialog dialog(IOF_SELECTCREATENEW, nullptr);
  if (dialog.DoModal() != IDOK) return 0;
  mvguard::WaitCursor wait(view);
  std::vector<BYTE> bytes;
  CRect rect;
  if (!MakeObject(view, [&](COleClientItem& item) { return dialog.CreateItem(&item); }, rect, bytes))
    AfxThrowMemoryException();
  std::unique_ptr<mvguard::ChangeBracket> change;
  YModelComObjRep* rep = StoreNewObject(view, change, bytes, rect);
  if (rep == nullptr) return 0;
  // Committed before the server runs: a session may last long and the view
  // or the document may close first; the server's edits reach the
  // definition when the session ends.
  change->Commit();
  InvalidateModel(view, rect);
  COleClientItem* client = rep->GetClientItem();
  if (dialog.GetSelectionType() == COleInsertDialog::createNewItem && client != nullptr)
    client->DoVerb(kVerbShow, view, nullptr);
  return 0;
}

long UpdateVerbMenu(YModelView* view, CCmdUI* cmdUI) {
  if (cmdUI == nullptr) return 0;
  if (cmdUI->m_pMenu == nullptr || cmdUI->m_pParentMenu == nullptr) return 1;
  COleClientItem* item = nullptr;
  int count = 0;
  for (YHasPlacingRep* rep : view->m_selection) {
    if (typeid(*rep) != typeid(YModelComObjRep)) {
      cmdUI->Enable(FALSE);
      return 0;
    }
    item = static_cast<YModelComObjRep*>(rep)->GetClientItem();
    ++count;
  }
  if (count != 1 || item == nullptr || item->GetType() == OT_STATIC) {
    cmdUI->Enable(FALSE);
    return 0;
  }
  AFX_CMDHANDLERINFO info{};
  const UINT convert = view->OnCmdMsg(ID_OLE_EDIT_CONVERT, CN_COMMAND, nullptr, &info) ? ID_OLE_EDIT_CONVERT : 0;
  AfxOleSetEditMenu(item, cmdUI->m_pMenu, cmdUI->m_nIndex, ID_OLE_VERB_FIRST, ID_OLE_VERB_LAST, convert);
  return 1;
}

long IsInplaceActive(YModelView* view) {
  COleDocument* doc = OleDocOf(view);
  if (doc == nullptr) return 0;
  POSITION pos = doc->GetStartPosition();
  while (pos != nullptr) {
    COleClientItem* item = doc->GetNextClientItem(pos);
    if (item == nullptr) continue;
    const UINT state = item->GetItemState();
    if (state == COleClientItem::activeState || state == COleClientItem::activeUIState) return 1;
  }
  return 0;
}

}  // namespace mvole

LRESULT YModelView::OnDecrementUpdateCount(WPARAM, LPARAM) { return mvole::SessionEnded(this); }
LRESULT YModelView::OnIncrementUpdateCount(WPARAM, LPARAM) { return mvole::SessionStarted(this); }
LRESULT YModelView::OnChangeItem(WPARAM, LPARAM) { return mvole::ItemChanged(this); }
