// The two registry trees and their files: read on demand, re-read when another
// process replaced the file, every change written through under a file lock.
#pragma once

#include <kest/registry.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kest::reg {

enum HiveId { kUserHive = 0, kMachineHive = 1 };

// Runs `fn` on the current tree (read-only use). Holds the in-process lock.
long ReadHive(HiveId id, const std::function<long(Key& root)>& fn);
// Runs `fn` on the newest tree under the file lock; when it returns 0 (success)
// and sets `changed`, the tree is saved atomically before the lock is released.
long WriteHive(HiveId id, const std::function<long(Key& root, bool& changed)>& fn);
// Drops the trees held in memory.
void ForgetHives();

}  // namespace kest::reg
