// The program's command line as the shell reads it: the splash flag and the
// shell command, which start-up always sets to "nothing".
#pragma once

#include <afx.h>

class YCommandLine {
 public:
  enum ShellCommand { FileNew, FileOpen, FileNothing };

  // A program started for embedding or automation shows no splash.
  void Parse(LPCTSTR commandLine);
  // Opens nothing for FileNothing; the others have no handler in this program.
  BOOL Process() const { return m_nShellCommand == FileNothing; }

  BOOL m_bShowSplash = TRUE;
  ShellCommand m_nShellCommand = FileNew;
};
