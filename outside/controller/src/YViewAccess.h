// What the interactions read and announce around a view: its documents, the
// items' states and database objects, and coordinates.
#pragma once

#include <afxwin.h>
#include <doccore/IBaseDoc.h>
#include <modeldb.h>
#include <modeldoc/IModelDoc.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/IModelView.h>
#include <modelview/SelectionCodes.h>
#include <select/IRepresentationSelect.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>
#include <view/IBaseView.h>

#include <list>

namespace ctrl {

// The view's base document; no reference added (the view holds one).
IBaseDoc* BaseDocOf(IBaseView* view);
// Hint 5 to the document's other views, which mirror the selection.
void AnnounceSelection(IBaseView* view);
// Hint with the occurrence to every view of the document (a null sender).
void AnnounceItem(IBaseView* view, long hint, B_DbObject& occ);

BaseState StateOf(ISelectObject* item);
bool IsSelected(ISelectObject* item);
long ClassOf(ISelectObject* item);
// The item's database object; false when it has none.
bool DbObjectOf(ISelectObject* item, B_DbObject& out);

// A click on an item: Ctrl toggles it, Shift adds it, a plain click selects it
// alone; the other views hear of it.
void ClickSelect(IModelView* model, IBaseView* view, ISelectObject* item, UINT flags);

CPoint ToModel(IModelView* view, CPoint client);
// The selected occurrences of the view, in selection order (borrowed).
std::list<ISelectObject*> SelectionOf(IBaseView* view);

}  // namespace ctrl
