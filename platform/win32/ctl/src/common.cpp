// Class registration and the helpers every control shares.
#include "ctl.h"

#include <kest/ctltext.h>
#include <kest/utf.h>
#include <winnls.h>

#include <cctype>

namespace kest::ctl {

namespace {
// A `background` above zero is a system colour index plus one, which a window class accepts in
// place of a brush handle. With 0 the class has no brush, so the control must paint its own
// background.
void Reg(const char* name, WNDPROC proc, UINT style, int background, int extra = 0) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hbrBackground = background ? reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(background)) : nullptr;
  wc.lpszClassName = name;
  // A class of that name registered before stays (the call then fails harmlessly).
  // Nothing here may open the display: this runs while the library loads.
  RegisterClassExA(&wc);
}
}  // namespace

// The flag needs no constructor to run, so a call made before g_atLoad is built also works, and
// later calls return at once.
void RegisterControlClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  Reg("Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0);
  Reg("Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, 0);
  Reg("Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, 0);
  Reg("ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0);
  Reg("ComboBox", ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0);
  Reg("ComboLBox", ComboLBoxProc, CS_DBLCLKS | CS_SAVEBITS, 0);
  Reg("ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0);
  // DLGWINDOWEXTRA reserves the window bytes that DWLP_DLGPROC and DWLP_MSGRESULT address;
  // DefDlgProcA depends on them.
  Reg("#32770", DialogProc, CS_DBLCLKS | CS_SAVEBITS, COLOR_BTNFACE + 1, DLGWINDOWEXTRA);
}

namespace {
// The classes exist as soon as the library is loaded, like the system's.
struct AtLoad {
  AtLoad() { RegisterControlClasses(); }
} g_atLoad;
}  // namespace

// The cursor belongs to the class, so once one window has set it the others return on the first
// line.
void FixClassCursor(HWND h) {
  if (GetClassLongPtrA(h, GCLP_HCURSOR)) return;
  LPCSTR idc = ClassOf(h) == "edit" ? IDC_IBEAM : IDC_ARROW;
  SetClassLongPtrA(h, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, idc)));
}

// The message is sent, not posted, so the parent's handler runs before this returns and may even
// have destroyed the control.
void Notify(HWND ctl, WORD code) {
  HWND parent = GetParent(ctl);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ctl), code), reinterpret_cast<LPARAM>(ctl));
}

// Asks the parent, then the default procedure, then falls back to a system brush. The caller does
// not own the result and must not delete it.
HBRUSH CtlColor(HWND ctl, HDC hdc, UINT msg) {
  HWND parent = GetParent(ctl);
  HBRUSH br = nullptr;
  if (parent) br = reinterpret_cast<HBRUSH>(SendMessageA(parent, msg, reinterpret_cast<WPARAM>(hdc),
                                                          reinterpret_cast<LPARAM>(ctl)));
  if (!br) br = reinterpret_cast<HBRUSH>(DefWindowProcA(ctl, msg, reinterpret_cast<WPARAM>(hdc),
                                                        reinterpret_cast<LPARAM>(ctl)));
  if (!br) {
    bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    br = GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
  }
  return br;
}

HFONT DefaultGuiFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Steps back over continuation bytes (10xxxxxx). In the bytes 61 C3 A9, position 3 moves to 2,
// sees A9 and goes on to 1. A position past the end gives the end.
size_t PrevChar(const std::string& s, size_t i) {
  if (i == 0) return 0;
  if (i > s.size()) return s.size();
  --i;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}
// The mirror of PrevChar: with 61 C3 A9, position 1 moves to 2, skips A9 and gives 3, the size.
size_t NextChar(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// CompareStringA answers 1, 2 or 3, so subtracting CSTR_EQUAL gives -1, 0 or 1. An answer of 0
// means failure, and plain byte order, which respects case, decides instead.
int CompareNoCase(const std::string& a, const std::string& b) {
  int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT, a.data(), static_cast<int>(a.size()),
                         b.data(), static_cast<int>(b.size()));
  return r == 0 ? a.compare(b) : r - CSTR_EQUAL;
}

std::string EncodeUtf8(UINT cp) {
  std::string s;
  kest::AppendUtf8(s, cp);
  return s;
}

// "&Save && E&xit" gives "Save & Exit" with the mnemonic 's': the first single "&" wins, and a
// doubled one stands for itself. An "&" at the very end is dropped.
std::string StripPrefix(const std::string& s, char* mnemonic) {
  std::string out;
  if (mnemonic) *mnemonic = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out.push_back('&');
        ++i;
        continue;
      }
      if (i + 1 < s.size() && mnemonic && !*mnemonic)
        *mnemonic = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 1])));
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

int TextWidth(HDC hdc, const std::string& s) {
  if (s.empty()) return 0;
  SIZE sz{};
  GetTextExtentPoint32A(hdc, s.data(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

// A name longer than 63 bytes is cut to fit the buffer. Callers compare against lower-case
// literals.
std::string ClassOf(HWND h) {
  char buf[64] = {};
  GetClassNameA(h, buf, sizeof buf);
  std::string s = buf;
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace kest::ctl
