// The output objects: each wraps one object a report script generated and
// writes it into the layout control, re-applies its formats there, and maps
// a selected range of the control back to itself.
#pragma once

#include <afx.h>
#include <ostk/containers.h>
#include <report/IReportObject.h>
#include <report/IRtfCharacter.h>

class ZNCRtf;
class YRepViewObject;
using YRepViewSelection = ostk::vector<YRepViewObject*>;

// Characters as the layout control counts them (UTF-8 sequences).
long LayoutLength(const CString& text);

class YRepViewObject : public CObject {
 public:
  // Takes over one reference on the generated object.
  explicit YRepViewObject(IReportObject* generated);
  ~YRepViewObject() override;
  YRepViewObject(const YRepViewObject&) = delete;
  YRepViewObject& operator=(const YRepViewObject&) = delete;

  virtual long GetOutputPos() { return m_nOutputPos; }
  virtual void Output(ZNCRtf* layout, BOOL insert) = 0;
  virtual void CollectSelected(long* start, long* end, YRepViewSelection* selection) = 0;
  // False when the generated object did not answer what its class promises:
  // such a wrapper is dropped before anything uses it.
  virtual bool IsComplete() const { return true; }
  IReportObject* GetGeneratedObject() const { return m_pGenerated; }

 protected:
  IReportObject* m_pGenerated;
  long m_nOutputPos = 0;
};

class YRepViewText : public YRepViewObject {
 public:
  explicit YRepViewText(IReportObject* generated);
  ~YRepViewText() override;
  void Output(ZNCRtf* layout, BOOL insert) override;
  void CollectSelected(long* start, long* end, YRepViewSelection* selection) override;
  bool IsComplete() const override { return m_pText != nullptr; }
  void GetCharFormat(IRtfCharacter* format);
  // Writes what differs between the two formats; TRUE when the text uses a
  // style sheet (whose format then still rules in the control).
  BOOL ApplyCharFormat(IRtfCharacter* newFormat, IRtfCharacter* oldFormat);

 protected:
  // The format sequence on the control's selection.
  static void ApplyFormatOf(ZNCRtf* layout, IReportText* text, double first, double second, BOOL useSecond);
  IReportText* m_pText;
};

class YRepViewStyleSheet : public YRepViewText {
 public:
  explicit YRepViewStyleSheet(IReportObject* generated);
  ~YRepViewStyleSheet() override;
  bool IsComplete() const override { return m_pText && m_pSheet; }
  void ApplyFormat(ZNCRtf* layout);

 private:
  IReportStyleSheet* m_pSheet;
};

class YRepViewTableCell : public YRepViewText {
 public:
  explicit YRepViewTableCell(IReportObject* generated);
  ~YRepViewTableCell() override;
  void Output(ZNCRtf* layout, BOOL insert) override;
  void CollectSelected(long* start, long* end, YRepViewSelection* selection) override;
  long WidthPercent() const { return m_pCell ? m_pCell->GetWidthPercent() : 0; }
  long Attribute() const { return m_pCell ? m_pCell->GetCellAttribute() : 0; }

 private:
  IReportTableCell* m_pCell;
  ostk::vector<YRepViewObject*> m_contents;
};

class YRepViewTableRow : public YRepViewObject {
 public:
  explicit YRepViewTableRow(IReportObject* generated);
  ~YRepViewTableRow() override;
  void Output(ZNCRtf*, BOOL) override {}
  void CollectSelected(long* start, long* end, YRepViewSelection* selection) override;
  bool IsComplete() const override { return m_pRow != nullptr; }
  long InsertCells(ZNCRtf* layout, long tableNumber, long previousCell, long alignmentMode, long tableWidth);
  void OutputCells(ZNCRtf* layout, long tableNumber, long rowIndex, long previousCell, long alignmentMode,
                   long tableWidth, BOOL insert);

 private:
  IReportTableRow* m_pRow;
  ostk::vector<YRepViewTableCell*> m_cells;
};

class YRepViewTable : public YRepViewObject {
 public:
  explicit YRepViewTable(IReportObject* generated);
  ~YRepViewTable() override;
  void Output(ZNCRtf* layout, BOOL insert) override;
  void CollectSelected(long* start, long* end, YRepViewSelection* selection) override;
  bool IsComplete() const override { return m_pTable != nullptr; }

 private:
  IReportTable* m_pTable;
  ostk::vector<YRepViewTableRow*> m_rows;
  YRepViewTableCell* m_pTrailing = nullptr;
};

class YRepViewGraphic : public YRepViewObject {
 public:
  explicit YRepViewGraphic(IReportObject* generated);
  ~YRepViewGraphic() override;
  void Output(ZNCRtf* layout, BOOL insert) override;
  void CollectSelected(long*, long*, YRepViewSelection*) override {}
  bool IsComplete() const override { return m_pGraphic != nullptr; }

 private:
  IReportGraphic* m_pGraphic;
};

// The wrapper a generated object's class name asks for, or null for a null
// object, a name not accepted there or an object that does not answer what
// its name promises; takes a reference only on what it returns.
YRepViewObject* WrapReportObject(IReportObject* generated, bool inCell);
