// Typed wrappers of the explorer's outside controls: the tree and one page.
// Each member calls one dispatch id with fixed argument and result types.
#pragma once

#include <afxwin.h>

#include <afxdisp.h>

// Create makes the tree control whatever class name is given. It must succeed before the other
// members are used, since they talk to the hosted control.
class YExplorerTree : public CWnd {
 public:
  BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = NULL) override;
  CString GetPath();                                     // 2
  void SetPath(LPCTSTR path);                            // 2
  BOOL GetCurrentItem(IUnknown** out);                   // 4
  BOOL Init(IUnknown* document, IUnknown* controller);  // 5
  void TakeFocus();                                      // 6
  // The pane frame releases whatever it finds in out, so the pointer must be null before the call.
  BOOL GetSelection(IUnknown** out);                     // 7
  void Command(long command);                            // 9
  long CommandState(long command);                       // 10
  void Refresh(long code, void* data);                   // 11
  // Keep the result and pass it back afterwards: an inner bracket then restores TRUE and leaves
  // the outer one in force.
  BOOL SetRouting(BOOL on);                              // 15: the former state
};

// Has no Create of its own, because pages differ by class id: the container calls CreateControl
// with the id it was given.
class YExplorerControl : public CWnd {
 public:
  CString GetCaption();                                  // -518
  long GetIcon();                                        // 1
  BOOL Init(IUnknown* document, IUnknown* controller);  // 6
  void Refresh(long code, void* data);                   // 7
  BOOL SetItem(IUnknown* item, BOOL a, short b);         // 8
  BOOL GetSelection(long which, IUnknown** out);         // 9
  void Command(long command);                            // 11
  long CommandState(long command);                       // 12
  CString GetOpenedName();                               // 13
  void TakeFocus();                                      // 14
};
