/*
 * Wraps the objects of a generated report in a tree that writes itself into a rich-text layout
 * control and later finds its parts again. WrapReportObject picks the wrapper by class name, and
 * tables, rows and cells wrap their own parts while they are constructed. Output has to run with
 * insert set first, because that pass stores the caret position of each text. A later pass without
 * insert formats the text at that position again, and CollectSelected compares the user's
 * selection with it. Each wrapper owns its interface references and gives them back when it is
 * deleted.
 */
#include "YRepViewObject.h"

#include <objbase.h>
#include <report/IReportDefinition.h>
#include <report/IRtfParagraph.h>
#include <windows.h>

#include "ZNCRtf.h"

namespace {

// Returns a reference the caller has to release, or null when the object is null or lacks the
// interface. The cast from void* is right only if iid is the id of T, which the compiler can't
// check.
template <class T>
T* Query(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  if (object == nullptr || FAILED(object->QueryInterface(iid, &out))) return nullptr;
  return static_cast<T*>(out);
}

// Accepts null, so destructors can call it for interfaces that were not obtained.
void Release(IUnknown* object) {
  if (object) object->Release();
}

// Deletes in the reverse order of creation and then empties the list, so no dangling pointers stay
// behind.
template <class T>
void DeleteBackwards(ostk::vector<T*>& list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) delete *it;
  list.clear();
}

// Wraps a borrowed interface pointer as the view keeps it: a reference of its
// own on the object's IReportObject; null when there is none.
template <class W>
W* WrapPart(IUnknown* part) {
  // Query already returns a reference of its own, and the wrapper's base destructor releases it.
  // That is why this function needs no AddRef and why deleting an incomplete wrapper is enough to
  // clean up.
  IReportObject* object = Query<IReportObject>(part, IID_IReportObject);
  if (object == nullptr) return nullptr;
  W* wrapper = new W(object);
  if (wrapper->IsComplete()) return wrapper;
  delete wrapper;
  return nullptr;
}

bool Named(const CString& name, const char* className) { return name.CompareNoCase(className) == 0; }

// A directory nobody else writes into, for the pictures on their way into the
// layout control: its name is reserved by an exclusively created file beside
// it, and the directory itself is made exclusively. Removed at exit.
class PictureDirectory {
 public:
  // The directory goes first and the file that reserves its name last, so the name stays taken as
  // long as the directory exists. RemoveDirectoryA removes only an empty directory, so the picture
  // files have to be deleted before.
  ~PictureDirectory() {
    if (!m_dir.IsEmpty()) RemoveDirectoryA(m_dir);
    if (!m_reserved.IsEmpty()) DeleteFileA(m_reserved);
  }
  // The directory is made on first use. If that fails the result is empty, and the next call tries
  // again.
  CString Get() {
    if (m_dir.IsEmpty()) Make();
    return m_dir;
  }

 private:
  void Make() {
    char temp[MAX_PATH] = {0}, reserved[MAX_PATH] = {0};
    DWORD n = GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small; in
    // both cases temp holds no usable path.
    if (n == 0 || n >= sizeof temp) return;
    // With 0 as the number GetTempFileNameA creates the file itself, which is what reserves the
    // name. A file RPT1A2B.TMP leads to the directory RPT1A2B.TMP.d.
    if (GetTempFileNameA(temp, "RPT", 0, reserved) == 0) return;
    CString dir = CString(reserved) + ".d";
    // CreateDirectoryA fails if the name already exists, so a directory made by somebody else is
    // not taken over. The reserving file is then given up as well.
    if (!CreateDirectoryA(dir, nullptr)) {
      DeleteFileA(reserved);
      return;
    }
    // Set only after both steps succeeded, so the destructor removes nothing that wasn't made
    // here.
    m_reserved = reserved;
    m_dir = dir;
  }
  CString m_dir, m_reserved;
};

PictureDirectory& Pictures() {
  static PictureDirectory dir;
  return dir;
}

}  // namespace

// Counts characters of UTF-8 text by skipping continuation bytes, whose top two bits are 10. The
// two bytes C3 A9 of one accented letter count as 1, since A9 & C0 is 80. Positions in the layout
// control are counted this way, so byte lengths must not be mixed with them.
long LayoutLength(const CString& text) {
  long n = 0;
  for (const char* p = text; *p; ++p) n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
  return n;
}

// The caller owns the result. It is null for a null object, for a class without a wrapper, for a
// table inside a cell and for an object that lacks an interface its wrapper needs.
YRepViewObject* WrapReportObject(IReportObject* generated, bool inCell) {
  if (generated == nullptr) return nullptr;
  CString name = generated->GetClassName();
  YRepViewObject* wrapper = nullptr;
  if (Named(name, KEST_REPORT_TEXT_CLASS)) wrapper = new YRepViewText(generated);
  else if (Named(name, KEST_REPORT_GRAPHIC_CLASS)) wrapper = new YRepViewGraphic(generated);
  else if (!inCell && Named(name, KEST_REPORT_TABLE_CLASS)) wrapper = new YRepViewTable(generated);
  if (wrapper == nullptr) return nullptr;
  // The constructor only stores the pointer, while the destructor releases it. This AddRef
  // supplies that reference and has to come before the delete below; generated itself remains the
  // caller's.
  generated->AddRef();
  if (wrapper->IsComplete()) return wrapper;
  delete wrapper;  // gives the reference back
  return nullptr;
}

// ---- YRepViewObject

YRepViewObject::YRepViewObject(IReportObject* generated) : m_pGenerated(generated) {}

YRepViewObject::~YRepViewObject() { Release(m_pGenerated); }

// ---- YRepViewText

YRepViewText::YRepViewText(IReportObject* generated)
    : YRepViewObject(generated), m_pText(Query<IReportText>(generated, IID_IReportText)) {}

// Runs before the base destructor, so m_pGenerated still holds the object while this interface is
// released.
YRepViewText::~YRepViewText() { Release(m_pText); }

// Formats the layout's current selection, so callers have to select the text first. The indents
// come in already divided by ten; the second one counts only with useSecond.
void YRepViewText::ApplyFormatOf(ZNCRtf* layout, IReportText* text, double first, double second, BOOL useSecond) {
  layout->SetCharFont(text->GetFontName(), text->GetFontSize());
  layout->SetCharColor(text->GetTextColor(), FALSE);
  layout->SetCharBackColor(text->GetBackColor(), FALSE);
  // The lines below only switch styles on. Without this reset, a text that is no longer bold would
  // stay bold when it is formatted again.
  layout->ResetCharStyle(FALSE);
  if (text->IsBold()) layout->SetCharStyle(1, TRUE);
  if (text->IsItalic()) layout->SetCharStyle(2, TRUE);
  if (text->IsUnderline()) layout->SetCharStyle(4, TRUE);
  // The handed object and the interface queried from it are two references. The first is released
  // at the end even if the query fails, and then the paragraph format stays as it was.
  IUnknown* handed = nullptr;
  layout->GetParaFormat(&handed);
  IRtfParagraph* para = Query<IRtfParagraph>(handed, IID_IRtfParagraph);
  if (para != nullptr) {
    // The flags are tested one by one, so with several set the last match wins: left and right
    // together give 2. With none set the paragraph keeps its alignment.
    long flags = text->GetAlignment();
    if (flags & kReportAlignLeft) para->SetAlignment(0);
    if (flags & kReportAlignCenter) para->SetAlignment(1);
    if (flags & kReportAlignRight) para->SetAlignment(2);
    if (flags & kReportAlignJustify) para->SetAlignment(3);
    para->SetIndents(first, 0, 0, second, useSecond);
    layout->SetParaFormat(para);
    para->Release();
  }
  Release(handed);
}

void YRepViewText::Output(ZNCRtf* layout, BOOL insert) {
  // Drawing stays off until the text is formatted, which avoids showing the steps in between. An
  // early return added before it is switched on again would leave the control frozen.
  layout->SendMessage(WM_SETREDRAW, FALSE);
  CString text = m_pText->GetText(0);
  if (insert) {
    // Read before anything is inserted, because inserting moves the caret. Passes without insert
    // rely on this position still being right.
    m_nOutputPos = layout->GetCaretPos();
    if (m_pText->EndsParagraph() || m_pText->UsesStyleSheet()) layout->InsertMark(text, FALSE);
    layout->InsertText(text, FALSE);
  }
  // Measured in characters: a text of 7 bytes with two two-byte letters has 5, so at position 100
  // the selection runs from 100 to 105.
  layout->SetSelection(m_nOutputPos, m_nOutputPos + LayoutLength(text));
  // The style sheet is applied first and the text's own format after it, so the text has the last
  // word on font, colours and styles.
  if (m_pText->UsesStyleSheet()) {
    IReportDefinition* owner = m_pGenerated->GetOwner();
    IUnknown* sheet = owner ? owner->GetStyleSheet(m_pText->GetStyleSheetName()) : nullptr;
    // The queried reference passes to the temporary wrapper, which releases it at the end of the
    // block whether it is complete or not.
    if (IReportObject* object = Query<IReportObject>(sheet, IID_IReportObject)) {
      YRepViewStyleSheet temporary(object);
      if (temporary.IsComplete()) temporary.ApplyFormat(layout);
    }
  }
  ApplyFormatOf(layout, m_pText, m_pText->GetIndent() / 10.0, 0.0, FALSE);
  layout->SendMessage(WM_SETREDRAW, TRUE);
  layout->Repaint(TRUE);
}

// Adds this text if the selection touches it and widens the range to cover it whole. A text of
// length 5 at position 10, with 12 to 13 selected, changes the range to 10 to 15. Since start and
// end are changed in place, the objects asked afterwards are compared with the wider range.
void YRepViewText::CollectSelected(long* start, long* end, YRepViewSelection* selection) {
  long len = LayoutLength(m_pText->GetText(0));
  long p = m_nOutputPos;
  // The two ends differ: a text that ends exactly at the start of the selection is still taken,
  // one that begins at its end is not.
  if (p + len < *start || p >= *end) return;
  selection->push_back(this);
  if (p <= *start) *start = p;
  if (p + len > *end) *end = p + len;
}

// The character format holds font sizes in tenths, the report text in whole units: size 12 is
// passed as 120.
void YRepViewText::GetCharFormat(IRtfCharacter* format) {
  format->SetFont(m_pText->GetFontName(), m_pText->GetFontSize() * 10);
  format->SetStyle(m_pText->IsBold(), m_pText->IsItalic(), m_pText->IsUnderline());
  format->SetColor(m_pText->GetTextColor());
}

// Changes only what differs between the two formats. If only bold differs, the text keeps its own
// font, size and colour, so several selected texts can share one change without becoming alike.
// Only the report's text is changed here; the layout shows it after an Output. The result tells
// whether the text uses a style sheet.
BOOL YRepViewText::ApplyCharFormat(IRtfCharacter* newFormat, IRtfCharacter* oldFormat) {
  CString newName, oldName;
  long newSize = 0, oldSize = 0;
  BOOL nb = FALSE, ni = FALSE, nu = FALSE, ob = FALSE, oi = FALSE, ou = FALSE;
  newFormat->GetFont(&newName, &newSize);
  oldFormat->GetFont(&oldName, &oldSize);
  newFormat->GetStyle(&nb, &ni, &nu);
  oldFormat->GetStyle(&ob, &oi, &ou);
  COLORREF nc = newFormat->GetColor(), oc = oldFormat->GetColor();
  if (newName.CompareNoCase(oldName) != 0) m_pText->SetFontName(newName);
  // Whole-number division drops the tenths, so 125 is stored as 12.
  if (newSize != oldSize) m_pText->SetFontSize(newSize / 10);
  if (nb != ob) m_pText->SetBold(nb);
  if (ni != oi) m_pText->SetItalic(ni);
  if (nu != ou) m_pText->SetUnderline(nu);
  if (nc != oc) m_pText->SetTextColor(nc);
  return m_pText->UsesStyleSheet();
}

// ---- YRepViewStyleSheet

YRepViewStyleSheet::YRepViewStyleSheet(IReportObject* generated)
    : YRepViewText(generated), m_pSheet(Query<IReportStyleSheet>(generated, IID_IReportStyleSheet)) {}

YRepViewStyleSheet::~YRepViewStyleSheet() { Release(m_pSheet); }

// A style sheet has a first and a second indent of its own, whereas a plain text passes one indent
// and leaves the second unused.
void YRepViewStyleSheet::ApplyFormat(ZNCRtf* layout) {
  ApplyFormatOf(layout, m_pText, m_pSheet->GetFirstIndent() / 10.0, m_pSheet->GetSecondIndent() / 10.0, TRUE);
}

// ---- YRepViewTableCell

YRepViewTableCell::YRepViewTableCell(IReportObject* generated)
    : YRepViewText(generated), m_pCell(Query<IReportTableCell>(generated, IID_IReportTableCell)) {
  // Leaves the cell without contents. WrapPart then finds it incomplete and deletes it, which the
  // destructor handles with the null pointer.
  if (m_pCell == nullptr) return;
  ostk::vector<IReportObject*> contents;
  m_pCell->GetContents(&contents);
  // The objects are borrowed, and each wrapper adds its own reference. Passing true refuses
  // tables, so a table inside a cell is left out, as is any object without a wrapper.
  for (IReportObject* object : contents)
    if (YRepViewObject* wrapper = WrapReportObject(object, true)) m_contents.push_back(wrapper);
}

YRepViewTableCell::~YRepViewTableCell() {
  DeleteBackwards(m_contents);
  Release(m_pCell);
}

// The cell's own text comes first and its contents follow where the caret then stands, so the
// order of m_contents is the order in the layout.
void YRepViewTableCell::Output(ZNCRtf* layout, BOOL insert) {
  if (insert) m_nOutputPos = layout->GetCaretPos();
  YRepViewText::Output(layout, insert);
  for (YRepViewObject* object : m_contents) object->Output(layout, insert);
}

// The cell's own text may already have widened the range by the time the contents are asked.
void YRepViewTableCell::CollectSelected(long* start, long* end, YRepViewSelection* selection) {
  YRepViewText::CollectSelected(start, end, selection);
  for (YRepViewObject* object : m_contents) object->CollectSelected(start, end, selection);
}

// ---- YRepViewTableRow

YRepViewTableRow::YRepViewTableRow(IReportObject* generated)
    : YRepViewObject(generated), m_pRow(Query<IReportTableRow>(generated, IID_IReportTableRow)) {
  if (m_pRow == nullptr) return;
  // A cell that can't be wrapped is skipped, so an index into m_cells can differ from the report's
  // cell index. Inserting and filling both count by m_cells and therefore agree.
  for (long i = 0, n = m_pRow->GetCellCount(); i < n; ++i)
    if (YRepViewTableCell* cell = WrapPart<YRepViewTableCell>(m_pRow->GetCell(i))) m_cells.push_back(cell);
}

YRepViewTableRow::~YRepViewTableRow() {
  DeleteBackwards(m_cells);
  Release(m_pRow);
}

// Builds the empty cells of one row. Each InsertCell gets the cell returned by the one before, and
// the first also says that a new row begins. The last cell is returned so that the next row can go
// on from it. Widths are shares of the table: 50 percent of 8000 is 4000.
long YRepViewTableRow::InsertCells(ZNCRtf* layout, long, long previousCell, long alignmentMode, long tableWidth) {
  for (size_t i = 0; i < m_cells.size(); ++i) {
    YRepViewTableCell* c = m_cells[i];
    previousCell = layout->InsertCell(i == 0, previousCell, alignmentMode, c->WidthPercent() * tableWidth / 100, 0, 0,
                                      0, 0, 0, 1, c->Attribute());
    layout->SetCellText("", previousCell, FALSE);
  }
  return previousCell;
}

void YRepViewTableRow::OutputCells(ZNCRtf* layout, long tableNumber, long rowIndex, long, long, long tableWidth,
                                   BOOL insert) {
  for (size_t i = 0; i < m_cells.size(); ++i) {
    YRepViewTableCell* c = m_cells[i];
    // Cells are addressed by table number, row and column, so they must exist already. The caret
    // has to be in the cell before its width is set and its contents are written.
    layout->MoveToCell(tableNumber, rowIndex, long(i), 0, FALSE);
    layout->SetCellWidth(c->WidthPercent() * tableWidth / 100, FALSE);
    c->Output(layout, insert);
  }
}

void YRepViewTableRow::CollectSelected(long* start, long* end, YRepViewSelection* selection) {
  for (YRepViewTableCell* cell : m_cells) cell->CollectSelected(start, end, selection);
}

// ---- YRepViewTable

YRepViewTable::YRepViewTable(IReportObject* generated)
    : YRepViewObject(generated), m_pTable(Query<IReportTable>(generated, IID_IReportTable)) {
  if (m_pTable == nullptr) return;
  for (long i = 0, n = m_pTable->GetRowCount(); i < n; ++i)
    if (YRepViewTableRow* row = WrapPart<YRepViewTableRow>(m_pTable->GetRow(i))) m_rows.push_back(row);
  // Stays null when the table has no trailing cell or it can't be wrapped, so later uses test for
  // it.
  m_pTrailing = WrapPart<YRepViewTableCell>(m_pTable->GetTrailingCell());
}

YRepViewTable::~YRepViewTable() {
  DeleteBackwards(m_rows);
  delete m_pTrailing;
  Release(m_pTable);
}

void YRepViewTable::Output(ZNCRtf* layout, BOOL insert) {
  // The percentage is taken of 11907 and the fraction is cut off: 100 percent gives 11907, 50
  // percent gives 5953.
  long width = long(m_pTable->GetWidthPercent() * 11907.0 / 100.0);
  // As with texts, the last matching flag wins. Without any flag the mode is 0, the same as left.
  long mode = 0, flags = m_pTable->GetAlignment();
  if (flags & kReportAlignLeft) mode = 0;
  if (flags & kReportAlignCenter) mode = 1;
  if (flags & kReportAlignRight) mode = 2;
  long number = m_pTable->GetTableNumber();
  // The whole grid is inserted before any cell is filled. The last cell of one row is passed on to
  // the next, starting from 0 for the first row.
  long previous = 0;
  if (insert)
    for (YRepViewTableRow* row : m_rows) previous = row->InsertCells(layout, number, previous, mode, width);
  for (size_t r = 0; r < m_rows.size(); ++r) m_rows[r]->OutputCells(layout, number, long(r), previous, mode, width, insert);
  // Finds the line below the table, because the caret is still in the last cell and the trailing
  // text would land there. While inserting, the layout's line count gives the end; otherwise it is
  // the line after the caret's.
  long line = 0;
  if (insert) {
    line = layout->GetLineCount();
  } else {
    long column = 0;
    layout->PosToColumnLine(layout->GetCaretPos(), &column, &line);
    line += 1;
  }
  layout->MoveCaret(0, line);
  if (m_pTrailing) m_pTrailing->Output(layout, insert);
}

// Rows come before the trailing cell, so the selected objects are listed in the order in which
// they were written.
void YRepViewTable::CollectSelected(long* start, long* end, YRepViewSelection* selection) {
  for (YRepViewTableRow* row : m_rows) row->CollectSelected(start, end, selection);
  if (m_pTrailing) m_pTrailing->CollectSelected(start, end, selection);
}

// ---- YRepViewGraphic

YRepViewGraphic::YRepViewGraphic(IReportObject* generated)
    : YRepViewObject(generated), m_pGraphic(Query<IReportGraphic>(generated, IID_IReportGraphic)) {}

YRepViewGraphic::~YRepViewGraphic() { Release(m_pGraphic); }

// Only the inserting pass places the picture. Without insert the control is merely repainted,
// since a picture has no character format to renew.
void YRepViewGraphic::Output(ZNCRtf* layout, BOOL insert) {
  layout->SendMessage(WM_SETREDRAW, FALSE);
  if (insert) {
    m_nOutputPos = layout->GetCaretPos();
    // Without a metafile nothing is inserted, but drawing is still switched on again below. The
    // handle is deleted at the end of this block even if a file step fails.
    if (HMETAFILE picture = m_pGraphic->GetMetafile(nullptr, nullptr, nullptr)) {
      // Each step is checked; only the files made here are deleted, by the
      // names they were made with.
      CString dir = Pictures().Get();
      char made[MAX_PATH] = {0};
      // GetTempFileNameA creates the file it names, which keeps the name taken while the picture
      // is written beside it: RPT1A2B.TMP leads to RPT1A2B.wmf.
      if (!dir.IsEmpty() && GetTempFileNameA(dir, "RPT", 0, made) != 0) {
        CString file(made);
        int dot = file.ReverseFind('.');
        // A dot before the last slash belongs to the directory, whose own name ends in ".d", and
        // must not be cut.
        CString base = dot > file.ReverseFind('/') ? file.Left(dot) : file;
        if (m_pGraphic->SaveMetafile(base, ".wmf")) {
          layout->InsertPictureFile(base + ".wmf");
          // The picture file is needed only during the insertion. Both files have to go, or the
          // directory could not be removed at exit.
          DeleteFileA(base + ".wmf");
        }
        DeleteFileA(made);
      }
      DeleteMetaFile(picture);
    }
  }
  layout->SendMessage(WM_SETREDRAW, TRUE);
  layout->Repaint(TRUE);
}
