// Global memory, time, locks and version information.
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/sysinfo.h>
#include <winbase.h>

#include <cstring>

namespace {

// Checks global memory blocks, time conversion, locks, and version and name queries through their
// Win32 calls. The time tests rely on the virtual clock, which stands still between readings and
// moves when Sleep is called, so they can compare exact values. The local offset and the platform
// id are process-wide, and the tests that change them set them back at their end.
TEST(GlobalMemory, SizeIsExactlyWhatWasAskedAndFreedHandlesAreRefused) {
  for (UINT flags : {GMEM_MOVEABLE | GMEM_DDESHARE, GHND, GMEM_FIXED, GPTR}) {
    HGLOBAL h = GlobalAlloc(flags, 13);
    ASSERT_NE(h, nullptr) << flags;
    EXPECT_EQ(GlobalSize(h), 13u) << flags;
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    if (flags & GMEM_ZEROINIT) {
      for (int i = 0; i < 13; ++i) EXPECT_EQ(p[i], 0) << flags;
    }
    if (!(flags & GMEM_MOVEABLE)) {
      EXPECT_EQ(static_cast<void*>(p), h);  // a fixed block's handle is its address
    }
    // The fill marks the old contents. After growing to 40 bytes, byte 12, the last of the
    // original 13, must still hold 0xAB, and byte 39 shows that the added part was zeroed.
    std::memset(p, 0xAB, 13);
    GlobalUnlock(h);
    HGLOBAL bigger = GlobalReAlloc(h, 40, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(GlobalSize(bigger), 40u);
    p = static_cast<unsigned char*>(GlobalLock(bigger));
    EXPECT_EQ(p[12], 0xAB);
    EXPECT_EQ(p[39], 0);
    GlobalUnlock(bigger);
    // GlobalFree answers null on success and the handle itself on failure, the reverse of most
    // handle calls.
    EXPECT_EQ(GlobalFree(bigger), nullptr);
    EXPECT_EQ(GlobalLock(bigger), nullptr);
    EXPECT_EQ(GlobalSize(bigger), 0u);
    EXPECT_EQ(GlobalFree(bigger), bigger);  // a second free fails
  }
  // The lock count: FALSE once the last lock is gone.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_NE(GlobalLock(h), nullptr);
  EXPECT_NE(GlobalLock(h), nullptr);
  EXPECT_TRUE(GlobalUnlock(h));
  // A FALSE from GlobalUnlock can mean either a failure or the last lock going away. The planted 5
  // shows that the call itself set NO_ERROR, which marks the second meaning.
  SetLastError(5);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  GlobalFree(h);
}

TEST(Time, SystemAndFileTimesConvertBothWaysOnTheVirtualClock) {
  // 3723004 ms is 3600000 + 2 * 60000 + 3 * 1000 + 4, which gives the 01:02:03.004 checked field
  // by field below.
  kest::SetVirtualWallTime(951782400000LL + 3723004);  // 2000-02-29 01:02:03.004 UTC
  kest::SetLocalUtcOffsetMinutes(120);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2000);
  EXPECT_EQ(st.wMonth, 2);
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(st.wDayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(st.wHour, 1);
  EXPECT_EQ(st.wMinute, 2);
  EXPECT_EQ(st.wSecond, 3);
  EXPECT_EQ(st.wMilliseconds, 4);
  SYSTEMTIME local;
  GetLocalTime(&local);
  EXPECT_EQ(local.wHour, 3);

  FILETIME ft, now;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  GetSystemTimeAsFileTime(&now);
  // Equality to the last unit is possible because the virtual clock has not moved since
  // GetSystemTime was read.
  EXPECT_EQ(CompareFileTime(&ft, &now), 0);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  // Comparing whole structures also covers the weekday, which SystemTimeToFileTime ignores and the
  // way back computes afresh.
  EXPECT_EQ(std::memcmp(&back, &st, sizeof st), 0);
  FILETIME lft;
  ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &lft));
  EXPECT_EQ(CompareFileTime(&lft, &ft), 1);
  FILETIME again;
  ASSERT_TRUE(LocalFileTimeToFileTime(&lft, &again));
  EXPECT_EQ(CompareFileTime(&again, &ft), 0);

  // The fields run year, month, weekday, day. This date is where file time starts counting, so
  // both halves must be zero.
  SYSTEMTIME epoch{1601, 1, 0, 1, 0, 0, 0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
  EXPECT_EQ(ft.dwLowDateTime, 0u);
  EXPECT_EQ(ft.dwHighDateTime, 0u);
  SYSTEMTIME bad{2001, 2, 0, 29, 0, 0, 0, 0};  // no leap day in 2001
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  kest::SetLocalUtcOffsetMinutes(0);
}

TEST(Time, SleepAdvancesTheVirtualClock) {
  DWORD before = GetTickCount();
  Sleep(1500);
  // The difference is exact because Sleep moves the virtual clock by just the time asked, and
  // unsigned subtraction stays right if the tick count wraps.
  EXPECT_EQ(GetTickCount() - before, 1500u);
}

TEST(Locks, CriticalSectionIsRecursiveAndMutexesCountOwnership) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_EQ(cs.RecursionCount, 3);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.RecursionCount, 0);
  DeleteCriticalSection(&cs);

  // TRUE makes this thread the owner at once. The wait through the second handle adds another hold
  // on the same mutex, so two releases succeed and the third fails with ERROR_NOT_OWNER.
  HANDLE m = CreateMutexA(nullptr, TRUE, "kerneltest-mutex");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE same = CreateMutexA(nullptr, FALSE, "kerneltest-mutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(same, 0), WAIT_OBJECT_0);  // the owner may wait again
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(CloseHandle(same));
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);

  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  // Exchange returns the value it replaced, while the increment and decrement above return the new
  // one.
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(v, 9);
}

TEST(Version, NtByDefaultAndTheOlderFamilyByHook) {
  EXPECT_GE(LOBYTE(LOWORD(GetVersion())), 4);
  EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
  OSVERSIONINFOA info{};
  EXPECT_FALSE(GetVersionExA(&info));  // the size field is required
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(info.dwMajorVersion, 4u);
  kest::SetPlatformId(VER_PLATFORM_WIN32_WINDOWS);
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
  EXPECT_GE(LOBYTE(LOWORD(GetVersion())), 4);
  kest::SetPlatformId(VER_PLATFORM_WIN32_NT);

  char name[MAX_COMPUTERNAME_LENGTH + 64];
  // One byte has room only for the terminator, so the call fails and n comes back as the size
  // needed.
  DWORD n = 1;
  EXPECT_FALSE(GetComputerNameA(name, &n));
  EXPECT_GT(n, 1u);
  n = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &n));
  EXPECT_EQ(n, std::strlen(name));
  n = sizeof name;
  ASSERT_TRUE(GetUserNameA(name, &n));
  EXPECT_EQ(n, std::strlen(name) + 1);  // counts the terminator
}

}  // namespace
