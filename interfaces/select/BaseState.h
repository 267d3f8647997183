// The selection state of a drawn item.
#pragma once

#include <cstdint>

enum BaseState : int32_t {
  bsNormal = 0,
  bsSelected = 1,  // in the view's selection list
  bsInert = 3,     // left out by the method's filter: never hit or selected
  bsDeleted = 4,   // deleted by another view: not drawn, never hit or selected
};
static_assert(sizeof(BaseState) == 4);
