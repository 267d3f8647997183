/*
 * Holds the shared call log and document answers, made on first use.
 */
#include "ShellTestSupport.h"

namespace shelltest {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

DocControl& Docs() {
  static DocControl control;
  return control;
}

}  // namespace shelltest
