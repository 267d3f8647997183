/*
 * Mirrors toolbar changes made in the customisation sheet into a menu whose command ids are the
 * toolbars' control ids. The bar manager's notifications add or remove an item, and the name edit
 * losing focus refreshes one. Titles are read from the toolbar's window, so the kit's rename must
 * run first.
 */
#include "YToolBarPage.h"

#include <secres.h>

IMPLEMENT_DYNAMIC(YToolBarPage, SECToolBarsPage)

namespace {
constexpr UINT kFirstBarItemID = 40000;
}  // namespace

// An id already in the menu only gets its text refreshed. Otherwise the scan stops at the first
// larger id or at one below 40000: with 59397 and 59430 present, 59424 lands at position 1. A
// separator reports id 0 and a popup 0xFFFFFFFF, so both stop it too.
void YToolBarPage::InsertBarItem(CMenu* menu, UINT barID, const CString& title) {
  if (menu == nullptr || menu->m_hMenu == NULL) return;
  if (menu->GetMenuState(barID, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
    SetBarItemText(menu, barID, title);
    return;
  }
  const int count = static_cast<int>(menu->GetMenuItemCount());
  int position = 0;
  while (position < count) {
    const UINT id = menu->GetMenuItemID(position);
    if (id > barID || id < kFirstBarItemID) break;
    ++position;
  }
  menu->InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, barID, title);
}

void YToolBarPage::SetBarItemText(CMenu* menu, UINT barID, const CString& title) {
  if (menu == nullptr || menu->m_hMenu == NULL) return;
  if (menu->GetMenuState(barID, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
  menu->ModifyMenu(barID, MF_BYCOMMAND | MF_STRING, barID, title);
}

// Checks the manager's defaults as well as the frame, so a default toolbar keeps its id even with
// no bar in the frame.
UINT YToolBarPage::NewToolBarID() const {
  CFrameWnd* frame = m_pManager->GetFrameWnd();
  for (UINT id = kFirstUserBarID; id <= kLastUserBarID; ++id)
    if (frame->GetControlBar(id) == nullptr && m_pManager->FindDefaultToolBar(id) == nullptr) return id;
  return 0;
}

BOOL YToolBarPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL handled = SECToolBarsPage::OnCommand(wParam, lParam);
  // After the kit's rename: an empty name was refused, so the menu takes the
  // title the toolbar has now, not the edit's text.
  if (LOWORD(wParam) == IDC_SEC_TOOLBARNAME && HIWORD(wParam) == EN_KILLFOCUS) {
    if (SECCustomToolBar* bar = FindToolBar(m_nCurrentBar)) {
      CString title;
      bar->GetWindowText(title);
      SetBarItemText(m_pBarMenu, m_nCurrentBar, title);
    }
  }
  return handled;
}

LRESULT YToolBarPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == SECControlBarManager::GetBarNotifyMsg() && m_pManager != nullptr) {
    const UINT barID = static_cast<UINT>(wParam);
    if (lParam == SEC_BARNOTIFY_CREATED) {
      auto* bar = dynamic_cast<SECCustomToolBar*>(m_pManager->GetFrameWnd()->GetControlBar(barID));
      if (bar != nullptr) {
        CString title;
        bar->GetWindowText(title);
        InsertBarItem(m_pBarMenu, barID, title);
      }
    } else if (lParam == SEC_BARNOTIFY_DESTROYING && m_pBarMenu != nullptr && m_pBarMenu->m_hMenu != NULL) {
      // The item goes by id alone, so the toolbar being destroyed is not looked up.
      m_pBarMenu->RemoveMenu(barID, MF_BYCOMMAND);
    }
  }
  return SECToolBarsPage::WindowProc(message, wParam, lParam);
}
