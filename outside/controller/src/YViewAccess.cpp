/*
 * Stateless helpers shared by the interactions. Interfaces are queried through YRef, which drops
 * the added reference on return; an item without the interface gives a default state, false or an
 * empty list.
 */
#include "YViewAccess.h"

#include <modelview/IViewSelection.h>
#include <modelview/SelectionCodes.h>

#include "YRef.h"

namespace ctrl {

IBaseDoc* BaseDocOf(IBaseView* view) { return view ? view->GetBaseDoc() : nullptr; }

void AnnounceSelection(IBaseView* view) {
  // The view goes in twice, as the sender to leave out and as the payload that tells the others
  // whose selection changed.
  if (IBaseDoc* doc = BaseDocOf(view)) doc->UpdateAllViews(view, 5, view);
}

void AnnounceItem(IBaseView* view, long hint, B_DbObject& occ) {
  if (IBaseDoc* doc = BaseDocOf(view)) doc->UpdateAllViews(nullptr, hint, &occ);
}

BaseState StateOf(ISelectObject* item) {
  YRef<IRepresentationSelect> rep(item, IID_IRepresentationSelect);
  return rep ? rep->GetBaseState() : BaseState{};
}

bool IsSelected(ISelectObject* item) { return item && StateOf(item) == bsSelected; }

long ClassOf(ISelectObject* item) { return item ? item->GetClassID() : 0; }

bool DbObjectOf(ISelectObject* item, B_DbObject& out) {
  YRef<ISelectDbObject> db(item, IID_ISelectDbObject);
  return db && db->GetDbObject(out) == 0 && out.IsValid();
}

void ClickSelect(IModelView* model, IBaseView* view, ISelectObject* item, UINT flags) {
  if (flags & MK_CONTROL) {
    // The removal doubles as the test: when it reports nothing removed, the item was not selected
    // and is added.
    if (!model->RemoveSelectedRep(item)) model->AddSelectedRep(item);
  } else if (flags & MK_SHIFT) {
    model->AddSelectedRep(item);
  } else {
    model->ClearSelectedReps();
    model->AddSelectedRep(item);
  }
  AnnounceSelection(view);
}

CPoint ToModel(IModelView* view, CPoint client) {
  // The point is a copy converted in place, so the caller keeps its client coordinates.
  view->TransformToModelKoords(client, nullptr);
  return client;
}

std::list<ISelectObject*> SelectionOf(IBaseView* view) {
  std::list<ISelectObject*> out;
  YRef<IViewSelection> selection(view, IID_IViewSelection);
  if (!selection) return out;
  ostk::list<ISelectObject*> items;
  selection->QuerySelectedObjects(kSelCxnOcc, kSelFreeTextOcc, items);
  // The view owns its items; they stay valid for the gesture without our references.
  for (ISelectObject* item : items) {
    // The class range is checked again for each item. Release must follow for skipped items too,
    // as the query handed out a reference with each.
    if (ClassOf(item) >= kSelCxnOcc && ClassOf(item) <= kSelFreeTextOcc) out.push_back(item);
    item->Release();
  }
  return out;
}

}  // namespace ctrl
