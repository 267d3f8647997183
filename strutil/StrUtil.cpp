#include "StrUtil.h"

#include <windows.h>

#include <cstring>

namespace {

// Spaces that take out from its length to the next multiple of width.
void AppendTabSpaces(CString& out, int width) {
  int n = width - out.GetLength() % width;
  for (int i = 0; i < n; ++i) out += ' ';
}

// The length in bytes of the UTF-8 character at s (1 for a stray byte).
int CharBytes(const unsigned char* s, int left) {
  int n = s[0] < 0x80 ? 1 : (s[0] >> 5) == 6 ? 2 : (s[0] >> 4) == 14 ? 3 : (s[0] >> 3) == 30 ? 4 : 1;
  if (n > left) return 1;
  for (int i = 1; i < n; ++i)
    if ((s[i] & 0xC0) != 0x80) return 1;
  return n;
}

bool IsLowerLetterAt(const char* s, int bytes) {
  WCHAR w[2] = {0, 0};
  if (MultiByteToWideChar(CP_UTF8, 0, s, bytes, w, 2) != 1) return false;
  return IsCharLowerW(w[0]) != FALSE;
}

}  // namespace

BOOL IsCodePageAvailable(UINT codePage) {
  WCHAR buffer[200];
  return MultiByteToWideChar(codePage, 0, "X", -1, buffer, 200) != 0;
}

void RemoveCrLf(CString& out, const char* text) {
  if (text == nullptr) return;
  const int len = static_cast<int>(std::strlen(text));
  int i = 0;
  while (i < len) {
    char c = text[i];
    if (c == '\r') {
      ++i;
    } else if (c == '\n') {
      out += ' ';
      ++i;
    } else if (c == '\t') {
      AppendTabSpaces(out, 4);
      ++i;
    } else if (c == '-') {
      int j = i + 1;
      if (j < len && text[j] == '\r') ++j;
      if (j >= len) {
        out += '-';
        break;
      }
      if (text[j] == '\n') {
        int k = j + 1;
        int n = k < len ? CharBytes(reinterpret_cast<const unsigned char*>(text + k), len - k) : 0;
        if (n > 0 && IsLowerLetterAt(text + k, n)) {
          out += CString(text + k, n);  // the word goes on across the break
          i = k + n;
        } else {
          out += '-';
          i = j;  // the line feed becomes a space
        }
      } else {
        out += '-';
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
}

void RemoveCrLf(CString& text) {
  CString out;
  RemoveCrLf(out, text);
  text = out;
}

void RemoveTab(CString& out, const char* text, int tabWidth) {
  if (text == nullptr) return;
  // A width of 0 would divide by zero; negative widths mean nothing either.
  if (tabWidth < 1) tabWidth = 1;
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '\t') AppendTabSpaces(out, tabWidth);
    else out += *p;
  }
}

void RemoveTab(CString& text, int tabWidth) {
  CString out;
  RemoveTab(out, text, tabWidth);
  text = out;
}
