// The key of one tab of the attribute view: the item kind and type number its
// control shows. The container rides along and takes no part in the order.
#pragma once

class YAttrCtrlCont;

struct YItemKey {
  long kind = 0;
  long typeNum = 0;
  YAttrCtrlCont* container = nullptr;  // not owned
  bool operator<(const YItemKey& other) const {
    return kind != other.kind ? kind < other.kind : typeNum < other.typeNum;
  }
};
