/*
 * Follows the pointer from the press point and on release hands the band to the view's zoom or to
 * its group selection.
 */
#include "YRubberBandIA.h"

#include "YViewAccess.h"

YRubberBandIA::YRubberBandIA(YBaseIAStack* stack, YTools* tools, IModelView* view, POINT start, bool zoom)
    : YGestureIA(stack, tools, view), m_start(start), m_last(start), m_bZoom(zoom) {
  m_pView->InitRubberMode(m_start);
}

int YRubberBandIA::IAMouseMove(UINT, POINT& point) {
  m_last = point;
  m_pView->DrawRubberRect(m_last, m_bDrawn);
  // The first move passes false to DrawRubberRect, later ones true: only then is there an earlier
  // band.
  m_bDrawn = true;
  return 1;
}

int YRubberBandIA::IALButtonUp(UINT, POINT& point) {
  m_last = point;
  if (m_bZoom) {
    // A band without extent zooms nothing but still ends rubber mode.
    m_pView->EndFreeZooming(m_last, m_last == m_start);
    return -2;
  }
  m_pView->EndRubberMode();
  if (m_last != m_start) {
    CRect band(m_start, m_last);
    // A drag up and left, from (50,40) to (10,20), becomes left 10, top 20, right 50, bottom 40.
    band.NormalizeRect();
    m_pView->TransformToModelKoords(band, nullptr);
    m_pView->GroupSelect(band);
  }
  ctrl::AnnounceSelection(GetBaseViewIface());
  return -2;
}

void YRubberBandIA::Cancel() {
  if (m_bZoom) {
    m_pView->EndFreeZooming(m_last, TRUE);
  } else {
    m_pView->EndRubberMode();
  }
  m_pView->SetInteractionMode(kModeNormal);
}
