// A small MDI application of the kit's classes: a kit main frame with a
// status bar, the toolbar manager with two default toolbars, and a docking
// output bar at the bottom.
#pragma once

#include <afxwin.h>

#include <secbar.h>
#include <secframe.h>

#include "dockapp_res.h"

namespace dockapp {

inline const UINT kGeneralButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,
                                       ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
inline const UINT kExtraButtons[] = {ID_TOOL_ONE, ID_SEPARATOR, ID_TOOL_TWO};

class OutputBar : public SECControlBar {
  DECLARE_DYNAMIC(OutputBar)
 public:
  void OnExtendContextMenu(CMenu* pMenu) override;
};

class MainFrame : public SECMDIFrameWnd {
  DECLARE_DYNCREATE(MainFrame)
 public:
  MainFrame();
  SECToolBarManager* Manager() const { return static_cast<SECToolBarManager*>(m_pControlBarManager); }
  // The dock state as the registry value holds it, and back.
  std::vector<BYTE> SaveDockBytes();
  BOOL LoadDockBytes(const std::vector<BYTE>& bytes);

  SECStatusBar m_wndStatusBar;
  OutputBar m_wndOutput;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()
};

class App : public CWinApp {
 public:
  App() : CWinApp("Docking") {}
  BOOL InitInstance() override;
  // Without stored bytes the manager's default layout is built.
  std::vector<BYTE> m_startState;
};

}  // namespace dockapp
