// CDialog over the window system's dialog manager: modeless and modal dialogs
// from a resource or a template in memory.
#include <afxwin.h>

#include <kest/dialogs.h>

#include "wndpriv.h"

// Wraps dialogs made by the system's dialog manager in a framework object. A template comes from a
// pointer, a memory handle or a resource name. Modeless dialogs go through CreateFromTemplate,
// modal ones through DoModal, and both hook window creation so that the new window belongs to this
// object while its first messages arrive. WM_INITDIALOG leads to OnInitDialog, which fills the
// controls from the members; OnOK moves the data back and ends the dialog. InitModalIndirect just
// stores a template, so it has to come before DoModal.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
// The dialog manager's procedure: the framework handles everything in the
// message map, so the dialog's own procedure only answers "not handled".
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace

// Clears every template source, because LoadTemplate tells by the non-null member which one was
// given. The other constructors delegate here first.
CDialog::CDialog()
    : m_lpszTemplateName(NULL), m_nIDHelp(0), m_lpDialogTemplate(NULL), m_hDialogTemplate(NULL), m_pParentWnd(NULL),
      m_hWndTop(NULL), m_lpDialogInit(NULL) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
  m_lpszTemplateName = lpszTemplateName;
  m_pParentWnd = pParentWnd;
  // A name made with MAKEINTRESOURCE carries its number in the pointer, so resource 129 gives help
  // id 129. A text name leaves the help id at 0.
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(lpszTemplateName));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  m_nIDHelp = nIDTemplate;
  m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {
  // The window is destroyed only if the permanent map still ties the handle to this object; a
  // stale handle could by now belong to another window.
  if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

// Picks the template by precedence: memory pointer, then memory handle, then resource name. A size
// of 0 means the length is unknown, and the callers then use the plain dialog call instead of the
// sized one.
bool CDialog::LoadTemplate(const void** tpl, size_t* size, HINSTANCE* inst) {
  *tpl = NULL;
  *size = 0;
  *inst = AfxGetResourceHandle();
  if (m_lpDialogTemplate) {
    *tpl = m_lpDialogTemplate;
    return true;
  }
  // GlobalLock leaves the block locked while the dialog manager reads it; DoModal unlocks it after
  // the dialog has ended.
  if (m_hDialogTemplate) {
    *tpl = ::GlobalLock(m_hDialogTemplate);
    *size = ::GlobalSize(m_hDialogTemplate);
    return *tpl != NULL;
  }
  // With no source at all, DoModal returns -1 and Create returns FALSE.
  if (!m_lpszTemplateName) return false;
  *inst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC res = ::FindResourceA(*inst, m_lpszTemplateName, RT_DIALOG);
  if (!res) return false;
  *tpl = ::LockResource(::LoadResource(*inst, res));
  *size = ::SizeofResource(*inst, res);
  return *tpl != NULL;
}

namespace {
// A parent without a window does not count: the main window is used instead, and NULL if there is
// none.
HWND OwnerFor(CWnd* parent) {
  if (parent && parent->m_hWnd) return parent->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : NULL;
}
}  // namespace

// Common end of the modeless create calls. The returned handle is not stored here, since m_hWnd is
// set while the hook is active.
BOOL CDialog::CreateFromTemplate(const void* tpl, size_t size, CWnd* pParentWnd, HINSTANCE hInst) {
  if (!tpl) return FALSE;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  CWnd* outer = kest::afx::HookWindowCreate(this);
  HWND h = size ? kest::CreateDialogIndirectSized(hInst, tpl, size, OwnerFor(m_pParentWnd), &AfxDlgProc, 0)
                : ::CreateDialogIndirectParamA(hInst, static_cast<LPCDLGTEMPLATEA>(tpl), OwnerFor(m_pParentWnd),
                                               &AfxDlgProc, 0);
  // Takes back the value that HookWindowCreate returned, so the two calls must bracket the
  // creation, also when it fails.
  kest::afx::UnhookWindowCreate(this, outer);
  if (!h) {
    // A failed creation may have left a handle in the object; it is dropped so that the object can
    // be used again.
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  // A help id that is already set wins over the number of the template.
  if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
    m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(lpszTemplateName));
  const void* tpl;
  size_t size;
  HINSTANCE inst;
  if (!LoadTemplate(&tpl, &size, &inst)) return FALSE;
  return CreateFromTemplate(tpl, size, pParentWnd, inst);
}
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }
BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  m_lpDialogInit = lpDialogInit;
  return CreateFromTemplate(lpDialogTemplate, 0, pParentWnd, AfxGetResourceHandle());
}
// The block is locked just for the creation. If the lock fails, the null template makes
// CreateFromTemplate return FALSE.
BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  const void* tpl = ::GlobalLock(hDialogTemplate);
  BOOL ok = CreateFromTemplate(tpl, ::GlobalSize(hDialogTemplate), pParentWnd, AfxGetResourceHandle());
  ::GlobalUnlock(hDialogTemplate);
  return ok;
}

// Stores the pointer without copying the template, so the memory must stay valid until DoModal
// returns.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_lpDialogInit = lpDialogInit;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return TRUE;
}
BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  m_hDialogTemplate = hDialogTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return TRUE;
}

// Returns the value passed to EndDialog, or -1 if no template could be loaded. The calling code is
// blocked until the dialog ends.
INT_PTR CDialog::DoModal() {
  const void* tpl;
  size_t size;
  HINSTANCE inst;
  if (!LoadTemplate(&tpl, &size, &inst)) return -1;
  // The dialog manager disables the owner, runs the loop (whose messages the
  // application pre-translates through the modal-loop filter) and destroys
  // the dialog when EndDialog ends it.
  HWND owner = OwnerFor(m_pParentWnd);
  m_nModalResult = -1;
  CWnd* outer = kest::afx::HookWindowCreate(this);
  INT_PTR r = size ? kest::DialogBoxIndirectSized(inst, tpl, size, owner, &AfxDlgProc, 0)
                   : ::DialogBoxIndirectParamA(inst, static_cast<LPCDLGTEMPLATEA>(tpl), owner, &AfxDlgProc, 0);
  kest::afx::UnhookWindowCreate(this, outer);
  if (m_hDialogTemplate) ::GlobalUnlock(m_hDialogTemplate);
  // The window may outlive the dialog call. Destroying it can already clear m_hWnd through its
  // messages, hence the second test before Detach.
  if (m_hWnd) {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (m_hWnd) Detach();
  }
  // The owner may have been destroyed while the dialog ran, so it is checked again before it is
  // activated.
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  return r;
}

// Also ends the framework's own modal loop if one is running for this window, then tells the
// dialog manager. A modeless dialog should override OnOK and OnCancel to call DestroyWindow
// instead.
void CDialog::EndDialog(int nResult) {
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
  ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  PreInitDialog();
  return OnInitDialog();
}

// The controls get their initial contents before UpdateData moves the member values into them, so
// a selection can find its item.
BOOL CDialog::OnInitDialog() {
  ExecuteDlgInit(m_lpszTemplateName);
  UpdateData(FALSE);
  return TRUE;  // the dialog manager sets the focus to the first control
}

void CDialog::OnSetFont(CFont*) {}

// If the data exchange fails, the dialog stays open for the user to correct the input. OnCancel
// skips the exchange, so the members keep their old values.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::OnClose() { Default(); }

// TRUE means the message is used up: IsDialogMessage has already dispatched it, and the caller
// must not do so again.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  // Keys of the dialog's controls do the dialog's navigation.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

// Offers a command to the dialog and its base first, then to the thread object. Only plain
// commands and update requests with ids from 1 to 0xEFFF get that far.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands the dialog does not handle get a last chance at the application.
  if ((nCode != CN_COMMAND && static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) || nID == 0 || nID >= 0xF000)
    return FALSE;
  CWinThread* t = AfxGetThread();
  return t ? t->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// Converts dialog units to pixels in place. The result depends on the dialog's font, so the window
// must exist.
void CDialog::MapDialogRect(LPRECT lpRect) const {
  ::MapDialogRect(m_hWnd, lpRect);
}
// The low word holds the button id and the high word DC_HASDEFID; 0 means there is no default
// button.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
// With a last argument of 0, the third one gives the direction: 0 moves to the next control, 1 to
// the previous. GotoDlgCtrl passes 1 last, which makes the third argument a window handle.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}
