// Codes of the notifications that views send to the controller's interactions.
#pragma once

enum : int {
  // model view
  kNotifyFocusLost = 8,
  kNotifyDragDrop = 1003,
  kNotifySelection = 1004,
  kNotifyToolbarRestore = 1005,
  kNotifyToolbarSave = 1006,
  kNotifyNewObjectEnd = 1007,
  kNotifyNewCxnEnd = 1008,
  kNotifyNameUnique = 1009,
  // explorer
  kNotifyExplorerOpen = 10004,
  kNotifyExplorerDragOver = 10005,
  kNotifyExplorerDrop = 10006,
  kNotifyExplorerRename = 10007,
  kNotifyExplorerDelete = 10008,
  // find
  kNotifyFindStart = 1044,
  kNotifyFindStop = 1047,
  // attribute view: 20001 to 20015
  kNotifyAttrFirst = 20001,
  kNotifyAttrLast = 20015,
};
