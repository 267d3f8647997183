// The dock state: a record per control bar and dock bar of a frame, stored
// through an archive, and its application back onto the frame.
#include <afxwin.h>

#include <afxdock.h>

#include <set>

#include "framepriv.h"

// Saves where a frame's bars are and puts them back. GetDockState has the bars in the frame's list
// fill one record each, and CDockState writes those records to an archive or reads them, scaling
// floating positions to the present screen. SetDockState then binds the records to live bars,
// applies them and lays everything out. Records name bars by control id, so a bar must already
// exist under its id to be restored; floating dock bars are the exception and are created on the
// way.
IMPLEMENT_SERIAL(CDockState, CObject, 1)

// --- records ----------------------------------------------------------------------------------

CControlBarInfo::CControlBarInfo() = default;
CControlBarInfo::~CControlBarInfo() = default;

void CControlBarInfo::SerializeExtension(CArchive& ar, CDockState* pDockState) {
  (void)ar;
  (void)pDockState;
}

// Both directions must keep the same field order, as the archive holds bare values. Version 1 has
// no width and docking part, and the eight values after m_bDocking are present only when it is
// nonzero, so the reader tests the flag it has just read. Without a state the version 2 layout is
// used.
BOOL CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState) {
  DWORD version = pDockState != NULL ? pDockState->m_dwVersion : 2;
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_nBarID) << static_cast<int32_t>(m_bVisible) << static_cast<int32_t>(m_bFloating)
       << static_cast<int32_t>(m_bHorz) << static_cast<int32_t>(m_pointPos.x) << static_cast<int32_t>(m_pointPos.y);
    if (version > 1) {
      ar << static_cast<DWORD>(m_nMRUWidth) << static_cast<int32_t>(m_bDocking);
      if (m_bDocking) {
        ar << static_cast<DWORD>(m_uMRUDockID) << static_cast<int32_t>(m_rectMRUDockPos.left)
           << static_cast<int32_t>(m_rectMRUDockPos.top) << static_cast<int32_t>(m_rectMRUDockPos.right)
           << static_cast<int32_t>(m_rectMRUDockPos.bottom) << static_cast<DWORD>(m_dwMRUFloatStyle)
           << static_cast<int32_t>(m_ptMRUFloatPos.x) << static_cast<int32_t>(m_ptMRUFloatPos.y);
      }
    }
    SerializeExtension(ar, pDockState);
    ar << static_cast<WORD>(m_arrBarID.size());
    for (DWORD id : m_arrBarID) ar << id;
    return TRUE;
  }
  DWORD id = 0;
  int32_t visible = 0, floating = 0, horz = 0, x = 0, y = 0;
  ar >> id >> visible >> floating >> horz >> x >> y;
  m_nBarID = id;
  m_bVisible = visible;
  m_bFloating = floating;
  m_bHorz = horz;
  m_pointPos = CPoint(x, y);
  // Not stored: the id's range alone tells a dock bar's record from a plain bar's.
  m_bDockBar = id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_FLOAT;
  if (version > 1) {
    DWORD width = 0;
    int32_t docking = 0;
    ar >> width >> docking;
    m_nMRUWidth = width;
    m_bDocking = docking;
    if (m_bDocking) {
      DWORD dockId = 0, floatStyle = 0;
      int32_t l = 0, t = 0, r = 0, b = 0, fx = 0, fy = 0;
      ar >> dockId >> l >> t >> r >> b >> floatStyle >> fx >> fy;
      m_uMRUDockID = dockId;
      m_rectMRUDockPos = CRect(l, t, r, b);
      m_dwMRUFloatStyle = floatStyle;
      m_ptMRUFloatPos = CPoint(fx, fy);
    }
  }
  // Called at the same point as when storing, before the bar ids, so that extra data is read back
  // where it was written.
  SerializeExtension(ar, pDockState);
  WORD count = 0;
  ar >> count;
  m_arrBarID.clear();
  for (WORD i = 0; i < count; ++i) {
    DWORD entry = 0;
    ar >> entry;
    m_arrBarID.push_back(entry);
  }
  // Scaling happens on loading only. The point of a record that is not floating is relative to its
  // dock bar or parent, so it stays as stored.
  if (pDockState != NULL && m_bFloating) m_pointPos = pDockState->ScalePoint(m_pointPos);
  if (pDockState != NULL && m_bDocking) {
    m_rectMRUDockPos = pDockState->ScaleRect(m_rectMRUDockPos);
    m_ptMRUFloatPos = pDockState->ScalePoint(m_ptMRUFloatPos);
  }
  return TRUE;
}

// --- the state ---------------------------------------------------------------------------------

CDockState::CDockState() : m_dwVersion(2), m_sizeScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)) {}

CDockState::~CDockState() { Clear(); }

// The state owns its records, but not the bars their m_pBar points to.
void CDockState::Clear() {
  for (CControlBarInfo* p : m_arrBarInfo) delete p;
  m_arrBarInfo.clear();
}

CControlBarInfo* CDockState::NewBarInfo() const { return new CControlBarInfo; }

// Converts from the stored screen size to the present one, each axis on its own: x = 100 saved at
// a width of 1024 becomes 200 at 2048. A stored size of zero or below leaves the coordinate alone,
// as MulDiv cannot divide by zero.
CPoint CDockState::ScalePoint(CPoint pt) const {
  int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  if (m_sizeScreen.cx > 0 && m_sizeScreen.cx != cx) pt.x = MulDiv(pt.x, cx, m_sizeScreen.cx);
  if (m_sizeScreen.cy > 0 && m_sizeScreen.cy != cy) pt.y = MulDiv(pt.y, cy, m_sizeScreen.cy);
  return pt;
}

CRect CDockState::ScaleRect(CRect rect) const {
  CPoint tl = ScalePoint(rect.TopLeft()), br = ScalePoint(rect.BottomRight());
  return CRect(tl, br);
}

void CDockState::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwVersion;
    if (m_dwVersion > 1) ar << static_cast<int32_t>(m_sizeScreen.cx) << static_cast<int32_t>(m_sizeScreen.cy);
    ar << static_cast<WORD>(m_arrBarInfo.size());
    for (CControlBarInfo* p : m_arrBarInfo) p->Serialize(ar, this);
    return;
  }
  Clear();
  ar >> m_dwVersion;
  if (m_dwVersion > 1) {
    int32_t cx = 0, cy = 0;
    ar >> cx >> cy;
    m_sizeScreen = CSize(cx, cy);
  } else {
    // Version 1 stored no screen size; taking the present one makes the scaling do nothing.
    m_sizeScreen = CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  WORD count = 0;
  ar >> count;
  for (WORD i = 0; i < count; ++i) {
    CControlBarInfo* p = NewBarInfo();
    // The record joins the array before it is read, so that the state still frees it if reading
    // throws.
    m_arrBarInfo.push_back(p);
    p->Serialize(ar, this);
  }
}

// --- bars' records ------------------------------------------------------------------------------

void CControlBar::GetBarInfo(CControlBarInfo* pInfo) {
  pInfo->m_pBar = this;
  pInfo->m_nBarID = static_cast<UINT>(GetDlgCtrlID());
  // This is the bar's own style bit, so a shown bar inside a hidden floating frame still counts as
  // visible.
  pInfo->m_bVisible = (GetStyle() & WS_VISIBLE) != 0;
  pInfo->m_bFloating = IsFloating();
  pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  CRect rect;
  GetWindowRect(&rect);
  // Docked: in the dock bar; floating: where its floating frame is; else in the parent.
  if (IsFloating()) rect = CRect(kest::afx::FloatingPos(static_cast<CDockBar*>(m_pDockBar)), rect.Size());
  else if (m_pDockBar != NULL) m_pDockBar->ScreenToClient(&rect);
  else if (::GetParent(m_hWnd) != NULL) ::ScreenToClient(::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rect));
  pInfo->m_pointPos = rect.TopLeft();
  pInfo->m_nMRUWidth = static_cast<UINT>(m_nMRUWidth);
  // Decides whether the last docked and floating places are stored, and later whether SetBarInfo
  // takes them over.
  pInfo->m_bDocking = m_dwDockStyle != 0;
  pInfo->m_uMRUDockID = m_uMRUDockID;
  pInfo->m_rectMRUDockPos = m_rectMRUDockPos;
  pInfo->m_dwMRUFloatStyle = m_dwMRUFloatStyle;
  pInfo->m_ptMRUFloatPos = m_ptMRUFloatPos;
  pInfo->m_arrBarID.clear();
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
  (void)pFrameWnd;
  m_nMRUWidth = static_cast<int>(pInfo->m_nMRUWidth);
  if (pInfo->m_bDocking) {
    m_uMRUDockID = pInfo->m_uMRUDockID;
    m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
    m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
    m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
  }
  // A floating bar is not moved here, because its point is that of the floating frame, which
  // CreateFloatingDockBar places.
  if (!pInfo->m_bFloating) {
    // The place along the dock bar; the dock bar's layout settles the rest.
    CRect rect;
    GetWindowRect(&rect);
    ::MoveWindow(m_hWnd, pInfo->m_pointPos.x, pInfo->m_pointPos.y, rect.Width(), rect.Height(), FALSE);
  }
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (pInfo->m_bFloating) align = pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
  m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | align;
  ::ShowWindow(m_hWnd, pInfo->m_bVisible ? SW_SHOWNA : SW_HIDE);
}

// The base call comes first because it fills the record as for a plain bar and empties the id
// list; the lines after it replace what differs for a dock bar.
void CDockBar::GetBarInfo(CControlBarInfo* pInfo) {
  CControlBar::GetBarInfo(pInfo);
  pInfo->m_bDockBar = TRUE;
  pInfo->m_bFloating = m_bFloating;
  pInfo->m_bHorz = IsHorz();
  pInfo->m_bDocking = FALSE;
  if (m_bFloating) {
    pInfo->m_pointPos = kest::afx::FloatingPos(this);
    // A floating dock bar is hidden by hiding its frame, so the frame's style is the one to ask.
    pInfo->m_bVisible = (GetParent()->GetStyle() & WS_VISIBLE) != 0;
  } else {
    pInfo->m_pointPos = CPoint(0, 0);
  }
  // Row ends are 0, hidden bars carry the hidden bit.
  for (size_t i = 0; i < m_arrBars.size(); ++i) {
    CControlBar* pBar = m_arrBars[i];
    if (pBar == NULL) {
      // The NULL at index 0 is always there and is not stored. NULL, bar 100, NULL, hidden bar 101
      // gives 100, 0, 101 plus the hidden bit.
      if (i > 0) pInfo->m_arrBarID.push_back(0);
      continue;
    }
    DWORD id = static_cast<DWORD>(pBar->GetDlgCtrlID());
    if (!(pBar->GetStyle() & WS_VISIBLE)) id += AFX_DOCKSTATE_HIDDEN;
    pInfo->m_arrBarID.push_back(id);
  }
}

// Rebuilds the rows from the stored ids without laying them out; SetDockState does that once all
// records are applied. The ids 100, 0, 101 become NULL, bar 100, NULL, bar 101. The record's
// position and visibility are not used here.
void CDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
  // The bars come in the stored order; bars held now and not listed stay, last.
  std::vector<CControlBar*> old(m_arrBars.begin() + 1, m_arrBars.end());
  m_arrBars.assign(1, NULL);
  std::set<CControlBar*> placed;
  for (DWORD entry : pInfo->m_arrBarID) {
    if (entry == 0) {
      // A zero at the start or after another zero adds nothing, so no empty row arises.
      if (m_arrBars.back() != NULL) m_arrBars.push_back(NULL);
      continue;
    }
    // The mask drops the hidden bit. Whether the bar shows is settled by its own record.
    CControlBar* pBar = pFrameWnd->GetControlBar(entry & 0xFFFF);
    // Unknown ids, dock bars and repeated ids are skipped, so a bar never stands in the array
    // twice.
    if (pBar == NULL || pBar->IsDockBar() || placed.count(pBar)) continue;
    placed.insert(pBar);
    // Must come before m_pDockBar is set below, since LeaveDockBar finds the former holder through
    // it.
    if (pBar->m_pDockBar != NULL && pBar->m_pDockBar != this) kest::afx::LeaveDockBar(pBar);
    ::SetParent(pBar->m_hWnd, m_hWnd);
    pBar->m_pDockBar = this;
    pBar->m_pDockSite = pFrameWnd;
    DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align | (m_bFloating ? CBRS_FLOATING : 0);
    m_arrBars.push_back(pBar);
  }
  for (CControlBar* pBar : old) {
    if (pBar == NULL || placed.count(pBar) || pBar->m_pDockBar != this) continue;
    // Each bar left over gets a row of its own after the stored ones.
    if (m_arrBars.back() != NULL) m_arrBars.push_back(NULL);
    m_arrBars.push_back(pBar);
  }
  while (m_arrBars.size() > 1 && m_arrBars.back() == NULL) m_arrBars.pop_back();
}

// --- the frame ----------------------------------------------------------------------------------

void CFrameWnd::GetDockState(CDockState& state) const {
  state.Clear();
  // Refreshed with the records, because an earlier load may have left another screen's size here.
  state.m_sizeScreen = CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    // A bar without a window has no id, style or position to record.
    if (pBar->GetSafeHwnd() == NULL) continue;
    CControlBarInfo* pInfo = state.NewBarInfo();
    pBar->GetBarInfo(pInfo);
    state.m_arrBarInfo.push_back(pInfo);
  }
}

CDockBar* CFrameWnd::CreateFloatingDockBar(const CDockState& state, const CControlBarInfo& info) {
  (void)state;
  CMiniDockFrameWnd* pFrame = CreateFloatingFrame(info.m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
  if (pFrame == NULL) return NULL;
  ::SetWindowPos(pFrame->m_hWnd, NULL, info.m_pointPos.x, info.m_pointPos.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return &pFrame->m_wndDockBar;
}

void CFrameWnd::SetDockState(const CDockState& state) {
  // 1: bind every record to its bar; floating dock bars get new floating frames.
  for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
    pInfo->m_pBar = NULL;
    // Floating dock bars all share this one id, so a lookup by id could not tell them apart; each
    // such record gets a new frame instead.
    if (pInfo->m_bFloating && pInfo->m_nBarID == AFX_IDW_DOCKBAR_FLOAT) {
      pInfo->m_pBar = CreateFloatingDockBar(state, *pInfo);
    } else {
      // NULL when the frame has no such bar; the later steps then pass over the record.
      pInfo->m_pBar = GetControlBar(pInfo->m_nBarID);
    }
  }
  // The bar list takes the records' order, so the state saved next comes out as it was read.
  CPtrList reordered;
  for (CControlBarInfo* pInfo : state.m_arrBarInfo)
    if (pInfo->m_pBar != NULL && m_listControlBars.Find(pInfo->m_pBar) != NULL && reordered.Find(pInfo->m_pBar) == NULL)
      reordered.AddTail(pInfo->m_pBar);
  // Bars without a record follow in their former order, so none drops out of the list.
  for (POSITION p = m_listControlBars.GetHeadPosition(); p != NULL;) {
    void* pBar = m_listControlBars.GetNext(p);
    if (reordered.Find(pBar) == NULL) reordered.AddTail(pBar);
  }
  m_listControlBars.RemoveAll();
  m_listControlBars.AddTail(&reordered);
  // 2: the records' contents.
  for (CControlBarInfo* pInfo : state.m_arrBarInfo)
    if (pInfo->m_pBar != NULL) pInfo->m_pBar->SetBarInfo(pInfo, this);
  // 3: dock bars lay out their bars; floating frames without bars go.
  std::vector<CDockBar*> floating;
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    CDockBar* pDockBar = dynamic_cast<CDockBar*>(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
    if (pDockBar == NULL) continue;
    pDockBar->LayoutBars();
    // Only collected here, so that no frame is destroyed while the list is being walked. Earlier
    // floating frames are included, and those whose bars have moved elsewhere are now empty.
    if (kest::afx::FloatingHolder(pDockBar) != NULL) floating.push_back(pDockBar);
  }
  for (CDockBar* pDockBar : floating) {
    CFrameWnd* pFrame = kest::afx::FloatingHolder(pDockBar);
    if (pDockBar->GetDockedCount() == 0) pFrame->DestroyWindow();
    else pFrame->RecalcLayout();
  }
  // 4: the frame's layout.
  RecalcLayout();
  DelayRecalcLayout();
}
