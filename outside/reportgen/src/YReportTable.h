// Tables of a report: a table holds rows, a row cells, a cell its texts and
// graphics in order.
#pragma once

#include "YReportText.h"

// A cell is also a text (its own, empty unless set), as callers render its
// text part before its contents.
class YReportTableCell : public YReportText {
 public:
  const char* ClassName() const override { return KEST_REPORT_CELL_CLASS; }
  void SetOwner(IReportDefinition* owner) override;

  YReportItemList m_contents;
  long m_lWidthPercent = 0;
  long m_lAttribute = 0;

  BEGIN_INTERFACE_PART(ReportTableCell, IReportTableCell)
    STDMETHOD_(void, Reserved3)();
    STDMETHOD_(void, Reserved4)();
    STDMETHOD_(void, Reserved5)();
    STDMETHOD_(void, Reserved6)();
    STDMETHOD_(void, Reserved7)();
    STDMETHOD_(void, GetContents)(ostk::vector<IReportObject*>* out);
    STDMETHOD_(void, Reserved9)();
    STDMETHOD_(long, GetCellAttribute)();
    STDMETHOD_(void, Reserved11)();
    STDMETHOD_(long, GetWidthPercent)();
  END_INTERFACE_PART(ReportTableCell)

 protected:
  DECLARE_INTERFACE_MAP()
};

class YReportTableRow : public YReportItem {
 public:
  const char* ClassName() const override { return KEST_REPORT_ROW_CLASS; }
  void SetOwner(IReportDefinition* owner) override;

  YReportItemList m_cells;

  BEGIN_INTERFACE_PART(ReportTableRow, IReportTableRow)
    STDMETHOD_(void, Reserved3)();
    STDMETHOD_(IReportTableCell*, GetCell)(long index);
    STDMETHOD_(long, GetCellCount)();
  END_INTERFACE_PART(ReportTableRow)

 protected:
  DECLARE_INTERFACE_MAP()
};

class YReportTable : public YReportItem {
 public:
  const char* ClassName() const override { return KEST_REPORT_TABLE_CLASS; }
  void SetOwner(IReportDefinition* owner) override;

  YReportTable();
  ~YReportTable() override;

  YReportItemList m_rows;
  // What follows the table: an empty cell of its own, never one of the rows',
  // so writing it after the rows repeats nothing.
  YReportTableCell* m_pTrailing;
  long m_lNumber = 0;
  long m_lWidthPercent = 100;
  long m_lAlignment = kReportAlignLeft;
  COLORREF m_borderColor = 0;

  BEGIN_INTERFACE_PART(ReportTable, IReportTable)
    STDMETHOD_(void, Reserved3)();
    STDMETHOD_(void, Reserved4)();
    STDMETHOD_(void, Reserved5)();
    STDMETHOD_(void, Reserved6)();
    STDMETHOD_(void, Reserved7)();
    STDMETHOD_(void, Reserved8)();
    STDMETHOD_(void, Reserved9)();
    STDMETHOD_(long, GetTableNumber)();
    STDMETHOD_(void, Reserved11)();
    STDMETHOD_(long, GetRowCount)();
    STDMETHOD_(IReportTableRow*, GetRow)(long index);
    STDMETHOD_(long, GetWidthPercent)();
    STDMETHOD_(long, GetAlignment)();
    STDMETHOD_(COLORREF, GetBorderColor)();
    STDMETHOD_(void, Reserved17)();
    STDMETHOD_(void, Reserved18)();
    STDMETHOD_(IReportTableCell*, GetTrailingCell)();
  END_INTERFACE_PART(ReportTable)

 protected:
  DECLARE_INTERFACE_MAP()
};
