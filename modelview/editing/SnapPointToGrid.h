// Rounds a point to the grid: half a grid is added and the sum divided down
// (truncating toward zero), so negative coordinates are drawn toward zero. A
// grid of 1 or less leaves the point as it is. in and out may be the same point.
#pragma once

#include <afxwin.h>

void SnapPointToGrid(CPoint const& in, CPoint& out, int grid);

// Layout arithmetic: v + 0.5 truncated toward zero (R(-2.7) = -2).
inline int RoundLayout(double v) { return static_cast<int>(v + 0.5); }
