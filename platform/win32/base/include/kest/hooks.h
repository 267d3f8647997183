// Determinism hooks shared by the whole platform: the virtual clock, forced
// failures of chosen calls, and the headless switch.
#pragma once

#include <cstdint>
#include <string>

namespace kest {

// --- clock -------------------------------------------------------------------
// The platform's one clock. By default it follows the real time; a test switches
// it to virtual time, where it only moves when advanced.
void UseVirtualClock(bool on);
bool IsVirtualClock();
// Milliseconds since an arbitrary start (the source of GetTickCount and timers).
uint64_t ClockMs();
// Moves the virtual clock forward (no effect on the real clock).
void AdvanceClock(uint64_t ms);
// Wall-clock time in milliseconds since 1970-01-01 UTC. Under the virtual clock it
// starts at the value given to SetVirtualWallTime (default 2000-01-01 00:00 UTC)
// and moves with AdvanceClock.
int64_t WallTimeMs();
void SetVirtualWallTime(int64_t msSince1970);
// Offset of local time from UTC in minutes, for GetLocalTime (settable for tests;
// by default read from the system's time zone).
int LocalUtcOffsetMinutes(int64_t msSince1970);
void SetLocalUtcOffsetMinutes(int minutes);  // fixes the offset (tests)

// --- forced failures -----------------------------------------------------------
// Makes the next `count` calls of the named platform function fail
// ("LoadLibrary", "CoCreateInstance", "SetTimer", "AfxOleInit", "WinHelp", ...).
// A count of -1 makes every call fail until cleared.
void ForceFailure(const std::string& api, int count = 1);
void ClearForcedFailures();
// Called by the platform function: true when this call must fail.
bool ShouldFail(const char* api);

// --- back end ----------------------------------------------------------------
// True when windows must not reach a display (KEST_HEADLESS set, or no DISPLAY).
bool IsHeadless();

}  // namespace kest
