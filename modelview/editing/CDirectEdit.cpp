/*
 * Runs a small edit control as a nested modal editor. StartEdit creates the box hidden, arms a
 * timer that shows it, and stays inside RunLoop, which pumps the thread's messages while m_bActive
 * is set. Return, Esc or a button press elsewhere reach EndEdit or CancelEdit from within that
 * loop; both send WM_DIRECTEDIT_END synchronously, and after a commit the owner's answer decides
 * whether the window is destroyed or the loop goes on.
 */
#include "CDirectEdit.h"

IMPLEMENT_DYNAMIC(CDirectEdit, CEdit)

BEGIN_MESSAGE_MAP(CDirectEdit, CEdit)
ON_WM_CHAR()
ON_WM_TIMER()
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
END_MESSAGE_MAP()

namespace {

constexpr int kExtraWidth = 30;
constexpr int kExtraHeight = 6;

bool IsButtonPress(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

CDirectEdit::CDirectEdit() = default;
CDirectEdit::~CDirectEdit() = default;

BOOL CDirectEdit::StartEdit(POINT const& anchor, CWnd* parent, CFont* font, int maxChars, short place, CString text,
                            UINT showDelay) {
  // With a box already open the call commits that one and drops its own arguments; no second box
  // is made.
  if (IsEditing()) {
    EndEdit();
    return TRUE;
  }
  const DWORD style = WS_CHILD | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_CENTER;
  if (!Create(style, CRect(0, 0, 100, 100), parent, kControlId)) return FALSE;
  m_pFont = font;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), TRUE);
  m_ptAnchor = anchor;
  m_nPlace = place;
  // A limit of 0 gives the edit control its own largest limit, so a caller without a known length
  // does not block typing.
  SendMessage(EM_LIMITTEXT, maxChars, 0);
  m_nMaxChars = maxChars;
  SetWindowText(text);
  FitToText();
  SendMessage(EM_SETSEL, 0, -1);
  SendMessage(EM_SCROLLCARET, 0, 0);
  SetTimer(kShowTimer, showDelay, nullptr);
  m_pOwner = parent;
  m_strText = text;
  m_bActive = TRUE;
  m_bRefused = false;
  RunLoop();
  return TRUE;
}

void CDirectEdit::RunLoop() {
  CWinThread* thread = AfxGetThread();
  while (m_bActive) {
    MSG msg;
    // The message is left in the queue: an ending click stays there after an accepted commit and
    // then acts on its own target.
    while (m_bActive && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      const bool ends = (IsButtonPress(msg.message) && msg.hwnd != m_hWnd) || msg.message == WM_INITMENU ||
                        msg.message == WM_SYSCOMMAND;
      if (ends) {
        m_bActive = FALSE;
        EndEdit();
        // A refused commit keeps editing; the event that ended it is used up,
        // or it would end the editing again at once.
        if (m_bRefused) ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
        break;
      }
      // PumpMessage answers FALSE once it takes WM_QUIT; the quit is posted again so that the
      // outer loops end too.
      if (thread == nullptr || !thread->PumpMessage()) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        m_bActive = FALSE;
        // The application is ending. A new item waiting for its name holds
        // the model's change bracket open: the cancel completes it with an
        // empty name, so nothing stays open.
        if (m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd()))
          m_pOwner->SendMessage(WM_DIRECTEDIT_END, 0, reinterpret_cast<LPARAM>(this));
        return;
      }
    }
    if (!m_bActive) break;
    LONG idle = 0;
    while (thread != nullptr && thread->OnIdle(idle++)) {
    }
    // Idle work may have posted messages or ended the editing, so both are checked again before
    // the thread sleeps.
    if (m_bActive && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) ::WaitMessage();
  }
}

void CDirectEdit::EndEdit() {
  // Read before the owner is told, since its handler gets the text through GetText. Without an
  // owner the commit counts as accepted.
  GetWindowText(m_strText);
  m_bActive = FALSE;
  const LRESULT r = m_pOwner ? m_pOwner->SendMessage(WM_DIRECTEDIT_END, 1, reinterpret_cast<LPARAM>(this)) : 0;
  m_bRefused = r == kDirectEditRefused;
  if (m_bRefused) {
    m_bActive = TRUE;
    SetFocus();
  } else {
    DestroyWindow();
  }
}

void CDirectEdit::CancelEdit() {
  // With no box open there is no edit to end; the owner must not hear of one.
  if (!IsEditing()) return;
  m_bActive = FALSE;
  if (m_pOwner) m_pOwner->SendMessage(WM_DIRECTEDIT_END, 0, reinterpret_cast<LPARAM>(this));
  DestroyWindow();
}

void CDirectEdit::FitToText() {
  if (!IsEditing()) return;
  CClientDC dc(this);
  CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
  CString text;
  GetWindowText(text);
  // The extra letter leaves room for the next character, because OnChar fits the box before the
  // character is inserted.
  text += "W";
  CRect r(0, 0, 0, 0);
  dc.DrawText(text, &r, DT_CALCRECT | DT_NOPREFIX);
  if (old) dc.SelectObject(old);
  // Text measured at 80 x 16 gives a box of 110 x 22. At anchor (200, 100), place 5 puts its
  // corner at (145, 89), place 1 at (90, 78) and place 9 at (200, 100).
  const int w = r.Width() + kExtraWidth, h = r.Height() + kExtraHeight;
  const int ax = m_ptAnchor.x, ay = m_ptAnchor.y;
  int left = ax - w / 2, top = ay - h / 2;
  switch (m_nPlace) {
    case 1: left = ax - w, top = ay - h; break;
    case 2: top = ay - h; break;
    case 3: left = ax, top = ay - h; break;
    case 4: left = ax - w; break;
    case 6: left = ax; break;
    case 7: left = ax - w, top = ay; break;
    case 8: top = ay; break;
    case 9: left = ax, top = ay; break;
    default: break;
  }
  SetWindowPos(nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDirectEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Tab is swallowed. Return and Esc may destroy the window, so nothing may touch the control
  // after them.
  switch (nChar) {
    case 9: return;
    case 13: EndEdit(); return;
    case 27: CancelEdit(); return;
    default:
      FitToText();
      CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
}

void CDirectEdit::OnTimer(UINT_PTR id) {
  ShowWindow(SW_SHOW);
  SetFocus();
  KillTimer(id);
  CEdit::OnTimer(id);
}

void CDirectEdit::OnUpdate() { FitToText(); }
