// The verb menu of a client item and the verb commands of an OLE document:
// the verbs come from the registry of the object's class.
#include <afxolecont.h>
#include <afxframe.h>
#include <afxres.h>
#include <objbase.h>

#include <string>
#include <vector>

namespace {

struct MenuVerb {
  LONG verb;
  CString name;
  UINT menuFlags;
};

CString Narrow(LPCOLESTR text) {
  CString out;
  if (text == nullptr) return out;
  std::u16string wide(text);
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return out;
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), bytes.data(), n, nullptr, nullptr);
  return CString(bytes.c_str());
}

// The verbs of the class that belong on a container's menu, with their menu
// flags reduced to the states a menu entry can take.
std::vector<MenuVerb> ContainerVerbs(REFCLSID clsid) {
  std::vector<MenuVerb> out;
  IEnumOLEVERB* verbs = nullptr;
  if (OleRegEnumVerbs(clsid, &verbs) != S_OK || verbs == nullptr) return out;
  OLEVERB v;
  while (verbs->Next(1, &v, nullptr) == S_OK) {
    if (v.lVerb >= 0 && (v.grfAttribs & OLEVERBATTRIB_ONCONTAINERMENU) != 0)
      out.push_back({v.lVerb, Narrow(v.lpszVerbName), static_cast<UINT>(v.fuFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED))});
    CoTaskMemFree(v.lpszVerbName);
  }
  verbs->Release();
  return out;
}

CString ShortTypeName(REFCLSID clsid) {
  LPOLESTR text = nullptr;
  if (OleRegGetUserType(clsid, USERCLASSTYPE_SHORT, &text) != S_OK) return CString();
  CString name = Narrow(text);
  CoTaskMemFree(text);
  return name;
}

}  // namespace

void AFXAPI AfxOleSetEditMenu(COleClientItem* pClient, CMenu* pMenu, UINT iMenuItem, UINT nIDVerbMin, UINT nIDVerbMax,
                              UINT nIDConvert) {
  if (pMenu == NULL || pMenu->GetSafeHmenu() == NULL) return;
  HMENU hMenu = pMenu->GetSafeHmenu();
  CLSID clsid = CLSID_NULL;
  std::vector<MenuVerb> verbs;
  if (pClient != NULL && pClient->m_lpObject != NULL && SUCCEEDED(pClient->m_lpObject->GetUserClassID(&clsid))) {
    for (const MenuVerb& v : ContainerVerbs(clsid))
      if (nIDVerbMax == 0 || nIDVerbMin + static_cast<UINT>(v.verb) <= nIDVerbMax) verbs.push_back(v);
  }
  if (verbs.empty()) {
    // Nothing to offer: a plain entry, greyed.
    ::ModifyMenuA(hMenu, iMenuItem, MF_BYPOSITION | MF_STRING | MF_GRAYED | MF_DISABLED, nIDVerbMin, "&Object");
    return;
  }
  CString type = ShortTypeName(clsid);
  if (verbs.size() == 1 && nIDConvert == 0) {
    CString text;
    text.Format("%s %s &Object", static_cast<LPCTSTR>(verbs[0].name), static_cast<LPCTSTR>(type));
    ::ModifyMenuA(hMenu, iMenuItem, MF_BYPOSITION | MF_STRING | verbs[0].menuFlags,
                  nIDVerbMin + static_cast<UINT>(verbs[0].verb), text);
    return;
  }
  HMENU popup = ::CreatePopupMenu();
  if (popup == NULL) return;
  for (const MenuVerb& v : verbs)
    ::AppendMenuA(popup, MF_STRING | v.menuFlags, nIDVerbMin + static_cast<UINT>(v.verb), v.name);
  if (nIDConvert != 0) {
    ::AppendMenuA(popup, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(popup, MF_STRING, nIDConvert, "&Convert...");
  }
  CString text;
  text.Format("%s &Object", static_cast<LPCTSTR>(type));
  // The submenu an earlier build put there goes with the entry it replaces.
  ::ModifyMenuA(hMenu, iMenuItem, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text);
  ::EnableMenuItem(hMenu, iMenuItem, MF_BYPOSITION | MF_ENABLED);
}

COleClientItem* COleDocument::GetPrimarySelectedItem(CView* pView) {
  if (pView == NULL) return NULL;
  COleClientItem* found = NULL;
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleClientItem* item = GetNextClientItem(pos);
    if (item == NULL || !pView->IsSelected(item)) continue;
    if (found != NULL) return NULL;  // more than one
    found = item;
  }
  return found;
}

BOOL COleDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const UINT code = static_cast<UINT>(nCode);
  // The Object entry of a menu is rebuilt for the selected item each time its
  // menu opens: its verbs, or a greyed "&Object" when there is none.
  if (nID == ID_OLE_VERB_FIRST && code == CN_UPDATE_COMMAND_UI && pHandlerInfo == NULL && pExtra != NULL) {
    CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
    if (ui->m_pMenu != NULL) {
      AfxOleSetEditMenu(GetPrimarySelectedItem(RoutingView()), ui->m_pMenu, ui->m_nIndex, ID_OLE_VERB_FIRST,
                        ID_OLE_VERB_LAST, 0);
      return TRUE;
    }
  }
  if (nID >= ID_OLE_VERB_FIRST && nID <= ID_OLE_VERB_LAST && (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)) {
    // The verb goes to the one item selected in the view the command came through.
    CView* view = RoutingView();
    COleClientItem* item = GetPrimarySelectedItem(view);
    if (item != NULL && item->m_lpObject != NULL) {
      if (pHandlerInfo != NULL) return TRUE;
      if (code == CN_COMMAND)
        item->DoVerb(static_cast<LONG>(nID - ID_OLE_VERB_FIRST), view);
      else if (pExtra != NULL)
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
      return TRUE;
    }
  }
  return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CView* COleDocument::RoutingView() const {
  CWnd* main = AfxGetMainWnd();
  auto* frame = dynamic_cast<CFrameWnd*>(main);
  CFrameWnd* active = frame != NULL ? frame->GetActiveFrame() : NULL;
  CView* view = active != NULL ? active->GetActiveView() : NULL;
  if (view != NULL && view->GetDocument() == this) return view;
  POSITION pos = GetFirstViewPosition();
  return pos != NULL ? GetNextView(pos) : NULL;
}
