// CFormView: a view made from a dialog template, its controls as children.
#include <afxwin.h>

#include <afxdocview.h>

#include "framepriv.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate) {}

CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0) {}

CFormView::~CFormView() = default;

INT_PTR CALLBACK CFormView::FormDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

BOOL CFormView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  (void)lpszClassName;
  (void)lpszWindowName;
  HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HWND hWnd = ::CreateDialogParamA(hInst, m_lpszTemplateName, pParentWnd ? pParentWnd->GetSafeHwnd() : NULL,
                                   FormDlgProc, 0);
  if (hWnd == NULL) {
    PostNcDestroy();  // a view goes with its failed window
    return FALSE;
  }
  // The template's controls in a child window of the frame, with the view's id.
  LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
  style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE)) | WS_CHILD | (dwStyle & WS_BORDER);
  ::SetWindowLongA(hWnd, GWL_STYLE, style);
  if (pParentWnd != NULL) ::SetParent(hWnd, pParentWnd->m_hWnd);
  ::SetWindowLongPtrA(hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
  if (!SubclassWindow(hWnd)) {
    ::DestroyWindow(hWnd);
    PostNcDestroy();
    return FALSE;
  }
  // The dialog manager made the window before the view took it over, so the
  // view's own WM_CREATE handling runs now; CView's joins the document of
  // the create context, and -1 refuses the window as it does for any view.
  CREATESTRUCTA cs{};
  cs.lpCreateParams = pContext;
  cs.hInstance = hInst;
  cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : NULL;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = LONG(style);
  cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  // Controls placed on the template by class id, and the template's initial data.
  if (!ExecuteDlgInit(m_lpszTemplateName)) {
    DestroyWindow();  // the view goes with its window
    return FALSE;
  }
  CRect rectTemplate;
  ::GetWindowRect(hWnd, &rectTemplate);
  SetScrollSizes(MM_TEXT, rectTemplate.Size());
  ::SetWindowPos(hWnd, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (dwStyle & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNORMAL);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (CScrollView::PreTranslateMessage(pMsg)) return TRUE;
  // The frames' accelerators come before the dialog keys, which would eat them.
  for (CFrameWnd* pFrame = GetParentFrame(); pFrame != NULL; pFrame = pFrame->GetParentFrame())
    if (pFrame->PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}
