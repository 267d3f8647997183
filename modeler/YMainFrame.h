// The main frame: the MDI frame of resource 128 with the output window, the
// window placement and the per-document-type toolbar records.
#pragma once

#include <afxwin.h>

#include <vector>

#include "YOutputWindow.h"

// Visibility of one custom toolbar for one document type (0: no document).
struct ToolBarState {
  UINT nBarID;
  long nDocType;
  BOOL bVisible;
};

class YMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(YMainFrame)
 public:
  YMainFrame() = default;

  YOutputWindow* GetOutputWindow() { return &m_outputWnd; }
  void RestoreBars() {}
  // TRUE hides the visible custom toolbars and remembers them, FALSE shows
  // them again; the frame has none yet.
  void HideToolBars(BOOL hide) { m_bToolBarsHidden = hide; }
  BOOL AreToolBarsHidden() const { return m_bToolBarsHidden; }

  // "Settings" "WindowPos".
  static BOOL ReadWindowPlacement(WINDOWPLACEMENT* placement);
  static void WriteWindowPlacement(const WINDOWPLACEMENT& placement);
  void RestoreWindowPlacement(int showCommand);
  // A normal rectangle wholly off the screen is moved back onto it.
  static void BringOnScreen(RECT* rect, const RECT& screen);

  // The toolbar records, value "1": a word N, then N times bar id, document
  // type and visibility. A value cut short or naming more records than it
  // holds is dropped as a whole.
  void Serialize(CArchive& ar) override;
  BOOL LoadToolBarRecords();
  void SaveToolBarRecords();
  ToolBarState* FindToolBarState(long docType, UINT barID);
  void SetToolBarState(long docType, UINT barID, BOOL visible);
  const std::vector<ToolBarState>& GetToolBarStates() const { return m_listBarStates; }
  long GetCurrentDocType() const { return m_nDocType; }
  void SetCurrentDocType(long docType) { m_nDocType = docType; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  YOutputWindow m_outputWnd;
  long m_nDocType = 0;
  std::vector<ToolBarState> m_listBarStates;
  BOOL m_bToolBarsHidden = FALSE;
};
