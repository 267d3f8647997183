// Command routing to the plug-ins and the merging of their menus and
// accelerators into the shell's.
#include <afxres.h>

#include <vector>

#include "YAtrium.h"
#include "YKestDocTemplate.h"
#include "YMainFrame.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(YAtrium, CWinApp)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_SAVE_ALL, OnSaveAll)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND(ID_OPTIONS, OnOptions)
  ON_COMMAND(ID_TIP_OF_THE_DAY, OnTipOfTheDay)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_PROPERTIES, OnProperties)
  ON_UPDATE_COMMAND_UI(ID_PROPERTIES, OnUpdateProperties)
END_MESSAGE_MAP()

namespace {
// Commands every plug-in is offered, even after one has handled them.
constexpr UINT kCommonCommands[] = {32867, 32868, 57604, 57606, 57607, 57609, 57632, 57634,
                                    57635, 57637, 57642, 57643, 57644, 57648, 57653};
constexpr int kMenuText = 256;
// Where popups and commands new to a menu go.
constexpr UINT kNewItemPosition = 3;

// OnCmdMsg uses this to decide whether a handled command goes on to the remaining plug-ins.
bool IsCommonCommand(UINT id) {
  for (UINT c : kCommonCommands)
    if (c == id) return true;
  return false;
}

// The text keeps its ampersand and any shortcut after a tab, so captions match only when these are
// equal too. An item without text, such as a separator, gives an empty string.
CString MenuText(HMENU menu, UINT position) {
  char text[kMenuText + 1] = {};
  GetMenuStringA(menu, position, text, kMenuText, MF_BYPOSITION);
  return text;
}

// The menu may come from the program or from a loaded extension module. The caller owns the
// handle: MergeMenu destroys its source after copying, while MergeMenus stores the one it loads in
// the template.
HMENU LoadChainMenu(UINT id) {
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_MENU);
  return module != NULL ? LoadMenuA(module, MAKEINTRESOURCE(id)) : NULL;
}
}  // namespace

BOOL YAtrium::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The shell's own handlers come first, and a command they take reaches no plug-in through this
  // method. An ordinary command then stops at the first plug-in that handles it. A common one goes
  // on through the whole list, and the result is TRUE if at least one plug-in handled it.
  if (CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  BOOL handled = FALSE;
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) {
    if (!m_appList.GetNext(pos)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) continue;
    if (!IsCommonCommand(nID)) return TRUE;
    handled = TRUE;
  }
  return handled;
}

void YAtrium::OnFileNew() {
  CWaitCursor wait;
  m_docManager.FileNew();
}

void YAtrium::OnFileOpen() {
  CWaitCursor wait;
  m_docManager.FileOpen();
}

void YAtrium::OnAppExit() {
  // Exit closes the main window, which asks the plug-ins and the documents first.
  if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != NULL) m_pMainWnd->SendMessage(WM_CLOSE);
}

// Each document of each template is saved in turn. The result of a save is not looked at, so
// cancelling one does not keep the rest from being saved.
void YAtrium::OnSaveAll() {
  POSITION tpos = GetFirstDocTemplatePosition();
  while (tpos != NULL) {
    CDocTemplate* t = GetNextDocTemplate(tpos);
    POSITION dpos = t->GetFirstDocPosition();
    while (dpos != NULL) t->GetNextDoc(dpos)->DoFileSave();
  }
}

// --- menus --------------------------------------------------------------------------

void YAtrium::MergeMenus() {
  HWND main = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : NULL;
  // Document type 0 stands for the main window itself, both here and for its toolbars.
  if (main != NULL) MergeMenu(::GetMenu(main), 0, FALSE);
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    auto* t = dynamic_cast<YKestDocTemplate*>(GetNextDocTemplate(pos));
    if (t == nullptr) continue;
    // The shared menu is loaded afresh before merging, so plug-in items from an earlier merge do
    // not appear in it twice. The old handle is destroyed first because the template is about to
    // lose it.
    if (t->m_hMenuShared != NULL) ::DestroyMenu(t->m_hMenuShared);
    t->m_hMenuShared = LoadChainMenu(IDR_DOCTYPE_MENU);
    MergeMenu(t->m_hMenuShared, t->GetResourceId(), FALSE);
    // The Properties items are added after the merge so that they also reach popups brought in by
    // plug-ins and stand last in each.
    if (HMENU viewMenu = t->GetViewMenuHandle()) {
      MergeMenu(viewMenu, t->GetResourceId(), TRUE);
      AddPropertiesItems(viewMenu);
    }
  }
  // Windows does not repaint a menu bar when its items change, so it has to be asked.
  if (main != NULL) ::DrawMenuBar(main);
}

void YAtrium::MergeMenu(HMENU target, UINT docType, BOOL viewMenu) {
  if (target == NULL || !::IsMenu(target)) return;
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) {
    YKestApp* app = m_appList.GetNext(pos);
    // A document type can be merged twice, once for its shared menu and once for its view menu.
    // Toolbars are made only in the first pass, or they would be added again.
    if (!viewMenu) MergeToolBars(app, docType);
    // Only the low word is a resource identifier, and zero means that this plug-in has no menu for
    // the type. Its toolbars have been handled by then.
    const UINT id = app->GetMenuId(docType, viewMenu) & 0xFFFF;
    if (id == 0) continue;
    HMENU source = LoadChainMenu(id);
    if (source == NULL) continue;
    const int count = ::GetMenuItemCount(source);
    for (int i = 0; i < count; ++i) {
      const CString text = MenuText(source, static_cast<UINT>(i));
      const int p = FindMenuPopup(target, text);
      HMENU targetPopup = p >= 0 ? ::GetSubMenu(target, p) : NULL;
      HMENU sourcePopup = ::GetSubMenu(source, i);
      void* stored = nullptr;
      UINT q;
      // A position stored for this caption decides where the items join an existing popup; without
      // one they go to its end. New top-level entries do not use q.
      if (m_menuPosMap.Lookup(text, stored))
        q = static_cast<UINT>(reinterpret_cast<INT_PTR>(stored));
      else
        q = targetPopup != NULL ? static_cast<UINT>(::GetMenuItemCount(targetPopup)) : 0;
      if (p >= 0) {
        // Same caption: the plug-in's items join that popup (nothing to join
        // when either side is a plain command).
        if (targetPopup != NULL && sourcePopup != NULL) CopyMenuItems(targetPopup, sourcePopup, q, TRUE);
      } else if (sourcePopup != NULL) {
        // The popup is rebuilt item by item, not moved, because destroying the source menu also
        // destroys its submenus. Each new entry goes in at position 3, so when X and then Y are
        // added, Y stands before X.
        HMENU popup = ::CreatePopupMenu();
        CopyMenuItems(popup, sourcePopup, 0, FALSE);
        ::InsertMenuA(target, kNewItemPosition, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
      } else {
        ::InsertMenuA(target, kNewItemPosition, MF_BYPOSITION | MF_STRING, ::GetMenuItemID(source, i), text);
      }
    }
    ::DestroyMenu(source);
  }
}

// The index n is the plug-in's own number for the toolbar and is used in every call about it, so
// skipping one does not renumber the others. Nothing is asked of the plug-in until the main frame
// has a window.
void YAtrium::MergeToolBars(YKestApp* app, UINT docType) {
  YMainFrame* frame = GetMainFrame();
  if (frame == nullptr || frame->m_hWnd == NULL) return;
  const unsigned count = app->GetToolBarCount(docType);
  for (unsigned n = 0; n < count; ++n) {
    // Each toolbar gets only its own symbols.
    m_symbolList.clear();
    // The return value chooses the kind of toolbar: TRUE builds it from the symbols just
    // collected, FALSE from the resource and the button array that GetToolBarInfo supplies.
    const BOOL symbol = app->GetToolBarButtons(n, &m_symbolList);
    const UINT* buttons = nullptr;
    int buttonCount = 0;
    const UINT resID = app->GetToolBarInfo(docType, n, &buttons, &buttonCount);
    if (resID == 0) continue;
    CWnd* bar = nullptr;
    if (symbol) {
      YToolBar* symbols = frame->AddSymbolToolBar(resID, static_cast<long>(docType));
      if (symbols != nullptr) symbols->BuildSymbolButtons(m_symbolList, frame, app->GetApplication(), static_cast<int>(n));
      bar = symbols;
    } else
      bar = frame->AddResourceToolBar(resID, static_cast<long>(docType), buttons, buttonCount);
    // A toolbar the frame could not make is not handed to the plug-in.
    if (bar != nullptr) app->SetToolBar(docType, n, bar);
  }
}

// Returns the first position whose caption is exactly equal, or -1. The item found may be a plain
// command, so MergeMenu still checks for a submenu.
int YAtrium::FindMenuPopup(HMENU menu, const CString& text) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (MenuText(menu, static_cast<UINT>(i)) == text) return i;
  return -1;
}

void YAtrium::CopyMenuItems(HMENU target, HMENU source, UINT position, BOOL separator) {
  // A place beyond the popup's end is its end, so the separator still stands
  // before the copied items.
  const UINT count = static_cast<UINT>(::GetMenuItemCount(target));
  if (position > count) position = count;
  // Going backwards while inserting at one fixed position keeps the source order. For A, B at
  // position 2, B goes to 2, then A goes to 2 and pushes B to 3. The separator comes last at 2,
  // leaving separator, A, B at 2, 3 and 4.
  for (int i = ::GetMenuItemCount(source) - 1; i >= 0; --i) {
    const CString text = MenuText(source, static_cast<UINT>(i));
    if (HMENU sub = ::GetSubMenu(source, i)) {
      HMENU popup = ::CreatePopupMenu();
      CopyMenuItems(popup, sub, 0, FALSE);
      ::InsertMenuA(target, position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
      continue;
    }
    const UINT id = ::GetMenuItemID(source, i);
    // GetMenuItemID gives 0 for a separator, and submenus have already been dealt with above.
    if (id == 0)
      ::InsertMenuA(target, position, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
    else
      ::InsertMenuA(target, position, MF_BYPOSITION | MF_STRING, id, text);
  }
  if (separator) ::InsertMenuA(target, position, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
}

void YAtrium::AddPropertiesItems(HMENU viewMenu) {
  CString text;
  text.LoadString(IDS_PROPERTIES);
  const int count = ::GetMenuItemCount(viewMenu);
  for (int i = 0; i < count; ++i) {
    HMENU popup = ::GetSubMenu(viewMenu, i);
    // A plain command on the top level has no popup to extend.
    if (popup == NULL) continue;
    ::AppendMenuA(popup, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(popup, MF_STRING, ID_PROPERTIES, text);
  }
}

// --- accelerators ---------------------------------------------------------------------

void YAtrium::MergeAccelerators() {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    auto* t = dynamic_cast<YKestDocTemplate*>(GetNextDocTemplate(pos));
    // The merge may destroy the table it is given, so the template must take over the returned
    // handle.
    if (t != nullptr) t->m_hAccelTable = MergeAcceleratorTable(t->m_hAccelTable, t->GetResourceId());
  }
}

HACCEL YAtrium::MergeAcceleratorTable(HACCEL table, UINT docType) {
  POSITION pos = m_appList.GetHeadPosition();
  while (pos != NULL) {
    YKestApp* app = m_appList.GetNext(pos);
    const UINT id = app->GetAcceleratorId(docType) & 0xFFFF;
    if (id == 0) continue;
    // The table is loaded from the plug-in's own resource module, not searched for along the
    // module chain as the menus are.
    HACCEL own = ::LoadAcceleratorsA(app->GetResourceDll(), MAKEINTRESOURCE(id));
    if (own == NULL) continue;
    std::vector<ACCEL> current;
    if (table != NULL) {
      // With a null buffer the call only returns the number of entries, which sizes the vector for
      // the second call.
      current.resize(static_cast<size_t>(::CopyAcceleratorTableA(table, NULL, 0)));
      if (!current.empty()) ::CopyAcceleratorTableA(table, current.data(), static_cast<int>(current.size()));
    }
    std::vector<ACCEL> added(static_cast<size_t>(::CopyAcceleratorTableA(own, NULL, 0)));
    if (!added.empty()) ::CopyAcceleratorTableA(own, added.data(), static_cast<int>(added.size()));
    ::DestroyAcceleratorTable(own);
    std::vector<ACCEL> merged = current;
    // A key already in use keeps its command. The table grows with each plug-in, so an earlier
    // plug-in also wins over a later one. The flags hold the modifier keys, so Ctrl+K and
    // Ctrl+Shift+K do not collide. Entries are compared with the table as it was before this
    // plug-in, not with each other.
    for (const ACCEL& a : added) {
      bool taken = false;
      for (const ACCEL& c : current)
        if (c.fVirt == a.fVirt && c.key == a.key) taken = true;
      if (!taken) merged.push_back(a);
    }
    // Windows tables cannot be extended in place, so the old one is replaced. With no entries at
    // all the result is NULL, not an empty table.
    if (table != NULL) ::DestroyAcceleratorTable(table);
    table = merged.empty() ? NULL : ::CreateAcceleratorTableA(merged.data(), static_cast<int>(merged.size()));
  }
  return table;
}
