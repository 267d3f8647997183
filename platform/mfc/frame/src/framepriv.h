// Helpers shared by the frame, document and view sources.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>

namespace kest::afx {

// Numbers the frames of a document ("doc:1", "doc:2") and refreshes their titles.
void UpdateFrameCounts(CDocument* pDoc);
// The absolute form of a path, with "/" separators.
CString FullPath(LPCTSTR lpszPath);
// The file name part of a path.
CString FileTitle(LPCTSTR lpszPath);
// Asks for a file name (the file dialog); FALSE when cancelled.
BOOL PromptFileName(CString& fileName, UINT nIDSTitle, BOOL bOpenFileDialog, CDocTemplate* pTemplate);
// Loads a string through the resource chain; FALSE when it is missing.
BOOL LoadChainString(UINT nID, CString& out);
// The instance whose resources hold the named resource (the chain's first).
HINSTANCE FindResource(UINT nID, LPCTSTR type);

}  // namespace kest::afx

namespace kest::afx {
// True once the frame object has been deleted (its window's PostNcDestroy).
bool FrameDeletedItself(CFrameWnd* pFrame);
// While one lives, the frame's PostNcDestroy keeps the object: a frame whose
// window fails during Create is left to its caller.
class FrameCreation {
 public:
  explicit FrameCreation(CFrameWnd* pFrame);
  ~FrameCreation();
  FrameCreation(const FrameCreation&) = delete;
  FrameCreation& operator=(const FrameCreation&) = delete;

 private:
  CFrameWnd* m_pFrame;
};
// Tells the user (message box and standard error) when the framework's resource
// module is missing beside the program.
void CheckFrameworkResources();
}  // namespace kest::afx

namespace kest::afx {
// The nearest ancestor window whose object is a frame.
CFrameWnd* FindParentFrame(const CWnd* pWnd);
}  // namespace kest::afx

namespace kest::afx {
// Takes a bar out of the dock bar that holds it (a bar going away).
void LeaveDockBar(CControlBar* pBar);
}  // namespace kest::afx

class CDockBar;
namespace kest::afx {
// The frame a floating dock bar fills (a tool window, or a frame a kit
// floats bars in), or NULL for a dock bar on a side.
CFrameWnd* FloatingHolder(CDockBar* pDockBar);
// Where a floating dock bar's frame is: on the screen for a tool window, in
// the dock site's client area for a frame that is a child window.
CPoint FloatingPos(CDockBar* pDockBar);
}  // namespace kest::afx
