// Generated report objects written by hand, so a test chooses what they
// answer: nulls for rows, cells and the trailing cell, a text without its
// interface. Each counts its references; the test owns them all.
#pragma once

#include <report/IReportDefinition.h>

#include <string>
#include <vector>

namespace reportviewtest {

// The part common to the fakes with a report object's identity: reference count, class name and
// interface lookup. A derived class names its extra interfaces as template arguments and answers
// for them in Find; an interface listed but not answered there stays unreachable through
// QueryInterface.
template <class... Interfaces>
class Fake : public IReportObject, public Interfaces... {
 public:
  explicit Fake(const char* className) : m_class(className) {}
  virtual ~Fake() = default;
  // IUnknown and IReportObject both give the IReportObject base, so the object has one identity
  // however many interfaces it inherits. On a new fake a successful query takes refs from 1 to 2;
  // a failed one leaves refs at 1 and *out null.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IReportObject)) *out = static_cast<IReportObject*>(this);
    else *out = Find(iid);
    if (*out == nullptr) return E_NOINTERFACE;
    ++refs;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ULONG(++refs); }
  // Only counts and never deletes, so a fake can live on the stack or as a member, and a test can
  // still read refs after the code under test has let go. A count back at 1 means that each
  // reference taken was returned.
  STDMETHOD_(ULONG, Release)() override { return ULONG(--refs); }
  STDMETHOD_(void, Reserved3)() override {}
  STDMETHOD_(IReportDefinition*, GetOwner)() override { return nullptr; }
  STDMETHOD_(CString, GetClassName)() override { return m_class.c_str(); }
  int refs = 1;

 protected:
  // The result is a void pointer, so an override has to cast this to the exact interface first.
  // With several bases, a plain this could point at the wrong function table.
  virtual void* Find(REFIID) { return nullptr; }

 private:
  std::string m_class;
};

// A text part shared by texts and cells.
template <class Base>
class TextPart : public Base {
 public:
  using Base::Base;
  std::string text;
  std::string font = "Arial";
  long size = 10;
  bool bold = false, italic = false, underline = false;
  COLORREF color = 0;
  std::vector<std::string> setters;  // every setter called, in order
  STDMETHOD_(void, Reserved4)() override {}
  STDMETHOD_(void, Reserved5)() override {}
  STDMETHOD_(long, GetAlignment)() override { return kReportAlignLeft; }
  // Records the call but stores nothing: GetAlignment goes on answering left.
  STDMETHOD_(void, SetAlignment)(long) override { setters.push_back("SetAlignment"); }
  STDMETHOD_(long, GetIndent)() override { return 0; }
  STDMETHOD_(long, GetFontSize)() override { return size; }
  STDMETHOD_(void, SetFontSize)(long points) override {
    // The value is part of the entry, so a test can check what was set and in which order:
    // SetFontSize(12) adds "SetFontSize 12". The colour and alignment entries carry the name
    // alone.
    setters.push_back("SetFontSize " + std::to_string(points));
    size = points;
  }
  STDMETHOD_(CString, GetFontName)() override { return font.c_str(); }
  STDMETHOD_(void, SetFontName)(CString name) override {
    setters.push_back(std::string("SetFontName ") + static_cast<LPCTSTR>(name));
    font = static_cast<LPCTSTR>(name);
  }
  STDMETHOD_(CString, GetText)(long) override { return text.c_str(); }
  STDMETHOD_(CString, GetStyleSheetName)() override { return ""; }
  STDMETHOD_(COLORREF, GetBackColor)() override { return RGB(255, 255, 255); }
  STDMETHOD_(void, Reserved16)() override {}
  STDMETHOD_(COLORREF, GetTextColor)() override { return color; }
  STDMETHOD_(void, SetTextColor)(COLORREF c) override {
    setters.push_back("SetTextColor");
    color = c;
  }
  STDMETHOD_(BOOL, IsBold)() override { return bold; }
  STDMETHOD_(void, SetBold)(BOOL on) override {
    // The BOOL is logged as the number passed, while the field keeps only true or false: TRUE
    // gives "SetBold 1".
    setters.push_back("SetBold " + std::to_string(on));
    bold = on;
  }
  STDMETHOD_(BOOL, IsItalic)() override { return italic; }
  STDMETHOD_(void, SetItalic)(BOOL on) override {
    setters.push_back("SetItalic " + std::to_string(on));
    italic = on;
  }
  STDMETHOD_(BOOL, IsUnderline)() override { return underline; }
  STDMETHOD_(void, SetUnderline)(BOOL on) override {
    setters.push_back("SetUnderline " + std::to_string(on));
    underline = on;
  }
  STDMETHOD_(BOOL, UsesStyleSheet)() override { return FALSE; }
  STDMETHOD_(BOOL, EndsParagraph)() override { return TRUE; }
};

// With answersText false the class name still says text but the query for IReportText fails.
// IsTextObject, which looks at the name, then accepts an object that has no text interface.
class FakeText : public TextPart<Fake<IReportText>> {
 public:
  explicit FakeText(const char* t, bool answersText = true) : TextPart(KEST_REPORT_TEXT_CLASS), m_answers(answersText) {
    // Set in the body because the inherited constructor takes only the class name.
    text = t;
  }

 protected:
  void* Find(REFIID iid) override {
    return m_answers && IsEqualIID(iid, IID_IReportText) ? static_cast<IReportText*>(this) : nullptr;
  }

 private:
  bool m_answers;
};

// A cell answers both as a text and as a table cell. The two interfaces are separate bases, so
// Find returns a different address for each.
class FakeCell : public TextPart<Fake<IReportText, IReportTableCell>> {
 public:
  explicit FakeCell(const char* t) : TextPart(KEST_REPORT_CELL_CLASS) { text = t; }
  STDMETHOD_(void, Reserved6)() override {}
  STDMETHOD_(void, Reserved7)() override {}
  // Adds nothing to the list, so the cell appears to hold no nested objects, whatever its text is.
  STDMETHOD_(void, GetContents)(ostk::vector<IReportObject*>*) override {}
  STDMETHOD_(void, Reserved9)() override {}
  STDMETHOD_(long, GetCellAttribute)() override { return 0; }
  STDMETHOD_(void, Reserved11)() override {}
  STDMETHOD_(long, GetWidthPercent)() override { return 50; }

 protected:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, IID_IReportText)) return static_cast<IReportText*>(this);
    if (IsEqualIID(iid, IID_IReportTableCell)) return static_cast<IReportTableCell*>(this);
    return nullptr;
  }
};

class FakeRow : public Fake<IReportTableRow> {
 public:
  FakeRow() : Fake(KEST_REPORT_ROW_CLASS) {}
  // Borrowed pointers, filled by the test. A null entry still counts in GetCellCount and is handed
  // out by GetCell: with a cell and a null, the count is 2 and GetCell(1) is null.
  std::vector<IReportTableCell*> cells;
  // The index isn't checked, so it has to lie from 0 to GetCellCount() - 1. GetRow and the
  // definition's GetObject expect the same.
  STDMETHOD_(IReportTableCell*, GetCell)(long i) override { return cells[size_t(i)]; }
  STDMETHOD_(long, GetCellCount)() override { return long(cells.size()); }

 protected:
  void* Find(REFIID iid) override {
    return IsEqualIID(iid, IID_IReportTableRow) ? static_cast<IReportTableRow*>(this) : nullptr;
  }
};

// A table whose rows, null ones included, are whatever the test puts in; its number, width,
// alignment and border colour are fixed.
class FakeTable : public Fake<IReportTable> {
 public:
  FakeTable() : Fake(KEST_REPORT_TABLE_CLASS) {}
  std::vector<IReportTableRow*> rows;
  // Null unless the test sets it, so a table has no trailing cell by default.
  IReportTableCell* trailing = nullptr;
  STDMETHOD_(void, Reserved4)() override {}
  STDMETHOD_(void, Reserved5)() override {}
  STDMETHOD_(void, Reserved6)() override {}
  STDMETHOD_(void, Reserved7)() override {}
  STDMETHOD_(void, Reserved8)() override {}
  STDMETHOD_(void, Reserved9)() override {}
  STDMETHOD_(long, GetTableNumber)() override { return 1; }
  STDMETHOD_(void, Reserved11)() override {}
  STDMETHOD_(long, GetRowCount)() override { return long(rows.size()); }
  STDMETHOD_(IReportTableRow*, GetRow)(long i) override { return rows[size_t(i)]; }
  STDMETHOD_(long, GetWidthPercent)() override { return 100; }
  STDMETHOD_(long, GetAlignment)() override { return kReportAlignLeft; }
  STDMETHOD_(COLORREF, GetBorderColor)() override { return 0; }
  STDMETHOD_(void, Reserved17)() override {}
  STDMETHOD_(void, Reserved18)() override {}
  STDMETHOD_(IReportTableCell*, GetTrailingCell)() override { return trailing; }

 protected:
  void* Find(REFIID iid) override {
    return IsEqualIID(iid, IID_IReportTable) ? static_cast<IReportTable*>(this) : nullptr;
  }
};

// A definition whose content is just the three public lists. The script, storage and append
// members do nothing or report failure, so a test fills the lists directly, and does so before it
// builds a collection, which reads them in its constructor.
class FakeDefinition : public IReportDefinition {
 public:
  std::vector<IReportObject*> body, header, footer;
  int refs = 1;
  // Refuses each interface, even IUnknown, and leaves refs alone, so refs moves only through
  // AddRef and Release. A collection built on this definition takes it from 1 to 2 and brings it
  // back to 1 when destroyed.
  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ULONG(++refs); }
  STDMETHOD_(ULONG, Release)() override { return ULONG(--refs); }
  STDMETHOD_(void, SetLogin)(CString) override {}
  STDMETHOD_(void, GetScript)(CString*) override {}
  STDMETHOD_(void, SetScript)(CString) override {}
  STDMETHOD_(void, ClearObjects)() override {}
  STDMETHOD_(BOOL, Save)(CString) override { return FALSE; }
  STDMETHOD_(BOOL, Load)(CString) override { return FALSE; }
  STDMETHOD_(IReportObject*, GetObject)(long i) override { return body[size_t(i)]; }
  STDMETHOD_(long, GetObjectCount)() override { return long(body.size()); }
  STDMETHOD(AppendObject)(long, IUnknown*) override { return E_NOTIMPL; }
  STDMETHOD_(void, RemoveObjectsFrom)(long, long) override {}
  // Appends and leaves earlier entries in place, as GetFooterObjects does. With one header and two
  // footer objects, a list not cleared between the two calls would end with three entries.
  STDMETHOD_(void, GetHeaderObjects)(ostk::vector<IReportObject*>* out) override {
    out->insert(out->end(), header.begin(), header.end());
  }
  STDMETHOD_(void, GetFooterObjects)(ostk::vector<IReportObject*>* out) override {
    out->insert(out->end(), footer.begin(), footer.end());
  }
  STDMETHOD_(void, SetContext)(B_Database*, long, IUnknown*) override {}
  STDMETHOD_(void, SetStatementBudget)(long) override {}
  STDMETHOD_(IUnknown*, GetStyleSheet)(CString) override { return nullptr; }
};

}  // namespace reportviewtest
