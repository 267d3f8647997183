// Text helpers for display: multi-line texts made into one line (hyphenated
// line breaks joined again), tabs expanded into spaces, and a code page test.
#pragma once

#include <afx.h>

// TRUE when the system can convert text from the code page.
BOOL IsCodePageAvailable(UINT codePage);
// Appends text to out as one line: CR dropped, LF a space, a tab up to the next
// multiple of 4, and "-" + line break + lower-case letter joined into the word.
void RemoveCrLf(CString& out, const char* text);
void RemoveCrLf(CString& text);
// Appends text to out with each tab replaced by spaces up to the next multiple
// of tabWidth, counted on the length of out (a width below 1 counts as 1).
void RemoveTab(CString& out, const char* text, int tabWidth);
void RemoveTab(CString& text, int tabWidth);
