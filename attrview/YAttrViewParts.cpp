// The attribute view's COM interface parts. Most IAttrView slots act on the
// active control: without one they call nothing and answer the failure value.
#include <select/ISelectObject.h>

#include "YAttrView.h"

// Implements the interface parts through which other components query and steer the view. A slot
// recovers the outer view from the address of its part, then forwards to a view method or to the
// active tab's control. BOOL results become 0 for success and 1 for failure, while slots that
// fetch a value hand it on unchanged. The macro below sends reference counting and interface
// queries to the outer object, so the three parts share one count and one identity.
#define KEST_ATTR_IUNKNOWN(part)                                                  \
  STDMETHODIMP_(ULONG) YAttrView::X##part::AddRef() {                             \
    METHOD_PROLOGUE(YAttrView, part)                                              \
    return pThis->ExternalAddRef();                                               \
  }                                                                               \
  STDMETHODIMP_(ULONG) YAttrView::X##part::Release() {                            \
    METHOD_PROLOGUE(YAttrView, part)                                              \
    return pThis->ExternalRelease();                                              \
  }                                                                               \
  STDMETHODIMP YAttrView::X##part::QueryInterface(REFIID iid, LPVOID* ppvObj) {   \
    METHOD_PROLOGUE(YAttrView, part)                                              \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));    \
  }

// Each part needs its own copies of the three methods, because the distance from the part back to
// the view differs from part to part.
KEST_ATTR_IUNKNOWN(BaseView)
KEST_ATTR_IUNKNOWN(ViewSelection)
KEST_ATTR_IUNKNOWN(AttrView)

namespace {
// Reported in place of the tab's own kind when the selection is an attribute definition rather
// than items.
constexpr long kAttrDefKind = -20001;
}

// --- IBaseView ------------------------------------------------------------------------------------

STDMETHODIMP_(IBaseDoc*) YAttrView::XBaseView::GetBaseDoc() {
  // The pointer goes out without an added reference, so a caller that keeps it has to add its own.
  METHOD_PROLOGUE(YAttrView, BaseView)
  return pThis->m_pBaseDoc;
}
// An update this view sent itself is dropped, so that its own change is not applied a second time.
// The answer is 0 either way, and the sender cannot tell whether the hint was used.
STDMETHODIMP_(long) YAttrView::XBaseView::Update(IBaseView* sender, long hint, void* data) {
  METHOD_PROLOGUE(YAttrView, BaseView)
  if (sender != pThis->m_pBaseView) pThis->Update(static_cast<unsigned>(hint), data);
  return 0;
}
STDMETHODIMP_(UINT) YAttrView::XBaseView::GetResourceID() {
  METHOD_PROLOGUE(YAttrView, BaseView)
  return pThis->m_nResourceID;
}
STDMETHODIMP_(long) YAttrView::XBaseView::Close() {
  METHOD_PROLOGUE(YAttrView, BaseView)
  pThis->YViewMixin::Close();
  return 0;
}
// The kind tells the caller what the list holds. With attrDef 0 and rows 2 it is the tab's kind
// and the list is filled by QuerySelectedItems; with attrDef 1 and rows 2 it is -20001 and
// QuerySelectedAttrDef fills the list. The early exits with 1 leave both outputs untouched.
STDMETHODIMP_(long) YAttrView::XBaseView::QuerySelection(long* kind, ostk::list<ISelectObject*>* items) {
  METHOD_PROLOGUE(YAttrView, BaseView)
  const YItemKey* key = pThis->ActiveKey();
  // ActiveKey answers null without an active control, so a key that passes this test has a
  // container to follow.
  if (key == nullptr || !key->container->m_ctrl.HasSelection()) return 1;
  // The result of GetSelectionState is not looked at. Starting from zero makes a call that writes
  // nothing count as no rows, which ends in the answer 1.
  long attrDef = 0, rows = 0;
  key->container->m_ctrl.GetSelectionState(&attrDef, &rows);
  if (rows == 0) return 1;
  if (attrDef == 0) {
    *kind = key->kind;
    return pThis->QuerySelectedItems(*items);
  }
  *kind = kAttrDefKind;
  return pThis->QuerySelectedAttrDef(*items);
}
// Decides the kind without collecting objects. No rows counts as an attribute definition here, so
// this can answer 0 where QuerySelection, which insists on rows, answers 1. The kind is written
// only on success: a caller's 5 is still 5 after an answer of 1.
STDMETHODIMP_(long) YAttrView::XBaseView::QuerySelectionType(long* kind) {
  METHOD_PROLOGUE(YAttrView, BaseView)
  const YItemKey* key = pThis->ActiveKey();
  if (key == nullptr || !key->container->m_ctrl.HasSelection()) return 1;
  long attrDef = 0, rows = 0;
  key->container->m_ctrl.GetSelectionState(&attrDef, &rows);
  *kind = attrDef != 0 || rows == 0 ? kAttrDefKind : key->kind;
  return 0;
}

// --- IViewSelection -------------------------------------------------------------------------------

STDMETHODIMP_(long) YAttrView::XViewSelection::QuerySelectedTypes(ostk::set<long>& types) {
  METHOD_PROLOGUE(YAttrView, ViewSelection)
  const YItemKey* key = pThis->ActiveKey();
  if (key == nullptr || !key->container->m_ctrl.HasSelection()) return 1;
  // Adds at most one kind per call, since only the active tab is asked and a tab has a single
  // kind. It is the tab's kind even when an attribute definition is selected.
  types.insert(key->kind);
  return 0;
}
STDMETHODIMP_(long) YAttrView::XViewSelection::QuerySelectedObjects(long lo, long hi,
                                                                    ostk::list<ISelectObject*>& items) {
  METHOD_PROLOGUE(YAttrView, ViewSelection)
  const YItemKey* key = pThis->ActiveKey();
  // Both bounds are inclusive. A tab whose kind lies outside them answers 1 like an empty
  // selection, and the list is left as it was.
  if (key == nullptr || key->kind < lo || key->kind > hi || !key->container->m_ctrl.HasSelection()) return 1;
  return pThis->QuerySelectedItems(items);
}
// Passing the type as both bounds narrows the inclusive range to that one kind: for type 7 only a
// tab of kind 7 passes.
STDMETHODIMP_(long) YAttrView::XViewSelection::QuerySelectedObjectsOfType(long type,
                                                                          ostk::list<ISelectObject*>& items) {
  METHOD_PROLOGUE(YAttrView, ViewSelection)
  return pThis->m_xViewSelection.QuerySelectedObjects(type, type, items);
}

// --- IAttrView ------------------------------------------------------------------------------------

#define KEST_ATTR_ACTIVE(fallback)                   \
  METHOD_PROLOGUE(YAttrView, AttrView)               \
  CZNCAttr* ctrl = pThis->GetActiveAttrCtrl();       \
  if (ctrl == nullptr) return fallback;

// Items added through the interface always ask for activation; the caller's flag is handed on
// separately.
STDMETHODIMP_(long) YAttrView::XAttrView::AddItem(IItem* item, BOOL flag) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  return pThis->AddItem(item, flag, TRUE) ? 0 : 1;
}
// An item that has no tab is answered with 1 and changes nothing.
STDMETHODIMP_(long) YAttrView::XAttrView::RemoveItem(IItem* item) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  return pThis->RemoveItem(item) ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::UpdateItem(IItem* item) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  return pThis->UpdateItem(item) ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::ShowItem(IItem* item) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  return pThis->ShowItem(item, nullptr) ? 0 : 1;
}
// The pointer is turned into a reference at once, so it must point to a list. The caller releases
// the items it receives.
STDMETHODIMP_(long) YAttrView::XAttrView::QuerySelectedTabItems(ostk::list<IItem*>* items) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  return pThis->QuerySelectedTabItems(*items) ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::GetLong2() {
  // The macro declares pThis and ctrl and returns its argument from the slot itself when no
  // control is active. It must therefore come first, and ctrl is not null after it. In a getter
  // like this one, the fallback 0 looks the same as a stored 0.
  KEST_ATTR_ACTIVE(0)
  return ctrl->GetLong2();
}
// The answer 1 means that there was no control; 0 means only that the setter was called.
STDMETHODIMP_(long) YAttrView::XAttrView::SetLong2(long value) {
  KEST_ATTR_ACTIVE(1)
  ctrl->SetLong2(value);
  return 0;
}
STDMETHODIMP_(long) YAttrView::XAttrView::GetLong4() {
  KEST_ATTR_ACTIVE(0)
  return ctrl->GetLong4();
}
STDMETHODIMP_(long) YAttrView::XAttrView::SetLong4(long value) {
  KEST_ATTR_ACTIVE(1)
  ctrl->SetLong4(value);
  return 0;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method7() {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method7() ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method8() {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method8() ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method13(long a, long b) {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method13(a, b) ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method14(long a, long b) {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method14(a, b) ? 0 : 1;
}
// Without a control the answer is 0 and rows is not written, so a caller that frees the string
// afterwards must have set it to null beforehand.
STDMETHODIMP_(long) YAttrView::XAttrView::GetSelectedRows(BSTR* rows, BOOL a, BOOL b) {
  KEST_ATTR_ACTIVE(0)
  return ctrl->GetSelectedRows(rows, a, b);
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method22(BSTR* rows, BOOL a, BOOL b) {
  KEST_ATTR_ACTIVE(0)
  return ctrl->Method22(rows, a, b);
}
// Moves between tabs or, with switchTab false, between the panes inside the active control. It
// answers 0 in every case, which is why it tests for the control itself instead of using the macro
// with a failure value.
STDMETHODIMP_(long) YAttrView::XAttrView::NextPane(BOOL switchTab, BOOL backwards) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  if (switchTab) {
    pThis->NextTab(backwards);
    return 0;
  }
  if (CZNCAttr* ctrl = pThis->GetActiveAttrCtrl()) ctrl->NextPane(backwards);
  return 0;
}
// A control with splitting disabled is never asked to split. The caller gets 1 for that, for a
// failed split and for a missing control alike.
STDMETHODIMP_(long) YAttrView::XAttrView::Split() {
  KEST_ATTR_ACTIVE(1)
  if (ctrl->IsSplitDisabled()) return 1;
  return ctrl->Split() ? 0 : 1;
}
// As an SCODE the fallback 1 is S_FALSE, which SUCCEEDED accepts although item was not written.
// Callers should compare with S_OK before they use the item.
STDMETHODIMP_(SCODE) YAttrView::XAttrView::GetItem(long row, IUnknown** item) {
  KEST_ATTR_ACTIVE(1)
  return ctrl->GetItem(row, item);
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method26(long value) {
  KEST_ATTR_ACTIVE(0)
  return ctrl->Method26(value);
}
STDMETHODIMP_(long) YAttrView::XAttrView::GetSelectionState(long* attrDefSelected, long* rowsSelected) {
  KEST_ATTR_ACTIVE(1)
  return ctrl->GetSelectionState(attrDefSelected, rowsSelected) ? 0 : 1;
}
// Has the same S_FALSE fallback as GetItem, with both outputs left unwritten.
STDMETHODIMP_(SCODE) YAttrView::XAttrView::GetSelectedAttrDef(long* attrType, IUnknown** item) {
  KEST_ATTR_ACTIVE(1)
  return ctrl->GetSelectedAttrDef(attrType, item);
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method29() {
  KEST_ATTR_ACTIVE(1)
  ctrl->Method29();
  return 0;
}
// A CString crosses the interface by value, so caller and view must agree on the same MFC string
// class and heap.
STDMETHODIMP_(CString) YAttrView::XAttrView::GetText() {
  KEST_ATTR_ACTIVE(CString())
  return ctrl->GetText();
}
// Needs no control and answers 0 even in an empty view.
STDMETHODIMP_(long) YAttrView::XAttrView::Reserved26(long) { return 0; }
STDMETHODIMP_(BOOL) YAttrView::XAttrView::IsEditing() {
  KEST_ATTR_ACTIVE(FALSE)
  return ctrl->GetEditing();
}
STDMETHODIMP_(long) YAttrView::XAttrView::Reserved28(long) { return 0; }
STDMETHODIMP_(OLE_COLOR) YAttrView::XAttrView::GetBackColor() {
  KEST_ATTR_ACTIVE(0)
  return ctrl->GetBackColor();
}
// Reaches the controls of all tabs, whereas GetBackColor reads only the active one. The colour is
// not stored here for tabs added later, and an empty view still answers 0.
STDMETHODIMP_(long) YAttrView::XAttrView::SetBackColor(OLE_COLOR color) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  pThis->ForEachControl([color](CZNCAttr& c) { c.SetBackColor(color); });
  return 0;
}
STDMETHODIMP_(short) YAttrView::XAttrView::GetBorderStyle() {
  KEST_ATTR_ACTIVE(0)
  return ctrl->GetBorderStyle();
}
STDMETHODIMP_(long) YAttrView::XAttrView::SetBorderStyle(short style) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  pThis->ForEachControl([style](CZNCAttr& c) { c.SetBorderStyle(style); });
  return 0;
}
STDMETHODIMP_(long) YAttrView::XAttrView::UpdateAttribute(IItem* item, IAttribute* attribute) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  return pThis->UpdateAttribute(item, attribute) ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method31(BSTR* text, BOOL flag) {
  KEST_ATTR_ACTIVE(0)
  return ctrl->Method31(text, flag);
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method32() {
  KEST_ATTR_ACTIVE(1)
  ctrl->Method32();
  return 0;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method33() {
  KEST_ATTR_ACTIVE(1)
  ctrl->Method33();
  return 0;
}
// Goes to every control, unlike Method37 below, which reaches only the active one.
STDMETHODIMP_(long) YAttrView::XAttrView::Method38(long value) {
  METHOD_PROLOGUE(YAttrView, AttrView)
  pThis->ForEachControl([value](CZNCAttr& c) { c.Method38(value); });
  return 0;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method37(const char* text) {
  KEST_ATTR_ACTIVE(1)
  ctrl->Method37(text);
  return 0;
}
// A save the control refused and a missing control both give 1.
STDMETHODIMP_(long) YAttrView::XAttrView::Save() {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Save() ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method39() {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method39() ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method40() {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method40() ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method41() {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method41() ? 0 : 1;
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method42() {
  KEST_ATTR_ACTIVE(1)
  return ctrl->Method42() ? 0 : 1;
}
// Hands the control's number on as it is, so its fallback is 0 rather than the 1 of the slots
// around it that report failure.
STDMETHODIMP_(long) YAttrView::XAttrView::Method43() {
  KEST_ATTR_ACTIVE(0)
  return ctrl->Method43();
}
STDMETHODIMP_(long) YAttrView::XAttrView::Method47() {
  KEST_ATTR_ACTIVE(1)
  ctrl->Method47();
  return 0;
}
