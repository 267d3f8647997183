// The report generator: the output calls of a run append report objects to
// the attached definition, with the character state the script set last.
#pragma once

#include <afxdisp.h>
#include <report/IReportGenerator.h>

#include "YReportDb.h"

class YReportItem;
class YReportTable;
class YReportTableCell;
class YReportText;

class YReportGenerator : public CCmdTarget {
  DECLARE_DYNCREATE(YReportGenerator)
  DECLARE_OLECREATE(YReportGenerator)
 public:
  YReportGenerator();
  ~YReportGenerator() override;

  void Attach(IReportDefinition* definition);
  void MarkRunStart();
  // Appends an error text at the end of the body (a failed or stopped run
  // of the definition's own script).
  void OutputError(const CString& message);
  void StateTo(YReportText* text) const;
  // Appends a text with the current state, into the open table's current
  // cell if there is one; FALSE without a definition.
  BOOL OutputText(const CString& text, BOOL endsParagraph);
  BOOL Append(YReportItem* item);  // to the body, or the current cell
  void CloseTable();

  IReportDefinition* m_pDefinition = nullptr;  // with a reference
  long m_runStart[4] = {0, 0, 0, 0};
  long m_lSection = kReportBody;  // where output goes
  YReportContextPtr m_context = std::make_shared<YReportContext>();
  CString m_strCalls;  // the script calls received, one a line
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
  long m_lIndent = 0;  // mm
  CString m_strStyle;  // the style sheet texts name, or empty

  BEGIN_INTERFACE_PART(ReportGenerator, IReportGenerator)
    STDMETHOD_(void, SetDefinition)(IReportDefinition* definition);
    STDMETHOD_(IReportDefinition*, GetDefinition)();
    STDMETHOD_(void, BeginRun)();
    STDMETHOD_(void, SetContext)(B_Database* database, long localeId, IUnknown* method);
    STDMETHOD_(void, GetCallRecord)(CString* out);
    STDMETHOD_(void, SetLogin)(CString user);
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
  BOOL DispHeader();
  BOOL DispBody();
  BOOL DispFooter();
  BOOL DispDefineStyle(LPCTSTR name, long firstIndent, long secondIndent);
  BOOL DispUseStyle(LPCTSTR name);
  BOOL DispModelPicture(LPDISPATCH model);
  LPDISPATCH DispDatabase();
  LPDISPATCH DispModels();
  LPDISPATCH DispGroups();
  LPDISPATCH DispServers();
  BSTR DispLogin();

  BOOL Section(long section, const char* call);
  void Record(const char* call);

  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()
};
