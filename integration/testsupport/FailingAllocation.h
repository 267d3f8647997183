// A test hook that makes the next allocation of the calling thread throw
// std::bad_alloc, wherever in the process it happens (the program's global
// allocation functions replace the library's, so every module uses them).
#pragma once

namespace kest::testing {

// The next operator new on this thread throws.
void FailNextAllocation();
// Withdraws an armed failure; true when it had fired since it was armed.
bool AllocationFailureFired();

}  // namespace kest::testing
