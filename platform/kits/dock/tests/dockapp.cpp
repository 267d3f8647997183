/*
 * Builds a small MDI application whose bars tests can dock, float and save. The frame's
 * constructor installs the toolbar manager, OnCreate registers the default toolbars with it and
 * docks the output bar, and InitInstance then picks the layout: stored bytes if they can be read,
 * the manager's default otherwise. SaveDockBytes and LoadDockBytes turn the layout into an archive
 * in memory and back.
 */
#include "dockapp.h"

#include <afxfile.h>

namespace dockapp {

IMPLEMENT_DYNAMIC(OutputBar, SECControlBar)
IMPLEMENT_DYNCREATE(MainFrame, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(MainFrame, SECMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

void OutputBar::OnExtendContextMenu(CMenu* pMenu) {
  pMenu->AppendMenu(MF_SEPARATOR);
  pMenu->AppendMenu(MF_STRING, 1105, "&Clear");
}

// Manager() casts this member to SECToolBarManager without a check, so a manager of another type
// must not be put here.
MainFrame::MainFrame() { m_pControlBarManager = new SECToolBarManager(this); }

int MainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (SECMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  static const UINT indicators[] = {ID_SEPARATOR};
  // Returning -1 makes window creation fail, and LoadFrame with it.
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
  EnableCustomCaption(TRUE, FALSE);
  EnableDocking(CBRS_ALIGN_ANY);
  SECToolBarManager* pManager = Manager();
  pManager->LoadToolBarResource(IDR_GENERAL);
  pManager->DefineDefaultToolBar(ID_BAR_GENERAL, "General", 7, kGeneralButtons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP,
                                 0, TRUE, TRUE);
  // The count must match kExtraButtons. Naming ID_BAR_GENERAL places this bar beside that one in
  // the same row.
  pManager->DefineDefaultToolBar(ID_BAR_EXTRA, "Extra", 3, kExtraButtons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP,
                                 ID_BAR_GENERAL, TRUE, TRUE);
  if (m_wndOutput.Create(this, "Output", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP | CBRS_SIZE_DYNAMIC,
                         49, ID_BAR_OUTPUT)) {
    m_wndOutput.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_wndOutput, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, 130);
  }
  return 0;
}

std::vector<BYTE> MainFrame::SaveDockBytes() {
  CMemFile file(10240);
  {
    CArchive ar(&file, CArchive::store, 4096);
    SECDockState state(Manager());
    GetDockState(state);
    state.CleanUp();
    state.Serialize(ar);
    // Close flushes the archive's buffer; the length taken below would otherwise miss bytes.
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

BOOL MainFrame::LoadDockBytes(const std::vector<BYTE>& bytes) {
  if (bytes.empty()) return FALSE;
  // CMemFile wants a writable buffer, and the argument is const.
  std::vector<BYTE> copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  SECDockState state(Manager());
  try {
    CArchive ar(&file, CArchive::load, 4096);
    state.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // Reached after a complete read, so truncated bytes leave the frame's layout untouched.
  SetDockState(state);
  return TRUE;
}

BOOL App::InitInstance() {
  SetRegistryKey("Kest");
  MainFrame* pFrame = new MainFrame;
  if (!pFrame->LoadFrame(IDR_MAINFRAME)) return FALSE;
  m_pMainWnd = pFrame;
  if (!pFrame->LoadDockBytes(m_startState)) pFrame->Manager()->SetDefaultDockState();
  pFrame->Manager()->LoadState("General");
  pFrame->ShowWindow(SW_SHOWNORMAL);
  pFrame->UpdateWindow();
  return TRUE;
}

}  // namespace dockapp
