// A checker with the fake method in one locale: both the checker's locale and
// the user's default locale (the one dates and times are read in) are set.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <kest/nlshooks.h>

#include "FakeMethod.h"
#include "PlausiCore.h"

namespace plausi_test {

using namespace kest::testing;

constexpr LCID kEnUs = 0x0409;
constexpr LCID kDeDe = 0x0407;

inline const char* LocaleName(LCID l) { return l == kDeDe ? "de-DE" : "en-US"; }

struct Checker {
  explicit Checker(LCID lcid = kEnUs) : lcid(lcid) {
    kest::SetUserDefaultLCID(lcid);
    core.SetContext(lcid, method.Unknown());
  }
  ~Checker() { kest::SetUserDefaultLCID(kEnUs); }
  CString LastError() {
    CString s;
    core.GetLastError(&s);
    return s;
  }
  LCID lcid;
  FakeMethod method;
  YPlausiCore core;
};

// One row of a table: what is entered, what comes back.
struct TextCase {
  LCID lcid;
  const char* entered;
  long code;
  const char* shown;  // the text afterwards
};

inline std::ostream& operator<<(std::ostream& os, const TextCase& c) {
  return os << LocaleName(c.lcid) << " \"" << c.entered << "\"";
}

}  // namespace plausi_test
