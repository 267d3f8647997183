// The notifications of the explorer, find and attribute views to the
// controller. Each lives on the sender's stack for one NotifyIA call; every
// pointer in one points into the sending event's arguments, so the controller
// reads and answers it during that call only. Users link iastack.
#pragma once

#include <view/ExplorerNotify.h>

class COleDataSource;

class YExplorerDragOver : public YExplorerValueNotify {
 public:
  explicit YExplorerDragOver(long value) : YExplorerValueNotify(kNotifyExplorerDragOver, value) {}
};
class YExplorerDrop : public YExplorerValueNotify {
 public:
  explicit YExplorerDrop(long value) : YExplorerValueNotify(kNotifyExplorerDrop, value) {}
};
class YExplorerRename : public YExplorerValueNotify {
 public:
  explicit YExplorerRename(long value) : YExplorerValueNotify(kNotifyExplorerRename, value) {}
};

// kNotifyFindStart when a search is started, kNotifyFindStop when it is stopped.
class YFindNotify : public YAbsNotifyIA {
 public:
  explicit YFindNotify(int code) : YAbsNotifyIA(code) {}
};

// Codes of the attribute view's notifications: one per event of its controls.
enum : int {
  kNotifyAttrBeginEdit = 20001,
  kNotifyAttrCellChange = 20002,
  kNotifyAttrEndEdit = 20003,
  kNotifyAttrSelChange = 20004,
  kNotifyAttrDragFirst = 20005,  // 20005-20009: drag and drop of attribute rows
  kNotifyAttrDragLast = 20009,
  kNotifyAttrEventFirst = 20010,  // 20010-20015: the further control events
  kNotifyAttrEventLast = 20015,
};

class YAttrViewNotify : public YAbsNotifyIA {
 public:
  explicit YAttrViewNotify(int code) : YAbsNotifyIA(code) {}
  long m_lValue = 0;
  IUnknown* m_pItem = nullptr;
  void* m_pInOut = nullptr;  // the event's first by-reference argument: a BOOL* or a BSTR*
  BOOL* m_pbResult = nullptr;
};

class YAttrViewDNDNotify : public YAbsNotifyIA {
 public:
  explicit YAttrViewDNDNotify(int code) : YAbsNotifyIA(code) {}
  IUnknown* m_pItem = nullptr;
  COleDataSource* m_pDataSource = nullptr;
  long* m_plFirst = nullptr;
  long* m_plSecond = nullptr;
  BSTR* m_pbstrText = nullptr;
  void* m_pbResult = nullptr;  // a BOOL* or a long*, by the code
};
