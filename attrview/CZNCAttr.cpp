/*
 * Turns typed C++ calls into dispatch calls on an embedded ActiveX control. A call names a fixed
 * dispatch id, describes its arguments with a VTS_ string and goes through MFC's InvokeHelper,
 * GetProperty or SetProperty; an answer comes back in a local that was preset. Small helpers cover
 * signatures that recur, and the other members spell the call out. Create has to succeed first,
 * because the MFC calls need the control site it sets up. The id, the result type and the argument
 * string must agree with the control's own interface, which the compiler cannot check.
 */
#include "CZNCAttr.h"

#include <controls/ControlIds.h>

IMPLEMENT_DYNCREATE(CZNCAttr, CWnd)

BOOL CZNCAttr::Create(LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      CCreateContext*) {
  // The class name and the create context are ignored, because the class id alone picks the
  // control. CreateControl returns zero when the control cannot be made.
  return CreateControl(CLSID_AttrControl, title, style, rect, parent, id);
}

BOOL CZNCAttr::CallBool(DISPID id) {
  // The preset value is the answer if this window hosts no control, since MFC then returns without
  // writing a result. A dispatch call that fails throws an MFC exception instead.
  BOOL result = FALSE;
  // MFC turns the control's 16-bit VARIANT_BOOL into a BOOL, so VARIANT_TRUE (-1) arrives as 1.
  // That is why a full BOOL variable is passed here.
  InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

void CZNCAttr::CallVoid(DISPID id) { InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

CString CZNCAttr::GetText() {
  CString text;
  // For VT_BSTR, MFC expects a CString pointer; it copies the string the control returned and
  // frees that string itself.
  GetProperty(1, VT_BSTR, &text);
  return text;
}
// MFC builds a temporary BSTR from the text and frees it after the call, so the caller keeps its
// own string.
void CZNCAttr::SetText(LPCTSTR text) { SetProperty(1, VT_BSTR, text); }
long CZNCAttr::GetLong2() {
  long value = 0;
  GetProperty(2, VT_I4, &value);
  return value;
}
void CZNCAttr::SetLong2(long value) { SetProperty(2, VT_I4, value); }
BOOL CZNCAttr::GetEditing() {
  BOOL value = FALSE;
  GetProperty(3, VT_BOOL, &value);
  return value;
}
void CZNCAttr::SetEditing(BOOL value) { SetProperty(3, VT_BOOL, value); }
long CZNCAttr::GetLong4() {
  long value = 0;
  GetProperty(4, VT_I4, &value);
  return value;
}
void CZNCAttr::SetLong4(long value) { SetProperty(4, VT_I4, value); }
LPUNKNOWN CZNCAttr::GetMethod() {
  LPUNKNOWN method = nullptr;
  // MFC passes the pointer on without touching its count. By COM rules the control has added a
  // reference for the receiver, so the caller releases a non-null result.
  GetProperty(5, VT_UNKNOWN, &method);
  return method;
}
void CZNCAttr::SetMethod(LPUNKNOWN method) { SetProperty(5, VT_UNKNOWN, method); }
OLE_COLOR CZNCAttr::GetBackColor() {
  OLE_COLOR color = 0;
  GetProperty(DISPID_BACKCOLOR, VT_I4, &color);
  return color;
}
// The cast gives the variable argument list the signed long that VT_I4 stands for. All 32 bits are
// kept, so colours with the high bit set survive the trip.
void CZNCAttr::SetBackColor(OLE_COLOR color) { SetProperty(DISPID_BACKCOLOR, VT_I4, static_cast<long>(color)); }
short CZNCAttr::GetBorderStyle() {
  // VT_I2 makes MFC write 16 bits, so the receiving variable has to be a short.
  short style = 0;
  GetProperty(DISPID_BORDERSTYLE, VT_I2, &style);
  return style;
}
void CZNCAttr::SetBorderStyle(short style) { SetProperty(DISPID_BORDERSTYLE, VT_I2, style); }
BOOL CZNCAttr::GetEnabled() {
  BOOL enabled = FALSE;
  GetProperty(DISPID_ENABLED, VT_BOOL, &enabled);
  return enabled;
}
void CZNCAttr::SetEnabled(BOOL enabled) { SetProperty(DISPID_ENABLED, VT_BOOL, enabled); }

void CZNCAttr::Method6() { CallVoid(6); }
BOOL CZNCAttr::Method7() { return CallBool(7); }
BOOL CZNCAttr::Method8() { return CallBool(8); }
BOOL CZNCAttr::Method9() { return CallBool(9); }
BOOL CZNCAttr::GetSelectionState(long* attrDefSelected, long* rowsSelected) {
  BOOL result = FALSE;
  // Both longs are passed by address and written by the control. The caller presets them, as
  // OnCommandHelp does with 0, so that an untouched value still has a meaning.
  InvokeHelper(dispidAttrGetSelectionState, DISPATCH_METHOD, VT_BOOL, &result, VTS_PI4 VTS_PI4, attrDefSelected,
               rowsSelected);
  return result;
}
BOOL CZNCAttr::LockRedraw(BOOL lock) {
  BOOL result = FALSE;
  InvokeHelper(dispidAttrLockRedraw, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, lock);
  return result;
}
void CZNCAttr::Redraw() { CallVoid(dispidAttrRedraw); }
BOOL CZNCAttr::Method13(long a, long b) {
  BOOL result = FALSE;
  InvokeHelper(13, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4, a, b);
  return result;
}
BOOL CZNCAttr::Method14(long a, long b) {
  BOOL result = FALSE;
  InvokeHelper(14, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4, a, b);
  return result;
}
void CZNCAttr::SetItemType(long itemKind, long typeNum) {
  InvokeHelper(dispidAttrSetItemType, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, itemKind, typeNum);
}

namespace {
// Covers the methods that take one interface pointer and answer a BOOL. The pointer is only lent
// for the call; by COM rules a control that keeps it takes its own reference.
BOOL CallWithUnknown(CZNCAttr* self, DISPID id, LPUNKNOWN item) {
  BOOL result = FALSE;
  self->InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, VTS_UNKNOWN, item);
  return result;
}
// The two pointers reach the control in the order given. Both have the same type, so swapping them
// would compile without a warning.
BOOL CallWithTwoUnknowns(CZNCAttr* self, DISPID id, LPUNKNOWN a, LPUNKNOWN b) {
  BOOL result = FALSE;
  self->InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, VTS_UNKNOWN VTS_UNKNOWN, a, b);
  return result;
}
// The control stores a buffer through rows and returns the entry count. The BSTR behind rows
// should be null on entry, as a by-reference argument can be read too, and the caller frees it
// with SysFreeString.
long CallRows(CZNCAttr* self, DISPID id, BSTR* rows, BOOL a, BOOL b) {
  long count = 0;
  self->InvokeHelper(id, DISPATCH_METHOD, VT_I4, &count, VTS_PBSTR VTS_BOOL VTS_BOOL, rows, a, b);
  return count;
}
}  // namespace

BOOL CZNCAttr::Method16(LPUNKNOWN item) { return CallWithUnknown(this, 16, item); }
BOOL CZNCAttr::RemoveItem(LPUNKNOWN item) { return CallWithUnknown(this, dispidAttrRemoveItem, item); }
BOOL CZNCAttr::UpdateItem(LPUNKNOWN item) { return CallWithUnknown(this, dispidAttrUpdateItem, item); }
long CZNCAttr::GetItemCount() {
  long count = 0;
  InvokeHelper(dispidAttrGetItemCount, DISPATCH_METHOD, VT_I4, &count, VTS_NONE);
  return count;
}
BOOL CZNCAttr::ShowItem(LPUNKNOWN item) { return CallWithUnknown(this, dispidAttrShowItem, item); }
long CZNCAttr::GetSelectedRows(BSTR* rows, BOOL a, BOOL b) {
  return CallRows(this, dispidAttrGetSelectedRows, rows, a, b);
}
long CZNCAttr::Method22(BSTR* rows, BOOL a, BOOL b) { return CallRows(this, 22, rows, a, b); }
void CZNCAttr::NextPane(BOOL backwards) {
  InvokeHelper(dispidAttrNextPane, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, backwards);
}
BOOL CZNCAttr::Split() { return CallBool(dispidAttrSplit); }
BOOL CZNCAttr::IsSplitDisabled() { return CallBool(dispidAttrIsSplitDisabled); }
long CZNCAttr::Method26(long value) {
  long result = 0;
  InvokeHelper(26, DISPATCH_METHOD, VT_I4, &result, VTS_I4, value);
  return result;
}
SCODE CZNCAttr::GetItem(long row, LPUNKNOWN* item) {
  // E_FAIL stands until the control answers, so a call that reached no control cannot be taken for
  // success.
  SCODE result = E_FAIL;
  InvokeHelper(dispidAttrGetItem, DISPATCH_METHOD, VT_ERROR, &result, VTS_I4 VTS_PUNKNOWN, row, item);
  return result;
}
SCODE CZNCAttr::GetSelectedAttrDef(long* attrTypeNum, LPUNKNOWN* item) {
  SCODE result = E_FAIL;
  InvokeHelper(dispidAttrGetSelectedAttrDef, DISPATCH_METHOD, VT_ERROR, &result, VTS_PI4 VTS_PUNKNOWN, attrTypeNum,
               item);
  return result;
}
void CZNCAttr::Method29() { CallVoid(29); }
BOOL CZNCAttr::UpdateAttribute(LPUNKNOWN attribute, LPUNKNOWN item) {
  // The attribute goes first and the item second, the reverse of the view's own UpdateAttribute.
  return CallWithTwoUnknowns(this, dispidAttrUpdateAttribute, attribute, item);
}
long CZNCAttr::Method31(BSTR* text, BOOL flag) {
  long result = 0;
  InvokeHelper(31, DISPATCH_METHOD, VT_I4, &result, VTS_PBSTR VTS_BOOL, text, flag);
  return result;
}
void CZNCAttr::Method32() { CallVoid(32); }
void CZNCAttr::Method33() { CallVoid(33); }
void CZNCAttr::Method34() { CallVoid(34); }
void CZNCAttr::Activate(BOOL active) {
  InvokeHelper(dispidAttrActivate, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, active);
}
BOOL CZNCAttr::Save() { return CallBool(dispidAttrSave); }
void CZNCAttr::Method37(LPCTSTR text) { InvokeHelper(37, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, text); }
void CZNCAttr::Method38(long value) { InvokeHelper(38, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, value); }
BOOL CZNCAttr::Method39() { return CallBool(39); }
BOOL CZNCAttr::Method40() { return CallBool(40); }
BOOL CZNCAttr::Method41() { return CallBool(41); }
BOOL CZNCAttr::Method42() { return CallBool(42); }
long CZNCAttr::Method43() {
  long result = 0;
  InvokeHelper(43, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
  return result;
}
BOOL CZNCAttr::AddItem(LPUNKNOWN item, BOOL flag) {
  BOOL result = FALSE;
  // The extra flag rules out the one-pointer helper, so the call is written out here.
  InvokeHelper(dispidAttrAddItem, DISPATCH_METHOD, VT_BOOL, &result, VTS_UNKNOWN VTS_BOOL, item, flag);
  return result;
}
BOOL CZNCAttr::HelpOnGrid() { return CallBool(dispidAttrHelpOnGrid); }
BOOL CZNCAttr::HasSelection() { return CallBool(dispidAttrHasSelection); }
void CZNCAttr::Method47() { CallVoid(47); }
BOOL CZNCAttr::ShowAttribute(LPUNKNOWN attribute, LPUNKNOWN item) {
  return CallWithTwoUnknowns(this, dispidAttrShowAttribute, attribute, item);
}
void CZNCAttr::AboutBox() { CallVoid(DISPID_ABOUTBOX); }
