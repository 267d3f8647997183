/*
 * Hit-tests and sizes a placed text by its bounding rectangle, and refreshes it once its parent is
 * set.
 */
#include "YPlaceableRep.h"

IMPLEMENT_DYNAMIC(YPlaceableRep, YRepresentation)

UINT YPlaceableRep::IsClicked(CPoint const& p, int, YRepresentation*, YRepresentation*) {
  return m_rcBounding.PtInRect(p) ? 6 : 0;
}

CSize YPlaceableRep::GetSize(CDC*) { return m_rcBounding.Size(); }

void YPlaceableRep::SetParent(YHasPlacingRep* parent) {
  m_pParent = parent;
  UpdateFromDb(0);
}
