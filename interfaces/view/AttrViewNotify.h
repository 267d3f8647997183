// The attribute view's notifications to the controller, one per event of an
// attribute control. Fields the event does not carry stay 0 or null. The
// controller answers synchronously through the pointers; the notification
// lives on the sender's stack for one IViewInteraction::NotifyIA call. Users
// link iastack.
#pragma once

#include <YAbsNotifyIA.h>
#include <oaidl.h>
#include <ostk/containers.h>
#include <unknwn.h>
#include <view/NotifyCodes.h>

class COleDataSource;
interface IItem;

// Hints to an attribute document's views (IBaseView::Update): the data is a
// list of (item, mode) pairs, the sender's, read during the call.
enum : long {
  kHintAttrItemsAdded = 1001,    // mode 0 adds, 2 adds with its flag
  kHintAttrItemsRemoved = 1002,
  kHintAttrItemsChanged = 1003,  // the items' values changed: re-read them
};
using AttrItemList = ostk::list<ostk::pair<IItem*, long>>;

// The codes whose meaning the controller acts on; the others of 20001-20015
// are the attribute control's own and are acknowledged.
enum : int {
  kNotifyAttrBeginEdit = 20001,  // an in-place edit opens: *(BOOL*)m_pInOut = 1 allows it
  kNotifyAttrCurrent = 20002,    // the current cell moved (m_lValue)
  kNotifyAttrEndEdit = 20003,    // the edit ends with *(BSTR*)m_pInOut; accepted in *m_pbResult
  kNotifyAttrSelection = 20004,  // the control's selection changed
  kNotifyAttrDndFirst = 20005,   // 20005-20009: YAttrViewDNDNotify
  kNotifyAttrDndLast = 20009,
};

// Codes 20001-20004 and 20010-20015. m_pInOut is the event's first by-reference
// parameter: a BOOL* for 20001/20002, a BSTR* for 20003.
class YAttrViewNotify : public YAbsNotifyIA {
 public:
  explicit YAttrViewNotify(int code) : YAbsNotifyIA(code) {}
  long m_lValue = 0;
  IUnknown* m_pItem = nullptr;
  void* m_pInOut = nullptr;
  BOOL* m_pbResult = nullptr;
};

// Codes 20005-20009: the attribute control's drag and drop. m_pbResult is a
// BOOL* or (20007) a long*, both 32 bits.
class YAttrViewDNDNotify : public YAbsNotifyIA {
 public:
  explicit YAttrViewDNDNotify(int code) : YAbsNotifyIA(code) {}
  IUnknown* m_pItem = nullptr;
  COleDataSource* m_pDataSource = nullptr;
  long* m_plFirst = nullptr;
  long* m_plSecond = nullptr;
  BSTR* m_pbstrText = nullptr;
  BOOL* m_pbResult = nullptr;
};
