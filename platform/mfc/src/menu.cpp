/*
 * Wraps Win32 menus in CMenu objects and forwards the item calls to the menu handle. Created and
 * loaded menus pass through Attach into a handle map, and FromHandle returns the attached object
 * or a temporary one for a live menu. Destroying a CMenu destroys the menu it still holds, so a
 * menu handed to another owner must be detached first.
 */
#include <afxwin.h>

#include "handlemap.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
CMenu* MakeTemp(HMENU h) {
  CMenu* p = new CMenu;
  // Set directly and not through Attach, which would make a permanent map entry for an object that
  // idle time deletes.
  p->m_hMenu = h;
  return p;
}
// The destructor destroys any menu still held, so the handle is cleared before a temporary object
// is deleted; otherwise menus in use would vanish.
void ReleaseTemp(CMenu* p) { p->m_hMenu = NULL; }
kest::afx::HandleMap<HMENU, CMenu>& Map() {
  // Never destroyed: windows and DCs may still go during static destruction.
  static auto* map = new kest::afx::HandleMap<HMENU, CMenu>(MakeTemp, ReleaseTemp);
  // Runs once, on first use, so the cleaner is registered a single time.
  static bool registered = (kest::afx::RegisterTempMapCleaner(&CMenu::DeleteTempMap), true);
  (void)registered;
  return *map;
}
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }
namespace kest::afx {
HMENU SafeHmenu(const CMenu* p) { return p ? p->m_hMenu : NULL; }
}  // namespace kest::afx

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  // A stale handle (a destroyed submenu) gives no object.
  if (!hMenu || !::IsMenu(hMenu)) return NULL;
  return Map().FromHandle(hMenu);
}
void PASCAL CMenu::DeleteTempMap() { Map().DeleteTemp(); }

// Null is refused, which turns a failed create or load call into FALSE.
BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu) return FALSE;
  m_hMenu = hMenu;
  Map().SetPermanent(hMenu, this);
  return TRUE;
}
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) Map().RemoveHandle(h, this);
  m_hMenu = NULL;
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
  return Attach(::LoadMenuA(inst, lpszResourceName));
}
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
BOOL CMenu::LoadMenuIndirect(const void* t) { return Attach(::LoadMenuIndirectA(t)); }
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detaching first removes the map entry before the handle dies. The system destroys the submenus
  // as well, so objects that wrap them are left with dead handles.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::DeleteMenu(UINT p, UINT f) { return ::DeleteMenu(m_hMenu, p, f); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  // With TPM_RETURNCMD in the flags the result is the chosen command, or 0 for none, and not a
  // success flag.
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, LPCTSTR s) { return ::AppendMenuA(m_hMenu, f, id, s); }
BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, const CBitmap* bmp) {
  // MF_BITMAP makes the system read the text argument as a bitmap handle, hence the cast. The
  // bitmap must stay alive as long as the menu shows it.
  return ::AppendMenuA(m_hMenu, f | MF_BITMAP, id, reinterpret_cast<LPCSTR>(bmp->GetSafeHandle()));
}
UINT CMenu::CheckMenuItem(UINT id, UINT c) { return ::CheckMenuItem(m_hMenu, id, c); }
UINT CMenu::EnableMenuItem(UINT id, UINT e) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, id, e)); }
// The system reports failure as -1, which arrives here as 0xFFFFFFFF, so a loop up to the count
// needs a check.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT id, UINT f) const { return ::GetMenuState(m_hMenu, id, f); }
int CMenu::GetMenuString(UINT id, LPTSTR s, int n, UINT f) const { return ::GetMenuStringA(m_hMenu, id, s, n, f); }
int CMenu::GetMenuString(UINT id, CString& rString, UINT f) const {
  // The first call only measures the text, without its terminator: "Open" gives 4, so 5 bytes are
  // reserved. A missing item gives 0 and leaves rString empty.
  int n = ::GetMenuStringA(m_hMenu, id, NULL, 0, f);
  char* buf = rString.GetBuffer(n + 1);
  int got = ::GetMenuStringA(m_hMenu, id, buf, n + 1, f);
  rString.ReleaseBuffer(got > 0 ? got : 0);
  return got;
}
BOOL CMenu::GetMenuItemInfo(UINT id, LPMENUITEMINFO info, BOOL byPos) {
  return ::GetMenuItemInfoA(m_hMenu, id, byPos, info);
}
BOOL CMenu::SetMenuItemInfo(UINT id, LPMENUITEMINFO info, BOOL byPos) {
  return ::SetMenuItemInfoA(m_hMenu, id, byPos, info);
}
// An item without a submenu gives NULL. Otherwise the object may be temporary and should not be
// kept past idle time.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::InsertMenu(UINT p, UINT f, UINT_PTR id, LPCTSTR s) { return ::InsertMenuA(m_hMenu, p, f, id, s); }
BOOL CMenu::ModifyMenu(UINT p, UINT f, UINT_PTR id, LPCTSTR s) { return ::ModifyMenuA(m_hMenu, p, f, id, s); }
BOOL CMenu::RemoveMenu(UINT p, UINT f) { return ::RemoveMenu(m_hMenu, p, f); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT f) {
  return ::CheckMenuRadioItem(m_hMenu, first, last, item, f);
}
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPos) { return ::SetMenuDefaultItem(m_hMenu, item, byPos); }
BOOL CMenu::SetMenuItemBitmaps(UINT p, UINT f, const CBitmap* u, const CBitmap* c) {
  return ::SetMenuItemBitmaps(m_hMenu, p, f, static_cast<HBITMAP>(u->GetSafeHandle()),
                              static_cast<HBITMAP>(c->GetSafeHandle()));
}
