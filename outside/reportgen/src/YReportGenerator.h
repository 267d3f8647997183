// The report generator: the output calls of a run append report objects to
// the attached definition, with the character state the script set last.
#pragma once

#include <afxdisp.h>
#include <report/IReportGenerator.h>

class YReportItem;
class YReportTable;
class YReportTableCell;

class YReportGenerator : public CCmdTarget {
  DECLARE_DYNCREATE(YReportGenerator)
  DECLARE_OLECREATE(YReportGenerator)
 public:
  YReportGenerator();
  ~YReportGenerator() override;

  void Attach(IReportDefinition* definition);
  void MarkRunStart();
  // Appends a text with the current state, into the open table's current
  // cell if there is one; FALSE without a definition.
  BOOL OutputText(const CString& text, BOOL endsParagraph);
  BOOL Append(YReportItem* item);  // to the body, or the current cell
  void CloseTable();

  IReportDefinition* m_pDefinition = nullptr;  // with a reference
  long m_runStart[3] = {0, 0, 0};
  long m_lLastRunCode = kReportRunDone;
  YReportTable* m_pTable = nullptr;     // the open table, with a reference
  YReportTableCell* m_pCell = nullptr;  // its current cell, borrowed from it
  long m_lTables = 0;                   // tables output so far

  // The character and paragraph state of the output calls.
  CString m_strFontName = "Arial";
  long m_lFontSize = 10;
  BOOL m_bBold = FALSE;
  BOOL m_bItalic = FALSE;
  BOOL m_bUnderline = FALSE;
  long m_lTextColor = 0;
  long m_lAlignment = kReportAlignLeft;

  BEGIN_INTERFACE_PART(ReportGenerator, IReportGenerator)
    STDMETHOD_(void, SetDefinition)(IReportDefinition* definition);
    STDMETHOD_(IReportDefinition*, GetDefinition)();
    STDMETHOD_(void, BeginRun)();
    STDMETHOD_(void, SetContext)(B_Database* database, long localeId, IUnknown* method);
    STDMETHOD_(void, GetCallRecord)(CString* out);
    STDMETHOD_(void, Reserved8)();
    STDMETHOD_(void, Reserved9)();
    STDMETHOD_(void, Reserved10)();
    STDMETHOD_(void, Reserved11)();
    STDMETHOD_(void, Reserved12)();
    STDMETHOD_(void, Reserved13)();
    STDMETHOD_(void, Reserved14)();
    STDMETHOD_(long, GetLastRunCode)();
    STDMETHOD_(void, EndRun)(long code);
  END_INTERFACE_PART(ReportGenerator)

 protected:
  // The script calls.
  BOOL DispText(LPCTSTR text);
  BOOL DispTextLine(LPCTSTR text);
  BOOL DispTable(long widthPercent, long alignment);
  BOOL DispRow();
  BOOL DispCell(long widthPercent);
  void DispEndTable();
  BSTR DispGetFontName();
  void DispSetFontName(LPCTSTR name);

  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()
};
