// The one log of calls the silent stand-ins write to: every slot they answer
// by default notes its name there.
#pragma once

#include <string>
#include <vector>

class SilentLog {
 public:
  std::vector<std::string>* log = nullptr;  // the test's one log of calls

  template <class R>
  R Seen(const char* name) {
    if (log) log->push_back(name);
    return R();
  }
};
