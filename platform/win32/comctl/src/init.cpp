// Registration of the common control classes and shared helpers.
#include "comctl.h"

#include <commctrl.h>

namespace kest::comctl {

namespace {
// The background is a system colour index plus one, which a window class accepts in place of a
// brush handle; 0 means none.
void Reg(const char* name, WNDPROC proc, UINT style, int background) {
  // Runs while the library loads: nothing here may open the display, and a class
  // registered before stays.
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // CS_GLOBALCLASS lets other modules create windows of the class without naming the one that
  // registered it.
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background ? reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(background)) : nullptr;
  wc.lpszClassName = name;
  RegisterClassExA(&wc);
}
// The constructor of this global registers the classes at load, so a program can create the
// controls without calling InitCommonControls.
struct AtLoad {
  AtLoad() { RegisterClasses(); }
} g_atLoad;
}  // namespace

void RegisterClasses() {
  // The load-time constructor and both Init functions come here; only the first call registers.
  static bool done = false;
  if (done) return;
  done = true;
  Reg(STATUSCLASSNAMEA, StatusProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_BTNFACE + 1);
  Reg(TOOLTIPS_CLASSA, ToolTipProc, CS_SAVEBITS, COLOR_INFOBK + 1);
  Reg(TOOLBARCLASSNAMEA, ToolbarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_BTNFACE + 1);
  Reg(WC_LISTVIEWA, ListViewProc, CS_DBLCLKS, COLOR_WINDOW + 1);
  Reg(WC_TREEVIEWA, TreeViewProc, CS_DBLCLKS, COLOR_WINDOW + 1);
  Reg(WC_TABCONTROLA, TabProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_BTNFACE + 1);
  Reg(ANIMATE_CLASSA, AnimateProc, CS_DBLCLKS, COLOR_BTNFACE + 1);
}

void FixClassCursor(HWND h) {
  // A cursor already set on the class is kept.
  if (!GetClassLongPtrA(h, GCLP_HCURSOR))
    SetClassLongPtrA(h, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, IDC_ARROW)));
}

// The header has to be the first member of the structure it sits in, as the parent casts lParam to
// the larger type. SendMessage returns after the parent has handled it, so the structure can live
// on the caller's stack.
LRESULT NotifyParent(HWND ctl, UINT code, NMHDR* hdr) {
  HWND parent = GetParent(ctl);
  if (!parent) parent = GetWindow(ctl, GW_OWNER);
  if (!parent) return 0;
  hdr->hwndFrom = ctl;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(ctl));
  hdr->code = code;
  return SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

HFONT ControlFont(HFONT f) { return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int TextWidth(HDC hdc, const std::string& s) {
  if (s.empty()) return 0;
  SIZE sz{};
  GetTextExtentPoint32A(hdc, s.data(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

int FontHeight(HWND h, HFONT f) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(f));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  // The fallback keeps the height above 0, since callers divide by row heights built from it.
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

std::string CopyText(const char* s) {
  // The callback marker and resource ids are values, not addresses of text; both give an empty
  // string.
  if (!s || s == LPSTR_TEXTCALLBACKA || IS_INTRESOURCE(s)) return {};
  return s;
}

}  // namespace kest::comctl

void WINAPI InitCommonControls() { kest::comctl::RegisterClasses(); }

// A wrong dwSize is refused; otherwise all classes are registered, whichever ones the caller asked
// for.
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* p) {
  if (!p || p->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  kest::comctl::RegisterClasses();
  return TRUE;
}
