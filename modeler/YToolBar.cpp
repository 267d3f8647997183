#include "YToolBar.h"

#include <algorithm>

#include "YAtrium.h"

namespace {
// Sent to the main window when Enter is pressed in a toolbar combo box.
constexpr UINT kComboEnterMessage = 0x84C;
}  // namespace

BEGIN_MESSAGE_MAP(YEdit, CEdit)
  ON_WM_GETDLGCODE()
  ON_WM_CHAR()
END_MESSAGE_MAP()

UINT YEdit::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }

void YEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN && AfxGetMainWnd() != nullptr) AfxGetMainWnd()->SendMessage(kComboEnterMessage, 0, 0);
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

IMPLEMENT_DYNAMIC(YToolBar, SECToolBar)

YToolBar::~YToolBar() {
  for (YComboBox* combo : m_listCombos) delete combo;
}

YComboBox* YToolBar::AddCombo(int index, UINT nID, int width, int dropHeight) {
  // Both places must be buttons of this bar: a plug-in's index past them
  // would change buttons that do not exist.
  if (index < 0 || index >= GetButtonCount() - 1) return nullptr;
  RemoveButton(index + 1);
  RemoveButton(index);
  InsertButton(index, ID_SEPARATOR);
  InsertButton(index + 1, ID_SEPARATOR);
  CRect rect;
  GetItemRect(index, &rect);
  rect.right = rect.left + width;
  rect.top = 2;
  rect.bottom = 2 + dropHeight;
  auto* combo = new YComboBox;
  m_listCombos.push_back(combo);
  if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, rect, this, nID)) return nullptr;
  CWnd* edit = combo->ChildWindowFromPoint(CPoint(4, 4));
  if (edit != nullptr && edit != combo) combo->m_edit.SubclassWindow(edit->m_hWnd);
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell != nullptr && shell->GetDialogFont().m_hObject != NULL) combo->SetFont(&shell->GetDialogFont(), TRUE);
  return combo;
}

void YToolBarManager::HideCustomToolBars(BOOL hide) {
  CFrameWnd* frame = GetFrameWnd();
  if (frame == nullptr) return;
  if (hide) {
    POSITION pos = frame->m_listControlBars.GetHeadPosition();
    while (pos != NULL) {
      auto* bar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos));
      // The bar's own state: a main window not shown yet still has shown bars.
      if (!bar->IsKindOf(RUNTIME_CLASS(SECCustomToolBar)) || (bar->GetStyle() & WS_VISIBLE) == 0) continue;
      frame->ShowControlBar(bar, FALSE, FALSE);
      m_listHidden.insert(m_listHidden.begin(), static_cast<UINT>(bar->GetDlgCtrlID()));
    }
    return;
  }
  for (UINT id : m_listHidden) {
    CControlBar* bar = frame->GetControlBar(id);
    if (bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(SECCustomToolBar))) frame->ShowControlBar(bar, TRUE, FALSE);
  }
  m_listHidden.clear();
}
