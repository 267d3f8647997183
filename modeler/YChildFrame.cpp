/*
 * Keeps the main frame's toolbars in step with the active document window. On each switch the
 * leaving child records the toolbar states under its document type, and the arriving one applies
 * those of its own. Type 0 stands for having no document window open.
 */
#include "YChildFrame.h"

#include <afxdocview.h>

#include "YAtrium.h"
#include "YMainFrame.h"

IMPLEMENT_DYNCREATE(YChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(YChildFrame, CMDIChildWnd)
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

long YChildFrame::DocTypeOf(CFrameWnd* frame) {
  if (frame == nullptr) return 0;
  CView* view = frame->GetActiveView();
  // While a new frame is first activated its view is not the active one yet.
  if (view == nullptr) view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
  CDocument* doc = view != nullptr ? view->GetDocument() : nullptr;
  auto* templ = doc != nullptr ? dynamic_cast<CMultiDocTemplate*>(doc->GetDocTemplate()) : nullptr;
  // The type is the resource identifier of the document's template. A missing view, document or
  // template gives 0.
  return templ != nullptr ? static_cast<long>(templ->m_nIDResource) : 0;
}

void YChildFrame::ActivateFrame(int nCmdShow) {
  CMDIChildWnd::ActivateFrame(nCmdShow);
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  YMainFrame* main = shell != nullptr ? shell->GetMainFrame() : nullptr;
  // A frame can be shown without becoming the active child, and then the toolbars belong to
  // another window.
  if (main == nullptr || main->m_hWnd == NULL || main->MDIGetActive() != this || GetActiveView() == nullptr) return;
  main->ShowDocTypeToolBars(DocTypeOf(this), TRUE);
}

void YChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
  CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  YMainFrame* main = shell != nullptr ? shell->GetMainFrame() : nullptr;
  if (main == nullptr || main->m_hWnd == NULL) return;
  if (activate) {
    const long type = DocTypeOf(this);
    main->SetCurrentDocType(type);
    // No child was active before, so the states on screen are those of type 0 and are recorded
    // before this type's are applied.
    if (deactivated == nullptr) main->RecordToolBarStates(0);
    shell->NotifyViewActivated(TRUE);
    main->ShowDocTypeToolBars(type, main->ApplyToolBarStates(type));
    return;
  }
  // Recording comes first, while the toolbars still show this type's states. If no other child
  // follows, the main frame goes back to type 0.
  main->RecordToolBarStates(DocTypeOf(this));
  if (activated == nullptr) {
    main->ShowDocTypeToolBars(0, TRUE);
    shell->NotifyViewActivated(FALSE);
    main->ApplyToolBarStates(0);
    main->SetCurrentDocType(0);
  }
}
