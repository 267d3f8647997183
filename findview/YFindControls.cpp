/*
 * Turns typed member calls into dispatch calls on the hosted controls, using the ids from
 * ControlIds.h. InitControl and RefreshControl hold the argument lists that the result lists and
 * the combo box have in common; the other members spell out their own. The VTS string of each call
 * has to match the C++ arguments in number, order and width, because they travel as varargs that
 * the compiler does not check.
 */
#include "YFindControls.h"

#include <controls/ControlIds.h>

namespace {

// The lists and the box take the document and the controller, and a refresh code, alike.
BOOL InitControl(CWnd& control, DISPID id, IUnknown* document, IUnknown* controller) {
  BOOL ok = FALSE;
  control.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, document, controller);
  return ok;
}

void RefreshControl(CWnd& control, DISPID id, long code, void* data) {
  // The pointer travels as an integer of pointer size, so it means something only to a control in
  // the same process, and what it points to must last for the call.
  control.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_INT_PTR, code,
                       reinterpret_cast<LONG_PTR>(data));
}

}  // namespace

BOOL YResultList::Init(IUnknown* document, IUnknown* controller) {
  return InitControl(*this, dispidPageInit, document, controller);
}

void YResultList::Refresh(long code, void* data) { RefreshControl(*this, dispidPageRefresh, code, data); }

// On success the object comes with a reference that the caller releases.
BOOL YResultList::GetSelection(long which, IUnknown** out) {
  BOOL ok = FALSE;
  InvokeHelper(dispidPageSelection, DISPATCH_METHOD, VT_BOOL, &ok, VTS_I4 VTS_PUNKNOWN, which, out);
  return ok;
}

void YResultList::Command(long command) {
  InvokeHelper(dispidPageCommand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, command);
}

long YResultList::CommandState(long command) {
  long state = 0;
  InvokeHelper(dispidPageCommandState, DISPATCH_METHOD, VT_I4, &state, VTS_I4, command);
  return state;
}

void YResultList::SetSortable(BOOL sortable) {
  InvokeHelper(dispidListSortable, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, sortable);
}

// The list arrives untyped, so the caller must pass the element type this control expects: B_Model
// handles for the model list, B_ObjDef handles for the object list.
BOOL YResultList::SetObjects(void* list, BOOL replace, BOOL third) {
  BOOL ok = FALSE;
  InvokeHelper(dispidListSetObjects, DISPATCH_METHOD, VT_BOOL, &ok, VTS_INT_PTR VTS_BOOL VTS_BOOL,
               reinterpret_cast<LONG_PTR>(list), replace, third);
  return ok;
}

LPDISPATCH CExplorerComboBox::GetFont() {
  LPDISPATCH font = nullptr;
  GetProperty(dispidComboFont, VT_DISPATCH, &font);
  return font;
}

void CExplorerComboBox::SetFont(LPDISPATCH font) { SetProperty(dispidComboFont, VT_DISPATCH, font); }

// VT_BSTR takes a plain char string here; MFC makes the BSTR for the call.
void CExplorerComboBox::SetPath(const char* path) { SetProperty(dispidComboPath, VT_BSTR, path); }

void CExplorerComboBox::AddKind(long kind) {
  InvokeHelper(dispidComboAddKind, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, kind);
}

BOOL CExplorerComboBox::GetCurrentItem(IUnknown** out) {
  BOOL ok = FALSE;
  InvokeHelper(dispidComboCurrent, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, out);
  return ok;
}

BOOL CExplorerComboBox::Init(IUnknown* document, IUnknown* controller) {
  return InitControl(*this, dispidComboInit, document, controller);
}

void CExplorerComboBox::Refresh(long code, void* data) { RefreshControl(*this, dispidComboRefresh, code, data); }
