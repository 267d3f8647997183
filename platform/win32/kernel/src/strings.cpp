// lstr* string functions.
#include <winbase.h>

#include <kest/casemap.h>

#include <cstring>

// Gives the lstr* calls the C string functions plus answers for null: a null sorts before any
// text, has length 0, and makes a copy or append return null.
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  int r = kest::CompareNoCaseUtf8(a, b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int WINAPI lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPSTR WINAPI lstrcpyA(LPSTR d, LPCSTR s) {
  if (!d || !s) return nullptr;
  return std::strcpy(d, s);
}

LPSTR WINAPI lstrcpynA(LPSTR d, LPCSTR s, int n) {
  // Copies at most n-1 characters and always terminates (when n > 0).
  if (!d || !s || n <= 0) return d;
  // With n = 4, "abcdef" becomes "abc": three characters, then the terminator in d[3].
  int i = 0;
  for (; i < n - 1 && s[i]; ++i) d[i] = s[i];
  d[i] = 0;
  return d;
}

LPSTR WINAPI lstrcatA(LPSTR d, LPCSTR s) {
  if (!d || !s) return nullptr;
  return std::strcat(d, s);
}
