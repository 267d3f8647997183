// The main frame's side of the toolbars: the bar context menu and the
// toolbar list of the menus, the customisation sheet, and the tool tips of
// the toolbar buttons.
#include <afxres.h>
#include <seccustomize.h>
#include <secres.h>

#include "YMainFrame.h"
#include "YToolBarPage.h"
#include "res/resource.h"

namespace {
constexpr int kMenuText = 256;
// The tool-tip text buffer, terminator included.
constexpr int kTipText = 80;

// Both ends count: the base itself is symbol 0, and 3000 is the last id accepted. GetToolTipText
// subtracts the base again to get the symbol number.
bool IsSymbolCommand(UINT id) { return id >= YToolBar::kSymbolCommandBase && id <= 3000; }
}  // namespace

// Each toolbar's own control id becomes the menu command. New items go in from position 0 in list
// order, ahead of what the menu holds; a bar whose id is already there is skipped, so a second
// call adds no duplicates.
void YMainFrame::BuildToolBarMenu() {
  if (m_menuBarContext.m_hMenu == NULL) return;
  UINT position = 0;
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    auto* bar = dynamic_cast<SECCustomToolBar*>(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
    if (bar == nullptr || bar->m_hWnd == NULL) continue;
    const UINT id = static_cast<UINT>(bar->GetDlgCtrlID());
    if (m_menuBarContext.GetMenuState(id, MF_BYCOMMAND) != static_cast<UINT>(-1)) continue;
    CString title;
    bar->GetWindowText(title);
    m_menuBarContext.InsertMenu(position++, MF_BYPOSITION | MF_STRING, id, title);
  }
}

// Walks the popups recursively and turns each ID_VIEW_TOOLBAR item into a submenu with the same
// caption. These submenus share the one m_menuBarContext handle, so toolbars added to it later
// show up in them too.
void YMainFrame::ReplaceToolBarItems(HMENU menu) {
  if (menu == NULL || m_menuBarContext.m_hMenu == NULL) return;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU popup = ::GetSubMenu(menu, i)) {
      // Once attached, the shared menu is itself met as a popup when a menu is walked again;
      // entering it could hang the menu under itself.
      if (popup != m_menuBarContext.m_hMenu) ReplaceToolBarItems(popup);
      continue;
    }
    if (::GetMenuItemID(menu, i) != ID_VIEW_TOOLBAR) continue;
    char text[kMenuText + 1] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(i), text, kMenuText, MF_BYPOSITION);
    ::ModifyMenuA(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP | MF_STRING,
                  reinterpret_cast<UINT_PTR>(m_menuBarContext.m_hMenu), text);
  }
}

void YMainFrame::OnCustomize() {
  // Greys the command through OnUpdateCustomize, so a second sheet is not opened over this one.
  m_bCustomizing = TRUE;
  YToolBarManager* manager = GetToolBarManager();
  SECToolBarSheet sheet(IDS_SEC_TOOLBARSHEET, this);
  sheet.SetManager(manager);
  YToolBarPage bars(&m_menuBarContext);
  bars.SetManager(manager);
  SECToolBarCmdPage commands(IDD_SEC_TOOLBARCMDPAGE, IDS_SEC_TOOLBARCMDPAGE);
  commands.SetManager(manager);
  if (const SECDefaultToolBar* general = manager->FindDefaultToolBar(kGeneralBarID))
    commands.DefineBtnGroup(m_strGeneralTitle, static_cast<int>(general->btnIDs.size()), general->btnIDs.data());
  for (const TBInfo* info : m_listTBInfo) commands.DefineBtnGroup(info->strTitle, info->nButtons, info->pButtonIDs);
  sheet.AddPage(&bars);
  sheet.AddPage(&commands);
  // Cancelling leaves the frame's own tool-tip switch as it was.
  if (sheet.DoModal() == IDOK) m_bToolTips = manager->m_bToolTips;
  m_bCustomizing = FALSE;
}

void YMainFrame::OnUpdateCustomize(CCmdUI* cmdUI) { cmdUI->Enable(!m_bCustomizing); }

BOOL YMainFrame::GetToolTipText(UINT nID, CString& strText) {
  strText.Empty();
  if (!m_bToolTips) return TRUE;
  SECMDIFrameWnd::GetToolTipText(nID, strText);
  // Symbol buttons go on even with shortcut tips off, because their whole text is the symbol's
  // name.
  if (!m_bShortcutTips && !IsSymbolCommand(nID)) return TRUE;
  if (IsSymbolCommand(nID)) {
    strText.Empty();
    GetSymbolName(static_cast<long>(nID - YToolBar::kSymbolCommandBase), strText);
  } else {
    // The keys that work now: the active document type's, else the frame's own.
    CFrameWnd* active = MDIGetActive();
    YShortcutTable shortcuts;
    shortcuts.CopyFromAccel(active != nullptr && active->m_hAccelTable != NULL ? active->m_hAccelTable : m_hAccelTable);
    const CString key = shortcuts.GetKeyText(nID);
    if (!key.IsEmpty()) strText += " (" + key + ")";
  }
  // At most 79 characters, leaving room for the terminator; a long text loses its shortcut first.
  strText = strText.Left(kTipText - 1);
  return TRUE;
}

BOOL YMainFrame::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_RBUTTONDOWN && m_menuBarContext.m_hMenu != NULL) {
    auto* bar = dynamic_cast<SECControlBar*>(CWnd::FromHandlePermanent(msg->hwnd));
    if (bar != nullptr) {
      // The halves are signed: 0xFFFB means -5, where a plain LOWORD would give 65531.
      POINT point = {static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      ::ClientToScreen(msg->hwnd, &point);
      m_menuBarContext.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    }
  }
  return SECMDIFrameWnd::PreTranslateMessage(msg);
}
