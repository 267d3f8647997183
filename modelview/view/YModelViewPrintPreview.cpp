// The model view's print preview: the zoom list and the colour check box on
// the preview's bar, and the preview mode flag of the view while it is open.
#include "YModelViewPrintPreview.h"

#include <afxframe.h>
#include <afxres.h>
#include <afxstdres.h>

#include <cctype>
#include <cstdlib>

#include "YModelView.h"

namespace {

constexpr UINT kColourLabel = 3366;
constexpr UINT kZoomSuffix = 3404;
// Keep these ascending: SelectZoomEntry puts a new scale in front of the first larger entry.
constexpr int kZoomSteps[] = {50, 75, 100, 125, 150, 200};
// How far the zoom list drops below its field, in pixels.
constexpr int kDropHeight = 150;

CString LoadOr(UINT id, const char* fallback) {
  CString text;
  if (!text.LoadString(id)) text = fallback;
  return text;
}

// The leading number of an entry ("125%" gives 125); -1 without digits.
int LeadingNumber(const CString& text) {
  // An empty text points at its terminator, which is no digit, so it gives -1 as well. The cast
  // keeps characters above 127 from reaching isdigit as negative values.
  const char* p = text;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  return static_cast<int>(std::strtol(p, nullptr, 10));
}

// The result is in the bar's client coordinates, as MoveWindow and Create expect for its children.
// A missing control gives an empty rectangle at the origin.
CRect ChildRect(CWnd* bar, UINT id) {
  CRect r(0, 0, 0, 0);
  CWnd* child = bar->GetDlgItem(static_cast<int>(id));
  if (child == nullptr) return r;
  child->GetWindowRect(&r);
  bar->ScreenToClient(&r);
  return r;
}

}  // namespace

// --- the zoom field ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(YPrevEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void YPrevEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Enter is sent to the frame's active view, which is the preview while it is open, and is
  // handled before SendMessage returns. Only then is the key dropped, or passed on to the edit
  // control while the list is down.
  if (nChar == '\r') {
    CFrameWnd* frame = GetParentFrame();
    CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    if (view != nullptr) view->SendMessage(WM_PREVIEWZOOMENTER, 0, 0);
    if (m_bSwallowEnter) return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

// Asking for all keys keeps the bar's dialog handling from taking Enter as a press of its default
// button before OnChar sees it.
UINT YPrevEdit::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS; }

BEGIN_MESSAGE_MAP(YPrevComboBox, CComboBox)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
  ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

BOOL YPrevComboBox::SubclassEdit() {
  // The edit field is a child window the combo box creates itself, so this works only after
  // Create. ChildWindowFromPoint returns the combo box when no child lies at the point, hence the
  // comparison with this.
  CWnd* child = ChildWindowFromPoint(CPoint(4, 4));
  return child != nullptr && child != this && m_edit.SubclassWindow(child->GetSafeHwnd());
}

void YPrevComboBox::OnDropDown() { m_edit.m_bSwallowEnter = 0; }
void YPrevComboBox::OnCloseUp() { m_edit.m_bSwallowEnter = 1; }

// --- the preview ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CCustomPreview, CPreviewView)

BEGIN_MESSAGE_MAP(CCustomPreview, CPreviewView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_CBN_SELENDOK(CCustomPreview::kZoomId, OnZoomSelEndOk)
  ON_MESSAGE(WM_PREVIEWZOOMENTER, OnZoomEnter)
  ON_COMMAND(CCustomPreview::kColourId, OnColourClicked)
  ON_UPDATE_COMMAND_UI(CCustomPreview::kZoomId, OnUpdateOwnControl)
  ON_UPDATE_COMMAND_UI(CCustomPreview::kColourId, OnUpdateOwnControl)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdatePrintSetup)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CCustomPreview::CCustomPreview() = default;

CCustomPreview::~CCustomPreview() {
  delete m_pZoomCombo;
  delete m_pColourCheck;
}

// Null when the preview was opened from another kind of view; the callers test for that.
YModelView* CCustomPreview::ModelView() const { return dynamic_cast<YModelView*>(m_pOrigView); }

int CCustomPreview::OnCreate(LPCREATESTRUCT cs) {
  if (CPreviewView::OnCreate(cs) == -1) return -1;
  YModelView* view = ModelView();
  if (view != nullptr) view->SetPreviewMode(1);
  CWnd* bar = m_pToolBar;
  // Without a bar the preview still opens, just without the two extra controls.
  if (bar == nullptr || bar->GetSafeHwnd() == nullptr) return 0;
  // Previous page before next page, as the arrows read.
  CWnd* next = bar->GetDlgItem(AFX_ID_PREVIEW_NEXT);
  CWnd* prev = bar->GetDlgItem(AFX_ID_PREVIEW_PREV);
  CRect nextRect = ChildRect(bar, AFX_ID_PREVIEW_NEXT), prevRect = ChildRect(bar, AFX_ID_PREVIEW_PREV);
  // Both rectangles were read before either button moves, so the swap is exact, and buttons
  // already in order stay where they are.
  if (next != nullptr && prev != nullptr && nextRect.left < prevRect.left) {
    next->MoveWindow(&prevRect);
    prev->MoveWindow(&nextRect);
  }
  // The two controls follow the close button, each as wide as it and as far
  // from its neighbour as the close button is from zoom-out.
  CWnd* close = bar->GetDlgItem(AFX_ID_PREVIEW_CLOSE);
  if (close == nullptr) return 0;
  const CRect closeRect = ChildRect(bar, AFX_ID_PREVIEW_CLOSE);
  // With zoom-out ending at 300 and the close button from 308 to 368, the gap is 8; the zoom list
  // then spans 376 to 436 and the check box 444 to 504.
  const int gap = closeRect.left - ChildRect(bar, AFX_ID_PREVIEW_ZOOMOUT).right;
  CFont* font = close->GetFont();
  CRect zoomRect(closeRect.right + gap, closeRect.top, closeRect.right + gap + closeRect.Width(),
                 closeRect.bottom + kDropHeight);
  // The object stays in the member even if Create fails, so a non-null pointer does not prove that
  // a window exists; SelectZoomEntry checks the handle too.
  m_pZoomCombo = new YPrevComboBox;
  if (m_pZoomCombo->Create(CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, zoomRect, bar, kZoomId)) {
    if (font != nullptr) m_pZoomCombo->SetFont(font);
    m_pZoomCombo->SubclassEdit();
    const CString suffix = LoadOr(kZoomSuffix, "%");
    for (int step : kZoomSteps) {
      CString entry;
      entry.Format("%d%s", step, static_cast<LPCTSTR>(suffix));
      m_pZoomCombo->AddString(entry);
    }
    if (view != nullptr) SelectZoomEntry(YModelView::SaneScale(view->GetPrintScaling()));
  }
  CRect colourRect(zoomRect.right + gap, closeRect.top, zoomRect.right + gap + closeRect.Width(), closeRect.bottom);
  m_pColourCheck = new CButton;
  if (m_pColourCheck->Create(LoadOr(kColourLabel, "Colour"), BS_AUTOCHECKBOX | WS_TABSTOP | WS_CHILD | WS_VISIBLE,
                             colourRect, bar, kColourId)) {
    if (font != nullptr) m_pColourCheck->SetFont(font);
    if (view != nullptr) {
      view->SetPrintBlackWhite(view->IsPrintBlackWhite());
      // The box stands for colour while the view stores black and white, so the two are opposites.
      m_pColourCheck->SetCheck(view->IsPrintBlackWhite() ? BST_UNCHECKED : BST_CHECKED);
    }
  }
  return 0;
}

// The view is looked up before the base class tears the preview down and used again afterwards to
// reach its frame.
void CCustomPreview::OnDestroy() {
  YModelView* view = ModelView();
  if (view != nullptr) view->SetPreviewMode(0);
  CPreviewView::OnDestroy();
  // The model view's frame counts as active again once the preview is gone.
  CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
  // MFC treats WM_MDIACTIVATE as an activation when the window named in lParam is the receiver
  // itself, so the frame is passed there. Frames that are no MDI children are left alone.
  if (frame != nullptr && frame->GetSafeHwnd() != nullptr && frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
    frame->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->GetSafeHwnd()),
                       reinterpret_cast<LPARAM>(frame->GetSafeHwnd()));
}

// Selects the entry for the scale, adding it in ascending order if it is absent. For 110 the loop
// passes 50, 75 and 100, stops at 125 and inserts at index 3; 300 finds nothing larger and is
// appended.
void CCustomPreview::SelectZoomEntry(int percent) {
  if (m_pZoomCombo == nullptr || m_pZoomCombo->GetSafeHwnd() == nullptr) return;
  CString text;
  text.Format("%d%%", percent);
  const int count = m_pZoomCombo->GetCount();
  for (int i = 0; i < count; ++i) {
    CString entry;
    m_pZoomCombo->GetLBText(i, entry);
    if (entry == text) {
      m_pZoomCombo->SetCurSel(i);
      return;
    }
    if (LeadingNumber(entry) > percent) {
      m_pZoomCombo->SetCurSel(m_pZoomCombo->InsertString(i, text));
      return;
    }
  }
  m_pZoomCombo->SetCurSel(m_pZoomCombo->AddString(text));
}

// Only moves the list's selection; the print scale itself stays as it is. Returns 1 when there is
// a new scale within the view's limits for ApplyZoomChoice to take, and 0 for the current scale or
// one out of range.
int CCustomPreview::ShowZoom(int percent) {
  YModelView* view = ModelView();
  if (view == nullptr || percent == view->GetPrintScaling()) return 0;
  if (percent < view->GetMinZoom() || percent > view->GetMaxZoom()) return 0;
  SelectZoomEntry(percent);
  return 1;
}

void CCustomPreview::ApplyZoomChoice() {
  YModelView* view = ModelView();
  if (view == nullptr || m_pZoomCombo == nullptr) return;
  // The current scale is the fallback, so without a selection, or with an entry that has no
  // leading number, the method ends at the comparison below.
  int percent = view->GetPrintScaling();
  const int sel = m_pZoomCombo->GetCurSel();
  if (sel != CB_ERR) {
    CString entry;
    m_pZoomCombo->GetLBText(sel, entry);
    if (LeadingNumber(entry) > 0) percent = LeadingNumber(entry);
  }
  if (percent == view->GetPrintScaling()) return;
  view->SetPrintScaling(percent);
  // Another scale changes how many pages the model needs, so the tiles and the page range are
  // rebuilt before the current page is set again.
  if (m_pPreviewInfo != nullptr && m_pPreviewDC != nullptr) view->StartPrinting(m_pPreviewInfo, m_pPreviewDC);
  SetCurrentPage(m_nCurrentPage, TRUE);  // within the new page range
  Invalidate(TRUE);
}

void CCustomPreview::OnZoomSelEndOk() { ApplyZoomChoice(); }

LRESULT CCustomPreview::OnZoomEnter(WPARAM, LPARAM) {
  YModelView* view = ModelView();
  if (view == nullptr || m_pZoomCombo == nullptr) return 1;
  CString text;
  m_pZoomCombo->GetWindowText(text);
  // Everything from the percent sign on is ignored, then blanks are trimmed: " 125 % " leaves
  // "125".
  const int cut = text.Find('%');
  if (cut >= 0) text = text.Left(cut);
  text.TrimLeft();
  text.TrimRight();
  // Six digits at most keep atoi far from overflow. Since only digits pass, "-50" and "12.5" are
  // refused.
  bool number = !text.IsEmpty() && text.GetLength() <= 6;
  for (int i = 0; number && i < text.GetLength(); ++i) number = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
  // ShowZoom has to come first, because ApplyZoomChoice reads the scale from the list's selection
  // and not from the typed text.
  if (number && ShowZoom(std::atoi(text)) != 0) {
    ApplyZoomChoice();
    return 1;
  }
  // Not a scale to take: the entry of the current one comes back.
  CString current;
  current.Format("%d%%", view->GetPrintScaling());
  // Selecting the entry also rewrites the edit field, which replaces the rejected input.
  const int at = m_pZoomCombo->FindStringExact(-1, current);
  if (at != CB_ERR) m_pZoomCombo->SetCurSel(at);
  return 1;
}

void CCustomPreview::OnColourClicked() {
  YModelView* view = ModelView();
  if (view == nullptr) return;
  // The flag is flipped without reading the check box, which toggles itself on a click. They stay
  // in step because OnCreate set them as opposites.
  view->SetPrintBlackWhite(!view->IsPrintBlackWhite());
  Invalidate(TRUE);
}

// A handler that enables these controls keeps the framework's idle update from greying them for
// want of one.
void CCustomPreview::OnUpdateOwnControl(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// The tiles were laid out for the paper of the open preview, and only StartPrinting recomputes
// them.
void CCustomPreview::OnUpdatePrintSetup(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CCustomPreview::OnHelp() {
  if (m_pOrigView != nullptr) m_pOrigView->SendMessage(WM_COMMANDHELP, 0, 0);
}

// The flag is cleared before the scroll bar goes, because that resizes the client area and brings
// further painting. Left set, it would make every paint request another one and never draw the
// page.
void CCustomPreview::OnDraw(CDC* pDC) {
  if (m_bFirstDraw) {
    // The page fits the window: the first paint takes the scroll bar away
    // and paints again without it.
    m_bFirstDraw = 0;
    ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    Invalidate(TRUE);
    return;
  }
  CPreviewView::OnDraw(pDC);
}
