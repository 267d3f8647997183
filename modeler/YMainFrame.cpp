#include "YMainFrame.h"

#include "YAtrium.h"

IMPLEMENT_DYNCREATE(YMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(YMainFrame, CMDIFrameWnd)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void YMainFrame::RestoreWindowPlacement(int showCommand) { ShowWindow(showCommand); }

void YMainFrame::OnClose() {
  // Every plug-in may refuse, for example while a gesture cannot be cancelled.
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell != nullptr && shell->m_pMainWnd == this && !shell->CanCloseAll()) return;
  CMDIFrameWnd::OnClose();
}

void YMainFrame::OnDestroy() {
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell != nullptr && shell->GetOutputWindow() == &m_outputWnd) shell->OnMainFrameDestroyed();
  CMDIFrameWnd::OnDestroy();
}
