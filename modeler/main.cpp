// The program: the shell's application object and the framework's start.
#include <afxwin.h>

#include <string>

#include "YAtrium.h"

YAtrium theAtrium;

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  AfxWinInit(GetModuleHandleA(NULL), NULL, commandLine.data(), SW_SHOWNORMAL);
  if (!theAtrium.InitInstance()) return theAtrium.ExitInstance();
  return theAtrium.Run();
}
