/*
 * Routes commands to handler methods through message maps and gives an object its COM identity
 * through interface maps. Both searches start at the most derived class and follow the base
 * pointers. OnCmdMsg finds an entry and Dispatch calls it with the type its signature names. The
 * Internal functions work on the object's own count, while the External ones defer to an outer
 * unknown when there is one. CCmdUI asks a target for an item's state by sending an update through
 * the same OnCmdMsg.
 */
#include <afxwin.h>

#include <cstring>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  // The root of the chain: a lone end entry and no base map, which ends the walk in OnCmdMsg.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
  static const AFX_MSGMAP map = {NULL, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_INTERFACEMAP_ENTRY CCmdTarget::_interfaceEntries[] = {{NULL, (size_t)-1}};
const AFX_INTERFACEMAP CCmdTarget::interfaceMap = {NULL, &CCmdTarget::_interfaceEntries[0]};
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return &CCmdTarget::interfaceMap; }

// The count starts at 1 for the creator, who gives that reference up with a release.
CCmdTarget::CCmdTarget()
    : m_bAutomation(FALSE), m_bResultExpected(TRUE), m_dwRef(1), m_pOuterUnknown(NULL),
      m_pModuleState(AfxGetModuleState()) {}
CCmdTarget::~CCmdTarget() = default;

namespace {
// The signature must name the handler's true type, because the stored pointer is cast to it before
// the call. The result tells the router whether the command was handled.
BOOL Dispatch(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig) {
  switch (nSig) {
    case AfxSigCmd_v:
      (target->*pfn)();
      return TRUE;
    case AfxSigCmd_RANGE:
      (target->*kest::afx::FromPmsg<void (CCmdTarget::*)(UINT)>(pfn))(nID);
      return TRUE;
    case AfxSigCmd_EX:
      return (target->*kest::afx::FromPmsg<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSigCmdUI: {
      if (static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI || !pExtra) return FALSE;
      CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
      // Cleared first, so a handler that sets it is reported as not having handled the update. It
      // is cleared again below, so the next target starts afresh.
      ui->m_bContinueRouting = FALSE;
      (target->*kest::afx::FromPmsg<void (CCmdTarget::*)(CCmdUI*)>(pfn))(ui);
      BOOL handled = !ui->m_bContinueRouting;
      ui->m_bContinueRouting = FALSE;
      return handled;
    }
    case AfxSig_bv:
      return (target->*kest::afx::FromPmsg<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSig_vNMHDRpl:
    case AfxSig_bNMHDRpl:
    case AfxSig_vwNMHDRpl:
    case AfxSig_bwNMHDRpl: {
      // Notifications carry their header and result slot in pExtra.
      AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(pExtra);
      if (!n) return FALSE;
      if (nSig == AfxSig_vNMHDRpl) {
        (target->*kest::afx::FromPmsg<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n->pNMHDR, n->pResult);
        return TRUE;
      }
      if (nSig == AfxSig_bNMHDRpl)
        return (target->*kest::afx::FromPmsg<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n->pNMHDR, n->pResult);
      if (nSig == AfxSig_vwNMHDRpl) {
        (target->*kest::afx::FromPmsg<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, n->pNMHDR,
                                                                                         n->pResult);
        return TRUE;
      }
      return (target->*kest::afx::FromPmsg<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, n->pNMHDR,
                                                                                              n->pResult);
    }
    default:
      return FALSE;
  }
}
}  // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT nMsg = 0;
  UINT code = static_cast<UINT>(nCode);
  // Other codes carry a message in the high word: 0x004E0005 is message 0x4E with code 5, and a
  // high word of 0 means WM_COMMAND. The update code is compared whole, so it must not be split.
  if (code != CN_UPDATE_COMMAND_UI) {
    nMsg = HIWORD(code);
    code = LOWORD(code);
  }
  if (nMsg == 0) nMsg = WM_COMMAND;
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : NULL) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
      // The ID range includes both ends. The first match ends the search, even if its handler then
      // returns FALSE, so a derived entry hides a base entry for the same command.
      if (e->nMessage != nMsg || e->nCode != code || nID < e->nID || nID > e->nLastID) continue;
      // With pHandlerInfo the handler is looked up but not run, which is how DoUpdate asks whether
      // a command has one.
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = e->pfn;
        return TRUE;
      }
      return Dispatch(this, nID, static_cast<int>(code), e->pfn, pExtra, e->nSig);
    }
  }
  return FALSE;
}

LPUNKNOWN CCmdTarget::GetInterfaceHook(const void*) { return NULL; }

// Returns the pointer without adding a reference; InternalQueryInterface adds it.
LPUNKNOWN CCmdTarget::GetInterface(const void* iid) {
  if (LPUNKNOWN hooked = GetInterfaceHook(iid)) return hooked;
  const IID& want = *static_cast<const IID*>(iid);
  bool unknown = IsEqualIID(want, IID_IUnknown);
  // An automated object's IUnknown is its IDispatch.
  if (m_bAutomation && (unknown || IsEqualIID(want, IID_IDispatch))) return &m_xDispatch;
  // nOffset is the distance in bytes from this CCmdTarget to the interface part inside the object.
  for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map; map = map->pBaseMap) {
    for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e && e->piid; ++e) {
      // IUnknown is the first part of the most derived map that has one.
      if (unknown || IsEqualIID(want, *static_cast<const IID*>(e->piid)))
        return reinterpret_cast<LPUNKNOWN>(reinterpret_cast<BYTE*>(this) + e->nOffset);
    }
  }
  return NULL;
}

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (!ppvObj) return static_cast<DWORD>(E_POINTER);
  LPUNKNOWN p = iid ? GetInterface(iid) : NULL;
  if (!p) {
    *ppvObj = NULL;
    return static_cast<DWORD>(E_NOINTERFACE);
  }
  *ppvObj = p;
  InternalAddRef();
  return static_cast<DWORD>(S_OK);
}
DWORD CCmdTarget::InternalAddRef() { return static_cast<DWORD>(++m_dwRef); }
DWORD CCmdTarget::InternalRelease() {
  if (m_dwRef <= 0) return 0;  // released once too often: leave it alone
  // The new count is kept in a local because OnFinalRelease may delete the object, after which
  // m_dwRef can't be read.
  long n = --m_dwRef;
  if (n == 0) OnFinalRelease();
  return static_cast<DWORD>(n);
}
DWORD CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (m_pOuterUnknown) return static_cast<DWORD>(m_pOuterUnknown->QueryInterface(*static_cast<const IID*>(iid), ppvObj));
  return InternalQueryInterface(iid, ppvObj);
}
DWORD CCmdTarget::ExternalAddRef() { return m_pOuterUnknown ? m_pOuterUnknown->AddRef() : InternalAddRef(); }
DWORD CCmdTarget::ExternalRelease() { return m_pOuterUnknown ? m_pOuterUnknown->Release() : InternalRelease(); }
// Adds no reference, so the caller must not release the result without an AddRef of its own.
LPUNKNOWN CCmdTarget::GetControllingUnknown() {
  return m_pOuterUnknown ? m_pOuterUnknown : GetInterface(&IID_IUnknown);
}
// Fits objects made with new; a class whose objects live on the stack or inside others has to
// override it.
void CCmdTarget::OnFinalRelease() { delete this; }

// --- CCmdUI -------------------------------------------------------------------------

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pParentMenu(NULL), m_pOther(NULL),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0), m_bEnabled(TRUE), m_nCheck(0),
      m_bRadio(FALSE), m_bTextChanged(FALSE) {}

// Records the state and the fact that a handler decided it, which keeps DoUpdate from choosing a
// default.
void CCmdUI::Enable(BOOL bOn) {
  m_bEnabled = bOn ? TRUE : FALSE;
  m_bEnableChanged = TRUE;
}
void CCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }
// Also sets the check mark, so SetRadio(FALSE) undoes an earlier SetCheck(1).
void CCmdUI::SetRadio(BOOL bOn) {
  m_bRadio = bOn ? TRUE : FALSE;
  m_nCheck = bOn ? 1 : 0;
}
void CCmdUI::SetText(LPCTSTR lpszText) {
  m_strText = lpszText;
  m_bTextChanged = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // not a command
  if (!pTarget) return FALSE;
  // Reset on each call, since the same CCmdUI may serve one item after another.
  m_bEnableChanged = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, NULL);
  // No update handler called Enable, so the item is enabled exactly when the target has a handler
  // for the command itself. An update handler that merely sets the text still gets this default.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info = {NULL, NULL};
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
