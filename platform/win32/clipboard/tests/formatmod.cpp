// A second module that registers formats, to show the numbers are the process's.
#include <winclipboard.h>

extern "C" UINT RegisterFromModule(const char* name) { return RegisterClipboardFormatA(name); }
