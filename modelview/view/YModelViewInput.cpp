// The view's input: forwarded to the controller, with the item under the
// pointer remembered, the dwell that arms the connection gesture (timer 3),
// the delay before a clicked name is edited in place (timer 4), the keys of
// the name editor and the choice of the context menu.
#include <modeldb.h>
#include <modelview/ModelViewNotify.h>
#include <modelview/SelectionCodes.h>

#include "YOccRepresentation.h"
#include "YModelView.h"
#include "YModelViewMessages.h"

namespace {

// The query serves only as a yes or no test, so the reference it hands out is released at once and
// the caller goes on with its own item pointer. A null item answers false.
bool IsRepresentation(ISelectObject* item) {
  void* p = nullptr;
  if (item == nullptr || item->QueryInterface(IID_IRepresentationSelect, &p) != S_OK || p == nullptr) return false;
  static_cast<IUnknown*>(p)->Release();
  return true;
}

long ClassOf(ISelectObject* item) { return item != nullptr ? item->GetClassID() : 0; }

}  // namespace

BOOL YModelView::PreTranslateMessage(MSG* msg) {
  // While a name is edited in place, its keys go to the box wherever the focus is.
  if (m_directEdit.IsEditing() && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR)) {
    // TranslateMessage posts the WM_CHAR for this key, which comes through here on a later pass
    // and is then sent to the box. Returning TRUE below ends the normal translate and dispatch, so
    // without this call typed characters would never arrive.
    if (msg->message == WM_KEYDOWN) ::TranslateMessage(msg);
    ::SendMessage(m_directEdit.GetSafeHwnd(), msg->message, msg->wParam, msg->lParam);
    return TRUE;
  }
  return YEditorView::PreTranslateMessage(msg);
}

void YModelView::OnLButtonDown(UINT flags, CPoint point) {
  m_pButtonDownItem = GetSafeOccHit(point, m_nButtonDownHit);
  m_pPressedAttrText = nullptr;
  // Only an attribute text counts as a pressed name. Any other hit leaves the pointer null, and
  // the release then starts no delay.
  if (IsRepresentation(m_pButtonDownItem) && ClassOf(m_pButtonDownItem) == kSelAttrOcc)
    m_pPressedAttrText = m_pButtonDownItem;
  Default();
  LButtonDown(flags, point);
}

void YModelView::OnLButtonUp(UINT flags, CPoint point) {
  m_pButtonDownItem = GetSafeOccHit(point, m_nButtonDownHit);
  // Press and release must hit the same item, so dragging off a name, or onto one, does not lead
  // to an edit.
  if (m_pPressedAttrText != nullptr && m_pButtonDownItem == m_pPressedAttrText) {
    void* p = nullptr;
    if (m_pPressedAttrText->QueryInterface(IID_ISelectDbObject, &p) == S_OK && p != nullptr) {
      auto* dbSel = static_cast<ISelectDbObject*>(p);
      B_DbObject held;
      B_AttrOcc attr;
      try {
        // The tests run left to right, so the timer starts only once the object was read and
        // proves to be an attribute occurrence of type number 1. The delay equals the system's
        // double-click time, which leaves room for a second click to cancel it in OnLButtonDblClk.
        if (dbSel->GetDbObject(held) == 0 && attr.transform(held) && attr.AttrTypeNum() == 1 &&
            SetTimer(kTimerNameEdit, GetDoubleClickTime(), nullptr) != 0)
          m_bNameEditTimer = 1;
      } catch (const ex_Db&) {
        // a name that cannot be read is not edited
      }
      // Reached after a caught ex_Db as well, so the queried interface is given back on both
      // paths.
      dbSel->Release();
    }
  }
  Default();
  LButtonUp(flags, point);
}

void YModelView::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_bNameEditTimer) {
    KillTimer(kTimerNameEdit);
    m_bNameEditTimer = 0;
  }
  // The release that ends the double click must not start the delay again.
  m_pPressedAttrText = nullptr;
  Default();
  LButtonDblClk(flags, point);
}

void YModelView::OnMButtonDown(UINT flags, CPoint point) {
  YEditorView::OnMButtonDown(flags, point);
  MButtonDown(flags, point);
}

void YModelView::OnMButtonUp(UINT flags, CPoint point) {
  Default();
  MButtonUp(flags, point);
}

void YModelView::OnMButtonDblClk(UINT flags, CPoint point) {
  Default();
  MButtonDblClk(flags, point);
}

void YModelView::OnRButtonDown(UINT flags, CPoint point) {
  Default();
  RButtonDown(flags, point);
}

void YModelView::OnRButtonUp(UINT flags, CPoint point) {
  Default();
  RButtonUp(flags, point);
}

void YModelView::OnRButtonDblClk(UINT flags, CPoint point) {
  Default();
  RButtonDblClk(flags, point);
}

void YModelView::OnMouseMove(UINT flags, CPoint point) {
  // WM_TIMER carries neither position nor button flags, so both are kept here for OnTimer to test
  // and replay.
  m_ptLastMouse = point;
  m_nLastMouseFlags = flags;
  UINT hit = 0;
  ISelectObject* item = GetSafeOccHit(point, hit);
  if (!m_bRubberMode) {
    auto startDwell = [this] { m_bDwellTimer = SetTimer(kTimerDwell, m_nEdgeCreateDelay, nullptr) != 0 ? 1 : 0; };
    const bool isObject = ClassOf(item) == kSelObjOcc;
    // The delay counts from entering an object, not from the last movement: moves within the same
    // item fall through all three branches. Going from object A straight to B stops A's timer and
    // starts B's. Going from A to empty ground stops it and stores null, so a return to A starts
    // afresh in the second branch.
    if (m_bDwellTimer && item != m_pDwellItem) {
      m_bEdgeCreateArmed = 0;
      KillTimer(kTimerDwell);
      m_bDwellTimer = 0;
      m_pDwellItem = item;
      if (isObject) startDwell();
    } else if (!m_bDwellTimer && isObject && item != m_pDwellItem) {
      startDwell();
      m_pDwellItem = item;
      m_bEdgeCreateArmed = 0;
    } else if (item != m_pDwellItem) {
      m_pDwellItem = item;
      m_bEdgeCreateArmed = 0;
    }
  }
  YEditorView::OnMouseMove(flags, point);
  MouseMove(flags, point);
}

void YModelView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_directEdit.IsEditing()) {
    // Escape ends the edit and Delete is swallowed, so that neither reaches the controller's
    // KeyDown while a name is open.
    if (nChar == VK_ESCAPE) {
      m_directEdit.CancelEdit();
      return;
    }
    if (nChar == VK_DELETE) return;
  }
  YEditorView::OnKeyDown(nChar, nRepCnt, nFlags);
  KeyDown(nChar, nRepCnt, nFlags);
}

void YModelView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  Default();
  KeyUp(nChar, nRepCnt, nFlags);
}

void YModelView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  Default();
  KeyChar(nChar, nRepCnt, nFlags);
}

void YModelView::OnKillFocus(CWnd*) {
  Default();
  YKillFocusNotifyIA notify;
  NotifyIA(&notify);
}

void YModelView::OnTimer(UINT_PTR id) {
  if (id == kTimerNameEdit) {
    // A window timer repeats until killed, so it is stopped before the edit begins.
    KillTimer(kTimerNameEdit);
    m_xModelView.StartDirectEdit();
    return;
  }
  if (id == kTimerDwell) {
    m_bDwellTimer = 0;
    UINT hit = 0;
    ISelectObject* item = GetSafeOccHit(m_ptLastMouse, hit);
    // The hit test is repeated because the item under a resting pointer can change without a mouse
    // move. Only the object that started the dwell arms the gesture.
    if (item != nullptr && ClassOf(item) == kSelObjOcc && item == m_pDwellItem) {
      KillTimer(kTimerDwell);
      m_bEdgeCreateArmed = 1;
      // A resting pointer sends no further move, so the last one is replayed now that the gesture
      // is armed.
      MouseMove(m_nLastMouseFlags, m_ptLastMouse);
    }
    return;
  }
  YEditorView::OnTimer(id);
}

void YModelView::OnContextMenu(CWnd*, CPoint screen) {
  YSelectNotifyIA notify(kNotifySelection);
  NotifyIA(&notify);
  // Outside normal mode the request is used up by returning to that mode, and no menu opens.
  if (m_nMode != kModeNormal) {
    m_nMode = kModeNormal;
    m_nContextMenuState = 0;
    return;
  }
  ChooseContextMenu(screen);
}

void YModelView::ChooseContextMenu(CPoint screen) {
  // A context menu asked for from the keyboard arrives with the position (-1, -1), so a place has
  // to be worked out below.
  const bool keyboard = screen.x == -1 && screen.y == -1;
  CPoint client = screen;
  ScreenToClient(&client);
  long kind = 0;
  if (m_selection.empty()) {
    UINT hit = 0;
    ISelectObject* item = keyboard ? nullptr : GetSafeOccHit(client, hit);
    if (item != nullptr) {
      kind = ClassOf(item);
    } else {
      kind = kSelModel;
      if (keyboard) {
        screen = CPoint(0, 0);
        ClientToScreen(&screen);
      }
    }
  } else {
    if (keyboard) {
      CRect sel, clientRect, both;
      GetUpdateSelRect(sel);
      GetClientRect(&clientRect);
      // The menu opens at the top right of the visible part of the selection. A selection from
      // (50,40) to (300,120) in a client area of 200 by 100 gives (200,40); one scrolled out of
      // sight gives the client origin.
      screen = both.IntersectRect(&sel, &clientRect) ? CPoint(both.right, both.top) : CPoint(0, 0);
      ClientToScreen(&screen);
    }
    kind = -1;  // no kind unless the query finds one
    m_xBaseView.QuerySelectionType(&kind);
  }
  CString name = "Object";
  BOOL keepLast = TRUE;
  switch (kind) {
    case kSelModel: name = "Model"; break;
    case kSelObjAndCxn: name = "ObjAndCxn"; break;
    case kSelCxnOcc: name = "Cxn"; break;
    case kSelFreeTextOcc: name = "Texte"; break;
    case kSelComObjOcc: {
      int count = 0;
      // One selected embedded object switches to its own menu; two give a count of 2 and stay with
      // "Object".
      for (YHasPlacingRep* rep : m_selection) {
        if (dynamic_cast<YComObjOccRepresentation*>(rep) == nullptr) break;
        ++count;
      }
      if (count == 1) {
        name = "ComObject";
        keepLast = FALSE;
      }
      break;
    }
    default: break;
  }
  ContextMenu(name, screen, keepLast, nullptr);
}
