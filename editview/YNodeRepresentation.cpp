/*
 * Answers geometric questions about a node: whether a point hits it, which text region a point
 * lies in, where an item port's marker goes and which side a point faces. GetNearestItemPort
 * returns a region index, while DrawItemPort takes a code from a different numbering.
 */
#include "YNodeRepresentation.h"

IMPLEMENT_DYNAMIC(YNodeRepresentation, YHasPlacingRep)

UINT YNodeRepresentation::IsClicked(CPoint const& p, int, YRepresentation*, YRepresentation*) {
  if (!IsSelectable()) return 0;
  return m_rcBounding.PtInRect(p) ? 1 : 0;
}

short YNodeRepresentation::GetNearestItemPort(CPoint p) {
  const CRect& b = m_rcBounding;
  const int w4 = (b.right - b.left) / 4, h4 = (b.bottom - b.top) / 4;
  // The inner lines lie a quarter in from each edge, and the outer regions reach three quarters
  // beyond it. A 100 by 80 node at 0,0 has its centre region from 25,20 to 75,60, so the point
  // 90,10 falls in region 2.
  const CRect regions[9] = {
      {b.left + w4, b.top + h4, b.right - w4, b.bottom - h4},
      {b.left + w4, b.top - 3 * h4, b.right - w4, b.top + h4},
      {b.right - w4, b.top - 3 * h4, b.right + 3 * w4, b.top + h4},
      {b.right - w4, b.top + h4, b.right + 3 * w4, b.bottom - h4},
      {b.right - w4, b.bottom - h4, b.right + 3 * w4, b.bottom + 3 * h4},
      {b.left + w4, b.bottom - h4, b.right - w4, b.bottom + 3 * h4},
      {b.left - 3 * w4, b.bottom - h4, b.left + w4, b.bottom + 3 * h4},
      {b.left - 3 * w4, b.top + h4, b.left + w4, b.bottom - h4},
      {b.left - 3 * w4, b.top - 3 * h4, b.left + w4, b.top + h4},
  };
  for (short i = 0; i < 9; ++i)
    if (regions[i].PtInRect(p)) return i;
  return -1;
}

void YNodeRepresentation::DrawItemPort(CDC* pDC, short code) {
  if (code < 1 || code > 9) return;
  const CRect& b = m_rcBounding;
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  const int xs[3] = {b.left - 40, cx - 20, b.right};
  const int ys[3] = {b.top - 40, cy - 20, b.bottom};
  // Codes run row by row, 1 top left to 9 bottom right: 6 gives column 2, row 1, right of the node
  // at mid height.
  const int col = (code - 1) % 3, row = (code - 1) / 3;
  CRect r(xs[col], ys[row], xs[col] + 40, ys[row] + 40);
  pDC->InvertRect(&r);
}

int YNodeRepresentation::GetNearestPort(CPoint const&, CPoint&, int, int, long, int) { return 0; }

YNodeRepresentation::PORTSIDE YNodeRepresentation::CalcPortSide(CPoint const& p, CPoint const& pos, CSize const& size) {
  const CPoint c(pos.x + size.cx / 2, pos.y + size.cy / 2);
  const double tl = CompAngle(c, pos);
  const double tr = CompAngle(c, CPoint(pos.x + size.cx, pos.y));
  const double bl = CompAngle(c, CPoint(pos.x, pos.y + size.cy));
  const double br = CompAngle(c, CPoint(pos.x + size.cx, pos.y + size.cy));
  const double g = CompAngle(c, p);
  // The comparisons need CompAngle to rise from bottom right through bottom left and top left to
  // top right; Right is the range across the wrap, hence the "or".
  if (g > tr || g <= br) return Right;
  if (br < g && g <= bl) return Bottom;
  if (bl < g && g <= tl) return Left;
  return Top;
}

YNodeRepresentation::PORTSIDE YNodeRepresentation::CalcPortSide(CPoint const& p, YNodeRepresentation* node) {
  return CalcPortSide(p, node->GetPosition(), node->GetSize());
}
