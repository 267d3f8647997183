// The initial data of a dialog template's controls (RT_DLGINIT) and the
// hosted controls a template names by class id. The dialog manager stands a
// placeholder in for each such item; the form's control container replaces it
// with the control, in the same place of the tab order.
#include <afxdisp.h>

#include <kest/utf.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Message codes of the initial data records.
constexpr WORD kOldListAddString = 0x0401;
constexpr WORD kOldComboAddString = 0x0403;
constexpr WORD kControlStream = 0x0376;
constexpr WORD kControlStorage = 0x0377;
constexpr WORD kControlInitNew = 0x0378;
constexpr WORD kControlStreamEx = 0x037A;
constexpr WORD kControlStorageEx = 0x037B;

bool IsControlData(WORD msg) {
  return msg == kControlStream || msg == kControlStorage || msg == kControlInitNew || msg == kControlStreamEx ||
         msg == kControlStorageEx;
}

struct InitRecord {
  WORD id;
  WORD msg;
  const BYTE* data;
  DWORD size;
};

// A bounds-checked reader over resource bytes.
struct Reader {
  const BYTE* p;
  size_t n;
  size_t at = 0;
  bool ok = true;
  WORD Word() {
    if (at + 2 > n) return ok = false, 0;
    WORD w = static_cast<WORD>(p[at] | (p[at + 1] << 8));
    at += 2;
    return w;
  }
  DWORD Dword() {
    WORD lo = Word();
    WORD hi = Word();
    return static_cast<DWORD>(lo | (static_cast<DWORD>(hi) << 16));
  }
  void Skip(size_t k) {
    if (at + k > n) ok = false, at = n;
    else at += k;
  }
  void Align4() { Skip((4 - (at & 3)) & 3); }
  // A name or ordinal: 0xFFFF then an ordinal, else UTF-16 text up to a 0 unit.
  std::string NameOrOrd() {
    WORD first = Word();
    if (first == 0xFFFF) {
      Word();
      return std::string();
    }
    std::u16string w;
    for (WORD u = first; ok && u; u = Word()) w += static_cast<char16_t>(u);
    return kest::Utf16ToUtf8(w);
  }
  void Text() {
    for (WORD u = Word(); ok && u; u = Word()) {
    }
  }
};

std::vector<InitRecord> ReadInitData(const BYTE* p, size_t n) {
  std::vector<InitRecord> out;
  Reader r{p, n};
  for (;;) {
    WORD id = r.Word();
    if (!r.ok || id == 0) break;
    WORD msg = r.Word();
    DWORD size = r.Dword();
    if (!r.ok || size > n - r.at) break;  // a record past the end ends the data
    out.push_back({id, msg, p + r.at, size});
    r.Skip(size);
  }
  return out;
}

// The items of a dialog template whose class is a class id, by control id.
std::map<UINT, std::string> ControlItems(const BYTE* p, size_t n) {
  std::map<UINT, std::string> out;
  Reader r{p, n};
  bool ex = n >= 4 && p[0] == 1 && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
  DWORD style;
  WORD count;
  if (ex) {
    r.Skip(4 + 4 + 4);  // signature, help id, extended style
    style = r.Dword();
  } else {
    style = r.Dword();
    r.Skip(4);
  }
  count = r.Word();
  r.Skip(8);
  r.NameOrOrd();  // menu
  r.NameOrOrd();  // class
  r.Text();       // caption
  if (style & DS_SETFONT) {
    r.Skip(ex ? 6 : 2);  // point size (and weight, italic, character set)
    r.Text();
  }
  for (WORD i = 0; i < count && r.ok; ++i) {
    r.Align4();
    UINT id;
    if (ex) {
      r.Skip(12 + 8);  // help id, extended style, style, x, y, cx, cy
      id = r.Dword();
    } else {
      r.Skip(8 + 8);
      id = r.Word();
    }
    std::string cls = r.NameOrOrd();
    r.NameOrOrd();  // text
    WORD extra = r.Word();
    r.Skip(extra);
    if (r.ok && cls.size() > 2 && cls.front() == '{' && cls.back() == '}') out[id] = cls;
  }
  return out;
}

const BYTE* LoadBytes(LPCTSTR name, LPCTSTR type, size_t* size) {
  *size = 0;
  HINSTANCE inst = AfxFindResourceHandle(name, type);
  HRSRC res = ::FindResourceA(inst, name, type);
  if (!res) return NULL;
  *size = ::SizeofResource(inst, res);
  return static_cast<const BYTE*>(::LockResource(::LoadResource(inst, res)));
}

// Puts a control in the placeholder's place: rectangle, style, text and tab order.
bool ReplacePlaceholder(CWnd* form, HWND placeholder, UINT id, const std::string& cls, const InitRecord* init) {
  std::u16string w = kest::Utf8ToUtf16(cls);
  CLSID clsid;
  if (FAILED(CLSIDFromString(w.c_str(), &clsid))) return false;
  RECT rc;
  ::GetWindowRect(placeholder, &rc);
  ::ScreenToClient(form->m_hWnd, reinterpret_cast<POINT*>(&rc.left));
  ::ScreenToClient(form->m_hWnd, reinterpret_cast<POINT*>(&rc.right));
  DWORD style = static_cast<DWORD>(::GetWindowLongA(placeholder, GWL_STYLE));
  char text[256] = "";
  ::GetWindowTextA(placeholder, text, sizeof text);
  if (!form->m_pCtrlCont) form->m_pCtrlCont = new COleControlContainer(form);
  COleControlSite* site = form->m_pCtrlCont->CreateSite(NULL, clsid, text, style, rc, id,
                                                        init ? init->data : NULL, init ? init->size : 0);
  if (!site) return false;
  ::SetWindowPos(site->m_hWnd, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::DestroyWindow(placeholder);
  return true;
}

}  // namespace

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName) {
  if (!lpszResourceName || !m_hWnd) return TRUE;
  size_t initSize = 0;
  const BYTE* initBytes = LoadBytes(lpszResourceName, RT_DLGINIT, &initSize);
  std::vector<InitRecord> records = initBytes ? ReadInitData(initBytes, initSize) : std::vector<InitRecord>();

  BOOL ok = TRUE;
  if (kest::afx::ControlContainerEnabled()) {
    size_t tplSize = 0;
    const BYTE* tpl = LoadBytes(lpszResourceName, RT_DIALOG, &tplSize);
    for (auto& [id, cls] : tpl ? ControlItems(tpl, tplSize) : std::map<UINT, std::string>()) {
      HWND placeholder = ::GetDlgItem(m_hWnd, static_cast<int>(id));
      if (!placeholder || (m_pCtrlCont && m_pCtrlCont->FindSite(placeholder))) continue;
      const InitRecord* init = NULL;
      for (const InitRecord& rec : records)
        if (rec.id == id && IsControlData(rec.msg)) init = &rec;
      if (!ReplacePlaceholder(this, placeholder, id, cls, init)) ok = FALSE;
    }
  }
  for (const InitRecord& rec : records) {
    if (IsControlData(rec.msg)) continue;
    UINT msg = rec.msg == kOldListAddString ? LB_ADDSTRING : rec.msg == kOldComboAddString ? CB_ADDSTRING : rec.msg;
    // The text may lack its terminator in the resource: pass a terminated copy.
    std::string text(reinterpret_cast<const char*>(rec.data), rec.size);
    text.resize(strnlen(text.c_str(), text.size()));
    if (::SendDlgItemMessageA(m_hWnd, rec.id, msg, 0, reinterpret_cast<LPARAM>(text.c_str())) == -1) ok = FALSE;
  }
  return ok;
}
