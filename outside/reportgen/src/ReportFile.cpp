/*
 * Wraps a script in a text header that ends in its byte length, and on reading accepts a file only
 * if header and length match exactly.
 */
#include "ReportFile.h"

#include <charconv>

namespace reportfile {

namespace {
const char kMagic[] = "KEST report definition 1\n";
const char kScript[] = "script ";
}  // namespace

std::string Write(const std::string& script) {
  return std::string(kMagic) + kScript + std::to_string(script.size()) + "\n" + script;
}

std::optional<std::string> Read(const std::string& file) {
  const std::string head = std::string(kMagic) + kScript;
  if (file.compare(0, head.size(), head) != 0) return std::nullopt;
  size_t at = head.size();
  size_t eol = file.find('\n', at);
  if (eol == std::string::npos || eol == at) return std::nullopt;
  size_t length = 0;
  auto [end, ec] = std::from_chars(file.data() + at, file.data() + eol, length);
  // The number must fill the line up to its end: "12x" stops early and is refused, and so is a
  // number too large for size_t.
  if (ec != std::errc() || end != file.data() + eol) return std::nullopt;
  // The length must account for exactly the rest of the file.
  if (file.size() - (eol + 1) != length) return std::nullopt;
  return file.substr(eol + 1);
}

}  // namespace reportfile
