/*
 * Hosts one attribute control in a child window and passes the control's events to the view.
 * OnCreate makes the control, OnSize stretches it over the window, and OnSetFocus hands it the
 * keyboard. An event enters through the sink map, gets a notification code and goes to one of
 * three view methods, for menus, for drag and drop or for other events. Answers travel back to the
 * control through the event's pointer arguments. The edit events also keep m_bEditing current,
 * which the view reads before it moves to another attribute.
 */
#include "YAttrCtrlCont.h"

#include <hostviews/HostViewNotify.h>

#include "YAttrView.h"

BEGIN_MESSAGE_MAP(YAttrCtrlCont, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(YAttrCtrlCont, CWnd)
  ON_EVENT(YAttrCtrlCont, 1, 2, OnEvent2, VTS_BOOL VTS_I4 VTS_UNKNOWN VTS_I4 VTS_I4 VTS_I4 VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 3, OnEvent3, VTS_NONE)
  ON_EVENT(YAttrCtrlCont, 1, 4, OnEvent4, VTS_UNKNOWN VTS_PI4 VTS_PI4 VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 5, OnEvent5, VTS_UNKNOWN VTS_PI4)
  ON_EVENT(YAttrCtrlCont, 1, 6, OnEvent6, VTS_I4 VTS_I4 VTS_UNKNOWN VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 7, OnEvent7, VTS_I4 VTS_UNKNOWN VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 8, OnEvent8, VTS_I4 VTS_UNKNOWN VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 9, OnEvent9, VTS_I4 VTS_UNKNOWN VTS_PBSTR VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 10, OnEvent10, VTS_NONE)
  ON_EVENT(YAttrCtrlCont, 1, 11, OnEvent11, VTS_INT_PTR VTS_PBSTR VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 12, OnEvent12, VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 13, OnEvent13, VTS_PBOOL)
  ON_EVENT(YAttrCtrlCont, 1, 14, OnEvent14, VTS_NONE)
  ON_EVENT(YAttrCtrlCont, 1, 15, OnEvent15, VTS_NONE)
  ON_EVENT(YAttrCtrlCont, 1, 16, OnEvent16, VTS_NONE)
  ON_EVENT(YAttrCtrlCont, 1, 17, OnEvent17, VTS_PBOOL)
END_EVENTSINK_MAP()

YAttrCtrlCont::YAttrCtrlCont(YAttrView* view, long kind, long typeNum)
    : m_lKind(kind), m_lTypeNum(typeNum), m_bEditing(FALSE), m_pView(view) {}

// The object is freed together with its window, so it has to come from new, and a pointer to it is
// dead once DestroyWindow returns.
void YAttrCtrlCont::PostNcDestroy() { delete this; }

int YAttrCtrlCont::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  // The last argument, 1, is the control id that the ON_EVENT entries name; with another id the
  // events would not arrive. The 1 by 1 size is a placeholder until OnSize runs. Returning -1
  // makes the creation of this window fail too.
  return m_ctrl.Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, 1) ? 0 : -1;
}

void YAttrCtrlCont::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A size message can come before OnCreate has made the control, so the handle is tested first.
  if (m_ctrl.m_hWnd != nullptr) ::SetWindowPos(m_ctrl.m_hWnd, HWND_TOP, 0, 0, cx, cy, SWP_SHOWWINDOW);
}

// The tab view gives its pane the focus; the keys belong to the control the
// pane holds, so that a user can move through and edit the cells at once.
void YAttrCtrlCont::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  if (m_ctrl.m_hWnd != nullptr && ::IsWindowVisible(m_ctrl.m_hWnd)) ::SetFocus(m_ctrl.m_hWnd);
}

void YAttrCtrlCont::OnEvent2(BOOL flag, long number, LPUNKNOWN item, long fourth, long x, long y, BOOL* result) {
  // The view answers whether it showed a menu; a click from a tab that is not in front gives
  // FALSE.
  BOOL shown = m_pView->OnAttrCtrlRButtonClk(this, flag, number, item, fourth, CPoint(static_cast<int>(x), static_cast<int>(y)));
  if (result != nullptr) *result = shown;
}
void YAttrCtrlCont::OnEvent3() { m_pView->OnAttrCtrlEvent(this, kNotifyAttrSelection, 0, nullptr, nullptr, nullptr); }
void YAttrCtrlCont::OnEvent4(LPUNKNOWN item, long* a, long* b, BOOL* result) {
  m_pView->OnAttrCtrlDnD(this, 20005, item, nullptr, a, b, nullptr, result);
}
void YAttrCtrlCont::OnEvent5(LPUNKNOWN item, long* result) {
  m_pView->OnAttrCtrlDnD(this, 20007, item, nullptr, nullptr, nullptr, nullptr, result);
  // A zero answer means there is nothing to bring forward. Otherwise the frame is activated first,
  // then this view is made active inside it, so the user lands where the event happened.
  if (result == nullptr || *result == 0) return;
  if (CFrameWnd* frame = m_pView->GetParentFrame()) {
    frame->ActivateFrame(-1);
    frame->SetActiveView(m_pView);
  }
  m_pView->ActivateView(TRUE);
}
void YAttrCtrlCont::OnEvent6(long a, long b, LPUNKNOWN item, BOOL* result) {
  // The addresses are those of this handler's own parameters. A receiver can read a and b during
  // the call, but changes to them do not reach the control, and the pointers are dead afterwards.
  m_pView->OnAttrCtrlDnD(this, 20006, item, nullptr, &a, &b, nullptr, result);
}
void YAttrCtrlCont::OnEvent7(long value, LPUNKNOWN item, BOOL* result) {
  // The answer travels in the in-out slot and the result slot stays null. Events 12, 13 and 17 do
  // it the other way round.
  m_pView->OnAttrCtrlEvent(this, kNotifyAttrCurrent, value, item, result, nullptr);
}
void YAttrCtrlCont::OnEvent8(long value, LPUNKNOWN item, BOOL* result) {
  m_pView->OnAttrCtrlEvent(this, kNotifyAttrBeginEdit, value, item, result, nullptr);
  // Only an answer of exactly 1 counts as the start of an edit. While the flag is set, the view's
  // ShowItem refuses to move to an attribute.
  if (result != nullptr && *result == 1) m_bEditing = TRUE;
}
void YAttrCtrlCont::OnEvent9(long value, LPUNKNOWN item, BSTR* text, BOOL* result) {
  m_pView->OnAttrCtrlEvent(this, kNotifyAttrEndEdit, value, item, text, result);
  // Cleared after the notification and whatever the answer was, so m_bEditing still reads TRUE
  // while receivers handle the end of the edit.
  m_bEditing = FALSE;
}
void YAttrCtrlCont::OnEvent10() { m_pView->OnAttrCtrlDnD(this, 20008, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }
void YAttrCtrlCont::OnEvent11(LONG_PTR dataSource, BSTR* text, BOOL* result) {
  // The event carries the data source pointer as an integer, so it is cast back here before it
  // goes on.
  m_pView->OnAttrCtrlDnD(this, 20009, nullptr, reinterpret_cast<COleDataSource*>(dataSource), nullptr, nullptr, text,
                         result);
}
// The codes do not rise with the event numbers: events 12, 13, 14 and 15 send 20011, 20010, 20013
// and 20012.
void YAttrCtrlCont::OnEvent12(BOOL* result) { m_pView->OnAttrCtrlEvent(this, 20011, 0, nullptr, nullptr, result); }
void YAttrCtrlCont::OnEvent13(BOOL* result) { m_pView->OnAttrCtrlEvent(this, 20010, 0, nullptr, nullptr, result); }
void YAttrCtrlCont::OnEvent14() { m_pView->OnAttrCtrlEvent(this, 20013, 0, nullptr, nullptr, nullptr); }
void YAttrCtrlCont::OnEvent15() { m_pView->OnAttrCtrlEvent(this, 20012, 0, nullptr, nullptr, nullptr); }
void YAttrCtrlCont::OnEvent16() { m_pView->OnAttrCtrlEvent(this, 20014, 0, nullptr, nullptr, nullptr); }
void YAttrCtrlCont::OnEvent17(BOOL* result) { m_pView->OnAttrCtrlEvent(this, 20015, 0, nullptr, nullptr, result); }
