/*
 * Keeps output pages, each with its rows, and shows them as tabbed lists in a dockable bar. Pages
 * and rows are stored in m_listPages first and mirrored into list controls once the tab window
 * exists, so they can be added, filled and removed before that. OnCreate catches up by building
 * the lists and activating the remembered page. Callers name a page by its id, which is turned
 * into a tab position only when needed. The selected row and its page's help file supply the
 * answer to a help request.
 */
#include "YOutputWindow.h"

#include <afxstdres.h>
#include <commctrl.h>
#include <secframe.h>

#include <algorithm>

#include "YAtrium.h"
#include "YListView.h"
#include "res/resource.h"

IMPLEMENT_DYNAMIC(YOutputWindow, SECControlBar)

BEGIN_MESSAGE_MAP(YOutputWindow, SECControlBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_COMMAND(kClearCommand, OnClearActive)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

namespace {
constexpr DWORD kTabStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | 0x12;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP | CBRS_SIZE_DYNAMIC;
constexpr DWORD kKitBarStyle = 49;

}  // namespace

// The lists go before the image list they draw from: LVS_SHAREIMAGELISTS leaves freeing it to this
// class.
YOutputWindow::~YOutputWindow() {
  for (OutputPage& page : m_listPages)
    if (page.list && ::IsWindow(page.list->m_hWnd)) page.list->DestroyWindow();
  if (m_imageList != NULL) ImageList_Destroy(m_imageList);
}

BOOL YOutputWindow::CreateBar(SECMDIFrameWnd* frame) {
  CString title;
  title.LoadString(IDS_OUTPUT_TITLE);
  if (!Create(frame, title, kBarStyle, kKitBarStyle, kBarID)) return FALSE;
  EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBarEx(this, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, 130);
  return TRUE;
}

int YOutputWindow::OnCreate(LPCREATESTRUCT create) {
  if (SECControlBar::OnCreate(create) == -1) return -1;
  // White is the pictures' background, so it is their mask colour.
  if (m_imageList == NULL)
    m_imageList = ImageList_LoadImageA(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_OUTPUT), RT_BITMAP),
                                       MAKEINTRESOURCE(IDB_OUTPUT), 16, 5, RGB(255, 255, 255), IMAGE_BITMAP, 0);
  // The tab window must exist before the loop below, because CreateList returns at once without
  // it.
  if (!m_wndTabs.Create(this, kTabStyle, SEC_IDW_TABWND)) return -1;
  // Pages made before the window get their lists now.
  for (OutputPage& page : m_listPages) CreateList(page);
  if (const OutputPage* active = FindPage(m_nActive)) m_wndTabs.ActivateTab(TabOf(*active));
  return 0;
}

void YOutputWindow::OnSize(UINT type, int cx, int cy) {
  // The size message can arrive while the bar is still being created, before there is a tab window
  // to move.
  if (::IsWindow(m_wndTabs.m_hWnd)) {
    CRect inside;
    GetInsideRect(inside);
    // Leaves one pixel on each side for the outline that DoPaint draws.
    inside.DeflateRect(1, 1);
    m_wndTabs.SetWindowPos(NULL, inside.left, inside.top, inside.Width(), inside.Height(),
                           SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  }
  SECControlBar::OnSize(type, cx, cy);
}

void YOutputWindow::DoPaint(CDC* dc) {
  SECControlBar::DoPaint(dc);
  CRect inside;
  GetInsideRect(inside);
  if (inside.IsRectEmpty()) return;
  // The tab window covers all of it but its outline.
  const int mode = dc->SetBkMode(TRANSPARENT);
  dc->Rectangle(inside);
  dc->SetBkMode(mode);
}

void YOutputWindow::OnExtendContextMenu(CMenu* menu) {
  CString text;
  text.LoadString(IDS_OUTPUT_CLEAR);
  menu->AppendMenu(MF_SEPARATOR);
  // The message map sends this command to OnClearActive.
  menu->AppendMenu(MF_STRING, kClearCommand, text);
}

// The empty body means a command update pass enables or disables nothing in this bar.
void YOutputWindow::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  (void)target, (void)disableIfNoHandler;
}

// Does nothing without a tab window or when the page has its list, so both AddPage and OnCreate
// may call it. If the control cannot be created, page.list stays empty and the page goes on as
// stored rows only.
void YOutputWindow::CreateList(OutputPage& page) {
  if (!::IsWindow(m_wndTabs.m_hWnd) || page.list) return;
  auto list = std::make_shared<CWnd>();
  // The window owns the image list every page shares.
  if (!list->CreateEx(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | LVS_SHAREIMAGELISTS, CRect(0, 0, 0, 0), &m_wndTabs,
                      kListID))
    return;
  if (m_imageList != NULL)
    list->SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_imageList));
  ylist::InsertColumn(*list, 0, IDS_OUTPUT_KIND, 75, 0);
  ylist::InsertColumn(*list, 1, IDS_OUTPUT_NUMBER, 75, 1);
  ylist::InsertColumn(*list, 2, IDS_COLUMN_TEXT, 400, 2);
  ylist::InsertColumn(*list, 3, IDS_OUTPUT_TEXT, 100, 3);
  page.list = list;
  // Rows are replayed in stored order, since SelectRow and GetHelpTarget use one index for both
  // the stored row and the list item.
  for (const Row& row : page.rows) AppendRow(*list, row);
  const int tab = m_wndTabs.AddTab(list.get(), page.label);
  m_wndTabs.SetTabExtra(tab, 2);
}

void YOutputWindow::AppendRow(CWnd& list, const Row& row) {
  CString kind;
  kind.LoadString(static_cast<UINT>(IDS_OUTPUT_KIND_BASE + row.kind));
  const int index = ylist::AppendRow(list, kind, row.number, static_cast<int>(row.kind));
  CString number;
  // A prefix "A" with number 12 shows as "A12"; an empty prefix leaves the bare number.
  number.Format("%s%ld", static_cast<LPCTSTR>(row.prefix), row.number);
  ylist::SetText(list, index, 1, number);
  ylist::SetText(list, index, 2, row.text2);
  ylist::SetText(list, index, 3, row.text3);
  // Scrolls to the new row only while nothing is selected, so incoming lines don't move the list
  // away from a row the user picked.
  if (list.SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == -1)
    list.SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

// Looks the tab up by its window because positions shift when pages are removed. Gives -1 for a
// page without a list.
int YOutputWindow::TabOf(const OutputPage& page) const {
  for (int i = 0; i < m_wndTabs.GetTabCount(); ++i)
    if (page.list && m_wndTabs.GetTabWnd(i) == page.list.get()) return i;
  return -1;
}

long YOutputWindow::AddPage(const CString& label, const CString& helpFile) {
  // The id comes from a counter, not from the position, so removing another page leaves it valid.
  const long id = m_nNextID++;
  m_listPages.push_back(OutputPage{id, helpFile, label, {}, -1, nullptr});
  OutputPage& page = m_listPages.back();
  CreateList(page);
  m_nActive = id;
  if (page.list) {
    const int tab = TabOf(page);
    m_wndTabs.ActivateTab(tab);
    m_wndTabs.ScrollToTab(tab);
  }
  return id;
}

// The result points into m_listPages, so don't keep it across a RemovePage call.
YOutputWindow::OutputPage* YOutputWindow::Find(long page) {
  auto it = std::find_if(m_listPages.begin(), m_listPages.end(),
                         [page](const OutputPage& p) { return p.nPageID == page; });
  return it != m_listPages.end() ? &*it : nullptr;
}

const YOutputWindow::OutputPage* YOutputWindow::FindPage(long page) const {
  return const_cast<YOutputWindow*>(this)->Find(page);
}

// Once the tab window exists it decides, as a click on a tab does not pass through m_nActive here.
// Before that the remembered id is the answer; -1 means no page.
long YOutputWindow::GetActivePage() const {
  if (::IsWindow(m_wndTabs.m_hWnd)) {
    CWnd* active = nullptr;
    if (!m_wndTabs.GetActiveTab(active) || active == nullptr) return -1;
    for (const OutputPage& page : m_listPages)
      if (page.list.get() == active) return page.nPageID;
    return -1;
  }
  return m_nActive;
}

void YOutputWindow::RemovePage(long page) {
  auto it = std::find_if(m_listPages.begin(), m_listPages.end(),
                         [page](const OutputPage& p) { return p.nPageID == page; });
  if (it == m_listPages.end()) return;
  const size_t index = static_cast<size_t>(it - m_listPages.begin());
  if (it->list) {
    // The tab is removed while the list still exists, as TabOf finds it by that window.
    m_wndTabs.RemoveTab(TabOf(*it));
    it->list->DestroyWindow();
  }
  m_listPages.erase(it);
  if (m_nActive != page) return;
  // As a tab window does: the tab now at the removed one's place, else the last.
  m_nActive = m_listPages.empty() ? -1 : m_listPages[std::min(index, m_listPages.size() - 1)].nPageID;
}

// Returns 1 when the row was stored, even if the page has no list yet, and 0 for an unknown page.
long YOutputWindow::AddLine(long page, long kind, long number, const CString& prefix, const CString& text2,
                            const CString& text3) {
  OutputPage* p = Find(page);
  if (p == nullptr) return 0;
  p->rows.push_back(Row{kind, number, prefix, text2, text3});
  if (p->list) AppendRow(*p->list, p->rows.back());
  return 1;
}

// Empties the stored rows and the list together so their indexes keep matching; the page and its
// tab stay.
void YOutputWindow::ClearPage(long page) {
  OutputPage* p = Find(page);
  if (p == nullptr) return;
  p->rows.clear();
  p->selectedRow = -1;
  if (p->list) p->list->SendMessage(LVM_DELETEALLITEMS);
}

void YOutputWindow::ShowPage(long page) {
  OutputPage* p = Find(page);
  if (p == nullptr) return;
  m_bShown = true;
  // Recorded before the window check, so a page shown early is the one OnCreate activates.
  m_nActive = page;
  if (m_hWnd == NULL) return;
  CFrameWnd* frame = GetDockingFrame();
  // Tests the bar's own style bit, which stays set when only a parent window is hidden.
  if (frame != nullptr && (GetStyle() & WS_VISIBLE) == 0) frame->ShowControlBar(this, TRUE, FALSE);
  if (p->list) m_wndTabs.ActivateTab(TabOf(*p));
}

void YOutputWindow::SelectRow(long page, long row) {
  OutputPage* p = Find(page);
  if (p == nullptr) return;
  // An index out of range becomes -1: with 3 rows, row 3 only clears the selection.
  p->selectedRow = row >= 0 && row < static_cast<long>(p->rows.size()) ? row : -1;
  if (!p->list) return;
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED;
  // Item -1 addresses all items, so the zero state deselects whatever was selected before.
  p->list->SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  if (p->selectedRow < 0) return;
  item.state = LVIS_SELECTED;
  p->list->SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(p->selectedRow), reinterpret_cast<LPARAM>(&item));
}

// The list is asked first because the user can change its selection without selectedRow being
// updated.
long YOutputWindow::SelectedRow(const OutputPage& page) const {
  if (!page.list) return page.selectedRow;
  return static_cast<long>(page.list->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

BOOL YOutputWindow::GetHelpTarget(DWORD context, CString* helpFile, DWORD* helpContext) const {
  // The record of the active tab's own page, whatever its position now.
  const OutputPage* p = FindPage(GetActivePage());
  if (p == nullptr) return FALSE;
  const long row = SelectedRow(*p);
  // A selected row's number replaces the caller's context: row number 120 with context 7 gives
  // 120. Without a selection 7 stands. A result of 0 returns FALSE and leaves both outputs
  // untouched.
  if (row >= 0 && row < static_cast<long>(p->rows.size()))
    context = static_cast<DWORD>(p->rows[static_cast<size_t>(row)].number);
  if (context == 0) return FALSE;
  *helpFile = p->strHelpFile;
  *helpContext = context;
  return TRUE;
}

void YOutputWindow::OnClearActive() {
  const long active = GetActivePage();
  if (active >= 0) ClearPage(active);
}

LRESULT YOutputWindow::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  CString file;
  DWORD context = 0;
  // Returning 0 reports the request as unhandled, so the sender can look for help elsewhere.
  if (!GetHelpTarget(static_cast<DWORD>(lParam), &file, &context)) return 0;
  CWaitCursor wait;
  CWnd* top = GetTopLevelParent();
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell == nullptr || !shell->ShowHelpFile(top != nullptr ? top->m_hWnd : m_hWnd, file, HELP_CONTEXT, context))
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP, MB_OK);
  // Also returned after the failure message, as the request has been dealt with by then.
  return 1;
}
