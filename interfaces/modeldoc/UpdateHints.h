// Hints passed through IBaseDoc::UpdateAllViews. Data of the item hints is a
// B_DbObject* naming the occurrence, valid during the call.
#pragma once

enum : long {
  kHintRebuild = 0,
  kHintItemChanged = 1,
  kHintItemNew = 2,
  kHintItemChanged3 = 3,
  kHintNothing = 4,
  kHintSelectionChanged = 5,
  kHintSelectionChanged6 = 6,
  kHintAttrsChanged = 7,
  kHintAttrValueChanged = 8,
  kHintItemChanged9 = 9,
  kHintItemChanged10 = 10,
  kHintTitle = 11,
  kHintOleChanged = 12,
  kHintItemNew13 = 13,
  kHintItemDeleted = 14,
  kHintItemDeleted15 = 15,
};
