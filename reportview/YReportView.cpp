/*
 * Shows one report definition on two tabs, its script in an editor and its output in a layout
 * control. OnScriptChanged carries text from the editor into the definition and rebuilds the
 * output objects from it; OnObjectsChanged goes the other way, refilling the editor and redrawing
 * the layout. The selection taken from the layout holds plain pointers into the object collection,
 * so it has to be emptied before that collection is deleted. m_bTabs tells whether both tabs
 * exist, and most work is skipped without it.
 */
#include "YReportView.h"

#include <afxdisp.h>
#include <afxserver.h>
#include <modeldoc/IReportDocument.h>
#include <objbase.h>

#include <gxtabbeam.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(YReportView, YTabView)

BEGIN_MESSAGE_MAP(YReportView, YTabView)
  KEST_REPORT_VIEW_MESSAGES()
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_MESSAGE(GX_WM_TABSWITCH, OnTabChosen)
  ON_MESSAGE(WM_SOURCEMODIFIED, OnSourceModified)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(YReportView, YTabView)
  ON_EVENT(YReportView, YReportView::kLayoutId, kLayoutEventSelectionEnd, OnLayoutSelectionEnd, VTS_NONE)
END_EVENTSINK_MAP()

BEGIN_INTERFACE_MAP(YReportView, YTabView)
  KEST_REPORT_VIEW_INTERFACES(YReportView)
END_INTERFACE_MAP()

YReportView::YReportView() : YTabView(RUNTIME_CLASS(YTabBeam)) {}

YReportView::~YReportView() {
  m_selection.clear();
  DeleteObjects();
}

// ---- initial update and the definition


void YReportView::OnInitialUpdate() {
  Init(GetDocument(), "ZNVRep");
  // Without a report definition there is nothing to edit or show: the view
  // stays empty, as without a generator.
  if (!ConnectReport(m_pBaseDoc, &m_pReportDoc, &m_pDefinition, &m_pGenerator, &m_pGeneratorDispatch)) return;

  // Leaving early here or at the layout control keeps m_bTabs false, so later handlers that test
  // it do not touch controls or a definition that may not exist.
  if (!m_scriptEdit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, 0)) return;
  EngineMessage(BEM_SETOBJECTNAME, 0, reinterpret_cast<LPARAM>(""));
  EngineMessage(BEM_ADDOBJECT, 0, reinterpret_cast<LPARAM>(m_pGeneratorDispatch));
  CRect inside;
  GetInsideRect(inside);
  if (!m_layout.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, inside, this, kLayoutId)) return;
  m_layout.SetProperty2(TRUE);
  m_layout.AutoRepaint(FALSE);
  m_scriptEdit.SetOwner(this);
  AttachWnd(&m_scriptEdit, "Script");
  AttachWnd(&m_layout, "Layout");
  // Set only once the definition, both controls and both tabs are in place, because the methods
  // that test it go on to use them.
  m_bTabs = true;

  // The layout is brought to the front for its first rendering, then the script tab takes over.
  // OnObjectsChanged therefore normally finds the script tab active and only fills the editor.
  SwitchTab(&m_layout);
  DeleteObjects();
  BuildObjects();
  m_pObjects->Render(&m_layout);
  SwitchTab(&m_scriptEdit);
  OnObjectsChanged();
  YTabView::OnInitialUpdate();
}

// The caller empties m_selection first, as its entries point into this collection. The null left
// behind is what the rendering and selection code tests for.
void YReportView::DeleteObjects() {
  delete m_pObjects;
  m_pObjects = nullptr;
}

// Does not free an earlier collection, so DeleteObjects has to run before it. m_built records
// which objects the wrappers were made from, for the comparison in OnActivateView.
void YReportView::BuildObjects() {
  m_pObjects = new YReportViewObjectCollection(m_pDefinition);
  m_built = DefinitionObjects();
}

// Lists header, body and footer in that order: header h, body a and b, footer f give h, a, b, f.
// The pointers serve to tell whether the definition still holds the same objects in the same
// order.
std::vector<IReportObject*> YReportView::DefinitionObjects() const {
  ostk::vector<IReportObject*> header, footer;
  m_pDefinition->GetHeaderObjects(&header);
  m_pDefinition->GetFooterObjects(&footer);
  std::vector<IReportObject*> all(header.begin(), header.end());
  for (long i = 0, n = m_pDefinition->GetObjectCount(); i < n; ++i) all.push_back(m_pDefinition->GetObject(i));
  all.insert(all.end(), footer.begin(), footer.end());
  return all;
}

void YReportView::OnScriptChanged() {
  if (!m_bTabs || m_pDefinition == nullptr) return;
  int tab = GetActiveIndex();
  if (tab != kScriptTab && tab != kLayoutTab) return;
  // The list points into the collection: emptied before the collection goes,
  // since the definition and the control run outside code meanwhile.
  m_selection.clear();
  DeleteObjects();
  // The text is read before the definition is changed, and the wrappers are already gone when
  // ClearObjects runs, so none of them outlives the output it stands for.
  CString text = EditorText();
  m_pDefinition->ClearObjects();
  if (tab == kLayoutTab) m_layout.ClearAll();
  m_pDefinition->SetScript(text);
  BuildObjects();
  if (tab == kLayoutTab) m_pObjects->Render(&m_layout);
  // The definition now holds this text, so the editor no longer counts as modified and the same
  // text is not applied twice.
  EngineMessage(EM_SETMODIFY, FALSE, 0);
  // Emptied again because a selection may have been collected while the calls above ran.
  m_selection.clear();
}

CString YReportView::EditorText() {
  CString text;
  // Asked with size 0, the editor answers the length alone; the second call copies. For "Dim" that
  // is 3, then a size of 4 with the terminator written at index 3. Empty text skips the copy.
  if (LRESULT length = EngineMessage(BEM_GETTEXT, 0, 0); length > 0) {
    char* buffer = text.GetBuffer(int(length) + 1);
    EngineMessage(BEM_GETTEXT, WPARAM(length + 1), reinterpret_cast<LPARAM>(buffer));
    buffer[length] = 0;
    text.ReleaseBuffer();
  }
  return text;
}

// Replaces whatever the editor holds with the definition's script. Typed text that should survive
// has to go through OnScriptChanged first.
void YReportView::OnObjectsChanged() {
  if (!m_bTabs || m_pDefinition == nullptr) return;
  CString text;
  m_pDefinition->GetScript(&text);
  EngineMessage(BEM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
  EngineMessage(EM_SETMODIFY, FALSE, 0);
  if (GetActiveIndex() == kScriptTab) {
    m_selection.clear();
  } else if (GetActiveIndex() == kLayoutTab) {
    m_layout.ClearAll();
    if (m_pObjects) m_pObjects->Render(&m_layout);
  }
}

void YReportView::OnEndSelection() {
  if (!m_bTabs) return;
  m_layout.GetSelection(&m_nSelStart, &m_nSelEnd);
  m_selection.clear();
  // An end of 0 means nothing is selected, and the control is just repainted. Otherwise the
  // collection receives the addresses of both bounds, so it can adjust them while it fills
  // m_selection.
  if (m_nSelEnd != 0 && m_pObjects)
    m_pObjects->CollectSelected(&m_layout, &m_nSelStart, &m_nSelEnd, &m_selection);
  else
    m_layout.Repaint(TRUE);
}

LRESULT YReportView::EngineMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The 0 given without an editor window reads as empty text to EditorText and as neither running
  // nor busy to the run protocol.
  return m_scriptEdit.m_hWnd ? m_scriptEdit.SendMessage(message, wParam, lParam) : 0;
}

void YReportView::ReportRunProblem(const CString& text) { AddReportOutputLine(m_pAtriumNotify, text); }

void YReportView::OnBasicError(int, const CString&) {
  if (m_pGenerator) m_pGenerator->EndRun(kReportRunError);
}

// ---- printing

void YReportView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  // Page -1 draws no script line but still yields the page count, and at least one page is always
  // announced.
  info->SetMaxPage(UINT(std::max(1, PrintPage(dc, -1))));
}

void YReportView::OnPrint(CDC* dc, CPrintInfo* info) {
  // MFC counts pages from 1 and PrintPage from 0, so printed page 3 is asked for as 2.
  m_nPrintPage = int(info->m_nCurPage) - 1;
  OnDraw(dc);
}

void YReportView::OnDraw(CDC* dc) {
  if (dc->IsPrinting()) PrintPage(dc, m_nPrintPage);
}

int YReportView::PrintPage(CDC* dc, int page) {
  if (!m_bTabs) return 0;
  // 2 cm margins, as the layout control prints.
  const int mx = dc->GetDeviceCaps(LOGPIXELSX) * 200 / 254, my = dc->GetDeviceCaps(LOGPIXELSY) * 200 / 254;
  // The factor 200/254 is 2 cm in inches: at 600 dots per inch the margin is 472 dots. A printable
  // area no larger than its margins leaves an empty rectangle, and nothing is printed.
  CRect area(mx, my, dc->GetDeviceCaps(HORZRES) - mx, dc->GetDeviceCaps(VERTRES) - my);
  if (area.IsRectEmpty()) return 0;
  if (GetActiveIndex() == kLayoutTab)
    return int(m_layout.PaintPage(dc->GetSafeHdc(), page, area.left, area.top, area.Width(), area.Height()));
  return PrintScriptPage(dc, page, area);
}

// The script's lines in the editor's fixed-pitch face at 10 points.
int YReportView::PrintScriptPage(CDC* dc, int page, const CRect& area) {
  CString text = EditorText();
  text.Remove('\r');
  text.Replace("\t", "    ");
  std::vector<CString> lines;
  // The piece after the last line feed is added too, so "a\nb" gives two lines and an empty script
  // gives one empty line.
  for (int start = 0;;) {
    int end = text.Find('\n', start);
    lines.push_back(text.Mid(start, end < 0 ? text.GetLength() - start : end - start));
    if (end < 0) break;
    start = end + 1;
  }
  CFont font;
  // A negative height asks for the character height without internal leading; 10 points at 600
  // dots per inch are 83 dots.
  font.CreateFont(-MulDiv(10, dc->GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                  FIXED_PITCH, "Monospace");
  CFont* old = dc->SelectObject(&font);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  const int step = std::max(1, int(tm.tmHeight + tm.tmExternalLeading));
  const int perPage = std::max(1, area.Height() / step);
  // Rounds up: 130 lines at 60 a page give (130 + 59) / 60 = 3 pages. A page outside that range
  // draws nothing, yet the count is still returned.
  const int pages = std::max(1, int((lines.size() + perPage - 1) / perPage));
  if (page >= 0 && page < pages) {
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < perPage && size_t(page * perPage + i) < lines.size(); ++i)
      dc->TextOut(area.left, area.top + i * step, lines[size_t(page * perPage + i)]);
  }
  // The old font goes back before the local CFont is destroyed, since a font still selected into a
  // device context must not be deleted.
  dc->SelectObject(old);
  return pages;
}

// ---- window messages

int YReportView::OnCreate(LPCREATESTRUCT cs) {
  if (YTabView::OnCreate(cs) == -1) return -1;
  YTabView::ShowScrollBar(SB_BOTH, FALSE);
  ExternalQueryInterface(&IID_IBaseView, reinterpret_cast<void**>(&m_pBaseView));
  return 0;
}

void YReportView::OnDestroy() {
  // A view closed without being deactivated keeps what was typed.
  if (m_bTabs && IsModified()) OnScriptChanged();
  // Cleared before the report parts are released, so a message arriving during the teardown finds
  // no tabs to work on.
  m_bTabs = false;
  ReleaseReportParts(m_pReportDoc, m_pGeneratorDispatch, m_pGenerator);
  CView::OnDestroy();
  Done();
}

KEST_REPORT_VIEW_TIMER(YReportView)

void YReportView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  if (activate || activated) {
    // m_bTabs is tested before DefinitionObjects, which uses the definition without checking it
    // for null.
    if (activated == this && activate && m_bTabs && DefinitionObjects() != m_built) {
      // A run in another view of the report (the runner) wrote its output
      // into the definition meanwhile: the output is rebuilt and shown.
      m_selection.clear();
      DeleteObjects();
      BuildObjects();
      if (GetActiveIndex() != kLayoutTab) SwitchTab(kLayoutTab);
      OnObjectsChanged();
    } else if (activated == this && activate) {
      OnObjectsChanged();
    }
    // Typed text is applied when the view loses activation, so another view of the same report
    // works with the current script.
    if (deactivated == this && !activate && m_bTabs && IsModified()) OnScriptChanged();
    ActivateView(activate);
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void YReportView::OnContextMenu(CWnd*, CPoint point) {
  CString name = GetActiveIndex() == kLayoutTab ? "LayoutView" : "ScriptView";
  ContextMenu(name, point, FALSE, nullptr);
}

LRESULT YReportView::OnCommandHelp(WPARAM, LPARAM lParam) {
  // A nonzero answer tells MFC the help request is handled, so the view's own help does not open
  // from the script tab.
  if (GetActiveIndex() == kScriptTab) return 1;
  return CommandHelp(lParam != 0 ? LONG(lParam) : kDefaultHelpContext);
}

LRESULT YReportView::OnTabChosen(WPARAM wParam, LPARAM lParam) {
  if (m_bTabs) {
    if (int(wParam) == kLayoutTab) {
      // A modified script has to be applied first, as the existing wrappers still show the old
      // output. An unmodified one needs only a redraw from them.
      if (IsModified()) {
        OnScriptChanged();
      } else {
        m_layout.ClearAll();
        if (m_pObjects) m_pObjects->Render(&m_layout);
      }
    } else if (int(wParam) == kScriptTab) {
      OnObjectsChanged();
    }
  }
  return YTabView::OnTabSwitch(wParam, lParam);
}

LRESULT YReportView::OnSourceModified(WPARAM, LPARAM) {
  if (m_bTabs && IsModified()) OnScriptChanged();
  return 0;
}

void YReportView::OnLButtonDown(UINT flags, CPoint point) {
  m_nLButtonFlag = 1;
  LButtonDown(flags, point);
  YTabView::OnLButtonDown(flags, point);
}

void YReportView::OnLButtonUp(UINT flags, CPoint point) {
  // The flag is 1 only if the button also went down in this view, so a release that began
  // elsewhere does not change the selection. The selection is collected before LButtonUp passes
  // the event on.
  if (m_nLButtonFlag == 1 && GetActiveIndex() == kLayoutTab) OnEndSelection();
  m_nLButtonFlag = 0;
  LButtonUp(flags, point);
  YTabView::OnLButtonUp(flags, point);
}

KEST_REPORT_VIEW_FORWARDERS(YReportView)
void YReportView::OnMouseMove(UINT flags, CPoint point) {
  MouseMove(flags, point);
  YTabView::OnMouseMove(flags, point);
}
void YReportView::OnKeyUp(UINT c, UINT r, UINT f) {
  // Keys can move or extend the selection in the layout as well, so it is read again on each
  // release there.
  if (GetActiveIndex() == kLayoutTab) OnEndSelection();
  KeyUp(c, r, f);
  Default();
}

// ---- IReportView operations

long YReportView::SetActiveTab(long index) {
  if (!m_bTabs || index < kScriptTab || index > kLayoutTab) return 1;
  if (index != GetActiveIndex()) SwitchTab(int(index));
  return 0;
}

long YReportView::EditorCommand(int code) {
  EngineMessage(BEM_COMMAND, WPARAM(code), 1);
  return 0;
}

namespace {

// Calls fn on each selected text object's IReportText; false when one does
// not answer it (the walk stops there).
template <class Fn>
bool EachText(const YRepViewSelection& selection, Fn fn) {
  // Objects that are not text are passed over. If the walk stops early, the texts already visited
  // keep what fn did to them.
  for (YRepViewObject* object : selection) {
    if (!IsTextObject(object)) continue;
    IReportText* text = nullptr;
    if (FAILED(object->GetGeneratedObject()->QueryInterface(IID_IReportText, reinterpret_cast<void**>(&text))) ||
        text == nullptr)
      return false;
    fn(text);
    text->Release();
  }
  return true;
}

}  // namespace

// Answers 1 only when each selected text has the attribute: bold, bold, plain gives 1 & 1 & 0 = 0.
// The & works on bits, so the query has to answer exactly 0 or 1.
long YReportView::FlagQuery(BOOL (STDMETHODCALLTYPE IReportText::*query)()) {
  if (m_selection.empty()) return 0;
  long result = 1;
  if (!EachText(m_selection, [&](IReportText* t) { result &= (t->*query)(); })) return 0;
  return result;
}

void YReportView::Setter(void (STDMETHODCALLTYPE IReportText::*set)(BOOL), BOOL value) {
  // If one text fails to answer, the layout is not rendered again, even though texts before it may
  // already carry the new value.
  if (!EachText(m_selection, [&](IReportText* t) { (t->*set)(value); })) return;
  YRepViewSelection none;
  if (!m_selection.empty() && m_pObjects) m_pObjects->RenderObjects(&m_layout, &none, FALSE);
}

void YReportView::SetAlignment(long flags) {
  if (!EachText(m_selection, [&](IReportText* t) { t->SetAlignment(flags); })) return;
  YRepViewSelection none;
  if (!m_selection.empty() && m_pObjects) m_pObjects->RenderObjects(&m_layout, &none, FALSE);
}

long YReportView::GetSelAlignment() {
  long result = -1;
  bool first = true;
  for (size_t i = 0; i < m_selection.size(); ++i) {
    YRepViewObject* object = m_selection[i];
    if (!IsTextObject(object)) {
      first = false;
      continue;
    }
    IReportText* text = nullptr;
    if (FAILED(object->GetGeneratedObject()->QueryInterface(IID_IReportText, reinterpret_cast<void**>(&text))) ||
        text == nullptr)
      return -1;
    long alignment = text->GetAlignment();
    text->Release();
    // The first object sets the value and later texts must match it. Left, right, left gives left,
    // then -1, and stays -1 because left differs from -1. A selection starting with an object that
    // is not text also ends at -1.
    if (i == 0 && first) result = alignment;
    else if (alignment != result) result = -1;
    first = false;
  }
  return result;
}

long YReportView::GetSelCharFormat(IRtfCharacter** out) {
  if (m_selection.empty() || m_pObjects == nullptr) return 1;
  return m_pObjects->GetMergedCharFormat(&m_selection, out) != 0 ? 1 : 0;
}

long YReportView::SetSelCharFormat(IRtfCharacter* format) {
  if (m_selection.empty() || m_pObjects == nullptr || format == nullptr) return 1;
  IRtfCharacter* merged = nullptr;
  // The merged format stands for how the selection looks now. ApplyCharFormat receives it as the
  // old format beside the new one, so it has to be fetched before anything changes and released
  // only afterwards.
  if (m_pObjects->GetMergedCharFormat(&m_selection, &merged) != 0) return 0;
  m_pObjects->ApplyCharFormat(&m_selection, format, merged);
  merged->Release();
  m_pObjects->RenderObjects(&m_layout, &m_selection, FALSE);
  return 1;
}

// ---- interface parts

IMPLEMENT_SERVER_IUNKNOWN(YReportView, ReportView)

KEST_REPORT_BASE_VIEW_PART(YReportView)

#define KEST_RV(ret, name, args, body)                    \
  STDMETHODIMP_(ret) YReportView::XReportView::name args { \
    METHOD_PROLOGUE(YReportView, ReportView)              \
    body;                                                 \
  }
#define KEST_RV_COMMAND(code) KEST_RV(long, EditorCommand##code, (), return pThis->EditorCommand(code))

KEST_RV(IReportGenerator*, GetGenerator, (), return pThis->m_pGenerator)
KEST_RV(long, SetActiveTab, (long index), return pThis->SetActiveTab(index))
KEST_RV(long, GetActiveTab, (), return pThis->GetActiveIndex())
KEST_RV(long, SetEditorFont, (CFont * font),
        pThis->EngineMessage(WM_SETFONT, font ? reinterpret_cast<WPARAM>(font->GetSafeHandle()) : 0, TRUE);
        return 0)
KEST_REPORT_EDITOR_COMMANDS(KEST_RV_COMMAND)
KEST_RV(long, GetEditorState, (), return long(pThis->EngineMessage(BEM_GETSTATE, 0, 0)))
KEST_RV(long, ApplyScript, (), pThis->OnScriptChanged(); return 0)
KEST_RV(long, HasSelection, (), return pThis->m_selection.empty() ? 0 : 1)
KEST_RV(long, GetSelBold, (), return pThis->FlagQuery(&IReportText::IsBold))
KEST_RV(void, SetSelBold, (long value), pThis->Setter(&IReportText::SetBold, BOOL(value)))
KEST_RV(long, GetSelItalic, (), return pThis->FlagQuery(&IReportText::IsItalic))
KEST_RV(void, SetSelItalic, (long value), pThis->Setter(&IReportText::SetItalic, BOOL(value)))
KEST_RV(long, GetSelUnderline, (), return pThis->FlagQuery(&IReportText::IsUnderline))
KEST_RV(void, SetSelUnderline, (long value), pThis->Setter(&IReportText::SetUnderline, BOOL(value)))
KEST_RV(long, Reserved37, (long), return 0)
KEST_RV(long, Reserved38, (long), return 0)
KEST_RV(long, GetSelAlignment, (), return pThis->GetSelAlignment())
KEST_RV(void, AlignLeft, (), pThis->SetAlignment(kReportAlignLeft))
KEST_RV(void, AlignCenter, (), pThis->SetAlignment(kReportAlignCenter))
KEST_RV(void, AlignRight, (), pThis->SetAlignment(kReportAlignRight))
KEST_RV(void, AlignJustify, (), pThis->SetAlignment(kReportAlignJustify))
KEST_RV(long, GetSelCharFormat, (IRtfCharacter * *out), return pThis->GetSelCharFormat(out))
KEST_RV(long, SetSelCharFormat, (IRtfCharacter * format), return pThis->SetSelCharFormat(format))

KEST_REPORT_RUN_PART(YReportView)
