// Property sheets and pages.
#include <afxwin.h>

#include <afxsheet.h>

#include <kest/dialogs.h>

#include "dlgbuild.h"
#include "framepriv.h"

// Runs a set of dialog pages behind a row of tab buttons, modal through DoModal() or modeless
// through Create(). The sheet holds pointers to pages it does not own and each page points back,
// so whichever goes first clears the link. A page's window is made when it is first shown;
// ShowPage() asks the old page to let go with OnKillActive() and the new one to accept with
// OnSetActive(). OK and Apply run OnApply() over the pages that have a window, Cancel runs
// OnReset() over them.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {
// Tab i has the id kFirstTabId + i, which OnCommand() turns back into a page index.
constexpr WORD kFirstTabId = 0x3100;
constexpr int kMargin = 7, kTabHeight = 22, kButtonWidth = 75, kButtonHeight = 23;
}  // namespace

// --- pages --------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(MAKEINTRESOURCE(nIDTemplate), nIDCaption) {}

// With nIDCaption 0 the caption stays empty and GetTitle() looks further.
CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName, NULL), m_bFirstSetActive(TRUE), m_bChanged(FALSE), m_pSheet(NULL) {
  memset(&m_psp, 0, sizeof m_psp);
  m_psp.dwSize = sizeof m_psp;
  m_psp.pszTemplate = lpszTemplateName;
  if (nIDCaption != 0) m_strCaption.LoadString(nIDCaption);
}

// A page may go first (a member of a class derived from the sheet is
// destroyed before the sheet): the sheet forgets it.
CPropertyPage::~CPropertyPage() {
  if (m_pSheet != NULL) m_pSheet->RemovePage(this);
}

// The first activation skips the transfer to the controls, later ones refresh them. The flag is
// set again when the page is removed or a modal run ends, as the page's next window is a new one.
BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
  else UpdateData(FALSE);
  return TRUE;
}

// FALSE, when the data does not validate, keeps the page active: ShowPage() and Apply() both stop
// on it.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

void CPropertyPage::SetModified(BOOL bChanged) {
  m_bChanged = bChanged;
  // The sheet's Apply button is enabled while a page has changes.
  if (m_pSheet != NULL && m_pSheet->GetSafeHwnd()) {
    HWND hApply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW);
    // FALSE leaves the button as it is, since another page may still have changes; Apply()
    // disables it.
    if (hApply) ::EnableWindow(hApply, bChanged || ::IsWindowEnabled(hApply));
  }
}

void CPropertyPage::CancelToClose() {
  if (m_pSheet == NULL || m_pSheet->GetSafeHwnd() == NULL) return;
  ::SetDlgItemTextA(m_pSheet->m_hWnd, IDCANCEL, "Close");
  HWND hOK = ::GetDlgItem(m_pSheet->m_hWnd, IDOK);
  if (hOK) ::ShowWindow(hOK, SW_HIDE);
}

// LayoutTabs() asks for titles before the page windows exist, so the template's own caption must
// serve when no caption was given.
CString CPropertyPage::GetTitle() const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  if (m_hWnd != NULL) {
    CString s;
    GetWindowText(s);
    if (!s.IsEmpty()) return s;
  }
  // A page not made yet is titled by its template's caption.
  std::string caption;
  HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  if (kest::DialogTemplateCaption(hInst, m_lpszTemplateName, &caption) && !caption.empty()) return CString(caption.c_str());
  return CString("Page");
}

// --- the sheet --------------------------------------------------------------------------------

CPropertySheet::CPropertySheet() { Init(NULL, 0); }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  Init(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption ? pszCaption : "";
  Init(pParentWnd, iSelectPage);
}

void CPropertySheet::Init(CWnd* pParentWnd, UINT iSelectPage) {
  memset(&m_psh, 0, sizeof m_psh);
  m_psh.dwSize = sizeof m_psh;
  m_psh.nStartPage = iSelectPage;
  m_pParentWnd = pParentWnd;
  m_bModeless = FALSE;
  // -1 means that no page is shown.
  m_nActive = -1;
  m_bOKDone = FALSE;
  m_rectPage.SetRectEmpty();
}

CPropertySheet::~CPropertySheet() {
  // Pages may outlive the sheet; with the pointer cleared their destructors do not call back into
  // it.
  for (CPropertyPage* p : m_pages) p->m_pSheet = NULL;
  if (m_hWnd != NULL && m_bModeless) DestroyWindow();
  else if (m_hWnd != NULL) Detach();
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (pPage == NULL || GetPageIndex(pPage) >= 0) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
  if (m_hWnd != NULL) {
    LayoutTabs();
    if (m_nActive < 0) ShowPage(0);
  }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

// Keeps the indexes right around the gap: with page 2 active, removing page 0 makes it page 1, and
// removing the active last page shows the one before it. The page's window is destroyed without
// OnKillActive(), so edits in it are not collected.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* pPage = m_pages[static_cast<size_t>(nPage)];
  BOOL wasActive = nPage == m_nActive;
  if (pPage->GetSafeHwnd() != NULL) pPage->DestroyWindow();
  pPage->m_pSheet = NULL;
  pPage->m_bFirstSetActive = TRUE;
  m_pages.erase(m_pages.begin() + nPage);
  if (m_nActive > nPage) --m_nActive;
  else if (wasActive) m_nActive = -1;
  if (!m_hWnd) {
    // Before the window exists the start page is what has to follow: start 2 becomes 1 when page
    // 0, 1 or 2 goes.
    if (m_psh.nStartPage > 0 && static_cast<int>(m_psh.nStartPage) >= nPage) --m_psh.nStartPage;
    return;
  }
  // Tab ids follow the index, so the row is built anew.
  LayoutTabs();
  if (wasActive && !m_pages.empty()) ShowPage(nPage < GetPageCount() ? nPage : GetPageCount() - 1);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : NULL;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == pPage) return static_cast<int>(i);
  return -1;
}

// Without a window this is the start page, or 0 if that is out of range, even with no pages;
// GetPage() then gives NULL.
int CPropertySheet::GetActiveIndex() const {
  if (m_hWnd == NULL) return static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
  return m_nActive;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (m_hWnd == NULL) {
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  return ShowPage(nPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
  // Stored without the prefix, so that OnInitDialog() can pass it in again without doubling it.
  m_strCaption = lpszText ? lpszText : "";
  m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
  if (m_hWnd != NULL) {
    CString text = (nStyle & PSH_PROPTITLE) ? "Properties for " + m_strCaption : m_strCaption;
    SetWindowText(text);
  }
}

// Makes the page's window the first time it is needed, hidden and at the corner of the page area;
// its size stays as created.
BOOL CPropertySheet::CreatePageWindow(CPropertyPage* pPage) {
  if (pPage->GetSafeHwnd() != NULL) return TRUE;
  if (!pPage->Create(pPage->m_lpszTemplateName, this)) return FALSE;
  // A page is a child of the sheet whatever its template says.
  HWND h = pPage->m_hWnd;
  // SetParent() does not change these style bits, so WS_CHILD replaces WS_POPUP first. Without
  // WS_VISIBLE the page stays hidden until OnSetActive() has agreed.
  LONG style = ::GetWindowLongA(h, GWL_STYLE);
  ::SetWindowLongA(h, GWL_STYLE, (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE)) | WS_CHILD);
  ::SetParent(h, m_hWnd);
  ::SetWindowPos(h, NULL, m_rectPage.left, m_rectPage.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Either page can stop the change: the old one through OnKillActive(), before anything has been
// switched, the new one through OnSetActive(). Choosing the active page again calls neither.
BOOL CPropertySheet::ShowPage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (nPage == m_nActive) return TRUE;
  CPropertyPage* pOld = GetPage(m_nActive);
  // The page being left may keep the focus (its data does not validate).
  if (pOld != NULL && pOld->GetSafeHwnd() != NULL) {
    if (!pOld->OnKillActive()) return FALSE;
    ::ShowWindow(pOld->m_hWnd, SW_HIDE);
  }
  CPropertyPage* pNew = m_pages[static_cast<size_t>(nPage)];
  if (!CreatePageWindow(pNew)) return FALSE;
  // Set before OnSetActive(), so that GetActivePage() gives the new page while that runs.
  m_nActive = nPage;
  for (size_t i = 0; i < m_tabs.size(); ++i)
    ::SendMessageA(m_tabs[i], BM_SETSTATE, static_cast<int>(i) == nPage, 0);
  if (!pNew->OnSetActive()) {
    // A page that refuses stays hidden; the old one comes back.
    if (pOld != NULL && pOld->GetSafeHwnd() != NULL) {
      m_nActive = GetPageIndex(pOld);
      ::ShowWindow(pOld->m_hWnd, SW_SHOW);
    }
    return FALSE;
  }
  ::ShowWindow(pNew->m_hWnd, SW_SHOW);
  return TRUE;
}

// Rebuilds the row from the page list. Widths are estimated from the title's length: "General"
// takes 20 + 7 * 7 = 69 pixels, so the next tab starts at 7 + 69 = 76.
void CPropertySheet::LayoutTabs() {
  for (HWND h : m_tabs) ::DestroyWindow(h);
  m_tabs.clear();
  int x = kMargin;
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CString title = m_pages[i]->GetTitle();
    int width = 20 + 7 * title.GetLength();
    HWND h = ::CreateWindowExA(0, "BUTTON", title, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, kMargin, width, kTabHeight,
                               m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstTabId + i)),
                               AfxGetInstanceHandle(), NULL);
    m_tabs.push_back(h);
    x += width;
  }
}

BOOL CPropertySheet::OnInitDialog() {
  if (!m_strCaption.IsEmpty()) SetTitle(m_strCaption, m_psh.dwFlags & PSH_PROPTITLE);
  if (m_psh.dwFlags & PSH_NOAPPLYNOW) {
    HWND hApply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW);
    if (hApply) ::DestroyWindow(hApply);
  } else if (HWND hApply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) {
    ::EnableWindow(hApply, FALSE);
  }
  // Page windows are placed at this corner, so it must be set before the first one is made. Its
  // top is 7 + 22 + 2 = 31; the empty extent plays no part.
  m_rectPage = CRect(kMargin, kMargin + kTabHeight + 2, kMargin, kMargin + kTabHeight + 2);
  LayoutTabs();
  int start = static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
  m_nActive = -1;
  if (GetPageCount() > 0) ShowPage(start);
  // The sheet fits its first page, with the buttons below it.
  CPropertyPage* pPage = GetPage(m_nActive);
  CRect pageRect(0, 0, 300, 200);
  if (pPage != NULL && pPage->GetSafeHwnd()) ::GetWindowRect(pPage->m_hWnd, &pageRect);
  // A page of 300 x 200 needs 300 + 14 = 314 across and 31 + 200 + 7 + 23 + 7 = 268 down.
  int cx = pageRect.Width() + 2 * kMargin;
  int cy = m_rectPage.top + pageRect.Height() + kMargin + kButtonHeight + kMargin;
  int minButtons = 3 * (kButtonWidth + kMargin) + kMargin;
  if (cx < minButtons) cx = minButtons;
  RECT wr = {0, 0, cx, cy};
  ::AdjustWindowRectEx(&wr, static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
  ::SetWindowPos(m_hWnd, NULL, 0, 0, wr.right - wr.left, wr.bottom - wr.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  int by = cy - kMargin - kButtonHeight;
  int bx = cx - kMargin - kButtonWidth;
  // Placed from the right edge leftwards, at 232, 150 and 68 for a client 314 wide, so they read
  // OK, Cancel, Apply. A missing Apply button takes no room.
  for (int id : {ID_APPLY_NOW, IDCANCEL, IDOK}) {
    HWND h = ::GetDlgItem(m_hWnd, id);
    if (h == NULL) continue;
    ::MoveWindow(h, bx, by, kButtonWidth, kButtonHeight, TRUE);
    bx -= kButtonWidth + kMargin;
  }
  return TRUE;
}

// The active page hands over its data first, then the pages that have a window apply. A refusal
// stops the round with earlier pages already applied, and leaves the changed flags and the Apply
// button as they were.
BOOL CPropertySheet::Apply() {
  CPropertyPage* pActive = GetActivePage();
  if (pActive != NULL && pActive->GetSafeHwnd() && !pActive->OnKillActive()) return FALSE;
  // Every page whose window was made applies, in page order.
  for (CPropertyPage* p : m_pages)
    if (p->GetSafeHwnd() != NULL && !p->OnApply()) return FALSE;
  for (CPropertyPage* p : m_pages) p->m_bChanged = FALSE;
  if (HWND hApply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(hApply, FALSE);
  return TRUE;
}

void CPropertySheet::DoOK() {
  if (!Apply()) return;
  // Tells the hook in DoModal() that the pages have had their turn, so it does not apply them
  // again.
  m_bOKDone = TRUE;
  EndDialog(IDOK);
}

// Just the active page may refuse; after that the pages with a window are reset in order.
void CPropertySheet::DoCancel() {
  CPropertyPage* pActive = GetActivePage();
  if (pActive != NULL && pActive->GetSafeHwnd() && !pActive->OnQueryCancel()) return;
  for (CPropertyPage* p : m_pages)
    if (p->GetSafeHwnd() != NULL) p->OnReset();
  m_bOKDone = TRUE;
  EndDialog(IDCANCEL);
}

// TRUE for OK and Cancel says the button was handled, even if a page kept the sheet open; for
// Apply it is the outcome.
BOOL CPropertySheet::PressButton(int nButton) {
  if (m_hWnd == NULL) return FALSE;
  switch (nButton) {
    case PSBTN_OK: DoOK(); return TRUE;
    case PSBTN_CANCEL: DoCancel(); return TRUE;
    case PSBTN_APPLYNOW: return Apply();
    default: return FALSE;
  }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == IDOK || id == IDCANCEL) {
      PressButton(id == IDOK ? PSBTN_OK : PSBTN_CANCEL);
      return TRUE;
    }
    if (id == ID_APPLY_NOW) {
      Apply();
      return TRUE;
    }
    if (id >= kFirstTabId && id < kFirstTabId + m_tabs.size()) {
      ShowPage(static_cast<int>(id - kFirstTabId));
      return TRUE;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

// ::EndDialog() is for windows run by a modal loop; a modeless sheet is destroyed instead.
void CPropertySheet::EndDialog(int nEndID) {
  if (m_hWnd == NULL) return;
  if (m_bModeless) DestroyWindow();
  else ::EndDialog(m_hWnd, nEndID);
}

INT_PTR CALLBACK CPropertySheet::SheetProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // NULL until WM_INITDIALOG stores the object, hence the tests in the cases below.
  auto* self = reinterpret_cast<CPropertySheet*>(::GetWindowLongPtrA(hDlg, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      self = reinterpret_cast<CPropertySheet*>(lParam);
      ::SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
      self->Attach(hDlg);
      return self->OnInitDialog();
    case WM_COMMAND:
      if (self != NULL) {
        self->OnCommand(wParam, lParam);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      if (self != NULL) self->DoCancel();
      return TRUE;
    case WM_NCDESTROY:
      // The last message a window gets: the handle is dead from here on, while the sheet object
      // lives on.
      if (self != NULL && self->m_hWnd == hDlg) self->Detach();
      break;
  }
  return FALSE;
}

namespace {
kest::afx::DialogTemplateBuilder SheetTemplate(DWORD style) {
  using B = kest::afx::DialogTemplateBuilder;
  B tpl("", style, 200, 150);
  tpl.Add(B::kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 50, 14);
  tpl.Add(B::kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 50, 14);
  tpl.Add(B::kButton, ID_APPLY_NOW, "&Apply", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 50, 14);
  return tpl;
}
}  // namespace

INT_PTR CPropertySheet::DoModal() {
  m_bModeless = FALSE;
  m_bOKDone = FALSE;
  auto tpl = SheetTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  HWND hParent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : (AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : NULL);
  m_psh.hwndParent = hParent;
  // A script that ends the sheet at once still gets the work of the button it chose.
  kest::ModalDialogHook prev;
  // The hook takes prev by reference because this very call fills it in, so the old hook must be
  // put back before prev goes out of scope. Dialogs other than this sheet go straight to the
  // previous hook.
  prev = kest::SetModalDialogHook([this, &prev](HWND dlg, INT_PTR* result) -> bool {
    if (!prev) return false;
    if (dlg != m_hWnd) return prev(dlg, result);
    if (!prev(dlg, result)) return false;
    // DoOK() or DoCancel() may have done the work already. Otherwise IDOK applies the pages, and a
    // refusal turns the result into IDCANCEL; other results reset them.
    if (!m_bOKDone) {
      m_bOKDone = TRUE;
      if (*result == IDOK) {
        if (!Apply()) *result = IDCANCEL;
      } else {
        for (CPropertyPage* p : m_pages)
          if (p->GetSafeHwnd() != NULL) p->OnReset();
      }
    }
    return true;
  });
  INT_PTR result =
      ::DialogBoxIndirectParamA(AfxGetInstanceHandle(), tpl.Get(), hParent, SheetProc, reinterpret_cast<LPARAM>(this));
  kest::SetModalDialogHook(prev);
  if (m_hWnd != NULL) Detach();
  m_nActive = -1;
  // The page windows went with the sheet. A dead handle left in place would make
  // CreatePageWindow() take the page as made in the next run.
  for (CPropertyPage* p : m_pages) {
    p->m_bFirstSetActive = TRUE;
    if (p->m_hWnd != NULL && !::IsWindow(p->m_hWnd)) p->Detach();
  }
  // A dialog that could not be opened also comes back as IDCANCEL.
  return result == IDOK ? IDOK : IDCANCEL;
}

// Returns with the sheet open; EndDialog() destroys it later. A NULL parent keeps the
// constructor's one, and a style of -1 asks for the usual dialog frame.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  (void)dwExStyle;
  m_bModeless = TRUE;
  if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
  if (pParentWnd != NULL) m_pParentWnd = pParentWnd;
  auto tpl = SheetTemplate(dwStyle);
  HWND h = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), tpl.Get(), m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : NULL,
                                        SheetProc, reinterpret_cast<LPARAM>(this));
  return h != NULL;
}
