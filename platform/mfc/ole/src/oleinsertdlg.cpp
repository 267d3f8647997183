// COleInsertDialog: the insertable classes of the class registry in a list,
// created new in a client item once one is chosen.
#include <afxodlgs.h>
#include <afxolecont.h>
#include <kest/guidtext.h>

#include <algorithm>
#include <string>

#include "../../frame/src/dlgbuild.h"

// Lets the user pick a registered OLE class and creates a new object of it in a client item.
// DoModal reads the insertable classes from the registry into m_classes, builds the dialog
// template in memory and runs it. The dialog procedure reaches the COleInsertDialog through a
// DialogState pointer kept in the window, and on OK copies the chosen class into m_clsid and
// m_strUserType. CreateItem uses that m_clsid, so it has to come after a DoModal that returned
// IDOK.
IMPLEMENT_DYNAMIC(COleInsertDialog, CObject)

namespace {

bool KeyExists(HKEY parent, const std::string& sub) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The default value of the key, or false when it has none.
bool DefaultValue(HKEY parent, const std::string& sub, CString* out) {
  char buf[MAX_PATH];
  LONG cb = sizeof buf;
  // The size counts the terminating zero, so cb <= 1 means an empty value: "Picture" gives 8, an
  // empty name 1. A value too long for the buffer makes the query fail and counts as none.
  if (RegQueryValueA(parent, sub.c_str(), buf, &cb) != ERROR_SUCCESS || cb <= 1 || cb > static_cast<LONG>(sizeof buf))
    return false;
  buf[cb - 1] = 0;
  *out = buf;
  return true;
}

struct DialogState {
  COleInsertDialog* self;
};

DialogState* StateOf(HWND dlg) { return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// The chosen class's index in the dialog's list of classes, or -1.
int ChosenClass(HWND dlg) {
  const LRESULT sel = SendDlgItemMessageA(dlg, AFX_IDC_INSERT_TYPES, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return -1;
  // The class index is read from the entry's data, not taken from its position, so the two may
  // differ.
  return static_cast<int>(SendDlgItemMessageA(dlg, AFX_IDC_INSERT_TYPES, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

void ShowResult(HWND dlg, const DialogState& s) {
  const int i = ChosenClass(dlg);
  CString text;
  if (i >= 0 && i < static_cast<int>(s.self->m_classes.size()))
    text.Format("Inserts a new %s object into your document.", static_cast<LPCTSTR>(s.self->m_classes[i].name));
  else if (s.self->m_classes.empty())
    text = "No insertable objects are registered.";
  SetDlgItemTextA(dlg, AFX_IDC_INSERT_RESULT, text);
  // OK stays disabled without a selection, which also covers an empty class list.
  EnableWindow(GetDlgItem(dlg, IDOK), i >= 0);
}

INT_PTR CALLBACK InsertDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dlg, DWLP_USER, lParam);
    auto* s = reinterpret_cast<DialogState*>(lParam);
    CheckDlgButton(dlg, AFX_IDC_INSERT_CREATENEW, BST_CHECKED);
    HWND list = GetDlgItem(dlg, AFX_IDC_INSERT_TYPES);
    for (size_t i = 0; i < s->self->m_classes.size(); ++i) {
      const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(s->self->m_classes[i].name)));
      // LB_ERR and LB_ERRSPACE are negative. If one entry can't be added the later ones move up:
      // without class 2, class 3 sits at position 2 but still carries 3.
      if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    if (!s->self->m_classes.empty()) SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the result text and the OK button must be set by
    // hand for the first selection.
    ShowResult(dlg, *s);
    return TRUE;
  }
  DialogState* s = StateOf(dlg);
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no state yet.
  if (s == nullptr || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if (id == AFX_IDC_INSERT_TYPES && HIWORD(wParam) == LBN_SELCHANGE) {
    ShowResult(dlg, *s);
    return TRUE;
  }
  if ((id == AFX_IDC_INSERT_TYPES && HIWORD(wParam) == LBN_DBLCLK) || id == IDOK) {
    const int i = ChosenClass(dlg);
    if (i < 0 || i >= static_cast<int>(s->self->m_classes.size())) return TRUE;  // nothing chosen: stays open
    // The result is stored before the dialog ends, because DoModal checks m_clsid as soon as the
    // dialog call returns.
    s->self->m_clsid = s->self->m_classes[i].clsid;
    s->self->m_strUserType = s->self->m_classes[i].name;
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

COleInsertDialog::COleInsertDialog(DWORD dwFlags, CWnd* pParentWnd)
    : m_dwFlags(dwFlags), m_clsid(CLSID_NULL), m_pParentWnd(pParentWnd) {}

std::vector<COleInsertDialog::InsertableClass> COleInsertDialog::GetInsertableClasses() {
  std::vector<InsertableClass> out;
  HKEY classes = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS) return out;
  char name[64];
  for (DWORD i = 0;; ++i) {
    // RegEnumKeyExA overwrites cch with the length of the name it found, so the full buffer size
    // is set again for each key.
    DWORD cch = sizeof name;
    if (RegEnumKeyExA(classes, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string key = name;
    InsertableClass c;
    // Subkeys whose names are not class ids are passed over.
    if (!kest::StringToGuid(key.c_str(), &c.clsid)) continue;
    if (!KeyExists(classes, key + "\\Insertable") || KeyExists(classes, key + "\\NotInsertable")) continue;
    if (!KeyExists(classes, key + "\\InprocServer32")) continue;  // only in-process servers run here
    if (!DefaultValue(classes, key, &c.name)) continue;
    out.push_back(c);
  }
  RegCloseKey(classes);
  std::sort(out.begin(), out.end(),
            [](const InsertableClass& a, const InsertableClass& b) { return a.name.CompareNoCase(b.name) < 0; });
  return out;
}

INT_PTR COleInsertDialog::DoModal() {
  m_classes = GetInsertableClasses();
  // The last choice is cleared first, so after a cancel CreateItem refuses instead of inserting
  // the class chosen earlier.
  m_clsid = CLSID_NULL;
  m_strUserType.Empty();
  DialogState state{this};
  using B = kest::afx::DialogTemplateBuilder;
  B tpl("Insert Object", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 260, 146);
  tpl.Add(B::kButton, AFX_IDC_INSERT_CREATENEW, "Create &New", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 7, 20, 60, 10);
  tpl.Add(B::kStatic, 0xFFFF, "Object &Type:", SS_LEFT, 74, 7, 120, 8);
  tpl.Add(B::kListBox, AFX_IDC_INSERT_TYPES, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 74, 18, 120, 80);
  tpl.Add(B::kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 203, 7, 50, 14);
  tpl.Add(B::kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 203, 24, 50, 14);
  tpl.Add(B::kStatic, 0xFFFF, "Result", SS_LEFT, 7, 106, 60, 8);
  // In dialog units the box ends at 7 + 246 = 253 and 117 + 22 = 139, which leaves a margin of 7
  // in the 260 by 146 dialog.
  tpl.Add(B::kStatic, AFX_IDC_INSERT_RESULT, "", SS_LEFT | WS_BORDER, 7, 117, 246, 22);
  CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = pOwner ? pOwner->GetSafeHwnd() : NULL;
  const INT_PTR r = ::DialogBoxIndirectParamA(AfxGetInstanceHandle(), tpl.Get(), owner, InsertDlgProc,
                                              reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be created returns -1, which is reported as a cancel too.
  if (r != IDOK || IsEqualGUID(m_clsid, CLSID_NULL)) return IDCANCEL;
  return IDOK;
}

BOOL COleInsertDialog::CreateItem(COleClientItem* pNewItem) {
  if (pNewItem == NULL || IsEqualGUID(m_clsid, CLSID_NULL)) return FALSE;
  return pNewItem->CreateNewItem(m_clsid);
}
