// What the tests of programs on the display share: whether this run is on
// one, and letting everything that came from it be handled.
#pragma once

#include <kest/wmtest.h>
#include <kest/x11backend.h>

#include <cstdlib>

namespace kest::x11test {

// True under the display test runner (a virtual server with DISPLAY set).
inline bool OnDisplay() {
  const char* gui = std::getenv("KEST_GUI_TEST");
  const char* d = std::getenv("DISPLAY");
  return gui && *gui && d && *d;
}

// Round trips to the server and the messages they bring, until nothing is left.
inline void Settle() {
  for (int i = 0; i < 20; ++i) {
    kest::display::x11::Sync();
    if (kest::wm::PumpMessages() == 0) break;
  }
}

}  // namespace kest::x11test
