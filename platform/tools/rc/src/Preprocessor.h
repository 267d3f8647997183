// The preprocessor subset of resource scripts: #define (object-like and simple
// function-like), #undef, #include, the conditionals with defined(), comments.
// Included C headers contribute only their directives; their declarations are
// skipped line by line.
#pragma once

#include "Core.h"

#include <map>
#include <set>

namespace kestrc {

class Preprocessor {
 public:
  Preprocessor(FileAccess& files, const Options& options);

  // The tokens of the script after preprocessing. Throws CompileError.
  std::vector<Token> Run(const std::string& scriptPath);

  // Names of the files by token file index (for diagnostics).
  const std::string& FileName(int index) const { return m_names.at(index); }
  // Every real file read, the script first.
  const std::vector<std::string>& Dependencies() const { return m_deps; }
  // Directory of a file by index ("" for the built-in definitions).
  std::string DirOf(int index) const;
  const std::vector<std::string>& IncludeDirs() const { return m_options.includeDirs; }

  struct Macro {
    bool function = false;
    std::vector<std::string> params;
    std::string body;
    int file = 0;
    int line = 0;
  };
  // Every macro defined after Run, with the index of the file that defined it.
  const std::map<std::string, Macro>& Macros() const { return m_macros; }

 private:
  struct Cond {
    bool active;
    bool taken;
    bool sawElse;
    int line;
  };

  void ProcessText(const std::string& text, int file, bool directivesOnly, int depth);
  void Directive(const std::string& text, int file, int line, std::vector<Cond>& conds,
                 int depth);
  void Include(const std::string& spec, int file, int line, bool directivesOnly, int depth);
  bool EvalCondition(const std::string& expr, int file, int line);
  void Expand(const std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& active,
              int depth, int line);
  std::vector<Token> BodyTokens(const std::string& name, const Macro& m);
  [[noreturn]] void Fail(int file, int line, const std::string& msg) const;

  FileAccess& m_files;
  Options m_options;
  std::map<std::string, Macro> m_macros;
  std::vector<std::string> m_names;
  std::vector<std::string> m_deps;
  std::vector<Token> m_out;
  size_t m_budget = 0;
};

// The definitions every script sees: window, dialog and control styles,
// virtual keys, dialog result ids, version constants, framework command ids.
// kest-rc's table is generated at build time from the platform's headers
// (tools/rc-table); the generator itself starts from RcDefinitions().
const char* BuiltinDefinitions();
// What the resource compiler defines of its own.
const char* RcDefinitions();

}  // namespace kestrc
