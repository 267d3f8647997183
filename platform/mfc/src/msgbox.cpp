/*
 * Message boxes without the native control library: RunMessageBox hands the request to an
 * installed hook, or prints it to stderr and returns the default button's answer.
 */
#include <kest/msgboxhook.h>

#if !KEST_HAVE_WIN32CTL

#include <cstdio>

namespace {
kest::MessageBoxHook g_hook = nullptr;
void* g_ctx = nullptr;
}  // namespace

namespace kest {

void SetMessageBoxHook(MessageBoxHook hook, void* ctx) {
  g_hook = hook;
  g_ctx = ctx;
}

// Unknown types count as MB_OK and an absent default button falls back to the first: MB_YESNO |
// MB_DEFBUTTON2 gives row 4, column 1, IDNO.
int DefaultMessageBoxAnswer(unsigned type) {
  static const int kButtons[6][3] = {{IDOK, 0, 0},         {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE},
                                     {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0}};
  unsigned kind = type & MB_TYPEMASK;
  if (kind > 5) kind = 0;
  unsigned def = (type & MB_DEFMASK) >> 8;
  if (def > 2 || kButtons[kind][def] == 0) def = 0;
  return kButtons[kind][def];
}

int RunMessageBox(HWND, const char* text, const char* caption, unsigned type) {
  if (g_hook) return g_hook(text ? text : "", caption ? caption : "", type, g_ctx);
  fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  return DefaultMessageBoxAnswer(type);
}

}  // namespace kest

#endif
