// The explorer combo box: a drop-down of the workspace, its servers and their
// databases, from which the find view takes the scope of a search.
#include <afxctl.h>
#include <controls/ControlIds.h>

#include <string>
#include <vector>

#include "YExplorerItem.h"
#include "YHostedCtl.h"

namespace {
constexpr UINT kComboId = 1;
}

class YExplorerComboCtl : public YHostedCtl {
  DECLARE_DYNCREATE(YExplorerComboCtl)
  DECLARE_OLECREATE(YExplorerComboCtl)
 public:
  ~YExplorerComboCtl() override;

  BSTR GetPath();
  void SetPath(LPCTSTR path);
  void AddKind(long kind);
  BOOL Current(LPUNKNOWN* out);
  BOOL Init(LPUNKNOWN document, LPUNKNOWN controller);
  void Refresh(long code, LONG_PTR data);

 protected:
  CWnd* Inner() override { return &m_combo; }
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()

 private:
  void Fill();
  void Collect(const YNodePtr& node, int depth);
  YNodePtr Selected();
  void Announce();

  CComboBox m_combo;
  // Only nodes of these kinds become rows, so the list stays empty until AddKind has named one.
  std::vector<long> m_kinds;
  // Entry i belongs to combo row i. Selected and SetPath rely on this, so rows and entries must be
  // added and cleared together.
  std::vector<YNodePtr> m_entries;
  IUnknown* m_pPending = nullptr;  // the item of the last selection event
};

IMPLEMENT_DYNCREATE(YExplorerComboCtl, YHostedCtl)
IMPLEMENT_OLECREATE(YExplorerComboCtl, PROGID_ExplorerComboBox, 0x6B2E4A1B, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D,
                    0x0E, 0x7B, 0x2A, 0x01)

BEGIN_MESSAGE_MAP(YExplorerComboCtl, YHostedCtl)
  ON_WM_CREATE()
  ON_CBN_SELCHANGE(kComboId, OnSelChange)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(YExplorerComboCtl, YHostedCtl)
  DISP_STOCKPROP_FONT()
  DISP_PROPERTY_EX_ID(YExplorerComboCtl, "Path", dispidComboPath, GetPath, SetPath, VT_BSTR)
  DISP_FUNCTION_ID(YExplorerComboCtl, "AddKind", dispidComboAddKind, AddKind, VT_EMPTY, VTS_I4)
  DISP_FUNCTION_ID(YExplorerComboCtl, "Current", dispidComboCurrent, Current, VT_BOOL, VTS_PUNKNOWN)
  DISP_FUNCTION_ID(YExplorerComboCtl, "Init", dispidComboInit, Init, VT_BOOL, VTS_UNKNOWN VTS_UNKNOWN)
  DISP_FUNCTION_ID(YExplorerComboCtl, "Refresh", dispidComboRefresh, Refresh, VT_EMPTY, VTS_I4 VTS_INT_PTR)
  DISP_STOCKPROP_BACKCOLOR()
  DISP_STOCKPROP_ENABLED()
END_DISPATCH_MAP()

YExplorerComboCtl::~YExplorerComboCtl() {
  if (m_pPending) m_pPending->Release();
}

int YExplorerComboCtl::OnCreate(LPCREATESTRUCT cs) {
  if (COleControl::OnCreate(cs) == -1) return -1;
  // The list drops below the control's own height.
  CRect rc(0, 0, cs->cx, std::max(cs->cy, 200));
  // There is no CBS_SORT here: sorting by the combo would break the match between row numbers and
  // m_entries.
  if (!m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rc, this, kComboId)) return -1;
  OnFontChanged();
  return 0;
}

BOOL YExplorerComboCtl::Init(LPUNKNOWN document, LPUNKNOWN controller) {
  if (!AttachDocument(document, controller)) return FALSE;
  Fill();
  return TRUE;
}

void YExplorerComboCtl::AddKind(long kind) {
  // A kind named twice is kept once; the list is refilled either way.
  if (std::find(m_kinds.begin(), m_kinds.end(), kind) == m_kinds.end()) m_kinds.push_back(kind);
  Fill();
}

// Walks the tree depth first and indents by true depth, even where the levels above are not
// listed. With only databases asked for, each one sits at depth 2 and gets four leading spaces.
void YExplorerComboCtl::Collect(const YNodePtr& node, int depth) {
  if (std::find(m_kinds.begin(), m_kinds.end(), node->kind) != m_kinds.end()) {
    m_entries.push_back(node);
    m_combo.AddString(CString(std::string(static_cast<size_t>(depth) * 2, ' ').c_str()) + node->name.c_str());
  }
  // The walk ends at databases, so their groups and models are not read just to fill the list.
  if (node->kind == kExplWorkspace || node->kind == kExplServer)
    for (auto& c : m_data.Children(node)) Collect(c, depth + 1);
}

void YExplorerComboCtl::Fill() {
  if (!m_data.IsAttached()) return;
  // The selection must be read before the reset empties the list. The nodes are built anew by
  // Collect, so the old one is found again by its path, not by its pointer. No selection event is
  // fired, even if the entry has gone.
  YNodePtr was = Selected();
  m_combo.ResetContent();
  m_entries.clear();
  Collect(m_data.Workspace(), 0);
  if (was)
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i]->Path() == was->Path()) m_combo.SetCurSel(static_cast<int>(i));
}

YNodePtr YExplorerComboCtl::Selected() {
  // Without a window, or with nothing selected, the index is -1 and the result is null.
  int i = m_combo.m_hWnd ? m_combo.GetCurSel() : -1;
  return i >= 0 && static_cast<size_t>(i) < m_entries.size() ? m_entries[static_cast<size_t>(i)] : nullptr;
}

void YExplorerComboCtl::Announce() {
  YNodePtr node = Selected();
  // The previous item is released only when the next selection replaces it, so the pointer passed
  // with an event stays valid after the event returns.
  if (m_pPending) m_pPending->Release();
  m_pPending = node ? YExplorerItem::Create(node) : nullptr;
  // With nothing selected the event carries kind 0 and a null item.
  FireEvent(eventComboSelChange, EVENT_PARAM(VTS_I4 VTS_UNKNOWN), node ? node->kind : 0L, m_pPending);
}

void YExplorerComboCtl::OnSelChange() { Announce(); }

BSTR YExplorerComboCtl::GetPath() {
  YNodePtr node = Selected();
  return CString(node ? node->Path().c_str() : "").AllocSysString();
}

// A path that matches no entry leaves the selection as it is and fires nothing.
void YExplorerComboCtl::SetPath(LPCTSTR path) {
  std::string p = path ? path : "";
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i]->Path() == p) {
      m_combo.SetCurSel(static_cast<int>(i));
      // SetCurSel sends no CBN_SELCHANGE, so a selection made by program has to be announced here.
      Announce();
      return;
    }
}

// Each call makes a new item, whose reference passes to the caller; it is separate from the one
// kept in m_pPending.
BOOL YExplorerComboCtl::Current(LPUNKNOWN* out) {
  YNodePtr node = Selected();
  *out = node ? YExplorerItem::Create(node) : nullptr;
  return *out ? TRUE : FALSE;
}

void YExplorerComboCtl::Refresh(long code, LONG_PTR) {
  // Code 0 leaves the list alone; other codes read the servers and databases again.
  if (code != 0) Fill();
}
