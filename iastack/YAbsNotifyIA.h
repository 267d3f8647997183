// A notification that a view sends to the controller's interactions. The sender
// creates it, passes it and deletes it; receivers only read it.
#pragma once

#include <windows.h>

class YAbsNotifyIA {
 public:
  virtual ~YAbsNotifyIA();
  int GetNotifyType() const { return m_nNotifyType; }

 protected:
  explicit YAbsNotifyIA(int type) : m_nNotifyType(type) {}
  YAbsNotifyIA(const YAbsNotifyIA&) = default;
  YAbsNotifyIA& operator=(const YAbsNotifyIA&) = default;

  int m_nNotifyType;
};

// A notification that also names an item by its handle.
class YActivationNotify : public YAbsNotifyIA {
 public:
  YActivationNotify(int type, UINT itemHandle) : YAbsNotifyIA(type), m_nItemHandle(itemHandle) {}
  UINT GetItemHandle() const { return m_nItemHandle; }

  UINT m_nItemHandle;
};
