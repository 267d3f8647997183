// The engine's edit window: a code editor with syntax colouring around an
// engine. Owners drive it with the messages below (each answers 0 while the
// window does not exist, since SendMessage to no window is skipped); a
// running script advances one slice per tick of the window's timer.
#pragma once
#include <afxwin.h>
#include <basic/engine.h>
#include <basic/textbuffer.h>

#include <string>
#include <vector>

// Engine messages.
#define BEM_ADDOBJECT 0x500      // lParam: IDispatch*, kept under the name of the last BEM_SETOBJECTNAME
#define BEM_GETTEXT 0x501        // wParam 0: answers the text length; wParam n, lParam buffer: copies n-1 bytes
#define BEM_ISRUNNING 0x50E      // nonzero while a script runs
#define BEM_RUN 0x51B            // lParam 1 starts Sub Main of the text, 0 stops the run
#define BEM_GETSTATE 0x51E       // the BES_* bits
#define BEM_SETTEXT 0x512        // lParam: const char* text (UTF-8); resets the history and the modified flag
#define BEM_SETOBJECTNAME 0x514  // lParam: const char* name of the next extension object ("" for bare names)
#define BEM_COMMAND 0x540        // wParam: BEC_* code; lParam 1 executes, 0 asks whether it is available
#define BEM_LOADFILE 0x541       // lParam: const char* path of a module loaded beside the text; 0 = loaded
#define BEM_ISBUSY 0x550         // nonzero while a slice runs or a stop is pending

// Editor commands.
#define BEC_UNDO 6
#define BEC_CUT 7
#define BEC_COPY 8
#define BEC_STOP 9  // stops a running script
#define BEC_PASTE 10
#define BEC_CLEAR 11  // deletes the selection
#define BEC_SELECTALL 12
#define BEC_GOTOERROR 13  // caret to the marked error line
#define BEC_RUN 14
#define BEC_INDENT 15
#define BEC_OUTDENT 16
#define BEC_COMMENT 17  // comments out the selected lines
#define BEC_REDO 22
#define BEC_LINESTART 23
#define BEC_LINEEND 24
#define BEC_DOCSTART 25
#define BEC_DOCEND 26
#define BEC_PAGEUP 27
#define BEC_PAGEDOWN 28
#define BEC_CLEARERROR 30  // removes the error mark
#define BEC_DELETEALL 35

// State bits of BEM_GETSTATE.
#define BES_RUNNING 0x01
#define BES_BUSY 0x02
#define BES_MODIFIED 0x04
#define BES_CANUNDO 0x08
#define BES_SELECTION 0x10
#define BES_ERRORLINE 0x20

class CBasicEdit : public CWnd {
  DECLARE_DYNAMIC(CBasicEdit)
 public:
  CBasicEdit();
  ~CBasicEdit() override;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Notifications of a run, each given once per run; owners override them.
  virtual void OnBasicError(int line, const char* message);
  virtual void OnBasicEnd();

  kest::basic::Engine& GetEngine() { return m_engine; }
  kest::basic::TextBuffer& GetBuffer() { return m_buffer; }
  int GetErrorLine() const { return m_nErrorLine; }  // 1-based, 0 none
  int GetFirstLine() const { return m_nFirstLine; }
  // Statements per timer tick, and the tick in milliseconds.
  void SetSlice(int statements, UINT elapseMs);

  // Test hooks: in scripted mode nothing is interpreted; the test sets the
  // answers of BEM_ISRUNNING and BEM_ISBUSY (or lets a run answer "running"
  // for a number of polls), triggers the notifications and reads the commands.
  void SetScripted(bool on) { m_bScripted = on; }
  void SetScriptedRunning(bool running) { m_bFakeRunning = running; }
  void SetScriptedBusy(bool busy) { m_bFakeBusy = busy; }
  void SetScriptedPolls(int polls) { m_nFakePolls = polls; }
  void TriggerError(int line, const char* message) { Notify(true, line, message); }
  void TriggerEnd() { Notify(false, 0, ""); }
  std::vector<std::pair<WPARAM, LPARAM>> m_commands;  // every BEM_COMMAND received
  std::vector<std::string> m_loaded;                  // every BEM_LOADFILE path

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT Command(int code, bool execute);
  bool StartRun();
  void StopRun();
  void Notify(bool error, int line, const char* message);
  void Changed();
  void EnsureCaretVisible();
  int LineHeight();
  int VisibleLines();
  kest::basic::TextPos HitTest(CPoint pt);
  void CopySelection();
  void PasteClipboard();
  void ShiftLines(int dir);
  void UpdateScrollBar();

  kest::basic::Engine m_engine;
  kest::basic::TextBuffer m_buffer;
  std::string m_nextName;
  std::vector<std::string> m_modules;
  HFONT m_hFont = nullptr;  // set by WM_SETFONT, not owned
  HFONT m_hOwnFont = nullptr;
  int m_nFirstLine = 0;
  int m_nErrorLine = 0;
  int m_nSlice = 2000;
  UINT m_nElapse = 10;
  bool m_bTimer = false;
  bool m_bInSlice = false;
  bool m_bNotified = false;
  bool m_bDestroying = false;
  bool m_bFocus = false;
  bool m_bSelecting = false;
  // Scripted mode
  bool m_bScripted = false;
  bool m_bFakeRunning = false;
  bool m_bFakeBusy = false;
  int m_nFakePolls = -1;
};
