// The kit's dock state: its records' kit values and custom toolbar blocks,
// and the clean-up of the dock bars' id lists before saving.
#include <afxwin.h>

#include <map>
#include <set>

#include "secframe.h"

IMPLEMENT_SERIAL(SECDockState, CDockState, 1)

SECControlBarInfo::SECControlBarInfo() = default;
SECControlBarInfo::~SECControlBarInfo() = default;

void SECControlBarInfo::SerializeExtension(CArchive& ar, CDockState* pDockState) {
  (void)pDockState;
  if (ar.IsStoring()) {
    for (int i = 0; i < 4; ++i) ar << m_kit.dwValue[i];
    ar << m_kit.strProportion;
    for (auto& pair : m_kit.dwPair) ar << pair[0] << pair[1];
    for (int i = 4; i < 7; ++i) ar << m_kit.dwValue[i];
    if (!IsCustomToolBar()) return;
    ar << m_strTitle << static_cast<DWORD>(m_btns.size());
    for (const Button& b : m_btns) {
      // A button's data is at most 255 bytes: its length is one byte.
      BYTE n = static_cast<BYTE>(std::min<size_t>(b.data.size(), 255));
      ar << static_cast<DWORD>(b.nID) << n;
      if (n > 0) ar.Write(b.data.data(), n);
    }
    return;
  }
  for (int i = 0; i < 4; ++i) ar >> m_kit.dwValue[i];
  ar >> m_kit.strProportion;
  for (auto& pair : m_kit.dwPair) ar >> pair[0] >> pair[1];
  for (int i = 4; i < 7; ++i) ar >> m_kit.dwValue[i];
  m_btns.clear();
  m_strTitle.Empty();
  if (!IsCustomToolBar()) return;
  DWORD count = 0;
  ar >> m_strTitle >> count;
  // The count comes from stored data: buttons are read one by one, so a wrong
  // count ends at the data's end instead of reserving memory for it.
  for (DWORD i = 0; i < count; ++i) {
    Button b;
    DWORD id = 0;
    BYTE n = 0;
    ar >> id >> n;
    b.nID = id;
    b.data.resize(n);
    if (n > 0 && ar.Read(b.data.data(), n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
    m_btns.push_back(std::move(b));
  }
}

SECDockState::SECDockState(SECControlBarManager* pManager) : m_pManager(pManager) {}
SECDockState::~SECDockState() = default;

CControlBarInfo* SECDockState::NewBarInfo() const { return new SECControlBarInfo; }

void SECDockState::CleanUp() {
  std::map<UINT, UINT> lastDockBar;  // bar id -> the dock bar it was last on
  for (CControlBarInfo* p : m_arrBarInfo)
    if (!p->m_bDockBar && !(p->m_nBarID >= AFX_IDW_DOCKBAR_TOP && p->m_nBarID <= AFX_IDW_DOCKBAR_FLOAT))
      lastDockBar[p->m_nBarID] = p->m_uMRUDockID;
  for (CControlBarInfo* p : m_arrBarInfo) {
    if (!(p->m_nBarID >= AFX_IDW_DOCKBAR_TOP && p->m_nBarID <= AFX_IDW_DOCKBAR_FLOAT)) continue;
    std::set<DWORD> seen;
    for (DWORD& entry : p->m_arrBarID) {
      if (entry == 0) continue;
      if (entry & AFX_DOCKSTATE_HIDDEN) {
        auto it = lastDockBar.find(entry & 0xFFFF);
        if (it != lastDockBar.end() && it->second != p->m_nBarID) {
          entry = 0;
          continue;
        }
      }
      if (!seen.insert(entry).second) entry = 0;
    }
    while (!p->m_arrBarID.empty() && p->m_arrBarID.back() == 0) p->m_arrBarID.pop_back();
  }
}
