// Runs a command of another program and gives what it printed.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace viewtest2 {

inline std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
  }
  return out;
}

}  // namespace viewtest2
