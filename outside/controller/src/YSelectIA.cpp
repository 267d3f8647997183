/*
 * Turns presses, double clicks and keys on a model view into direct view calls or new gesture
 * objects. A press is switched on the tool in the shared YTools; the selection tool goes on to
 * PressSelect, where the first matching test wins, so the order of its tests matters. No gesture
 * state is kept here: the tool lives in YTools and the selection in the view.
 */
#include "YSelectIA.h"

#include <modelview/SelectionCodes.h>

#include "YBendIA.h"
#include "YMoveIA.h"
#include "YNewCxnIA.h"
#include "YRubberBandIA.h"
#include "YViewAccess.h"

namespace {
enum : UINT { kHitBend = 2, kHitEnd = 5, kHitPlacedText = 6 };

// Connections are missing here: a click on one selects it but starts no move.
bool Movable(long cls) { return cls == kSelObjOcc || cls == kSelComObjOcc || cls == kSelFreeTextOcc; }
}  // namespace

YSelectIA::YSelectIA(YBaseIAStack* stack, YTools* tools, IModelView* view)
    : YNonBlockIA(stack), m_pTools(tools), m_pView(view) {}

// The copy works on the same tools and view as its source; both pointers are shared.
YSelectIA::YSelectIA(YSelectIA& source, YBaseIAStack* stack)
    : YNonBlockIA(source, stack), m_pTools(source.m_pTools), m_pView(source.m_pView) {}

YAbsIA* YSelectIA::CopyIntoStack(YBaseIAStack* stack) { return new YSelectIA(*this, stack); }

int YSelectIA::IALButtonDown(UINT flags, POINT& point) {
  switch (m_pTools->m_lTool) {
    case kToolNewObject: {
      POINT at = point;
      m_pView->NewNode(static_cast<UINT>(m_pTools->m_lSymbol), at);
      return 1;
    }
    case kToolFreeText: {
      POINT at = point;
      m_pView->NewFFT(at);
      return 1;
    }
    case kToolZoom:
      new YRubberBandIA(GetStack(), m_pTools, m_pView, point, true);
      return 1;
    case kToolNewConnection: {
      UINT hit = 0;
      ISelectObject* item = m_pView->GetSafeOccHit(point, hit);
      if (ctrl::ClassOf(item) == kSelObjOcc) new YNewCxnIA(GetStack(), m_pTools, m_pView, item, point);
      return 1;
    }
    default:
      PressSelect(flags, point);
      return 1;
  }
}

void YSelectIA::PressSelect(UINT flags, POINT& point) {
  // Here 0 means that a tracker handle was hit. It is asked first, because a handle can lie over
  // an item that the tests below would claim.
  if (m_pView->TrackerHandleHit(point) == 0) {
    // The view tracks the frame in its own loop and scales under its own locks.
    m_pView->ActivateTracking(point);
    return;
  }
  UINT hit = 0;
  ISelectObject* item = m_pView->GetSafeOccHit(point, hit);
  const long cls = ctrl::ClassOf(item);
  const bool selected = ctrl::IsSelected(item);
  if (hit == kHitPlacedText || cls == kSelAttrOcc) {
    // A text placed at a selected item (its name, say) belongs to that item: the
    // selection stays as it is, so that the view can open the name for editing.
    if (m_pView->SelectionHit(point)) new YMoveIA(GetStack(), m_pTools, m_pView, point, nullptr, flags);
    return;
  }
  // Hits 2 to 5 bend a connection only once it is selected; on an unselected one the same press
  // falls through to ClickSelect.
  if (cls == kSelCxnOcc && selected && hit >= kHitBend && hit <= kHitEnd) {
    new YBendIA(GetStack(), m_pTools, m_pView, item, hit, point);
    return;
  }
  if (cls == kSelObjOcc && m_pView->IsEdgeCreateArmed()) {
    UINT downHit = 0;
    if (m_pView->GetButtonDownItem(&downHit) == item) {
      new YNewCxnIA(GetStack(), m_pTools, m_pView, item, point);
      return;
    }
  }
  // An unselected item lying over the selection is excluded, so that the press selects this item
  // instead of moving what is beneath it.
  if (m_pView->SelectionHit(point) && (!item || selected)) {
    new YMoveIA(GetStack(), m_pTools, m_pView, point, item, flags);
    return;
  }
  if (item) {
    ctrl::ClickSelect(m_pView, GetBaseViewIface(), item, flags);
    // A Ctrl click may just have taken the item out of the selection, so its state is read again
    // before a move starts.
    if (Movable(cls) && ctrl::IsSelected(item)) new YMoveIA(GetStack(), m_pTools, m_pView, point, nullptr, flags);
    return;
  }
  if (!(flags & (MK_SHIFT | MK_CONTROL))) m_pView->ClearSelectedReps();
  new YRubberBandIA(GetStack(), m_pTools, m_pView, point, false);
}

int YSelectIA::IALButtonDblClk(UINT, POINT& point) {
  if (m_pTools->m_lTool != kToolSelect) return 1;
  UINT hit = 0;
  ISelectObject* item = m_pView->GetSafeOccHit(point, hit);
  const long cls = ctrl::ClassOf(item);
  // StartServer is given the item, StartDirectEdit is not: hence only the name edit asks for a
  // selected item.
  if (cls == kSelComObjOcc) {
    m_pView->StartServer(item);
  } else if (cls == kSelObjOcc && ctrl::IsSelected(item)) {
    m_pView->StartDirectEdit();
  }
  return 1;
}

int YSelectIA::IARButtonDown(UINT, POINT&) {
  // A right click ends a tool (the context menu is the view's own).
  m_pTools->EndTool(m_pView);
  return 0;
}

int YSelectIA::IAKeyDown(UINT nChar, UINT, UINT) {
  switch (nChar) {
    case VK_F2:
      m_pView->StartDirectEdit();
      return 1;
    case VK_DELETE:
      m_pView->DeleteSelectedItems();
      return 1;
    case VK_ESCAPE:
      m_pTools->EndTool(m_pView);
      return 1;
    default:
      return 0;
  }
}
