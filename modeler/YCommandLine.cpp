/*
 * Splits the command line at spaces and examines just the words that start with / or -, ignoring
 * their case.
 */
#include "YCommandLine.h"

void YCommandLine::Parse(LPCTSTR commandLine) {
  CString rest = commandLine != NULL ? commandLine : "";
  while (!rest.IsEmpty()) {
    rest.TrimLeft();
    int end = rest.Find(' ');
    CString word = end < 0 ? rest : rest.Left(end);
    // Without a further space the rest becomes empty, which ends the loop.
    rest = end < 0 ? CString() : rest.Mid(end + 1);
    if (word.GetLength() < 2 || (word[0] != '/' && word[0] != '-')) continue;
    CString flag = word.Mid(1);
    if (flag.CompareNoCase("Embedding") == 0 || flag.CompareNoCase("Automation") == 0) m_bShowSplash = FALSE;
  }
}
