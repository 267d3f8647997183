/*
 * Keeps one pointer for each side of drag and drop, null until set; neither object is owned, and
 * setting replaces the previous pointer.
 */
#include <kest/dragbridge.h>

#include <atomic>

namespace kest::display {
namespace {
std::atomic<DragBridge*> g_bridge{nullptr};
std::atomic<DropReceiver*> g_receiver{nullptr};
}  // namespace

void SetDragBridge(DragBridge* bridge) { g_bridge = bridge; }
DragBridge* GetDragBridge() { return g_bridge; }
void SetDropReceiver(DropReceiver* receiver) { g_receiver = receiver; }
DropReceiver* GetDropReceiver() { return g_receiver; }

}  // namespace kest::display
