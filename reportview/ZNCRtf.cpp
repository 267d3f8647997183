/*
 * Turns each call into an Invoke on the layout control by dispatch id. InvokeHelper takes its
 * arguments as a variable list and reads them by a string of type bytes, so the compiler checks
 * neither their number nor their types: string and arguments have to be changed together. Create
 * has to succeed before the other methods can reach a control. A call that the control fails
 * surfaces as an MFC exception, not as a return value.
 */
#include "ZNCRtf.h"

#include <afxdisp.h>

IMPLEMENT_DYNCREATE(ZNCRtf, CWnd)

namespace {
// Type lists shared by several methods, one byte for each argument in call order. The VTS macros
// are string literals, so writing two side by side joins them into one list.
const BYTE kBool[] = VTS_BOOL;
const BYTE kLongBool[] = VTS_I4 VTS_BOOL;
const BYTE kTwoLongs[] = VTS_I4 VTS_I4;
const BYTE kTextBool[] = VTS_BSTR VTS_BOOL;
}  // namespace

// Gives the object its window and its control in one step; an object made through the dynamic
// creation has neither until then. The result is zero when the control can't be created, for
// instance when control containment was not enabled in the application.
BOOL ZNCRtf::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                    CCreateContext*) {
  return CreateControl(CLSID_LayoutControl, windowName, style, rect, parent, id);
}

// A property put, unlike the method calls in the rest of the class, so it goes through SetProperty
// and needs no type list.
void ZNCRtf::SetProperty2(BOOL on) { SetProperty(dispidLayoutProperty2, VT_BOOL, on); }

void ZNCRtf::AutoRepaint(BOOL on) { InvokeHelper(dispidLayoutAutoRepaint, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, on); }

long ZNCRtf::GetLineCount() {
  // Starts at 0, so the result is defined even when the call stores nothing; the other methods
  // with a result do the same.
  long r = 0;
  InvokeHelper(dispidLayoutGetLineCount, DISPATCH_METHOD, VT_I4, &r, VTS_NONE);
  return r;
}

long ZNCRtf::GetCaretPos() {
  long r = 0;
  InvokeHelper(dispidLayoutGetCaretPos, DISPATCH_METHOD, VT_I4, &r, VTS_NONE);
  return r;
}

void ZNCRtf::MoveCaret(long column, long line) {
  InvokeHelper(dispidLayoutMoveCaret, DISPATCH_METHOD, VT_EMPTY, nullptr, kTwoLongs, column, line);
}

// The control writes through both pointers during the call, so neither may be null. They are
// passed by reference as VTS_PI4, while the position goes by value.
void ZNCRtf::PosToColumnLine(long position, long* column, long* line) {
  static const BYTE params[] = VTS_I4 VTS_PI4 VTS_PI4;
  InvokeHelper(dispidLayoutPosToColumnLine, DISPATCH_METHOD, VT_EMPTY, nullptr, params, position, column, line);
}

void ZNCRtf::SetSelection(long start, long end) {
  InvokeHelper(dispidLayoutSetSelection, DISPATCH_METHOD, VT_EMPTY, nullptr, kTwoLongs, start, end);
}

void ZNCRtf::Repaint(BOOL on) { InvokeHelper(dispidLayoutRepaint, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, on); }

// MFC makes the BSTR from the text and frees it after the call, so the caller keeps its own
// string. With repaint FALSE a run of insertions can leave the drawing to the last one.
BOOL ZNCRtf::InsertText(LPCTSTR text, BOOL repaint) {
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutInsertText, DISPATCH_METHOD, VT_BOOL, &r, kTextBool, text, repaint);
  return r;
}

BOOL ZNCRtf::InsertMark(LPCTSTR text, BOOL repaint) {
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutInsertMark, DISPATCH_METHOD, VT_BOOL, &r, kTextBool, text, repaint);
  return r;
}

BOOL ZNCRtf::SetCharFont(LPCTSTR face, long points) {
  static const BYTE params[] = VTS_BSTR VTS_I4;
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutSetCharFont, DISPATCH_METHOD, VT_BOOL, &r, params, face, points);
  return r;
}

BOOL ZNCRtf::GetParaFormat(IUnknown** out) {
  // VTS_PUNKNOWN passes the address of the caller's pointer for the control to fill; SetParaFormat
  // passes the interface pointer itself, as VTS_UNKNOWN.
  static const BYTE params[] = VTS_PUNKNOWN;
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutGetParaFormat, DISPATCH_METHOD, VT_BOOL, &r, params, out);
  return r;
}

BOOL ZNCRtf::SetParaFormat(IUnknown* format) {
  static const BYTE params[] = VTS_UNKNOWN;
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutSetParaFormat, DISPATCH_METHOD, VT_BOOL, &r, params, format);
  return r;
}

long ZNCRtf::InsertCell(BOOL newRow, long previous, long alignment, long width, short s, long a, long b, long c,
                        long d, long e, long attribute) {
  // Eleven types for eleven arguments. The fifth is the short, VTS_I2; a type out of place would
  // make the arguments after it be read wrongly.
  static const BYTE params[] = VTS_BOOL VTS_I4 VTS_I4 VTS_I4 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
  long r = 0;
  InvokeHelper(dispidLayoutInsertCell, DISPATCH_METHOD, VT_I4, &r, params, newRow, previous, alignment, width, s, a, b,
               c, d, e, attribute);
  return r;
}

BOOL ZNCRtf::MoveToCell(long table, long row, long column, long reserved, BOOL repaint) {
  static const BYTE params[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_BOOL;
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutMoveToCell, DISPATCH_METHOD, VT_BOOL, &r, params, table, row, column, reserved, repaint);
  return r;
}

BOOL ZNCRtf::SetCellWidth(long width, BOOL repaint) {
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutSetCellWidth, DISPATCH_METHOD, VT_BOOL, &r, kLongBool, width, repaint);
  return r;
}

BOOL ZNCRtf::SetCellText(LPCTSTR text, long cell, BOOL repaint) {
  static const BYTE params[] = VTS_BSTR VTS_I4 VTS_BOOL;
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutSetCellText, DISPATCH_METHOD, VT_BOOL, &r, params, text, cell, repaint);
  return r;
}

BOOL ZNCRtf::GetSelection(long* start, long* end) {
  static const BYTE params[] = VTS_PI4 VTS_PI4;
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutGetSelection, DISPATCH_METHOD, VT_BOOL, &r, params, start, end);
  return r;
}

void ZNCRtf::SetCharStyle(long style, BOOL on) {
  InvokeHelper(dispidLayoutSetCharStyle, DISPATCH_METHOD, VT_EMPTY, nullptr, kLongBool, style, on);
}

void ZNCRtf::ClearAll() { InvokeHelper(dispidLayoutClearAll, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

BOOL ZNCRtf::InsertPictureFile(LPCTSTR file) {
  static const BYTE params[] = VTS_BSTR;
  BOOL r = FALSE;
  InvokeHelper(dispidLayoutInsertPictureFile, DISPATCH_METHOD, VT_BOOL, &r, params, file);
  return r;
}

void ZNCRtf::SetCharColor(COLORREF color, BOOL repaint) {
  // A COLORREF is unsigned and the type list says VTS_I4, hence the cast. The value is unchanged:
  // RGB(255, 0, 0) travels as 255.
  InvokeHelper(dispidLayoutSetCharColor, DISPATCH_METHOD, VT_EMPTY, nullptr, kLongBool, long(color), repaint);
}

void ZNCRtf::SetCharBackColor(COLORREF color, BOOL repaint) {
  InvokeHelper(dispidLayoutSetCharBackColor, DISPATCH_METHOD, VT_EMPTY, nullptr, kLongBool, long(color), repaint);
}

void ZNCRtf::ResetCharStyle(BOOL repaint) {
  InvokeHelper(dispidLayoutResetCharStyle, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, repaint);
}

CString ZNCRtf::GetPlainText() {
  CString r;
  // For VT_BSTR the result pointer has to be a CString; MFC copies the returned string into it and
  // frees the BSTR.
  InvokeHelper(dispidLayoutGetPlainText, DISPATCH_METHOD, VT_BSTR, &r, VTS_NONE);
  return r;
}

// Since the number of pages comes back from each call, a caller can learn it from the first page
// it paints and loop while page is below it.
long ZNCRtf::PaintPage(HDC dc, long page, long x, long y, long width, long height) {
  static const BYTE params[] = VTS_HANDLE VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
  long r = 0;
  InvokeHelper(dispidLayoutPaintPage, DISPATCH_METHOD, VT_I4, &r, params, long(reinterpret_cast<INT_PTR>(dc)), page, x,
               y, width, height);
  return r;
}
