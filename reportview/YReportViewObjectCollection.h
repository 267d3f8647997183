// The output objects of a report definition: the body list (the collection
// itself), the header and the footer, all owned. Writes them into the layout
// control between the section separators, maps a selection back to them, and
// merges and applies the character format of selected texts.
#pragma once

#include <report/IReportDefinition.h>

#include "YRepViewObject.h"

class YReportViewObjectCollection : public ostk::vector<YRepViewObject*> {
 public:
  // Keeps a reference on the definition; a null definition gives empty lists.
  explicit YReportViewObjectCollection(IReportDefinition* definition);
  virtual ~YReportViewObjectCollection();
  YReportViewObjectCollection(const YReportViewObjectCollection&) = delete;
  YReportViewObjectCollection& operator=(const YReportViewObjectCollection&) = delete;

  virtual void Render(ZNCRtf* layout);
  // TRUE writes everything; FALSE re-applies the formats where the last
  // inserting render wrote them. The selection is not read.
  virtual void RenderObjects(ZNCRtf* layout, YRepViewSelection* selection, BOOL insert);
  // Appends the body's texts that meet [start, end), widens the range to
  // them and selects it in the control.
  void CollectSelected(ZNCRtf* layout, long* start, long* end, YRepViewSelection* selection);
  // 0 with *out a new format (the caller's) merged over the selection's
  // texts; 1 when no format object can be made.
  long GetMergedCharFormat(YRepViewSelection* selection, IRtfCharacter** out);
  BOOL ApplyCharFormat(YRepViewSelection* selection, IRtfCharacter* newFormat, IRtfCharacter* oldFormat);

  const ostk::vector<YRepViewObject*>& Header() const { return m_header; }
  const ostk::vector<YRepViewObject*>& Footer() const { return m_footer; }

 private:
  IReportDefinition* m_pDefinition;
  ostk::vector<YRepViewObject*> m_header;
  ostk::vector<YRepViewObject*> m_footer;
};

// A text or a table cell (whose generated object answers IReportText).
BOOL IsTextObject(YRepViewObject* object);

// 0 with *out holding the object, 1 on any failure.
long CreateInstanceByProgID(const char16_t* progId, REFIID iid, void** out);
