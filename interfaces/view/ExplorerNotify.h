// The notifications of the explorer and find views to the controller. Each
// lives on the sender's stack for one IViewInteraction::NotifyIA call; users
// link iastack.
#pragma once

#include <YAbsNotifyIA.h>
#include <ostk/containers.h>
#include <unknwn.h>
#include <view/NotifyCodes.h>

interface ISelectObject;

class YExplorerNotify : public YAbsNotifyIA {
 protected:
  explicit YExplorerNotify(int code) : YAbsNotifyIA(code) {}
};

// An item was opened: the sender's selection. 1 on the way in; 0 when the
// controller opened it, so the control does not (for example by expanding it).
class YExplorerOpen : public YExplorerNotify {
 public:
  YExplorerOpen() : YExplorerNotify(kNotifyExplorerOpen) {}
  long m_lResult = 1;
};

// kNotifyExplorerDragOver, kNotifyExplorerDrop, kNotifyExplorerRename: the control's event value.
class YExplorerValueNotify : public YAbsNotifyIA {
 public:
  YExplorerValueNotify(int code, long value) : YAbsNotifyIA(code), m_lValue(value) {}
  long m_lValue;
};

// The items to delete, of every type code; the sender releases them.
class YExplorerDelete : public YAbsNotifyIA {
 public:
  YExplorerDelete() : YAbsNotifyIA(kNotifyExplorerDelete) {}
  ostk::list<ISelectObject*> m_items;
};

// The explorer's value notifications by name.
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
