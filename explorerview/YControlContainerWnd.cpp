/*
 * Hosts one page control and holds the tree's selected item for it until the page is to be shown.
 * SetPendingItem stores the item and clears the delivered flag, DeliverItem passes it to the
 * control once, and WithdrawItem takes it back. Events run the other way, from the control through
 * the event sink to the explorer view that OnCreate found among the window's ancestors.
 */
#include <afxwin.h>

#include <controls/ControlIds.h>

#include "YExplorerPanes.h"
#include "YExplorerView.h"

IMPLEMENT_DYNCREATE(YControlContainerWnd, CWnd)

BEGIN_MESSAGE_MAP(YControlContainerWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(YControlContainerWnd, CWnd)
  ON_EVENT(YControlContainerWnd, 1, eventPageContextMenu, OnControlContextMenu, VTS_I4 VTS_I4 VTS_BSTR)
  ON_EVENT(YControlContainerWnd, 1, eventPageExplorer, OnControlEvent, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

YExplorerView* FindExplorerView(CWnd* from) {
  for (CWnd* w = from != nullptr ? from->GetParent() : nullptr; w != nullptr; w = w->GetParent())
    if (auto* view = dynamic_cast<YExplorerView*>(w)) return view;
  return nullptr;
}

YControlContainerWnd::YControlContainerWnd()
    : m_classId(GUID_NULL), m_pView(nullptr), m_pPendingItem(nullptr), m_bDelivered(0), m_bFocusOnDeliver(1) {}

YControlContainerWnd::~YControlContainerWnd() { ReleasePending(); }

void YControlContainerWnd::ReleasePending() {
  if (m_pPendingItem != nullptr) m_pPendingItem->Release();
  m_pPendingItem = nullptr;
}

int YControlContainerWnd::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  m_pView = FindExplorerView(this);
  if (m_pView == nullptr) return 0;
  // The child id 1 is the one the event sink map listens on; with another id the control's events
  // would not arrive.
  if (!m_control.CreateControl(m_classId, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, create->cx, create->cy), this, 1))
    return -1;
  return 0;
}

void YControlContainerWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_control.m_hWnd != nullptr) m_control.MoveWindow(0, 0, cx, cy, TRUE);
}

// The object deletes itself with its window, so it must be made with new and not touched after
// DestroyWindow.
void YControlContainerWnd::PostNcDestroy() { delete this; }

// The tree's event arguments live only while its event runs: the page may
// take the item much later, when its tab is picked.
BOOL YControlContainerWnd::SetPendingItem(IUnknown* item) {
  // Taking the new reference first keeps the item alive when it is the one already held.
  if (item != nullptr) item->AddRef();
  ReleasePending();
  m_pPendingItem = item;
  m_bDelivered = 0;
  return TRUE;
}

BOOL YControlContainerWnd::DeliverItem() {
  if (!m_bDelivered && m_pPendingItem != nullptr) {
    m_control.SetItem(m_pPendingItem, 1, 1);
    m_bDelivered = 1;
  }
  if (m_bFocusOnDeliver) m_control.TakeFocus();
  // SetFocusOnDeliver(0) holds for one delivery only; after it, taking the focus is the default
  // again.
  m_bFocusOnDeliver = 1;
  return TRUE;
}

void YControlContainerWnd::WithdrawItem() {
  if (m_bDelivered) m_control.Command(kCmdWithdraw);
  ReleasePending();
}

void YControlContainerWnd::OnControlContextMenu(long x, long y, LPCTSTR menuName) {
  if (m_pView != nullptr) m_pView->OnContextMenu(x, y, menuName, nullptr);
}

void YControlContainerWnd::OnControlEvent(long code, long value) {
  if (m_pView == nullptr) return;
  if (code == kExplEvFocus) {
    m_pView->FocusOnTree(0);
    return;
  }
  m_pView->OnExplorerEvent(code, value, 0);
  if (code == kExplEvOpen) {
    // The name is asked for only after the view has seen the open event; an empty name opens
    // nothing.
    CString name = m_control.GetOpenedName();
    if (!name.IsEmpty()) m_pView->OnOpenExplorerItem(name);
  }
}
