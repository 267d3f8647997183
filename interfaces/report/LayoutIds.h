// The layout control: its class id, ProgID, dispatch ids and event, and the
// paragraph format's identifier. Dispatch ids 1 and 2 are BOOL properties,
// the others methods. Positions count characters as GetCaretPos does; marks
// and the section separators' pictures take none of their own beyond the
// characters inserted.
#pragma once

#include <unknwn.h>

DEFINE_GUID(CLSID_LayoutControl, 0x6A41C501, 0x2F7D, 0x4E15, 0x9B, 0x3A, 0x52, 0x0C, 0x7E, 0x81, 0x44, 0x21);
DEFINE_GUID(IID_IRtfParagraph, 0x6A41C502, 0x2F7D, 0x4E15, 0x9B, 0x3A, 0x52, 0x0C, 0x7E, 0x81, 0x44, 0x21);

#define KEST_LAYOUTCONTROL_PROGID "Kest.Layout.1"

// The two section separators: the header stands between a pair of the
// first, the footer between a pair of the second.
constexpr char kLayoutHeaderSeparator = 0x11;
constexpr char kLayoutFooterSeparator = 0x10;

// The full width of a table at 100 per cent, in InsertCell's units (twips).
constexpr long kLayoutFullTableWidth = 11907;

enum LayoutDispid : long {
  dispidLayoutReadOnly = 1,        // BOOL property
  dispidLayoutProperty2 = 2,       // BOOL property: read-only mode
  dispidLayoutGetLineCount = 3,    // () -> long
  dispidLayoutGetCaretPos = 5,     // () -> long
  dispidLayoutMoveCaret = 7,       // (long column, long line)
  dispidLayoutPosToColumnLine = 9, // (long position, long* column, long* line)
  dispidLayoutSetSelection = 11,   // (long start, long end)
  dispidLayoutRepaint = 13,        // (BOOL)
  dispidLayoutInsertText = 14,     // (string, BOOL repaint) -> BOOL
  dispidLayoutInsertMark = 15,     // (string, BOOL repaint) -> BOOL
  dispidLayoutSetCharFont = 20,    // (string face, long points) -> BOOL
  dispidLayoutGetParaFormat = 21,  // (IUnknown**) -> BOOL
  dispidLayoutSetParaFormat = 22,  // (IUnknown*) -> BOOL
  dispidLayoutInsertCell = 26,     // (BOOL newRow, long previous, long align, long width, short, long x5, long attribute) -> long
  dispidLayoutMoveToCell = 30,     // (long table, long row, long column, long, BOOL repaint) -> BOOL
  dispidLayoutSetCellWidth = 34,   // (long width, BOOL repaint) -> BOOL
  dispidLayoutSetCellText = 37,    // (string, long cell, BOOL repaint) -> BOOL
  dispidLayoutGetSelection = 39,   // (long* start, long* end) -> BOOL
  dispidLayoutSetCharStyle = 41,   // (long style 1/2/4, BOOL on)
  dispidLayoutClearAll = 53,       // ()
  dispidLayoutAutoRepaint = 61,    // (BOOL)
  dispidLayoutInsertPictureFile = 77,  // (string file) -> BOOL
  dispidLayoutSetCharColor = 82,   // (COLORREF, BOOL repaint)
  dispidLayoutSetCharBackColor = 83,   // (COLORREF, BOOL repaint)
  dispidLayoutResetCharStyle = 84, // (BOOL repaint)
  // The control's own members beyond those the report view calls.
  dispidLayoutSaveRtf = 100,       // (string path) -> BOOL: the document as RTF
  dispidLayoutPrintToFile = 101,   // (string path) -> BOOL: printed as PDF to that file
  dispidLayoutGetPlainText = 102,  // () -> string: the characters, cells and marks left out
  dispidLayoutPaintPage = 103,     // (HDC, long page, long x, long y, long width, long height) -> long pages
};

// Fired at the end of a mouse selection; no parameters.
constexpr long kLayoutEventSelectionEnd = 5;
