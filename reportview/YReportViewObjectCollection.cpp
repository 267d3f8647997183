/*
 * Wraps the objects of a report definition in three lists, body, header and footer, and drives the
 * layout control through them. The constructor fills the lists once, so objects added to the
 * definition later need a new collection. An inserting render has to come first, because a render
 * that only re-applies formats works at the places the inserting one recorded. Formats are read
 * and applied through the wrappers in a selection, not through the control.
 */
#include "YReportViewObjectCollection.h"

#include <objbase.h>
#include <windows.h>

#include "ZNCRtf.h"

namespace {

void WrapAll(const ostk::vector<IReportObject*>& from, ostk::vector<YRepViewObject*>& into) {
  for (IReportObject* object : from)
    if (YRepViewObject* wrapper = WrapReportObject(object, false)) into.push_back(wrapper);
}

void DeleteBackwards(ostk::vector<YRepViewObject*>& list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) delete *it;
  list.clear();
}

}  // namespace

// Decides by the class name of the generated object, ignoring case, and not by QueryInterface. The
// casts to YRepViewText below rest on this answer.
BOOL IsTextObject(YRepViewObject* object) {
  if (object == nullptr || object->GetGeneratedObject() == nullptr) return FALSE;
  CString name = object->GetGeneratedObject()->GetClassName();
  return name.CompareNoCase(KEST_REPORT_TEXT_CLASS) == 0 || name.CompareNoCase(KEST_REPORT_CELL_CLASS) == 0;
}

long CreateInstanceByProgID(const char16_t* progId, REFIID iid, void** out) {
  *out = nullptr;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return 1;
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object))) ||
      object == nullptr)
    return 1;
  if (IsEqualIID(iid, IID_IUnknown)) {
    *out = object;
    return 0;
  }
  // The reference from QueryInterface keeps the object alive past the Release; when the query
  // fails, that Release gives up the only reference held here.
  HRESULT hr = object->QueryInterface(iid, out);
  object->Release();
  if (FAILED(hr) || *out == nullptr) {
    *out = nullptr;
    return 1;
  }
  return 0;
}

YReportViewObjectCollection::YReportViewObjectCollection(IReportDefinition* definition) : m_pDefinition(definition) {
  if (m_pDefinition == nullptr) return;
  m_pDefinition->AddRef();
  for (long i = 0, n = m_pDefinition->GetObjectCount(); i < n; ++i)
    if (YRepViewObject* wrapper = WrapReportObject(m_pDefinition->GetObject(i), false)) push_back(wrapper);
  ostk::vector<IReportObject*> list;
  m_pDefinition->GetHeaderObjects(&list);
  WrapAll(list, m_header);
  // The list is reused and a getter may append to it, so header objects left in it would be
  // wrapped again as footer.
  list.clear();
  m_pDefinition->GetFooterObjects(&list);
  WrapAll(list, m_footer);
}

YReportViewObjectCollection::~YReportViewObjectCollection() {
  DeleteBackwards(*this);
  DeleteBackwards(m_header);
  DeleteBackwards(m_footer);
  // Released last, so the definition is still held while the wrappers of its objects are deleted.
  if (m_pDefinition) m_pDefinition->Release();
}

void YReportViewObjectCollection::Render(ZNCRtf* layout) {
  YRepViewSelection none;
  RenderObjects(layout, &none, TRUE);
}

void YReportViewObjectCollection::RenderObjects(ZNCRtf* layout, YRepViewSelection*, BOOL insert) {
  const CString header(kLayoutHeaderSeparator), footer(kLayoutFooterSeparator);
  // With insert FALSE the separators are skipped too, so they can't shift the recorded positions.
  // Only the closing separator asks for a repaint.
  if (insert) layout->InsertText(header + " ", FALSE);
  for (YRepViewObject* object : m_header) object->Output(layout, insert);
  if (insert) layout->InsertText(" " + header, FALSE);
  for (YRepViewObject* object : *this) object->Output(layout, insert);
  if (insert) layout->InsertText(footer + " ", FALSE);
  for (YRepViewObject* object : m_footer) object->Output(layout, insert);
  if (insert) layout->InsertText(" " + footer, TRUE);
}

void YReportViewObjectCollection::CollectSelected(ZNCRtf* layout, long* start, long* end,
                                                  YRepViewSelection* selection) {
  // Each object gets the range as the ones before it widened it; the control is given only the
  // final range.
  for (YRepViewObject* object : *this) object->CollectSelected(start, end, selection);
  layout->SetSelection(*start, *end);
}

// For three texts the first is read into merged, and the other two are read into temporary and
// merged in turn. An empty selection returns 0 with the format as it was created.
long YReportViewObjectCollection::GetMergedCharFormat(YRepViewSelection* selection, IRtfCharacter** out) {
  *out = nullptr;
  IRtfCharacter* merged = nullptr;
  IRtfCharacter* temporary = nullptr;
  CreateInstanceByProgID(u"" KEST_RTFCHARACTER_PROGID, IID_IRtfCharacter, reinterpret_cast<void**>(&merged));
  CreateInstanceByProgID(u"" KEST_RTFCHARACTER_PROGID, IID_IRtfCharacter, reinterpret_cast<void**>(&temporary));
  if (merged == nullptr || temporary == nullptr) {
    if (merged) merged->Release();
    if (temporary) temporary->Release();
    return 1;
  }
  for (size_t i = 0; i < selection->size(); ++i) {
    YRepViewObject* object = (*selection)[i];
    if (!IsTextObject(object)) continue;
    auto* text = static_cast<YRepViewText*>(object);
    if (i == 0) {
      text->GetCharFormat(merged);
    } else {
      text->GetCharFormat(temporary);
      merged->Merge(temporary);
    }
  }
  temporary->Release();
  *out = merged;
  return 0;
}

BOOL YReportViewObjectCollection::ApplyCharFormat(YRepViewSelection* selection, IRtfCharacter* newFormat,
                                                  IRtfCharacter* oldFormat) {
  BOOL any = FALSE;
  // The |= has no short cut, so each text takes the format even after an earlier one has answered
  // TRUE.
  for (YRepViewObject* object : *selection)
    if (IsTextObject(object)) any |= static_cast<YRepViewText*>(object)->ApplyCharFormat(newFormat, oldFormat);
  return any;
}
