// The report objects a definition holds after its script ran. Each interface
// is reached by QueryInterface on the object; pointers and list entries they
// hand out are borrowed (no reference for the caller). Slots named Reserved
// keep the numbering of the given ones.
#pragma once

#include <afx.h>
#include <ostk/containers.h>
#include <report/ReportIds.h>
#include <wintypes.h>

interface IReportDefinition;

interface IReportObject : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                      // 3
  STDMETHOD_(IReportDefinition*, GetOwner)() PURE;         // 4: the definition that holds the object
  STDMETHOD_(CString, GetClassName)() PURE;                // 5: one of the KEST_REPORT_*_CLASS names
};

interface IReportText : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                      // 3
  STDMETHOD_(void, Reserved4)() PURE;                      // 4
  STDMETHOD_(void, Reserved5)() PURE;                      // 5
  STDMETHOD_(long, GetAlignment)() PURE;                   // 6: kReportAlign* flags
  STDMETHOD_(void, SetAlignment)(long flags) PURE;         // 7
  STDMETHOD_(long, GetIndent)() PURE;                      // 8: mm
  STDMETHOD_(long, GetFontSize)() PURE;                    // 9: points
  STDMETHOD_(void, SetFontSize)(long points) PURE;         // 10
  STDMETHOD_(CString, GetFontName)() PURE;                 // 11
  STDMETHOD_(void, SetFontName)(CString name) PURE;        // 12
  STDMETHOD_(CString, GetText)(long part) PURE;            // 13: part 0 is the whole text
  STDMETHOD_(CString, GetStyleSheetName)() PURE;           // 14
  STDMETHOD_(COLORREF, GetBackColor)() PURE;               // 15
  STDMETHOD_(void, Reserved16)() PURE;                     // 16
  STDMETHOD_(COLORREF, GetTextColor)() PURE;               // 17
  STDMETHOD_(void, SetTextColor)(COLORREF color) PURE;     // 18
  STDMETHOD_(BOOL, IsBold)() PURE;                         // 19
  STDMETHOD_(void, SetBold)(BOOL on) PURE;                 // 20
  STDMETHOD_(BOOL, IsItalic)() PURE;                       // 21
  STDMETHOD_(void, SetItalic)(BOOL on) PURE;               // 22
  STDMETHOD_(BOOL, IsUnderline)() PURE;                    // 23
  STDMETHOD_(void, SetUnderline)(BOOL on) PURE;            // 24
  STDMETHOD_(BOOL, UsesStyleSheet)() PURE;                 // 25
  STDMETHOD_(BOOL, EndsParagraph)() PURE;                  // 26
};

interface IReportStyleSheet : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                      // 3
  STDMETHOD_(void, Reserved4)() PURE;                      // 4
  STDMETHOD_(void, Reserved5)() PURE;                      // 5
  STDMETHOD_(void, Reserved6)() PURE;                      // 6
  STDMETHOD_(void, Reserved7)() PURE;                      // 7
  STDMETHOD_(void, Reserved8)() PURE;                      // 8
  STDMETHOD_(long, GetFirstIndent)() PURE;                 // 9: mm
  STDMETHOD_(long, GetSecondIndent)() PURE;                // 10: mm
};

interface IReportTableRow;
interface IReportTableCell;

interface IReportTable : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                      // 3
  STDMETHOD_(void, Reserved4)() PURE;                      // 4
  STDMETHOD_(void, Reserved5)() PURE;                      // 5
  STDMETHOD_(void, Reserved6)() PURE;                      // 6
  STDMETHOD_(void, Reserved7)() PURE;                      // 7
  STDMETHOD_(void, Reserved8)() PURE;                      // 8
  STDMETHOD_(void, Reserved9)() PURE;                      // 9
  STDMETHOD_(long, GetTableNumber)() PURE;                 // 10
  STDMETHOD_(void, Reserved11)() PURE;                     // 11
  STDMETHOD_(long, GetRowCount)() PURE;                    // 12
  STDMETHOD_(IReportTableRow*, GetRow)(long index) PURE;   // 13: 0 out of range
  STDMETHOD_(long, GetWidthPercent)() PURE;                // 14
  STDMETHOD_(long, GetAlignment)() PURE;                   // 15: 8, 16 or 32
  STDMETHOD_(COLORREF, GetBorderColor)() PURE;             // 16
  STDMETHOD_(void, Reserved17)() PURE;                     // 17
  STDMETHOD_(void, Reserved18)() PURE;                     // 18
  STDMETHOD_(IReportTableCell*, GetTrailingCell)() PURE;   // 19: the last cell of the last row, or 0
};

interface IReportTableRow : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                      // 3
  STDMETHOD_(IReportTableCell*, GetCell)(long index) PURE; // 4: 0 out of range
  STDMETHOD_(long, GetCellCount)() PURE;                   // 5
};

interface IReportTableCell : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                      // 3
  STDMETHOD_(void, Reserved4)() PURE;                      // 4
  STDMETHOD_(void, Reserved5)() PURE;                      // 5
  STDMETHOD_(void, Reserved6)() PURE;                      // 6
  STDMETHOD_(void, Reserved7)() PURE;                      // 7
  // Texts and graphics in order, appended to out.
  STDMETHOD_(void, GetContents)(ostk::vector<IReportObject*>* out) PURE;  // 8
  STDMETHOD_(void, Reserved9)() PURE;                      // 9
  STDMETHOD_(long, GetCellAttribute)() PURE;               // 10: stored, not interpreted
  STDMETHOD_(void, Reserved11)() PURE;                     // 11
  STDMETHOD_(long, GetWidthPercent)() PURE;                // 12: of the table width
};

interface IReportGraphic : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                      // 3
  STDMETHOD_(void, Reserved4)() PURE;                      // 4
  // A copy of the picture that the caller deletes, or 0; the outputs are
  // filled with 0.
  STDMETHOD_(HMETAFILE, GetMetafile)(long* a, long* b, long* c) PURE;  // 5
  STDMETHOD_(void, Reserved6)() PURE;                      // 6
  STDMETHOD_(void, GetSize)(long* width, long* height) PURE;  // 7: 0.1 mm
  STDMETHOD_(void, Reserved8)() PURE;                      // 8
  STDMETHOD_(void, Reserved9)() PURE;                      // 9
  // Writes the picture as a Windows metafile file to base + extension.
  STDMETHOD_(BOOL, SaveMetafile)(CString base, CString extension) PURE;  // 10
};
