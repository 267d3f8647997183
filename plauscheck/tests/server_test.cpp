// The checker as its clients reach it: created by ProgID, registered by its
// module, and unloaded when the last checker is gone.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <afx.h>
#include <objbase.h>
#include <ostk/os_time_period.h>
#include <windows.h>
#include <plausi/IPlausi.h>

#include <kest/testenv.h>

#include "FakeMethod.h"

using namespace kest::testing;

namespace {

// Reaches the checker the way a client does, through its ProgID and the exported functions of its
// module. Creation hands the caller one reference, and the module may be unloaded only after the
// last such reference is released. The tests therefore release what they create, since a checker
// left over from one would spoil the unload check in another.
IPlausi* CreateChecker() {
  CLSID clsid{};
  // The empty u literal makes the whole joined string UTF-16, the character type CLSIDFromProgID
  // takes.
  EXPECT_EQ(CLSIDFromProgID(u"" KEST_PLAUSICHECK_PROGID, &clsid), S_OK);
  EXPECT_TRUE(clsid == CLSID_PlausiCheck);
  IPlausi* p = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlausi, reinterpret_cast<void**>(&p)), S_OK);
  return p;
}

TEST(Server, IsCreatedByProgIdAndConverts) {
  IPlausi* p = CreateChecker();
  ASSERT_NE(p, nullptr);
  // Until a context is set, the checker reports the placeholder for the user's locale, not a
  // concrete one.
  EXPECT_EQ(p->GetLocaleId(), static_cast<LCID>(LOCALE_USER_DEFAULT));
  FakeMethod m;
  EXPECT_EQ(p->SetContext(0x0407, m.Unknown()), 0);
  CString text = "1.234,5";
  double d = 0;
  EXPECT_EQ(p->ConvertDouble(&text, &d, FALSE), PLAUSI_OK);
  EXPECT_STREQ(text, "1.234,50");
  text = "green";
  long v = 0;
  EXPECT_EQ(p->ConvertValueList(kColour, &text, &v, FALSE), PLAUSI_OK);
  EXPECT_EQ(v, 8);
  text = "99999999999999";
  os_time_period period;
  EXPECT_EQ(p->ConvertTimePeriod(&text, &period, FALSE), PLAUSI_E_ABOVEMAX);
  CString err;
  EXPECT_EQ(p->GetLastError(&err), 0);
  EXPECT_STREQ(err, PLAUSI_LARGEST_PERIOD);
  // Fetching the error clears it, so the second call succeeds too but hands out an empty text.
  EXPECT_EQ(p->GetLastError(&err), 0);
  EXPECT_STREQ(err, "");
  // A null method is answered with 1 instead of 0, yet the locale is still taken over, as the next
  // check shows.
  EXPECT_EQ(p->SetContext(0x0409, nullptr), 1);
  EXPECT_EQ(p->GetLocaleId(), 0x0409u);
  EXPECT_EQ(p->Release(), 0u);
  // Back to the fake's own reference, so neither the conversions nor the context left one behind.
  EXPECT_EQ(m.refs, 1);
}

TEST(Server, LetsItsModuleGoWithTheLastChecker) {
  IPlausi* a = CreateChecker();
  IPlausi* b = CreateChecker();
  ASSERT_TRUE(a && b);
  // Finds the module already loaded by creating the checkers and adds no reference of its own, so
  // there is nothing to free afterwards.
  HMODULE mod = GetModuleHandleA("plauscheck.so");
  ASSERT_NE(mod, nullptr);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(GetProcAddress(mod, "DllCanUnloadNow")));
  ASSERT_NE(canUnload, nullptr);
  a->Release();
  // One of two checkers is gone, and the other must still keep the module loaded.
  EXPECT_EQ(canUnload(), S_FALSE);
  b->Release();
  EXPECT_EQ(canUnload(), S_OK);
}

// A registry that cannot be written: its directory is a plain file, which no
// user (not even the superuser) can create files below.
TEST(Server, ReportsARegistrationThatCouldNotBeWritten) {
  const std::string dir = kest::testing::MakeTempSubdir("readonly");
  const std::string blocker = dir + "/registry";
  std::ofstream(blocker) << "not a directory";
  chmod(blocker.c_str(), 0444);
  HMODULE mod = LoadLibraryA((kest::testing::ProgramDir() + "/plauscheck.so").c_str());
  ASSERT_NE(mod, nullptr);
  auto reg = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(GetProcAddress(mod, "DllRegisterServer")));
  ASSERT_NE(reg, nullptr);

  const std::string saved = std::getenv("KEST_REGISTRY_DIR");
  // The path leads below a plain file, so creating the directory must fail.
  setenv("KEST_REGISTRY_DIR", (blocker + "/reg").c_str(), 1);
  const HRESULT failed = reg();
  // Restored before the first check, so that even a failed expectation leaves later tests with a
  // usable registry.
  setenv("KEST_REGISTRY_DIR", saved.c_str(), 1);
  EXPECT_EQ(failed, SELFREG_E_CLASS);
  EXPECT_EQ(reg(), S_OK);  // and succeeds where it can write
  FreeLibrary(mod);
}

}  // namespace
