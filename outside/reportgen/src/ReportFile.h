// The report file of a definition: a first line naming the format, then the
// script text with its length in bytes, so any text survives unchanged.
#pragma once

#include <optional>
#include <string>

namespace reportfile {

std::string Write(const std::string& script);
// The script of a well-formed file, or nothing.
std::optional<std::string> Read(const std::string& file);

}  // namespace reportfile
