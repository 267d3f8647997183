// Shared pieces of the resource compiler: tokens, diagnostics, file access and
// the compiled resources.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrc {

// A diagnostic that stops the compilation: "file:line: error: message".
class CompileError : public std::runtime_error {
 public:
  CompileError(std::string file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": error: " + message),
        m_file(std::move(file)), m_line(line) {}
  const std::string& File() const { return m_file; }
  int Line() const { return m_line; }

 private:
  std::string m_file;
  int m_line;
};

enum class Tok { End, Number, String, Ident, Punct };

struct Token {
  Tok kind = Tok::End;
  std::string text;     // identifier or punctuation; a string's bytes (narrow meaning)
  std::u16string wide;  // a string's UTF-16 units
  bool wideLiteral = false;
  int64_t value = 0;    // a number's value
  bool longSuffix = false;
  int file = 0;         // index into the list of files read
  int line = 0;
};

// How the compiler reaches files; the fuzzer supplies one without a disk.
class FileAccess {
 public:
  virtual ~FileAccess() = default;
  // The path of an existing regular file: the exact name, else a unique match
  // that ignores case.
  virtual std::optional<std::string> Find(const std::string& path) = 0;
  virtual bool Read(const std::string& path, std::string& out) = 0;
};

// The real file system.
class DiskFiles : public FileAccess {
 public:
  std::optional<std::string> Find(const std::string& path) override;
  bool Read(const std::string& path, std::string& out) override;
};

struct Options {
  std::vector<std::string> includeDirs;
  std::vector<std::pair<std::string, std::string>> defines;  // name, value ("1" when none)
  // Scripts skip windows.h, afxres.h, ... (their constants are built in); the
  // tool that builds that table from the platform's headers reads them.
  bool readSystemHeaders = false;
};

// A resource type or name: an ordinal, or an upper-cased text.
struct ResName {
  uint16_t id = 0;
  std::string name;  // empty for an ordinal
  bool operator<(const ResName& o) const {
    if (name.empty() != o.name.empty()) return name.empty();
    return name.empty() ? id < o.id : name < o.name;
  }
  bool operator==(const ResName& o) const { return id == o.id && name == o.name; }
};

struct Resource {
  ResName type;
  ResName name;
  uint16_t language = 0;
  std::vector<uint8_t> data;
};

struct Module {
  std::vector<Resource> resources;      // sorted by type, name, language
  std::vector<std::string> files;       // every file read (the script first)
  std::optional<std::vector<uint8_t>> versionBlock;  // the first VERSIONINFO
};

// Compiles a script. Throws CompileError.
Module Compile(const std::string& scriptPath, const Options& options, FileAccess& files);

// The generated C++ source that defines the module's resource table.
std::string EmitCpp(const Module& module, const std::string& scriptName);
// A make-style dependency file: "target: file file ...".
std::string EmitDepfile(const std::string& target, const std::vector<std::string>& files);

// UTF-8 (bytes that are not UTF-8 are taken as Latin-1) to UTF-16, and back.
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);

}  // namespace kestrc
