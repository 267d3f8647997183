// The drawing parameters handed to every Draw of a view or a representation.
#pragma once

#include <afx.h>

#include <cstdint>

struct ZNVDrawParam {
  BOOL drawGrid;
  BOOL blackWhite;
  BOOL drawTracker;
  BOOL markSelection;
  BOOL gridOverWholeArea;  // the grid over the whole canvas instead of the clip box only
  CRect limit;             // all zeros: no limit, the DC's clipping decides
};
static_assert(sizeof(ZNVDrawParam) == 9 * sizeof(int32_t), "nine 32-bit fields");
