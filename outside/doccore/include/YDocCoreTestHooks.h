// Test hooks of the document core: refusals on chosen calls, the record of
// every broadcast and the bracket depth of a document.
#pragma once

#include <doccore/IBaseDoc.h>

#include <vector>

namespace YDocCoreTestHooks {
// The nth following Lock of that kind is refused.
void RefuseLock(DocLockType kind, int nth = 1);
// The nth following call of that IModelDoc slot is refused.
void RefuseSlot(int slot, int nth = 1);
struct Broadcast {
  IBaseDoc* doc;
  IBaseView* sender;
  long hint;
  void* data;
};
// While on, every UpdateAllViews is recorded (Clear turns it off).
void RecordBroadcasts(bool on = true);
// The recorded broadcasts since the last Clear, in order.
const std::vector<Broadcast>& Broadcasts();
int BracketDepth(IBaseDoc* doc);
void Clear();
}  // namespace YDocCoreTestHooks
