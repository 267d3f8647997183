/*
 * Turns typed C++ calls on the tree and page controls into OLE Automation calls by dispatch id.
 * Members of the same shape share the small helpers at the top; the rest use InvokeHelper,
 * GetProperty or SetProperty directly. The format string of a call must match the arguments after
 * it, because the compiler does not check variable arguments. Return values get a default before
 * the call, so a call that writes nothing reads as FALSE, zero or an empty string.
 */
#include "YExplorerControls.h"

#include <controls/ControlIds.h>

namespace {

BOOL CallInit(CWnd& control, DISPID id, IUnknown* document, IUnknown* controller) {
  // MFC writes a VT_BOOL result as a four-byte BOOL, not as the two-byte VARIANT_BOOL, so the
  // variable must be a BOOL.
  BOOL ok = FALSE;
  control.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, document, controller);
  return ok;
}
void CallVoid(CWnd& control, DISPID id) { control.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }
void CallCommand(CWnd& control, DISPID id, long command) {
  control.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, command);
}
long CallState(CWnd& control, DISPID id, long command) {
  long state = 0;
  control.InvokeHelper(id, DISPATCH_METHOD, VT_I4, &state, VTS_I4, command);
  return state;
}
void CallRefresh(CWnd& control, DISPID id, long code, void* data) {
  // The pointer travels as a pointer-sized integer; VTS_I4 would cut it to 32 bits in a 64-bit
  // build.
  control.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_INT_PTR, code,
                       reinterpret_cast<LONG_PTR>(data));
}

}  // namespace

BOOL YExplorerTree::Create(LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                           CCreateContext*) {
  // The class name and the create context are ignored: the control comes from the fixed class id.
  return CreateControl(CLSID_ExplorerTree, title, style, rect, parent, id);
}
CString YExplorerTree::GetPath() {
  CString path;
  GetProperty(dispidTreePath, VT_BSTR, &path);
  return path;
}
void YExplorerTree::SetPath(LPCTSTR path) { SetProperty(dispidTreePath, VT_BSTR, path); }
BOOL YExplorerTree::GetCurrentItem(IUnknown** out) {
  BOOL ok = FALSE;
  // VTS_PUNKNOWN passes out itself, so the control can write an interface pointer into the
  // caller's variable.
  InvokeHelper(dispidTreeCurrentItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, out);
  return ok;
}
BOOL YExplorerTree::Init(IUnknown* document, IUnknown* controller) {
  return CallInit(*this, dispidTreeInit, document, controller);
}
void YExplorerTree::TakeFocus() { CallVoid(*this, dispidTreeFocus); }
BOOL YExplorerTree::GetSelection(IUnknown** out) {
  BOOL ok = FALSE;
  InvokeHelper(dispidTreeSelection, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PUNKNOWN, out);
  return ok;
}
void YExplorerTree::Command(long command) { CallCommand(*this, dispidTreeCommand, command); }
long YExplorerTree::CommandState(long command) { return CallState(*this, dispidTreeCommandState, command); }
void YExplorerTree::Refresh(long code, void* data) { CallRefresh(*this, dispidTreeRefresh, code, data); }
BOOL YExplorerTree::SetRouting(BOOL on) {
  // Receives the state that held before the call, which the caller passes back to end its routing
  // bracket.
  BOOL old = FALSE;
  InvokeHelper(dispidTreeRouting, DISPATCH_METHOD, VT_BOOL, &old, VTS_BOOL, on);
  return old;
}

CString YExplorerControl::GetCaption() {
  CString caption;
  GetProperty(dispidPageCaption, VT_BSTR, &caption);
  return caption;
}
long YExplorerControl::GetIcon() {
  long icon = 0;
  GetProperty(dispidPageIcon, VT_I4, &icon);
  return icon;
}
BOOL YExplorerControl::Init(IUnknown* document, IUnknown* controller) {
  return CallInit(*this, dispidPageInit, document, controller);
}
void YExplorerControl::Refresh(long code, void* data) { CallRefresh(*this, dispidPageRefresh, code, data); }
BOOL YExplorerControl::SetItem(IUnknown* item, BOOL a, short b) {
  BOOL ok = FALSE;
  InvokeHelper(dispidPageSetItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL VTS_I2, item, a, b);
  return ok;
}
BOOL YExplorerControl::GetSelection(long which, IUnknown** out) {
  BOOL ok = FALSE;
  InvokeHelper(dispidPageSelection, DISPATCH_METHOD, VT_BOOL, &ok, VTS_I4 VTS_PUNKNOWN, which, out);
  return ok;
}
void YExplorerControl::Command(long command) { CallCommand(*this, dispidPageCommand, command); }
long YExplorerControl::CommandState(long command) { return CallState(*this, dispidPageCommandState, command); }
CString YExplorerControl::GetOpenedName() {
  CString name;
  InvokeHelper(dispidPageOpenedName, DISPATCH_METHOD, VT_BSTR, &name, VTS_NONE);
  return name;
}
void YExplorerControl::TakeFocus() { CallVoid(*this, dispidPageFocus); }
