// The find view's notification to the controller: a search was started
// (kNotifyFindStart) or stopped by the user (kNotifyFindStop). No payload; it
// lives on the sender's stack for one IViewInteraction::NotifyIA call. Users
// link iastack.
#pragma once

#include <YAbsNotifyIA.h>
#include <view/NotifyCodes.h>

class YFindNotify : public YAbsNotifyIA {
 public:
  explicit YFindNotify(int code) : YAbsNotifyIA(code) {}
};
