// The text patterns integers and floating numbers are read with, made of the
// locale's sign and decimal characters as they stand (unescaped: a decimal
// point "." matches any one character).
#pragma once

#include <string>

#include <ostk/os_regexp.h>

#include "PlausiCore.h"

struct YPlausiCore::Patterns {
  bool compiled = false;
  std::string plus, minus, decimal;
  os_regexp integer[3];
  os_regexp floating[6];

  bool Fits(const std::string& p, const std::string& m, const std::string& d) const {
    return compiled && p == plus && m == minus && d == decimal;
  }
  void Compile(const std::string& p, const std::string& m, const std::string& d) {
    compiled = true;
    plus = p, minus = m, decimal = d;
    const std::string sign = "[" + p + m + "]";
    integer[0].compile(sign + "[ ]*[0-9]*[ ]*");
    integer[1].compile("[ ]*[0-9]*[ ]*");
    integer[2].compile("[ ]*[0-9]*[ ]*" + sign + "[ ]*");
    floating[0].compile(sign + "[ ]*[0-9]+[0-9]*" + d + "[0-9]+[0-9]*[ ]*");
    floating[1].compile("[ ]*[0-9]+[0-9]*" + d + "[0-9]*[ ]*");
    floating[2].compile("[ ]*[0-9]+[0-9]*" + d + "[ ]*" + sign + "[ ]*");
    floating[3].compile(sign + "[ ]*[0-9]+[0-9]*[ ]*");
    floating[4].compile("[ ]*[0-9]+[0-9]*[ ]*");
    floating[5].compile("[ ]*[0-9]+[0-9]*[ ]*" + sign + "[ ]*");
  }
  template <size_t N>
  static bool AnyFits(const os_regexp (&set)[N], const std::string& text) {
    for (const os_regexp& re : set)
      if (re.match(text) == static_cast<long>(text.size())) return true;
    return false;
  }
};
