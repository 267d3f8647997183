// The core's second interface of a model document.
#pragma once

#include <doccore/DocCoreIds.h>

interface IDocExtra : public IUnknown {
  // After a refused write: every view is sent hint 0 to show what is stored.
  STDMETHOD_(long, ChangeFailed)() PURE;  // 3
};
