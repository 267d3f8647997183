// The customisation sheet and its pages, and the kit's resources joining
// the resource chain.
#include <afxwin.h>

#include <afxdllx.h>

#include "framepriv_kit.h"
#include "seccustomize.h"

// Runs the property sheet in which the user shows, renames, makes and deletes toolbars and drags
// command buttons onto them. The sheet keeps the manager in configuration mode while it is open,
// and the pages reach the frame's toolbars through that manager. The toolbar page looks its bars
// up afresh by id and refills its list after changes and bar notifications. The command page lists
// buttons by group, and its subclassed list box drops the selected one on the toolbar under the
// mouse. Groups must be defined before the command page opens, because its group list is filled
// once. The kit's resource library has to be loaded before a sheet or page is constructed.
IMPLEMENT_DYNAMIC(SECToolBarSheet, CPropertySheet)
IMPLEMENT_DYNAMIC(SECToolBarsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(SECToolBarCmdPage, CPropertyPage)

namespace kest::dock {

HINSTANCE KitResources() {
  // Loaded once as data and kept in the chain for the life of the process:
  // the pages' templates and the kit's strings are found through it.
  static HINSTANCE hRes = [] {
    // A failed load is remembered too: the static keeps NULL and later calls do not try again.
    HINSTANCE h = ::LoadLibraryExA("seckitres.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    // The object links itself into the module's resource chain when constructed, so its pointer
    // need not be kept. Deleting it would take the library out of the chain.
    if (h != NULL) new CDynLinkLibrary(h, h);
    return h;
  }();
  return hRes;
}

}  // namespace kest::dock

// --- sheet ---------------------------------------------------------------------------------------

namespace {
// Passes the id through unchanged. The call stands in an argument of the base class constructor,
// so the library is in the chain before that constructor looks up a caption or template.
UINT WithKitResources(UINT nID) {
  kest::dock::KitResources();
  return nID;
}
}  // namespace

SECToolBarSheet::SECToolBarSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(WithKitResources(nIDCaption), pParentWnd, iSelectPage), m_pManager(NULL) {
  // Changes on the pages take effect at once, so the sheet has nothing for an Apply button to do.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

SECToolBarSheet::~SECToolBarSheet() = default;

// The base call returns when the sheet closes, so configuration mode spans just the time it is
// open. Without a manager the sheet still runs, but no mode is changed.
INT_PTR SECToolBarSheet::DoModal() {
  if (m_pManager != NULL) m_pManager->EnterConfigMode();
  INT_PTR result = CPropertySheet::DoModal();
  if (m_pManager != NULL) m_pManager->ExitConfigMode();
  return result;
}

// --- toolbars -----------------------------------------------------------------------------------

SECToolBarsBase::SECToolBarsBase() : m_pManager(NULL), m_nCurrentBar(0) {}
SECToolBarsBase::~SECToolBarsBase() = default;

// Collects the frame's customisable toolbars that have a window. The list is built anew on each
// call, so no pointer to a deleted toolbar is carried over. Without a manager or frame it is
// empty, and lookups by id then find nothing.
std::vector<SECCustomToolBar*> SECToolBarsBase::GetToolBars() const {
  std::vector<SECCustomToolBar*> bars;
  CFrameWnd* pFrame = m_pManager != NULL ? m_pManager->GetFrameWnd() : NULL;
  if (pFrame == NULL) return bars;
  POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    // The frame's list holds untyped pointers, so they are first cast to the type they were stored
    // as; the dynamic cast needs that to sort out other bars.
    auto* pBar = dynamic_cast<SECCustomToolBar*>(static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
    if (pBar != NULL && pBar->GetSafeHwnd() != NULL) bars.push_back(pBar);
  }
  return bars;
}

SECCustomToolBar* SECToolBarsBase::FindToolBar(UINT nBarID) const {
  for (SECCustomToolBar* pBar : GetToolBars())
    if (static_cast<UINT>(pBar->GetDlgCtrlID()) == nBarID) return pBar;
  return NULL;
}

BOOL SECToolBarsBase::ShowToolBar(UINT nBarID, BOOL bShow) {
  SECCustomToolBar* pBar = FindToolBar(nBarID);
  if (pBar == NULL) return FALSE;
  // Finding a toolbar already proves that there is a manager with a frame, so neither is tested
  // again.
  m_pManager->GetFrameWnd()->ShowControlBar(pBar, bShow, FALSE);
  return TRUE;
}

BOOL SECToolBarsBase::RenameToolBar(UINT nBarID, LPCTSTR lpszName) {
  SECCustomToolBar* pBar = FindToolBar(nBarID);
  CString name = lpszName != NULL ? lpszName : "";
  name.Trim();
  // A name of spaces alone is empty after trimming and is refused like a missing one.
  if (pBar == NULL || name.IsEmpty()) return FALSE;
  pBar->SetWindowText(name);
  // A floating toolbar's tool window shows the new title too.
  if (CWnd* pDockBar = pBar->m_pDockBar; pBar->IsFloating() && pDockBar != NULL)
    if (auto* pFloat = dynamic_cast<CMiniDockFrameWnd*>(pDockBar->GetParent())) pFloat->RecalcLayout();
  return TRUE;
}

// Returns the new toolbar's id, or 0 when it could not be made; 0 therefore also stands for no
// toolbar in m_nCurrentBar.
UINT SECToolBarsBase::NewToolBar(LPCTSTR lpszName) {
  if (m_pManager == NULL || m_pManager->GetFrameWnd() == NULL) return 0;
  UINT nID = NewToolBarID();
  if (nID == 0) return 0;
  CString name = lpszName != NULL ? lpszName : "";
  if (name.IsEmpty()) {
    CString format;
    kest::dock::KitResources();
    if (!format.LoadString(IDS_SEC_NEWTOOLBAR)) format = "Toolbar %d";
    // The number is one more than the toolbars present: with three of them, the fallback format
    // gives "Toolbar 4".
    name.Format(format, static_cast<int>(GetToolBars().size()) + 1);
  }
  SECCustomToolBar* pBar = m_pManager->CreateUserToolBar(nID, name, NULL, 0);
  if (pBar == NULL) return 0;
  CRect frame;
  m_pManager->GetFrameWnd()->GetWindowRect(&frame);
  // The toolbar starts floating, 80 pixels in from the frame's upper left corner.
  m_pManager->GetFrameWnd()->FloatControlBar(pBar, CPoint(frame.left + 80, frame.top + 80));
  // Made current here so that the page's next FillList selects it.
  m_nCurrentBar = nID;
  return nID;
}

// Uses the manager without a test; NewToolBar has checked it before calling.
UINT SECToolBarsBase::NewToolBarID() const { return m_pManager->NextToolBarID(); }

// Only toolbars that are not among the manager's defaults can be deleted. The lookup comes first
// because it also covers a missing manager.
BOOL SECToolBarsBase::CanDeleteToolBar(UINT nBarID) const {
  return FindToolBar(nBarID) != NULL && m_pManager->FindDefaultToolBar(nBarID) == NULL;
}

BOOL SECToolBarsBase::DeleteToolBar(UINT nBarID) {
  if (!CanDeleteToolBar(nBarID)) return FALSE;
  SECCustomToolBar* pBar = FindToolBar(nBarID);
  CFrameWnd* pFrame = m_pManager->GetFrameWnd();
  // The pointer must not be used after this; the steps below work with the frame and the id.
  pBar->DestroyWindow();  // leaves its dock bar and deletes itself
  pFrame->RecalcLayout();
  // If the current toolbar was the one deleted, the first remaining one takes its place, or 0 when
  // none is left.
  if (m_nCurrentBar == nBarID) {
    std::vector<SECCustomToolBar*> bars = GetToolBars();
    m_nCurrentBar = bars.empty() ? 0 : static_cast<UINT>(bars.front()->GetDlgCtrlID());
  }
  return TRUE;
}

SECToolBarsPage::SECToolBarsPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(WithKitResources(nIDTemplate), nIDCaption) {}

SECToolBarsPage::~SECToolBarsPage() = default;

BOOL SECToolBarsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Registers the page's window for bar notifications; WindowProc takes it off again when the
  // window is destroyed.
  if (m_pManager != NULL) m_pManager->AddNotify(m_hWnd);
  std::vector<SECCustomToolBar*> bars = GetToolBars();
  // A toolbar chosen earlier stays current; otherwise the first one is taken, so that the fields
  // have something to show.
  if (m_nCurrentBar == 0 && !bars.empty()) m_nCurrentBar = static_cast<UINT>(bars.front()->GetDlgCtrlID());
  FillList();
  return TRUE;
}

void SECToolBarsPage::FillList() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_SEC_TOOLBARLIST);
  if (hList == NULL) return;
  ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
  for (SECCustomToolBar* pBar : GetToolBars()) {
    CString title;
    pBar->GetWindowText(title);
    // The row returned is where the text was put, which in a sorted list need not be the end. The
    // id is stored with that row, and toolbars are found by it and not by position.
    LRESULT i = ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(title)));
    ::SendMessageA(hList, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(pBar->GetDlgCtrlID()));
  }
  SelectToolBar(m_nCurrentBar);
}

// Looks for the row that carries the id. If there is none, the current toolbar stays as it was and
// the fields are still refreshed. Selecting a row this way sends no LBN_SELCHANGE, so OnCommand is
// not entered again.
void SECToolBarsPage::SelectToolBar(UINT nBarID) {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_SEC_TOOLBARLIST);
  int count = static_cast<int>(::SendMessageA(hList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (static_cast<UINT>(::SendMessageA(hList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == nBarID) {
      ::SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      m_nCurrentBar = nBarID;
      break;
    }
  }
  ShowCurrent();
}

// Copies the current toolbar's state into the fields. When it no longer exists, the name is blank,
// the box unchecked and the delete button disabled.
void SECToolBarsPage::ShowCurrent() {
  SECCustomToolBar* pBar = FindToolBar(m_nCurrentBar);
  CString title;
  if (pBar != NULL) pBar->GetWindowText(title);
  ::SetDlgItemTextA(m_hWnd, IDC_SEC_TOOLBARNAME, title);
  ::CheckDlgButton(m_hWnd, IDC_SEC_SHOWTOOLBAR,
                   pBar != NULL && (pBar->GetStyle() & WS_VISIBLE) ? BST_CHECKED : BST_UNCHECKED);
  if (HWND hDelete = ::GetDlgItem(m_hWnd, IDC_SEC_DELETETOOLBAR)) ::EnableWindow(hDelete, CanDeleteToolBar(m_nCurrentBar));
}

BOOL SECToolBarsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_SEC_TOOLBARLIST && code == LBN_SELCHANGE) {
    HWND hList = ::GetDlgItem(m_hWnd, IDC_SEC_TOOLBARLIST);
    LRESULT sel = ::SendMessageA(hList, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives a negative result when no row is selected; the fields then stay
    // unchanged.
    if (sel >= 0) SelectToolBar(static_cast<UINT>(::SendMessageA(hList, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
    return TRUE;
  }
  if (id == IDC_SEC_SHOWTOOLBAR && code == BN_CLICKED) {
    ShowToolBar(m_nCurrentBar, ::IsDlgButtonChecked(m_hWnd, IDC_SEC_SHOWTOOLBAR) == BST_CHECKED);
    return TRUE;
  }
  // The name is applied when the field loses the focus, not at each key. At most 255 characters
  // are read.
  if (id == IDC_SEC_TOOLBARNAME && code == EN_KILLFOCUS) {
    char name[256] = "";
    ::GetDlgItemTextA(m_hWnd, IDC_SEC_TOOLBARNAME, name, sizeof name);
    // The list holds copies of the titles, so it is filled again to show the new one.
    if (RenameToolBar(m_nCurrentBar, name)) FillList();
    else ShowCurrent();  // an empty name puts the old one back
    return TRUE;
  }
  if (id == IDC_SEC_NEWTOOLBAR && code == BN_CLICKED) {
    if (NewToolBar(NULL) != 0) FillList();
    return TRUE;
  }
  if (id == IDC_SEC_DELETETOOLBAR && code == BN_CLICKED) {
    if (DeleteToolBar(m_nCurrentBar)) FillList();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT SECToolBarsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message number comes from a call at run time, so it is compared here and not listed in a
  // message map.
  if (message == SECControlBarManager::GetBarNotifyMsg()) {
    // Toolbars made or going while the page is open show in its list.
    if (lParam == SEC_BARNOTIFY_CREATED || lParam == SEC_BARNOTIFY_DESTROYING) FillList();
    return 0;
  }
  // Done before the base class handles the message, while m_hWnd is still the registered window.
  if (message == WM_DESTROY && m_pManager != NULL) m_pManager->RemoveNotify(m_hWnd);
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// --- commands ---------------------------------------------------------------------------------

SECToolBarCmdPage::SECToolBarCmdPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(WithKitResources(nIDTemplate), nIDCaption), m_pManager(NULL) {}

SECToolBarCmdPage::~SECToolBarCmdPage() = default;

// The ids are copied into the group, so the caller's array need not outlive the call. A null array
// or a count of zero or less gives a group with a title and no buttons.
void SECToolBarCmdPage::DefineBtnGroup(LPCTSTR lpszTitle, int nBtnCount, const UINT* lpBtnIDs) {
  SECBtnGroup group;
  group.strTitle = lpszTitle != NULL ? lpszTitle : "";
  if (lpBtnIDs != NULL && nBtnCount > 0) group.btnIDs.assign(lpBtnIDs, lpBtnIDs + nBtnCount);
  m_groups.push_back(group);
}

LRESULT SECBtnListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    // The list selects the item first; the drag carries the selected button.
    LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    // A press that leaves no row selected starts no drag.
    m_bDragging = SendMessage(LB_GETCURSEL, 0, 0) >= 0;
    // The capture brings the button's release here even when the mouse is over a toolbar by then.
    if (m_bDragging) ::SetCapture(m_hWnd);
    return r;
  }
  if (message == WM_LBUTTONUP && m_bDragging) {
    // Cleared before the capture is released, as that sends WM_CAPTURECHANGED back to this window.
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // The halves are signed: a release 5 pixels left of the list arrives as 65531, and the cast to
    // short turns it into -5.
    CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    ClientToScreen(&pt);
    LRESULT sel = SendMessage(LB_GETCURSEL, 0, 0);
    SECCustomToolBar* pTarget = SECCustomToolBar::FromPoint(pt);
    // A release away from any toolbar, or without a selected row, inserts nothing.
    if (pTarget != NULL && sel >= 0) {
      UINT id = static_cast<UINT>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
      // FromPoint needed the screen position; the insert index is worked out in the toolbar's own
      // client coordinates.
      pTarget->ScreenToClient(&pt);
      pTarget->InsertButton(pTarget->InsertIndexAt(pt), id);
    }
    return 0;
  }
  // If another window takes the capture, the drag is dropped and a later release inserts nothing.
  if (message == WM_CAPTURECHANGED) m_bDragging = FALSE;
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL SECToolBarCmdPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // From here on the list's messages pass through SECBtnListBox::WindowProc, which does the
  // dragging.
  m_wndButtons.SubclassDlgItem(IDC_SEC_BUTTONLIST, this);
  HWND hGroups = ::GetDlgItem(m_hWnd, IDC_SEC_GROUPLIST);
  // A row's number is later used as the index into m_groups, so the list must keep the order in
  // which the groups are added.
  for (const SECBtnGroup& g : m_groups)
    ::SendMessageA(hGroups, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(g.strTitle)));
  if (!m_groups.empty()) {
    ::SendMessageA(hGroups, LB_SETCURSEL, 0, 0);
    // Setting the selection by message sends no notification, so the first group's buttons are
    // shown directly.
    ShowGroup(0);
  }
  return TRUE;
}

void SECToolBarCmdPage::ShowGroup(int nGroup) {
  HWND hButtons = ::GetDlgItem(m_hWnd, IDC_SEC_BUTTONLIST);
  ::SendMessageA(hButtons, LB_RESETCONTENT, 0, 0);
  // The button list is already emptied, so a missing selection, which arrives as -1, leaves it
  // blank.
  if (nGroup < 0 || nGroup >= static_cast<int>(m_groups.size())) return;
  for (UINT id : m_groups[nGroup].btnIDs) {
    if (id == ID_SEPARATOR) continue;
    // A button is named by its tool tip, else its prompt, else its number.
    CString text;
    if (text.LoadString(id)) {
      int nl = text.Find('\n');
      // "Open a file\nOpen" is listed as "Open". When nothing follows the line break, the part
      // before it is used.
      if (nl >= 0 && nl + 1 < text.GetLength()) text = text.Mid(nl + 1);
      else if (nl >= 0) text = text.Left(nl);
    } else {
      text.Format("%u", id);
    }
    // The command id goes with the row, since the drop in SECBtnListBox reads it from there and
    // not from the text.
    LRESULT i = ::SendMessageA(hButtons, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    ::SendMessageA(hButtons, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(id));
  }
}

BOOL SECToolBarCmdPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_SEC_GROUPLIST && HIWORD(wParam) == LBN_SELCHANGE) {
    ShowGroup(static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_SEC_GROUPLIST, LB_GETCURSEL, 0, 0)));
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
