// Keyboard shortcuts: a frame's accelerator table taken, changed, saved to
// and read from the kit's shortcut file, and given back to the frame.
#pragma once

#include <afxwin.h>

#include <afxframe.h>

#include <vector>

class SECShortcutTable {
 public:
  SECShortcutTable();
  virtual ~SECShortcutTable();

  // A copy of the accelerator table the frame uses now (the main window's when NULL).
  BOOL CopyFromFrame(CFrameWnd* pFrame = NULL);
  BOOL CopyFromAccel(HACCEL hAccel);
  // Reads the shortcut file; a missing file leaves the table as it is and
  // answers FALSE, as does a file that is not a shortcut file.
  BOOL Load(LPCTSTR lpszPath);
  BOOL Save(LPCTSTR lpszPath) const;
  // The frame uses a new accelerator table made of these entries.
  BOOL ApplyTo(CFrameWnd* pFrame) const;
  // Load, then apply; nothing happens without a file.
  BOOL LoadAndApply(LPCTSTR lpszPath, CFrameWnd* pFrame);

  // The key text of the last entry for the command ("Ctrl+S"), empty when none.
  CString GetKeyText(UINT nCmdID) const;
  static CString KeyText(const ACCEL& accel);
  // Parses a key text back ("Shift+Alt+F4"); FALSE when it names no key.
  static BOOL ParseKeyText(LPCTSTR lpszText, ACCEL& accel);

  void Add(BYTE fVirt, WORD key, WORD cmd);
  void RemoveCommand(UINT nCmdID);
  int GetCount() const { return static_cast<int>(m_accel.size()); }

  std::vector<ACCEL> m_accel;
};
