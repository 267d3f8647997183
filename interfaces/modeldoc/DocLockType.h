// The document lock kinds. A change takes kind 1, then kind 2, and releases
// them in reverse order; building the graph takes kind 0.
#pragma once

enum DocLockType : long {
  kDocLockGraph = 0,
  kDocLockChange = 1,
  kDocLockChangeInner = 2,
};
