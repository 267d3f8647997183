// Turns modules into code for the machine. Every module of a run is compiled
// into one program, so procedures of one module are callable from another.
#pragma once
#include "lexer.h"
#include "program.h"

#include <functional>
#include <string>
#include <vector>

namespace kest::basic {

enum class DeclType : int32_t { Variant, Long, Double, String, Bool, Date, Object };

// The value a variable of that type starts with.
Value DefaultOf(DeclType t);

struct SourceModule {
  std::string name;
  std::vector<Token> tokens;
};

// Compiles the modules in order (their globals and procedures share one
// name space); throws SyntaxError with the module index in `module`.
struct CompileError {
  int module;
  int line;
  std::string message;
};
// isObjectMember tells a name that an extension object reached by bare
// names answers: such a name is no implicit variable, and assigning it puts
// the object's property.
void Compile(const std::vector<SourceModule>& modules, Program& out,
             const std::function<bool(const std::string&)>& isObjectMember = {});

Value ConvertTo(DeclType type, const Value& v);

}  // namespace kest::basic
