// The framework's printf-style formatting with the platform's types: LONG and
// DWORD are 32 bits and go with %d/%u/%x; %ld/%lu keep taking the C++ long
// (64 bits here), so values beyond 32 bits survive.
#include <gtest/gtest.h>

#include <afx.h>

#include <climits>

namespace {

TEST(FormatSizes, ThirtyTwoAndSixtyFourBitValuesPrintWhole) {
  const DWORD big = 4000000000u;
  const LONG negative = -2000000000;
  const long wide = 5000000000L;
  const unsigned long wideUnsigned = ULONG_MAX;
  const struct {
    CString got;
    const char* want;
  } cases[] = {
      {[&] { CString s; s.Format("%u", big); return s; }(), "4000000000"},
      {[&] { CString s; s.Format("%x", big); return s; }(), "ee6b2800"},
      {[&] { CString s; s.Format("%d", negative); return s; }(), "-2000000000"},
      {[&] { CString s; s.Format("%ld", wide); return s; }(), "5000000000"},
      {[&] { CString s; s.Format("%lu", wideUnsigned); return s; }(), "18446744073709551615"},
      {[&] { CString s("n="); s.AppendFormat("%u/%d", big, negative); return s; }(), "n=4000000000/-2000000000"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.got, c.want);
}

}  // namespace
