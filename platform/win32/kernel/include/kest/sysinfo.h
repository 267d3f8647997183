// Test hooks for the system information calls.
#pragma once

namespace kest {
// The platform id GetVersionEx reports: 2 (NT) by default, 1 selects the older family.
void SetPlatformId(int id);
int PlatformId();
}  // namespace kest
