// Splits one logical line of a script (comments already removed) into tokens.
#pragma once

#include "Core.h"

namespace kestrc {

// Throws CompileError naming `fileName` and `line` for a malformed token.
std::vector<Token> LexLine(const std::string& text, int file, int line, const std::string& fileName);

}  // namespace kestrc
